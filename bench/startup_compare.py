#!/usr/bin/python3
"""Start-up of several probe programs, alternating: each round starts every probe once (in
a rotating order) in a data folder holding a valid Kelvora.ini, and times the spawn to its
"shown" line (first frame) and to its "ready" line (idle), and the CPU time (user + system)
the process used until it ended at "ready", which a loaded machine disturbs less than the
wall times; and the CPU time until the first frame when the probe prints it on its "shown"
line. Prints the medians per probe and the load average before and after.

usage: startup_compare.py ROUNDS DATADIR PROBE...
"""
import os
import statistics
import subprocess
import sys
import time


def run(probe, datadir):
    start = time.monotonic()
    p = subprocess.Popen([probe], cwd=datadir, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         env=dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen")))
    shown = ready = shown_cpu = None
    for line in p.stdout:
        now = time.monotonic() - start
        if line.startswith(b"shown") and shown is None:
            shown = now
            fields = line.split()
            shown_cpu = float(fields[1]) if len(fields) > 1 else None
        if line.startswith(b"ready"):
            ready = now
            break
    _, _, usage = os.wait4(p.pid, 0)
    return shown, ready, usage.ru_utime + usage.ru_stime, shown_cpu


def main():
    rounds, datadir, probes = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    load_before = os.getloadavg()
    times = {p: ([], [], [], []) for p in probes}
    for r in range(rounds):
        order = probes[r % len(probes):] + probes[:r % len(probes)]
        for p in order:
            shown, ready, cpu, shown_cpu = run(p, datadir)
            times[p][2].append(cpu * 1000)
            if shown_cpu is not None:
                times[p][3].append(shown_cpu)
            if shown is not None:
                times[p][0].append(shown * 1000)
            if ready is not None:
                times[p][1].append(ready * 1000)
    load_after = os.getloadavg()
    print("medians of %d rounds" % rounds)
    print("load average before %.2f %.2f %.2f, after %.2f %.2f %.2f" % (load_before + load_after))
    for p in probes:
        shown, ready, cpu, shown_cpu = times[p]
        print("%-32s shown %6.1f ms (n=%d)  ready %6.1f ms (n=%d)  cpu to shown %s  cpu to ready %6.1f ms"
              % (os.path.relpath(p), statistics.median(shown), len(shown), statistics.median(ready), len(ready),
                 "%6.1f ms" % statistics.median(shown_cpu) if shown_cpu else "     -   ", statistics.median(cpu)))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Start-up of several probe programs, alternating: each round starts every probe once (in
a rotating order) in a data folder holding a valid Kelvora.ini, and times the spawn to its
"shown" line (first frame) and to its "ready" line (idle). Prints the medians per probe and
the load average before and after.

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
    shown = ready = None
    for line in p.stdout:
        now = time.monotonic() - start
        if line.startswith(b"shown") and shown is None:
            shown = now
        if line.startswith(b"ready"):
            ready = now
            break
    p.wait()
    return shown, ready


def main():
    rounds, datadir, probes = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    load_before = os.getloadavg()
    times = {p: ([], []) for p in probes}
    for r in range(rounds):
        order = probes[r % len(probes):] + probes[:r % len(probes)]
        for p in order:
            shown, ready = run(p, datadir)
            if shown is not None:
                times[p][0].append(shown * 1000)
            if ready is not None:
                times[p][1].append(ready * 1000)
    load_after = os.getloadavg()
    print("load average before %.2f %.2f %.2f, after %.2f %.2f %.2f" % (load_before + load_after))
    for p in probes:
        shown, ready = times[p]
        print("%-40s shown median %6.1f ms (n=%d)   ready median %6.1f ms (n=%d)"
              % (os.path.relpath(p), statistics.median(shown), len(shown), statistics.median(ready), len(ready)))


if __name__ == "__main__":
    main()

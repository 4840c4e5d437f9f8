#!/usr/bin/python3
"""Independent MIDI peer on a JACK server for the end-to-end tests.

Opens a JACK MIDI input port "<client>:in" and writes every message received on it to
the output file, one message per line as upper-case hex bytes; SysEx that arrives in
pieces is joined into whole messages first. Also opens an output port "<client>_src:out".
Commands on standard input: "send HEX HEX ..." sends one message on the output port,
"quit" (or end of input) ends the peer. The ready file appears once both ports exist.
"""
import argparse
import os
import queue
import sys
import threading

import rtmidi


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--client", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--ready", required=True)
    args = ap.parse_args()

    lines = queue.Queue()
    pending = []   # SysEx being joined

    def on_message(event, _data):
        msg, _delta = event
        if not msg:
            return
        if pending:
            pending.extend(msg)
            if msg[-1] != 0xF7:
                return
            whole = list(pending)
            pending.clear()
        elif msg[0] == 0xF0 and msg[-1] != 0xF7:
            pending.extend(msg)
            return
        else:
            whole = msg
        lines.put(" ".join("%02X" % b for b in whole))

    def writer():
        with open(args.out, "w") as f:
            while True:
                line = lines.get()
                if line is None:
                    return
                f.write(line + "\n")
                f.flush()

    t = threading.Thread(target=writer, daemon=True)
    t.start()

    midi_in = rtmidi.MidiIn(rtmidi.API_UNIX_JACK, name=args.client, queue_size_limit=65536)
    midi_in.ignore_types(sysex=False, timing=False, active_sense=False)
    midi_in.set_callback(on_message)
    midi_in.open_virtual_port("in")
    midi_out = rtmidi.MidiOut(rtmidi.API_UNIX_JACK, name=args.client + "_src")
    midi_out.open_virtual_port("out")

    tmp = args.ready + ".tmp"
    with open(tmp, "w") as f:
        f.write("%s:in\n%s_src:out\n" % (args.client, args.client))
    os.replace(tmp, args.ready)

    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            break
        if words[0] == "send":
            midi_out.send_message([int(w, 16) for w in words[1:]])

    midi_in.close_port()
    midi_out.close_port()
    lines.put(None)
    t.join(timeout=10)


if __name__ == "__main__":
    main()

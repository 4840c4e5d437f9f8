#!/usr/bin/python3
"""Independent MIDI peer on a JACK server for the end-to-end tests.

Opens a JACK MIDI input port "<client>:in" and writes every message received on it to
the output file, one message per line as upper-case hex bytes; SysEx that arrives in
pieces is joined into whole messages first. Also opens an output port "<client>_src:out".
Commands on standard input: "send HEX HEX ..." sends one message on the output port,
"quit" (or end of input) ends the peer. The ready file appears once both ports exist.

Answering, as an instrument would: with --identity HEX... the peer answers the universal
identity request F0 7E <any> 06 01 F7 with that literal reply; with --echo it sends back
every other SysEx message it receives, byte for byte. python-rtmidi sends a SysEx message
of up to a few KB as one event; a longer one goes out as its first piece (F0 and data) and
then continuation pieces of three bytes (the longest a non-F0 message may be), a few hundred
per tenth of a second so that the JACK buffer of one cycle always has room for them.

The rtmidi callback runs in the JACK process thread: it only queues the message, so the
peer never misses a cycle; joining and writing happen in a thread of their own.

Both JACK clients are closed before the peer ends. A client that vanishes without closing
stalls the synchronous test server for ten client timeouts while it waits for that client's
cycle, and every client opening meanwhile (the next test's peer) waits with it.
"""
import argparse
import os
import queue
import sys
import threading
import time

import rtmidi

WHOLE = 4096   # longest SysEx sent as one event
PIECE = 3      # continuation pieces
BATCH = 200    # pieces per tenth of a second


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--client", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--ready", required=True)
    ap.add_argument("--identity", nargs="+", help="identity reply as hex bytes")
    ap.add_argument("--echo", action="store_true")
    args = ap.parse_args()
    identity = bytes.fromhex(" ".join(args.identity)) if args.identity else None
    out_lock = threading.Lock()
    sys.setswitchinterval(0.001)   # the callback never waits long for the interpreter

    incoming = queue.SimpleQueue()

    def on_message(event, _data):
        incoming.put(event[0])

    def send(data):
        with out_lock:
            if len(data) <= WHOLE or data[0] != 0xF0:
                midi_out.send_message(list(data))
                return
            midi_out.send_message(list(data[:WHOLE]))
            rest = data[WHOLE:]
            for start in range(0, len(rest), PIECE * BATCH):
                for at in range(start, min(start + PIECE * BATCH, len(rest)), PIECE):
                    midi_out.send_message(list(rest[at:at + PIECE]))
                time.sleep(0.1)

    def answer(data):
        if len(data) == 6 and data[:2] == b"\xF0\x7E" and data[3:] == b"\x06\x01\xF7":
            if identity:
                send(identity)
        elif args.echo and data[0] == 0xF0:
            send(data)

    def writer():
        pending = bytearray()   # SysEx being joined
        with open(args.out, "w") as f:
            while True:
                msg = incoming.get()
                if msg is None:
                    return
                if not msg:
                    continue
                data = bytes(msg)
                if pending:
                    pending += data
                    if data[-1] != 0xF7:
                        continue
                    data = bytes(pending)
                    pending.clear()
                elif data[0] == 0xF0 and data[-1] != 0xF7:
                    pending += data
                    continue
                f.write(data.hex(" ").upper() + "\n")
                f.flush()
                answer(data)

    t = threading.Thread(target=writer, daemon=True)
    t.start()

    midi_in = rtmidi.MidiIn(rtmidi.API_UNIX_JACK, name=args.client)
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
            send(bytes(int(w, 16) for w in words[1:]))

    midi_in.cancel_callback()
    midi_in.close_port()
    midi_out.close_port()
    midi_in.delete()    # jack_client_close; the objects are not freed before the exit
    midi_out.delete()
    incoming.put(None)
    t.join(timeout=10)


if __name__ == "__main__":
    main()

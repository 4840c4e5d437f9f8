#!/bin/sh
# The headless PipeWire of the end-to-end tests that run through pipewire-jack, one per
# test run (as jack_fixture.sh). pipewire-jack ignores JACK_DEFAULT_SERVER: the run's own
# XDG_RUNTIME_DIR keeps its clients on this run's PipeWire and off any other.
# Usage: pipewire_fixture.sh start|stop STATE_DIR CONFIG
#        pipewire_fixture.sh run STATE_DIR -- COMMAND...   (COMMAND runs through pw-jack)
# Without PipeWire installed, start and stop do nothing and run exits 77 (the test skips);
# with KELVORA_REQUIRE_ALL=1 (set by .ci/run, where PipeWire is installed) both fail instead.
set -eu
action=$1
dir=$2
run=$PPID
rundir="$dir/pwrun_$run"
skip=77

installed() {
    command -v pipewire >/dev/null 2>&1 && command -v pw-jack >/dev/null 2>&1
}

# Without PipeWire: exits $1 after saying so, or fails where every test must run.
missing() {
    if [ "${KELVORA_REQUIRE_ALL:-0}" = 1 ]; then
        echo "PipeWire is not installed, and KELVORA_REQUIRE_ALL=1 lets no test skip" >&2
        exit 1
    fi
    echo "PipeWire is not installed: its tests skip"
    exit "$1"
}

server_name=pipewire
. "$(dirname "$0")/server_runs.sh"

# Ready when the server's socket is there.
ready() {
    [ -S "$rundir/xdg/pipewire-0" ]
}

case "$action" in
start)
    config=$3
    installed || missing 0
    mkdir -p "$dir"
    stop_stale_runs pwrun_
    rm -rf "$rundir"
    mkdir -p "$rundir/xdg"
    chmod 700 "$rundir/xdg"
    XDG_RUNTIME_DIR="$rundir/xdg" PIPEWIRE_RUNTIME_DIR="$rundir/xdg" nohup pipewire -c "$config" \
        </dev/null >"$rundir/pipewire.log" 2>&1 &
    pid=$!
    echo $pid >"$rundir/pipewire.pid"
    await_server 100 ready pipewire "pid $pid, runtime $rundir/xdg"
    ;;
stop)
    stop_server "$rundir"
    ;;
run)
    shift 2
    [ "${1:-}" = "--" ] && shift
    installed || missing $skip
    [ -f "$rundir/pipewire.pid" ] || { echo "no PipeWire of this run" >&2; exit 1; }
    export XDG_RUNTIME_DIR="$rundir/xdg" PIPEWIRE_RUNTIME_DIR="$rundir/xdg" KELVORA_E2E_DIR="$rundir"
    # The JACK server of the other tests is not this one.
    unset JACK_DEFAULT_SERVER
    exec pw-jack "$@"
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR CONFIG | run STATE_DIR -- COMMAND..." >&2
    exit 2
    ;;
esac

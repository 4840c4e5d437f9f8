#!/bin/sh
# The JACK dummy server of the end-to-end tests, one per test run.
# Usage: jack_fixture.sh start|stop STATE_DIR
#        jack_fixture.sh run STATE_DIR -- COMMAND...   (COMMAND sees the run's server and folder)
# A run is the CTest process that starts this script (its parent), so two runs in one build
# folder never share a server: each has the server JACK_DEFAULT_SERVER_<run> and the folder
# STATE_DIR/run_<run> for the server's log and the tests' files.
set -eu
action=$1
dir=$2
: "${JACK_DEFAULT_SERVER:?JACK_DEFAULT_SERVER must name the test server}"
export JACK_NO_START_SERVER=1
run=$PPID
server="${JACK_DEFAULT_SERVER}_$run"
rundir="$dir/run_$run"

server_name=jackd
. "$(dirname "$0")/server_runs.sh"

# Ready when the server answers and it is the one started here.
ready() {
    jack_lsp >/dev/null 2>&1 && kill -0 "$pid" 2>/dev/null
}

case "$action" in
start)
    mkdir -p "$dir"
    stop_stale_runs run_
    export JACK_DEFAULT_SERVER="$server"
    if jack_lsp >/dev/null 2>&1; then
        echo "a JACK server named '$server' is already running: not this run's" >&2
        exit 1
    fi
    rm -rf "$rundir"
    mkdir -p "$rundir"
    # Synchronous mode and long periods: on a loaded machine the server waits for a late
    # client instead of dropping its cycle (and the MIDI in it). Detached from the test's
    # output so that CTest does not wait for it.
    nohup jackd --no-realtime --sync --timeout 300 -n "$server" -d dummy -r 48000 -p 4096 \
        </dev/null >"$rundir/jackd.log" 2>&1 &
    pid=$!
    echo $pid >"$rundir/jackd.pid"
    await_server 200 ready "jackd '$server'" "pid $pid"
    ;;
stop)
    stop_server "$rundir"
    ;;
run)
    shift 2
    [ "${1:-}" = "--" ] && shift
    [ -f "$rundir/jackd.pid" ] || { echo "no JACK server of this run ($server)" >&2; exit 1; }
    export JACK_DEFAULT_SERVER="$server" KELVORA_E2E_DIR="$rundir"
    exec "$@"
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR | run STATE_DIR -- COMMAND..." >&2
    exit 2
    ;;
esac

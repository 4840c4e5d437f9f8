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
    i=0
    while [ $i -lt 200 ] && kill -0 "$pid" 2>/dev/null; do
        # Ready when the server answers and it is the one started here.
        if jack_lsp >/dev/null 2>&1 && kill -0 "$pid" 2>/dev/null; then
            echo "jackd '$server' running (pid $pid)"
            exit 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    echo "jackd '$server' did not start:" >&2
    cat "$rundir/jackd.log" >&2
    stop_server "$rundir"
    exit 1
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

#!/bin/sh
# Starts or stops the JACK dummy server of the end-to-end tests.
# Usage: jack_fixture.sh start|stop STATE_DIR   (server name from JACK_DEFAULT_SERVER)
set -eu
action=$1
dir=$2
: "${JACK_DEFAULT_SERVER:?JACK_DEFAULT_SERVER must name the test server}"
export JACK_NO_START_SERVER=1
pidfile="$dir/jackd.pid"
log="$dir/jackd.log"

stop_server() {
    if [ -f "$pidfile" ]; then
        pid=$(cat "$pidfile")
        if kill "$pid" 2>/dev/null; then
            i=0
            while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
            kill -9 "$pid" 2>/dev/null || true
        fi
        rm -f "$pidfile"
    fi
}

case "$action" in
start)
    mkdir -p "$dir"
    stop_server
    # Detached from the test's output so that CTest does not wait for it.
    nohup jackd --no-realtime -d dummy -r 48000 -p 1024 </dev/null >"$log" 2>&1 &
    echo $! >"$pidfile"
    i=0
    while [ $i -lt 100 ]; do
        if jack_lsp >/dev/null 2>&1; then
            echo "jackd '$JACK_DEFAULT_SERVER' running (pid $(cat "$pidfile"))"
            exit 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    echo "jackd did not start:" >&2
    cat "$log" >&2
    stop_server
    exit 1
    ;;
stop)
    stop_server
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac

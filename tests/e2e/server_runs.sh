# Sourced by the server fixtures (jack_fixture.sh, pipewire_fixture.sh), which set $dir (the
# state folder) and $server_name (the server's program: its pid file, log and process name).

# Stops the server whose pid file is in the folder $1 (a server the fixture started), keeps
# its log as $dir/<server>_last.log and removes the folder.
stop_server() {
    pidfile="$1/$server_name.pid"
    if [ -f "$pidfile" ]; then
        pid=$(cat "$pidfile")
        if grep -q "$server_name" "/proc/$pid/cmdline" 2>/dev/null && kill "$pid" 2>/dev/null; then
            i=0
            while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
            kill -9 "$pid" 2>/dev/null || true
        fi
    fi
    [ -f "$1/$server_name.log" ] && mv "$1/$server_name.log" "$dir/${server_name}_last.log"
    rm -rf "$1"
}

# Stops the servers of runs that ended without their stop (an interrupted run): the folders
# $dir/$1<run> whose run process is gone.
stop_stale_runs() {
    for old in "$dir"/"$1"*; do
        [ -d "$old" ] || continue
        kill -0 "${old##*_}" 2>/dev/null || stop_server "$old"
    done
}

# Waits up to $1 tenths of a second, while the server just started (pid $pid, folder
# $rundir) lives, for the command $2 to tell it is ready: then says "$3 running ($4)" and
# exits 0; else shows its log, stops it and exits 1.
await_server() {
    i=0
    while [ $i -lt "$1" ] && kill -0 "$pid" 2>/dev/null; do
        if $2; then
            echo "$3 running ($4)"
            exit 0
        fi
        sleep 0.1
        i=$((i + 1))
    done
    echo "$3 did not start:" >&2
    cat "$rundir/$server_name.log" >&2
    stop_server "$rundir"
    exit 1
}

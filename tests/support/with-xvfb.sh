#!/bin/sh
# Runs a command on a private Xvfb server (1280 x 1024, 24 bits, or the
# screen XVFB_SCREEN names, such as 2560x2048x24), so that tests which need an
# X display (OpenGL through Mesa) run anywhere and side by side: Xvfb picks a
# free display number itself (-displayfd), with none of the races of guessing
# one.
#
# with-xvfb.sh [--window-manager] COMMAND [ARGUMENT...]
# With --window-manager, Openbox frames, places and minimises the windows, as a
# desktop would.
set -u
manager=
if [ "${1:-}" = "--window-manager" ]; then
    manager=openbox
    shift
fi
dir=$(mktemp -d)
server=
managerPid=
trap 'kill $server $managerPid 2>/dev/null; rm -rf "$dir"' EXIT

# started NAME PID TEST...: waits until `test TEST...` holds while the program
# PID runs; when it does not within 10 s, shows the program's log and fails.
started() {
    name=$1
    pid=$2
    shift 2
    tries=0
    while ! test "$@"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$pid" 2>/dev/null; then
            echo "$name did not start:" >&2
            cat "$dir/$name.log" >&2
            exit 1
        fi
        sleep 0.05
    done
}

# -noreset: an X server resets when its last client leaves, and refuses
# connections meanwhile; a test that ends a program and starts the next would
# meet that.
Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/Xvfb.log" &
server=$!
started Xvfb "$server" -s "$dir/display"
export DISPLAY=":$(cat "$dir/display")"
if [ -n "$manager" ]; then
    # Openbox runs its start-up command once it manages the screen.
    openbox --sm-disable --startup "touch $dir/managed" >"$dir/$manager.log" 2>&1 &
    managerPid=$!
    started "$manager" "$managerPid" -e "$dir/managed"
fi
"$@"
status=$?
kill $managerPid 2>/dev/null
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
server=
managerPid=
exit "$status"

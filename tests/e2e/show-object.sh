#!/bin/sh
# The whole road of adding an object, from outside the program: starts the real
# program with a 3DMF file on its command line, answers "Yes" to its question
# with the Return key, takes a screenshot and checks that the object shows in
# the 3D view (enough pixels there that are not the black sky); then quits the
# program as the system would and checks that it wrote its preferences, with
# no window bounds since nobody moved or resized the window.
#
# show-object.sh PROGRAM FILE OUTPUT_FOLDER, on an X display (see with-xvfb.sh).
# Needs xdotool and ImageMagick (import, convert).
set -u
program=$1
file=$2
out=$3

fail() {
    echo "FAILED: $*" >&2
    [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
    exit 1
}

for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[ -r "$file" ] || fail "no file $file"
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config"

# Waits up to 30 s until the program shows `count` windows; their ids in $windows.
wait_for_windows() {
    tries=0
    while :; do
        windows=$(xdotool search --all --onlyvisible --pid "$pid" --classname '^orvantis$' 2>/dev/null)
        [ "$(echo "$windows" | grep -c .)" -eq "$1" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "the program ended early"
        tries=$((tries + 1))
        [ "$tries" -gt 300 ] && fail "expected $1 windows, have: $windows"
        sleep 0.1
    done
}

"$program" "$file" >"$out/program.log" 2>&1 &
pid=$!

# The main window and, over it, the question.
wait_for_windows 2
# The question is the smaller of the two.
for window in $windows; do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    if [ "$WIDTH" -lt 400 ]; then question=$window; else main=$window; fi
done
[ -n "${main:-}" ] && [ -n "${question:-}" ] || fail "no main window and question among: $windows"
xdotool windowfocus --sync "$question" || fail "cannot focus the question"
xdotool key Return
wait_for_windows 1

# Let the view draw, then look at it.
sleep 1
import -window root "$out/screenshot.png" || fail "no screenshot"
eval "$(xdotool getwindowgeometry --shell "$main")"
# The view lies 10 pixels in from the window's left and bottom edges, 150 from
# its right, 500 high at the least: look inside it, away from its edges.
left=$((X + 20))
top=$((Y + HEIGHT - 490))
width=$((WIDTH - 180))
height=470
shown=$(convert "$out/screenshot.png" -crop "${width}x${height}+${left}+${top}" +repage \
    -colorspace Gray -threshold 4% -format '%[fx:mean]' info:) || fail "cannot measure the screenshot"
echo "share of the view that is not sky: $shown"
awk -v s="$shown" 'BEGIN { exit !(s > 0.02 && s < 0.95) }' || fail "the object does not show (share $shown)"

# The system's quit request: the program quits and writes its preferences.
kill -TERM "$pid"
tries=0
while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && fail "the program did not quit"
    sleep 0.1
done
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
# Nobody moved or resized the window: its bounds stay not stored.
grep -q '^MAINWINDOWWIDTH = -1$' "$XDG_CONFIG_HOME/Orvantis" || fail "no preferences written, or bounds stored"
echo "passed"

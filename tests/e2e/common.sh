# What the end-to-end scripts share; sourced by a script called as
# SCRIPT PROGRAM FILE OUTPUT_FOLDER (a 3DMF file to open; the folder for the
# program's output and the screenshots). Each run gets a home, a preferences
# folder and a runtime folder (where the running instance's socket lies) of
# its own, so that runs side by side never meet.
# Needs xdotool and ImageMagick (import, convert).

fail() {
    echo "FAILED: $*" >&2
    for p in ${pids:-}; do kill -9 "$p" 2>/dev/null; done
    exit 1
}

program=$1
file=$2
out=$3
mkdir -p "$out"
[ -r "$file" ] || fail "no file $file"
for tool in xdotool import convert; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
# Device pixels to a pixel of the window: QT_SCALE_FACTOR's, 1 without it.
scale=${QT_SCALE_FACTOR:-1}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
pids=

# Starts the program in the background with the given arguments; its process
# id in $pid (and in $pids, which a failure kills).
start() {
    "$program" "$@" >>"$out/program.log" 2>&1 &
    pid=$!
    pids="$pids $pid"
}

# The visible windows of process $1 (ids, one a line).
windows_of() {
    xdotool search --all --onlyvisible --pid "$1" --classname '^orvantis$' 2>/dev/null
}

# Waits up to 30 s until process $1 shows $2 windows; their ids in $windows.
wait_for_windows() {
    tries=0
    while :; do
        windows=$(windows_of "$1")
        [ "$(echo "$windows" | grep -c .)" -eq "$2" ] && return 0
        kill -0 "$1" 2>/dev/null || fail "process $1 ended early"
        tries=$((tries + 1))
        [ "$tries" -gt 300 ] && fail "expected $2 windows of process $1, have: $windows"
        sleep 0.1
    done
}

# Waits up to 10 s for process $1 to end; its exit status in $status.
wait_for_end() {
    tries=0
    while kill -0 "$1" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -gt 100 ] && fail "process $1 did not end"
        sleep 0.1
    done
    wait "$1"
    status=$?
}

# Among the windows of process $1, the main window ($main) and the camera
# question over it ($question, the smaller one), once both show.
find_main_and_question() {
    wait_for_windows "$1" 2
    main= question=
    for window in $windows; do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        if [ "$WIDTH" -lt $((400 * scale)) ]; then question=$window; else main=$window; fi
    done
    [ -n "$main" ] && [ -n "$question" ] || fail "no main window and question among: $windows"
}

# Answers "Yes" to the question with the Return key.
answer_yes() {
    xdotool windowfocus --sync "$question" || fail "cannot focus the question"
    xdotool key Return
}

# A screenshot saved as $1, and the inside of the 3D view of $main cut out of
# it as $1-view.png. The view lies 10 pixels in from the window's left and
# bottom edges, 150 from its right, 500 high at the least (pixels of the
# window, $scale device pixels each): the cut stays inside it, away from its
# edges.
screenshot_view() {
    import -window root "$1" || fail "no screenshot"
    eval "$(xdotool getwindowgeometry --shell "$main")"
    left=$((X + 20 * scale))
    top=$((Y + HEIGHT - 490 * scale))
    width=$((WIDTH - 180 * scale))
    height=$((470 * scale))
    convert "$1" -crop "${width}x${height}+${left}+${top}" +repage "$1-view.png" || fail "cannot cut the view out"
}

# The share of the 3D view of $main that is not the black sky, in $shown, from
# a screenshot saved as $1.
measure_view() {
    screenshot_view "$1"
    shown=$(convert "$1-view.png" -colorspace Gray -threshold 4% -format '%[fx:mean]' info:) ||
        fail "cannot measure the screenshot"
    echo "share of the view that is not sky: $shown"
}

# The system's quit request to process $1: it quits with status 0 and writes
# its preferences.
quit_and_check_preferences() {
    rm -f "$XDG_CONFIG_HOME/Orvantis"
    kill -TERM "$1"
    wait_for_end "$1"
    [ "$status" -eq 0 ] || fail "process $1 ended with status $status"
    grep -q '^MAINWINDOWWIDTH = ' "$XDG_CONFIG_HOME/Orvantis" || fail "no preferences written"
}

#!/bin/sh
# The program on a 2x screen (run with QT_SCALE_FACTOR=2), from screenshots:
# the main window keeps its layout in the window's pixels, each two device
# pixels wide (660 wide: 1320 on the screen); the 3D view shows the added
# object where the layout puts the view; and the view draws at the screen's
# own pixels: its wireframe picture has steps one device pixel fine, where a
# picture drawn at the window's pixels and blown up to the screen's would
# have them two pixels coarse.
#
# hidpi.sh PROGRAM FILE OUTPUT_FOLDER, on an X display large enough for a
# window twice the usual size (see with-xvfb.sh).
set -u
. "$(dirname "$0")/common.sh"
[ "$scale" = 2 ] || fail "run with QT_SCALE_FACTOR=2"

# How many pixels of picture $1 change when it is halved and doubled again:
# none when it is a picture at half the resolution blown up.
finer_than_two_pixels() {
    convert "$1" -scale 50% -scale 200% "$1-coarse.png" || fail "cannot halve $1"
    compare -metric AE "$1" "$1-coarse.png" null: 2>&1
}

start "$file"
find_main_and_question "$pid"
answer_yes
wait_for_windows "$pid" 1
sleep 1
measure_view "$out/shaded.png"
awk -v s="$shown" 'BEGIN { exit !(s > 0.02 && s < 0.95) }' || fail "the object does not show (share $shown)"
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -eq 1320 ] || fail "the main window is $WIDTH device pixels wide, not 2 x 660"

xdotool windowfocus --sync "$main" || fail "cannot focus the main window"
xdotool key ctrl+w
sleep 1
screenshot_view "$out/wireframe.png"
fine=$(finer_than_two_pixels "$out/wireframe.png-view.png")
echo "pixels of the wireframe view finer than two device pixels: $fine"
[ "${fine%%.*}" -gt 50 ] 2>/dev/null || fail "the view is drawn at the window's pixels and blown up ($fine)"

quit_and_check_preferences "$pid"
echo "passed"

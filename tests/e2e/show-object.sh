#!/bin/sh
# The whole road of adding an object, from outside the program: starts the real
# program with a 3DMF file on its command line, answers "Yes" to its question
# with the Return key, takes a screenshot and checks that the object shows in
# the 3D view (enough pixels there that are not the black sky); then quits the
# program as the system would and checks that it wrote its preferences, with
# no window bounds since nobody moved or resized the window.
#
# show-object.sh PROGRAM FILE OUTPUT_FOLDER, on an X display (see with-xvfb.sh).
set -u
. "$(dirname "$0")/common.sh"

start "$file"
find_main_and_question "$pid"
answer_yes
wait_for_windows "$pid" 1

# Let the view draw, then look at it.
sleep 1
measure_view "$out/screenshot.png"
awk -v s="$shown" 'BEGIN { exit !(s > 0.02 && s < 0.95) }' || fail "the object does not show (share $shown)"

quit_and_check_preferences "$pid"
# Nobody moved or resized the window: its bounds stay not stored.
grep -q '^MAINWINDOWWIDTH = -1$' "$XDG_CONFIG_HOME/Orvantis" || fail "bounds stored"
echo "passed"

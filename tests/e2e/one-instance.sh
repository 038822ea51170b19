#!/bin/sh
# One running instance, from outside the program, with the real program:
#  1. a second launch with a 3DMF file ends at once with status 0, writes no
#     preferences, and the first instance asks its camera question for the
#     file and shows the object; a plain second launch ends too;
#  2. two launches at the same moment end with one instance;
#  3. after an instance was killed (its socket left behind), a launch starts
#     a new instance.
#
# one-instance.sh PROGRAM FILE OUTPUT_FOLDER, on an X display (see with-xvfb.sh).
set -u
. "$(dirname "$0")/common.sh"

# Runs a launch that is to hand over to the running instance: it must end at
# once, with status 0.
hand_over() {
    start "$@"
    wait_for_end "$pid"
    [ "$status" -eq 0 ] || fail "the second launch ended with status $status"
}

echo "== a second launch hands its file over"
start
first=$pid
wait_for_windows "$first" 1
hand_over "$file"
[ -e "$XDG_CONFIG_HOME/Orvantis" ] && fail "the second launch wrote the preferences"
find_main_and_question "$first"
answer_yes
wait_for_windows "$first" 1
sleep 1
measure_view "$out/handed-over.png"
awk -v s="$shown" 'BEGIN { exit !(s > 0.02 && s < 0.95) }' || fail "the handed-over object does not show (share $shown)"
hand_over
wait_for_windows "$first" 1
quit_and_check_preferences "$first"

echo "== two launches at the same moment"
start
one=$pid
start
other=$pid
tries=0
while kill -0 "$one" 2>/dev/null && kill -0 "$other" 2>/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 300 ] && fail "both launches still run"
    sleep 0.1
done
if kill -0 "$one" 2>/dev/null; then survivor=$one ended=$other; else survivor=$other ended=$one; fi
wait_for_end "$ended"
[ "$status" -eq 0 ] || fail "the launch that handed over ended with status $status"
wait_for_windows "$survivor" 1

echo "== a launch after a crash"
kill -9 "$survivor"
wait "$survivor" 2>/dev/null
[ -S "$XDG_RUNTIME_DIR/orvantis.socket" ] || fail "the killed instance left no socket behind"
start
wait_for_windows "$pid" 1
quit_and_check_preferences "$pid"
echo "passed"

#!/usr/bin/env bash
# End to end: a drawing survives a killed run. The real program on a virtual
# X server draws with the real pointer, is killed with SIGKILL once its copy
# is on disk, and started again: it asks once whether to restore the drawing,
# "Yes" brings it back pixel for pixel, and the normal end through the exit
# confirmation leaves no copy behind.
# Usage: recovery.sh path/to/pictra
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: recovery.sh path/to/pictra}")
require_tools Xvfb openbox xdotool xprop xwininfo wmctrl import convert

screen_w=1366
screen_h=768

start_session "$screen_w" "$screen_h"

# The user's state folder, this test's own.
export XDG_DATA_HOME="$work/data"
copies() { find "$XDG_DATA_HOME" -name 'recovery-*.png' 2>/dev/null | wc -l; }

start_app() {
  (cd "$work" && exec env -u QT_QPA_PLATFORM "$app") >"$work/$1.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
}
main_window() {
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
  [ -n "$wid" ] || fail "no window titled Pictra"
  wait_for 10 sh -c "xwininfo -id $wid | grep -q IsViewable" || fail "the window is not viewable"
  cx=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
  cy=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
}
# The band of the surface the stroke crosses, as text pixels.
band() {
  # The pointer over the menu bar: no tooltip of the surface in the picture.
  xdotool mousemove $((cx + 5)) $((cy + 5))
  sleep 0.3
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "700x100+$((cx + 250))+$((cy + 250))" +repage txt:- | grep -v '^#' | awk '{print $1, $3}'
}

start_app app1
main_window
sleep 1
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
y=$((cy + 300))
xdotool mousemove $((cx + 300)) "$y"
sleep 0.2
xdotool mousedown 1
for ((x = 300; x <= 900; x += 20)); do
  xdotool mousemove $((cx + x)) $((y + (x % 60) - 30))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.5
band >"$work/drawn.txt"
painted=$(grep -c -v '#FFFFFF' "$work/drawn.txt" || true)
[ "$painted" -gt 500 ] || fail "the drag painted only $painted pixels"

# The copy is written within a few seconds of a change; then the run is killed.
wait_for 15 sh -c "[ \$(find '$XDG_DATA_HOME' -name 'recovery-*.png' | wc -l) -eq 1 ]" || fail "no recovery copy after 15 s"
# A copy may have been started before the stroke's end: two more checks (3 s
# apart) have the whole stroke in it.
sleep 7
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
[ "$(copies)" -eq 1 ] || fail "the killed run left $(copies) copies"

# Started again: one question, answered "Yes" (its default button).
start_app app2
asked() { [ "$(xdotool search --onlyvisible --name '^Pictra$' 2>/dev/null | wc -l)" -ge 2 ]; }
wait_for 30 asked || fail "the new run did not ask about the drawing"
sleep 0.5
box=$(xdotool getactivewindow)
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
wait_for 10 sh -c "! { [ \$(xdotool search --onlyvisible --name '^Pictra\$' | wc -l) -ge 2 ]; }" \
  || fail "the question did not close"
main_window
sleep 1
band >"$work/restored.txt"
cmp -s "$work/drawn.txt" "$work/restored.txt" \
  || fail "the restored drawing differs: $(diff "$work/drawn.txt" "$work/restored.txt" | head -40)"

# The normal end: close the window, "Yes" on the exit confirmation. No copy stays.
wmctrl -i -c "$wid"
sleep 1
xdotool mousemove $(((screen_w - 519) / 2 + 56)) $(((screen_h - 203) / 2 + 148)) click 1
wait_for 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "\"Yes\" on the exit confirmation did not end pictra"
[ "$(copies)" -eq 0 ] || fail "the normal end left $(copies) copies: $(find "$XDG_DATA_HOME" -type f)"
[ -z "$(find "$XDG_DATA_HOME" -name '*.lock')" ] || fail "the normal end left locks: $(find "$XDG_DATA_HOME" -name '*.lock')"

echo "recovery.sh: $painted painted pixels, killed with SIGKILL after the copy was written;" \
  "the next run asked once and restored them exactly; the normal end left no copy"

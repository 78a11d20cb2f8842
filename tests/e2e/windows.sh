#!/usr/bin/env bash
# End to end: the secondary windows under a real window manager. Each file
# dialog (Open, Save, Save as, the music player's) closed with Return on a
# name its completion list matches leaves nothing on screen, and the next
# click reaches the window under it. After an error box the window that
# showed it is active again with its field focused. Custom Colours opens
# with its frame centred on the screen, at two screen sizes.
# Usage: windows.sh path/to/pictra
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: windows.sh path/to/pictra}")
require_tools Xvfb openbox xdotool xprop xwininfo import convert

# A state folder of its own: no copy left by another run is offered here.
export XDG_DATA_HOME="$work/data"
mkdir -p "$work/files"
# Names the dialogs' completion lists match: a red picture to open and a
# file for the music dialog (refused by the player, which does not matter here).
convert -size 20x20 xc:red "BMP3:$work/files/drawing.bmp"
printf 'not music\n' >"$work/files/tune.wav"

start_app() {
  (cd "$work/files" && exec env -u QT_QPA_PLATFORM "$app") >"$work/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
  [ -n "$wid" ] || fail "no window titled Pictra"
  wait_for 10 sh -c "xwininfo -id $wid | grep -q IsViewable" || fail "the window is not viewable"
  # Shown maximised: its client stays put once the strip is where it belongs.
  wait_for 20 laid_out || fail "the main window did not settle: no rainbow strip below its menu bar"
}
laid_out() {
  read -r cx cy < <(client_origin "$wid")
  [ -n "$(strip_y)" ] && [ "$(strip_y)" -lt 80 ] && [ "$cx" -eq 0 ]
}
client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'
}
# The window's outer frame: its client on the root grown by the frame extents.
frame() {
  local info ext x y w h l r t b
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r l r t b <<<"${ext:-0,0,0,0}"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}
shot() { import -silent -window root "$work/shot.png"; }
# The colour of one screen pixel of the last shot, as #RRGGBB.
pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" +repage -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'; }
# Visible windows of the program that the window manager does not frame:
# popups such as a completion list.
popups() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
    xwininfo -id "$w" | grep -q 'Override Redirect State: yes' && xwininfo -id "$w" | awk '/geometry/ {print $2}'
  done
  return 0
}
# The rainbow strip's first pure red pixel below the client's top: the
# strip lies 24 pixels below the menu bar.
strip_y() {
  shot
  convert "$work/shot.png" -crop "1x120+$((cx + 20))+$cy" +repage -depth 8 txt:- \
    | awk -F'[,:]' '/#FF0000/ && y == "" {y = $2 + 0} END {print y}'
}
# Painted pixels on a row band of the surface, 200 pixels wide.
band() {
  shot
  convert "$work/shot.png" -crop "200x30+$((cx + 300))+$((cy + $1 - 15))" +repage txt:- \
    | grep -c -v -e '^#' -e '#FFFFFF' || true
}
stroke() {
  xdotool mousemove $((cx + 320)) $((cy + $1)) mousedown 1
  local x
  for ((x = 320; x <= 480; x += 20)); do xdotool mousemove $((cx + x)) $((cy + $1)); sleep 0.03; done
  xdotool mouseup 1
  sleep 0.5
}

# Ways into the dialogs: the shortcuts, and File ▸ "Save as..." (the fourth entry).
save() { xdotool key ctrl+s; }
open_picture() { xdotool key ctrl+o; }
save_as() {
  xdotool mousemove $((cx + 17)) $((cy + 8)) click 1
  sleep 0.5
  xdotool key Down Down Down Down Return
}
music() { xdotool key ctrl+m; }

# The dialog titled $2, opened by the command $1, gets $3 typed at a user's
# speed and Return at once: the folder listing that completes the name may
# still be on its way. The dialog must close and leave nothing on screen.
dialog_closes_clean() {
  local command=$1 title=$2 name=$3 dialog
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  "$command"
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n1) || true
  [ -n "$dialog" ] || fail "no file dialog titled $title"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 12 "$name"
  xdotool key Return
  wait_for 10 sh -c "! xdotool search --onlyvisible --name '^$title\$'" || fail "the $title dialog did not take $name"
  # Long enough for a late listing to bring the list back.
  sleep 2
  [ -z "$(popups)" ] || fail "after the $title dialog closed, a window of $(popups) stays on screen"
}

# --- The file dialogs ---------------------------------------------------
start_session 1366 768
start_app

# The list comes back only when the listing is late: each dialog twice.
row=160
while IFS='|' read -r command title name made; do
  dialog_closes_clean "$command" "$title" "$name"
  [ "$made" = - ] || wait_for 10 test -s "$work/files/$made" || fail "$title wrote no $made: $(ls "$work/files")"
  # The next stroke reaches the surface.
  before=$(band "$row")
  stroke "$row"
  after=$(band "$row")
  [ "$after" -gt "$before" ] || fail "the first stroke after the $title dialog painted nothing ($before, then $after)"
  row=$((row + 50))
done <<'CASES'
save|Save|drawing|drawing.jpg
save_as|Save as|drawing|drawing.pictra
save|Save|drawing|drawing.jpg
save_as|Save as|drawing|drawing.pictra
open_picture|Open|drawing.bmp|-
open_picture|Open|drawing.bmp|-
CASES
# The opened picture is on the surface: its red at the surface's top left,
# 40 pixels below the strip's top and 80 right of its left.
[ "$(strip_y)" ] || fail "no rainbow strip below the menu bar"
[ "$(pixel $((cx + 100)) $((cy + $(strip_y) + 20)))" = "#FF0000" ] || fail "Open did not load drawing.bmp"

# The music player's dialog comes before its window; "Hide me" must take
# the first click after it (at 32 + 56, 80 + 12 in the player).
dialog_closes_clean music "Select Your Music File" tune.wav
player=
for w in $(xdotool search --onlyvisible --pid "$app_pid"); do
  [ "$(xwininfo -id "$w" | awk '/geometry/ {print $2}' | cut -d+ -f1)" = 349x121 ] && player=$w
done
[ -n "$player" ] || fail "the player did not show after its dialog"
read -r px py < <(client_origin "$player")
xdotool mousemove $((px + 88)) $((py + 92)) click 1
wait_for 5 sh -c "! xwininfo -id $player | grep -q IsViewable" || fail "\"Hide me\" did not take the first click after the dialog"

# Custom Colours from the rainbow strip, active and centred by its frame on
# the $1 x $2 screen (openbox keeps no panel: the whole screen is available).
active_is() { [ "$(xdotool getactivewindow)" = "$1" ]; }
centred() {
  local fx fy fw fh
  read -r fx fy fw fh < <(frame "$custom")
  [ $(((sw - fw) / 2 - fx)) -ge -1 ] && [ $(((sw - fw) / 2 - fx)) -le 1 ] \
    && [ $(((sh - fh) / 2 - fy)) -ge -1 ] && [ $(((sh - fh) / 2 - fy)) -le 1 ]
}
open_custom() {
  sw=$1 sh=$2
  top=$(($(strip_y) - 24))
  xdotool mousemove $((cx + 30)) $((cy + top + 32)) click 1
  custom=$(timeout 20 xdotool search --sync --onlyvisible --name '^Custom Colours$' | head -n1) || true
  [ -n "$custom" ] || fail "the rainbow strip did not open Custom Colours"
  wait_for 10 active_is "$custom" || fail "Custom Colours is not active"
  wait_for 5 centred || fail "Custom Colours is not centred on the ${sw}x$sh screen: frame $(frame "$custom")"
}

# --- The error box ------------------------------------------------------
# Red's field at 288 + 40, 48 + 12 and the mixed colour at 100, 200 in the
# client of Custom Colours.
open_custom 1366 768
# The main window's top bar, with the Size field, as it stands now.
top_bar() { shot; convert "$work/shot.png" -crop "1366x40+$cx+$((cy + top))" +repage "$work/$1.png"; }
top_bar bar_before
read -r ux uy < <(client_origin "$custom")
xdotool mousemove $((ux + 328)) $((uy + 60)) click 1
xdotool key ctrl+a
xdotool type --delay 50 300
box=$(timeout 10 xdotool search --sync --onlyvisible --name '^Error: 380$' | head -n1) || true
[ -n "$box" ] || fail "300 in Red showed no error box"
wait_for 10 active_is "$box" || fail "the error box is not active"
# The pointer rests over the drawing, as a hand off the mouse leaves it.
xdotool mousemove $((cx + 400)) $((cy + 400))
sleep 0.3
xdotool key Return
wait_for 10 sh -c "! xdotool search --onlyvisible --name '^Error: 380\$'" || fail "Enter did not close the error box"
wait_for 5 active_is "$custom" || fail "after the box the active window is $(xdotool getwindowname "$(xdotool getactivewindow)"), not Custom Colours"
# The user types on: the digits land in Red, nothing in the main window.
sleep 0.3
xdotool key ctrl+a
xdotool type --delay 50 12
mix() { shot; pixel $((ux + 100)) $((uy + 200)); }
mix_is() { [ "$(mix)" = "$1" ]; }
wait_for 5 mix_is '#0C0000' || fail "12 typed after the box did not reach Red: the mix shows $(mix)"
top_bar bar_after
[ "$(compare -metric AE "$work/bar_before.png" "$work/bar_after.png" null: 2>&1)" = 0 ] \
  || fail "the main window's top bar changed while typing into Custom Colours"

# --- Centred on a larger screen -----------------------------------------
stop_processes
pids=()
# The killed run may have left a copy of its drawing: a state folder of its own.
export XDG_DATA_HOME="$work/data2"
start_session 1920 1080
start_app
open_custom 1920 1080

echo "windows.sh: Open, Save, Save as and the music dialog leave nothing on screen and the next click" \
  "reaches the window under them; after the error box Custom Colours is active with Red focused;" \
  "Custom Colours opens centred by its frame at 1366x768 and 1920x1080"

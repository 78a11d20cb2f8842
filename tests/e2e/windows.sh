#!/usr/bin/env bash
# End to end: the secondary windows under a real window manager. Each file
# dialog (Open, Save, Save as, the music player's) closed with Return on a
# name its completion list matches leaves nothing on screen, and the next
# click reaches the window under it. After an error box the window that
# showed it (Custom Colours, Options) is active again with its field
# focused. Custom Colours opens with its frame centred on a 1366 x 768 and a
# 1920 x 1080 screen, and Options on the larger one (on the smaller the
# surface covers the labels that open it).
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

# Ways into the dialogs: the shortcuts, and File ▸ "Save as..." (the fifth entry).
save() { xdotool key ctrl+s; }
open_picture() { xdotool key ctrl+o; }
save_as() {
  xdotool mousemove $((cx + 17)) $((cy + 8)) click 1
  sleep 0.5
  xdotool key Down Down Down Down Down Return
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

# The list comes back only when the listing is late: each dialog twice. The
# second names are new files (no question before replacing one) that the
# completion still matches.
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
save|Save|draw|draw.jpg
save_as|Save as|draw|draw.pictra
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

# A window titled $1 that has just opened: active, and centred by its frame
# on the sw x sh screen (openbox keeps no panel: the whole screen is
# available). Sets win.
active_is() { [ "$(xdotool getactivewindow)" = "$1" ]; }
centred() {
  local fx fy fw fh
  read -r fx fy fw fh _ < <(frame_of "$1")
  [ $(((sw - fw) / 2 - fx)) -ge -1 ] && [ $(((sw - fw) / 2 - fx)) -le 1 ] \
    && [ $(((sh - fh) / 2 - fy)) -ge -1 ] && [ $(((sh - fh) / 2 - fy)) -le 1 ]
}
opened_centred() {
  win=$(timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || true
  [ -n "$win" ] || fail "$1 did not open"
  wait_for 10 active_is "$win" || fail "$1 is not active"
  wait_for 5 centred "$win" || fail "$1 is not centred on the ${sw}x$sh screen: frame $(frame_of "$win")"
  read -r ux uy < <(client_origin "$win")
}
# Custom Colours from the rainbow strip.
open_custom() {
  top=$(($(strip_y) - 24))
  xdotool mousemove $((cx + 30)) $((cy + top + 32)) click 1
  opened_centred "Custom Colours"
}
# The error box titled $1 is active; the user presses Enter with the pointer
# resting over the drawing, as a hand off the mouse leaves it. The window
# that showed it must be active again.
answer_box() {
  local box
  box=$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) || true
  [ -n "$box" ] || fail "no error box $1"
  wait_for 10 active_is "$box" || fail "the error box $1 is not active"
  xdotool mousemove $((cx + 400)) $((cy + 400))
  sleep 0.3
  xdotool key Return
  wait_for 10 sh -c "! xdotool search --onlyvisible --name '^$1\$'" || fail "Enter did not close the error box $1"
  wait_for 5 active_is "$win" \
    || fail "after the box $1 the active window is $(xdotool getwindowname "$(xdotool getactivewindow)"), not $(xdotool getwindowname "$win")"
  sleep 0.3
}

# --- The error box ------------------------------------------------------
# Red's field at 288 + 40, 48 + 12 and the mixed colour at 100, 200 in the
# client of Custom Colours.
sw=1366 sh=768
open_custom
# The main window's top bar, with the Size field, as it stands now.
top_bar() { shot; convert "$work/shot.png" -crop "1366x40+$cx+$((cy + top))" +repage "$work/$1.png"; }
top_bar bar_before
xdotool mousemove $((ux + 328)) $((uy + 60)) click 1
xdotool key ctrl+a
xdotool type --delay 50 300
answer_box "Error: 380"
# The user types on: the digits land in Red, nothing in the main window.
xdotool key ctrl+a
xdotool type --delay 50 12
mix() { shot; pixel $((ux + 100)) $((uy + 200)); }
mix_is() { [ "$(mix)" = "$1" ]; }
wait_for 5 mix_is '#0C0000' || fail "12 typed after the box did not reach Red: the mix shows $(mix)"
top_bar bar_after
[ "$(compare -metric AE "$work/bar_before.png" "$work/bar_after.png" null: 2>&1)" = 0 ] \
  || fail "the main window's top bar changed while typing into Custom Colours"

# --- A larger screen ----------------------------------------------------
stop_processes
pids=()
# The killed run may have left a copy of its drawing: a state folder of its own.
export XDG_DATA_HOME="$work/data2"
sw=1920 sh=1080
start_session "$sw" "$sh"
start_app
open_custom
xdotool key alt+F4
wait_for 5 sh -c "! xdotool search --onlyvisible --name '^Custom Colours\$'" || fail "Custom Colours did not close"

# Options opens with a double click on "<<<" (1256, 744 below the strip's
# top less 24), which the surface covers until it is narrowed: its
# horizontal slider, found under the surface's white, to its left end.
xdotool windowactivate --sync "$wid" 2>/dev/null || true
shot
slider_y=$(convert "$work/shot.png" -crop "1x$((sh - cy - top - 41))+$((cx + 300))+$((cy + top + 41))" +repage -depth 8 txt:- \
  | awk -F'[,:]' '!/^#/ && !/#FFFFFF/ && y == "" {y = $2 + 0} END {print y}')
[ -n "$slider_y" ] || fail "no slider under the surface"
xdotool mousemove $((cx + 300)) $((cy + top + 41 + slider_y + 8)) click 1
xdotool key Home
sleep 0.5
xdotool mousemove $((cx + 1256 + 20)) $((cy + top + 744 + 8)) click --repeat 2 --delay 80 1
opened_centred Options
# Width's field at 200 + 80, 80 + 12 and "Apply" at 264 + 40, 160 + 12 in its client.
xdotool mousemove $((ux + 280)) $((uy + 92)) click 1
xdotool key ctrl+a
xdotool type --delay 50 x
xdotool mousemove $((ux + 304)) $((uy + 172)) click 1
answer_box "Error: 13"
# The width typed now lands in its field: Apply takes it (with a height in
# range, in the field at 200 + 80, 120 + 12) and the surface is 9000 twips
# (600 pixels) wide.
xdotool key ctrl+a
xdotool type --delay 50 9000
xdotool mousemove $((ux + 280)) $((uy + 132)) click 1
xdotool key ctrl+a
xdotool type --delay 50 6000
xdotool mousemove $((ux + 304)) $((uy + 172)) click 1
wait_for 5 sh -c "! xdotool search --onlyvisible --name '^Options\$'" || fail "Apply after the box did not close Options"
surface_width() { white_run $((cy + top + 100)) "$sw"; }
width_is() { [ "$(surface_width)" -eq "$1" ]; }
wait_for 5 width_is 600 || fail "the width typed after the box did not reach Options: the surface is $(surface_width) pixels wide"

echo "windows.sh: Open, Save, Save as and the music dialog leave nothing on screen and the next click" \
  "reaches the window under them; after their error boxes Custom Colours and Options are active with" \
  "their fields focused; both open centred by their frame (Custom Colours at 1366x768 and 1920x1080)"

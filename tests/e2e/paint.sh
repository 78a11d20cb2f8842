#!/usr/bin/env bash
# End to end: the real program on a virtual X server with a real window
# manager. It must open maximised over the whole screen, a left drag with
# the real pointer must paint on the surface, and restoring and maximising
# again must give the design size centred and a surface that follows. Then
# the drawing is saved, a new picture started, the file opened again, and the
# program closed through its exit confirmation. All of it without a home
# folder: the drawing goes on without a recovery copy, said once on standard
# error.
# Usage: paint.sh path/to/pictra
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: paint.sh path/to/pictra}")
require_tools Xvfb openbox xdotool xprop xwininfo wmctrl import convert

screen_w=1366
screen_h=768

start_session "$screen_w" "$screen_h"

# The application picks the real display, whatever the test environment says.
# Started in a folder of its own: the file dialog opens there.
mkdir -p "$work/files"
# No HOME and no XDG_DATA_HOME: no data folder, so no copy left by another
# run is offered either. Qt's own settings (the file dialog's) and caches go
# to folders of the test's: without them, Qt would write under the root
# folder when run as root.
(cd "$work/files" && exec env -u QT_QPA_PLATFORM -u HOME -u XDG_DATA_HOME \
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" "$app") >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
[ -n "$wid" ] || fail "no window titled Pictra"

# Outer frame, then the client's origin.
frame() { frame_of "$wid"; }
fills_screen() {
  local fx fy fw fh
  read -r fx fy fw fh _ _ < <(frame)
  [ "$fx" -le 0 ] && [ "$fy" -le 0 ] && [ $((fx + fw)) -ge "$screen_w" ] && [ $((fy + fh)) -ge "$screen_h" ]
}
wait_for 20 fills_screen || fail "the window does not fill the screen: frame $(frame)"
xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT || fail "the window is not maximised"
xprop -id "$wid" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ || fail "the window is not maximised"
read -r _ _ _ _ cx cy < <(frame)

# A band across the surface: it starts 96 pixels right of the client's left
# edge and 40 below the menu bar, and fills the maximised window.
band_x=250
band_y=250
band_w=700
band_h=100
non_white() {
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "${band_w}x${band_h}+$((cx + band_x))+$((cy + band_y))" +repage txt:- \
    | grep -c -v -e '^#' -e '#FFFFFF' || true
}
wait_for 10 sh -c "xwininfo -id $wid | grep -q IsViewable" || fail "the window is not viewable"
sleep 1
before=$(non_white)
[ "$before" -eq 0 ] || fail "the surface is not blank before the drag ($before painted pixels)"

xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
y=$((cy + band_y + band_h / 2))
xdotool mousemove $((cx + band_x + 50)) "$y"
sleep 0.2
xdotool mousedown 1
for ((x = band_x + 50; x <= band_x + band_w - 50; x += 20)); do
  xdotool mousemove $((cx + x)) "$y"
  sleep 0.05
done
xdotool mouseup 1
sleep 1

after=$(non_white)
kill -0 "$app_pid" 2>/dev/null || fail "pictra ended during the drag"
[ "$after" -gt 500 ] || fail "the drag painted only $after pixels"
# The copy of the changed drawing would be due a few seconds after the drag.
no_copy_line='pictra: no recovery copy is kept: no data folder (HOME is not set)'
wait_for 20 grep -qxF "$no_copy_line" "$work/app.log" || fail "no line says that the recovery copy is skipped"

# Started and drawn on, the program has loaded nothing that only printing,
# music or opening a picture needs: those load on first use.
loaded=$(grep -o -e 'imageformats/[^ ]*' -e 'libQt6PrintSupport[^ ]*' -e 'libQt6Multimedia[^ ]*' -e 'libcups[^ ]*' \
  "/proc/$app_pid/maps" | sort -u | tr "\n" " " || true)
[ -z "$loaded" ] || fail "the start loaded what it does not use: $loaded"

# The surface's width on screen: the white run along a row above the stroke.
surface_width() { white_run $((cy + 150)) "$screen_w"; }
# The layout rule: the room is the outer width less 125 pixels. The picture
# drawn on grows with it and never shrinks: in a smaller window it shows as
# far as the room less a scroll bar.
laid_out() {
  local fw shown
  read -r _ _ fw _ cx cy < <(frame)
  shown=$(surface_width)
  [ "$shown" -le $((fw - 125)) ] && [ "$shown" -ge $((fw - 125 - 20)) ]
}
centred() {
  local fx fy fw fh
  read -r fx fy fw fh _ _ < <(frame)
  [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le "$screen_w" ] && [ $((fy + fh)) -le "$screen_h" ] \
    && [ $(((screen_w - fw) / 2 - fx)) -ge -1 ] && [ $(((screen_w - fw) / 2 - fx)) -le 1 ] \
    && [ $(((screen_h - fh) / 2 - fy)) -ge -1 ] && [ $(((screen_h - fh) / 2 - fy)) -le 1 ]
}
for step in restore maximise restore; do
  if [ "$step" = restore ]; then
    wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
    wait_for 10 centred || fail "restored, the window is not centred on the screen: frame $(frame)"
    [ "$(xwininfo -id "$wid" | awk '/^ *Width:/ {print $2}')" -eq 1350 ] || fail "restored width is not 1350: $(frame)"
  else
    wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
    wait_for 10 fills_screen || fail "maximised again, the window does not fill the screen: frame $(frame)"
  fi
  wait_for 10 laid_out || fail "after $step the surface is $(surface_width) pixels wide in frame $(frame)"
done

main_window() {
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pictra$' | tail -n1) || true
  [ -n "$wid" ] || fail "no window titled Pictra"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  read -r _ _ _ _ cx cy < <(frame)
}

# Save: Ctrl+S, a name typed into the dialog, ".jpg" appended, a bitmap written.
main_window
painted=$(non_white)
xdotool key ctrl+s
answer_dialog Save drawing
wait_for 10 test -s "$work/files/drawing.jpg" || fail "Ctrl+S wrote no drawing.jpg: $(ls "$work/files")"
sleep 0.5
[ "$(head -c 2 "$work/files/drawing.jpg")" = BM ] || fail "drawing.jpg is not a bitmap"
read -r bw bh < <(od -An -t d4 -j 18 -N 8 "$work/files/drawing.jpg")
[ "$(od -An -t u2 -j 28 -N 2 "$work/files/drawing.jpg" | tr -d ' ')" -eq 24 ] || fail "drawing.jpg is not 24-bit"
[ "$(stat -c %s "$work/files/drawing.jpg")" -eq $((54 + (bw * 3 + 3) / 4 * 4 * bh)) ] \
  || fail "drawing.jpg has the wrong size for ${bw}x${bh}"
echo "saved ${bw}x${bh}"

# New, then "Yes": a fresh window with a white surface.
xdotool key ctrl+n
click_in '^Form4$' 60 156
sleep 1
main_window
wait_for 10 sh -c "[ \$(xwininfo -id $wid | grep -c IsViewable) -eq 1 ]" || fail "the new window is not shown"
[ "$(non_white)" -eq 0 ] || fail "the new picture is not white"

# Open the saved file: the drawing is back on the surface.
xdotool key ctrl+o
answer_dialog Open drawing.jpg
reopened() { [ "$(non_white)" -eq "$painted" ]; }
wait_for 10 reopened || fail "the opened file shows $(non_white) painted pixels, not $painted"

# Closing the window leaves the exit confirmation; "Yes" ends the program.
wmctrl -i -c "$wid"
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "pictra ended when its window closed"
shown=$( (xdotool search --onlyvisible --name '^Pictra$' 2>/dev/null || true) | wc -l)
[ "$shown" -eq 0 ] || fail "the main window is still shown after closing it"
# The exit confirmation is the one frameless window left at the screen's centre: "Yes" at 40 + 600/15.
xdotool mousemove $(((screen_w - 519) / 2 + 56)) $(((screen_h - 203) / 2 + 148)) click 1
wait_for 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "\"Yes\" on the exit confirmation did not end pictra"
[ "$(grep -c 'recovery' "$work/app.log")" -eq 1 ] || fail "more than one line on the recovery copy"
ls "$work/files" | grep -qv '^drawing.jpg$' && fail "the program wrote in its folder: $(ls "$work/files")"

echo "paint.sh: window fills the ${screen_w}x${screen_h} screen; the drag painted $after pixels;" \
  "restore, maximise and restore keep the design and the layout; save, new, open and exit work without HOME"

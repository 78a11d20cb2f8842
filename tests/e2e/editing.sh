#!/usr/bin/env bash
# End to end: the fill and the rectangle selection on a real window under
# openbox, twice on a 600 x 400 picture opened at start (editing.py make:
# white, a black outline with a diagonal wall across one inner corner,
# coloured blocks, a near white and a grey patch), shown at 100 % on a
# 1366 x 768 screen. Each run ends with Save and the saved bitmap compared,
# pixel for pixel, with the picture the steps should make (editing.py check).
# 1. Keys alone, no pointer after the start: a palette colour, Fill
#    Tolerance set to 20 %, Shift+Tab back to the surface, the cross that
#    the arrows move and Space fills at; the select tool's key drag, Ctrl+X,
#    Ctrl+V, the arrows move the pasted pixels (over the marker block, which
#    must come back) and Enter puts them down.
# 2. The pointer, in a new run that remembers the tolerance: a palette
#    swatch clicked, a click fills, a drag marks a block, Ctrl+X and Ctrl+V,
#    a drag moves the pasted pixels and a click outside puts them down.
# Usage: editing.sh path/to/pictra
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: editing.sh path/to/pictra}")
editing="python3 $(dirname "$(readlink -f "$0")")/editing.py"
require_tools Xvfb openbox xdotool xprop xwininfo import convert identify python3

start_session 1366 768
mkdir -p "$work/files"
$editing make "$work/files/shapes.bmp"

# Settings of the test's own: the second run finds the first one's tolerance.
start_app() {
  (cd "$work/files" && exec env -u QT_QPA_PLATFORM -u HOME -u XDG_DATA_HOME \
    XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" "$app" shapes.bmp) >>"$work/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
  [ -n "$wid" ] || fail "no window titled Pictra"
  wait_for 20 sh -c "xprop -id $wid _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "the window is not maximised"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  wait_for 30 surface_origin || fail "the picture is not shown at 100 % (editing.py locate: $($editing locate "$work/shot.png" 2>&1))"
  echo "run $1: the picture's top left is at $sx,$sy on the screen"
}
end_app() {
  kill "$app_pid" 2>/dev/null || true
  wait_for 10 sh -c "! kill -0 $app_pid 2>/dev/null" || kill -9 "$app_pid" 2>/dev/null || true
}

shot() { import -silent -window root "$work/shot.png"; }
# The screen pixel that shows the picture's pixel 0,0: sx, sy.
surface_origin() {
  shot
  read -r sx sy < <($editing locate "$work/shot.png") || return 1
}
# The colour shown at picture pixel $1,$2, as ImageMagick's txt: names it.
shown_at() {
  convert "$work/shot.png" -crop "1x1+$((sx + $1))+$((sy + $2))" +repage -depth 8 txt:- |
    sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'
}

# Keys as a user types them; menus need a moment to open.
keys() { xdotool key --delay 150 "$@"; }
# $2 presses of key $1, quickly.
repeat_key() {
  [ "$2" -gt 0 ] || return 0
  # shellcheck disable=SC2046
  xdotool key --delay 15 $(printf "$1 %.0s" $(seq "$2"))
}
# The cross (or the floating pixels) by $1, $2 pixels: tens with Shift.
arrows() {
  local dx=$1 dy=$2 right=Right down=Down
  [ "$dx" -ge 0 ] || { dx=$((-dx)); right=Left; }
  [ "$dy" -ge 0 ] || { dy=$((-dy)); down=Up; }
  repeat_key "shift+$right" $((dx / 10))
  repeat_key "$right" $((dx % 10))
  repeat_key "shift+$down" $((dy / 10))
  repeat_key "$down" $((dy % 10))
  sleep 0.3
}
# The cross at picture pixel $1,$2: pushed against the top left corner,
# where it stops, then moved from there.
cross_to() {
  arrows -1400 -800
  arrows "$1" "$2"
}


# --- 1. Keys alone ------------------------------------------------------
# The pointer rests on the screen's corner, off the surface, from before the start.
xdotool mousemove 0 0
start_app keys

# The drawing colour: Shift+Tab from the surface reaches the background
# colour's button, then the palette's stop on its first swatch (very dark
# red); Down three times walks to dark orange; Enter picks it.
keys shift+Tab shift+Tab Down Down Down Return
# Tools ▸ Fill Tolerance chooses the fill and focuses the field; Shift+Tab
# goes back to the surface, the field's neighbour.
keys alt+t r
sleep 0.3
keys ctrl+a 2 0 shift+Tab
sleep 0.3
# The first arrow shows the cross: pushed to the corner, it stands on the
# picture's white pixel 0,0, its arms across the pixels beside it.
cross_to 0 0
crossed() { shot; [ "$(shown_at 3 0)" = "#000000" ] && [ "$(shown_at 3 1)" = "#FFFFFF" ]; }
wait_for 5 crossed || fail "the arrows show no cross at the picture's corner (at 3,0: $(shown_at 3 0)): the surface lacks the focus"
# Space fills at the cross, inside the outline.
arrows 110 90
keys space
sleep 0.5
shot
[ "$(shown_at 250 100)" = "#C04000" ] || fail "Space did not fill inside the outline with dark orange (250,100 shows $(shown_at 250 100))"

# Tools ▸ Select; a key drag marks the magenta block, 40 x 30 pixels.
keys alt+t l
sleep 0.3
cross_to 150 120
keys space
arrows 39 29
keys space
sleep 0.3
keys ctrl+x
sleep 0.5
shot
[ "$(shown_at 160 130)" = "#FFFFFF" ] || fail "Ctrl+X left the block's pixels in place (160,130 shows $(shown_at 160 130))"
# The paste floats at the top left of what the surface shows, over the
# marker block; the arrows carry it right of the outline.
keys ctrl+v
sleep 0.5
shot
[ "$(shown_at 20 15)" = "#C81E78" ] || fail "Ctrl+V does not show the block at the picture's top left (20,15 shows $(shown_at 20 15))"
arrows 540 100
keys Return
sleep 0.5
save keys
$editing check "$work/files/keys.jpg" "fill 110 90 192 64 0 51" "move 150 120 40 30 540 100" ||
  fail "the picture saved after the keys is not the expected one"
echo "run keys: fill, key drag, cut, paste, arrows and Enter saved as expected"
end_app

# --- 2. The pointer -----------------------------------------------------
start_app pointer
at() { echo $((sx + $1)) $((sy + $2)); }
# The purple swatch, found on the screen by its colour.
shot
read -r px py < <($editing find "$work/shot.png" 128 0 128 15) || fail "no purple swatch on the screen"
xdotool mousemove "$px" "$py" click 1
sleep 0.3
keys alt+t f
sleep 0.3
# shellcheck disable=SC2046
xdotool mousemove $(at 120 300) click 1
sleep 0.5
shot
[ "$(shown_at 250 100)" = "#800080" ] || fail "the click did not fill inside the outline with purple (250,100 shows $(shown_at 250 100))"

# Tools ▸ Select; a drag marks the green block, 40 x 30 pixels.
keys alt+t l
sleep 0.3
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 i
  # shellcheck disable=SC2046
  xdotool mousemove $(at "$x0" "$y0")
  sleep 0.2
  xdotool mousedown 1
  for i in 1 2 3 4 5 6; do
    # shellcheck disable=SC2046
    xdotool mousemove $(at $((x0 + (x1 - x0) * i / 6)) $((y0 + (y1 - y0) * i / 6)))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.5
}
drag 300 200 339 229
keys ctrl+x
sleep 0.3
keys ctrl+v
sleep 0.5
# A drag from the middle of the pasted pixels carries them inside the
# outline; a click outside them puts them down.
drag 20 15 400 265
# shellcheck disable=SC2046
xdotool mousemove $(at 560 300) click 1
sleep 0.5
save pointer
$editing check "$work/files/pointer.jpg" "fill 120 300 128 0 128 51" "move 300 200 40 30 380 250" ||
  fail "the picture saved after the pointer is not the expected one"
echo "run pointer: click fill, drag, cut, paste, drag and click outside saved as expected"
end_app
echo "editing: all checks passed"

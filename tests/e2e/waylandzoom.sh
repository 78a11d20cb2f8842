#!/usr/bin/env bash
# End to end, natively on Wayland under a headless sway: a 3000 x 2000
# picture whose pixels encode their place (coords.py) opens fitted; Ctrl+0
# and Ctrl+= zoom by keys to 150 %; a stroke drawn there with the virtual
# pointer lands on the screen where the pointer went, over the picture
# pixels the view mapped there, and Ctrl+Z takes it away again.
# Usage: waylandzoom.sh path/to/pictra path/to/pictra_vpointer
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/waylandsession.sh"

app=$(readlink -f "${1:?usage: waylandzoom.sh path/to/pictra path/to/pictra_vpointer}")
vpointer=$(readlink -f "${2:?usage: waylandzoom.sh path/to/pictra path/to/pictra_vpointer}")
coords="python3 $(dirname "$(readlink -f "$0")")/coords.py"
require_tools sway swaymsg grim wtype jq setpriv convert python3

start_wayland 1366 768
mkdir -p "$work/files"
$coords make 3000 2000 "$work/files/photo.png"
chmod -R a+rX "$work/files"

(cd "$work/files" && exec env QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  XDG_DATA_HOME="$work/data" "$app" photo.png) >"$work/app.log" 2>&1 &
pids+=("$!")
wait_for 60 window_shown Pictra || fail "no window titled Pictra: $(windows_now)"
wait_for 10 window_focused Pictra || fail "the main window does not have the focus: $(focused_title)"
read -r mx my _ _ < <(window_rect Pictra)

# The picture pixel shown at a point of the screen: "x y".
shown() { $coords at "$work/shot.png" "$1" "$2"; }
# The surface's top left: 96 right of the content's left edge, and the first
# row below the menu bar that shows the picture's dark top left corner.
origin() {
  local row
  shot
  row=$($coords top "$work/shot.png" $((mx + 97)) "$my" 120) || return 1
  sx=$((mx + 96)) sy=$((my + row))
}
wait_for 30 origin || fail "the picture is not shown on the surface"
shot
read -r fx fy < <(shown $((sx + 900)) $((sy + 600)))
[ "$fx" -gt 2500 ] && [ "$fy" -gt 1700 ] || fail "the picture is not fitted: 900,600 shows $fx,$fy"
echo "opened fitted: the surface's 900,600 shows picture pixel $fx,$fy"

# 100 %, then one step in: each picture pixel is 1.5 screen pixels.
wtype -M ctrl 0 -m ctrl
sleep 0.5
wtype -M ctrl = -m ctrl
sleep 0.5
origin || true
shot
read -r ax _ < <(shown $((sx + 300)) $((sy + 300)))
read -r bx _ < <(shown $((sx + 330)) $((sy + 300)))
[ $((bx - ax)) -eq 20 ] || fail "30 screen pixels show $((bx - ax)) picture pixels, not 20 at 150 %"
echo "Ctrl+0, Ctrl+=: 150 %"

# The brush, then a stroke; the screen along it is black, elsewhere the picture.
wtype -k F1
wait_for 10 window_shown Tools || fail "F1 showed no tool chooser"
read -r tx ty _ _ < <(window_rect Tools)
"$vpointer" "$screen_w" "$screen_h" move $((tx + 28)) $((ty + 42)) wait 100 click left
wait_for 10 window_focused Pictra || fail "the focus did not come back to the main window"
shot
cp "$work/shot.png" "$work/before.png"
row=$((sy + 250))
steps=(move $((sx + 200)) "$row" wait 50 down left)
for ((x = 220; x <= 500; x += 20)); do steps+=(wait 30 move $((sx + x)) "$row"); done
steps+=(wait 30 up left wait 30 move $((sx + 300)) $((sy + 450)))
"$vpointer" "$screen_w" "$screen_h" "${steps[@]}"
sleep 0.5
shot
# The brush's nib reaches a few picture pixels below and right of the
# pointer: the columns along the path with black just below it.
black_columns() {
  convert "$work/shot.png" -crop "300x16+$((sx + 200))+$((row - 2))" +repage -depth 8 txt:- |
    awk -F'[,:]' '/#000000/ {c[$1] = 1} END {print length(c)}'
}
black=$(black_columns)
[ "$black" -gt 280 ] || fail "the stroke is not on the screen where the pointer went ($black of 300 columns)"
# Away from it, the picture as before.
[ "$(shown $((sx + 300)) $((sy + 100)))" = "$(cp "$work/before.png" "$work/shot.png" && shown $((sx + 300)) $((sy + 100)))" ] ||
  fail "the stroke changed the picture away from it"
echo "stroke at 150 %: black in $black of the 300 columns along the pointer's path"

wtype -M ctrl z -m ctrl
undone() { shot; [ "$(black_columns)" -lt 5 ]; }
wait_for 10 undone || fail "Ctrl+Z did not take the stroke away"
echo "waylandzoom.sh: opened fitted, zoomed by keys, drawn on and undone natively on Wayland"

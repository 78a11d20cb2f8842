#!/usr/bin/env bash
# End to end: a picture larger than the screen under a real window manager.
# A 3000 x 2000 picture whose pixels encode their own place (coords.py) is
# opened at start on a 1366 x 768 screen: it is seen whole, fitted. Ctrl+wheel
# zooms in around the pointer, keeping the picture pixel under it; a stroke
# drawn there lands on the picture pixels that were under the pointer, and
# Save writes the whole picture with every other pixel as the file had it.
# Made smaller, the window still saves 3000 x 2000. Then keys alone zoom and
# scroll: Ctrl+0, the arrows, End, Ctrl+F.
# Usage: zoom.sh path/to/pictra
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: zoom.sh path/to/pictra}")
coords="python3 $(dirname "$(readlink -f "$0")")/coords.py"
require_tools Xvfb openbox xdotool xprop xwininfo import convert python3

start_session 1366 768
mkdir -p "$work/files"
$coords make 3000 2000 "$work/files/photo.png"

(cd "$work/files" && exec env -u QT_QPA_PLATFORM -u HOME -u XDG_DATA_HOME \
  XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" "$app" photo.png) >"$work/app.log" 2>&1 &
pids+=("$!")

wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
[ -n "$wid" ] || fail "no window titled Pictra"
shot() { import -silent -window root "$work/shot.png"; }
# The surface's top left on the screen: 96 pixels right of the client's
# left edge, and the first row below the menu bar that shows the picture's
# dark top left corner.
surface_origin() {
  local cx cy row
  read -r _ _ _ _ cx cy < <(frame_of "$wid")
  shot
  row=$($coords top "$work/shot.png" $((cx + 97)) "$cy" 120) || return 1
  sx=$((cx + 96))
  sy=$((cy + row))
}
# The picture pixel shown at a point of the surface: "x y".
shown_at() { $coords at "$work/shot.png" $((sx + $1)) $((sy + $2)); }
wait_for 30 surface_origin || fail "the picture is not shown on the surface"

# Seen whole: near the room's right and bottom edges the surface shows the
# picture's last columns and rows.
shot
right=$($coords at "$work/shot.png" $((sx + 980)) $((sy + 300)) | cut -d' ' -f1)
[ "$right" -gt 2900 ] || fail "the picture is not fitted: at 980 pixels right the surface shows column $right"
bottom=$(shown_at 300 655 | cut -d' ' -f2)
[ "$bottom" -gt 1950 ] || fail "the picture is not fitted: at 655 pixels down the surface shows row $bottom"
echo "seen whole: column $right and row $bottom shown near the room's edges"

# Ctrl+wheel around the pointer, from 100 % (Ctrl+0, where the picture
# scrolls both ways) two notches in: the picture pixel under it stays.
px=400
py=300
xdotool mousemove $((sx + px)) $((sy + py))
xdotool key ctrl+0
sleep 0.5
shot
before=$(shown_at "$px" "$py")
xdotool keydown ctrl
for _ in 1 2; do xdotool click 4; sleep 0.2; done
xdotool keyup ctrl
sleep 0.5
shot
after=$(shown_at "$px" "$py")
[ "$before" = "$after" ] || fail "Ctrl+wheel moved the picture under the pointer: $before before, $after after"
[ "$(shown_at $((px + 1)) "$py")" = "$after" ] || [ "$(shown_at $((px - 1)) "$py")" = "$after" ] ||
  fail "two notches from 100 % do not show a picture pixel two screen pixels wide"
echo "zoomed around the pointer: $before before and after"

# The sketch pen, from the tool chooser (F1).
xdotool key F1
click_in '^Tools$' 30 215
sleep 0.5
xdotool windowactivate --sync "$wid" 2>/dev/null || true

# A stroke, from the picture pixels under the pointer at its ends.
x0=300; y0=200; x1=600; y1=350
shot
read -r p0x p0y < <(shown_at "$x0" "$y0")
read -r p1x p1y < <(shown_at "$x1" "$y1")
xdotool mousemove $((sx + x0)) $((sy + y0)) mousedown 1
for i in 1 2 3 4 5 6; do
  xdotool mousemove $((sx + x0 + (x1 - x0) * i / 6)) $((sy + y0 + (y1 - y0) * i / 6))
  sleep 0.05
done
xdotool mouseup 1
sleep 0.5

save drawn
$coords check "$work/files/drawn.jpg" 3000 2000 "$p0x" "$p0y" "$p1x" "$p1y" 8 || fail "the saved picture is not the file with the stroke"

# A smaller window keeps the whole picture.
wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz 2>/dev/null || true
sleep 0.5
xdotool windowsize "$wid" 700 450
sleep 1
save small
read -r w h < <(python3 -c "import struct,sys; d=open(sys.argv[1],'rb').read(26); print(*struct.unpack_from('<ii', d, 18))" "$work/files/small.jpg")
[ "$w" = 3000 ] && [ "$h" = 2000 ] || fail "a smaller window saved ${w}x$h"
echo "a smaller window still saves 3000x2000"

# Keys alone: 100 %, then the arrows and End scroll, Ctrl+F fits again.
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key ctrl+0 Home
sleep 0.5
surface_origin || fail "the picture is not shown on the smaller window's surface"
sleep 0.5
shot
[ "$(shown_at 10 10)" = "10 10" ] || fail "Ctrl+0 and Home do not show the picture at 100 % from its corner ($(shown_at 10 10))"
xdotool key Right Right Down
sleep 0.5
shot
read -r kx ky < <(shown_at 10 10)
[ "$kx" -gt 10 ] && [ "$ky" -gt 10 ] || fail "the arrow keys do not scroll ($kx $ky)"
xdotool key End
sleep 0.5
shot
read -r ex ey < <(shown_at 10 10)
[ "$ex" -gt 2000 ] && [ "$ey" -gt 1500 ] || fail "End does not scroll to the far corner ($ex $ey)"
xdotool key ctrl+f
sleep 0.5
shot
read -r fx fy < <(shown_at 0 0)
[ "$fx" -lt 16 ] && [ "$fy" -lt 16 ] || fail "Ctrl+F does not fit the picture ($fx $fy)"
echo "keys: Ctrl+0 and Home at 10 10, arrows to $kx $ky, End to $ex $ey, Ctrl+F back to $fx $fy"
echo "zoom: all checks passed"

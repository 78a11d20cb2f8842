#!/usr/bin/env bash
# End to end: File ▸ Export through the real file dialog on a virtual X
# server with openbox. A drawing exported as PNG (the dialog's default
# filter appends ".png"), as JPEG (the quality question answered with Enter:
# 90) and as lossless WebP (Tab, Space, Enter) is read back by ImageMagick:
# its format, its size and its pixels against the surface on screen.
# Exporting onto an existing file asks first, and "No" (the default) keeps
# it. Then File ▸ Open Recent, from the keyboard, opens the newest export
# onto a new picture.
# Usage: export.sh path/to/pictra
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: export.sh path/to/pictra}")
require_tools Xvfb openbox xdotool xprop xwininfo wmctrl import convert compare identify

screen_w=1366
screen_h=768
start_session "$screen_w" "$screen_h"
mkdir -p "$work/files"
# Settings (the recent list, Export's folder), caches and the recovery folder of the test's own.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"

(cd "$work/files" && exec env -u QT_QPA_PLATFORM "$app") >>"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
main_window() {
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Pictra$' | tail -n1) || true
  [ -n "$wid" ] || fail "no window titled Pictra"
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
}
main_window
wait_for 20 sh -c "xprop -id $wid _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "the window is not maximised"
sleep 1
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# The blank surface on screen: where its white starts and ends.
find_surface "$wid"
echo "surface ${sw}x${sh} at $sx,$sy"

# A drawing: a stroke across the surface with the real pointer.
xdotool mousemove $((sx + 60)) $((sy + 80)) mousedown 1
for ((x = 60; x <= 600; x += 15)); do
  xdotool mousemove $((sx + x)) $((sy + 80 + (x % 90)))
  sleep 0.02
done
xdotool mouseup 1
sleep 1
surface_shot drawn.png
[ "$(convert "$work/drawn.png" -format '%[fx:minima.r]' info:)" != 1 ] || fail "the stroke painted nothing"

# Exports the drawing under the name typed; the quality question, if any,
# answered with the keys given.
export_as() {
  local name=$1 keys=${2:-}
  main_window
  xdotool key ctrl+shift+e
  answer_dialog Export "$name"
  if [ -n "$keys" ]; then
    wait_for 10 shown '^Export (JPEG|WebP)$' || fail "no quality question after the Export dialog for $name"
    local question
    question=$(xdotool search --onlyvisible --name '^Export (JPEG|WebP)$' | head -n1)
    xdotool windowactivate --sync "$question" 2>/dev/null || true
    sleep 0.3
    # shellcheck disable=SC2086 # the keys are words
    xdotool key --delay 150 $keys
  fi
}

# Waits for file $1 of the export, then checks that ImageMagick reads it as
# format $2 at the surface's size.
written() {
  wait_for 20 test -s "$work/files/$1" || fail "Export wrote no $1: $(ls "$work/files")"
  sleep 0.5
  local read
  read=$(identify -format '%m %wx%h' "$work/files/$1")
  [ "$read" = "$2 ${sw}x${sh}" ] || fail "$1 is $read, not $2 ${sw}x${sh}"
}

# 1. PNG: the default filter; ".png" appended; exactly the surface.
export_as drawing
written drawing.png PNG
[ "$(differing "$work/files/drawing.png" "$work/drawn.png")" = 0 ] \
  || fail "drawing.png differs from the surface in $(differing "$work/files/drawing.png" "$work/drawn.png") pixels"
echo "step 1: Export as \"drawing\": drawing.png, PNG ${sw}x${sh}, 0 pixels differ from the surface"

# 2. JPEG at the quality the question starts with.
export_as photo.jpg Return
written photo.jpg JPEG
quality=$(identify -format '%Q' "$work/files/photo.jpg")
[ "$quality" = 90 ] || fail "photo.jpg has quality $quality, not 90"
psnr=$(compare -metric PSNR "$work/files/photo.jpg" "$work/drawn.png" null: 2>&1 || true)
awk -v p="$psnr" 'BEGIN { exit !(p == "inf" || p + 0 >= 30) }' || fail "photo.jpg is $psnr dB from the surface"
echo "step 2: Export as photo.jpg, Enter on the quality: JPEG ${sw}x${sh} of quality $quality, $psnr dB from the surface"

# 3. Lossless WebP: Tab to "Lossless", Space, Enter.
export_as art.webp "Tab space Return"
written art.webp WEBP
[ "$(differing "$work/files/art.webp" "$work/drawn.png")" = 0 ] \
  || fail "the lossless art.webp differs from the surface in $(differing "$work/files/art.webp" "$work/drawn.png") pixels"
echo "step 3: Export as art.webp, lossless: WEBP ${sw}x${sh}, 0 pixels differ"

# 4. Onto an existing file: the question, whose default "No" keeps it.
# The question has the dialog's title: it is told apart by its window.
before=$(md5sum <"$work/files/drawing.png")
main_window
xdotool key ctrl+shift+e
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Export$' | head -n1) || true
[ -n "$dialog" ] || fail "no Export dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool type --delay 30 drawing.png
sleep 0.3
xdotool key Return
question=
for _ in $(seq 20); do
  sleep 0.5
  question=$(xdotool search --onlyvisible --name '^Export$' 2>/dev/null | grep -vx "$dialog" | head -n1 || true)
  [ -n "$question" ] && break
  # A name that matches a file may have opened the completion list first.
  xdotool search --onlyvisible --name '^Export$' 2>/dev/null | grep -qx "$dialog" && xdotool key Return
done
[ -n "$question" ] || fail "no question before replacing drawing.png"
xdotool windowactivate --sync "$question" 2>/dev/null || true
sleep 0.3
xdotool key Return
wait_for 10 sh -c "! xdotool search --onlyvisible --name '^Export\$'" || fail "the question did not close"
sleep 1
[ "$(md5sum <"$work/files/drawing.png")" = "$before" ] || fail "\"No\" replaced drawing.png"
echo "step 4: Export onto drawing.png asked first; Enter (No) kept the file"

# 5. New picture, then File ▸ Open Recent ▸ its first entry, by keys alone.
main_window
xdotool key ctrl+n
click_in '^Form4$' 60 156
sleep 1
main_window
surface_shot blank.png
[ "$(convert "$work/blank.png" -format '%[fx:minima.r]' info:)" = 1 ] || fail "the new picture is not white"
xdotool key F10 r
sleep 0.5
xdotool key Return
opened() { surface_shot reopened.png; [ "$(differing "$work/reopened.png" "$work/drawn.png")" = 0 ]; }
wait_for 10 opened || fail "Open Recent's first entry does not show art.webp: $(differing "$work/reopened.png" "$work/drawn.png") pixels differ"
echo "step 5: F10 R Enter opened the newest export, art.webp, onto a new picture"

ls -A "$work/files" | grep -qv -e '^drawing.png$' -e '^photo.jpg$' -e '^art.webp$' \
  && fail "Export left other files: $(ls -a "$work/files")"
echo "export.sh: PNG, JPEG and lossless WebP through the real dialog as ImageMagick reads them; the question before replacing; Open Recent from the keyboard"

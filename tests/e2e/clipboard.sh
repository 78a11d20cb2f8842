#!/usr/bin/env bash
# End to end: Copy and Paste through the X11 clipboard with other programs.
# The real program on a virtual X server with openbox pastes a PNG that xclip
# offers, pixel for pixel (transparency over white), and Ctrl+Z takes it
# back; a picture of over a megabyte comes whole; Ctrl+C offers the
# surface's pixels to xclip as PNG; a file list
# pastes its picture file; text, a picture too large and an owner that
# does not answer within 2 s change nothing on the surface, and the program
# runs on while it waits. Last, with a clipboard
# manager running, the copied picture outlives the program.
# Usage: clipboard.sh path/to/pictra
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: clipboard.sh path/to/pictra}")
require_tools Xvfb openbox xdotool xprop xwininfo wmctrl import convert compare xclip xfsettingsd dbus-daemon

screen_w=1366
screen_h=768
start_session "$screen_w" "$screen_h"
mkdir -p "$work/files"
# Settings, caches and the recovery folder of the test's own.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data"

start_app() {
  (cd "$work/files" && exec env -u QT_QPA_PLATFORM "$app") >>"$work/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
  [ -n "$wid" ] || fail "no window titled Pictra"
  wait_for 20 sh -c "xprop -id $wid _NET_WM_STATE | grep -q MAXIMIZED_HORZ" || fail "the window is not maximised"
  sleep 1
  activate
}
activate() {
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
}
# Exits through the exit confirmation's "Yes", as a user does.
# The confirmation is the one frameless window left at the screen's centre,
# "Yes" at 40 + 600/15; on a busy machine it may come late, and a click
# before it lands on the empty desktop.
exit_app() {
  wmctrl -i -c "$wid"
  for _ in $(seq 20); do
    sleep 1
    kill -0 "$app_pid" 2>/dev/null || return 0
    xdotool mousemove $(((screen_w - 519) / 2 + 56)) $(((screen_h - 203) / 2 + 148)) click 1
  done
  wait_for 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "\"Yes\" on the exit confirmation did not end pictra"
}
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# The clipboard's owner: xclip in the foreground, offering a file or its
# input. It ends when another owner takes the clipboard: until the one
# before has ended, that one may still answer.
owner=
offer() {
  local previous=$owner
  xclip -quiet -selection clipboard "$@" >>"$work/xclip.log" 2>&1 &
  owner=$!
  pids+=("$owner")
  [ -z "$previous" ] || wait_for 10 sh -c "! kill -0 $previous 2>/dev/null" || fail "the clipboard's previous owner still runs"
  wait_for 5 sh -c "xclip -o -selection clipboard -t TARGETS | grep -q ." || fail "xclip does not own the clipboard"
}
# Waits until the surface's top-left part shows picture $1 exactly.
shows() {
  local size
  size=$(identify -format '%wx%h' "$1")
  surface_shot part.png "$size"
  [ "$(differing "$1" "$work/part.png")" = 0 ]
}
# A paste floats as a selection, outlined on the surface: Escape puts it
# down and takes the outline away (before the paste arrives it does nothing).
put_down_shows() {
  xdotool key Escape
  shows "$1"
}
# Waits until the whole surface is as in $1.
surface_is() {
  surface_shot now.png
  [ "$(differing "$1" "$work/now.png")" = 0 ]
}

# Pictures: an opaque one with a pattern, one with transparent and half
# transparent parts, one too wide for Open.
convert -size 300x200 gradient:'#ff0000-#0000ff' -fill '#00c000' -draw 'rectangle 40,30 120,90' \
  -fill '#102030' -draw 'circle 200,100 240,140' -depth 8 "$work/files/opaque.png"
convert -size 160x120 xc:'#ff000000' -fill '#00ff0080' -draw 'rectangle 0,0 159,59' \
  -fill '#2040ff' -draw 'rectangle 0,60 79,119' -depth 8 PNG32:"$work/files/alpha.png"
convert "$work/files/alpha.png" -background white -flatten -alpha off PNG24:"$work/alpha-over-white.png"
# ImageMagick makes no picture that wide: a 24-bit bitmap is written by hand.
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }
wide_row=$(((16385 * 3 + 3) / 4 * 4))
{
  printf "BM$(le32 $((54 + wide_row)))$(le32 0)$(le32 54)$(le32 40)$(le32 16385)$(le32 1)\x01\x00\x18\x00"
  printf "$(le32 0)$(le32 "$wide_row")$(le32 2835)$(le32 2835)$(le32 0)$(le32 0)"
  head -c "$wide_row" /dev/zero | tr '\0' '\377'
} >"$work/files/wide.bmp"
[ "$(od -An -t d4 -j 18 -N 8 "$work/files/wide.bmp" | xargs)" = "16385 1" ] \
  && [ "$(stat -c %s "$work/files/wide.bmp")" -eq $((54 + wide_row)) ] || fail "the wide bitmap is not 16385x1"
printf 'no picture here\n' >"$work/files/notes.txt"
convert -size 90x70 gradient:'#ffff00-#00ffff' -depth 8 "$work/files/listed.png"

start_app
find_surface "$wid"
[ $((sx - cx)) -eq 96 ] || fail "the blank surface starts $((sx - cx)) pixels right of the client, not 96"
echo "surface ${sw}x${sh} at $sx,$sy"
convert -size "${sw}x${sh}" xc:white "$work/blank.png"
surface_is "$work/blank.png" || fail "the surface is not blank at start"

# 1. A PNG from xclip pastes pixel for pixel, at the top left shown; beyond
# it the drawing (here the background).
offer -t image/png -i "$work/files/opaque.png"
xdotool key ctrl+v
wait_for 10 put_down_shows "$work/files/opaque.png" || fail "Ctrl+V does not show opaque.png: $(differing "$work/files/opaque.png" "$work/part.png") pixels differ"
surface_shot after-paste.png
[ "$(convert "$work/after-paste.png" -crop "$((sw - 300))x${sh}+300+0" +repage -format '%[fx:minima.r*minima.g*minima.b]' info:)" = 1 ] \
  || fail "right of the pasted picture the surface is not white"
echo "step 1: Ctrl+V of xclip's image/png: the surface shows opaque.png (300x200) with 0 differing pixels, white beyond"

# 2. Ctrl+Z takes it back.
xdotool key ctrl+z
wait_for 10 surface_is "$work/blank.png" || fail "Ctrl+Z after the paste does not give the blank surface back"
echo "step 2: Ctrl+Z: the surface is blank again (0 differing pixels from white)"

# 3. Transparency is composed over white.
offer -t image/png -i "$work/files/alpha.png"
xdotool key ctrl+v
wait_for 10 put_down_shows "$work/alpha-over-white.png" || fail "the transparent PNG is not shown over white"
echo "step 3: a PNG with transparent and half-transparent parts shows as ImageMagick flattens it over white: 0 differing pixels"

# 3b. A picture of over a megabyte comes in parts (INCR): pasted whole.
convert -size 900x500 xc: +noise Random -depth 8 PNG24:"$work/files/noise.png"
[ "$(stat -c %s "$work/files/noise.png")" -gt 1100000 ] || fail "noise.png is too small to come in parts"
offer -t image/png -i "$work/files/noise.png"
xdotool key ctrl+v
wait_for 10 put_down_shows "$work/files/noise.png" || fail "the $(stat -c %s "$work/files/noise.png")-byte noise.png does not paste"
echo "step 3b: a PNG of $(stat -c %s "$work/files/noise.png") bytes, sent in parts, shows with 0 differing pixels"

# 4. Ctrl+C offers the surface's pixels as PNG (and BMP).
offer -t image/png -i "$work/files/opaque.png"
xdotool key ctrl+v
wait_for 10 put_down_shows "$work/files/opaque.png" || fail "the second paste does not show opaque.png"
xdotool key ctrl+c
wait_for 10 sh -c "! kill -0 $owner 2>/dev/null" || fail "xclip still owns the clipboard after Ctrl+C"
targets=$(xclip -o -selection clipboard -t TARGETS)
grep -qx image/png <<<"$targets" && grep -qx image/bmp <<<"$targets" || fail "Ctrl+C offers no PNG and BMP: $targets"
xclip -o -selection clipboard -t image/png >"$work/copied.png"
[ "$(identify -format '%wx%h' "$work/copied.png")" = "${sw}x${sh}" ] \
  || fail "the copied picture is $(identify -format '%wx%h' "$work/copied.png"), the surface ${sw}x${sh}"
surface_is "$work/copied.png" || fail "the copied PNG differs from the surface in $(differing "$work/copied.png" "$work/now.png") pixels"
echo "step 4: Ctrl+C: the clipboard offers $(grep -c . <<<"$targets") targets with image/png and image/bmp;" \
  "xclip -o -t image/png gives ${sw}x${sh} pixels, 0 differing from the surface"

# 5. A file manager's copy: the first file that is a picture pastes.
xdotool key ctrl+z ctrl+z ctrl+z
wait_for 10 surface_is "$work/blank.png" || fail "three undos do not give the blank surface back"
printf 'file://%s\r\n' "$work/files/notes.txt" "$work/files/listed.png" >"$work/list"
offer -t text/uri-list -i "$work/list"
xdotool key ctrl+v
wait_for 10 put_down_shows "$work/files/listed.png" || fail "a copied file list does not paste listed.png"
shown '^Error' && fail "the file list showed an error box"
echo "step 5: text/uri-list of notes.txt and listed.png: listed.png shows with 0 differing pixels, no box"

# 6. Text only: nothing changes, nothing is shown.
surface_shot before-text.png
printf 'hello\n' >"$work/text"
offer -i "$work/text"
xdotool key ctrl+v
sleep 2
surface_is "$work/before-text.png" || fail "a text-only clipboard changed the surface"
shown '^Error' && fail "a text-only clipboard showed a box"
echo "step 6: a text-only clipboard: after 2 s the surface is unchanged (0 differing pixels) and no window opened"

# 7. A picture wider than Open takes is refused with Open's box.
offer -t image/bmp -i "$work/files/wide.bmp"
xdotool key ctrl+v
wait_for 10 shown '^Error: 481$' || fail "a 16385-pixel-wide bitmap shows no error box"
box=$(xdotool search --onlyvisible --name '^Error: 481$' | head -n1)
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
wait_for 10 sh -c "! xdotool search --onlyvisible --name '^Error: 481\$'" || fail "the error box did not close"
activate
surface_is "$work/before-text.png" || fail "the refused picture changed the surface"
echo "step 7: a 16385x1 bitmap offered as image/bmp: the box \"Error: 481\" opened, Return closed it, the surface is unchanged"

# 8. An owner that never answers: the program runs on while it waits, at
# most 2 s in all, then pastes nothing. Woken after that, the owner's late
# answer finds no one waiting.
offer -t image/png -i "$work/files/opaque.png"
kill -STOP "$owner"
start=$(date +%s%N)
xdotool key ctrl+v
xdotool key ctrl+o
wait_for 30 shown '^Open$' || fail "after Ctrl+V with a stopped owner, Ctrl+O shows no Open dialog within 30 s"
waited=$((($(date +%s%N) - start) / 1000000))
[ "$waited" -lt 1500 ] || fail "the Open dialog came ${waited} ms after Ctrl+V: the paste held the program up"
xdotool key Escape
wait_for 10 sh -c "! xdotool search --onlyvisible --name '^Open\$'" || fail "the Open dialog did not close"
while [ $((($(date +%s%N) - start) / 1000000)) -lt 2500 ]; do sleep 0.1; done
kill -CONT "$owner"
sleep 2
activate
surface_is "$work/before-text.png" || fail "the paste from a stopped owner changed the surface"
shown '^Error' && fail "the stopped owner led to a box"
echo "step 8: a clipboard owner stopped with SIGSTOP: Ctrl+O pressed right after Ctrl+V opened its dialog after ${waited} ms;" \
  "woken 2.5 s after Ctrl+V, the owner's answer changed nothing and no box opened"
exit_app

# 9. A clipboard manager (xfsettingsd's, which takes the clipboard over
# through SAVE_TARGETS) keeps the copied picture after the program ends.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | tr '\n' ' ')
read -r DBUS_SESSION_BUS_ADDRESS bus_pid <<<"$bus"
export DBUS_SESSION_BUS_ADDRESS
pids+=("$bus_pid")
xfsettingsd --no-daemon --disable-wm-check >"$work/xfsettingsd.log" 2>&1 &
pids+=("$!")
sleep 2
start_app
offer -t image/png -i "$work/files/listed.png"
xdotool key ctrl+v
wait_for 10 put_down_shows "$work/files/listed.png" || fail "with the manager running, Ctrl+V does not paste listed.png"
surface_shot kept.png
xdotool key ctrl+c
wait_for 10 sh -c "! kill -0 $owner 2>/dev/null" || fail "xclip still owns the clipboard after Ctrl+C"
exit_app
grep -q 'clipboard manager' "$work/app.log" && fail "Qt found no clipboard manager answering: $(grep 'clipboard manager' "$work/app.log")"
xclip -o -selection clipboard -t image/png >"$work/after-exit.png" 2>"$work/xclip-out.log" \
  || fail "after the exit the clipboard holds no PNG: $(cat "$work/xclip-out.log")"
[ "$(differing "$work/kept.png" "$work/after-exit.png")" = 0 ] \
  || fail "the picture kept after the exit differs from the surface"
echo "step 9: with xfsettingsd's clipboard manager, Ctrl+C then exit: xclip -o -t image/png still gives the ${sw}x${sh} surface, 0 differing pixels"

echo "clipboard.sh: paste, undo, transparency, copy, file list, text, too large, silent owner and the clipboard manager all as expected"

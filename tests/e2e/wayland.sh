#!/usr/bin/env bash
# End to end on Wayland: the real program on Qt's native wayland platform
# under a headless sway started here, driven through a virtual pointer and
# wtype's virtual keyboard. Every secondary window must come up as a floating
# window over the main window with the focus, and each step is checked on
# the screen: F1 shows the tool chooser and a click on "Brush" hides it; a
# left drag paints exactly the brush's black ribbon where the pointer went,
# and Ctrl+Z takes it away; F5 shows the preview over the whole screen and
# "Back" closes it; the rainbow strip shows Custom Colours, whose error box
# gives the focus back to it, so that the user's next key lands in its field,
# and "Apply" closes it; the music player's dialog floats over the main window
# instead of taking a tile beside it; Ctrl+Y brings the stroke back. New
# (Ctrl+N, then Y) replaces the main window with a blank one, and the windows
# open meanwhile stay: the tool chooser, and the exit confirmation holding
# the old drawing, whose "No" puts it on the new window. Ctrl+E shows the
# exit confirmation, whose "No" keeps the drawing. The
# compositor closing the main window (its container killed, as its close
# button or close key does) shows the exit confirmation over where the main
# window was, with the focus; N brings the main window back with the drawing,
# pixel for pixel, and after a second close Y ends the program with status 0,
# leaving no process behind. Where each window landed is printed.
# Usage: wayland.sh path/to/pictra path/to/pictra_vpointer
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
source "$(dirname "$0")/waylandsession.sh"

app=$(readlink -f "${1:?usage: wayland.sh path/to/pictra path/to/pictra_vpointer}")
vpointer=$(readlink -f "${2:?usage: wayland.sh path/to/pictra path/to/pictra_vpointer}")
require_tools sway swaymsg grim wtype jq setpriv convert compare

start_wayland 1366 768

mkdir -p "$work/files"
(cd "$work/files" && exec env QT_QPA_PLATFORM=wayland XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  XDG_DATA_HOME="$work/data" "$app") >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wait_for 60 window_shown Pictra || fail "no window titled Pictra: $(windows_now)"
wait_for 10 window_focused Pictra || fail "the main window does not have the focus: $(focused_title)"
read -r mx my mw mh < <(window_rect Pictra)
echo "Pictra: content at $mx,$my, $mw x $mh"

# The window titled $1 (or the line $1 of windows_now) has come up floating
# over the main window's content with the focus; prints where it landed and
# sets wx, wy, ww, wh.
landed_over_main() {
  local line=$1
  [[ $line == *"|"* ]] || line=$(window_line "$1")
  read -r wx wy ww wh <<<"$(cut -d'|' -f2 <<<"$line")"
  echo "${line%%|*}: content at $wx,$wy, $ww x $wh"
  [ "$(cut -d'|' -f5 <<<"$line")" = true ] || fail "${line%%|*} is not floating: $line"
  [ "$wx" -ge "$mx" ] && [ "$wy" -ge "$my" ] && [ $((wx + ww)) -le $((mx + mw)) ] && [ $((wy + wh)) -le $((my + mh)) ] \
    || fail "${line%%|*} is not over the main window: $line"
}
# Waits for the window titled $1 to show with the focus, then checks where.
opened() {
  wait_for 10 window_shown "$1" || fail "$2 showed no $1: $(windows_now)"
  wait_for 10 window_focused "$1" || fail "$1 does not have the focus: $(focused_title)"
  landed_over_main "$1"
}

# The rainbow strip's first pure red pixel below the content's top: the
# strip lies 24 pixels below the menu bar, the surface 40 pixels below it
# and 96 right of the content's left edge.
strip_y() {
  shot
  convert "$work/shot.png" -crop "1x120+$((mx + 20))+$my" +repage -depth 8 txt:- \
    | awk -F'[,:]' '/#FF0000/ && y == "" {y = $2 + 0} END {print y}'
}
strip_found() { [ -n "$(strip_y)" ]; }
wait_for 20 strip_found || fail "no rainbow strip in the main window"
menu_h=$(($(strip_y) - 24))
sx=$((mx + 96)) sy=$((my + menu_h + 40))

# A band of the surface as an image, and its pixels that are not white.
band_x=$((sx + 150)) band_y=$((sy + 150)) band_w=400 band_h=60
band() { shot; convert "$work/shot.png" -crop "${band_w}x${band_h}+$band_x+$band_y" +repage "$work/$1.png"; }
painted() { convert "$work/$1.png" -depth 8 txt:- | grep -v -e '^#' -e '#FFFFFF' || true; }
band blank
[ -z "$(painted blank)" ] || fail "the surface is not white before the stroke"

# --- The tool chooser: F1, then "Brush" (at 8 + 20, 32 + 10 in it) -------
wtype -k F1
opened Tools F1
pointer move $((wx + 28)) $((wy + 42)) wait 100 click left
wait_for 10 window_gone Tools || fail "a click on Brush did not hide the tool chooser"
wait_for 10 window_focused Pictra || fail "after the tool chooser the focus is on $(focused_title), not the main window"

# --- A stroke: from 50 to 350 along the band's row 20, in steps of 20 ----
row=$((band_y + 20))
steps=(move $((band_x + 50)) "$row" wait 50 down left)
for ((x = 70; x <= 350; x += 20)); do steps+=(wait 30 move $((band_x + x)) "$row"); done
# The pointer leaves the band: the screenshots show it.
steps+=(wait 30 up left wait 30 move $((band_x + 200)) $((band_y + band_h + 100)))
pointer "${steps[@]}"
stroke_painted() { band stroke; [ -n "$(painted stroke)" ]; }
wait_for 5 stroke_painted || fail "the drag painted nothing"
sleep 0.5
band stroke
# The brush's nib, 100 twips at 45 radians, reaches 3.5 pixels right and 5.7
# down: a black ribbon from the press to the last point's tip.
colours=$(painted stroke | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p' | sort -u | tr '\n' ' ')
[ "$colours" = "#000000 " ] || fail "the stroke is not all black: $colours"
read -r left right top bottom count < <(painted stroke | awk -F'[,:]' \
  'NR == 1 {l = $1; r = $1; t = $2; b = $2}
   {if ($1 < l) l = $1; if ($1 > r) r = $1; if ($2 < t) t = $2; if ($2 > b) b = $2; n++}
   END {print l, r, t, b, n}')
[ "$left,$top $right,$bottom" = "50,20 353,25" ] \
  || fail "the stroke covers $left,$top to $right,$bottom of the band, not 50,20 (the press) to 353,25 (the last tip)"
# Every point the pointer went through is painted, and so is every column
# between the press and the last tip: one ribbon, zig-zagging between the
# pointer's path and the nib's tips.
missing=$(painted stroke | awk -F'[,:]' '{seen[$1 "," $2] = 1; column[$1] = 1}
  END {for (x = 50; x <= 350; x += 20) if (!seen[x ",20"]) printf "%d,20 ", x
       for (x = 50; x <= 353; x++) if (!column[x]) printf "column %d ", x}')
[ -z "$missing" ] || fail "the stroke misses $missing"
echo "stroke: $count black pixels from the press to the last tip"

# --- Undo: Ctrl+Z gives the blank band back ---------------------------------
wtype -M ctrl z -m ctrl
undone() { band undone; [ "$(compare -metric AE "$work/blank.png" "$work/undone.png" null: 2>&1)" = 0 ]; }
wait_for 10 undone || fail "Ctrl+Z did not take the stroke away"

# --- The preview: F5 covers the screen; "Back" at 264 + 36, 728 + 12 ------
wtype -k F5
preview() { windows_now | awk -F'|' '$4 == 1'; }
preview_shown() { [ -n "$(preview)" ]; }
wait_for 10 preview_shown || fail "F5 showed no full-screen window: $(windows_now)"
echo "preview: $(preview)"
[ "$(preview | cut -d'|' -f2)" = "0 0 $screen_w $screen_h" ] || fail "the preview does not cover the screen: $(preview)"
[ "$(preview | cut -d'|' -f3)" = true ] || fail "the preview does not have the focus"
pointer move 300 740 wait 100 click left
preview_gone() { ! preview_shown; }
wait_for 10 preview_gone || fail "\"Back\" did not close the preview"

# --- Custom Colours from the rainbow strip (at 16 + 20, 24 + 8) -----------
pointer move $((mx + 36)) $((my + menu_h + 32)) wait 100 click left
opened "Custom Colours" "the rainbow strip"
ux=$wx uy=$wy
# 0300 in Red (its field at 288 + 40, 48 + 12) is out of range: the error
# box. Typed after the 0 in the field, without selecting anything: Qt's
# Wayland clipboard keeps a selection's data past the end, which the
# sanitizer run would report.
pointer move $((ux + 328)) $((uy + 60)) wait 100 click left
wtype -k End 300
opened "Error: 380" "0300 in Red"
wtype -k Return
wait_for 10 window_gone "Error: 380" || fail "Return did not close the error box"
wait_for 10 window_focused "Custom Colours" || fail "after the error box the focus is on $(focused_title), not Custom Colours"
# The user types on: a BackSpace leaves 030 in Red, and the mix (at 100,
# 200) shows it.
wtype -k BackSpace
mix() { shot; pixel $((ux + 100)) $((uy + 200)); }
mix_is() { [ "$(mix)" = "$1" ]; }
wait_for 5 mix_is '#1E0000' || fail "BackSpace after the box did not reach Red: the mix shows $(mix)"
# "Apply" (at 296 + 30, 152 + 12) closes it.
pointer move $((ux + 326)) $((uy + 164)) wait 100 click left
wait_for 10 window_gone "Custom Colours" || fail "\"Apply\" did not close Custom Colours"
wait_for 10 window_focused Pictra || fail "after Custom Colours the focus is on $(focused_title), not the main window"

# --- The music player: its dialog before it, then "Hide me" ----------------
wtype -M ctrl m -m ctrl
opened "Select Your Music File" Ctrl+M
wtype -k Escape
# Untitled windows carry the program's name; the player is the 349 x 121 one.
sized() { windows_now | awk -F'|' -v s=" $1 $2\$" '$2 ~ s' | head -n1; }
player_shown() { [ -n "$(sized 349 121)" ]; }
player_hidden() { ! player_shown; }
player_focused() { [ "$(sized 349 121 | cut -d'|' -f3)" = true ]; }
wait_for 10 player_shown || fail "the player did not show after its dialog: $(windows_now)"
wait_for 10 player_focused || fail "the player does not have the focus: $(focused_title)"
landed_over_main "$(sized 349 121)"
# "Hide me" at 32 + 56, 80 + 12.
pointer move $((wx + 88)) $((wy + 92)) wait 100 click left
wait_for 10 player_hidden || fail "\"Hide me\" did not hide the player"

# --- The drawing back: Ctrl+Y redoes the stroke -----------------------------
wait_for 10 window_focused Pictra || fail "after the player the focus is on $(focused_title), not the main window"
wtype -M ctrl y -m ctrl
redone() { band redone; [ "$(compare -metric AE "$work/stroke.png" "$work/redone.png" null: 2>&1)" = 0 ]; }
wait_for 10 redone || fail "Ctrl+Y did not bring the stroke back"
# The surface, the stroke on it, as a close must leave it.
surface_w=1000 surface_h=500
# The pointer stays out of it: the screenshots show it.
surface_shot() { pointer move $((mx + mw - 8)) $((my + mh - 8)); shot; convert "$work/shot.png" -crop "${surface_w}x${surface_h}+$sx+$sy" +repage "$work/$1.png"; }
surface_shot drawing

# The exit confirmation is 519 x 203; "Yes" at 40 + 16, 128 + 20 in it, "No" at 448 + 16.
confirmation_shown() { [ -n "$(sized 519 203)" ]; }
confirmation_gone() { ! confirmation_shown; }
confirmation_focused() { [ "$(sized 519 203 | cut -d'|' -f3)" = true ]; }
# The main window back where it was, with the focus and the drawing.
main_back() {
  wait_for 10 window_shown Pictra || fail "$1 did not bring the main window back: $(windows_now)"
  wait_for 10 window_focused Pictra || fail "after $1 the focus is on $(focused_title), not the main window"
  [ "$(window_rect Pictra)" = "$mx $my $mw $mh" ] || fail "after $1 the main window is at $(window_rect Pictra), not $mx $my $mw $mh"
  same_drawing() { surface_shot back; [ "$(compare -metric AE "$work/drawing.png" "$work/back.png" null: 2>&1)" = 0 ]; }
  wait_for 10 same_drawing || fail "after $1 the surface differs from the drawing in" \
    "$(compare -metric AE "$work/drawing.png" "$work/back.png" null: 2>&1) pixels"
}

# --- New replaces the main window: the windows open stay -----------------
# The tool chooser stays open while the main window has the focus.
wtype -k F1
opened Tools F1
swaymsg '[title="^Pictra$"] focus' >/dev/null
wait_for 10 window_focused Pictra || fail "the compositor did not focus the main window: $(focused_title)"
wtype -M ctrl n -m ctrl
opened Form4 Ctrl+N
wtype y
wait_for 10 window_gone Form4 || fail "Y did not close the New confirmation"
wait_for 10 window_focused Pictra || fail "after New the focus is on $(focused_title), not the main window"
# The old main window's closing step left its drawing in the exit
# confirmation; it and the tool chooser outlive the window they belonged to.
confirmation_shown || fail "the exit confirmation did not outlive the old main window: $(windows_now)"
window_shown Tools || fail "the tool chooser did not outlive the old main window: $(windows_now)"
swaymsg '[title="^Tools$"] focus' >/dev/null
wait_for 10 window_focused Tools || fail "the compositor did not focus the tool chooser: $(focused_title)"
wtype -k Escape
wait_for 10 window_gone Tools || fail "Escape did not close the tool chooser"
# The exit confirmation floats over the band's lower part: the stroke's
# rows, above it, are blank on the new drawing.
read -r wx wy ww wh <<<"$(sized 519 203 | cut -d'|' -f2)"
[ "$wy" -ge $((band_y + 30)) ] || fail "the exit confirmation at $wx,$wy covers the stroke's rows"
new_blank() { band new; convert "$work/new.png" -crop "${band_w}x30+0+0" +repage "$work/new.png"; [ -z "$(painted new)" ]; }
wait_for 10 new_blank || fail "after New the surface still shows the stroke: $(painted new | head -n1)"
# Its "No" puts the old drawing on the new window.
pointer move $((wx + 464)) $((wy + 148)) wait 100 click left
wait_for 10 confirmation_gone || fail "\"No\" did not close the exit confirmation left by New"
main_back "\"No\" on the exit confirmation left by New"

# --- Ctrl+E, then "No" with the pointer ----------------------------------
wtype -M ctrl e -m ctrl
wait_for 10 confirmation_shown || fail "Ctrl+E showed no exit confirmation: $(windows_now)"
landed_over_main "$(sized 519 203)"
pointer move $((wx + 464)) $((wy + 148)) wait 100 click left
wait_for 10 confirmation_gone || fail "\"No\" did not close the exit confirmation"
main_back "\"No\" on the exit confirmation"

# --- The compositor closes the main window: its container killed ---------
# The main window's container, as a title bar's close button or the
# compositor's close key would pick it.
close_main() {
  local id
  id=$(swaymsg -t get_tree -r | jq -r --argjson pid "$app_pid" \
    '.. | objects | select(.pid? == $pid and .name? == "Pictra" and .visible?) | .id' | head -n1)
  [ -n "$id" ] || fail "no container of the main window: $(windows_now)"
  swaymsg "[con_id=$id] kill" >/dev/null
}
confirmation_after_close() {
  wait_for 10 confirmation_shown || fail "$1 showed no exit confirmation: $(windows_now)"
  wait_for 10 confirmation_focused || fail "the exit confirmation after $1 does not have the focus: $(focused_title)"
  landed_over_main "$(sized 519 203)"
  window_gone Pictra || fail "the main window is still shown after $1: $(windows_now)"
}
close_main
confirmation_after_close "closing the main window"
# N answers "No": the main window comes back with the drawing.
wtype n
wait_for 10 confirmation_gone || fail "N did not close the exit confirmation"
main_back "N on the exit confirmation"

# --- A second close, then Y: the program ends with status 0 --------------
close_main
confirmation_after_close "the second close"
wtype y
wait_for 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "Y did not end pictra"
status=0
wait "$app_pid" || status=$?
[ "$status" -eq 0 ] || fail "pictra ended with status $status"
# Nothing it started is left running in its folder.
left=()
for proc in /proc/[0-9]*; do
  [ "$(readlink "$proc/cwd" 2>/dev/null)" = "$work/files" ] && left+=("${proc#/proc/}")
done
[ ${#left[@]} -eq 0 ] || fail "processes left in the program's folder: ${left[*]}"

echo "wayland.sh: natively on sway, every window floats over the main window with the focus; the stroke," \
  "undo, the full-screen preview, the error box's focus return, closing the main window from the compositor" \
  "and the exit work"

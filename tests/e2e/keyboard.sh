#!/usr/bin/env bash
# End to end: the whole program from the keyboard alone, on a 1366 x 768
# screen under openbox, and what a screen reader finds in each window over
# the accessibility bus. After the start no pointer is used: F10 and the
# menus' mnemonics open every secondary window, a control of it is
# operated, Escape closes it without applying anything and gives the main
# window back; a palette colour is picked for drawing and for the
# background, a tool is chosen in the tool chooser (which stays off the
# taskbar and the pager, also when shown again), the surface's size is
# changed with "<<<" and through the menu, the New confirmation is answered
# with Escape and with Tab and Enter, and the exit confirmation answers
# Escape, brings the drawing back with N after Alt+F4 and ends the program
# with Y (status 0). Every window's controls must lie on the screen.
# The checks go on after a failure where the program is still usable, and
# the script ends with the list of what failed.
# Usage: keyboard.sh path/to/pictra
# With PICTRA_ATSPI_DUMP=file the screen reader's view of every window is
# also written to that file.
set -euo pipefail

# A session bus of its own, from which the accessibility bus starts on
# demand, with its socket in a runtime folder of its own (without one it
# goes to a fixed place under the home folder, shared by every run).
if [ -z "${PICTRA_KEYBOARD_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "keyboard.sh: dbus-run-session is missing (scripts/setup installs it)"; exit 1; }
  runtime=$(mktemp -d)
  exec env PICTRA_KEYBOARD_BUS="$runtime" XDG_RUNTIME_DIR="$runtime" dbus-run-session -- bash "$0" "$@"
fi
here=$(dirname "$(readlink -f "$0")")
source "$here/xsession.sh"

app=$(readlink -f "${1:?usage: keyboard.sh path/to/pictra}")
require_tools Xvfb openbox xdotool xprop xwininfo wmctrl import convert compare
# Debian's own interpreter: the accessibility bindings are its package.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || { echo "keyboard.sh: python3-pyatspi is missing (scripts/setup installs it)"; exit 1; }

# --- Checks that go on after a failure ----------------------------------
failures=()
ok=1
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what [${SECONDS}s]"
    ok=1
  else
    echo "FAIL: $what [${SECONDS}s]"
    failures+=("$what")
    ok=0
  fi
}
# Like check, waiting up to $2 seconds for the condition. The seconds are
# counted on the clock: a condition that takes screenshots takes time itself.
within() {
  local end=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}
check_within() {
  local what=$1 seconds=$2
  shift 2
  check "$what" within "$seconds" "$@"
}
# The screen reader's view goes to PICTRA_ATSPI_DUMP also when a check failed.
before_cleanup() {
  [ -z "${PICTRA_ATSPI_DUMP:-}" ] || cp "$work/atspi.txt" "$PICTRA_ATSPI_DUMP" 2>/dev/null || true
  rm -rf "$PICTRA_KEYBOARD_BUS"
}
finish() {
  if [ ${#failures[@]} -gt 0 ]; then
    printf '  %s\n' "${failures[@]}" >"$work/failures.txt"
    fail "${#failures[@]} checks failed:
$(cat "$work/failures.txt")"
  fi
}

# --- The program, its windows and the screen ----------------------------
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$work/files"

start_session 1366 768
(cd "$work/files" && exec env -u QT_QPA_PLATFORM QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app") >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

# The main window (found afresh: New and the exit confirmation recreate it),
# its client origin cx, cy and the top of the design's client area below the
# menu bar, found by the rainbow strip's pure red 24 pixels below it.
main_window() {
  wid=$( (xdotool search --onlyvisible --name '^Pictra$' 2>/dev/null || true) | tail -n1)
  [ -n "$wid" ] && xwininfo -id "$wid" | grep -q IsViewable || return 1
  read -r cx cy < <(client_origin "$wid")
  shot
  local strip
  strip=$(convert "$work/shot.png" -crop "1x120+$((cx + 20))+$cy" +repage -depth 8 txt:- \
    | awk -F'[,:]' '/#FF0000/ && y == "" {y = $2 + 0} END {print y}')
  [ -n "$strip" ] && [ "$strip" -lt 80 ] && [ "$cx" -eq 0 ] || return 1
  top=$((cy + strip - 24))
}
shot() { import -silent -window root "$work/shot.png"; }
# One pixel of the last shot, as #RRGGBB.
pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" +repage -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'; }
active() { xdotool getactivewindow 2>/dev/null; }
main_active() { [ "$(active)" = "$wid" ]; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
gone() { ! viewable "$1"; }
# The active window is the one described by $1 (title:TEXT, or size:WxH for
# a window without a caption); sets win.
is_active() {
  local w
  w=$(active) || return 1
  case $1 in
    title:*) [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "${1#title:}" ] ;;
    size:*) xwininfo -id "$w" | awk '/-geometry/ {print $2}' | grep -q "^${1#size:}+" ;;
  esac || return 1
  win=$w
}
# Keys as a user types them: menus need a moment to open.
keys() { xdotool key --delay 250 "$@"; }
# A picture of window $1, for seeing whether a key changed it.
window_shot() { import -silent -window "$1" "$work/$2.png"; }
differs() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" != 0 ]; }

# --- What a screen reader finds -----------------------------------------
atspi() { "$python" "$here/atspi_tree.py" "$app_pid" "$@"; }
# The focused object of the active window: role|name|description.
focused() { atspi focus 2>/dev/null || true; }
focus_is() { [[ "$(focused)" =~ $1 ]]; }
# Presses Tab (or $3) until the focus matches the pattern $1, at most $2 times.
focus_on() { atspi tab-to "$@" >/dev/null; }
# The active window as a screen reader reads it, into the log and the dump;
# $1 labels it, the rest are the controls it must have (ROLE=NAME).
reads() {
  local label=$1 expect=() e
  shift
  for e in "$@"; do expect+=(--expect "$e"); done
  {
    echo "== $label"
    atspi tree --screen 1366x768 "${expect[@]}" 2>&1
  } >"$work/reads.txt" && status=0 || status=$?
  cat "$work/reads.txt" | tee -a "$work/atspi.txt"
  echo >>"$work/atspi.txt"
  check "a screen reader finds every control of $label with a role, a name and its action" [ "$status" -eq 0 ]
}

# After a failed close the test closes the window itself and activates the
# main window, so that the next steps still see what they test.
recover() {
  viewable "$win" && { wmctrl -i -c "$win" 2>/dev/null || true; sleep 0.5; }
  main_window && { xdotool windowactivate --sync "$wid" 2>/dev/null || true; }
  sleep 0.3
}

# --- Start --------------------------------------------------------------
within 60 main_window || fail "the main window did not show laid out"
within 10 main_active || xdotool windowactivate --sync "$wid" 2>/dev/null || true
# The surface's top left, 96 and 40 pixels inside the design's client area.
sx=$((cx + 96))
check_within "the program is on the accessibility bus" 20 sh -c "$python $here/atspi_tree.py $app_pid focus"
reads "the main window" 'text=Transparency' 'text=Size' 'text=Angle' 'push button=Dark red' 'push button=Black' \
  'push button=Custom Colours' 'push button=Narrow the surface' 'push button=Widen the surface' \
  'slider=Surface width' 'slider=Surface height' 'canvas=Drawing'
surface_white() { shot; [ "$(pixel $((sx + 20)) $((top + 60)))" = "#FFFFFF" ]; }
check "the surface is white at start" surface_white
surface_colour=#FFFFFF
# The run of the surface's colour from its top left along a row or a column.
run_right() { shot; convert "$work/shot.png" -crop "1300x1+$sx+$((top + 140))" +repage -depth 8 txt:- \
  | awk -F'[,:]' -v c="$surface_colour" '!/^#/ && $0 !~ c {print $1 + 0; exit}'; }
run_down() { shot; convert "$work/shot.png" -crop "1x700+$((sx + 100))+$((top + 40))" +repage -depth 8 txt:- \
  | awk -F'[,:]' -v c="$surface_colour" '!/^#/ && $0 !~ c {print $2 + 0; exit}'; }

# "<<<" is a button inside the screen: Enter narrows the surface by 250 twips.
width=$(run_right)
check "Tab reaches \"<<<\"" focus_on '^push button\|Narrow the surface\|' 40
if [ "$ok" = 1 ]; then
  keys Return
  narrowed() { [ "$(run_right)" -lt "$width" ] && [ "$(run_right)" -ge $((width - 17)) ]; }
  check_within "Enter on \"<<<\" narrows the surface by 250 twips (it was $width pixels wide)" 5 narrowed
fi

# --- Every secondary window from the menus ------------------------------
# What to operate: a pattern for the focus that Tab reaches, then keys.
operate() {
  local label=$1 pattern=${2%%>*} key
  check "Tab reaches $pattern in $label" focus_on "$pattern" 12
  [ "$ok" = 1 ] || return 0
  window_shot "$win" operated-before
  for key in ${2#*>}; do keys "$key"; done
  sleep 0.3
  window_shot "$win" operated-after
  check "${2#*>} changes what $label shows" differs operated-before operated-after
}

# Escape must close the window and hand the keyboard back to the main window.
escape_closes() {
  local label=$1
  keys Escape
  check_within "Escape closes $label" 5 gone "$win"
  [ "$ok" = 1 ] || { recover; return; }
  check_within "after $label the main window is active" 5 main_active
  [ "$ok" = 1 ] || recover
}

# Opens a window from the menu; sets win. Returns 1 when it did not open.
open_window() {
  local label=$1 how=$2 menu_keys=$3 shortcut=$4
  # shellcheck disable=SC2086
  keys $menu_keys
  check_within "the menu keys $menu_keys open $label" 5 is_active "$how"
  [ "$ok" = 1 ] && return 0
  # Close whatever menu is still open, then try the shortcut.
  keys Escape Escape
  main_window && { xdotool windowactivate --sync "$wid" 2>/dev/null || true; }
  [ "$shortcut" != - ] || return 1
  keys "$shortcut"
  within 5 is_active "$how" || { echo "note: $label did not open with $shortcut either"; return 1; }
  echo "note: $label opened with $shortcut instead"
}

# The top bar (the custom-colour swatches) and the colour indicators: Escape
# must leave them as they were.
indicators() { shot; convert "$work/shot.png" -crop "1366x40+$cx+$top" +repage "$work/$1-bar.png"; \
  convert "$work/shot.png" -crop "60x60+$((cx + 14))+$((top + 630))" +repage "$work/$1-swatches.png"; }
same_indicators() { ! differs "$1-bar" "$2-bar" && ! differs "$1-swatches" "$2-swatches"; }

# F10 opens File; Right moves along the menu bar; a letter picks the entry
# with that mnemonic. Each case: the label, how the window shows (title or
# size), the keys, a fallback shortcut for when the menu fails (- for
# none), what to operate (- for nothing), and the controls a screen reader
# must find, separated by semicolons (- for a file dialog, not the program's).
while IFS='|' read -r -u 3 label how menu_keys shortcut operate expect; do
  [ -n "$label" ] || continue
  main_window || true
  indicators before
  width=$(run_right)
  open_window "$label" "$how" "$menu_keys" "$shortcut" || continue
  sleep 0.5
  if [ "$expect" != - ]; then
    IFS=';' read -r -a controls <<<"$expect"
    reads "$label" "${controls[@]}"
  fi
  [ "$operate" = - ] || operate "$label" "$operate"
  escape_closes "$label"
  indicators after
  check "closing $label with Escape changed no colour and applied nothing" same_indicators before after
  check "the surface is still white after $label" surface_white
  check "the surface is still $width pixels wide after $label" [ "$(run_right)" = "$width" ]
done 3<<'CASES'
Advanced Background|title:Advanced Background|F10 Right Right Right b|ctrl+b|^slider.>End|push button=Mimic Oil paper;push button=Set Color 1;push button=Apply Stripes
the tool chooser (Tools ▸ ToolBox)|title:Tools|F10 Right Right Right t|F1|-|push button=Water Color;push button=Brush;push button=Sketch Pen;push button=Fill;push button=Select
Advanced Circle Tool|title:Advanced Circle Tool|F10 Right Right Right c|ctrl+u|^slider.>End|push button=Set Color 1;push button=Ok
Signature|title:Signature|F10 Right Right Right s|ctrl+t|^check box.Bold>space|push button=Ok;check box=Bold;check box=Oblique;combo box=Font;combo box=Font size;text=Signature text
Custom Colours|title:Custom Colours|F10 Right Right Right u|-|^text.Red>ctrl+a 2 0 0|push button=Apply;text=Red.*;scroll bar=Red.*
Options (Tools ▸ Change Dimensions)|title:Options|F10 Right Right Right d|-|^text.Width>ctrl+a 6 0 0 0|push button=Apply;text=Width.*;text=Height.*
the preview|size:1366x768|F10 Right Right Right Right p|F5|^slider.>End|push button=Back
the tool chooser (View ▸ ToolBox)|title:Tools|F10 Right Right Right Right t|F1|-|push button=Marker
About|size:652x381|alt+h a|-|-|push button=Back
the Open dialog|title:Open|F10 o|ctrl+o|-|-
the Save as dialog|title:Save as|F10 a|-|-|-
CASES

# Tools ▸ Brush Size and Brush Orientation put the keyboard into their field.
for entry in "z|Brush Size|Size" "o|Brush Orientation|Angle"; do
  IFS='|' read -r letter caption field <<<"$entry"
  main_window || true
  keys F10 Right Right Right "$letter"
  check_within "Tools ▸ $caption focuses the $field field" 5 focus_is "^text\|$field\|"
  keys Escape Escape
done

# The music player: its file dialog first; Escape cancels it and the
# player shows; Escape hides the player.
main_window || true
keys F10 Right Right Right e
if within 10 is_active "title:Select Your Music File"; then
  check "Tools ▸ Entertainment opens the music dialog" true
  keys Escape
  check_within "cancelling the music dialog shows the player" 10 is_active size:349x121
  if [ "$ok" = 1 ]; then
    reads "the music player" 'push button=Hide me' 'push button=Stop' 'push button=Select +music'
    escape_closes "the music player"
  else
    recover
  fi
else
  check "Tools ▸ Entertainment opens the music dialog" false
  keys Escape Escape
fi

# --- The palette --------------------------------------------------------
# One Tab stop; each swatch is named for its colour and tells its red,
# green and blue values; the indicators and the picked colour, named for
# what they hold, are not in it.
swatch='^push button\|(?![^|]*colour)[^|]+\|[^|0-9]*[0-9]+[^0-9]+[0-9]+[^0-9]+[0-9]+'
rgb() { focused | cut -d'|' -f3 | grep -o '[0-9]\+' | head -n3 | xargs printf '#%02X%02X%02X'; }
# Moves to the next swatch with an arrow key whose colour is neither white
# nor $1; sets colour.
next_swatch() {
  local before
  colour=
  for _ in $(seq 6); do
    before=$(focused)
    keys Down
    [ "$(focused)" != "$before" ] || keys Right
    [ "$(focused)" != "$before" ] || return 1
    colour=$(rgb)
    [ "$colour" != "#FFFFFF" ] && [ "$colour" != "$1" ] && return 0
  done
  return 1
}
# The indicators: selet's inside, and back's part right of selet.
selet_is() { shot; [ "$(pixel $((cx + 30)) $((top + 670)))" = "$1" ]; }
back_is() { shot; [ "$(pixel $((cx + 66)) $((top + 645)))" = "$1" ]; }
surface_is() { shot; [ "$(pixel $((sx + 20)) $((top + 60)))" = "$1" ]; }

main_window || true
xdotool windowactivate --sync "$wid" 2>/dev/null || true
check "Tab reaches the palette" focus_on "$swatch" 40
if [ "$ok" = 1 ]; then
  check "the arrow keys move between swatches" next_swatch "#000000"
  drawing=$colour
  echo "note: the focused swatch reads: $(focused)"
  keys Return
  check_within "Enter picks $drawing as the drawing colour" 5 selet_is "$drawing"
  check "Enter leaves the surface white" surface_white
  check "the arrow keys move to a further swatch" next_swatch "$drawing"
  background=$colour
  keys shift+Return
  check_within "Shift+Enter picks $background as the background colour" 5 back_is "$background"
  check_within "the new background colour clears the surface to $background" 5 surface_is "$background"
  check "Shift+Enter leaves the drawing colour" selet_is "$drawing"
else
  background=
fi

# --- The tool chooser ---------------------------------------------------
# A utility window: the window manager is told to keep it off the taskbar
# and the pager.
off_taskbar() {
  local states
  states=$(xprop -id "$1" _NET_WM_STATE 2>/dev/null) || return 1
  [[ $states == *_NET_WM_STATE_SKIP_TASKBAR* && $states == *_NET_WM_STATE_SKIP_PAGER* ]]
}
main_window || true
keys F1
check_within "F1 opens the tool chooser" 5 is_active title:Tools
if [ "$ok" = 1 ]; then
  check "the tool chooser stays off the taskbar: $(xprop -id "$win" _NET_WM_STATE 2>&1)" off_taskbar "$win"
  tools='^push button\|(Water Color|Brush|Line|Ray lines|Circles|Color Picker|Marker|Eraser|Sketch Pen|Fill|Select)\|'
  check "the tool chooser's focus is on a tool" focus_on "$tools" 3
  first=$(focused)
  keys Down
  check "Down moves to another tool" [ "$(focused)" != "$first" ]
  keys Tab
  check "Tab moves to another tool" focus_is "$tools"
  chosen=$(focused | cut -d'|' -f2)
  keys Return
  check_within "Enter chooses $chosen and puts the tool chooser away" 5 gone "$win"
  [ "$ok" = 1 ] || recover
  check_within "after the tool chooser the main window is active" 5 main_active
  [ "$ok" = 1 ] || recover
  # Put away, it lost its states with the window manager; shown again, it
  # must say them again.
  main_window || true
  keys F1
  check_within "F1 shows the tool chooser again" 5 is_active title:Tools
  if [ "$ok" = 1 ]; then
    check "shown again, the tool chooser stays off the taskbar: $(xprop -id "$win" _NET_WM_STATE 2>&1)" off_taskbar "$win"
    escape_closes "the tool chooser"
  else
    recover
  fi
else
  recover
fi

# --- The New confirmation -----------------------------------------------
# Frameless and centred, 519 x 203 pixels; the drawing is the background
# colour picked above.
drawing_kept() { [ -z "$background" ] || surface_is "$background"; }
main_window || true
keys ctrl+n
check_within "Ctrl+N opens the New confirmation" 5 is_active size:519x203
if [ "$ok" = 1 ]; then
  reads "the New confirmation" 'push button=Yes' 'push button=No'
  check "the New confirmation's focus starts on No" focus_is '^push button\|No\|'
  keys Escape
  check_within "Escape closes the New confirmation" 5 gone "$win"
  [ "$ok" = 1 ] || recover
  check "Escape on the New confirmation leaves the drawing" drawing_kept
fi
main_window || true
keys F10 n
if within 5 is_active size:519x203; then
  check "File ▸ New opens the New confirmation" true
  keys Tab
  check "Tab moves the New confirmation's focus to Yes" focus_is '^push button\|Yes\|'
  keys Return
  check_within "Enter on Yes starts a new picture" 10 sh -c "! xwininfo -id $wid >/dev/null 2>&1 || ! xwininfo -id $wid | grep -q IsViewable"
  check_within "the new main window shows" 10 main_window
  check_within "the new main window is active" 5 main_active
  [ "$ok" = 1 ] || recover
  check "the new picture is white" surface_white
else
  check "File ▸ New opens the New confirmation" false
fi

# A drawing on the new picture: the background colour picked with the
# context-menu key.
main_window || true
background=
if focus_on "$swatch" 40; then
  next_swatch "#000000" && background=$colour
  keys Menu
  check_within "the Menu key picks $background as the background colour" 5 surface_is "$background"
  [ "$ok" = 1 ] || background=
else
  check "Tab reaches the palette of the new main window" false
fi

# --- Change Dimensions --------------------------------------------------
# 6000 x 4500 twips: 400 x 300 pixels at 15 twips a pixel.
surface_colour=${background:-#FFFFFF}
sized() { [ "$(run_right)" = 400 ] && [ "$(run_down)" = 300 ]; }
main_window || true
keys F10 Right Right Right d
check_within "Tools ▸ Change Dimensions opens Options" 5 is_active title:Options
if [ "$ok" = 1 ]; then
  check "Tab reaches Width" focus_on '^text\|Width' 6
  xdotool key ctrl+a
  xdotool type --delay 50 6000
  check "Tab reaches Height" focus_on '^text\|Height' 6
  xdotool key ctrl+a
  xdotool type --delay 50 4500
  check "Tab reaches Apply" focus_on '^push button\|Apply' 6
  keys Return
  check_within "Enter on Apply closes Options" 5 gone "$win"
  [ "$ok" = 1 ] || recover
  check_within "the surface is 400 x 300 pixels" 5 sized
  echo "note: the surface is $(run_right) x $(run_down) pixels"
fi

# --- The exit confirmation ----------------------------------------------
# File ▸ Exit opens it over the main window; Escape answers No.
main_window || true
keys F10 x
check_within "File ▸ Exit opens the exit confirmation" 5 is_active size:519x203
if [ "$ok" = 1 ]; then
  keys Escape
  check_within "Escape closes the exit confirmation" 5 gone "$win"
  [ "$ok" = 1 ] || recover
  check_within "the main window is active after Escape" 5 main_active
  [ "$ok" = 1 ] || recover
  check "Escape on the exit confirmation leaves the drawing" drawing_kept
fi

# Alt+F4 closes the main window: the confirmation (519 x 203) shows with the
# focus on No; N brings the main window and its drawing back.
main_window || true
keys alt+F4
check_within "Alt+F4 closes the main window" 5 gone "$wid"
check_within "the exit confirmation is active" 5 is_active size:519x203
if [ "$ok" = 1 ]; then
  reads "the exit confirmation" 'push button=Yes' 'push button=No'
  check "the exit confirmation's focus starts on No" focus_is '^push button\|No\|'
  keys n
  check_within "N brings the main window back" 10 main_window
  [ "$ok" = 1 ] || finish
  check_within "the main window is active again" 5 main_active
  check "the drawing came back" drawing_kept
  check "the exit confirmation is gone" gone "$win"
fi
kill -0 "$app_pid" 2>/dev/null || fail "pictra ended after the exit confirmation's N"

# Ctrl+E opens it again; Y ends the program with status 0.
main_window || true
keys ctrl+e
check_within "Ctrl+E opens the exit confirmation" 5 is_active size:519x203
if [ "$ok" = 1 ]; then
  check "the focus starts on No again" focus_is '^push button\|No\|'
  keys y
fi
check_within "Y ends the program" 10 sh -c "! kill -0 $app_pid 2>/dev/null"
if [ "$ok" = 1 ]; then
  status=0
  wait "$app_pid" || status=$?
  check "the program ended with status 0 (it gave $status)" [ "$status" -eq 0 ]
fi

finish
echo "keyboard.sh: every window opened from the menus and closed with Escape, a palette colour and a tool" \
  "picked, the dimensions changed and both confirmations answered from the keyboard; a screen reader" \
  "finds every control with a role, a name and its action"

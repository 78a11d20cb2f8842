# Sourced first by the end-to-end scripts: a work folder, the processes
# started (pids), failing with their logs, waiting for a condition, a virtual
# X server with openbox, answering a file dialog, clicking into a window,
# finding the blank surface on screen and comparing it with pictures, and
# cleaning up at exit. A script with more to undo defines before_cleanup.

work=$(mktemp -d)
pids=()

before_cleanup() { :; }
cleanup() {
  stop_processes
  before_cleanup
  rm -rf "$work"
}
trap cleanup EXIT

# Says why the test failed, shows the logs in the work folder, and ends.
fail() {
  echo "$(basename "$0"): $*"
  local log
  for log in "$work"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log" .log) output"; cat "$log"; }
  done
  exit 1
}

# Ends at once when a tool the test drives is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$(basename "$0"): $tool is missing (scripts/setup installs it)"; exit 1; }
  done
}

# Stops the processes in pids, the last started first.
stop_processes() {
  local pid i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

wm_running() {
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

# Starts Xvfb at $1 x $2 with openbox on it and exports DISPLAY. Right after
# another server went away, a new one can answer once and then refuse
# clients: the pair is started afresh then.
start_session() {
  local attempt xvfb wm
  for attempt in 1 2 3; do
    rm -f "$work/display"
    # The server picks a free display itself and writes its number when ready.
    Xvfb -displayfd 3 -screen 0 "${1}x${2}x24" -nolisten tcp -ac 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=("$xvfb")
    if wait_for 20 test -s "$work/display"; then
      export DISPLAY=":$(head -n1 "$work/display")"
      if wait_for 20 xprop -root; then
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        wm=$!
        pids+=("$wm")
        wait_for 10 wm_running && return 0
        kill "$wm" 2>/dev/null || true
      fi
    fi
    kill "$xvfb" 2>/dev/null || true
    sleep 1
  done
  fail "Xvfb with openbox did not start"
}

# The colour of the pixel at $2,$3 of window $1, as ImageMagick names it
# (srgb(0,128,0)).
window_pixel() {
  import -window "$1" "$work/pixel.png"
  convert "$work/pixel.png" -crop "1x1+$2+$3" +repage -format '%[pixel:p{0,0}]' info:
}
# A file dialog titled $1 takes the name typed into its name field.
answer_dialog() {
  local title=$1 name=$2 dialog
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name "^$title\$" | head -n1) || true
  [ -n "$dialog" ] || fail "no file dialog titled $title"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 30 "$name"
  sleep 0.3
  xdotool key Return
  # A name that matches a file may have opened the completion list first.
  for _ in 1 2 3; do
    sleep 0.5
    xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 || return 0
    xdotool key Return
  done
  fail "the $title dialog did not take $name"
}
# Ctrl+S with the name $1 typed over what the name field holds; waits for
# the bitmap it writes, $work/files/$1.jpg.
save() {
  xdotool key ctrl+s
  local dialog
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Save$' | head -n1) || true
  [ -n "$dialog" ] || fail "no Save dialog"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool key ctrl+a
  answer_dialog Save "$1"
  wait_for 20 test -s "$work/files/$1.jpg" || fail "Save wrote no $1.jpg"
  sleep 1
}
# Clicks at a point of the client area of the window titled $1.
click_in() {
  local w x y
  w=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n1) || true
  [ -n "$w" ] || fail "no window titled $1"
  read -r x y < <(client_origin "$w")
  xdotool mousemove $((x + $2)) $((y + $3)) click 1
}

# A window's client origin on the root window: "x y".
client_origin() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'
}

# A window's outer frame, its client on the root window grown by the frame
# extents, then its client origin: "frame_x frame_y frame_w frame_h x y".
frame_of() {
  local info ext x y w h l r t b
  info=$(xwininfo -id "$1")
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  ext=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r l r t b <<<"${ext:-0,0,0,0}"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b)) $x $y"
}

# The white run along row $1 of a fresh shot of the screen, $2 pixels wide:
# its length from the first white pixel to the last.
white_run() {
  import -silent -window root "$work/shot.png"
  convert "$work/shot.png" -crop "${2}x1+0+$1" +repage txt:- \
    | awk -F'[ ,:]+' '/#FFFFFF/ { if (s == "") s = $1; e = $1 } END { print e - s + 1 }'
}

# A fresh shot of the whole screen, in $work/shot.png.
shot() { import -silent -window root "$work/shot.png"; }
# Where the white starts and ends in the last shot, cropped to geometry $1,
# along field $2 of txt:'s positions (1: x, 2: y): "first last".
white_span() {
  convert "$work/shot.png" -crop "$1" +repage txt:- \
    | awk -F'[ ,:]+' -v f="$2" '/#FFFFFF/ { if (s == "") s = $f; e = $f } END { print s, e }'
}
# The blank surface of the program's window $1 (screen_w x screen_h): its
# client origin in cx, cy and the surface's place and size in sx, sy, sw, sh.
find_surface() {
  local sx_end sy_end
  read -r cx cy < <(client_origin "$1")
  shot
  read -r sx sx_end < <(white_span "${screen_w}x1+0+$((cy + 150))" 1)
  read -r sy sy_end < <(white_span "1x${screen_h}+$((sx + 5))+0" 2)
  sw=$((sx_end - sx + 1))
  sh=$((sy_end - sy + 1))
}
# The surface as shown, cropped to $2 (default: the whole surface) into $work/$1.
surface_shot() {
  shot
  convert "$work/shot.png" -crop "${2:-${sw}x${sh}}+$sx+$sy" +repage "$work/$1"
}
# Differing pixels between two pictures (0: the same).
differing() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

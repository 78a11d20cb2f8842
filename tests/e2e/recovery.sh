#!/usr/bin/env bash
# End to end: a drawing survives a killed run. The real program on a virtual
# X server draws with the real pointer, is killed with SIGKILL right after
# the stroke, and started again: it asks once whether to restore the drawing,
# "Yes" brings it back pixel for pixel, and the normal end through the exit
# confirmation leaves no copy behind. On the way, runs are killed right after
# a stroke and Alt+F4, right after a restore, 10 s after New and after Open:
# each time the next run offers the drawing; and the lock of a run killed
# after a save is gone at the next start.
# With "kills SEED": strokes and SIGKILL at moments a generator seeded with
# SEED picks (see below).
# Usage: recovery.sh path/to/pictra [kills SEED]
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: recovery.sh path/to/pictra}")
require_tools Xvfb openbox xdotool xprop xwininfo wmctrl import convert

screen_w=1366
screen_h=768

start_session "$screen_w" "$screen_h"

# The user's state folder, this test's own.
export XDG_DATA_HOME="$work/data"
# A copy is a picture file, a journal or both, under one name.
copies() {
  find "$XDG_DATA_HOME" \( -name 'recovery-*.png' -o -name 'recovery-*.journal' \) 2>/dev/null \
    | sed 's/\.[a-z]*$//' | sort -u | wc -l
}

start_app() {
  (cd "$work" && exec env -u QT_QPA_PLATFORM "$app") >"$work/$1.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
}
main_window() {
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
  [ -n "$wid" ] || fail "no window titled Pictra"
  wait_for 10 sh -c "xwininfo -id $wid | grep -q IsViewable" || fail "the window is not viewable"
  cx=$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print $4}')
  cy=$(xwininfo -id "$wid" | awk '/Absolute upper-left Y/ {print $4}')
}
# The band of the surface the stroke crosses, as text pixels.
band() {
  # The pointer over the menu bar: no tooltip of the surface in the picture.
  xdotool mousemove $((cx + 5)) $((cy + 5))
  sleep 0.3
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "700x100+$((cx + 250))+$((cy + 250))" +repage txt:- | grep -v '^#' | awk '{print $1, $3}'
}

# A drag across the band, starting $1 pixels below the surface's top, in
# steps of $2 pixels rising and falling by $3.
stroke() {
  local x y=$((cy + $1))
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
  xdotool mousemove $((cx + 300)) "$y"
  sleep 0.2
  xdotool mousedown 1
  for ((x = 300; x <= 900; x += $2)); do
    xdotool mousemove $((cx + x)) $((y + (x % ($3 * 2)) - $3))
    sleep 0.05
  done
  xdotool mouseup 1
}
kill_app() {
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
}
asked() { [ "$(xdotool search --onlyvisible --name '^Pictra$' 2>/dev/null | wc -l)" -ge 2 ]; }
# A new run $1 asks about the drawing; "Yes" (its default button) restores it.
restore() {
  start_app "$1"
  wait_for 30 asked || fail "$1: the new run did not ask about the drawing"
  sleep 0.5
  box=$(xdotool getactivewindow)
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key Return
  wait_for 10 sh -c "! { [ \$(xdotool search --onlyvisible --name '^Pictra\$' | wc -l) -ge 2 ]; }" \
    || fail "$1: the question did not close"
  main_window
}
# The band shown now is the one in the file $1.
shows() {
  band >"$work/shown.txt"
  cmp -s "$1" "$work/shown.txt" || fail "$2: $(diff "$1" "$work/shown.txt" | head -40)"
}
locks() { find "$XDG_DATA_HOME" -name 'recovery-*.lock' 2>/dev/null | wc -l; }

# Strokes and SIGKILL at moments from the seeded generator: while a stroke is
# drawn, 0 to 400 ms after a release, and while the picture file is written
# anew (30 s after the last change), 0 to 200 ms after its temporary file
# appears. The next run offers the drawing and "Yes" restores it: the surface
# shows, pixel for pixel, what it showed after the last stroke released at
# least 100 ms before the kill (one released later may be there too). A stroke
# in progress is not there at all: a stroke is recorded when it is released.
if [ "${2:-}" = kills ]; then
  RANDOM=${3:?usage: recovery.sh path/to/pictra kills SEED}
  folder="$XDG_DATA_HOME/pictra"
  between() { echo $((RANDOM % ($2 - $1 + 1) + $1)); }
  seconds() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }
  # The part of the surface the strokes stay in, as a hash of its pixels; the
  # screenshot stays in the work folder for a failure's report.
  area() {
    import -window root "$work/$1.png"
    convert "$work/$1.png" -crop "900x420+$((cx + 150))+$((cy + 90))" +repage rgb:- | md5sum | cut -d' ' -f1
  }
  # The same with the pointer away over the menu bar: no tooltip.
  still_area() {
    xdotool mousemove $((cx + 5)) $((cy + 5))
    sleep 0.3
    area "$1"
  }
  # Presses somewhere in the area and moves $1 times; the button stays down.
  press_and_move() {
    local x y i
    x=$(between 200 1000)
    y=$(between 130 470)
    xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
    xdotool mousemove $((cx + x)) $((cy + y))
    sleep 0.1
    xdotool mousedown 1
    for ((i = 0; i < $1; i++)); do
      x=$((x + $(between -80 80)))
      y=$((y + $(between -50 50)))
      x=$((x < 180 ? 180 : x > 1020 ? 1020 : x))
      y=$((y < 110 ? 110 : y > 490 ? 490 : y))
      xdotool mousemove $((cx + x)) $((cy + y))
      sleep 0.03
    done
  }
  # What a killed run left of a picture file written anew.
  left_over() {
    local tmp kinds=""
    for tmp in "$folder"/.pictra-*.tmp; do
      [ -e "$tmp" ] || continue
      case "$(head -c 8 "$tmp" | tr -c 'A-Z0-9' '.')" in
        .PNG*) kinds+=" a picture file half written" ;;
        PICTRAJ1) kinds+=" a journal written again, not yet in place" ;;
        *) kinds+=" a temporary file just begun" ;;
      esac
    done
    echo "${kinds:- no temporary file (between the steps or after them)}"
  }

  # In turn: the generator orders them.
  modes=(release stroke compaction release stroke release compaction release stroke release)
  for ((i = ${#modes[@]} - 1; i > 0; i--)); do
    j=$(between 0 "$i")
    t=${modes[i]}
    modes[i]=${modes[j]}
    modes[j]=$t
  done
  start_app k0
  main_window
  sleep 1
  report=()
  for ((round = 1; round <= ${#modes[@]}; round++)); do
    mode=${modes[round - 1]}
    for ((n = $(between 1 3); n > 0; n--)); do
      press_and_move "$(between 3 8)"
      xdotool mouseup 1
      sleep 0.15
    done
    released=$(still_area "r$round-released")
    case $mode in
      stroke)
        press_and_move "$(between 2 10)"
        delay=$(between 0 400)
        sleep "$(seconds "$delay")"
        kill_app
        wanted=("$released")
        what="during a stroke, $delay ms after its last move"
        ;;
      release)
        press_and_move "$(between 3 8)"
        xdotool mouseup 1
        delay=$(between 0 400)
        sleep "$(seconds "$delay")"
        # Stopped first: the screen then shows what the killed run showed.
        kill -STOP "$app_pid"
        shown=$(area "r$round-killed")
        kill_app
        wanted=("$shown")
        ((delay >= 100)) || wanted+=("$released")
        what="$delay ms after a release"
        ;;
      compaction)
        delay=$(between 0 200)
        SECONDS=0
        until compgen -G "$folder/.pictra-*.tmp" >/dev/null; do
          ((SECONDS < 45)) || fail "round $round: no picture file was written anew within 45 s"
          sleep 0.005
        done
        sleep "$(seconds "$delay")"
        kill_app
        wanted=("$released")
        what="$delay ms into the writing of the picture file, leaving$(left_over)"
        ;;
    esac
    restore "k$round"
    sleep 1
    got=$(still_area "r$round-restored")
    if [ "$got" = "${wanted[0]}" ]; then
      case $mode in
        stroke) match="the strokes released before it, the one in progress absent" ;;
        release) match="all it showed, the last stroke with it" ;;
        compaction) match="all it showed" ;;
      esac
    elif [ "${#wanted[@]}" -gt 1 ] && [ "$got" = "${wanted[1]}" ]; then
      match="all but the stroke released $delay ms before the kill"
    else
      fail "round $round, killed $what: the restored drawing differs (screenshots r$round-*.png)"
    fi
    report+=("round $round: killed $what; restored $match")
  done
  printf 'recovery.sh kills %s:\n' "$3"
  printf '  %s\n' "${report[@]}"
  exit 0
fi

start_app app1
main_window
sleep 1
stroke 300 20 30
sleep 0.5
band >"$work/drawn.txt"
painted=$(grep -c -v '#FFFFFF' "$work/drawn.txt" || true)
[ "$painted" -gt 500 ] || fail "the drag painted only $painted pixels"

# The stroke is in the copy a moment after its release; then the run is killed.
sleep 0.3
kill_app
[ "$(copies)" -eq 1 ] || fail "the killed run left $(copies) copies"

# Started again: one question, answered "Yes".
restore app2
sleep 1
shows "$work/drawn.txt" "the restored drawing differs"

# A stroke, and the window closed at once: the drawing lives only in the exit
# confirmation, and its copy still gets the stroke.
stroke 320 30 10
band >"$work/drawn.txt"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key alt+F4
wait_for 5 sh -c "! xwininfo -id $wid | grep -q IsViewable" || fail "Alt+F4 did not close the window"
sleep 2
kill_app
restore app3
# Killed right after the restore: the copy it restored is still there.
kill_app
restore app4
sleep 1
shows "$work/drawn.txt" "the last stroke before Alt+F4 was lost"

# New, "Yes": the old drawing keeps its copy.
xdotool key ctrl+n
click_in '^Form4$' 60 156
sleep 10
kill_app
restore app5
sleep 1
shows "$work/drawn.txt" "the drawing New replaced was lost"

# Saved, drawn on, and a saved file opened over it: its copy stays.
xdotool key ctrl+s
answer_dialog Save saved
wait_for 10 test -s "$work/saved.jpg" || fail "Ctrl+S wrote no saved.jpg"
stroke 270 40 15
band >"$work/drawn.txt"
xdotool key ctrl+o
answer_dialog Open saved.jpg
sleep 10
kill_app
restore app6
sleep 1
shows "$work/drawn.txt" "the drawing Open replaced was lost"

# A run whose copy a save removed, killed: its lock guards nothing and goes
# at the next start.
sleep 1 # this run's own copy is written, the restored one goes
xdotool key ctrl+s
answer_dialog Save final
wait_for 10 test -s "$work/final.jpg" || fail "Ctrl+S wrote no final.jpg"
wait_for 10 sh -c "[ \$(find '$XDG_DATA_HOME' -name 'recovery-*.png' -o -name 'recovery-*.journal' | wc -l) -eq 0 ]" \
  || fail "the save left $(copies) copies"
kill_app
[ "$(locks)" -eq 1 ] || fail "the killed run left $(locks) locks, not its own one"
start_app app7
main_window
wait_for 10 sh -c "[ \$(find '$XDG_DATA_HOME' -name 'recovery-*.lock' | wc -l) -eq 0 ]" \
  || fail "the start left the dead run's lock: $(find "$XDG_DATA_HOME" -name '*.lock')"
sleep 1
asked && fail "a run that left no copy was offered"

# The normal end: close the window, "Yes" on the exit confirmation. No copy stays.
wmctrl -i -c "$wid"
sleep 1
xdotool mousemove $(((screen_w - 519) / 2 + 56)) $(((screen_h - 203) / 2 + 148)) click 1
wait_for 10 sh -c "! kill -0 $app_pid 2>/dev/null" || fail "\"Yes\" on the exit confirmation did not end pictra"
[ "$(copies)" -eq 0 ] || fail "the normal end left $(copies) copies: $(find "$XDG_DATA_HOME" -type f)"
[ -z "$(find "$XDG_DATA_HOME" -name '*.lock')" ] || fail "the normal end left locks: $(find "$XDG_DATA_HOME" -name '*.lock')"

echo "recovery.sh: $painted painted pixels, killed with SIGKILL 0.3 s after the stroke;" \
  "the next run asked once and restored them exactly; killed after Alt+F4, after a restore, after New" \
  "and after Open, the next run restored the drawing each time; a dead run's lock went at the start;" \
  "the normal end left no copy"

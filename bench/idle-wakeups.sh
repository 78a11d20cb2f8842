#!/usr/bin/env bash
# What the program costs while nobody uses it, under Xvfb with openbox:
# wake-ups and CPU time over SECONDS (default 20) with the main window alone,
# with the music player waiting after its first dialog was cancelled (no file
# chosen), and with that player hidden by "Hide me". Wake-ups are the context
# switches, voluntary or not, of every thread of the program
# (/proc/PID/task/*/status; those of a thread that ends meanwhile are not
# counted), and of the interface thread alone; CPU time is the process's user and system
# time (/proc/PID/stat, in clock ticks of 10 ms).
# usage (from the project root, after a build): bench/idle-wakeups.sh [path/to/pictra] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/xsession.sh

app=$(readlink -f "${1:-build/pictra}")
seconds=${2:-20}
require_tools Xvfb openbox xdotool xwininfo
start_session 1366 768
mkdir -p "$work/files"
(cd "$work/files" && exec env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" \
  XDG_DATA_HOME="$work/data" "$app") >"$work/app.log" 2>&1 &
pid=$!
pids+=("$pid")
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
[ -n "$wid" ] || fail "no window titled Pictra"

# "thread switches" per thread.
switches() {
  local t
  for t in /proc/"$pid"/task/*; do
    awk -v t="${t##*/}" '/ctxt_switches/ {n += $2} END {print t, n}' "$t/status" 2>/dev/null || true
  done
}
# The switches between two such lists, of the threads named $3 (all when
# empty): a thread in both counts its difference, a thread that started in
# between all of its own.
switches_between() {
  awk -v only="${3:-}" 'NR == FNR {before[$1] = $2; next} only == "" || $1 == only {n += $2 - before[$1]} END {print n + 0}' \
    "$1" "$2"
}
# utime and stime: the 14th and 15th fields, counted after the name in brackets.
cpu_ticks() { sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}'; }
measure() {
  local cpu0 cpu1
  sleep 3 # what the last action started settles first
  switches >"$work/before"
  cpu0=$(cpu_ticks)
  sleep "$seconds"
  switches >"$work/after"
  cpu1=$(cpu_ticks)
  kill -0 "$pid" 2>/dev/null || fail "pictra ended"
  printf '%-32s %6d wake-ups (%d on the interface thread), %d ms CPU in %d s\n' "$1" \
    "$(switches_between "$work/before" "$work/after")" "$(switches_between "$work/before" "$work/after" "$pid")" \
    $(((cpu1 - cpu0) * 1000 / $(getconf CLK_TCK))) "$seconds"
}

measure "main window alone"

# Ctrl+M, and Escape in the player's first dialog.
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key ctrl+m
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Select Your Music File$' | head -n1) || true
[ -n "$dialog" ] || fail "Ctrl+M showed no music file dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
sleep 0.5
xdotool key Escape
player_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xwininfo -id "$w" | awk '/geometry/ {print $2}' | cut -d+ -f1)" = 349x121 ] && echo "$w"
  done
  return 0
}
player_shown() { [ -n "$(player_window)" ]; }
wait_for 20 player_shown || true
player=$(player_window)
[ -n "$player" ] || fail "the player did not show after its dialog"
measure "player waiting, shown"

# "Hide me" at 32 + 56, 80 + 12 in the player.
read -r px py < <(client_origin "$player")
xdotool mousemove $((px + 88)) $((py + 92)) click 1
wait_for 5 sh -c "! xwininfo -id $player | grep -q IsViewable" || fail "\"Hide me\" did not hide the player"
xdotool mousemove 5 5
measure "player waiting, hidden"

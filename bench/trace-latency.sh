#!/usr/bin/env bash
# Input-to-screen latency with a record of what the program did for each
# event: starts build/bench/pictra_traced under Xvfb with openbox, selects the
# one-pixel brush as the side-by-side benchmark does, sends its single
# motions (xlatency from ../shared/perf) and prints bench/latency_trace.py's
# summary. Wall times are only as quiet as the machine; so is CPU time on a
# virtual machine that does not report stolen time, where a pause of the
# whole machine counts as CPU time of whatever thread was running.
# With SCHED=1 (as root) it also records the kernel's scheduler events while
# the motions are sent (tracefs, mounted if need be), and the summary tells
# which slow events the whole machine stood still in.
# With PICTURE=file the program starts on that picture.
# usage (from the project root, after a Release build): [SCHED=1] [PICTURE=file] bench/trace-latency.sh [SAMPLES] [TRACE_COPY]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/xsession.sh
source bench/schedtrace.sh
perf=${PERF_DIR:-$PWD/../shared/perf}
tools=${PERF_BUILD:-${TMPDIR:-/tmp}/pictra-perf-build}
require_tools Xvfb openbox xdotool import python3
[ -x "$tools/xlatency" ] || "$perf/build.sh" >/dev/null # installs what it needs first
start_session 1920 1080
mkdir -p "$work/config" "$work/data" "$work/state"
XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state \
  PICTRA_EVENT_TRACE=$work/trace.tsv build/bench/pictra_traced ${PICTURE:+"$PICTURE"} >"$work/pictra.log" 2>&1 &
app=$!
pids+=("$app")
read -r wid _ < <("$tools/xwaitwin" -t 20 -p "$app" '^Pictra$') || fail "no window"
if [ -n "${PICTURE:-}" ]; then sleep 4; else sleep 1; fi # a picture is read after the window shows
WID=$wid APP_PID=$app bash "$perf/preludes/pictra.sh"
xdotool mousemove 0 0
sleep 1
import -silent -window root -depth 8 "ppm:$work/screen.ppm"
read -r x y w h < <("$tools/whiterect" "$work/screen.ppm")
# The side-by-side benchmark's box, shrunk as it does to a smaller canvas
bw=$((w - 20 < 1500 ? w - 20 : 1500))
bh=$((h - 20 < 800 ? h - 20 : 800))
if [ "${SCHED:-0}" = 1 ]; then sched_trace_start; fi
"$tools/xlatency" -r "$((x + (w - bw) / 2)),$((y + (h - bh) / 2)),$bw,$bh" -n "${1:-200}" -gap 30
sched=()
if [ "${SCHED:-0}" = 1 ]; then
  sched_trace_stop "$work/sched.txt"
  sched=(--sched "$work/sched.txt")
fi
kill "$app"
wait "$app" 2>/dev/null || true # the record is written as the program ends
[ -n "${2:-}" ] && cp "$work/trace.tsv" "$2"
python3 bench/latency_trace.py "${sched[@]}" "$work/trace.tsv"

#!/usr/bin/env bash
# Input-to-screen latency of Baseline and Pictra taken in turn in one X
# session, every sample kept, with the kernel's scheduler events recorded
# during each run (bench/schedtrace.sh; as root): bench/latency_pauses.py
# then sets the two side by side with and without the samples the whole
# machine stood still in. The samples come from the side-by-side benchmark's
# xlatency, built here to print each one as well.
# usage (from the project root, after a Release build): bench/latency-ab.sh ROUNDS OUTDIR
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/xsession.sh
source bench/schedtrace.sh
perf=${PERF_DIR:-$PWD/../shared/perf}
tools=${PERF_BUILD:-${TMPDIR:-/tmp}/pictra-perf-build}
rounds=${1:?usage: latency-ab.sh ROUNDS OUTDIR}
out=${2:?usage: latency-ab.sh ROUNDS OUTDIR}
require_tools Xvfb openbox xdotool import python3 cc
[ -x "$tools/baseline" ] || "$perf/build.sh" >/dev/null # installs what it needs first
mkdir -p "$out"
# Each sample as "start_ms latency_ms" on stderr, besides the summary.
sed 's|if (changed) lat\[got++\] = now_ms() - t0;|if (changed) { lat[got++] = now_ms() - t0; fprintf(stderr, "%.3f %.3f\\n", t0, lat[got - 1]); }|' \
  "$perf/xlatency.c" >"$work/xlatency-samples.c"
grep -q 'fprintf(stderr, "%.3f %.3f' "$work/xlatency-samples.c" || fail "xlatency.c has changed: no place to print each sample"
cc -O2 -o "$work/xlatency-samples" "$work/xlatency-samples.c" -lXtst -lX11 -lm
start_session 1920 1080
for ((round = 1; round <= rounds; round++)); do
  for program in baseline pictra; do
    export XDG_CONFIG_HOME=$work/config.$round.$program XDG_DATA_HOME=$work/data.$round.$program \
      XDG_STATE_HOME=$work/state.$round.$program
    if [ "$program" = baseline ]; then
      "$tools/baseline" >/dev/null 2>&1 &
      title='^Baseline$'
    else
      build/pictra >/dev/null 2>&1 &
      title='^Pictra$'
    fi
    app=$!
    pids+=("$app")
    read -r wid _ < <("$tools/xwaitwin" -t 20 -p "$app" "$title") || fail "$program shows no window"
    sleep 1
    if [ "$program" = pictra ]; then WID=$wid APP_PID=$app bash "$perf/preludes/pictra.sh"; fi
    xdotool mousemove 0 0
    sleep 1
    import -silent -window root -depth 8 "ppm:$work/screen.ppm"
    read -r x y w h < <("$tools/whiterect" "$work/screen.ppm")
    sched_trace_start
    "$work/xlatency-samples" -r "$((x + (w - 1500) / 2)),$((y + (h - 800) / 2)),1500,800" -n 200 -gap 30 \
      2>"$out/$program.$round.samples" | tail -n 1
    sched_trace_stop "$out/$program.$round.sched"
    kill "$app"
    wait "$app" 2>/dev/null || true
  done
done
python3 bench/latency_pauses.py "$out"

#!/usr/bin/env bash
# Start to a mapped window, several programs taken in turn in one X session
# (Xvfb 1920x1080 with openbox, as the side-by-side benchmark; run it under
# dbus-run-session to have a session bus too). Each program starts RUNS times
# after one uncounted start, with fresh settings folders each time; the
# median and every figure are printed per program. Taking them in turn makes
# a busy moment of the machine fall on all of them alike.
# usage (from the project root, after a Release build):
#   bench/startup-ab.sh RUNS CMD1 TITLE_REGEX1 [CMD2 TITLE_REGEX2 ...]
# e.g. bench/startup-ab.sh 25 /tmp/pictra-perf-build/baseline '^Baseline$' build/pictra '^Pictra$'
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/xsession.sh
perf=${PERF_DIR:-$PWD/../shared/perf}
tools=${PERF_BUILD:-${TMPDIR:-/tmp}/pictra-perf-build}
runs=${1:?usage: startup-ab.sh RUNS CMD TITLE_REGEX [CMD TITLE_REGEX ...]}
shift
[ $# -ge 2 ] && [ $(($# % 2)) = 0 ] || fail "give each program's command and its title's regex"
require_tools Xvfb openbox
[ -x "$tools/xwaitwin" ] || "$perf/build.sh" >/dev/null # installs what it needs first
start_session 1920 1080
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime XDG_CACHE_HOME=$work/cache QT_QPA_PLATFORM=xcb
apps=("$@")
declare -A figures
for ((run = 0; run <= runs; run++)); do
  for ((i = 0; i < ${#apps[@]}; i += 2)); do
    export XDG_CONFIG_HOME=$work/config.$run.$i XDG_DATA_HOME=$work/data.$run.$i XDG_STATE_HOME=$work/state.$run.$i
    start=$EPOCHREALTIME
    bash -c "exec ${apps[i]}" >"$work/app.log" 2>&1 &
    app=$!
    "$tools/xwaitwin" -t 30 -i 5 -p "$app" "${apps[i + 1]}" >/dev/null || fail "${apps[i]}: no window titled /${apps[i + 1]}/"
    mapped=$EPOCHREALTIME
    sleep 0.4
    kill "$app" && wait "$app" 2>/dev/null || true
    [ "$run" = 0 ] || figures[$i]+="$(((${mapped/./} - ${start/./}) / 1000)) "
  done
done
for ((i = 0; i < ${#apps[@]}; i += 2)); do
  sorted=$(tr ' ' '\n' <<<"${figures[$i]}" | sed '/^$/d' | sort -n | tr '\n' ' ')
  median=$(tr ' ' '\n' <<<"$sorted" | sed '/^$/d' | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}')
  echo "${apps[i]}: median $median ms [$sorted]"
done

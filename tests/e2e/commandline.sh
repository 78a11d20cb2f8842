#!/usr/bin/env bash
# The command line: --help and --version print on standard output and end
# with 0, a wrong command line prints one line and the usage hint on standard
# error and ends with 2, all three with no display at all (no window can have
# been tried: Qt ends a GUI start without a display otherwise); a file whose
# name starts with a dash opens after "--".
# Usage: commandline.sh path/to/pictra VERSION
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: commandline.sh path/to/pictra VERSION}")
version=${2:?usage: commandline.sh path/to/pictra VERSION}
require_tools Xvfb openbox xdotool import convert

# Runs the program with the arguments after $1 and no display; $1 names the
# output files in the work folder.
headless() {
  local name=$1 status=0
  shift
  (cd "$work" && exec timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$app" "$@") \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
  echo "$status"
}

for option in --help -h; do
  [ "$(headless help "$option")" -eq 0 ] || fail "$option does not end with 0: $(cat "$work/help.err")"
  [ -s "$work/help.err" ] && fail "$option writes to standard error: $(cat "$work/help.err")"
  [ "$(head -n1 "$work/help.out")" = "Usage: pictra [options] [--] [FILE]" ] || fail "$option prints: $(cat "$work/help.out")"
  grep -q -- '--version' "$work/help.out" || fail "$option does not name --version: $(cat "$work/help.out")"
done

[ "$(headless version --version)" -eq 0 ] || fail "--version does not end with 0: $(cat "$work/version.err")"
[ "$(cat "$work/version.out")" = "pictra $version" ] || fail "--version prints: $(cat "$work/version.out")"
[ -s "$work/version.err" ] && fail "--version writes to standard error: $(cat "$work/version.err")"

for wrong in --bogus -odd.bmp "a.bmp b.bmp"; do
  # shellcheck disable=SC2086 # two files are two arguments
  [ "$(headless wrong $wrong)" -eq 2 ] || fail "'$wrong' does not end with 2: $(cat "$work/wrong.err")"
  [ -s "$work/wrong.out" ] && fail "'$wrong' writes to standard output: $(cat "$work/wrong.out")"
  [ "$(wc -l <"$work/wrong.err")" -eq 2 ] || fail "'$wrong' prints more than a line and the hint: $(cat "$work/wrong.err")"
  [ "$(tail -n1 "$work/wrong.err")" = "Try 'pictra --help' for more information." ] \
    || fail "'$wrong' gives no usage hint: $(cat "$work/wrong.err")"
done

# A green picture named "-odd.bmp", opened at start after "--".
start_session 1024 768
mkdir -p "$work/files" "$work/data"
convert -size 300x200 'xc:rgb(0,128,0)' "BMP3:$work/files/-odd.bmp"
(cd "$work/files" && exec env -u QT_QPA_PLATFORM XDG_DATA_HOME="$work/data" "$app" -- -odd.bmp) >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
[ -n "$wid" ] || fail "pictra -- -odd.bmp shows no window"
# The picture lies at the surface's top left: 96 pixels right of the client's
# edge and 40 below the menu bar.
green_at_surface() { [ "$(window_pixel "$wid" 200 150)" = "srgb(0,128,0)" ]; }
wait_for 20 green_at_surface || fail "-odd.bmp is not on the surface: $(window_pixel "$wid" 200 150)"
kill -0 "$app_pid" 2>/dev/null || fail "pictra ended"
echo "commandline.sh: --help, --version and wrong command lines without a display; -- -odd.bmp opened"

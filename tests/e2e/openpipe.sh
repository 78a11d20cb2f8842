#!/usr/bin/env bash
# End to end: `pictra FILE` with a named pipe for FILE. The real program on a
# virtual X server with openbox must show the error box at once instead of
# waiting for a writer that never comes, and run on once it is answered.
# Usage: openpipe.sh path/to/pictra
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

app=$(readlink -f "${1:?usage: openpipe.sh path/to/pictra}")
require_tools Xvfb openbox xdotool xprop mkfifo

start_session 1366 768

mkdir -p "$work/files"
mkfifo "$work/files/pipe.bmp"
# A state folder of its own: no copy left by another run is offered here.
export XDG_DATA_HOME="$work/data"
(cd "$work/files" && exec env -u QT_QPA_PLATFORM "$app" pipe.bmp) >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
# Nothing ever writes into the pipe: a program that waits for a writer shows no box.
wait_for 30 shown '^Error: 75$' || fail "no error box within 30 s for the pipe given at start"
kill -0 "$app_pid" 2>/dev/null || fail "pictra ended"
box=$(xdotool search --onlyvisible --name '^Error: 75$' | head -n1)
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
wait_for 10 sh -c "! xdotool search --onlyvisible --name '^Error: 75\$'" || fail "the error box did not close"

# The program runs on: Ctrl+O on its window opens the Open dialog.
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
[ -n "$wid" ] || fail "no window titled Pictra after the box"
xdotool windowactivate --sync "$wid" 2>/dev/null || true
xdotool key ctrl+o
wait_for 10 shown '^Open$' || fail "Ctrl+O after the box shows no Open dialog"
xdotool key Escape
kill -0 "$app_pid" 2>/dev/null || fail "pictra ended"

echo "openpipe.sh: pictra pipe.bmp showed the error box at once; after it the program runs on"

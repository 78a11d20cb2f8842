#!/usr/bin/env bash
# Time from the start to the picture shown: Pictra beside KolourPaint (when
# installed; `PEERS=1 ../shared/perf/run-peers.sh` installs it), each
# started in turn on the same 6000 x 4000 PNG under Xvfb with openbox
# maximising every window, with fresh settings each time. bench/xshown.c
# starts the program and watches a box at the middle of the screen until it
# shows the photograph. Prints every time and each program's median.
# usage (from the project root, after a Release build): bench/open-peers.sh [ROUNDS] [PICTURE]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/e2e/xsession.sh
require_tools Xvfb openbox convert cc
rounds=${1:-5}
picture=${2:-}
if [ -z "$picture" ]; then
  picture=$work/photo.png
  # Gradients under noise, as a photograph: no run shortens its rows.
  convert -size 6000x4000 gradient:'#2050a0'-'#f0c080' -attenuate 0.5 +noise Gaussian "PNG24:$picture"
fi
cc -O2 -o "$work/xshown" bench/xshown.c -lX11
mkdir -p "$work/wm/openbox"
cp ../shared/perf/openbox-rc.xml "$work/wm/openbox/rc.xml"
XDG_CONFIG_HOME=$work/wm start_session 1920 1080
programs=("pictra=$PWD/build/pictra")
command -v kolourpaint >/dev/null && programs+=("kolourpaint=kolourpaint")
declare -A times
for ((round = 1; round <= rounds; round++)); do
  for entry in "${programs[@]}"; do
    name=${entry%%=*}
    settings=$work/settings/$name.$round
    mkdir -p "$settings/config" "$settings/data" "$settings/state"
    ms=$(XDG_CONFIG_HOME=$settings/config XDG_DATA_HOME=$settings/data XDG_STATE_HOME=$settings/state \
      "$work/xshown" 928 508 -- "${entry#*=}" "$picture" 2>"$work/$name.log") || fail "$name showed nothing"
    echo "round $round: $name $ms ms"
    times[$name]+="$ms "
    sleep 1
  done
done
for entry in "${programs[@]}"; do
  name=${entry%%=*}
  echo "$name median: $(printf '%s\n' ${times[$name]} | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}') ms"
done

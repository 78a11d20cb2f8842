# Sourced after xsession.sh (the work folder, fail, wait_for, cleanup) by the
# end-to-end scripts that run the program natively on Wayland: a headless
# sway (wlroots' headless back end, pixman renderer, no input devices), the
# pointer through the wlroots virtual-pointer protocol (pictra_vpointer),
# keys through wtype, screenshots through grim, and where sway put each window
# from its tree (swaymsg, jq). Sway will not run as root: as root the
# compositor runs as nobody, in a folder of its own; the clients find its
# socket by path.

# Starts sway with one $1 x $2 output and exports WAYLAND_DISPLAY, SWAYSOCK
# and a runtime folder for the clients. Sets screen_w and screen_h; vpointer
# names pictra_vpointer.
start_wayland() {
  screen_w=$1 screen_h=$2
  local dir=$work/compositor as=() sway_pid
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    # nobody passes through the work folder to its own.
    chmod 711 "$work"
    chown nobody "$dir"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
  fi
  chmod 700 "$dir"
  cat >"$dir/config" <<EOF
output HEADLESS-1 resolution ${screen_w}x${screen_h} position 0 0
xwayland disable
EOF
  "${as[@]}" env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 sway -c "$dir/config" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  pids+=("$sway_pid")
  wait_for 20 compgen -G "$dir/sway-ipc.*.sock" || fail "sway did not start"
  wait_for 10 test -S "$dir/wayland-1" || fail "sway opened no Wayland socket"
  export WAYLAND_DISPLAY=$dir/wayland-1
  SWAYSOCK=$(compgen -G "$dir/sway-ipc.*.sock")
  export SWAYSOCK
  # The clients' own runtime folder (Qt wants one that is theirs).
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  wait_for 10 swaymsg -t get_outputs || fail "sway does not answer"
  # A pointer and a keyboard plugged in for the whole session: a client
  # binds a device only when the seat announces it, and the first events of
  # a device that comes and goes with each command would reach nobody.
  "$vpointer" "$screen_w" "$screen_h" wait 86400000 >"$work/pointer.log" 2>&1 &
  pids+=("$!")
  wtype -s 86400000 >"$work/keyboard.log" 2>&1 &
  pids+=("$!")
  wait_for 10 seat_has_devices || fail "the virtual pointer and keyboard did not plug in: $(swaymsg -t get_inputs)"
}
seat_has_devices() {
  [ "$(swaymsg -t get_inputs -r | jq '[.[] | select(.type == "pointer" or .type == "keyboard")] | length')" -ge 2 ]
}

# The pointer: pictra_vpointer's steps (move X Y, down B, up B, click B, wait MS).
pointer() { "$vpointer" "$screen_w" "$screen_h" "$@"; }

shot() { grim "$work/shot.png"; }
# The colour of one pixel of the last shot, as #RRGGBB.
pixel() { convert "$work/shot.png" -crop "1x1+$1+$2" +repage -depth 8 txt:- | sed -n 's/.*\(#[0-9A-F]\{6\}\).*/\1/p'; }

# The visible windows as sway has them: "title|x y w h|focused|fullscreen|floating"
# per line, the content's place on the output.
windows_now() {
  swaymsg -t get_tree -r | jq -r '
    .. | objects | select((.type? == "con" or .type? == "floating_con") and .pid? != null and .visible)
    | "\(.name)|\(.rect.x + .window_rect.x) \(.rect.y + .window_rect.y) \(.window_rect.width) \(.window_rect.height)|\(.focused)|\(.fullscreen_mode)|\(.type == "floating_con")"'
}
# The line of the window titled $1, empty when it is not shown.
window_line() { windows_now | awk -F'|' -v t="$1" '$1 == t' | head -n1; }
# The content's place of the window titled $1: "x y w h".
window_rect() { window_line "$1" | cut -d'|' -f2; }
window_shown() { [ -n "$(window_line "$1")" ]; }
window_gone() { [ -z "$(window_line "$1")" ]; }
window_focused() { [ "$(window_line "$1" | cut -d'|' -f3)" = true ]; }
focused_title() { windows_now | awk -F'|' '$3 == "true" {print $1}'; }

#!/usr/bin/env bash
# The Debian package on this machine: lintian finds no error and no warning
# in it; it recommends qt6-wayland; it installs, its desktop entry, metainfo and manual page validate,
# the metainfo's release is the package's, the installed binary starts under
# Xvfb with openbox, opens the picture named on its command line, carries its
# WM_CLASS and loads its music player's and its printing's modules through its
# run path on Ctrl+M and Ctrl+P (and a copy of the binary without the modules
# where that path leads shows the error box instead); then the package is removed and leaves nothing of itself
# behind.
# Usage: package.sh path/to/pictra_VERSION_ARCH.deb   (as root, or with sudo)
set -euo pipefail
source "$(dirname "$0")/xsession.sh"

deb=$(readlink -f "${1:?usage: package.sh path/to/pictra.deb}")
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
installed=0

before_cleanup() {
  if [ "$installed" = 1 ]; then $SUDO apt-get remove -y -qq pictra >/dev/null 2>&1 || true; fi
}

# On a Wayland desktop Qt runs the program natively only with its Wayland platform.
dpkg-deb -f "$deb" Recommends | tr ',' '\n' | grep -qx ' *qt6-wayland' \
  || fail "the package does not recommend qt6-wayland: $(dpkg-deb -f "$deb" Recommends)"

if dpkg-query -W -f='${Status}' pictra 2>/dev/null | grep -q 'install ok installed'; then
  fail "pictra is installed already; this test installs and removes it itself"
fi
# Debian's checker: no error, no warning (the notes that stay are explained
# where CMakeLists.txt describes the package).
require_tools lintian
lintian --info --pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
  || fail "lintian finds errors or warnings in $(basename "$deb")"
echo "lintian on $(basename "$deb"):"
cat "$work/lintian.log"

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || fail "the package does not install"
installed=1

module=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/pictra/libpictra_player.so
for f in /usr/bin/pictra "$module" "$(dirname "$module")/libpictra_print.so" /usr/share/applications/org.pictra.Pictra.desktop \
  /usr/share/metainfo/org.pictra.Pictra.metainfo.xml /usr/share/man/man1/pictra.1.gz \
  /usr/share/doc/pictra/changelog.gz /usr/share/doc/pictra/copyright; do
  [ -e "$f" ] || fail "$f is not installed"
done
bash "$(dirname "$0")/../manpage.sh" /usr/share/man/man1/pictra.1.gz /usr/bin/pictra || fail "the installed manual page"
for size in 16 22 24 32 48 64 128 256; do
  icon=/usr/share/icons/hicolor/${size}x${size}/apps/org.pictra.Pictra.png
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "$icon is not ${size}x${size}"
done
desktop-file-validate /usr/share/applications/org.pictra.Pictra.desktop || fail "the desktop entry does not validate"
# Pedantic: only the note on the upper-case letters of the id may stay.
appstreamcli validate --pedantic --no-net /usr/share/metainfo/org.pictra.Pictra.metainfo.xml >"$work/appstream.log" 2>&1 \
  || fail "the metainfo does not validate"
if grep -E '^[EWIP]: ' "$work/appstream.log" | grep -v 'cid-contains-uppercase-letter'; then
  fail "appstreamcli has more to say on the metainfo than the id's upper-case letters"
fi
# The release named in the metainfo is the package's version and its changelog's date.
version=$(dpkg-query -W -f='${Version}' pictra)
date=$(date -u -d "$(zcat /usr/share/doc/pictra/changelog.gz | dpkg-parsechangelog -l - -S Date)" +%F)
grep -q "<release version=\"$version\" date=\"$date\">" /usr/share/metainfo/org.pictra.Pictra.metainfo.xml \
  || fail "the metainfo has no release $version of $date: $(grep '<release ' /usr/share/metainfo/org.pictra.Pictra.metainfo.xml)"
zcat /usr/share/doc/pictra/changelog.gz | dpkg-parsechangelog -l - -S Version | grep -qx "$version" \
  || fail "the changelog's version is not the package's $version"
grep -qx 'Exec=pictra %f' /usr/share/applications/org.pictra.Pictra.desktop || fail "the desktop entry does not start pictra with a file"

start_session 1024 768

# A green picture named on the command line, as the desktop entry passes it.
convert -size 300x200 'xc:rgb(0,128,0)' "BMP3:$work/green.bmp"
# No print server: Print loads its module and says there is no printer.
export CUPS_SERVER=$work/no-cups.sock
(cd "$work" && exec env -u QT_QPA_PLATFORM /usr/bin/pictra "$work/green.bmp") >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
[ -n "$wid" ] || fail "the installed pictra shows no window titled Pictra"

xprop -id "$wid" WM_CLASS | grep -q '"pictra", "pictra"' || fail "WM_CLASS is $(xprop -id "$wid" WM_CLASS)"
xprop -id "$wid" _NET_WM_ICON | grep -q 'Icon (32 x 32)' || fail "the window carries no icon"

# The picture lies at the surface's top left: 96 pixels right of the client's
# edge and 40 below the menu bar.
green_at_surface() { [ "$(window_pixel "$wid" 200 150)" = "srgb(0,128,0)" ]; }
wait_for 20 green_at_surface || fail "the picture named at start is not on the surface"
kill -0 "$app_pid" 2>/dev/null || fail "pictra ended"

# Ctrl+M: the player's module loads and asks for a music file.
shortcut_opens() { # binary-window key title
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  xdotool key "$2"
  timeout 20 xdotool search --sync --onlyvisible --name "$3" >/dev/null
}
shortcut_opens "$wid" ctrl+m '^Select Your Music File$' || fail "Ctrl+M shows no music file dialog: $(cat "$work/app.log")"
xdotool key Escape
# Gone before the next key: while the modal dialog stays, the key would go to it.
music_gone() { ! xdotool search --onlyvisible --name '^Select Your Music File$' >/dev/null 2>&1; }
wait_for 20 music_gone || fail "Escape left the music file dialog open"
# Ctrl+P: the printing module loads and finds no printer.
shortcut_opens "$wid" ctrl+p '^Print$' || fail "Ctrl+P shows no box about the printer: $(cat "$work/app.log")"
grep -q libpictra_print.so "/proc/$app_pid/maps" || fail "the box about the printer came without the printing module"
kill "$app_pid"

# The binary alone, without the module where it looks for it: an error box.
mkdir -p "$work/alone"
cp /usr/bin/pictra "$work/alone/pictra"
(cd "$work" && exec env -u QT_QPA_PLATFORM "$work/alone/pictra") >"$work/alone.log" 2>&1 &
alone_pid=$!
pids+=("$alone_pid")
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pictra$' | head -n1) || true
[ -n "$wid" ] || fail "pictra started from another folder shows no window"
shortcut_opens "$wid" ctrl+m '^Error: 48$' || fail "Ctrl+M without the module shows no error box"
xdotool key Return
sleep 0.5
shortcut_opens "$wid" ctrl+p '^Error: 48$' || fail "Ctrl+P without the module shows no error box"
kill -0 "$alone_pid" 2>/dev/null || fail "pictra without its module ended"
kill "$alone_pid"

$SUDO apt-get remove -y -qq pictra >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "the package does not remove"; }
installed=0
for f in /usr/bin/pictra "$(dirname "$module")" /usr/share/man/man1/pictra.1.gz /usr/share/doc/pictra \
  /usr/share/applications/org.pictra.Pictra.desktop \
  /usr/share/metainfo/org.pictra.Pictra.metainfo.xml /usr/share/icons/hicolor/256x256/apps/org.pictra.Pictra.png; do
  [ ! -e "$f" ] || fail "$f is left after removal"
done
echo "package.sh: installed, started with a picture, loaded the player and printing, removed"

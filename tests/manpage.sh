#!/usr/bin/env bash
# The manual page: man renders it with groff's warnings on and prints none,
# it has the sections a manual page needs, and it names every option that
# the program's --help names.
# Usage: manpage.sh path/to/pictra.1 path/to/pictra
set -euo pipefail
page=${1:?usage: manpage.sh path/to/pictra.1 path/to/pictra}
app=${2:?usage: manpage.sh path/to/pictra.1 path/to/pictra}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# As Debian's package checker renders it.
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >"$work/page" 2>"$work/warnings" \
  || { cat "$work/warnings"; echo "manpage.sh: man fails on $page"; exit 1; }
if [ -s "$work/warnings" ]; then
  cat "$work/warnings"
  echo "manpage.sh: $page renders with warnings"
  exit 1
fi
zcat -f "$page" | groff -ww -man -Tutf8 -z 2>"$work/warnings"
[ ! -s "$work/warnings" ] || { cat "$work/warnings"; echo "manpage.sh: groff -ww warns on $page"; exit 1; }

LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null >"$work/text"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS"; do
  grep -qx "$section" "$work/text" || { echo "manpage.sh: no $section section"; exit 1; }
done
(cd "$work" && env -u DISPLAY "$app" --help) >"$work/help"
for option in $(grep -oE -- '(^| )--?[a-z][a-z-]*' "$work/help" | tr -d ' ' | sort -u); do
  grep -qF -- "$option" "$work/text" || { echo "manpage.sh: --help names $option, the manual page does not"; exit 1; }
done
echo "manpage.sh: $page renders without warnings and names every option"

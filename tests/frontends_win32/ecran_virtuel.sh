#!/usr/bin/env bash
# Runs a Windows test program (the rest of the command line: the Wine runner,
# the program, its arguments) on a virtual display of its own: an Xvfb
# started here and stopped at the end. Without Xvfb the program runs with
# MAJ_ECRAN_ABSENT set, and its tests that need windows skip, saying why.
#
# The test programs put their windows on a Wine desktop of their own, so that
# the desktop serving this display ends with it without touching the others.
set -uo pipefail

# Listing the tests shows no window.
for argument in "$@"; do
  [[ "$argument" == --gtest_list_tests ]] && exec "$@"
done

if ! command -v Xvfb >/dev/null 2>&1; then
  MAJ_ECRAN_ABSENT="Xvfb is not installed (Debian package xvfb): no display for the windows" exec "$@"
fi

# Xvfb writes its display number once it listens: read from a pipe, which
# gives it as soon as it is written, and its end should Xvfb die first.
tube=$(mktemp -d)
mkfifo "$tube/numero"
# Its own streams go nowhere, so that it holds none of the caller's pipes.
# -noreset: the server would start afresh whenever its last client leaves,
# refusing whoever comes in the meantime.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$tube/numero" </dev/null >/dev/null 2>&1 &
xvfb=$!
affichage=
read -r affichage <"$tube/numero"
rm -rf "$tube"
affichage=$(tr -dc 0-9 <<<"$affichage")
if [[ -z "$affichage" ]]; then
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  echo "ecran_virtuel.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$affichage"
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null' EXIT

# A fresh Wine server for the windows: one that a program without a display
# (an unattended run of an earlier test) made serve its desktops without
# one would give these windows none. The tests that share the prefix run one
# at a time, so none is running meanwhile.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/commun.sh"
if [[ -n "${WINEPREFIX:-}" ]]; then
  wine_demarrer "$(dirname "$WINEPREFIX")" </dev/null >/dev/null 2>&1
fi

# Without a window manager, Wine manages its windows itself: otherwise
# dialogs are not brought to the front and each close costs seconds. Set once
# in the prefix (the registry file shows it once the server has saved it).
prefixe=${WINEPREFIX:-}
if [[ -z "$prefixe" ]]; then
  dossier=$PWD
  while [[ "$dossier" != / && ! -f "$dossier/CMakeCache.txt" ]]; do dossier=$(dirname "$dossier"); done
  prefixe="$dossier/wineprefix"
fi
if ! grep -qs '"Managed"="N"' "$prefixe/user.reg"; then
  "$1" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
fi

"$@"

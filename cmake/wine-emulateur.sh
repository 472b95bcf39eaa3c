#!/usr/bin/env bash
# Runs a Windows program under Wine, as the scripts do (scripts/lib/commun.sh),
# in the prefix $WINEPREFIX when set, otherwise in the `wineprefix` folder of
# the build tree this script is called from (ctest runs it inside the build
# tree).
set -euo pipefail
# shellcheck source=scripts/lib/commun.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/commun.sh"

if [[ -z "${WINEPREFIX:-}" ]]; then
  dossier=$PWD
  while [[ "$dossier" != / && ! -f "$dossier/CMakeCache.txt" ]]; do
    dossier=$(dirname "$dossier")
  done
  if [[ ! -f "$dossier/CMakeCache.txt" ]]; then
    echo "wine-emulateur.sh: not inside a build tree and WINEPREFIX is not set" >&2
    exit 125
  fi
  wine_environnement "$dossier"
else
  wine_environnement
fi
# On a terminal the program keeps it (a console there is the terminal).
# Otherwise its streams go to files of its own, copied to this script's once
# it ends: Wine's server keeps the descriptors of a program's standard
# streams for as long as it holds a handle to them, and one it kept of
# ctest's pipe would make ctest wait for that test's end for ever.
if [[ -t 1 ]]; then
  exec "${MAJ_WINE[@]}" "$@"
fi
sortie=$(mktemp)
erreurs=$(mktemp)
trap 'rm -f "$sortie" "$erreurs"' EXIT
statut=0
"${MAJ_WINE[@]}" "$@" >"$sortie" 2>"$erreurs" || statut=$?
cat "$sortie"
cat "$erreurs" >&2
exit "$statut"

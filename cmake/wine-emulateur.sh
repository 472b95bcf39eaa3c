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
exec "${MAJ_WINE[@]}" "$@"

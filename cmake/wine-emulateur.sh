#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix (never the
# home folder's): quiet, without menus or the .NET and HTML installers, as a
# French Windows (ANSI code page 1252).
#
# The French locale is given by LANG, not LC_ALL: where that locale is not
# generated on the machine (the usual case), LC_ALL would leave Wine without a
# character set for file names, and every name with an accent would be
# missing. LC_CTYPE keeps file names in UTF-8.
#
# The prefix is $WINEPREFIX when set, otherwise the `wineprefix` folder of the
# build tree this script is called from (ctest runs it inside the build tree).
set -euo pipefail

if [[ -z "${WINEPREFIX:-}" ]]; then
  dossier=$PWD
  while [[ "$dossier" != / && ! -f "$dossier/CMakeCache.txt" ]]; do
    dossier=$(dirname "$dossier")
  done
  if [[ ! -f "$dossier/CMakeCache.txt" ]]; then
    echo "wine-emulateur.sh: not inside a build tree and WINEPREFIX is not set" >&2
    exit 125
  fi
  export WINEPREFIX="$dossier/wineprefix"
fi
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"winemenubuilder.exe=d;mscoree,mshtml="}
exec env -u LC_ALL LANG=fr_FR.UTF-8 LC_CTYPE=C.UTF-8 /usr/lib/wine/wine64 "$@"

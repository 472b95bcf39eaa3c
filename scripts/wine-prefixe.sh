# Functions to source: the Wine prefix of a Windows build tree, started before
# the tests and stopped after them.
#
# Wine's server and services outlive the program that started them and keep
# its output pipes open: started from inside the first test, they would make
# ctest (and any caller that reads the output) wait for ever. They are started
# here first, with their output sent nowhere, and stopped at the end.
#
#   source scripts/wine-prefixe.sh
#   prefixe_demarrer build/windows   # exports WINEPREFIX and the rest
#   ...
#   prefixe_arreter

MAJ_WINE_DOSSIER=/usr/lib/wine

prefixe_demarrer() {
  local construction
  construction=$(cd "$1" && pwd)
  export WINEPREFIX="$construction/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
  # A French Windows: ANSI code page 1252.
  export LC_ALL=fr_FR.UTF-8
  mkdir -p "$WINEPREFIX"
  "$MAJ_WINE_DOSSIER/wineserver" -p </dev/null >/dev/null 2>&1
  "$MAJ_WINE_DOSSIER/wine64" wineboot -i </dev/null >/dev/null 2>&1
  # Waits for the services wineboot started to settle.
  "$MAJ_WINE_DOSSIER/wine64" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

prefixe_arreter() {
  if [[ -n "${WINEPREFIX:-}" ]]; then
    "$MAJ_WINE_DOSSIER/wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$MAJ_WINE_DOSSIER/wineserver" -w </dev/null >/dev/null 2>&1 || true
  fi
}

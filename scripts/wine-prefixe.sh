# Functions to source: the Wine prefix of a Windows build tree, made ready
# before the tests and stopped after them.
#
# Wine's server and services outlive the program that started them and keep
# its output pipes open: started from inside the first test, they would make
# ctest (and any caller that reads the output) wait for ever. They are started
# here first, with their output sent nowhere, and stopped at the end.
#
#   source scripts/wine-prefixe.sh
#   prefixe_demarrer build/windows   # exports WINEPREFIX, WINEDEBUG, WINEDLLOVERRIDES
#   prefixe_wine <program> <args>...  # as the tests run programs
#   prefixe_arreter

MAJ_WINE_DOSSIER=/usr/lib/wine

# Runs a Windows program in the prefix as a French Windows (ANSI code page
# 1252), whatever the locale of the shell, with file names in UTF-8 (see
# cmake/wine-emulateur.sh).
prefixe_wine() {
  env -u LC_ALL LANG=fr_FR.UTF-8 LC_CTYPE=C.UTF-8 "$MAJ_WINE_DOSSIER/wine64" "$@"
}

prefixe_demarrer() {
  local construction
  construction=$(cd "$1" && pwd)
  export WINEPREFIX="$construction/wineprefix"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    # A new prefix: laid out whole, and its server gone, before going on.
    prefixe_wine wineboot -i </dev/null >/dev/null 2>&1
    "$MAJ_WINE_DOSSIER/wineserver" -w </dev/null >/dev/null 2>&1
  fi
  "$MAJ_WINE_DOSSIER/wineserver" -p </dev/null >/dev/null 2>&1
  prefixe_wine wineboot </dev/null >/dev/null 2>&1
}

prefixe_arreter() {
  if [[ -n "${WINEPREFIX:-}" ]]; then
    "$MAJ_WINE_DOSSIER/wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$MAJ_WINE_DOSSIER/wineserver" -w </dev/null >/dev/null 2>&1 || true
  fi
}

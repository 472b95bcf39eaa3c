#!/usr/bin/env bash
# The Windows program under Wine: installs what the Windows build needs,
# cross-compiles majserveur.exe and the stand-in component, lays out a
# demonstration share in the Wine prefix from scratch, registers the stand-in
# as the application's component is registered on a server, runs the program
# (its windows on a desktop, unattended without a display) and shows what the
# run changed.
#
#   ./scripts/demo-windows.sh                      every base is updated
#   ./scripts/demo-windows.sh une-base-en-echec    BASE2 has no INSTALLMAJ folder: its
#                                                  copy fails and it is not updated
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/commun.sh
source scripts/lib/demo.sh
demo_scenario "$@"

construction="$PWD/build/demo-windows"
demo="$construction/demo"
exe=.exe
maj_installer_windows
maj_configurer_windows "$construction" -DMAJ_TESTS=OFF -DMAJ_BENCHMARKS=OFF >/dev/null
maj_construire "$construction" majserveur dba_admin composant_dba_com

# On a desktop (DISPLAY set) the program shows its windows and waits for the
# operator to close its summary; without a display it runs unattended, its
# messages on the error stream, and nobody is asked anything.
unset WAYLAND_DISPLAY
trap wine_arreter EXIT
wine_demarrer "$construction"
# The stand-in's store is where the Windows build puts it by default,
# C:\ProgramData\composant-dba, in the prefix's drive C:.
magasin="$WINEPREFIX/drive_c/ProgramData/composant-dba"

# The share "\\127.0.0.1\MERVANT": in the prefix, a link to a folder of the
# demonstration.
wine_partage "$WINEPREFIX" "$demo/partage"
demo_executer() { wine_lancer "$@"; }
# A host path as the Windows programs see it; the share by its network name.
demo_chemin() {
  if [[ "$1" == "$demo/partage"* ]]; then
    local chemin="//127.0.0.1/MERVANT${1#"$demo/partage"}"
    printf '%s' "${chemin//\//\\}"
  else
    wine_chemin "$1"
  fi
}

# The component registered by the system's 32-bit regsvr32, under
# "DBA.CClient" and the CDynArray class.
wine_lancer regsvr32 /s "$(demo_chemin "$construction/composant_dba/com/composant_dba.dll")"
demo_derouler

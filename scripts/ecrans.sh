#!/usr/bin/env bash
# Opens each window of the desktop front end on a virtual display, during real
# runs with the test double of the database component, and saves it as PNG
# into docs/screens/: Frm_MAJ at work, Frm_Connexion pre-filled, the folder
# prompt, and a message of each kind.
#
#   MAJ_TACHES      parallel build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/commun.sh

maj_installer_linux
maj_configurer build/ecrans -DMAJ_BENCHMARKS=OFF >/dev/null
maj_construire build/ecrans ecrans_qt
mkdir -p docs/screens
# 96 dpi, the usual logical resolution: the windows keep their sizes in twips.
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  build/ecrans/tests/frontends/ecrans_qt docs/screens

# The native windows of the Windows program, under Wine on a virtual display
# of their own, with the run's texts: the picture program shows each window,
# says where it lies, and waits while xwd takes the screen and convert cuts
# the whole window out, with the frame and title bar Wine draws.
maj_installer_windows
maj_installer x11-apps imagemagick
maj_configurer_windows build/windows -DMAJ_WERROR=ON >/dev/null
maj_construire build/windows ecrans_win32

numero=$(mktemp)
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$numero" </dev/null >/dev/null 2>&1 &
xvfb=$!
trap 'wine_arreter; kill "$xvfb" 2>/dev/null; rm -f "$numero"' EXIT
while [[ ! -s "$numero" ]]; do sleep 0.05; done
DISPLAY=":$(tr -dc 0-9 <"$numero")"
export DISPLAY
wine_demarrer build/windows

coproc ECRANS { wine_lancer build/windows/tests/frontends_win32/ecrans_win32.exe; }
programme=$ECRANS_PID
while read -r nom gauche haut largeur hauteur <&"${ECRANS[0]}"; do
  hauteur=${hauteur%$'\r'}  # the console's line ends
  xwd -root -display "$DISPLAY" -silent |
    convert xwd:- -crop "${largeur}x${hauteur}+${gauche}+${haut}" +repage "docs/screens/$nom.png"
  echo "docs/screens/$nom.png"
  echo >&"${ECRANS[1]}"
done
wait "$programme"

#!/usr/bin/env bash
# Opens each window of the desktop front end on a virtual display, during real
# runs with the test double of the database component, and saves it as PNG
# into docs/screens/: Frm_MAJ at work, Frm_Connexion pre-filled, the folder
# prompt, and a message of each kind.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/dependances.sh
cmake -S . -B build/ecrans -G Ninja -DMAJ_BENCHMARKS=OFF >/dev/null
cmake --build build/ecrans --target ecrans_qt
mkdir -p docs/screens
# 96 dpi, the usual logical resolution: the windows keep their sizes in twips.
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  build/ecrans/tests/frontends/ecrans_qt docs/screens

# The native windows of the Windows program, under Wine on a virtual display
# of their own, with the run's texts: the picture program shows each window,
# says where it lies, and waits while xwd takes the screen and convert cuts
# the whole window out, with the frame and title bar Wine draws.
./scripts/windows.sh --installer
outils=()
for paquet in x11-apps imagemagick fonts-wine; do
  dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q "install ok installed" || outils+=("$paquet")
done
if [[ ${#outils[@]} -gt 0 ]]; then
  sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${outils[@]}"
fi
source scripts/wine-prefixe.sh
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DMAJ_WERROR=ON >/dev/null
cmake --build build/windows --target ecrans_win32

numero=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numero" </dev/null >/dev/null 2>&1 &
xvfb=$!
trap 'prefixe_arreter; kill "$xvfb" 2>/dev/null; rm -f "$numero"' EXIT
while [[ ! -s "$numero" ]]; do sleep 0.05; done
export DISPLAY=":$(tr -dc 0-9 <"$numero")"
prefixe_demarrer build/windows
# Without a window manager, Wine draws the frames and captions itself.
prefixe_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1

coproc ECRANS { prefixe_wine build/windows/tests/frontends_win32/ecrans_win32.exe; }
programme=$ECRANS_PID
while read -r nom gauche haut largeur hauteur <&"${ECRANS[0]}"; do
  hauteur=${hauteur%$'\r'}  # the console's line ends
  xwd -root -display "$DISPLAY" -silent |
    convert xwd:- -crop "${largeur}x${hauteur}+${gauche}+${haut}" +repage "docs/screens/$nom.png"
  echo "docs/screens/$nom.png"
  echo >&"${ECRANS[1]}"
done
wait "$programme"

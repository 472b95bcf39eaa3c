#!/usr/bin/env bash
# Installs what the Windows build needs, cross-compiles the Windows program,
# its stand-in component and their tests into build/windows, and runs the
# tests under Wine in the build tree's own prefix.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/wine-prefixe.sh

PAQUETS=(cmake ninja-build googletest wine32:i386 wine64 g++-mingw-w64-i686-posix xvfb)

installer() {
  local manquants=()
  for paquet in "${PAQUETS[@]}"; do
    dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q "install ok installed" ||
      manquants+=("$paquet")
  done
  [[ ${#manquants[@]} -eq 0 ]] && return
  local sudo=()
  [[ $(id -u) -ne 0 ]] && sudo=(sudo)
  echo "Installing: ${manquants[*]}"
  # The 32-bit Wine needs the i386 architecture; apt may upgrade the
  # 64-bit libraries to match the 32-bit ones.
  "${sudo[@]}" dpkg --add-architecture i386
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "${manquants[@]}"
}

installer
# `windows.sh --installer`: only what the Windows build needs, for the demonstration.
[[ "${1:-}" == --installer ]] && exit 0
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DMAJ_WERROR=ON
cmake --build build/windows --parallel "${MAJ_TRAVAUX:-2}"

# Unattended, as CI runs: no display, so that no window can be made.
unset DISPLAY
trap prefixe_arreter EXIT
prefixe_demarrer build/windows
ctest --test-dir build/windows --output-on-failure "$@"

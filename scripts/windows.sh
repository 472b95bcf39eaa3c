#!/usr/bin/env bash
# Installs what the Windows build needs, cross-compiles the Windows program,
# its stand-in component and their tests into build/windows, and runs the
# tests under Wine in the build tree's own prefix. Arguments go to ctest.
#
#   MAJ_TACHES      parallel build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/commun.sh

# Run as root, the script goes on in a mount namespace of its own, so that
# the small file system of the full-disk case (mounted below) is seen by the
# Wine server it starts, and goes with it. Elsewhere that case is skipped.
if [[ $EUID -eq 0 && -z ${MAJ_ESPACE_MONTAGE:-} ]] && unshare --mount --propagation private true 2>/dev/null; then
  MAJ_ESPACE_MONTAGE=1 exec unshare --mount --propagation private "$PWD/scripts/windows.sh" "$@"
fi

maj_installer_windows
maj_configurer_windows build/windows --fresh -DMAJ_WERROR=ON
maj_construire build/windows

if [[ -n ${MAJ_ESPACE_MONTAGE:-} ]]; then
  mkdir -p build/windows/essais/disque_plein
  mount -t tmpfs -o size=64k tmpfs build/windows/essais/disque_plein
fi

# Unattended, as CI runs: no display, so that no window can be made.
unset DISPLAY
trap wine_arreter EXIT
wine_demarrer build/windows
ctest --test-dir build/windows --output-on-failure "$@"

#!/usr/bin/env bash
# Installs what the Windows build needs, cross-compiles the Windows program,
# its stand-in component and their tests into build/windows, and runs the
# tests under Wine in the build tree's own prefix. Arguments go to ctest.
#
#   MAJ_TACHES      parallel build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/commun.sh

maj_installer_windows
maj_configurer_windows build/windows --fresh -DMAJ_WERROR=ON
maj_construire build/windows

# Unattended, as CI runs: no display, so that no window can be made.
unset DISPLAY
trap wine_arreter EXIT
wine_demarrer build/windows
ctest --test-dir build/windows --output-on-failure "$@"

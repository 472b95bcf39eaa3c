#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors, and runs every test:
# the Linux program's, then the Windows program's under Wine.
#
#   MAJ_TACHES      parallel build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/commun.sh

maj_installer_linux
maj_configurer build/test --fresh -DMAJ_WERROR=ON
maj_construire build/test
ctest --test-dir build/test --output-on-failure

# The same suite under the address and undefined behaviour sanitizers, then
# the fuzz targets, a fixed number of inputs each.
./scripts/sanitizers.sh
./scripts/fuzz.sh

# The Windows build, under Wine.
./scripts/windows.sh

#!/usr/bin/env bash
# Sets everything up, builds with warnings as errors, and runs every test:
# the Linux program's, then the Windows program's under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/dependances.sh
cmake -S . -B build/test -G Ninja -DMAJ_WERROR=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure

# The same suite under the address and undefined behaviour sanitizers, then
# the fuzz targets for a bounded time each.
./scripts/sanitizers.sh
./scripts/fuzz.sh

# The Windows build, under Wine.
./scripts/windows.sh

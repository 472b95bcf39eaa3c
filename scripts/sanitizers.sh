#!/usr/bin/env bash
# Builds the whole Linux suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/asan and runs every test there: any
# memory error, leak or undefined behaviour fails the test it happens in.
#
#   MAJ_TACHES      parallel build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/commun.sh

maj_installer_linux
drapeaux="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
maj_configurer build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAJ_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$drapeaux" -DCMAKE_EXE_LINKER_FLAGS="$drapeaux" >/dev/null
maj_construire build/asan

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build/asan --output-on-failure

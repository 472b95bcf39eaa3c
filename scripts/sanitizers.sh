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
# The suppressions name reports that are not the program's (system libraries').
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$PWD/scripts/asan-suppressions.txt"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt"

# Without address randomisation, ASan's shadow memory lies where it expects
# whatever randomisation the kernel applies (a kernel with more random bits
# than the compiler's ASan was made for kills every program at its start).
# Where the system refuses it, the tests run as they are.
sans_aleas=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  sans_aleas=(setarch "$(uname -m)" -R)
else
  echo "sanitizers.sh: address randomisation cannot be turned off here (setarch -R refused); the tests run with it"
fi

# The leak checker stops the program's threads by tracing them: where tracing
# is refused (some containers), it fails in every program. A one-line leak
# tells at once whether it works, rather than every test failing.
sonde=$(mktemp -d)
trap 'rm -rf "$sonde"' EXIT
# shellcheck disable=SC2086  # the flags are words
echo 'int main() { static int* p; p = new int[4]; p = nullptr; }' |
  c++ $drapeaux -O0 -x c++ - -o "$sonde/fuite"
ASAN_OPTIONS=detect_leaks=1 "${sans_aleas[@]}" "$sonde/fuite" 2>"$sonde/sortie" >/dev/null || true
if ! grep -q 'LeakSanitizer: detected memory leaks' "$sonde/sortie"; then
  cat "$sonde/sortie" >&2
  echo "sanitizers.sh: LeakSanitizer does not work on this machine (it must be able to trace the" \
    "program's threads: ptrace refused by a container or by kernel.yama.ptrace_scope?); nothing was run" >&2
  exit 1
fi

maj_configurer build/asan --fresh -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAJ_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$drapeaux" -DCMAKE_EXE_LINKER_FLAGS="$drapeaux" >/dev/null
maj_construire build/asan

"${sans_aleas[@]}" ctest --test-dir build/asan --output-on-failure

#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (address and undefined
# behaviour sanitizers) in build/fuzz and runs each from its committed seed
# corpus: the base list reader, the version file rewrite, the stand-in's store
# reader and its CDynArray text form. Any crash, sanitizer report or broken
# property fails the script, leaving the input that caused it in build/fuzz/.
#
#   scripts/fuzz.sh             as the test suite runs it: each target a fixed
#                               number of inputs from a fixed seed, on a copy
#                               of its committed seeds made for the run and
#                               removed after it, so that nothing an earlier
#                               run found changes it (libFuzzer still varies a
#                               little from run to run: coverage and timing
#                               steer some of its choices)
#   scripts/fuzz.sh explorer    exploration: each target for a bounded time
#                               from a random seed, what it finds kept in
#                               build/fuzz/corpus for the next exploration
#
#   FUZZ_SECONDES   seconds per target when exploring (default 25)
#   MAJ_TACHES      parallel build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/commun.sh

mode=${1:-fixe}
case "$mode" in
  fixe | explorer) ;;
  *)
    echo "usage: $0 [explorer]" >&2
    exit 2
    ;;
esac
secondes="${FUZZ_SECONDES:-25}"
cibles=(fuzz_liste_bases fuzz_version fuzz_magasin fuzz_tableau)
# Inputs per target in the fixed mode: what each target ran in 25 s on a busy
# shared 2-core machine, rounded.
declare -A executions_fixes=(
  [fuzz_liste_bases]=25000
  [fuzz_version]=100000
  [fuzz_magasin]=700000
  [fuzz_tableau]=170000
)

maj_installer_linux
maj_installer clang-14 libclang-rt-14-dev

CC=clang-14 CXX=clang++-14 cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
maj_construire build/fuzz "${cibles[@]}"

temporaire=
trap 'rm -rf "$temporaire"' EXIT

for cible in "${cibles[@]}"; do
  seeds="$PWD/tests/fuzz/corpus/$cible"
  if [[ "$mode" == explorer ]]; then
    # The committed seeds stay as they are; what the run finds goes beside
    # them, and the next exploration starts from it.
    travail="$PWD/build/fuzz/corpus/$cible"
    mkdir -p "$travail"
    options=(-max_total_time="$secondes")
    dossiers=("$travail" "$seeds")
  else
    # Only the committed seeds, copied, so that nothing an earlier run found
    # changes this one.
    rm -rf "$temporaire"
    temporaire=$(mktemp -d)
    cp -a "$seeds/." "$temporaire/"
    options=(-seed=1 -runs="${executions_fixes[$cible]}")
    dossiers=("$temporaire")
  fi
  journal="build/fuzz/$cible.log"
  debut=$SECONDS
  if ! (cd build/fuzz && "./$cible" "${options[@]}" -max_len=16384 -rss_limit_mb=4096 \
          -print_final_stats=1 "${dossiers[@]}") >"$journal" 2>&1; then
    tail -n 40 "$journal"
    echo "$cible: FAILED (see $journal and the crash input in build/fuzz/)" >&2
    exit 1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal")
  echo "$cible: ${executions} executions in $((SECONDS - debut)) s, no failure"
done

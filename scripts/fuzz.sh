#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (address and undefined
# behaviour sanitizers) in build/fuzz, and runs each for a bounded time from
# its committed seed corpus: the base list reader, the version file rewrite,
# the stand-in's store reader and its CDynArray text form. Any crash,
# sanitizer report or broken property fails the script, leaving the input
# that caused it in build/fuzz/.
#
#   FUZZ_SECONDES   seconds per target (default 25)
#   MAJ_TACHES      parallel build jobs (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/commun.sh

secondes="${FUZZ_SECONDES:-25}"
cibles=(fuzz_liste_bases fuzz_version fuzz_magasin fuzz_tableau)

maj_installer_linux
maj_installer clang-14 libclang-rt-14-dev

CC=clang-14 CXX=clang++-14 cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
maj_construire build/fuzz "${cibles[@]}"

for cible in "${cibles[@]}"; do
  # The committed seeds stay as they are; what the run finds goes beside them.
  travail="build/fuzz/corpus/$cible"
  mkdir -p "$travail"
  journal="build/fuzz/$cible.log"
  if ! (cd build/fuzz && "./$cible" -max_total_time="$secondes" -max_len=16384 -rss_limit_mb=4096 \
          -print_final_stats=1 "corpus/$cible" "../../tests/fuzz/corpus/$cible") >"$journal" 2>&1; then
    tail -n 40 "$journal"
    echo "$cible: FAILED (see $journal and the crash input in build/fuzz/)" >&2
    exit 1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$journal")
  echo "$cible: ${executions} executions in ${secondes} s, no failure"
done

#!/usr/bin/env bash
# Sets everything up, lays out a demonstration share from scratch and runs the
# updater against it, with the stand-in database component; then shows what
# the run changed.
#
#   ./scripts/demo.sh                      every base is updated
#   ./scripts/demo.sh une-base-en-echec    BASE2 has no INSTALLMAJ folder: its
#                                          copy fails and it is not updated
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/commun.sh
source scripts/lib/demo.sh
demo_scenario "$@"

# The share and the component's store are where this build of the program
# looks for them.
demo="$PWD/demo"
magasin="$demo/magasin"
construction="$PWD/build/demo"
exe=
maj_installer_linux
maj_configurer "$construction" -DMAJ_TESTS=OFF -DMAJ_BENCHMARKS=OFF \
  -DMAJ_RACINE_PARTAGE="$demo/partage" -DMAJ_MAGASIN_DBA="$magasin" >/dev/null
maj_construire "$construction" majserveur dba_admin

demo_executer() { "$@"; }
demo_chemin() { printf '%s' "$1"; }
demo_derouler

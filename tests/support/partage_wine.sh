#!/usr/bin/env bash
# Makes the share "\\127.0.0.1\MERVANT" of a Wine prefix a link to the
# folder "partage" of the tests' folder: partage_wine.sh <prefix> <tests' folder>
set -euo pipefail
# shellcheck source=scripts/lib/commun.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/commun.sh"
wine_partage "$1" "$2/partage"

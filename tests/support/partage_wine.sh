#!/usr/bin/env bash
# Makes the share "\\127.0.0.1\MERVANT" of a Wine prefix a link to the
# folder "partage" of the tests' folder: partage_wine.sh <prefix> <tests' folder>
set -euo pipefail
prefixe=$1
essais=$2
mkdir -p "$essais/partage" "$prefixe/dosdevices/unc/127.0.0.1"
ln -sfn "$essais/partage" "$prefixe/dosdevices/unc/127.0.0.1/MERVANT"

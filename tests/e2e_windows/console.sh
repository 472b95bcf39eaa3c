#!/usr/bin/env bash
# The program started from a command prompt in a terminal, as an
# administrator would: what it writes reaches that console as readable
# French (through the console's UTF-16 output, whatever its code page), and
# the prompt waits for it and gets its exit status. The share is left empty,
# so the run ends at the first base's folder, unattended, with status 2.
#
#   console.sh <Wine runner> <majserveur.exe> <tests' folder>
set -euo pipefail
lanceur=$1
programme=$2
essais=$3

dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
cp "$programme" "$dossier/majserveur.exe"
rm -rf "$essais/partage"
mkdir -p "$essais/partage"

chemin="Z:${dossier//\//\\}\\majserveur.exe"
# Nobody at a display: the run is unattended, its messages on the console.
sortie=$(env -u DISPLAY script -qc "$lanceur cmd /c \"$chemin & echo STATUT=%ERRORLEVEL%\"" /dev/null </dev/null |
  sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r')

echec=0
for attendu in "Message TARMELDON [erreur]" "PB DANS LA RECUPERATION DU CHEMIN" "(sans opérateur : annulé)" \
  "Fin anticipée" "STATUT=2"; do
  if ! grep -qF -- "$attendu" <<<"$sortie"; then
    echo "missing from the console: $attendu" >&2
    echec=1
  fi
done
# UTF-8 read in the console's code page shows as these.
for illisible in "├" "Ã"; do
  if grep -qF -- "$illisible" <<<"$sortie"; then
    echo "unreadable French on the console ($illisible)" >&2
    echec=1
  fi
done
if [[ $echec -ne 0 ]]; then
  printf '%s\n' "--- the console showed:" "$sortie" >&2
fi
exit $echec

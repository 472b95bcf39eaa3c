#!/usr/bin/env bash
# The Windows program under Wine: installs what the Windows build needs,
# cross-compiles majserveur.exe and the stand-in component, lays out a
# demonstration share in the Wine prefix from scratch, registers the stand-in
# as the application's component is registered on a server, runs the program
# (its windows on a desktop, unattended without a display) and shows what the
# run changed.
#
#   ./scripts/demo-windows.sh                      every base is updated
#   ./scripts/demo-windows.sh une-base-en-echec    BASE2 has no INSTALLMAJ folder: its
#                                                  copy fails and it is not updated
set -euo pipefail
cd "$(dirname "$0")/.."

scenario="${1:-toutes-les-bases}"
case "$scenario" in
  toutes-les-bases | une-base-en-echec) ;;
  *) echo "usage: $0 [une-base-en-echec]" >&2; exit 2 ;;
esac

./scripts/windows.sh --installer
source scripts/wine-prefixe.sh

# The stand-in's store is where the Windows build puts it by default,
# C:\ProgramData\composant-dba, in the prefix's drive C:.
construction="$PWD/build/demo-windows"
cmake -S . -B "$construction" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
  -DMAJ_TESTS=OFF -DMAJ_BENCHMARKS=OFF >/dev/null
cmake --build "$construction" --parallel "${MAJ_TRAVAUX:-2}" --target majserveur dba_admin composant_dba_com

# On a desktop (DISPLAY set) the program shows its windows and waits for the
# operator to close its summary; without a display it runs unattended, its
# messages on the error stream, and nobody is asked anything.
unset WAYLAND_DISPLAY
trap prefixe_arreter EXIT
prefixe_demarrer "$construction"

# A host path as the Windows programs see it (drive Z: is the host's root).
windows() { printf 'Z:%s' "${1//\//\\}"; }
admin() { prefixe_wine "$construction/composant_dba/dba_admin.exe" "$@"; }

# A clean state each time: the share, the bases, the component's store and
# the update package beside the program.
demo="$construction/demo"
magasin="$WINEPREFIX/drive_c/ProgramData/composant-dba"
rm -rf "$demo" "$magasin" "$construction/INSTALLMAJ"

# The share "\\127.0.0.1\MERVANT": in the prefix, a link to a folder of the
# demonstration. It holds the list of bases and the application's version file.
mkdir -p "$demo/partage/TARMELDON" "$WINEPREFIX/dosdevices/unc/127.0.0.1"
ln -sfn "$demo/partage" "$WINEPREFIX/dosdevices/unc/127.0.0.1/MERVANT"
printf 'BASE1\r\nBASE2\r\nBASE3\r\n' > "$demo/partage/BASES.TXT"
printf 'Version 7.3.2\r\n' > "$demo/partage/TARMELDON/VERSION.txt"

# The bases' folders, each with the INSTALLMAJ folder the update files go to.
declare -A dossiers=(
  [BASE1]="$demo/clients/BASE1"
  [BASE2]="$demo/clients/BASE2"
  [BASE3]="$demo/clients/Cabinet Martin"
)
for base in BASE1 BASE2 BASE3; do
  mkdir -p "${dossiers[$base]}/INSTALLMAJ"
done
if [ "$scenario" = une-base-en-echec ]; then
  rmdir "${dossiers[BASE2]}/INSTALLMAJ"
fi

# The update package, in the folder INSTALLMAJ beside majserveur.exe, with
# the manifest that names its number.
paquet="$construction/INSTALLMAJ"
mkdir -p "$paquet"
printf 'numero=733\r\nlibelle=Mise a jour 733 de TARMELDON\r\n' > "$paquet/MANIFESTE.TXT"
printf 'UPDATE PARAMETRES SET VERSION = 733;\r\n' > "$paquet/MAJ733.SQL"
printf 'Nouveautés de la version 733\r\n' > "$paquet/Notes de version.txt"

# The component registered by the system's 32-bit regsvr32, under
# "DBA.CClient" and the CDynArray class.
prefixe_wine regsvr32 /s "$(windows "$construction/composant_dba/com/composant_dba.dll")"

# The component's store: the default login "ADM" with an empty password,
# allowed to open the three bases.
admin creer
printf '\n' | admin utilisateur ADM
for base in BASE1 BASE2 BASE3; do
  admin base "$base" "$(windows "${dossiers[$base]}")"
done
admin autoriser ADM BASE1 BASE2 BASE3

echo
echo "== Running $(windows "$construction/majserveur.exe") under Wine (scenario: $scenario)"
set +e
prefixe_wine "$construction/majserveur.exe"
statut=$?
set -e
echo
echo "== Exit status: $statut (0 every base updated, 1 some not updated, 2 ended early, 3 another run on the share)"

echo
echo "== Update files in each base's INSTALLMAJ folder"
for base in BASE1 BASE2 BASE3; do
  dossier="${dossiers[$base]}/INSTALLMAJ"
  if [ -d "$dossier" ]; then
    fichiers=$(find "$dossier" -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | paste -sd '|' - | sed 's/|/, /g')
    echo "$base ($(windows "$dossier")): ${fichiers:-no file}"
  else
    echo "$base: no folder $(windows "$dossier")"
  fi
done

echo
echo "== Completion records in the component's store (base, file, key, value)"
admin enregistrements

echo
echo "== \\\\127.0.0.1\\MERVANT\\TARMELDON\\VERSION.txt (lines end with CR LF)"
sed 's/\r$//' "$demo/partage/TARMELDON/VERSION.txt" | cat -n

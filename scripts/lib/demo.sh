# shellcheck shell=bash
# The demonstration, the same for each build of the program: a share laid out
# from scratch with three bases, the update package beside the program, the
# stand-in component's store, the run, and what the run changed. Sourced by
# demo.sh and demo-windows.sh, which build the program, then set
#
#   construction    the build tree: the program, the package folder beside
#                   it, composant_dba/dba_admin
#   demo            the host folder of the share (partage/) and the bases
#                   (clients/)
#   magasin         the host folder of the component's store
#   exe             the programs' suffix ("" or ".exe")
#
# and define
#
#   demo_executer PROGRAM [ARGS...]   runs one of the build's programs
#   demo_chemin PATH                  a host path as the build's programs see it
#
# before calling demo_derouler.
# shellcheck disable=SC2154

# demo_scenario [SCENARIO]: the scenario the script was asked for.
demo_scenario() {
  scenario="${1:-toutes-les-bases}"
  case "$scenario" in
    toutes-les-bases | une-base-en-echec) ;;
    *) echo "usage: $0 [une-base-en-echec]" >&2; exit 2 ;;
  esac
}

demo_admin() {
  demo_executer "$construction/composant_dba/dba_admin$exe" "$@"
}

demo_derouler() {
  # A clean state each time: the share, the bases, the component's store and
  # the update package beside the program.
  local paquet="$construction/INSTALLMAJ"
  rm -rf "$demo" "$magasin" "$paquet"

  # The share: the list of bases, and the version file of the application.
  mkdir -p "$demo/partage/TARMELDON"
  printf 'BASE1\r\nBASE2\r\nBASE3\r\n' > "$demo/partage/BASES.TXT"
  printf 'Version 7.3.2\r\n' > "$demo/partage/TARMELDON/VERSION.txt"

  # The bases' folders, each with the INSTALLMAJ folder the update files go to.
  local -A dossiers=(
    [BASE1]="$demo/clients/BASE1"
    [BASE2]="$demo/clients/BASE2"
    [BASE3]="$demo/clients/Cabinet Martin"
  )
  local base
  for base in BASE1 BASE2 BASE3; do
    mkdir -p "${dossiers[$base]}/INSTALLMAJ"
  done
  if [[ "$scenario" == une-base-en-echec ]]; then
    rmdir "${dossiers[BASE2]}/INSTALLMAJ"
  fi

  # The update package, with the manifest that names its number.
  mkdir -p "$paquet"
  printf 'numero=733\r\nlibelle=Mise a jour 733 de TARMELDON\r\n' > "$paquet/MANIFESTE.TXT"
  printf 'UPDATE PARAMETRES SET VERSION = 733;\r\n' > "$paquet/MAJ733.SQL"
  printf 'Nouveautés de la version 733\r\n' > "$paquet/Notes de version.txt"

  # The component's store: the default login "ADM" with an empty password,
  # allowed to open the three bases.
  demo_admin creer
  printf '\n' | demo_admin utilisateur ADM
  for base in BASE1 BASE2 BASE3; do
    demo_admin base "$base" "$(demo_chemin "${dossiers[$base]}")"
  done
  demo_admin autoriser ADM BASE1 BASE2 BASE3

  local programme="$construction/majserveur$exe" statut=0
  echo
  echo "== Running $(demo_chemin "$programme") (scenario: $scenario)"
  demo_executer "$programme" || statut=$?
  echo
  echo "== Exit status: $statut (0 every base updated, 1 some not updated, 2 ended early, 3 another run on the share;"
  echo "   4 internal error, 5 share not reservable, 6 display lost: see the README's table)"

  echo
  echo "== Update files in each base's INSTALLMAJ folder"
  local dossier fichiers
  for base in BASE1 BASE2 BASE3; do
    dossier="${dossiers[$base]}/INSTALLMAJ"
    if [[ -d "$dossier" ]]; then
      fichiers=$(find "$dossier" -maxdepth 1 -type f -printf '%f\n' | LC_ALL=C sort | paste -sd '|' - | sed 's/|/, /g')
      echo "$base ($(demo_chemin "$dossier")): ${fichiers:-no file}"
    else
      echo "$base: no folder $(demo_chemin "$dossier")"
    fi
  done

  echo
  echo "== Completion records in the component's store (base, file, key, value)"
  demo_admin enregistrements

  local version="$demo/partage/TARMELDON/VERSION.txt"
  echo
  echo "== $(demo_chemin "$version") (lines end with CR LF)"
  sed 's/\r$//' "$version" | cat -n
}

# shellcheck shell=bash
# Functions the scripts share: installing what the machine lacks, configuring
# and building a build tree, and the Wine prefix of a Windows build tree.
# Sourced, never run:
#
#   source scripts/lib/commun.sh
#
#   MAJ_TACHES      parallel build jobs (default 2)

MAJ_TACHES=${MAJ_TACHES:-2}

# --- Packages ---------------------------------------------------------------

# Installs, from Debian's packages, those of the arguments this machine lacks;
# nothing when none is missing. Works unattended on a fresh machine: as root
# directly, otherwise through sudo, never reading standard input, the package
# lists updated first. A package of the i386 architecture ("wine32:i386")
# adds that architecture first; apt may then upgrade the 64-bit libraries to
# match the 32-bit ones.
maj_installer() {
  local manquants=() paquet
  for paquet in "$@"; do
    [[ $(dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null) == "install ok installed" ]] || manquants+=("$paquet")
  done
  [[ ${#manquants[@]} -eq 0 ]] && return 0

  local sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  echo "Installing: ${manquants[*]}"
  if [[ " ${manquants[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  # Another apt at work on the machine is waited for, not failed on; a
  # configuration file changed locally is kept without asking.
  local apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update </dev/null
  "${apt[@]}" install -y --no-install-recommends -o Dpkg::Options::=--force-confdef \
    -o Dpkg::Options::=--force-confold "${manquants[@]}" </dev/null
}

# What the Linux build, its tests and the demonstration need.
maj_installer_linux() {
  maj_installer cmake ninja-build g++ pkg-config \
    libgtest-dev libgmock-dev libbenchmark-dev \
    libssl-dev \
    qt6-base-dev xvfb xauth x11-utils xdotool fonts-dejavu-core
}

# What the Windows build needs: the 32-bit MinGW cross-compiler, GoogleTest's
# sources, and Wine (32-bit programs run by the 64-bit loader) to run it all,
# with Wine's own fonts: without them Wine takes whatever fonts the machine
# has, and the windows' glyphs and text sizes change from machine to machine.
maj_installer_windows() {
  maj_installer cmake ninja-build googletest wine32:i386 wine64 fonts-wine g++-mingw-w64-i686-posix xvfb
}

# --- Build trees ------------------------------------------------------------

# maj_configurer DOSSIER [CMAKE OPTIONS...]: configures the build tree with
# Ninja from the project's root (the current folder). With --fresh, the
# options given are the whole configuration: none left in the tree by an
# earlier configuration stays.
maj_configurer() {
  local dossier=$1
  shift
  cmake -S . -B "$dossier" -G Ninja "$@"
}

# The same for the Windows build. The toolchain file is only read when a tree
# is configured afresh (a new tree, or --fresh among the options): it is given
# then, and never again (CMake would warn that it went unused).
maj_configurer_windows() {
  local dossier=$1
  shift
  local chaine=()
  if [[ " $* " == *" --fresh "* ]] || ! grep -qs '^CMAKE_TOOLCHAIN_FILE:' "$dossier/CMakeCache.txt"; then
    chaine=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake)
  fi
  maj_configurer "$dossier" "${chaine[@]}" "$@"
}

# maj_construire DOSSIER [TARGET...]: builds the targets (all by default)
# with MAJ_TACHES jobs.
maj_construire() {
  local dossier=$1
  shift
  local cibles=()
  [[ $# -gt 0 ]] && cibles=(--target "$@")
  cmake --build "$dossier" --parallel "$MAJ_TACHES" "${cibles[@]}"
}

# --- Wine -------------------------------------------------------------------

# There is no `wine` command on the PATH: the loaders lie in the package's
# own folder, and wine64 runs the 32-bit programs too.
MAJ_WINE_DOSSIER=/usr/lib/wine

# How a Windows program is run: as a French Windows (ANSI code page 1252),
# whatever the shell's locale. The French locale is given by LANG, not
# LC_ALL: where that locale is not generated on the machine (the usual case),
# LC_ALL would leave Wine without a character set for file names, and every
# name with an accent would be missing. LC_CTYPE keeps file names in UTF-8.
MAJ_WINE=(env -u LC_ALL LANG=fr_FR.UTF-8 LC_CTYPE=C.UTF-8 "$MAJ_WINE_DOSSIER/wine64")

# wine_environnement [DOSSIER]: Wine quiet, without menus or the .NET and
# HTML installers, in the prefix of that build tree (never the home folder's);
# without DOSSIER, in the prefix WINEPREFIX already names.
wine_environnement() {
  if [[ $# -gt 0 ]]; then
    export WINEPREFIX
    WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
  fi
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"winemenubuilder.exe=d;mscoree,mshtml="}
}

# wine_lancer PROGRAM [ARGS...]: runs a Windows program in the prefix.
wine_lancer() {
  "${MAJ_WINE[@]}" "$@"
}

# wine_demarrer DOSSIER: makes the build tree's prefix ready and starts its
# server. Wine's server and services outlive the program that started them
# and keep its output pipes open: started from inside the first test, they
# would make ctest (and any caller that reads the output) wait for ever. They
# are started here, with their output sent nowhere; wine_arreter stops them.
#
# A server of this prefix left by an earlier run (killed before it could stop
# it) holds that run's pipes and state: it is stopped first. A prefix counts
# as laid out only once a marker says its layout ended well; without it (a new
# prefix, or a layout interrupted half-way) the prefix is laid out afresh.
wine_demarrer() {
  wine_environnement "$1"
  local marque="$WINEPREFIX/.maj-prefixe-pret"
  wine_arreter
  if [[ ! -f "$marque" ]]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    if ! wine_lancer wineboot -i </dev/null >/dev/null 2>&1 ||
       ! "$MAJ_WINE_DOSSIER/wineserver" -w </dev/null >/dev/null 2>&1; then
      echo "wine_demarrer: laying out the Wine prefix $WINEPREFIX failed" >&2
      return 1
    fi
    touch "$marque"
  fi
  "$MAJ_WINE_DOSSIER/wineserver" -p </dev/null >/dev/null 2>&1
  wine_lancer wineboot </dev/null >/dev/null 2>&1
  # With no window manager, Wine frames its windows itself: otherwise they
  # show without frames, dialogs are not brought to the front, and each
  # window closed costs seconds. Set once (the registry file shows it once
  # the server has saved it).
  if ! grep -qs '"Managed"="N"' "$WINEPREFIX/user.reg"; then
    wine_lancer reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
  fi
}

# wine_arreter: stops the server of the prefix WINEPREFIX names, and the
# programs of that prefix, and waits until they are gone; nothing when none
# runs.
wine_arreter() {
  if [[ -n "${WINEPREFIX:-}" ]]; then
    "$MAJ_WINE_DOSSIER/wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$MAJ_WINE_DOSSIER/wineserver" -w </dev/null >/dev/null 2>&1 || true
  fi
}

# wine_chemin PATH: a host path as the Windows programs see it (drive Z: is
# the host's root).
wine_chemin() {
  printf 'Z:%s' "${1//\//\\}"
}

# wine_partage PREFIX FOLDER: makes the prefix's share "\\127.0.0.1\MERVANT"
# a link to the host folder, created when missing.
wine_partage() {
  mkdir -p "$2" "$1/dosdevices/unc/127.0.0.1"
  ln -sfn "$2" "$1/dosdevices/unc/127.0.0.1/MERVANT"
}

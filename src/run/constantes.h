#pragma once
// The constants of the build: the program takes no arguments and reads no
// settings. The platforms take the share's name from here.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace maj {

namespace constantes {
inline constexpr std::string_view APPLICATION = "TARMELDON";
inline constexpr std::string_view UTILISATEUR_DEFAUT = "ADM";
inline constexpr std::string_view MOT_PASSE_DEFAUT = "";
inline constexpr std::string_view NUM_MAJ = "733";
inline constexpr std::string_view FICHIER_MARQUEUR = "INSTALLMAJ";
inline constexpr std::string_view DOSSIER_INSTALLMAJ = "INSTALLMAJ";
inline constexpr std::string_view PARTAGE = "\\\\127.0.0.1\\MERVANT";
inline constexpr std::string_view FICHIER_BASES = "\\\\127.0.0.1\\MERVANT\\BASES.TXT";
inline constexpr std::string_view DOSSIER_VERSION = "\\\\127.0.0.1\\MERVANT\\TARMELDON";
inline constexpr std::string_view FICHIER_VERSION = "\\\\127.0.0.1\\MERVANT\\TARMELDON\\VERSION.txt";
inline constexpr int NOMBRE_BASES = 30;
// A longer line of the base list is a read failure there: no base has such a
// name, and the line is never held whole.
inline constexpr std::size_t LONGUEUR_MAX_NOM_BASE = 4096;
// The largest version file the refresh rewrites: it is rewritten whole in
// memory, and grows by one line end per run, so that a larger one is no
// version file; it is left as it is.
inline constexpr std::uint64_t TAILLE_MAX_VERSION = 256u << 20;
// How many of the names listed after the 30th line are reported as not updated.
inline constexpr std::size_t NOMBRE_MAX_BASES_SUIVANTES = 100;
}  // namespace constantes

}  // namespace maj

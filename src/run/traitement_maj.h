#pragma once
// The update run: applies update "733" to every base listed on the share.
// This header holds the run-wide values (the module `Variable`), shared by the
// progress window and the login dialog, and the constants of the build.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/systeme.h"

namespace maj {

struct Variable {
    std::string G_Utilisateur;
    std::string G_MotPasse;
    bool G_Annule = false;
    std::shared_ptr<ListeurDossiers> G_Fso;
    bool G_MajOk = false;
    std::string G_NumMAJ;
};

// Constants of the build: the program takes no arguments and reads no settings.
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
// How many of the names listed after the 30th line are reported as not updated.
inline constexpr std::size_t NOMBRE_MAX_BASES_SUIVANTES = 100;
}  // namespace constantes

// The 30 base names, at positions 1 to 30.
class ListeBases {
public:
    std::string& operator()(int position) { return noms_.at(static_cast<std::size_t>(position - 1)); }
    const std::string& operator()(int position) const {
        return noms_.at(static_cast<std::size_t>(position - 1));
    }

private:
    std::array<std::string, constantes::NOMBRE_BASES> noms_{};
};

}  // namespace maj

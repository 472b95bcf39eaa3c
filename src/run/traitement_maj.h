#pragma once
// The update run: applies update "733" to every base listed on the share.
// This header holds the run-wide values (the module `Variable`), shared by the
// progress window and the login dialog; the constants of the build are in
// run/constantes.h.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/systeme.h"
#include "run/constantes.h"

namespace maj {

struct Variable {
    std::string G_Utilisateur;
    std::string G_MotPasse;
    bool G_Annule = false;
    std::shared_ptr<ListeurDossiers> G_Fso;
    bool G_MajOk = false;
    std::string G_NumMAJ;
};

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

// The stand-in's store reader: any text is either refused with a diagnostic
// or read into content that is valid, and that writes back to a text.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "composant_dba/magasin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const std::string_view texte(reinterpret_cast<const char*>(donnees), taille);
    composant_dba::Diagnostic diagnostic;
    const auto contenu = composant_dba::Analyser(texte, diagnostic);
    if (!contenu) {
        if (!diagnostic.erreur.echec() || diagnostic.texte.empty()) std::abort();
        return 0;
    }
    if (composant_dba::Valider(*contenu)) std::abort();
    if (composant_dba::Ecrire(*contenu).rfind(composant_dba::SIGNATURE, 0) != 0) std::abort();
    return 0;
}

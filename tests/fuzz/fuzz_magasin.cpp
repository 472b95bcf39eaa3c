// The stand-in's store reader: any text is either refused with a diagnostic
// or read into content that is valid, and whose written text reads back to
// the same text.

#include <cstdint>
#include <cstdlib>
#include <string>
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
    const std::string ecrit = composant_dba::Ecrire(*contenu);
    if (ecrit.rfind(composant_dba::SIGNATURE, 0) != 0) std::abort();
    composant_dba::Diagnostic relu;
    const auto encore = composant_dba::Analyser(ecrit, relu);
    if (!encore || composant_dba::Ecrire(*encore) != ecrit) std::abort();
    return 0;
}

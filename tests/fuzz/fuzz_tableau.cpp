// The CDynArray text form: any text is either refused or read into fields
// that write back to the same text, field by field as the count says; a
// field set from any value reads back as that value or is refused, and the
// whole text then still says what the fields say.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "composant_dba/tableau.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    if (taille < 2) return 0;
    const int indice = static_cast<int>(donnees[0]) - 8;  // a few invalid numbers too
    const std::string texte(reinterpret_cast<const char*>(donnees) + 1, taille - 1);
    const auto separation = texte.find('\0');
    const std::string valeur = separation == std::string::npos ? "" : texte.substr(separation + 1);

    composant_dba::TableauDynamique tableau;
    if (!tableau.DefinirTexte(texte).echec()) {
        const auto relu = tableau.Texte();
        if (!relu.ok() || *relu != texte) std::abort();
        const auto nombre = tableau.DCount();
        const auto champs = composant_dba::TableauDynamique::Decouper(texte);
        if (!nombre.ok() || !champs || static_cast<std::size_t>(*nombre) != champs->size()) std::abort();
        for (int k = 1; k <= *nombre; ++k)
            if (tableau.Champ(k).valeur_ou("\x01?") != (*champs)[k - 1]) std::abort();
    }

    const auto avant = tableau.Texte();
    if (tableau.DefinirChamp(indice, valeur).echec()) {
        if (tableau.Texte().valeur_ou("") != avant.valeur_ou("")) std::abort();  // refused: nothing changed
        return 0;
    }
    if (tableau.Champ(indice).valeur_ou("\x01?") != valeur) std::abort();
    const auto texteFinal = tableau.Texte();
    if (!texteFinal.ok()) std::abort();
    composant_dba::TableauDynamique copie;
    if (copie.DefinirTexte(*texteFinal).echec()) std::abort();
    if (copie.Texte().valeur_ou("\x01?") != *texteFinal) std::abort();
    return 0;
}

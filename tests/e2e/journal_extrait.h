#pragma once
// The journal's lines that an unattended run writes on its error stream,
// each marked, set apart from the operator's messages, on every system.

#include <string>
#include <string_view>

namespace maj::test {

// The journal's lines of an error stream, taken out of it, whole, each
// ending with "\n"; `erreurs` keeps the rest, byte for byte.
inline std::string ExtraireJournal(std::string& erreurs) {
    const std::string marque = "[journal] ";
    std::string journal;
    std::string reste;
    for (std::size_t debut = 0; debut < erreurs.size();) {
        std::size_t fin = erreurs.find('\n', debut);
        fin = fin == std::string::npos ? erreurs.size() : fin + 1;
        const std::string_view ligne(erreurs.data() + debut, fin - debut);
        (ligne.starts_with(marque) ? journal : reste).append(ligne);
        debut = fin;
    }
    erreurs = std::move(reste);
    return journal;
}

}  // namespace maj::test

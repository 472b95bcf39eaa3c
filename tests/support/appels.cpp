/*
 * Keeps the lines of the call log that start with any given prefix, in log order.
 */
#include "support/appels.h"

namespace maj::test {

std::vector<std::string> Appels::Filtrer(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> retenues;
    for (const std::string& ligne : lignes_)
        for (const std::string& prefixe : prefixes)
            if (ligne.compare(0, prefixe.size(), prefixe) == 0) {
                retenues.push_back(ligne);
                // A line that matches several prefixes is kept only once.
                break;
            }
    return retenues;
}

}  // namespace maj::test

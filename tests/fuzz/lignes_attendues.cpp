/*
 * Scans the bytes once, closing a line at each CR and skipping an LF right after it.
 */
#include "lignes_attendues.h"

namespace maj::fuzz {

std::vector<std::string> LignesAttendues(std::string_view octets) {
    std::vector<std::string> lignes;
    std::string ligne;
    // Bytes after the last CR make a last line, so "a\r" gives just ["a"].
    bool ouverte = false;
    for (std::size_t k = 0; k < octets.size(); ++k) {
        if (octets[k] == '\r') {
            lignes.push_back(ligne);
            ligne.clear();
            ouverte = false;
            if (k + 1 < octets.size() && octets[k + 1] == '\n') ++k;
        } else {
            ligne.push_back(octets[k]);
            ouverte = true;
        }
    }
    if (ouverte) lignes.push_back(ligne);
    return lignes;
}

}  // namespace maj::fuzz

/*
 * Picks a user id and a group id, other than the process's own, that a file made by a test can be
 * given with chown. `AutreProprietaire` refuses unless the effective user is root, then asks
 * `AutreIdentifiant` once for the user map and once for the group map; each scans the "inside
 * outside count" lines of a /proc map. If either map gives no candidate, the function returns none
 * and writes why into `pourquoi`.
 */
#include "support/identites.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace maj::test {
namespace {

// An id mapped by `carte` (/proc/self/uid_map or gid_map) other than
// `actuel` and than -1, which chown takes as "unchanged": `prefere` where it
// is mapped, else the first that fits.
std::optional<unsigned long> AutreIdentifiant(const char* carte, unsigned long actuel, unsigned long prefere) {
    // The -1 that chown reads as "leave unchanged", widened to unsigned long so that it compares
    // with the ids read from the map.
    const unsigned long inchange = static_cast<uid_t>(-1);
    std::ifstream flux(carte);
    std::optional<unsigned long> premier;
    for (std::string ligne; std::getline(flux, ligne);) {
        std::istringstream champs(ligne);
        unsigned long interieur = 0, exterieur = 0, nombre = 0;
        // Lines that do not hold three numbers are skipped.
        if (!(champs >> interieur >> exterieur >> nombre)) continue;
        // The preferred id is taken as soon as some range covers it, inside <= prefere < inside +
        // count. With "0 0 4294967295" and own id 0, 4321 is returned at once.
        if (prefere >= interieur && prefere - interieur < nombre && prefere != actuel) return prefere;
        // The fallback is the first usable id among the first three of a range. With only "0 1000
        // 1" and own id 0, the one mapped id is the process's own, so the result is none.
        for (unsigned long k = 0; k < nombre && k < 3 && !premier; ++k)
            if (interieur + k != actuel && interieur + k != inchange) premier = interieur + k;
    }
    return premier;
}

}  // namespace

std::optional<Proprietaire> AutreProprietaire(std::string& pourquoi) {
    if (::geteuid() != 0) {
        pourquoi = "not root: no right to give a file to another owner";
        return std::nullopt;
    }
    const auto uid = AutreIdentifiant("/proc/self/uid_map", ::geteuid(), 4321);
    const auto gid = AutreIdentifiant("/proc/self/gid_map", ::getegid(), 4322);
    if (!uid || !gid) {
        pourquoi = std::string("this user namespace maps no ") + (!uid ? "user" : "group") +
                   " id other than this process's own (/proc/self/" + (!uid ? "uid" : "gid") + "_map)";
        return std::nullopt;
    }
    return Proprietaire{static_cast<uid_t>(*uid), static_cast<gid_t>(*gid)};
}

}  // namespace maj::test

#pragma once
// Extended attributes of a file for the tests: a user's own and an access
// list naming a user, kept as the system keeps them (the ACL is the attribute
// "system.posix_acl_access").

#include <sys/xattr.h>

#include <cstdint>
#include <optional>
#include <string>

namespace maj::test {

inline std::optional<std::string> AttributEtendu(const std::string& chemin, const std::string& nom) {
    std::string valeur(4096, '\0');
    const ssize_t taille = ::lgetxattr(chemin.c_str(), nom.c_str(), valeur.data(), valeur.size());
    if (taille < 0) return std::nullopt;
    valeur.resize(static_cast<std::size_t>(taille));
    return valeur;
}

inline bool PoserAttribut(const std::string& chemin, const std::string& nom, const std::string& valeur) {
    return ::lsetxattr(chemin.c_str(), nom.c_str(), valeur.data(), valeur.size(), 0) == 0;
}

// An access list that also lets user 4321 read and write: owner rw, that
// user rw, group r, mask rw, others nothing (the system's binary form).
inline std::string AclAvecUnUtilisateur() {
    std::string acl;
    auto mot32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) acl += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto entree = [&](std::uint16_t etiquette, std::uint16_t droits, std::uint32_t id) {
        acl += static_cast<char>(etiquette & 0xFF);
        acl += static_cast<char>(etiquette >> 8);
        acl += static_cast<char>(droits & 0xFF);
        acl += static_cast<char>(droits >> 8);
        mot32(id);
    };
    constexpr std::uint32_t Aucun = 0xFFFFFFFF;
    mot32(2);  // version
    entree(0x01, 6, Aucun);  // owner
    entree(0x02, 6, 4321);   // user 4321
    entree(0x04, 4, Aucun);  // group
    entree(0x10, 6, Aucun);  // mask
    entree(0x20, 0, Aucun);  // others
    return acl;
}

inline constexpr const char* AttributAcl = "system.posix_acl_access";
inline constexpr const char* AttributUtilisateur = "user.majserveur.essai";

}  // namespace maj::test

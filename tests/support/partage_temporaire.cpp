/*
 * Gives each test a scratch folder, together with helpers that read and write files by paths
 * relative to it. On POSIX the folder is a new mkdtemp folder, removed with its contents on
 * destruction. On Windows it is the fixed folder named by MAJ_ESSAIS, emptied at construction and
 * again at destruction. Relative paths are texts whose bytes are taken as UTF-8 in both
 * directions.
 */
#include "support/partage_temporaire.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace maj::test {
namespace {

// Relative paths are UTF-8 texts, as the program's paths are, on every platform.
std::filesystem::path DepuisTexte(const std::string& texte) {
    // The bytes are copied unchanged into a u8string, so the path reads them as UTF-8 whatever the
    // current locale.
    return std::filesystem::path(std::u8string(texte.begin(), texte.end()));
}

std::string VersTexte(const std::filesystem::path& chemin) {
    // The reverse of `DepuisTexte`: the path's UTF-8 bytes are copied into a plain string.
    const std::u8string texte = chemin.u8string();
    return std::string(texte.begin(), texte.end());
}

}  // namespace

#ifdef _WIN32
namespace {

// Empties the tests' folder; the share's folder stays, empty, so that the
// prefix's link to it always names a folder.
void Vider(const std::filesystem::path& dossier) {
    // Errors are swallowed, so an entry that cannot be removed just stays.
    std::error_code ignoree;
    for (const auto& entree : std::filesystem::directory_iterator(dossier, ignoree))
        if (entree.path().filename() != "partage") std::filesystem::remove_all(entree.path(), ignoree);
    for (const auto& entree : std::filesystem::directory_iterator(dossier / "partage", ignoree))
        std::filesystem::remove_all(entree.path(), ignoree);
    // This makes "partage" again if it was missing.
    std::filesystem::create_directories(dossier / "partage", ignoree);
}

}  // namespace

DossierTemporaire::DossierTemporaire() {
    const char* essais = std::getenv("MAJ_ESSAIS");
    // An empty value is refused like a missing one, since it would name no folder.
    if (essais == nullptr || *essais == '\0') throw std::runtime_error("MAJ_ESSAIS is not set");
    chemin_ = essais;
    Vider(chemin_);
}

DossierTemporaire::~DossierTemporaire() { Vider(chemin_); }
#else
DossierTemporaire::DossierTemporaire() : DossierTemporaire(std::filesystem::temp_directory_path()) {}

DossierTemporaire::DossierTemporaire(const std::filesystem::path& parent) {
    // mkdtemp replaces the XXXXXX in place, so the template must be a writable buffer.
    std::string modele = (parent / "majserveur-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + parent.string());
    chemin_ = modele;
}

DossierTemporaire::~DossierTemporaire() {
    std::error_code ignoree;
    // Restoring full rights on the top folder first keeps a test that took them away from blocking
    // the removal.
    std::filesystem::permissions(chemin_, std::filesystem::perms::all, ignoree);
    std::filesystem::remove_all(chemin_, ignoree);
}
#endif

std::string DossierTemporaire::Natif(const std::string& relatif) const {
    // An empty relative path yields the folder itself, with no trailing separator.
    return VersTexte(relatif.empty() ? chemin_ : chemin_ / DepuisTexte(relatif));
}

void DossierTemporaire::Ecrire(const std::string& relatif, const std::string& octets) const {
    const auto chemin = chemin_ / DepuisTexte(relatif);
    // Missing parent folders are made first; a failure there throws.
    std::filesystem::create_directories(chemin.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of the statement.
    std::ofstream(chemin, std::ios::binary) << octets;
}

std::optional<std::string> DossierTemporaire::Lire(const std::string& relatif) const {
    std::ifstream flux(chemin_ / DepuisTexte(relatif), std::ios::binary);
    // A missing or unreadable file gives none, which tells it apart from an empty one.
    if (!flux) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(flux), {});
}

void DossierTemporaire::CreerDossier(const std::string& relatif) const {
    std::filesystem::create_directories(chemin_ / DepuisTexte(relatif));
}

}  // namespace maj::test

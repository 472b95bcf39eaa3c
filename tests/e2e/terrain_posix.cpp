// The ground on Linux: the places the test build of the program was given.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "e2e/journal_extrait.h"
#include "e2e/terrain.h"
#include "composant_dba/lancement.h"

namespace maj::test {

namespace fs = std::filesystem;

// The places come from the build; the package is the INSTALLMAJ folder beside the program, and the
// base folders lie under "clients" in the test ground.
Terrain::Terrain()
    : programme_(fs::path(MAJ_E2E_PROGRAMME).parent_path().string()),
      paquet_(Sous(programme_, "INSTALLMAJ")),
      partage_(MAJ_E2E_PARTAGE),
      magasin_(MAJ_E2E_MAGASIN),
      clients_(Sous(MAJ_E2E_TERRAIN, "clients")) {}

// Nothing to prepare on Linux, so SetUp never stops at its fatal-failure check.
void Terrain::PreparerSysteme() {}

std::string Terrain::Programme() const { return MAJ_E2E_PROGRAMME; }

// In the C locale whatever the machine's, so that names on disk are read in
// one encoding on every machine; a test that needs another says so.
std::vector<std::string> Terrain::EnvironnementSansAffichage() {
    // Without the display variables the program finds no display; the locale variables are dropped
    // so LC_ALL=C, added next, is the only locale setting given.
    auto environnement =
        EnvironnementSans({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "LC_CTYPE", "LANG"});
    environnement.push_back("LC_ALL=C");
    return environnement;
}

IssueProgramme Terrain::LancerSansOperateur() const { return LancerSansOperateur({Programme()}); }

IssueProgramme Terrain::LancerSansOperateur(const std::vector<std::string>& commande) const {
    const Issue fin = Lancer(commande, "", EnvironnementSansAffichage());
    // The journal starts empty and is filled on the next line from the error stream's text.
    IssueProgramme issue{fin.statut, fin.sortie, fin.erreurs, "", fin.delaiDepasse};
    issue.journal = ExtraireJournal(issue.erreurs);
    return issue;
}

std::string Terrain::Sous(const std::string& dossier, const std::string& nom) { return (fs::path(dossier) / nom).string(); }

// Binary mode keeps CRLF and NUL bytes as they are; a file that cannot be opened gives nullopt,
// which Version and PaquetCopie take as missing.
std::optional<std::string> Terrain::Lire(const std::string& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    if (!flux) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(flux), {});
}

void Terrain::Ecrire(const std::string& chemin, const std::string& octets) {
    // The parents are made first, so a file can be written into a folder SetUp has just removed.
    fs::create_directories(fs::path(chemin).parent_path());
    // The temporary stream truncates any earlier file and closes at the end of the statement,
    // before the program reads it.
    std::ofstream(chemin, std::ios::binary) << octets;
}

void Terrain::CreerDossiers(const std::string& dossier) { fs::create_directories(dossier); }

// A missing path removes nothing; the throwing overload is used, so other errors throw.
void Terrain::Supprimer(const std::string& chemin) { fs::remove_all(chemin); }

// symlink_status counts a link as existing even when what it points to is missing.
bool Terrain::Existe(const std::string& chemin) { return fs::exists(fs::symlink_status(chemin)); }

std::vector<std::string> Terrain::Contenu(const std::string& dossier) {
    std::vector<std::string> noms;
    std::error_code erreur;
    // The error_code overload turns a missing folder into an empty range instead of an exception;
    // the sort makes the order independent of the directory's.
    for (const auto& entree : fs::directory_iterator(dossier, erreur)) noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

}  // namespace maj::test

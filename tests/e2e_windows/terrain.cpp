/*
 * Builds the ground for an end-to-end run of the program under Windows. The constructor fixes
 * every folder from the MAJ_ESSAIS environment variable. SetUp empties the share and the test
 * folders, writes a version file and a base list on the share, and copies the program beside an
 * update package. It then records a user, the three bases and that user's rights in the
 * component's store. After a run, the checks read the store, compare the package with each base's
 * INSTALLMAJ folder, and read the version file back; LancerSansOperateur runs the copied program
 * and pulls the journal out of its error stream.
 */
#include "e2e_windows/terrain.h"

#include "e2e/journal_extrait.h"

#include <windows.h>

#include <cstdlib>

#include "com/composant_inscrit.h"
#include "com/disque.h"
#include "platform/win32/texte_large.h"
#include "standin/disposition.h"

namespace maj::test {

namespace {

// Returns an empty string when MAJ_ESSAIS is unset, so the constructor still builds paths such as
// "\magasin" and SetUp's first assertion stops the test.
std::string DossierDesEssais() {
    const char* essais = std::getenv("MAJ_ESSAIS");
    return essais ? essais : "";
}

}  // namespace

TerrainWindows::TerrainWindows()
    : essais_(DossierDesEssais()),
      partage_("\\\\127.0.0.1\\MERVANT"),
      // A space, an apostrophe and an accent: the copy commands and the
      // update request carry the program's folder.
      programme_(essais_ + "\\Programme d'été"),
      paquet_(programme_ + "\\INSTALLMAJ"),
      magasin_(essais_ + "\\magasin"),
      clients_(essais_ + "\\clients") {}

void TerrainWindows::SetUp() {
    // ASSERT returns from SetUp on failure, so no later step touches paths that are relative to
    // the current directory.
    ASSERT_FALSE(essais_.empty()) << "MAJ_ESSAIS is not set";
    // An empty message is the result this fixture accepts as a successful registration.
    ASSERT_EQ(InscrireComposant(), "");
    ASSERT_TRUE(disque::EstDossier(partage_)) << partage_ << " is not laid out";
    // Only the share's entries are removed; the share itself must already exist, as checked just
    // above.
    for (const std::string& nom : disque::Contenu(partage_)) disque::Supprimer(partage_ + "\\" + nom);
    // Removing these folders first gives every test the same starting layout, whatever an earlier
    // test left behind.
    for (const std::string& dossier : {programme_, magasin_, clients_}) disque::Supprimer(dossier);

    disque::Ecrire(partage_ + "\\TARMELDON\\VERSION.txt", VersionAvant);
    // The base list uses CRLF line ends and gives the names in the same order as NomsBases, "Base
    // Une" included.
    disque::Ecrire(partage_ + "\\BASES.TXT", "Base Une\r\nBASE2\r\nBASE3\r\n");

    disque::CreerDossiers(programme_);
    // FALSE lets CopyFileW overwrite the target. Both paths are converted to wide strings so the
    // accented, spaced folder name reaches the system intact.
    ASSERT_TRUE(::CopyFileW(win32::Large(disque::DepuisHote(MAJ_E2E_PROGRAMME)).c_str(),
                            win32::Large(programme_ + "\\majserveur.exe").c_str(), FALSE));
    disque::Ecrire(paquet_ + "\\MANIFESTE.TXT", "# Mise à jour 733\r\nnumero=733\r\nlibelle=Tarifs 2025\r\n");
    disque::Ecrire(paquet_ + "\\MAJ733.SQL", "UPDATE PARAMETRES SET VERSION = 733;\r\n");
    disque::Ecrire(paquet_ + "\\Notes de version.txt", "Nouveautés de la 733\r\n");
    // The explicit length 4 keeps the leading NUL byte in the string, which matters because
    // PaquetCopie compares the files byte for byte.
    disque::Ecrire(paquet_ + "\\TARIFS.DAT", std::string("\x00\x80\xE9\xFF", 4));

    // Each base also gets an empty INSTALLMAJ folder, so RienCopie holds before any run.
    Changer([&](composant_dba::Contenu& c) {
        c.DefinirUtilisateur(UtilisateurDeTest("ADM", ""));
        for (const auto& base : NomsBases()) {
            disque::CreerDossiers(DossierBase(base) + "\\INSTALLMAJ");
            c.DefinirBase({base, DossierBase(base)});
            c.AjouterDroit({"ADM", base});
        }
    });
}

const std::vector<std::string>& TerrainWindows::NomsBases() {
    static const std::vector<std::string> noms{"Base Une", "BASE2", "BASE3"};
    return noms;
}

void TerrainWindows::Changer(const std::function<void(composant_dba::Contenu&)>& changement) const {
    Disposer(composant_dba::Magasin(magasin_), changement);
}

// A failed read records a test failure but returns an empty Contenu, so lookups such as
// AEnregistrement then return false instead of dereferencing nothing.
composant_dba::Contenu TerrainWindows::Magasin() const {
    auto contenu = composant_dba::Magasin(magasin_).Lire();
    EXPECT_TRUE(contenu.ok());
    return contenu.ok() ? *contenu : composant_dba::Contenu{};
}

bool TerrainWindows::AEnregistrement(const std::string& base, const std::string& cle) const {
    // Looks in the base's "INSTALLMAJ" file for the record with key cle, "733" by default.
    return Magasin().TrouverEnregistrement(base, "INSTALLMAJ", cle) != nullptr;
}

// The loop walks the package's files, not the base folder's. Extra files in the base folder pass;
// a missing or differing file fails; an empty package passes.
bool TerrainWindows::PaquetCopie(const std::string& base) const {
    for (const std::string& nom : disque::Contenu(paquet_)) {
        const auto copie = disque::Lire(DossierBase(base) + "\\INSTALLMAJ\\" + nom);
        if (!copie || *copie != disque::Lire(paquet_ + "\\" + nom)) return false;
    }
    return true;
}

bool TerrainWindows::RienCopie(const std::string& base) const {
    return disque::Contenu(DossierBase(base) + "\\INSTALLMAJ").empty();
}

std::optional<std::string> TerrainWindows::Version() const {
    return disque::Lire(partage_ + "\\TARMELDON\\VERSION.txt");
}

// The store's folder and empty DISPLAY and WAYLAND_DISPLAY values are passed to the process.
IssueWindows TerrainWindows::LancerSansOperateur() const {
    IssueWindows issue = LancerWindows(programme_ + "\\majserveur.exe",
                                       {"MAJ_MAGASIN_DBA=" + magasin_, "DISPLAY=", "WAYLAND_DISPLAY="});
    issue.journal = ExtraireJournal(issue.erreurs);
    return issue;
}

}  // namespace maj::test

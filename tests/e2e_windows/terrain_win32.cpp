// The ground under Wine: the share "\\127.0.0.1\MERVANT", the program copied
// into a folder of the tests' folder, and the stand-in registered in the
// prefix.

#include <windows.h>

#include <cstdlib>

#include "com/composant_inscrit.h"
#include "com/disque.h"
#include "e2e/journal_extrait.h"
#include "e2e/terrain.h"
#include "e2e_windows/lancement.h"
#include "platform/win32/texte_large.h"

namespace maj::test {

namespace {

// Returns an empty string when MAJ_ESSAIS is unset; PreparerSysteme asserts on this before using
// any path.
std::string DossierDesEssais() {
    const char* essais = std::getenv("MAJ_ESSAIS");
    return essais ? essais : "";
}

}  // namespace

// The variable is read at each use, so each folder is built from its current value, and an unset
// variable yields paths beginning with a backslash.
Terrain::Terrain()
    // A space, an apostrophe and an accent: the copy commands and the
    // update request carry the program's folder.
    : programme_(DossierDesEssais() + "\\Programme d'été"),
      paquet_(Sous(programme_, "INSTALLMAJ")),
      partage_("\\\\127.0.0.1\\MERVANT"),
      magasin_(DossierDesEssais() + "\\magasin"),
      clients_(DossierDesEssais() + "\\clients") {}

// Only the program folder is rebuilt here; the share is checked for existence but not emptied.
void Terrain::PreparerSysteme() {
    ASSERT_FALSE(DossierDesEssais().empty()) << "MAJ_ESSAIS is not set";
    ASSERT_EQ(InscrireComposant(), "");
    ASSERT_TRUE(disque::EstDossier(partage_)) << partage_ << " is not laid out";
    // Removing and then recreating the folder drops any earlier copy of the program before the
    // fresh one is made.
    Supprimer(programme_);
    CreerDossiers(programme_);
    // The copy goes to the very path Programme() returns, so LancerSansOperateur runs this copy.
    ASSERT_TRUE(::CopyFileW(win32::Large(disque::DepuisHote(MAJ_E2E_PROGRAMME)).c_str(),
                            win32::Large(Programme()).c_str(), FALSE));
}

std::string Terrain::Programme() const { return Sous(programme_, "majserveur.exe"); }

// Each entry is a NAME=value string, and the two display variables are given empty values.
std::vector<std::string> Terrain::VariablesSansOperateur() const {
    return {"MAJ_MAGASIN_DBA=" + magasin_, "DISPLAY=", "WAYLAND_DISPLAY="};
}

IssueProgramme Terrain::LancerSansOperateur() const {
    const IssueWindows fin = LancerWindows(Programme(), VariablesSansOperateur());
    // The Windows outcome's fields are placed by position into IssueProgramme, with an empty
    // journal that is filled from the error stream on the next line.
    IssueProgramme issue{fin.statut, fin.sortie, fin.erreurs, "", fin.delaiDepasse};
    issue.journal = ExtraireJournal(issue.erreurs);
    return issue;
}

// Joins with a single backslash and does not check for a trailing separator, so a folder ending in
// "\" would give a doubled one.
std::string Terrain::Sous(const std::string& dossier, const std::string& nom) { return dossier + "\\" + nom; }
// These static helpers pass straight through to disque.
std::optional<std::string> Terrain::Lire(const std::string& chemin) { return disque::Lire(chemin); }
void Terrain::Ecrire(const std::string& chemin, const std::string& octets) { disque::Ecrire(chemin, octets); }
void Terrain::CreerDossiers(const std::string& dossier) { disque::CreerDossiers(dossier); }
void Terrain::Supprimer(const std::string& chemin) { disque::Supprimer(chemin); }
bool Terrain::Existe(const std::string& chemin) { return disque::Existe(chemin); }
std::vector<std::string> Terrain::Contenu(const std::string& dossier) { return disque::Contenu(dossier); }

}  // namespace maj::test

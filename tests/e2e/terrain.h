#pragma once
// The ground of an end-to-end test, the same on both systems: the share, the
// component's store, the base folders, and the program with its update
// package beside it. Each test lays it out anew; the tests run one at a time.
//
// On Linux everything lies at the fixed places the test build of the program
// was given (terrain_posix.cpp). Under Wine the share is "\\127.0.0.1\MERVANT"
// (a link of the prefix to the tests' folder, see tests/support/partage_wine.sh),
// the program is copied into a folder of its own, and the stand-in is
// registered as the real component is (e2e_windows/terrain_win32.cpp).
// Paths are the system's own, as texts (UTF-8 on Windows).

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "composant_dba/magasin.h"

namespace maj::test {

// A run of the program. Its error stream holds the operator's messages and,
// when nobody is there, the lines of its journal, marked: they are set apart.
struct IssueProgramme {
    long statut = -1;  // exit status; -1 when the program did not end by itself
    std::string sortie;
    std::string erreurs;  // the operator's messages
    std::string journal;  // the journal's lines, whole, each ending with "\n"
    bool delaiDepasse = false;
};

class Terrain : public ::testing::Test {
public:
    // Three bases, one with a space in its name and folder; the default
    // login "ADM" with an empty password, allowed to open all three; a
    // package for update 733; a version file holding one line.
    void SetUp() override;

    static const std::vector<std::string>& NomsBases();
    std::string DossierBase(const std::string& base) const { return Sous(clients_, base); }
    std::string Programme() const;

    void ListeBases(const std::string& octets) const;
    void Changer(const std::function<void(composant_dba::Contenu&)>& changement) const;
    composant_dba::Contenu Magasin() const;
    bool AEnregistrement(const std::string& base, const std::string& cle = "733") const;

    // Every file of the package lies, byte for byte, in the base's folder.
    bool PaquetCopie(const std::string& base) const;
    // The base's INSTALLMAJ folder holds no file.
    bool RienCopie(const std::string& base) const;
    std::optional<std::string> Version() const;

    // The program with nobody to answer: no display, no terminal.
    IssueProgramme LancerSansOperateur() const;
#ifdef _WIN32
    // The environment changes of a run with nobody to answer ("NOM=valeur",
    // "NOM=" removed): no display, the tests' store.
    std::vector<std::string> VariablesSansOperateur() const;
#else
    // The same, with `commande` started as the program (a wrapper).
    IssueProgramme LancerSansOperateur(const std::vector<std::string>& commande) const;
    // The environment of a run without a display, in the C locale.
    static std::vector<std::string> EnvironnementSansAffichage();
#endif

    // The text the component holds for a native path, as its store's tool
    // writes it (on Linux the path's bytes read as Windows-1252, which the
    // component turns back into the same bytes).
    static std::string TexteDuChemin(const std::string& chemin);
    // Files and folders, through the system's own functions.
    static std::string Sous(const std::string& dossier, const std::string& nom);
    static std::optional<std::string> Lire(const std::string& chemin);
    // Creates or replaces the file, and its missing parents.
    static void Ecrire(const std::string& chemin, const std::string& octets);
    static void CreerDossiers(const std::string& dossier);
    // Removes the file, or the folder and all it holds; nothing when missing.
    static void Supprimer(const std::string& chemin);
    static bool Existe(const std::string& chemin);
    // Names lying directly in the folder, sorted; none when it is missing.
    static std::vector<std::string> Contenu(const std::string& dossier);

    static constexpr const char* VersionAvant = "Version 7.3.2 du 12/03\r\n";

    const std::string programme_;  // the program's folder
    const std::string paquet_;
    const std::string partage_;
    const std::string magasin_;
    const std::string clients_;

protected:
    Terrain();

private:
    // What the system needs before the ground is laid out.
    void PreparerSysteme();
};

}  // namespace maj::test

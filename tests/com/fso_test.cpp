// The folder listing through the system's real file-system object, on the
// local disk and on a network share, with names the code page must carry.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "com/disque.h"
#include "platform/win32/com/com_initialise.h"
#include "platform/win32/com/listeur_fso.h"

namespace maj::test {
namespace {

// A folder holding files with spaces and accents in their names and a
// sub-folder with a file of its own.
void Garnir(const std::string& dossier) {
    for (const char* nom : {"Résumé été.txt", "MAJ733.SQL", "Notes de version.txt", "Sous-dossier\\Caché.txt"})
        disque::Ecrire(dossier + "\\" + nom, "contenu");
}

std::vector<std::string> Attendus(const std::string& dossier) {
    std::vector<std::string> chemins;
    for (const char* nom : {"MAJ733.SQL", "Notes de version.txt", "Résumé été.txt"})
        chemins.push_back(dossier + "\\" + nom);
    return chemins;
}

class ListeurFso : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(com.Etat());
        auto cree = win32::CreerListeurFso();
        ASSERT_TRUE(cree.ok()) << std::hex << cree.erreur().numero;
        listeur = std::move(*cree);
        local = disque::DossierTemporaire("liste fso");
    }
    void TearDown() override { disque::Supprimer(local); }

    // Sorted: the order is the object's, which depends on the file system.
    std::vector<std::string> Lister(const std::string& dossier) {
        auto fichiers = listeur->FichiersDuDossier(dossier);
        EXPECT_TRUE(fichiers.ok()) << std::hex << fichiers.erreur().numero;
        std::vector<std::string> tries = fichiers.valeur_ou({});
        std::sort(tries.begin(), tries.end());
        return tries;
    }

    win32::ComInitialise com;
    std::unique_ptr<ListeurDossiers> listeur;
    std::string local;
};

TEST_F(ListeurFso, ListsEveryFileOfALocalFolderWithItsFullPathButNoSubFolder) {
    const std::string dossier = local + "\\Paquet à copier";
    Garnir(dossier);
    EXPECT_EQ(Lister(dossier), Attendus(dossier));
}

TEST_F(ListeurFso, ListsAFolderOfTheNetworkShare) {
    // The share \\127.0.0.1\<name> is the prefix's folder dosdevices\unc\127.0.0.1\<name>.
    const std::string nom = "ESSAICOM" + std::to_string(::GetCurrentProcessId());
    const std::string racine = disque::DepuisHote(disque::PrefixeWine()) + "\\dosdevices\\unc\\127.0.0.1\\" + nom;
    disque::CreerDossiers(racine);
    const std::string dossier = "\\\\127.0.0.1\\" + nom + "\\Installé ici";
    Garnir(dossier);
    EXPECT_EQ(Lister(dossier), Attendus(dossier));
    disque::Supprimer(racine);
}

TEST_F(ListeurFso, AnEmptyFolderListsNothing) { EXPECT_EQ(Lister(local), std::vector<std::string>{}); }

TEST_F(ListeurFso, AFolderThatCannotBeListedFailsWithTheObjectsNumber) {
    disque::Ecrire(local + "\\fichier.txt", "x");
    for (const std::string& dossier : {local + "\\absent", local + "\\fichier.txt"}) {
        auto fichiers = listeur->FichiersDuDossier(dossier);
        ASSERT_FALSE(fichiers.ok()) << dossier;
        EXPECT_EQ(fichiers.erreur().numero, 0x800A004Cu) << dossier << std::hex << fichiers.erreur().numero;
    }
}

// Files whose paths come to the longest the system's object builds (MAX_PATH
// less its final NUL) and beyond it: up to it the file is listed; beyond it
// the folder is refused with the number of a name too long, before the
// object builds the path (under Wine, a 255-character name overran the
// object's buffer and the process died). A long sub-folder name is no file
// and does not count.
TEST_F(ListeurFso, AFileWhosePathOutgrowsTheLimitIsRefusedBeforeTheObjectSeesIt) {
    struct Cas {
        const char* nom;
        long ecart;  // the file's path length less MAX_PATH - 1; 0 fits exactly
        bool sousDossierLong = false;
    };
    for (const Cas& cas : {Cas{"fits exactly", 0}, Cas{"one beyond", 1}, Cas{"a 255-character name", 1000},
                           Cas{"a long sub-folder beside", 0, true}}) {
        SCOPED_TRACE(cas.nom);
        const std::string dossier = local + "\\" + cas.nom;
        const long longueur = static_cast<long>(MAX_PATH - 1) - static_cast<long>(dossier.size() + 1) + cas.ecart;
        const std::string nom = std::string(static_cast<std::size_t>(std::min(longueur, 255L)), 'N');
        disque::Ecrire(dossier + "\\" + nom, "x");
        if (cas.sousDossierLong) disque::CreerDossiers(dossier + "\\" + std::string(255, 'D'));
        auto fichiers = listeur->FichiersDuDossier(dossier);
        if (cas.ecart <= 0) {
            ASSERT_TRUE(fichiers.ok()) << std::hex << fichiers.erreur().numero;
            EXPECT_EQ(*fichiers, std::vector<std::string>{dossier + "\\" + nom});
        } else {
            EXPECT_EQ(fichiers.erreur(), ERR_NOM_FICHIER_INVALIDE);
        }
        disque::Supprimer(dossier);
    }
}

TEST_F(ListeurFso, APathHoldingANulIsRefusedRatherThanCutShort) {
    EXPECT_EQ(listeur->FichiersDuDossier(local + std::string("\0\\autre", 7)).erreur(), ERR_ARGUMENT_INVALIDE);
}

}  // namespace
}  // namespace maj::test

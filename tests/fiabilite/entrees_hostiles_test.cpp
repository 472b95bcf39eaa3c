// Hostile text where the program takes names from: base names in the list
// file and folders given by the server, holding shell syntax, quotes, option
// lookalikes, line ends, escape sequences, bytes above 0x7F, and 10 MB of
// text. Nothing is interpreted (no file the syntax would create appears), no
// name becomes an option, every base is updated in its own folder, and the
// error stream shows every name as read, its control characters visible.
// Both systems run this test; on Windows the server's folders hold only what
// a Windows name may hold.

#include <cstdlib>
#include <filesystem>

#include "e2e/terrain.h"
#include "composant_dba/disposition.h"

namespace maj::test {
namespace {

// A base name as its bytes in the list file (Windows-1252) and as text.
struct NomHostile {
    std::string octets;
    std::string texte;
    std::string visible;  // as the error stream shows it
};

const std::vector<NomHostile> Noms{
    {"Base; touch PIEGE1", "Base; touch PIEGE1", "Base; touch PIEGE1"},
    {"$(touch PIEGE2)", "$(touch PIEGE2)", "$(touch PIEGE2)"},
    {"`touch PIEGE3`", "`touch PIEGE3`", "`touch PIEGE3`"},
    {"-rf", "-rf", "-rf"},
    {"--help", "--help", "--help"},
    {"a|b&c>d<e'f\"g", "a|b&c>d<e'f\"g", "a|b&c>d<e'f\"g"},
    {"nom\nMise \xE0 jour du serveur termin\xE9" "e avec succ\xE8s.", "nom\nMise à jour du serveur terminée avec succès.",
     "nom^JMise à jour du serveur terminée avec succès."},
    {"\x1b[31mrouge\x1b[0m", "\x1b[31mrouge\x1b[0m", "^[[31mrouge^[[0m"},
    {"\xE9t\xE9 \x80", "été €", "été €"},
    {"  espaces  ", "  espaces  ", "  espaces  "},
};

// The folder the server gives for base k: hostile as well. Windows names
// hold no control character, quote, "|", "<" or ">", but the command
// prompt's own syntax ("&", "^", "%...%").
std::string DossierHostile(std::size_t k) {
#ifdef _WIN32
    return "dossier " + std::to_string(k) + " $(touch PIEGE4) ; `touch PIEGE5` -rf 'x' & mkdir PIEGE6 ^& %PATH% ; été";
#else
    return "dossier " + std::to_string(k) + " $(touch PIEGE4) ; `touch PIEGE5` -rf 'x' \"y\" |&<>\nsuite \x1b[0m";
#endif
}

class EntreesHostiles : public Terrain {
protected:
    void SetUp() override {
        Terrain::SetUp();
        Changer([&](composant_dba::Contenu& c) {
            c.DefinirUtilisateur(UtilisateurDeTest("ADM", ""));
            for (std::size_t k = 0; k < Noms.size(); ++k) {
                const std::string dossier = Sous(clients_, DossierHostile(k));
                CreerDossiers(Sous(dossier, "INSTALLMAJ"));
                c.DefinirBase({Noms[k].texte, TexteDuChemin(dossier)});
                c.AjouterDroit({"ADM", Noms[k].texte});
            }
        });
    }

    // Every file a piece of shell syntax would have made, wherever it is:
    // the tests' places and the working folder.
    std::vector<std::string> Pieges() const {
        std::vector<std::string> trouves;
#ifdef _WIN32
        const std::string terrain = std::getenv("MAJ_ESSAIS");
        const std::string courant = ".";
#else
        const std::string terrain = MAJ_E2E_TERRAIN;
        const std::string courant = std::filesystem::current_path().string();
#endif
        for (const std::string& racine : {terrain, courant, programme_}) Chercher(racine, trouves);
        return trouves;
    }
    static void Chercher(const std::string& dossier, std::vector<std::string>& trouves) {
        for (const std::string& nom : Contenu(dossier)) {
            if (nom.rfind("PIEGE", 0) == 0) trouves.push_back(Sous(dossier, nom));
            Chercher(Sous(dossier, nom), trouves);
        }
    }
};

TEST_F(EntreesHostiles, HostileBaseNamesAndServerFoldersAreTakenAsTextAndShownVisibly) {
    std::string liste, attendu = "Message TARMELDON [information]\nMise à jour du serveur terminée avec succès.\n\n";
    for (const auto& nom : Noms) {
        liste += nom.octets + "\r\n";
        attendu += "Base " + nom.visible + " : mise à jour.\n";
    }
    ListeBases(liste);

    const IssueProgramme issue = LancerSansOperateur();
    EXPECT_EQ(issue.statut, 0);
    EXPECT_EQ(issue.erreurs, attendu);
    EXPECT_EQ(issue.erreurs.find('\x1b'), std::string::npos);
    for (std::size_t k = 0; k < Noms.size(); ++k) {
        EXPECT_TRUE(AEnregistrement(Noms[k].texte)) << Noms[k].visible;
        for (const std::string& fichier : Contenu(paquet_))
            EXPECT_EQ(Lire(Sous(Sous(Sous(clients_, DossierHostile(k)), "INSTALLMAJ"), fichier)), Lire(Sous(paquet_, fichier)))
                << Noms[k].visible;
    }
    EXPECT_EQ(Pieges(), std::vector<std::string>{});
}

// A line of 10 MB is no base name: the entries end at that line, the bases
// before it are kept and processed, nothing of it is shown, and it and the
// bases after it are reported not updated.
TEST_F(EntreesHostiles, TenMegabytesOfTextInTheListEndItsEntriesAtThatLine) {
    ListeBases("BASE2\r\n" + std::string(10u * 1024 * 1024, 'X') + "\r\nBASE3\r\n");
    const IssueProgramme issue = LancerSansOperateur();
    EXPECT_EQ(issue.statut, 1);
    EXPECT_EQ(issue.erreurs,
              "Message TARMELDON [erreur]\nLa mise à jour du serveur contient des erreurs.\n\n"
              "Base BASE2 : mise à jour.\n\nBase BASE3 : non mise à jour.\n"
              "1 autre(s) base(s) de la liste : non mise(s) à jour.\n\nVeuillez contacter TARMELDON.\n");
    EXPECT_TRUE(AEnregistrement("BASE2"));
    EXPECT_FALSE(AEnregistrement("BASE3"));
}

}  // namespace
}  // namespace maj::test

// The stand-in component through the interface the program uses: logins,
// opening rights, files and records, the two requests, the update rule and
// the faults set in its store.

#include <gtest/gtest.h>

#include <filesystem>

#include "composant_dba/composant.h"
#include "composant_dba/erreurs.h"
#include "composant_dba/natif.h"
#include "composant_dba/paquet.h"
#include "composant_dba/tableau.h"
#include "composant_dba/disposition.h"
#include "support/faux_composant.h"
#include "support/partage_temporaire.h"

namespace maj::test {
namespace {

using namespace composant_dba;
namespace fs = std::filesystem;

// Sets field k+1 to champs[k] and returns the array's text, so {"P", "QUI"} gives "P", the 0x1E
// separator, then "QUI"; an empty list gives the text of an empty array.
std::string Requete(const std::vector<std::string>& champs) {
    TableauDynamique tableau;
    for (std::size_t k = 0; k < champs.size(); ++k)
        EXPECT_FALSE(tableau.DefinirChamp(static_cast<int>(k + 1), champs[k]).echec());
    return *tableau.Texte();
}

class Composant : public ::testing::Test {
protected:
    // ADM, with an empty password, has the right to both bases; DUPONT has the right to BASE2
    // only.
    Composant() : magasin(dossier.Natif("magasin")) {
        Disposer(magasin, [&](Contenu& c) {
            c.DefinirUtilisateur(UtilisateurDeTest("ADM", ""));
            c.DefinirUtilisateur(UtilisateurDeTest("DUPONT", "Sésame ouvre-toi"));
            c.DefinirBase({"BASE1", Dossier("base 1")});
            c.DefinirBase({"BASE2", Dossier("base 2")});
            c.AjouterDroit({"ADM", "BASE1"});
            c.AjouterDroit({"ADM", "BASE2"});
            c.AjouterDroit({"DUPONT", "BASE2"});
        });
    }

    std::string Dossier(const std::string& relatif) const { return dossier.Natif(relatif); }

    // The Connect error is dropped here; a refused connection shows up in the calls that follow.
    std::shared_ptr<dba::CClient> Connecter(const std::string& utilisateur = "ADM", const std::string& motPasse = "") {
        auto client = NouveauClient(magasin.Dossier());
        absorbee(client->Connect(utilisateur, motPasse, "").erreur());  // tested where it matters
        return client;
    }

    // Each call opens a new client as ADM. A failure leaves a failed expectation and returns null.
    std::shared_ptr<dba::CDatabase> Ouvrir(const std::string& base) {
        auto ouverte = Connecter()->OpenDatabase("TARMELDON", base);
        EXPECT_TRUE(ouverte.ok()) << Hex(ouverte.erreur());
        return ouverte.ok() ? *ouverte : nullptr;
    }

    // Reads the key in the base's INSTALLMAJ file through a new connection and returns the error,
    // Succes when the record is there.
    Erreur LireMarqueur(const std::string& base, const std::string& cle = "733") {
        auto fichier = Ouvrir(base)->OpenFile("INSTALLMAJ");
        if (!fichier.ok()) return fichier.erreur();
        return (*fichier)->Read(cle);
    }

    // Sends a two-field request, "P" followed by the command; the status is not checked.
    Resultat<std::shared_ptr<dba::CDynArray>> Executer(const std::string& base, const std::string& commande) {
        std::int32_t statut = 0;
        return Ouvrir(base)->Execute(Requete({"P", commande}), "", statut);
    }

    // An unreadable store gives a failed expectation and an empty Contenu.
    Contenu Lire() const {
        auto contenu = magasin.Lire();
        EXPECT_TRUE(contenu.ok());
        return contenu.ok() ? *contenu : Contenu{};
    }

    void AjouterPanne(Panne panne) {
        Disposer(magasin, [&](Contenu& c) { c.pannes.push_back(panne); });
    }

    // Declared before magasin, whose initializer takes a path from it.
    DossierTemporaire dossier;
    Magasin magasin;
};

struct CasIdentification {
    std::string utilisateur, motPasse, base;
    Erreur connexion, ouverture;
};

TEST_F(Composant, ConnectAndOpenAnswerFromUsersPasswordsAndRights) {
    // User names are case-sensitive ("adm" is refused), and a trailing space in the password
    // refuses it too. After a refused Connect, OpenDatabase repeats the login error instead of
    // answering not connected.
    const CasIdentification cas[] = {
        {"ADM", "", "BASE1", Succes, Succes},
        {"ADM", "x", "BASE1", DBA_E_LOGIN_DENIED, DBA_E_LOGIN_DENIED},
        {"adm", "", "BASE1", DBA_E_LOGIN_DENIED, DBA_E_LOGIN_DENIED},
        {"INCONNU", "", "BASE1", DBA_E_LOGIN_DENIED, DBA_E_LOGIN_DENIED},
        {"DUPONT", "Sésame ouvre-toi", "BASE2", Succes, Succes},
        {"DUPONT", "Sésame ouvre-toi ", "BASE2", DBA_E_LOGIN_DENIED, DBA_E_LOGIN_DENIED},
        {"DUPONT", "Sésame ouvre-toi", "BASE1", Succes, DBA_E_OPEN_DENIED},
        {"ADM", "", "BASE9", Succes, DBA_E_BASE_INCONNUE},
        {"ADM", "", "", Succes, DBA_E_BASE_INCONNUE},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.utilisateur + " / " + c.base);
        auto client = NouveauClient(magasin.Dossier());
        auto connexion = client->Connect(c.utilisateur, c.motPasse, "");
        EXPECT_EQ(connexion.erreur(), c.connexion) << Hex(connexion.erreur());
        if (connexion.ok()) {
            EXPECT_TRUE(*connexion);
        }
        EXPECT_EQ(client->OpenDatabase("TARMELDON", c.base).erreur(), c.ouverture);
    }
}

TEST_F(Composant, OnlyTheApplicationsOwnBasesOpen) {
    // Only the application name "TARMELDON" is accepted.
    EXPECT_EQ(Connecter()->OpenDatabase("AUTRE", "BASE1").erreur(), DBA_E_APPLICATION_INCONNUE);
}

// Close on the client also stops the base and file objects obtained before it, which then answer
// not connected.
TEST_F(Composant, AClosedOrNeverOpenedConnectionServesNothing) {
    auto jamais = NouveauClient(magasin.Dossier());
    EXPECT_EQ(jamais->OpenDatabase("TARMELDON", "BASE1").erreur(), DBA_E_NON_CONNECTE);

    auto client = Connecter();
    auto base = client->OpenDatabase("TARMELDON", "BASE1");
    ASSERT_TRUE(base.ok());
    auto fichier = (*base)->OpenFile("INSTALLMAJ");
    ASSERT_TRUE(fichier.ok());
    EXPECT_FALSE(client->Close().echec());

    std::int32_t statut = 0;
    EXPECT_EQ((*base)->Execute(Requete({"P", "QUI"}), "", statut).erreur(), DBA_E_NON_CONNECTE);
    EXPECT_EQ((*base)->OpenFile("INSTALLMAJ").erreur(), DBA_E_NON_CONNECTE);
    EXPECT_EQ((*fichier)->Read("733"), DBA_E_NON_CONNECTE);
    EXPECT_EQ(client->OpenDatabase("TARMELDON", "BASE1").erreur(), DBA_E_NON_CONNECTE);
}

TEST_F(Composant, QuiAnswersTheOpenBasesFolder) {
    // QUI answers with exactly one field, the folder configured for the open base.
    auto resultat = Executer("BASE2", "QUI");
    ASSERT_TRUE(resultat.ok());
    EXPECT_EQ(*(*resultat)->DCount(), 1);
    EXPECT_EQ(*(*resultat)->Champ(1), Dossier("base 2"));
}

TEST_F(Composant, FilesAndRecordsOfABase) {
    // The record is written straight into the store. Another key, the same key in BASE2, and an
    // unknown file name all fail.
    Disposer(magasin, [](Contenu& c) {
        c.DefinirEnregistrement({"BASE1", "INSTALLMAJ", "733", "appliquée"});
    });
    EXPECT_FALSE(LireMarqueur("BASE1").echec());
    EXPECT_EQ(LireMarqueur("BASE1", "734"), DBA_E_RECORD_MISSING);
    EXPECT_EQ(LireMarqueur("BASE2"), DBA_E_RECORD_MISSING);  // records belong to their base
    EXPECT_EQ(Ouvrir("BASE1")->OpenFile("AUTRE").erreur(), DBA_E_FICHIER_INCONNU);
}

struct CasRequete {
    std::vector<std::string> champs;
    Erreur erreur;
};

TEST_F(Composant, RequestsOtherThanTheTwoKnownFail) {
    // The request must be exactly "P" and a known word, case included; "LANCEMAJCD" alone is
    // unknown, while a LANCEMAJCD with bad words is invalid: in "/prog X VIDE /base" the X is not
    // "/", the first character of the base folder.
    const CasRequete cas[] = {
        {{"P", "qui"}, DBA_E_REQUETE_INCONNUE},
        {{"Q", "QUI"}, DBA_E_REQUETE_INCONNUE},
        {{"P"}, DBA_E_REQUETE_INCONNUE},
        {{"P", "QUI", "EN TROP"}, DBA_E_REQUETE_INCONNUE},
        {{}, DBA_E_REQUETE_INCONNUE},
        {{"P", "LANCEMAJCD"}, DBA_E_REQUETE_INCONNUE},
        {{"P", "LANCEMAJCD /prog"}, DBA_E_REQUETE_INVALIDE},
        {{"P", "LANCEMAJCD /prog X VIDE /base"}, DBA_E_REQUETE_INVALIDE},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(Requete(c.champs));
        std::int32_t statut = 0;
        EXPECT_EQ(Ouvrir("BASE1")->Execute(Requete(c.champs), "", statut).erreur(), c.erreur);
    }
}

// The update: a program folder holding a package, a base folder whose
// INSTALLMAJ folder gets (or not) a copy of it.
class MiseAJour : public Composant {
protected:
    // The package has a manifest, an SQL file, a binary file holding NUL and 0xFF bytes, and a
    // subfolder; the base starts with an empty INSTALLMAJ folder.
    MiseAJour() {
        dossier.Ecrire("mon programme/INSTALLMAJ/MANIFESTE.TXT", "# Mise à jour\r\nnumero=733\r\nlibelle=Exemple\r\n");
        dossier.Ecrire("mon programme/INSTALLMAJ/MAJ733.SQL", "UPDATE PARAMETRES SET VERSION = 733;\n");
        dossier.Ecrire("mon programme/INSTALLMAJ/DONNEES.BIN", std::string("\x00\x01\xFF\xFE", 4));
        dossier.CreerDossier("mon programme/INSTALLMAJ/SOUS-DOSSIER");
        dossier.Ecrire("mon programme/INSTALLMAJ/SOUS-DOSSIER/IGNORE.TXT", "pas copié");
        dossier.CreerDossier("base 1/INSTALLMAJ");
    }

    // Only regular files are copied, so the subfolder and its file never reach the base;
    // overwriting lets a copy be repeated over an earlier one.
    void CopierPaquet(const std::string& base = "base 1") {
        // Names are UTF-8 texts, whatever the system's code page.
        const fs::path copie = dossier.Chemin() / fs::path(std::u8string(base.begin(), base.end())) / "INSTALLMAJ";
        for (const auto& entree : fs::directory_iterator(dossier.Chemin() / "mon programme/INSTALLMAJ"))
            if (entree.is_regular_file())
                fs::copy_file(entree.path(), copie / entree.path().filename(), fs::copy_options::overwrite_existing);
    }

    std::string Lancement(const std::string& base = "base 1") {
        const std::string dossierBase = Dossier(base);
        // The third word is the base folder's first character, so a base folder "/t/base 1" gives
        // the word "/".
        return "LANCEMAJCD " + Dossier("mon programme") + " " + dossierBase.substr(0, 1) + " VIDE " + dossierBase;
    }
};

// The record's value starts with "appliquée le " and names the user who ran the request, here ADM.
TEST_F(MiseAJour, AWholeCopyOfThePackageGetsItsCompletionRecord) {
    CopierPaquet();
    auto resultat = Executer("BASE1", Lancement());
    ASSERT_TRUE(resultat.ok()) << Hex(resultat.erreur());
    EXPECT_FALSE(LireMarqueur("BASE1").echec());
    const Contenu contenu = Lire();
    const auto* enregistrement = contenu.TrouverEnregistrement("BASE1", "INSTALLMAJ", "733");
    ASSERT_NE(enregistrement, nullptr);
    EXPECT_EQ(enregistrement->valeur.rfind("appliquée le ", 0), 0u);
    EXPECT_NE(enregistrement->valeur.find(" par ADM"), std::string::npos);
}

TEST_F(MiseAJour, ExtraFilesInTheBaseFolderDoNotMatter) {
    // Only the package's own files are compared, so an extra file in the base's copy changes
    // nothing.
    CopierPaquet();
    dossier.Ecrire("base 1/INSTALLMAJ/ANCIEN.SQL", "ancien");
    ASSERT_TRUE(Executer("BASE1", Lancement()).ok());
    EXPECT_FALSE(LireMarqueur("BASE1").echec());
}

struct CasPaquet {
    const char* nom;
    std::function<void(const DossierTemporaire&)> abimer;
    Erreur erreur;
};

TEST_F(MiseAJour, AnythingMissingOrDifferentWritesNoRecord) {
    // Any missing, shorter, longer or different file in the base's copy means an incomplete
    // package. A program folder with no manifest or no package at all makes the package invalid.
    const CasPaquet cas[] = {
        {"file missing", [](auto& d) { fs::remove(d.Chemin() / "base 1/INSTALLMAJ/MAJ733.SQL"); }, DBA_E_PAQUET_INCOMPLET},
        {"one byte differs", [](auto& d) { d.Ecrire("base 1/INSTALLMAJ/DONNEES.BIN", std::string("\x00\x01\xFF\xFF", 4)); },
         DBA_E_PAQUET_INCOMPLET},
        {"copy cut short", [](auto& d) { d.Ecrire("base 1/INSTALLMAJ/DONNEES.BIN", std::string("\x00\x01\xFF", 3)); },
         DBA_E_PAQUET_INCOMPLET},
        {"copy longer", [](auto& d) { d.Ecrire("base 1/INSTALLMAJ/MAJ733.SQL", "UPDATE PARAMETRES SET VERSION = 733;\n\n"); },
         DBA_E_PAQUET_INCOMPLET},
        {"manifest not copied", [](auto& d) { fs::remove(d.Chemin() / "base 1/INSTALLMAJ/MANIFESTE.TXT"); },
         DBA_E_PAQUET_INCOMPLET},
        {"a folder in place of a file",
         [](auto& d) {
             fs::remove(d.Chemin() / "base 1/INSTALLMAJ/MAJ733.SQL");
             d.CreerDossier("base 1/INSTALLMAJ/MAJ733.SQL");
         },
         DBA_E_PAQUET_INCOMPLET},
        {"no INSTALLMAJ folder in the base", [](auto& d) { fs::remove_all(d.Chemin() / "base 1/INSTALLMAJ"); },
         DBA_E_PAQUET_INCOMPLET},
        {"package without manifest",
         [](auto& d) {
             fs::remove(d.Chemin() / "mon programme/INSTALLMAJ/MANIFESTE.TXT");
             fs::remove(d.Chemin() / "base 1/INSTALLMAJ/MANIFESTE.TXT");
         },
         DBA_E_PAQUET_INVALIDE},
        {"no package", [](auto& d) { fs::remove_all(d.Chemin() / "mon programme/INSTALLMAJ"); }, DBA_E_PAQUET_INVALIDE},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        CopierPaquet();
        // Each case damages a fresh whole copy, and no record at all may appear in the store.
        c.abimer(dossier);
        EXPECT_EQ(Executer("BASE1", Lancement()).erreur(), c.erreur);
        EXPECT_EQ(LireMarqueur("BASE1"), DBA_E_RECORD_MISSING);
        EXPECT_TRUE(Lire().enregistrements.empty());
        // Both folders are rebuilt so the next case starts from a whole package; the rebuilt
        // package has no subfolder and a one-line manifest.
        fs::remove_all(dossier.Chemin() / "base 1/INSTALLMAJ");
        fs::remove_all(dossier.Chemin() / "mon programme/INSTALLMAJ");
        fs::create_directories(dossier.Chemin() / "base 1/INSTALLMAJ");
        dossier.Ecrire("mon programme/INSTALLMAJ/MANIFESTE.TXT", "numero=733\n");
        dossier.Ecrire("mon programme/INSTALLMAJ/MAJ733.SQL", "UPDATE PARAMETRES SET VERSION = 733;\n");
        dossier.Ecrire("mon programme/INSTALLMAJ/DONNEES.BIN", std::string("\x00\x01\xFF\xFE", 4));
    }
}

TEST_F(MiseAJour, TheRecordIsKeyedByTheNumberTheManifestNames) {
    // The program's manifest now names 734, so the record is written under 734 and 733 stays
    // missing.
    dossier.Ecrire("mon programme/INSTALLMAJ/MANIFESTE.TXT", "numero=734\n");
    CopierPaquet();
    ASSERT_TRUE(Executer("BASE1", Lancement()).ok());
    EXPECT_EQ(LireMarqueur("BASE1"), DBA_E_RECORD_MISSING);
    EXPECT_FALSE(LireMarqueur("BASE1", "734").echec());
}

struct CasManifeste {
    std::string texte;
    std::optional<std::string> numero;
};

TEST(Manifeste, ReadsItsNumberAndRefusesAnythingElse) {
    // Only one "numero" line with a non-empty value and no spaces is read. Comments, blank lines,
    // CRLF endings and a libelle line, even one with "=" in its value, pass. A repeated numero, a
    // version line, an accented key, a missing "=" or a NUL byte are refused.
    const CasManifeste cas[] = {
        {"numero=733\n", "733"},
        {"numero=733", "733"},
        {"# commentaire\r\n\r\nlibelle=Mise à jour = été\r\nnumero=733\r\n", "733"},
        {"numero=7.3_3-b\n", "7.3_3-b"},
        {"", std::nullopt},
        {"libelle=sans numéro\n", std::nullopt},
        {"numero=\n", std::nullopt},
        {"numero=733 \n", std::nullopt},
        {"numero=7 33\n", std::nullopt},
        {"numero=733\nnumero=734\n", std::nullopt},
        {"numéro=733\n", std::nullopt},
        {"numero 733\n", std::nullopt},
        {"numero=733\nversion=2\n", std::nullopt},
        {std::string("numero=733\0\n", 12), std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.texte);
        auto manifeste = LireManifeste(c.texte);
        // A manifest must be read exactly when a number is expected, and any refusal must be
        // DBA_E_PAQUET_INVALIDE.
        EXPECT_EQ(manifeste.ok(), c.numero.has_value());
        if (manifeste.ok() && c.numero) {
            EXPECT_EQ(manifeste->numero, *c.numero);
        } else if (!manifeste.ok()) {
            EXPECT_EQ(manifeste.erreur(), DBA_E_PAQUET_INVALIDE);
        }
    }
}

TEST_F(MiseAJour, FoldersWithSpacesAndVideInTheirNamesSplitTheRightWay) {
    // The base folder itself holds " / VIDE ": the text splits two ways, and
    // only one of them names a program folder that holds a package.
#ifdef _WIN32
    const std::string relatif = "base 1/a x VIDE xfin";  // no name ends with a space there
#else
    // The full base path then contains " / VIDE ", which matches the separator the request itself
    // uses.
    const std::string relatif = "base 1/ VIDE /fin";
#endif
    // BASE1 is pointed at the new folder, so the marker is still written under BASE1.
    Disposer(magasin, [&](Contenu& c) { c.DefinirBase({"BASE1", Dossier(relatif)}); });
    dossier.CreerDossier(relatif + "/INSTALLMAJ");
    CopierPaquet(relatif);
    ASSERT_TRUE(Executer("BASE1", Lancement(relatif)).ok());
    EXPECT_FALSE(LireMarqueur("BASE1").echec());
}

#ifdef _WIN32
// Windows' own paths are Unicode, so the folder name goes to the system without passing through a
// code page.
TEST_F(MiseAJour, FoldersAreUnicodeTextsAsWindowsPathsAre) {
    // Windows' own paths are Unicode: no code page stands between, not even
    // for a character outside the ANSI one.
    const std::string relatif = "base été Ω";
    std::error_code erreur;
    fs::create_directories(dossier.Chemin() / fs::path(u8"base été Ω/INSTALLMAJ"), erreur);
    // The test is skipped where the file system refuses such a name.
    if (erreur) GTEST_SKIP() << "this system cannot name a file \"" << relatif << "\": " << erreur.message();
    CopierPaquet(relatif);
    Disposer(magasin, [&](Contenu& c) { c.DefinirBase({"BASE1", Dossier(relatif)}); });
    ASSERT_TRUE(Executer("BASE1", Lancement(relatif)).ok());
    EXPECT_FALSE(LireMarqueur("BASE1").echec());
}
#else
// The request is UTF-8 text; the component converts it through the code page to reach the folder
// whose native name is that byte.
TEST_F(MiseAJour, PathsCrossIntoTheSystemThroughTheCodePage) {
    // "é" is the byte 0xE9 in the code page: the base folder's native name.
    fs::create_directories(dossier.Chemin() / "base\xE9/INSTALLMAJ");
    CopierPaquet("base\xE9");
    const std::string dossierBase = Dossier("base") + "é";
    EXPECT_TRUE(Executer("BASE1", "LANCEMAJCD " + Dossier("mon programme") + " / VIDE " + dossierBase).ok());
    EXPECT_FALSE(LireMarqueur("BASE1").echec());

    // A character the code page lacks names no folder.
    Disposer(magasin, [](Contenu& c) { c.enregistrements.clear(); });
    // A name the code page cannot hold makes the whole request invalid, and no marker is written.
    EXPECT_EQ(Executer("BASE1", "LANCEMAJCD " + Dossier("mon programme") + " / VIDE " + Dossier("base") + "Ω").erreur(),
              DBA_E_REQUETE_INVALIDE);
    EXPECT_EQ(LireMarqueur("BASE1"), DBA_E_RECORD_MISSING);
}
#endif

struct CasPanne {
    Operation operation;
    std::string cible;
};

// Both bases hold a package and a 733 record. For each operation, a fault set on BASE1 (or on ADM
// for Connect) must make the chain fail with exactly that error while BASE2 still answers.
TEST_F(MiseAJour, AFaultMakesItsOperationFailForItsTargetOnly) {
    CopierPaquet();
    dossier.CreerDossier("base 2/INSTALLMAJ");
    CopierPaquet("base 2");
    Disposer(magasin, [](Contenu& c) {
        c.DefinirEnregistrement({"BASE1", "INSTALLMAJ", "733", "appliquée"});
        c.DefinirEnregistrement({"BASE2", "INSTALLMAJ", "733", "appliquée"});
    });
    constexpr Erreur Coupure{0x80004005};
    const CasPanne cas[] = {
        {Operation::Connect, "ADM"}, {Operation::OpenDatabase, "BASE1"}, {Operation::OpenFile, "BASE1"},
        {Operation::Read, "BASE1"},  {Operation::Execute, "BASE1"},      {Operation::QUI, "BASE1"},
        {Operation::LANCEMAJCD, "BASE1"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(NomOperation(c.operation)));
        Disposer(magasin, [&](Contenu& contenu) {
            // The list is replaced, not appended to, so only one fault is active at a time; no
            // count means the fault lasts until it is removed.
            contenu.pannes = {{c.operation, c.cible, Coupure, std::nullopt}};
        });
        auto client = NouveauClient(magasin.Dossier());
        const Erreur connexion = client->Connect("ADM", "", "").erreur();
        auto base = client->OpenDatabase("TARMELDON", "BASE1");
        // The first error met, in call order: Connect, OpenDatabase, then Execute before Read.
        Erreur echec = connexion ? connexion : base.erreur();
        if (base.ok()) {
            std::int32_t statut = 0;
            const std::string requete =
                c.operation == Operation::LANCEMAJCD ? Lancement() : std::string("QUI");
            auto resultat = (*base)->Execute(Requete({"P", requete}), "", statut);
            auto fichier = (*base)->OpenFile("INSTALLMAJ");
            const Erreur lecture = fichier.ok() ? (*fichier)->Read("733") : fichier.erreur();
            echec = resultat.erreur() ? resultat.erreur() : lecture;
        }
        EXPECT_EQ(echec, Coupure);
        // Another target, and the same one without the fault, answer as usual.
        if (c.operation == Operation::Connect) {
            EXPECT_EQ(base.erreur(), Coupure);  // the refused connection opens nothing
            EXPECT_TRUE(NouveauClient(magasin.Dossier())->Connect("DUPONT", "Sésame ouvre-toi", "").ok());
        } else {
            EXPECT_FALSE(LireMarqueur("BASE2").echec());
            EXPECT_TRUE(Executer("BASE2", "QUI").ok());
        }
        // Once the fault is cleared, BASE1's marker reads again, so the failed calls did not touch
        // the stored record.
        Disposer(magasin, [](Contenu& contenu) { contenu.pannes.clear(); });
        EXPECT_FALSE(LireMarqueur("BASE1").echec());
    }
}

TEST_F(MiseAJour, AFaultOnTheUpdateWritesNothingEvenForAWholeCopy) {
    // The fault wins even over a whole copy: no record is written.
    CopierPaquet();
    AjouterPanne({Operation::LANCEMAJCD, "BASE1", Erreur{0x80004005}, std::nullopt});
    EXPECT_EQ(Executer("BASE1", Lancement()).erreur(), Erreur{0x80004005});
    EXPECT_EQ(LireMarqueur("BASE1"), DBA_E_RECORD_MISSING);
}

TEST_F(Composant, QuiFallsSilentTheNumberOfTimesSetThenAnswers) {
    // A fault with no error and a count of 2 makes QUI answer an empty array twice; after that the
    // real folder comes back and the fault has left the store.
    AjouterPanne({Operation::QUI, "BASE1", std::nullopt, 2});
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        auto resultat = Executer("BASE1", "QUI");  // each on a new connection, as the program makes them
        ASSERT_TRUE(resultat.ok());
        EXPECT_EQ(*(*resultat)->DCount(), 0);
        EXPECT_EQ(*(*resultat)->Champ(1), "");
    }
    EXPECT_EQ(*(*Executer("BASE1", "QUI"))->Champ(1), Dossier("base 1"));
    EXPECT_TRUE(Lire().pannes.empty());
}

TEST_F(Composant, AConnectionRefusedOnceLetsTheNextOneIn) {
    // The first Connect is refused with the given error, which the same client repeats on
    // OpenDatabase; the next client gets in.
    AjouterPanne({Operation::Connect, "ADM", DBA_E_LOGIN_DENIED, 1});
    auto refuse = NouveauClient(magasin.Dossier());
    EXPECT_EQ(refuse->Connect("ADM", "", "").erreur(), DBA_E_LOGIN_DENIED);
    EXPECT_EQ(refuse->OpenDatabase("TARMELDON", "BASE1").erreur(), DBA_E_LOGIN_DENIED);
    EXPECT_TRUE(Connecter()->OpenDatabase("TARMELDON", "BASE1").ok());
}

TEST_F(Composant, AFaultSetForeverStays) {
    // With no count the fault never runs out: three reads fail and it stays stored.
    AjouterPanne({Operation::Read, "BASE1", Erreur{0x800706BA}, std::nullopt});
    for (int n = 0; n < 3; ++n) EXPECT_EQ(LireMarqueur("BASE1"), Erreur{0x800706BA});
    EXPECT_EQ(Lire().pannes.size(), 1u);
}

TEST_F(Composant, ACorruptedOrMissingStoreFailsEveryOperationWithoutACrash) {
    auto client = Connecter();
    auto base = client->OpenDatabase("TARMELDON", "BASE1");
    ASSERT_TRUE(base.ok());
    // The store is rewritten with an incomplete base line, and calls on objects opened before it
    // fail, because each call reads the store again.
    dossier.Ecrire("magasin/MAGASIN.TXT", "MAGASIN-DBA 1\nbase\tBASE1\n");
    std::int32_t statut = 0;
    EXPECT_EQ((*base)->Execute(Requete({"P", "QUI"}), "", statut).erreur(), DBA_E_MAGASIN_ILLISIBLE);
    EXPECT_EQ((*base)->OpenFile("INSTALLMAJ").erreur(), DBA_E_MAGASIN_ILLISIBLE);

    auto nouveau = NouveauClient(magasin.Dossier());
    EXPECT_EQ(nouveau->Connect("ADM", "", "").erreur(), DBA_E_MAGASIN_ILLISIBLE);
    EXPECT_EQ(nouveau->OpenDatabase("TARMELDON", "BASE1").erreur(), DBA_E_MAGASIN_ILLISIBLE);

    // A store folder that does not exist is unreadable too.
    auto sansMagasin = NouveauClient(Dossier("nulle part"));
    EXPECT_EQ(sansMagasin->Connect("ADM", "", "").erreur(), DBA_E_MAGASIN_ILLISIBLE);
}

TEST_F(Composant, AStoreLockedTooLongFailsOnlyTheCallsThatWriteWithItsOwnNumber) {
    AjouterPanne({Operation::QUI, "BASE1", std::nullopt, 1});
    Disposer(magasin, [](Contenu& c) { c.DefinirEnregistrement({"BASE2", "INSTALLMAJ", "733", "appliquée"}); });
    // This client waits at most 200 ms for the store's lock.
    auto client = NouveauClient(magasin.Dossier(), std::chrono::milliseconds(200));
    ASSERT_TRUE(client->Connect("ADM", "", "").ok());
    auto base1 = client->OpenDatabase("TARMELDON", "BASE1");
    auto base2 = client->OpenDatabase("TARMELDON", "BASE2");
    ASSERT_TRUE(base1.ok() && base2.ok());

    // A lock taken with a zero wait on the store's lock file, held for the rest of the test.
    natif::Verrou autre(natif::Joindre(magasin.Dossier(), NOM_VERROU), std::chrono::milliseconds(0));
    ASSERT_EQ(autre.etat(), natif::Verrou::Etat::Tenu);
    std::int32_t statut = 0;
    // The fault that counts down must write the store.
    EXPECT_EQ((*base1)->Execute(Requete({"P", "QUI"}), "", statut).erreur(), DBA_E_MAGASIN_VERROUILLE);
    auto fichier = (*base2)->OpenFile("INSTALLMAJ");
    ASSERT_TRUE(fichier.ok());
    EXPECT_FALSE((*fichier)->Read("733").echec());
    auto qui = (*base2)->Execute(Requete({"P", "QUI"}), "", statut);
    ASSERT_TRUE(qui.ok());
    EXPECT_EQ(*(*qui)->Champ(1), Dossier("base 2"));
    // The count was not lowered, so the fault is still stored.
    EXPECT_EQ(Lire().pannes.size(), 1u);
}

}  // namespace
}  // namespace maj::test

// The update file copy with real folders and the platform's real copy.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>

#include "actions/espion_processus.h"
#include "support/faux_composant.h"
#include "support/operateur_scripte.h"
#include "support/partage_temporaire.h"
#include "support/systeme_du_test.h"
#include "ui/frm_maj.h"

#include "platform/fichier_entier.h"

#ifndef _WIN32
#include <dirent.h>
#include <dlfcn.h>

#include "support/attributs_etendus.h"
#include "support/limite_taille_fichiers.h"

namespace {
// How many times the program opened one folder for reading.
int LecturesDeDossier = 0;
std::string DossierCompte;
}  // namespace

// Counts, then does what the system does.
extern "C" DIR* opendir(const char* chemin) {
    static const auto systeme = reinterpret_cast<DIR* (*)(const char*)>(::dlsym(RTLD_NEXT, "opendir"));
    if (!DossierCompte.empty() && DossierCompte == chemin) ++LecturesDeDossier;
    return systeme(chemin);
}
#endif

namespace maj::test {
namespace {

class Copie : public ::testing::Test {
protected:
    Copie() {
        operateur.noterEvenements = false;
        dossier.CreerDossier("partage");
        auto listeur = espion.CreerListeur();
        if (listeur.ok()) variable.G_Fso = std::move(*listeur);
    }

    void Source(const std::string& nom, const std::string& octets) {
        dossier.Ecrire("programme/INSTALLMAJ/" + nom, octets);
    }
    std::string DossierSource() const { return reel.Joindre(dossier.Natif("programme"), "INSTALLMAJ"); }
    // The files of the source folder, in the order the listing gives them.
    std::vector<std::string> Listes() {
        auto fichiers = variable.G_Fso->FichiersDuDossier(DossierSource());
        return fichiers.ok() ? *fichiers : std::vector<std::string>{};
    }
    // The names in a folder of the test, sorted.
    std::vector<std::string> Noms(const std::string& relatif) const {
        std::vector<std::string> noms;
        for (const auto& entree : std::filesystem::directory_iterator(dossier.Chemin() / relatif))
            noms.push_back(entree.path().filename().string());
        std::sort(noms.begin(), noms.end());
        return noms;
    }
    // What the operator was asked or shown.
    std::vector<std::string> Dialogues() const { return journal.Filtrer({"saisie", "critique", "information", "connexion"}); }

    DossierTemporaire dossier;
    SystemeDuTest reel{dossier, dossier.Natif("programme")};
    SystemeEspion espion{reel};
    Appels journal;
    FauxComposant composant{journal};
    OperateurScripte operateur{journal};
    Variable variable;
    Frm_MAJ frm{espion, composant, operateur, variable};
};

TEST_F(Copie, AnEmptySourceFolderRunsNothing) {
    dossier.CreerDossier("programme/INSTALLMAJ/sous-dossier");
    dossier.CreerDossier("base/INSTALLMAJ");
    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("base")), Succes);
    EXPECT_TRUE(espion.copies.empty());
}

TEST_F(Copie, EachFileIsCopiedInListingOrderEachEndingBeforeTheNextStarts) {
    Source("A.DAT", "contenu A");
    Source("B.DAT", std::string(200 * 1024, 'b'));
    Source("C.DAT", "");
    Source("SOUS/D.DAT", "pas copié: dans un sous-dossier");
    dossier.CreerDossier("base/INSTALLMAJ");
    const std::string base = dossier.Natif("base");

    EXPECT_EQ(frm.CopieInstallMAJ(base), Succes);

    const auto listes = Listes();
    ASSERT_EQ(listes.size(), 3u);
    ASSERT_EQ(espion.copies.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(espion.copies[k], std::make_pair(listes[k], reel.Joindre(base, "INSTALLMAJ")));
    EXPECT_EQ(espion.deroulement, (std::vector<std::string>{"demarre 1", "fin 1", "demarre 2", "fin 2",
                                                            "demarre 3", "fin 3"}));
    for (const std::string nom : {"A.DAT", "B.DAT", "C.DAT"})
        EXPECT_EQ(dossier.Lire("base/INSTALLMAJ/" + nom), dossier.Lire("programme/INSTALLMAJ/" + nom)) << nom;
    EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "base/INSTALLMAJ/D.DAT"));
    EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "base/INSTALLMAJ/SOUS"));
}

// A missing destination folder fails each file's copy, without starting a
// copy command that would ask where the folder is: the copy goes on with the
// next file, asks nothing and creates nothing.
TEST_F(Copie, AMissingDestinationFolderFailsEachCopyWithoutPromptOrHang) {
    Source("A.DAT", "a");
    Source("B.DAT", "b");
    for (const std::string base : {"base sans dossier", "base absente"}) {
        if (base == "base sans dossier") dossier.CreerDossier(base);
        espion.copies.clear();
        EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif(base)), Succes) << base;
        EXPECT_EQ(espion.copies.size(), 2u) << base;
        EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / base / "INSTALLMAJ")) << base;
    }
    EXPECT_TRUE(Dialogues().empty());
}

TEST_F(Copie, AMissingSourceFolderStopsTheCopy) {
    dossier.CreerDossier("base/INSTALLMAJ");
    EXPECT_TRUE(frm.CopieInstallMAJ(dossier.Natif("base")).echec());
    EXPECT_TRUE(espion.copies.empty());
}

TEST_F(Copie, AMissingListingObjectStopsTheCopy) {
    Source("A.DAT", "a");
    variable.G_Fso = nullptr;
    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("base")), ERR_OBJET_ABSENT);
    EXPECT_TRUE(espion.copies.empty());
}

// A copy that cannot be started (a folder this system cannot name) stops
// the copy there: the remaining files are not tried.
TEST_F(Copie, ACopyThatCannotStartStopsTheCopy) {
    std::vector<std::string> innommables{std::string(" \0 nul", 6)};
#ifndef _WIN32
    innommables.push_back(" 中");  // no character of the 8-bit code page
#endif
    class Compteur : public SystemeEspion {
    public:
        using SystemeEspion::SystemeEspion;
        int tentatives = 0;
        Resultat<std::unique_ptr<CopieLancee>> DemarrerCopie(const std::string& fichier,
                                                            const std::string& dossier) override {
            ++tentatives;
            return SystemeEspion::DemarrerCopie(fichier, dossier);
        }
    };
    Source("A.DAT", "a");
    Source("B.DAT", "b");
    for (const std::string& suffixe : innommables) {
        Compteur compteur{reel};
        Frm_MAJ copie{compteur, composant, operateur, variable};
        EXPECT_EQ(copie.CopieInstallMAJ(dossier.Natif("base") + suffixe), ERR_ARGUMENT_INVALIDE);
        EXPECT_EQ(compteur.tentatives, 1);
    }
}

#ifndef _WIN32
// What the copy made inside the program does with read-only files, names no
// Windows file may have, special files, a full disk and a killed copy.
TEST_F(Copie, ExistingFilesAreOverwrittenWithoutAQuestion) {
    Source("A.DAT", "nouveau");
    dossier.Ecrire("base/INSTALLMAJ/A.DAT", "ancien contenu, plus long");
    ::chmod(dossier.Natif("base/INSTALLMAJ/A.DAT").c_str(), 0444);
    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("base")), Succes);
    EXPECT_EQ(dossier.Lire("base/INSTALLMAJ/A.DAT"), "nouveau");
    EXPECT_TRUE(Dialogues().empty());
}

// Names that a command line would split or interpret, in a base folder with
// spaces: each lands under its own name.
TEST_F(Copie, AnyCharacterInTheNamesAndTheBaseFolderWorks) {
    const std::vector<std::string> noms{"Mise à jour 1.DAT", " devant et derrière ", "-n", "--help",
                                        "a'b\"c.DAT", "$HOME*?.DAT", "tab\there", "caf\xE9 1252.DAT",
                                        "point-virgule;et&.DAT", "ligne\nsuivante"};
    for (const std::string& nom : noms) Source(nom, "contenu de " + nom);
    dossier.CreerDossier("Base client 1/INSTALLMAJ");

    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("Base client 1")), Succes);

    EXPECT_EQ(espion.copies.size(), noms.size());
    for (const std::string& nom : noms)
        EXPECT_EQ(dossier.Lire("Base client 1/INSTALLMAJ/" + nom), "contenu de " + nom) << nom;
    std::size_t copies = 0;
    for ([[maybe_unused]] const auto& entree :
         std::filesystem::directory_iterator(dossier.Chemin() / "Base client 1/INSTALLMAJ"))
        ++copies;
    EXPECT_EQ(copies, noms.size());
}


// Whatever lies at a file's name in the base's folder is replaced, never
// opened: a pipe would hold the copy for ever, a link would have it write
// outside the base.
TEST_F(Copie, SpecialFilesAtTheDestinationAreReplacedNeverOpened) {
    ::alarm(60);  // a copy held by the pipe ends the test rather than the suite
    for (const std::string nom : {"TUBE.DAT", "LIEN.DAT", "PERIPHERIQUE.DAT", "PENDANT.DAT"})
        Source(nom, "contenu de " + nom);
    dossier.Ecrire("ailleurs/CIBLE.DAT", "hors de la base");
    dossier.CreerDossier("base/INSTALLMAJ");
    const auto destination = dossier.Chemin() / "base/INSTALLMAJ";
    ASSERT_EQ(::mkfifo((destination / "TUBE.DAT").c_str(), 0644), 0);
    std::filesystem::create_symlink(dossier.Chemin() / "ailleurs/CIBLE.DAT", destination / "LIEN.DAT");
    std::filesystem::create_symlink("/dev/null", destination / "PERIPHERIQUE.DAT");
    std::filesystem::create_symlink(dossier.Chemin() / "ailleurs/ABSENT.DAT", destination / "PENDANT.DAT");

    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("base")), Succes);
    ::alarm(0);

    for (const std::string nom : {"TUBE.DAT", "LIEN.DAT", "PERIPHERIQUE.DAT", "PENDANT.DAT"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(destination / nom))) << nom;
        EXPECT_EQ(dossier.Lire("base/INSTALLMAJ/" + nom), "contenu de " + nom) << nom;
    }
    EXPECT_EQ(dossier.Lire("ailleurs/CIBLE.DAT"), "hors de la base");
    EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "ailleurs/ABSENT.DAT"));
}

// A copy that fails part-way (a full disk) leaves the previous file whole
// under its name, and nothing beside it; the files that fit are copied.
TEST_F(Copie, ACopyFailingPartWayLeavesThePreviousFileWhole) {
    Source("GROS.DAT", std::string(3 << 20, 'n'));
    Source("MANIFESTE.TXT", "numero=733\r\n");
    dossier.Ecrire("base/INSTALLMAJ/GROS.DAT", std::string(100, 'a'));
    dossier.Ecrire("base/INSTALLMAJ/MANIFESTE.TXT", "numero=732\r\n");
    {
        LimiteTailleFichiers limite(64 * 1024);
        ASSERT_TRUE(limite.ok());
        EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("base")), Succes);
    }
    EXPECT_EQ(dossier.Lire("base/INSTALLMAJ/GROS.DAT"), std::string(100, 'a'));
    EXPECT_EQ(dossier.Lire("base/INSTALLMAJ/MANIFESTE.TXT"), "numero=733\r\n");
    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(dossier.Chemin() / "base/INSTALLMAJ"))
        noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, (std::vector<std::string>{"GROS.DAT", "MANIFESTE.TXT"}));
}

#endif

// What the copy of a file killed before its end left beside it goes with the
// next copy of that file; nothing else is touched.
TEST_F(Copie, TheNextCopyRemovesWhatAKilledCopyLeft) {
    Source("A.DAT", "a");
    dossier.Ecrire("base/INSTALLMAJ/A.DAT.majserveur-k1LL3d.tmp", "moitié");
    dossier.Ecrire("base/INSTALLMAJ/A.DAT.copie", "garde");
    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("base")), Succes);
    EXPECT_EQ(Noms("base/INSTALLMAJ"), (std::vector<std::string>{"A.DAT", "A.DAT.copie"}));
}

// Another run copying the same package into the same base (two shares that
// list it): its file in progress is not a leftover, and both copies end whole.
TEST_F(Copie, AnotherRunsCopyInProgressIsLeftAlone) {
    Source("A.DAT", "de ce run");
    dossier.CreerDossier("base/INSTALLMAJ");
    natif::FichierEntier autre;
    ASSERT_EQ(autre.Ouvrir(reel.Joindre(dossier.Natif("base/INSTALLMAJ"), "A.DAT"),
                           {.lien = natif::Lien::Remplace, .ecritureExigee = false, .durable = false}),
              0u);
    ASSERT_EQ(autre.Ecrire("de l'autre run"), 0u);
    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("base")), Succes);
    EXPECT_EQ(dossier.Lire("base/INSTALLMAJ/A.DAT"), "de ce run");
    EXPECT_EQ(Noms("base/INSTALLMAJ").size(), 2u);
    EXPECT_EQ(autre.Valider(), 0u);
    EXPECT_EQ(dossier.Lire("base/INSTALLMAJ/A.DAT"), "de l'autre run");
    EXPECT_EQ(Noms("base/INSTALLMAJ"), std::vector<std::string>{"A.DAT"});
}

// A package file whose name is as long as the system allows (on Windows,
// as long as its path there may be): its temporary name is cut to fit, and
// the file lands under its whole name.
TEST_F(Copie, AFileWithTheLongestNameIsCopied) {
    const std::string base = "base au nom plus long que le programme";
#ifdef _WIN32
    const std::size_t longueur = MAX_PATH - 1 - reel.Joindre(dossier.Natif(base + "/INSTALLMAJ"), "").size();
#else
    const std::size_t longueur = 255;
#endif
    const std::vector<std::string> noms{std::string(longueur - 4, 'L') + ".DAT", std::string(longueur - 25, 'M') + ".DAT"};
    for (const std::string& nom : noms) Source(nom, "contenu de " + nom.substr(0, 1));
    dossier.CreerDossier(base + "/INSTALLMAJ");
    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif(base)), Succes);
    for (const std::string& nom : noms)
        EXPECT_EQ(dossier.Lire(base + "/INSTALLMAJ/" + nom), "contenu de " + nom.substr(0, 1));
    EXPECT_EQ(Noms(base + "/INSTALLMAJ").size(), 2u);
    EXPECT_TRUE(journal.Filtrer({"non copié"}).empty());
}

#ifndef _WIN32
// The folder of a base is read for leftovers once, however many files are
// copied into it, so that a package's copy costs in proportion to its files.
TEST_F(Copie, TheBaseFolderIsReadOnceForTheLeftoversOfAllItsFiles) {
    for (int k = 0; k < 40; ++k) Source("F" + std::to_string(k) + ".DAT", "f");
    dossier.CreerDossier("base/INSTALLMAJ");
    LecturesDeDossier = 0;
    DossierCompte = dossier.Natif("base/INSTALLMAJ");
    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("base")), Succes);
    DossierCompte.clear();
    EXPECT_EQ(Noms("base/INSTALLMAJ").size(), 40u);
    EXPECT_EQ(LecturesDeDossier, 1);
}

// An update file in place keeps its access list and extended attributes, as
// it keeps its mode and owner.
TEST_F(Copie, AFileInPlaceKeepsItsAccessListAndExtendedAttributes) {
    Source("A.DAT", "nouveau");
    dossier.Ecrire("base/INSTALLMAJ/A.DAT", "ancien");
    const std::string chemin = dossier.Natif("base/INSTALLMAJ/A.DAT");
    if (!PoserAttribut(chemin, AttributUtilisateur, "garde") || !PoserAttribut(chemin, AttributAcl, AclAvecUnUtilisateur()))
        GTEST_SKIP() << "this file system keeps no extended attributes or access lists";
    const auto acl = AttributEtendu(chemin, AttributAcl);
    EXPECT_EQ(frm.CopieInstallMAJ(dossier.Natif("base")), Succes);
    EXPECT_EQ(dossier.Lire("base/INSTALLMAJ/A.DAT"), "nouveau");
    EXPECT_EQ(AttributEtendu(chemin, AttributUtilisateur), "garde");
    EXPECT_EQ(AttributEtendu(chemin, AttributAcl), acl);
}
#endif

// Through the whole run: the files land in the folder the server gives for
// the base, and a copy that stops still leaves the server command to follow.
class CopieDansLeTraitement : public Copie {
protected:
    CopieDansLeTraitement() {
        dossier.Ecrire("partage/BASES.TXT", "A\r\n");
        composant.qui = [this](const std::string&, int) { return dossier.Natif("Base A"); };
    }
    void Lancer() {
        Frm_MAJ run{espion, composant, operateur, variable};
        run.Form_Load();
    }
    std::string RequeteLancement() const {
        // The drive letter is the base folder's first character.
        const std::string base = dossier.Natif("Base A");
        return "Execute A [P] [LANCEMAJCD " + dossier.Natif("programme") + " " + base.substr(0, 1) + " VIDE " + base + "]";
    }
};

TEST_F(CopieDansLeTraitement, TheFilesLandInTheBaseFolderBeforeTheServerCommand) {
    Source("A.DAT", "a");
    dossier.CreerDossier("Base A/INSTALLMAJ");
    Lancer();
    EXPECT_EQ(dossier.Lire("Base A/INSTALLMAJ/A.DAT"), "a");
    EXPECT_EQ(espion.deroulement, (std::vector<std::string>{"demarre 1", "fin 1"}));
    const auto requetes = journal.Filtrer({"Execute A [P] [LANCEMAJCD"});
    ASSERT_EQ(requetes.size(), 1u);
    EXPECT_EQ(requetes[0], RequeteLancement());
}

TEST_F(CopieDansLeTraitement, AMissingSourceFolderStillLeadsToTheServerCommand) {
    dossier.CreerDossier("Base A/INSTALLMAJ");
    Lancer();
    EXPECT_TRUE(espion.copies.empty());
    EXPECT_EQ(journal.Filtrer({"Execute A [P] [LANCEMAJCD"}), (std::vector<std::string>{RequeteLancement()}));
}

}  // namespace
}  // namespace maj::test

// The POSIX platform on real files, folders and processes.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "platform/fichier_entier.h"
#include "platform/posix/systeme_posix.h"
#include "run/constantes.h"
#include "support/identites.h"
#include "support/attributs_etendus.h"
#include "support/partage_temporaire.h"

namespace maj::posix {
namespace {

using namespace std::chrono_literals;
using namespace test;
namespace fs = std::filesystem;

class Plateforme : public ::testing::Test {
protected:
    Plateforme() { dossier.CreerDossier("partage"); }

    std::string Partage(const std::string& relatif) const { return "\\\\127.0.0.1\\MERVANT\\" + relatif; }
    std::string LireTout(const std::string& chemin) {
        auto fichier = systeme.OuvrirLecture(chemin);
        if (!fichier.ok()) return "<" + std::to_string(fichier.erreur().numero) + ">";
        std::string octets;
        char tampon[7];
        for (;;) {
            auto lus = (*fichier)->Lire(tampon, sizeof tampon);
            if (!lus.ok()) return octets + "<echec>";
            if (*lus == 0) return octets;
            octets.append(tampon, *lus);
        }
    }

    DossierTemporaire dossier;
    SystemePosix systeme{dossier.Natif("partage"), dossier.Natif("programme")};
};

struct Correspondance {
    std::string texte;
    std::string natif;  // relative to the share root when it starts with '@'
    friend void PrintTo(const Correspondance& c, std::ostream* os) { *os << c.texte; }
};

class CheminsNatifs : public Plateforme, public ::testing::WithParamInterface<Correspondance> {};

TEST_P(CheminsNatifs, MapTheShareOntoItsRootAndKeepEveryOtherPath) {
    std::string attendu = GetParam().natif;
    if (!attendu.empty() && attendu.front() == '@') attendu = dossier.Natif("partage") + attendu.substr(1);
    auto natif = systeme.CheminNatif(GetParam().texte);
    ASSERT_TRUE(natif.ok());
    EXPECT_EQ(*natif, attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Plateforme, CheminsNatifs,
    ::testing::Values(Correspondance{"\\\\127.0.0.1\\MERVANT\\BASES.TXT", "@/BASES.TXT"},
                      Correspondance{"\\\\127.0.0.1\\MERVANT\\TARMELDON\\VERSION.txt", "@/TARMELDON/VERSION.txt"},
                      Correspondance{"\\\\127.0.0.1\\MERVANT", "@"},
                      Correspondance{"\\\\127.0.0.1\\MERVANTS\\BASES.TXT", "\\\\127.0.0.1\\MERVANTS\\BASES.TXT"},
                      Correspondance{"\\\\127.0.0.1\\mervant\\BASES.TXT", "\\\\127.0.0.1\\mervant\\BASES.TXT"},
                      Correspondance{"/srv/bases/Base 1", "/srv/bases/Base 1"},
                      Correspondance{"D:\\CLIENTS\\BASE1", "D:\\CLIENTS\\BASE1"},
                      Correspondance{"/srv/Café", "/srv/Caf\xE9"}),
    [](const auto& cas) { return "Path" + std::to_string(cas.index); });

TEST_F(Plateforme, APathTheSystemCannotTakeIsRefused) {
    for (const std::string& chemin :
         {std::string("/tmp/a\0b", 8), Partage(std::string("A\0B", 3)), std::string("/tmp/中"), std::string("\xFF")}) {
        EXPECT_EQ(systeme.CheminNatif(chemin).erreur(), ERR_ARGUMENT_INVALIDE);
        EXPECT_EQ(systeme.OuvrirLecture(chemin).erreur(), ERR_ARGUMENT_INVALIDE);
        EXPECT_EQ(systeme.CreerDossier(chemin), ERR_ARGUMENT_INVALIDE);
    }
}

TEST_F(Plateforme, OnlyARegularFileIsOpenedForReading) {
    dossier.Ecrire("partage/F.TXT", std::string("un\r\ndeux\0trois", 14));
    EXPECT_EQ(LireTout(Partage("F.TXT")), std::string("un\r\ndeux\0trois", 14));
    auto fichier = systeme.OuvrirLecture(Partage("F.TXT"));
    ASSERT_TRUE(fichier.ok());
    EXPECT_EQ((*fichier)->Longueur().valeur_ou(0), 14u);

    EXPECT_EQ(systeme.OuvrirLecture(Partage("ABSENT.TXT")).erreur(), ERR_FICHIER_INTROUVABLE);
    EXPECT_EQ(systeme.OuvrirLecture(Partage("F.TXT\\SOUS")).erreur(), ERR_CHEMIN_INTROUVABLE);
    dossier.CreerDossier("partage/DOSSIER");
    EXPECT_TRUE(systeme.OuvrirLecture(Partage("DOSSIER")).erreur().echec());
    // A pipe without a writer would block the open, a device would never end.
    ASSERT_EQ(::mkfifo(dossier.Natif("partage/TUBE").c_str(), 0644), 0);
    EXPECT_TRUE(systeme.OuvrirLecture(Partage("TUBE")).erreur().echec());
    EXPECT_TRUE(systeme.OuvrirLecture("/dev/zero").erreur().echec());
}

TEST_F(Plateforme, OpeningForAppendCreatesAnEmptyFileAndKeepsAnExistingOne) {
    EXPECT_EQ(systeme.OuvrirAjoutEtFermer(Partage("NOUVEAU.TXT")), Succes);
    EXPECT_EQ(dossier.Lire("partage/NOUVEAU.TXT"), "");
    dossier.Ecrire("partage/ANCIEN.TXT", "A\r\n");
    EXPECT_EQ(systeme.OuvrirAjoutEtFermer(Partage("ANCIEN.TXT")), Succes);
    EXPECT_EQ(dossier.Lire("partage/ANCIEN.TXT"), "A\r\n");
    EXPECT_EQ(systeme.OuvrirAjoutEtFermer(Partage("ABSENT\\X.TXT")), ERR_FICHIER_INTROUVABLE);
    ASSERT_EQ(::mkfifo(dossier.Natif("partage/TUBE").c_str(), 0644), 0);
    EXPECT_TRUE(systeme.OuvrirAjoutEtFermer(Partage("TUBE")).echec());
}

// Beside the file, nothing but the file.
std::vector<std::string> Contenu(const fs::path& dossier) {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(dossier)) noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
}

TEST_F(Plateforme, ReplacingAContentKeepsTheFilesPermissionsAndOwner) {
    dossier.Ecrire("partage/V.TXT", "ancien contenu");
    ::chmod(dossier.Natif("partage/V.TXT").c_str(), 0640);
    std::string sansAutreProprietaire;
    const auto autre = test::AutreProprietaire(sansAutreProprietaire);
    if (autre) {
        ASSERT_EQ(::chown(dossier.Natif("partage/V.TXT").c_str(), autre->uid, autre->gid), 0) << std::strerror(errno);
    }

    EXPECT_EQ(systeme.RemplacerContenu(Partage("V.TXT"), "nouveau"), Succes);

    EXPECT_EQ(dossier.Lire("partage/V.TXT"), "nouveau");
    struct stat etat{};
    ASSERT_EQ(::stat(dossier.Natif("partage/V.TXT").c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 0640u);
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage"), std::vector<std::string>{"V.TXT"});
    if (!autre) GTEST_SKIP() << "the owner is not checked: " << sansAutreProprietaire;
    EXPECT_EQ(etat.st_uid, autre->uid);
    EXPECT_EQ(etat.st_gid, autre->gid);
}

TEST_F(Plateforme, ReplacingTheContentOfAMissingFileCreatesIt) {
    const mode_t masque = ::umask(022);
    EXPECT_EQ(systeme.RemplacerContenu(Partage("NOUVEAU.TXT"), "\r\n"), Succes);
    ::umask(masque);
    EXPECT_EQ(dossier.Lire("partage/NOUVEAU.TXT"), "\r\n");
    struct stat etat{};
    ASSERT_EQ(::stat(dossier.Natif("partage/NOUVEAU.TXT").c_str(), &etat), 0);
    EXPECT_EQ(etat.st_mode & 07777, 0644u);
}

// A replacement that cannot be put in place leaves what was there and no
// temporary file.
TEST_F(Plateforme, AFailedReplacementLeavesNothingBehind) {
    dossier.Ecrire("partage/OCCUPE/garde", "x");
    EXPECT_TRUE(systeme.RemplacerContenu(Partage("OCCUPE"), "nouveau").echec());
    EXPECT_EQ(dossier.Lire("partage/OCCUPE/garde"), "x");
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage"), std::vector<std::string>{"OCCUPE"});

    EXPECT_TRUE(systeme.RemplacerContenu(Partage("ABSENT\\V.TXT"), "nouveau").echec());
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage"), std::vector<std::string>{"OCCUPE"});
}

// A link is followed to the file it names, which is replaced whole; a
// dangling link stays as it is and nothing appears where it points.
TEST_F(Plateforme, ALinkedFileIsReplacedThroughItsLinkAndADanglingLinkLeftAlone) {
    dossier.Ecrire("ailleurs/V.TXT", "ancien");
    fs::create_symlink(dossier.Chemin() / "ailleurs/V.TXT", dossier.Chemin() / "partage/V.TXT");
    EXPECT_EQ(systeme.RemplacerContenu(Partage("V.TXT"), "nouveau"), Succes);
    EXPECT_TRUE(fs::is_symlink(dossier.Chemin() / "partage/V.TXT"));
    EXPECT_EQ(dossier.Lire("ailleurs/V.TXT"), "nouveau");
    EXPECT_EQ(Contenu(dossier.Chemin() / "ailleurs"), std::vector<std::string>{"V.TXT"});
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage"), std::vector<std::string>{"V.TXT"});

    fs::create_symlink(dossier.Chemin() / "ailleurs/ABSENT.TXT", dossier.Chemin() / "partage/PENDANT.TXT");
    EXPECT_EQ(systeme.OuvrirAjoutEtFermer(Partage("PENDANT.TXT")), ERR_ACCES_CHEMIN);
    EXPECT_EQ(systeme.RemplacerContenu(Partage("PENDANT.TXT"), "nouveau"), ERR_FICHIER_INTROUVABLE);
    EXPECT_TRUE(fs::is_symlink(dossier.Chemin() / "partage/PENDANT.TXT"));
    EXPECT_EQ(Contenu(dossier.Chemin() / "ailleurs"), std::vector<std::string>{"V.TXT"});
}

// The temporary files that killed rewrites of a file left beside it are
// removed by its next rewrite, and nothing else is.
TEST_F(Plateforme, ARewriteRemovesTheTemporaryFilesEarlierRewritesOfItLeft) {
    dossier.Ecrire("partage/V.TXT", "ancien");
    const std::vector<std::string> autres{"AUTRE.TXT.majserveur-a1B2c3.tmp", "V.TXT.123456", "V.TXT.majserveur-a1B2c.tmp",
                                          "V.TXT.majserveur-a1B2c3.tmp.bak", "V.TXT.majserveur-a1_2c3.tmp",
                                          "xV.TXT.majserveur-a1B2c3.tmp"};
    for (const auto& nom : autres) dossier.Ecrire("partage/" + nom, "garde");
    for (const auto& nom : {"V.TXT.majserveur-a1B2c3.tmp", "V.TXT.majserveur-ZZZZZZ.tmp"})
        dossier.Ecrire(std::string("partage/") + nom, std::string(1000, 'x'));
    dossier.CreerDossier("partage/V.TXT.majserveur-dossie.tmp");

    EXPECT_EQ(systeme.RemplacerContenu(Partage("V.TXT"), "nouveau"), Succes);

    auto attendu = autres;
    attendu.push_back("V.TXT");
    attendu.push_back("V.TXT.majserveur-dossie.tmp");
    std::sort(attendu.begin(), attendu.end());
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage"), attendu);
    for (const auto& nom : autres) EXPECT_EQ(dossier.Lire("partage/" + nom), "garde");
}

// A rewrite keeps what the system attaches to the file beside its mode and
// owner: its access list (here one that lets another account write it) and
// its extended attributes.
TEST_F(Plateforme, ReplacingAContentKeepsTheFilesAccessListAndExtendedAttributes) {
    dossier.Ecrire("partage/V.TXT", "ancien");
    const std::string chemin = dossier.Natif("partage/V.TXT");
    if (!PoserAttribut(chemin, AttributUtilisateur, "garde") || !PoserAttribut(chemin, AttributAcl, AclAvecUnUtilisateur()))
        GTEST_SKIP() << "this file system keeps no extended attributes or access lists (" << std::strerror(errno) << ")";
    const auto acl = AttributEtendu(chemin, AttributAcl);

    EXPECT_EQ(systeme.RemplacerContenu(Partage("V.TXT"), "nouveau"), Succes);

    EXPECT_EQ(dossier.Lire("partage/V.TXT"), "nouveau");
    EXPECT_EQ(AttributEtendu(chemin, AttributUtilisateur), "garde");
    EXPECT_EQ(AttributEtendu(chemin, AttributAcl), acl);
}

// A file with several names: its name gets the new content, whole, and the
// other names keep the old file as it was (a rewrite in place could leave
// it half written).
TEST_F(Plateforme, AFileWithOtherNamesIsReplacedUnderItsOwnNameOnly) {
    dossier.Ecrire("partage/V.TXT", "ancien");
    ASSERT_EQ(::link(dossier.Natif("partage/V.TXT").c_str(), dossier.Natif("partage/AUTRE-NOM.TXT").c_str()), 0);
    EXPECT_EQ(systeme.RemplacerContenu(Partage("V.TXT"), "nouveau"), Succes);
    EXPECT_EQ(dossier.Lire("partage/V.TXT"), "nouveau");
    EXPECT_EQ(dossier.Lire("partage/AUTRE-NOM.TXT"), "ancien");
}

// The temporary name is cut to fit, never the file's own: a file whose name
// is as long as the file system allows is rewritten all the same.
TEST_F(Plateforme, AFileWithTheLongestNameIsReplaced) {
    std::string accents;
    for (int i = 0; i < 254; ++i) accents += "é";
    const std::pair<std::string, std::string> noms[] = {{std::string(255, 'V'), std::string(255, 'V')},
                                                        {std::string(233, 'V'), std::string(233, 'V')},
                                                        {std::string(234, 'V'), std::string(234, 'V')},
                                                        {"V" + accents, "V" + std::string(254, '\xE9')}};
    for (const auto& [texte, natif] : noms) {
        dossier.Ecrire("partage/" + natif, "ancien");
        EXPECT_EQ(systeme.RemplacerContenu(Partage(texte), "nouveau"), Succes) << natif.size();
        EXPECT_EQ(dossier.Lire("partage/" + natif), "nouveau") << natif.size();
    }
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage").size(), 4u);
}

// The part of a name its temporary names keep: the whole name where it fits,
// else its beginning, cut between characters, so that the temporary name
// holds in the limit counted in bytes (POSIX) or in UTF-16 units (Windows).
TEST(NomTemporaire, KeepsAsMuchOfTheNameAsFitsCutBetweenCharacters) {
    auto repete = [](std::string_view motif, int fois) {
        std::string texte;
        for (int i = 0; i < fois; ++i) texte += motif;
        return texte;
    };
    const struct {
        std::string nom;
        bool enUtf16;
        std::string garde;
    } cas[] = {
        {"VERSION.txt", false, "VERSION.txt"},
        {std::string(233, 'a'), false, std::string(233, 'a')},
        {std::string(255, 'a'), false, std::string(233, 'a')},
        {repete("é", 120), false, repete("é", 116)},
        {repete("é", 250), true, repete("é", 233)},
        {repete("\xF0\x9F\x98\x80", 120), true, repete("\xF0\x9F\x98\x80", 116)},
        {"a" + repete("\xE9", 300), false, "a" + repete("\xE9", 232)},
    };
    for (const auto& [nom, enUtf16, garde] : cas) {
        EXPECT_EQ(natif::PartieGardee(nom, 255, enUtf16), garde) << nom.size() << " " << enUtf16;
        const std::string temporaire = garde + ".majserveur-a1B2c3.tmp";
        EXPECT_EQ(natif::CibleDuTemporaire(temporaire, false), garde);
    }
}

// Another writer's temporary file beside the version file is its work in
// progress, not a leftover: the rewrite leaves it, and the other writer puts
// its content in place after.
TEST_F(Plateforme, ARewriteLeavesTheTemporaryFileOfAWriterAtWork) {
    dossier.Ecrire("partage/V.TXT", "ancien");
    natif::FichierEntier autre;
    ASSERT_EQ(autre.Ouvrir(dossier.Natif("partage/V.TXT"), {}), 0u);
    EXPECT_EQ(systeme.RemplacerContenu(Partage("V.TXT"), "premier"), Succes);
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage").size(), 2u);
    ASSERT_EQ(autre.Ecrire("second"), 0u);
    EXPECT_EQ(autre.Valider(), 0u);
    EXPECT_EQ(dossier.Lire("partage/V.TXT"), "second");
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage"), std::vector<std::string>{"V.TXT"});
}

// A writer killed while it wrote: its temporary file is nobody's any more,
// and the next rewrite removes it.
TEST_F(Plateforme, ARewriteRemovesTheTemporaryFileOfAKilledWriter) {
    dossier.Ecrire("partage/V.TXT", "ancien");
    const pid_t ecrivain = ::fork();
    ASSERT_GE(ecrivain, 0);
    if (ecrivain == 0) {
        natif::FichierEntier fichier;
        if (fichier.Ouvrir(dossier.Natif("partage/V.TXT"), {}) == 0 && fichier.Ecrire("moiti") == 0) ::raise(SIGKILL);
        ::_exit(1);
    }
    int etat = 0;
    ASSERT_EQ(::waitpid(ecrivain, &etat, 0), ecrivain);
    ASSERT_TRUE(WIFSIGNALED(etat)) << etat;
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage").size(), 2u);

    EXPECT_EQ(systeme.RemplacerContenu(Partage("V.TXT"), "nouveau"), Succes);
    EXPECT_EQ(Contenu(dossier.Chemin() / "partage"), std::vector<std::string>{"V.TXT"});
}

TEST_F(Plateforme, PathsAreExaminedAndFoldersCreated) {
    dossier.Ecrire("partage/F.TXT", "");
    EXPECT_EQ(systeme.Examiner(Partage("F.TXT")).valeur_ou(NatureChemin::Absent), NatureChemin::Fichier);
    EXPECT_EQ(systeme.Examiner(Partage("")).valeur_ou(NatureChemin::Absent), NatureChemin::Dossier);
    EXPECT_EQ(systeme.Examiner(Partage("ABSENT")).valeur_ou(NatureChemin::Fichier), NatureChemin::Absent);

    EXPECT_EQ(systeme.CreerDossier(Partage("TARMELDON")), Succes);
    EXPECT_TRUE(fs::is_directory(dossier.Chemin() / "partage/TARMELDON"));
    EXPECT_EQ(systeme.CreerDossier(Partage("TARMELDON")), ERR_ACCES_CHEMIN);
    EXPECT_EQ(systeme.CreerDossier(Partage("ABSENT\\SOUS")), ERR_FICHIER_INTROUVABLE);
}

// The listing gives the files lying directly in the folder, by full path,
// under names that come back to the same bytes.
TEST_F(Plateforme, TheListingGivesTheFilesOfTheFolderOnly) {
    dossier.Ecrire("programme/INSTALLMAJ/A.DAT", "a");
    dossier.Ecrire("programme/INSTALLMAJ/caf\xE9 1.DAT", "b");
    dossier.Ecrire("programme/INSTALLMAJ/SOUS/C.DAT", "c");
    dossier.Ecrire("programme/cible", "d");
    ASSERT_EQ(::symlink("../cible", dossier.Natif("programme/INSTALLMAJ/LIEN").c_str()), 0);
    ASSERT_EQ(::symlink("../absent", dossier.Natif("programme/INSTALLMAJ/CASSE").c_str()), 0);
    auto listeur = systeme.CreerListeur();
    ASSERT_TRUE(listeur.ok());
    const std::string source = *systeme.DossierProgramme() + "/INSTALLMAJ";

    auto fichiers = (*listeur)->FichiersDuDossier(source);
    ASSERT_TRUE(fichiers.ok());
    std::vector<std::string> tries = *fichiers;
    std::sort(tries.begin(), tries.end());
    EXPECT_EQ(tries, (std::vector<std::string>{source + "/A.DAT", source + "/LIEN", source + "/café 1.DAT"}));
    for (const std::string& fichier : *fichiers) EXPECT_NE(LireTout(fichier).front(), '<') << fichier;

    EXPECT_TRUE((*listeur)->FichiersDuDossier(*systeme.DossierProgramme() + "/ABSENT").erreur().echec());
    EXPECT_TRUE((*listeur)->FichiersDuDossier(source + "/A.DAT").erreur().echec());
}

TEST_F(Plateforme, TheUserIsTheEffectiveUsersWholeName) {
    const passwd* entree = ::getpwuid(::geteuid());
    ASSERT_NE(entree, nullptr);
    EXPECT_EQ(systeme.NomUtilisateur().valeur_ou(""), entree->pw_name);
}

// One run at a time on a share: the reservation is refused to any other
// holder, leaves nothing on the share, and goes with the process that held
// it.
TEST_F(Plateforme, TheShareIsReservedForOneRunAtATime) {
    dossier.Ecrire("partage/BASES.TXT", "A\r\n");
    auto premier = std::make_unique<SystemePosix>(dossier.Natif("partage"), dossier.Natif("programme"));
    ASSERT_EQ(premier->Reserver(std::string(constantes::PARTAGE)), Succes);
    EXPECT_EQ(premier->Reserver(std::string(constantes::PARTAGE)), Succes);
    EXPECT_EQ(systeme.Reserver(std::string(constantes::PARTAGE)), ERR_PARTAGE_OCCUPE);
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(dossier.Chemin() / "partage"))
        noms.push_back(entree.path().filename().string());
    EXPECT_EQ(noms, std::vector<std::string>{"BASES.TXT"});

    premier.reset();
    EXPECT_EQ(systeme.Reserver(std::string(constantes::PARTAGE)), Succes);

    // A run that dies while it holds the share lets it go.
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        SystemePosix tue(dossier.Natif("partage"), "");
        ::_exit(tue.Reserver(std::string(constantes::PARTAGE)) == ERR_PARTAGE_OCCUPE ? 0 : 1);
    }
    int etat = 0;
    ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
    EXPECT_TRUE(WIFEXITED(etat) && WEXITSTATUS(etat) == 0);
}

// The lock is named by its path, a folder or a file: locks on two paths do
// not hold each other, and each is exclusive.
TEST_F(Plateforme, ALockIsHeldPerPath) {
    dossier.Ecrire("partage/BASES.TXT", "A\r\n");
    const std::string partage(constantes::PARTAGE);
    const std::string liste = partage + "\\BASES.TXT";
    SystemePosix autre(dossier.Natif("partage"), "");
    ASSERT_EQ(systeme.Reserver(partage), Succes);
    EXPECT_EQ(autre.Reserver(liste), Succes);
    EXPECT_EQ(systeme.Reserver(liste), ERR_PARTAGE_OCCUPE);
    EXPECT_EQ(autre.Reserver(partage), ERR_PARTAGE_OCCUPE);
}

TEST_F(Plateforme, ADeadHolderLeavesTheShareFree) {
    const pid_t enfant = ::fork();
    if (enfant == 0) {
        SystemePosix tue(dossier.Natif("partage"), "");
        if (tue.Reserver(std::string(constantes::PARTAGE)) != Succes) ::_exit(1);
        ::kill(::getpid(), SIGKILL);
    }
    int etat = 0;
    ASSERT_EQ(::waitpid(enfant, &etat, 0), enfant);
    ASSERT_TRUE(WIFSIGNALED(etat));
    EXPECT_EQ(systeme.Reserver(std::string(constantes::PARTAGE)), Succes);
    EXPECT_EQ(SystemePosix(dossier.Natif("absent"), "").Reserver(std::string(constantes::PARTAGE)), ERR_FICHIER_INTROUVABLE);
}

// A large file is copied a block at a time, each wait copying no more than
// its delay allows, so that the windows are served between waits; the file
// appears under its name complete, never before.
TEST_F(Plateforme, ALargeCopyGoesABlockAtATimeAndAppearsWhole) {
    const std::string contenu(3 * (1 << 20) + 5, 'g');
    dossier.Ecrire("source/GROS.DAT", contenu);
    dossier.CreerDossier("base");
    auto copie = systeme.DemarrerCopie(dossier.Natif("source/GROS.DAT"), dossier.Natif("base"));
    ASSERT_TRUE(copie.ok());
    // What the copy has written so far, under whatever name it writes.
    auto ecrits = [&] {
        std::uintmax_t octets = 0;
        for (const auto& entree : fs::directory_iterator(dossier.Chemin() / "base"))
            if (entree.is_regular_file()) octets += entree.file_size();
        return octets;
    };
    constexpr std::uintmax_t Bloc = 1 << 20;
    int attentes = 0;
    std::uintmax_t avant = 0;
    while (!(*copie)->EstTermine().valeur_ou(true)) {
        EXPECT_FALSE(fs::exists(dossier.Chemin() / "base/GROS.DAT")) << "after wait " << attentes;
        ASSERT_EQ((*copie)->Attendre(0ms), Succes);
        ++attentes;
        const std::uintmax_t apres = ecrits();
        EXPECT_LE(apres - std::min(apres, avant), Bloc) << "wait " << attentes << " copied more than a block";
        avant = apres;
        ASSERT_LT(attentes, 100);
    }
    EXPECT_EQ(dossier.Lire("base/GROS.DAT"), contenu);
    EXPECT_EQ(Contenu(dossier.Chemin() / "base"), std::vector<std::string>{"GROS.DAT"});

    // A long enough wait copies the whole file at once.
    auto enUneFois = systeme.DemarrerCopie(dossier.Natif("source/GROS.DAT"), dossier.Natif("base"));
    ASSERT_TRUE(enUneFois.ok());
    ASSERT_EQ((*enUneFois)->Attendre(10s), Succes);
    EXPECT_EQ((*enUneFois)->EstTermine().valeur_ou(false), true);
}

}  // namespace
}  // namespace maj::posix

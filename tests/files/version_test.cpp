// The version file refresh at the end of the run, on a temporary share.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "files/lecture_controlee.h"
#include "support/faux_composant.h"
#include "support/operateur_scripte.h"
#include "support/partage_temporaire.h"
#include "support/systeme_du_test.h"
#include "ui/frm_maj.h"

#ifndef _WIN32
#include "support/limite_taille_fichiers.h"
#endif

namespace maj::test {
namespace {

// Checks how a run rewrites the version file on a temporary share when it ends: a new empty CR LF
// line goes on top, the existing lines keep their bytes and each gets a CR LF end, and the folder
// is created if missing. Interrupted runs, a file that cannot be read in full, one beyond its size
// bound, a dangling link, and names taken by a file or folder all leave things as they were.
// Leftovers of killed rewrites are removed. The fixture points controle at this path, so injected
// read failures hit the version file and not BASES.TXT.
const std::string CheminVersion = "\\\\127.0.0.1\\MERVANT\\TARMELDON\\VERSION.txt";
// The same file, relative to the temporary folder, for the fixture's own reads and writes.
const std::string Version = "partage/TARMELDON/VERSION.txt";

// The run's journal lines, in order.
struct JournalDuTraitementSeul : maj::Journal {
    // Keeps only the event text and drops the severity, for the test that looks for one exact
    // line.
    void Noter(Gravite, std::string_view evenement) override { textes.emplace_back(evenement); }
    std::vector<std::string> textes;
};

class FichierVersion : public ::testing::Test {
protected:
    FichierVersion() {
        operateur.noterEvenements = false;
        // One base, A, so a normal run ends ToutesAJour.
        dossier.Ecrire("partage/BASES.TXT", "A\r\n");
        controle.chemin = CheminVersion;
    }

    // A new form for each run, because several tests call this twice and the version file must
    // carry over between runs while the form does not.
    FinDuTraitement Lancer() {
        Frm_MAJ frm(controle, composant, operateur, variable);
        frm.Form_Load();
        return frm.Fin();
    }

    // Everything in the version folder: the file, and nothing left beside it.
    std::vector<std::string> DossierVersion() const {
        // directory_iterator throws when the folder is missing, so call this only when TARMELDON
        // should exist; its order is unspecified, hence the sort where two names are expected.
        std::vector<std::string> noms;
        for (const auto& entree : std::filesystem::directory_iterator(dossier.Chemin() / "partage/TARMELDON"))
            noms.push_back(entree.path().filename().string());
        return noms;
    }

    // Declared before reel, which is built from it, so it exists first and is destroyed last.
    DossierTemporaire dossier;
    SystemeDuTest reel{dossier, dossier.Natif("programme")};
    SystemeLecturesControlees controle{reel};
    Appels journal;
    FauxComposant composant{journal};
    OperateurScripte operateur{journal};
    Variable variable;
};

TEST_F(FichierVersion, AMissingFolderAndFileAreCreated) {
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    // Nothing existed under the share, so both the folder and the file are made, and the rewrite
    // of an absent file is the new line alone.
    EXPECT_TRUE(std::filesystem::is_directory(dossier.Chemin() / "partage/TARMELDON"));
    EXPECT_EQ(dossier.Lire(Version), "\r\n");
}

struct Rafraichissement {
    const char* cas;
    std::string avant;
    std::string apres;
    friend void PrintTo(const Rafraichissement& c, std::ostream* os) { *os << c.cas; }
};

// All 128 bytes from 0x80 to 0xFF in order, to check that the rewrite passes them through
// unchanged.
std::string OctetsHauts() {
    std::string octets;
    for (int c = 0x80; c <= 0xFF; ++c) octets.push_back(static_cast<char>(c));
    return octets;
}

class Reecriture : public FichierVersion, public ::testing::WithParamInterface<Rafraichissement> {};

// One empty line above the lines the file held, each line kept byte for byte.
TEST_P(Reecriture, AddsOneEmptyLineAboveTheLines) {
    dossier.Ecrire(Version, GetParam().avant);
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    EXPECT_EQ(dossier.Lire(Version), GetParam().apres);
    EXPECT_EQ(DossierVersion(), std::vector<std::string>{"VERSION.txt"});
}

// In LoneCr, A CR B is read as lines A and B and written as CR LF, A CR LF, B CR LF. A lone CR
// becomes a full line end and a missing final end is added, while a lone LF stays inside its line.
INSTANTIATE_TEST_SUITE_P(
    FichierVersion, Reecriture,
    ::testing::Values(Rafraichissement{"Empty", "", "\r\n"},
                      Rafraichissement{"TwoLines", "A\r\nB\r\n", "\r\nA\r\nB\r\n"},
                      Rafraichissement{"NoFinalLineEnd", "A\r\nB", "\r\nA\r\nB\r\n"},
                      Rafraichissement{"LoneCr", "A\rB", "\r\nA\r\nB\r\n"},
                      Rafraichissement{"LoneLfStaysInItsLine", "A\nB", "\r\nA\nB\r\n"},
                      Rafraichissement{"SpacesAndEmptyLines", "  A \r\n\r\n", "\r\n  A \r\n\r\n"},
                      Rafraichissement{"BytesAbove7F", OctetsHauts() + "\r\n\x81\x8D\x8F\x90\x9D",
                                       "\r\n" + OctetsHauts() + "\r\n\x81\x8D\x8F\x90\x9D\r\n"}),
    [](const auto& cas) { return std::string(cas.param.cas); });

// Each run prepends one more empty line; an earlier one is not detected.
TEST_F(FichierVersion, TwoRunsGiveTwoEmptyLines) {
    dossier.Ecrire(Version, "A\r\nB\r\n");
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    EXPECT_EQ(dossier.Lire(Version), "\r\n\r\nA\r\nB\r\n");
}

struct FinAnticipee {
    const char* cas;
    std::function<void(FauxComposant&, OperateurScripte&)> preparer;
    friend void PrintTo(const FinAnticipee& c, std::ostream* os) { *os << c.cas; }
};

class RunInterrompu : public FichierVersion, public ::testing::WithParamInterface<FinAnticipee> {};

TEST_P(RunInterrompu, LeavesTheVersionFileAndFolderUntouched) {
    // Two bases, so FatalOpenOfTheSecondBase has a base A that opens before B fails.
    dossier.Ecrire("partage/BASES.TXT", "A\r\nB\r\n");
    // No TARMELDON yet, and an interrupted run must not create it.
    GetParam().preparer(composant, operateur);
    EXPECT_EQ(Lancer(), FinDuTraitement::Interrompu);
    EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "partage/TARMELDON"));

    // Then a file without its final line end, which a completed run would change; preparer runs
    // again so the second run meets the same scripted component and answers.
    dossier.Ecrire(Version, "A\r\nB");
    GetParam().preparer(composant, operateur);
    EXPECT_EQ(Lancer(), FinDuTraitement::Interrompu);
    EXPECT_EQ(dossier.Lire(Version), "A\r\nB");
}

INSTANTIATE_TEST_SUITE_P(
    FichierVersion, RunInterrompu,
    ::testing::Values(
        FinAnticipee{"LoginCancelled",
                     [](FauxComposant& c, OperateurScripte& o) {
                         // Every open is refused as a denied login, and the operator cancels the
                         // login box that follows.
                         c.ouverture = [](const Session&, const std::string&) { return dba::DBA_E_LOGIN_DENIED; };
                         o.reponsesConnexion = {ReponseConnexion{ReponseConnexion::Bouton::Annuler, {}, ""}};
                     }},
        FinAnticipee{"FatalOpenOfTheSecondBase",
                     [](FauxComposant& c, OperateurScripte&) {
                         // Only base B fails to open, after A has opened.
                         c.ouverture = [](const Session&, const std::string& base) {
                             return base == "B" ? dba::DBA_E_OPEN_DENIED : Succes;
                         };
                     }},
        FinAnticipee{"NoBaseFolder",
                     [](FauxComposant& c, OperateurScripte& o) {
                         // The component knows no folder for any base, and the operator answers
                         // the prompt with an empty string.
                         c.qui = [](const std::string&, int) { return std::string(); };
                         o.reponsesSaisie = {""};
                     }}),
    [](const auto& cas) { return std::string(cas.param.cas); });

#ifndef _WIN32
TEST_F(FichierVersion, AWriteFailingPartWayLeavesTheOldContentWhole) {
    std::string ancien;
    // 1000 lines of 11 to 14 bytes make 12893 bytes, so the rewrite, two bytes longer, cannot fit
    // under the 4096-byte limit.
    for (int k = 1; k <= 1000; ++k) ancien += "version " + std::to_string(k) + "\r\n";
    // Written before the limit takes hold, which it could not be afterwards.
    dossier.Ecrire(Version, ancien);
    FinDuTraitement fin;
    {
        // The inner block lifts the limit before the checks, also when ASSERT_TRUE leaves early.
        LimiteTailleFichiers limite(4096);
        ASSERT_TRUE(limite.ok());
        fin = Lancer();
    }
    // The failed write does not change how the run ends, the old file stays whole with nothing
    // beside it, and the component's last call is still fermer.
    EXPECT_EQ(fin, FinDuTraitement::ToutesAJour);
    EXPECT_EQ(dossier.Lire(Version), ancien);
    EXPECT_EQ(DossierVersion(), std::vector<std::string>{"VERSION.txt"});
    EXPECT_EQ(journal.Lignes().back(), "fermer");
}
#endif

struct Illisible {
    const char* cas;
    std::function<void(SystemeLecturesControlees&)> preparer;
    friend void PrintTo(const Illisible& c, std::ostream* os) { *os << c.cas; }
};

class FichierIllisible : public FichierVersion, public ::testing::WithParamInterface<Illisible> {};

// A file that exists but cannot be read in full is not rewritten: its lines
// would be lost.
TEST_P(FichierIllisible, IsLeftUntouched) {
    // Nine bytes, so echecApres 4 cuts inside B and 9 fails only on the read after the last byte.
    dossier.Ecrire(Version, "A\r\nB\r\nC\r\n");
    GetParam().preparer(controle);
    // Read failures on the version file do not change how the run ends.
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    EXPECT_EQ(dossier.Lire(Version), "A\r\nB\r\nC\r\n");
    EXPECT_EQ(DossierVersion(), std::vector<std::string>{"VERSION.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    FichierVersion, FichierIllisible,
    ::testing::Values(
        Illisible{"OpenRefused", [](SystemeLecturesControlees& s) { s.echecOuverture = ERR_PERMISSION_REFUSEE; }},
        Illisible{"LengthUnknown", [](SystemeLecturesControlees& s) { s.echecLongueur = ERR_ES_PERIPHERIQUE; }},
        Illisible{"ReadFailsPartWay", [](SystemeLecturesControlees& s) { s.echecApres = 4; }},
        Illisible{"ReadFailsAtTheEnd", [](SystemeLecturesControlees& s) { s.echecApres = 9; }}),
    [](const auto& cas) { return std::string(cas.param.cas); });

// A version file beyond its bound is no version file: it is left as it is,
// with its own journal line, and the run ends as it would have (a sparse
// file of 64 GiB where the system allows it, held in memory it would end
// the program).
TEST_F(FichierVersion, AFileBeyondItsBoundIsLeftAsItIsAndTold) {
    dossier.Ecrire(Version, "A\r\n");
#ifdef _WIN32
    // The 32-bit Windows build's library sets no size beyond 4 GiB.
    const std::uint64_t taille = constantes::TAILLE_MAX_VERSION + 1;
#else
    // 64 GiB, that is 68719476736 bytes.
    const std::uint64_t taille = std::uint64_t{64} << 30;
#endif
    std::filesystem::resize_file(dossier.Chemin() / Version, taille);
    JournalDuTraitementSeul lignes;
    Frm_MAJ frm(controle, composant, operateur, variable, lignes);
    frm.Form_Load();
    EXPECT_EQ(frm.Fin(), FinDuTraitement::ToutesAJour);
    // The unchanged size shows that the file was neither truncated nor rewritten.
    EXPECT_EQ(std::filesystem::file_size(dossier.Chemin() / Version), taille);
    EXPECT_EQ(DossierVersion(), std::vector<std::string>{"VERSION.txt"});
    // The journal line names the path, the actual size and the bound of 268435456 bytes, 256 MiB.
    EXPECT_NE(std::find(lignes.textes.begin(), lignes.textes.end(),
                        "Fichier de version « \\\\127.0.0.1\\MERVANT\\TARMELDON\\VERSION.txt » non rafraîchi, "
                        "trop grand (" + std::to_string(taille) + " octets, au-delà de 268435456), laissé tel quel"),
              lignes.textes.end())
        << ::testing::PrintToString(lignes.textes);
}

#ifndef _WIN32
// A version file that is a link: the file it names is rewritten, the link
// kept; a dangling link is left as it is, and nothing is created where it
// points. (On Windows, where the test's library makes no links, the platform's
// tests try the system's own.)
TEST_F(FichierVersion, ALinkIsFollowedAndADanglingOneLeftAlone) {
    // The real file sits outside the share, and the link takes the version file's name.
    dossier.Ecrire("ailleurs/VERSION.txt", "A\r\n");
    dossier.CreerDossier("partage/TARMELDON");
    std::filesystem::create_symlink(dossier.Chemin() / "ailleurs/VERSION.txt", dossier.Chemin() / Version);
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    // The link stays a link while the file it names gets the new line.
    EXPECT_TRUE(std::filesystem::is_symlink(dossier.Chemin() / Version));
    EXPECT_EQ(dossier.Lire("ailleurs/VERSION.txt"), "\r\nA\r\n");

    std::filesystem::remove(dossier.Chemin() / Version);
    // Then a link to a file that does not exist.
    std::filesystem::create_symlink(dossier.Chemin() / "ailleurs/ABSENT.txt", dossier.Chemin() / Version);
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    EXPECT_TRUE(std::filesystem::is_symlink(dossier.Chemin() / Version));
    EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "ailleurs/ABSENT.txt"));
    EXPECT_EQ(DossierVersion(), std::vector<std::string>{"VERSION.txt"});
}
#endif

// What rewrites killed before their end left beside the file goes with the
// next complete run.
TEST_F(FichierVersion, ARunRemovesWhatKilledRewritesLeft) {
    dossier.Ecrire(Version, "A\r\n");
    // A leftover temporary rewrite is removed, while the .sauvegarde file beside it stays, as the
    // sorted listing below shows.
    dossier.Ecrire("partage/TARMELDON/VERSION.txt.majserveur-Xy12Zt.tmp", "\r\n\r\nA");
    dossier.Ecrire("partage/TARMELDON/VERSION.txt.sauvegarde", "A\r\n");
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    // The real file is rewritten from its own content, not from the leftover's.
    EXPECT_EQ(dossier.Lire(Version), "\r\nA\r\n");
    auto noms = DossierVersion();
    std::sort(noms.begin(), noms.end());
    EXPECT_EQ(noms, (std::vector<std::string>{"VERSION.txt", "VERSION.txt.sauvegarde"}));
}

// Names taken by something else: the run ends as usual and changes nothing.
TEST_F(FichierVersion, APathThatIsNotAFileIsLeftAlone) {
    // With TARMELDON taken by a file, the run can make neither the folder nor the version file,
    // and it leaves that file as it was.
    dossier.Ecrire("partage/TARMELDON", "un fichier, pas un dossier");
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    EXPECT_EQ(dossier.Lire("partage/TARMELDON"), "un fichier, pas un dossier");

    std::filesystem::remove(dossier.Chemin() / "partage/TARMELDON");
    // With VERSION.txt taken by a folder, the folder stays, and it stays empty.
    dossier.CreerDossier(Version);
    EXPECT_EQ(Lancer(), FinDuTraitement::ToutesAJour);
    EXPECT_TRUE(std::filesystem::is_empty(dossier.Chemin() / Version));
    EXPECT_EQ(DossierVersion(), std::vector<std::string>{"VERSION.txt"});
}

}  // namespace
}  // namespace maj::test

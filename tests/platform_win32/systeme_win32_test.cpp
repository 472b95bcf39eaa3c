// The Win32 system on the real share "\\127.0.0.1\MERVANT": files and lines
// byte for byte through the ANSI code page, the version file replaced whole,
// the real copy command and file-system object, the user and the folders.

#include "platform/win32/systeme_win32.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <utility>

#include "files/lignes.h"
#include "platform/win32/com/com_initialise.h"
#include "platform/win32/erreurs_win32.h"
#include "platform/win32/fichiers_natifs.h"
#include "platform/win32/texte_large.h"
#include "support/faux_composant.h"
#include "support/operateur_scripte.h"
#include "support/partage_temporaire.h"
#include "ui/frm_maj.h"

namespace maj::test {
namespace {

using namespace maj::win32;
using namespace std::chrono_literals;
using namespace std::string_literals;

// The tests expect this path to reach the fixture's "partage" folder: each writes with
// dossier.Ecrire("partage/...") and reads back through Partage + "\\...", or the reverse.
const std::string Partage = "\\\\127.0.0.1\\MERVANT";

// Members are built in the order they are declared, so this order matters. COM comes first. The
// temporary folder comes before the system, which takes its "programme" folder. Frm_MAJ comes last
// because it takes references to the system, the fakes and the Variable. All of these are built
// before the constructor body runs.
class SystemeSurPartage : public ::testing::Test {
protected:
    // Each test starts with the share folder and the program's INSTALLMAJ folder. If the lister
    // cannot be made, nothing is reported here and G_Fso keeps the value Variable gives it.
    SystemeSurPartage() {
        dossier.CreerDossier("partage");
        dossier.CreerDossier("programme/INSTALLMAJ");
        auto listeur = systeme.CreerListeur();
        if (listeur.ok()) variable.G_Fso = std::move(*listeur);
    }

    // Opens the file through the system under test and returns its lines as raw bytes, with no
    // code page conversion. If the file fails to open, or a line fails to read, an expectation
    // fails and the lines read so far are returned.
    std::vector<std::string> Lignes(const std::string& chemin) {
        auto fichier = systeme.OuvrirLecture(chemin);
        EXPECT_TRUE(fichier.ok()) << fichier.erreur().numero;
        std::vector<std::string> lignes;
        if (!fichier.ok()) return lignes;
        // The reader works on the opened file object, which stays alive in `fichier` until the
        // function returns.
        LecteurLignes lecteur(**fichier);
        for (;;) {
            auto ligne = lecteur.Suivante();
            EXPECT_TRUE(ligne.ok());
            // An empty result from Suivante ends the loop, and so does an error. Every other
            // result is one line without its end-of-line bytes.
            if (!ligne.ok() || !*ligne) return lignes;
            lignes.push_back(**ligne);
        }
    }

    // Declared before every member that may use COM, so it is initialised before them and torn
    // down after them.
    ComInitialise com;
    DossierTemporaire dossier;
    // Built from dossier.Natif, so `dossier` must stay declared above it. DossierProgramme later
    // gives this same folder back.
    SystemeWin32 systeme{dossier.Natif("programme")};
    Appels journal;
    FauxComposant composant{journal};
    OperateurScripte operateur{journal};
    Variable variable;
    Frm_MAJ frm{systeme, composant, operateur, variable};
};

// The assertion stops the test on any other code page, where the expected conversions would not
// hold. The loop converts each byte from 1 to 255 on its own; byte 0 is left out. A set of 255
// distinct results proves that no two bytes convert to the same text.
TEST_F(SystemeSurPartage, TheCodePageIsAnsi1252AndEveryByteIsACharacterOfItsOwn) {
    ASSERT_EQ(::GetACP(), 1252u) << "the tests run as a French Windows (LC_ALL=fr_FR.UTF-8)";
    EXPECT_EQ(systeme.DepuisCodePage("\xE9t\xE9 \x80"), "été €");
    std::set<std::string> caracteres;
    for (int c = 1; c < 256; ++c) caracteres.insert(systeme.DepuisCodePage(std::string(1, static_cast<char>(c))));
    EXPECT_EQ(caracteres.size(), 255u);
}

TEST_F(SystemeSurPartage, TheBaseListIsReadLineByLineByteForByte) {
    // The line ends covered are CRLF, a lone CR, a lone LF inside a line, an empty line, and a
    // last line with no end at all.
    dossier.Ecrire("partage/BASES.TXT", "BASE1\r\nB\xC9TA\rGAMMA\nSUITE\r\n\r\nDERNI\xC8RE");
    // So CRLF and a lone CR each end a line, a lone LF stays inside its line, the empty line is
    // kept, and the unterminated tail still counts as a line: five lines.
    EXPECT_EQ(Lignes(Partage + "\\BASES.TXT"),
              (std::vector<std::string>{"BASE1", "B\xC9TA", "GAMMA\nSUITE", "", "DERNI\xC8RE"}));
    // Bases() counts from 1 and gives each line converted from the code page. Index 6, one past
    // the five lines, reads as an empty string.
    EXPECT_EQ(frm.Recup_Base(), Succes);
    EXPECT_EQ(frm.Bases()(1), "BASE1");
    EXPECT_EQ(frm.Bases()(2), "BÉTA");
    EXPECT_EQ(frm.Bases()(3), "GAMMA\nSUITE");
    EXPECT_EQ(frm.Bases()(5), "DERNIÈRE");
    EXPECT_EQ(frm.Bases()(6), "");
}

TEST_F(SystemeSurPartage, TheVersionFileIsReplacedWholeWithItsBytes) {
    dossier.Ecrire("partage/TARMELDON/VERSION.txt", "7.32\r\nune ligne bien plus longue que la nouvelle\r\n");
    const std::string chemin = Partage + "\\TARMELDON\\VERSION.txt";
    // The new content is shorter than the old one. The file must hold exactly the new bytes, with
    // no line ends rewritten and nothing left over from the longer content.
    EXPECT_EQ(systeme.RemplacerContenu(chemin, "7.33\r\nd\xE9j\xE0\r"), Succes);
    EXPECT_EQ(dossier.Lire("partage/TARMELDON/VERSION.txt"), "7.33\r\nd\xE9j\xE0\r");
    // The final lone CR ends the second line, so there are two lines and no empty third one.
    EXPECT_EQ(Lignes(chemin), (std::vector<std::string>{"7.33", "d\xE9j\xE0"}));
    // A single entry in the folder shows that the replacement left no other file beside
    // VERSION.txt.
    auto entrees = std::distance(std::filesystem::directory_iterator(dossier.Chemin() / "partage/TARMELDON"),
                                 std::filesystem::directory_iterator());
    EXPECT_EQ(entrees, 1);
}

// What replacements killed before their end left beside the version file goes
// with the next replacement, and only that.
TEST_F(SystemeSurPartage, TheNextRewriteRemovesWhatAKilledRewriteLeft) {
    dossier.Ecrire("partage/TARMELDON/VERSION.txt", "7.32\r\n");
    // Removed: names made of the version file's name, then ".majserveur-", six characters and
    // ".tmp". The second name shows the match ignores case.
    const std::vector<std::string> laisses{"VERSION.txt.majserveur-k1LL3d.tmp", "version.TXT.MAJSERVEUR-Zz09aB.TMP"};
    // Kept: a five-character middle, an extra ".old", another suffix, and another file's name with
    // the same pattern.
    const std::vector<std::string> gardes{"VERSION.txt.majserveur-court.tmp", "VERSION.txt.majserveur-abcdef.tmp.old",
                                          "VERSION.txt.copie", "AUTRE.txt.majserveur-k1LL3d.tmp"};
    for (const std::string& nom : laisses) dossier.Ecrire("partage/TARMELDON/" + nom, "moitié");
    for (const std::string& nom : gardes) dossier.Ecrire("partage/TARMELDON/" + nom, "garde");
    // A folder with a matching name is not removed either.
    dossier.CreerDossier("partage/TARMELDON/VERSION.txt.majserveur-d0ss1e.tmp");

    EXPECT_EQ(systeme.RemplacerContenu(Partage + "\\TARMELDON\\VERSION.txt", "7.33\r\n"), Succes);

    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(dossier.Chemin() / "partage/TARMELDON"))
        noms.push_back(Etroit(entree.path().filename().wstring()));
    std::sort(noms.begin(), noms.end());
    std::vector<std::string> attendus = gardes;
    attendus.push_back("VERSION.txt");
    attendus.push_back("VERSION.txt.majserveur-d0ss1e.tmp");
    std::sort(attendus.begin(), attendus.end());
    EXPECT_EQ(noms, attendus);
    EXPECT_EQ(dossier.Lire("partage/TARMELDON/VERSION.txt"), "7.33\r\n");
}

// A version file that is a link: the file it names is replaced, the link
// stays; a link that names nothing is left as it is.
TEST_F(SystemeSurPartage, ALinkedVersionFileHasItsTargetReplaced) {
    // The target lies outside the share folder, so only the link makes it reachable through the
    // share.
    dossier.Ecrire("ailleurs/VERSION.txt", "7.32\r\n");
    dossier.CreerDossier("partage/TARMELDON");
    const std::wstring lien = Large(dossier.Natif("partage/TARMELDON/VERSION.txt"));
    const std::wstring cible = Large(dossier.Natif("ailleurs/VERSION.txt"));
    if (!::CreateSymbolicLinkW(lien.c_str(), cible.c_str(), 0))
        GTEST_SKIP() << "this system makes no file links here (error " << ::GetLastError() << ")";
    // The link is followed through the final path of the file it opens; a
    // system that names an opened link by its own path gives no way there.
    {
        // Access 0 is enough to ask for the final path.
        Poignee ouvert(::CreateFileW(lien.c_str(), 0, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        wchar_t finale[MAX_PATH];
        const DWORD n =
            ouvert.ouverte() ? ::GetFinalPathNameByHandleW(ouvert.get(), finale, MAX_PATH, VOLUME_NAME_DOS) : 0;
        if (n == 0 || std::wstring_view(finale, n).ends_with(L"TARMELDON\\VERSION.txt"))
            GTEST_SKIP() << "this system neither opens the link nor names the file it points to";
    }

    // The target's content changes, and the path on the share is still a reparse point, so the
    // link itself was not replaced by a plain file.
    EXPECT_EQ(systeme.RemplacerContenu(Partage + "\\TARMELDON\\VERSION.txt", "7.33\r\n"), Succes);
    EXPECT_EQ(dossier.Lire("ailleurs/VERSION.txt"), "7.33\r\n");
    EXPECT_NE(::GetFileAttributesW(lien.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

    const std::wstring pendant = Large(dossier.Natif("partage/TARMELDON/PENDANT.txt"));
    // A link whose target does not exist.
    ASSERT_TRUE(::CreateSymbolicLinkW(pendant.c_str(), Large(dossier.Natif("ailleurs/ABSENT.txt")).c_str(), 0));
    // Replacing through a dangling link fails. It neither creates the missing target nor removes
    // the link.
    EXPECT_TRUE(systeme.RemplacerContenu(Partage + "\\TARMELDON\\PENDANT.txt", "x").echec());
    EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "ailleurs/ABSENT.txt"));
    EXPECT_NE(::GetFileAttributesW(pendant.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The share is reserved by one run at a time, across processes; a run that
// ends, however it ends, lets it go.
class ReservationDuPartage : public ::testing::Test {
protected:
    // Starts the other run's program; its process handle.
    static HANDLE Lancer(const std::string& arguments) {
        // The executable's path is quoted because its folder may hold spaces. It is passed through
        // ligne.data() because CreateProcessW may write into the command line buffer.
        std::wstring ligne = L"\"" + Large(*DossierExecutable() + "\\reserve_partage.exe") + L"\" " + Large(arguments);
        STARTUPINFOW demarrage{};
        demarrage.cb = sizeof demarrage;
        PROCESS_INFORMATION processus{};
        // No handles are inherited. The thread handle is closed at once, and the caller must close
        // the process handle returned.
        if (!::CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &demarrage,
                              &processus))
            return nullptr;
        ::CloseHandle(processus.hThread);
        return processus.hProcess;
    }
    // The other run's exit code once it has ended by itself.
    static DWORD Essayer() {
        // 1000 is a value outside the tested results, returned when the process could not be
        // started. Otherwise the other run's exit code is its reservation's error number, or 0
        // when it got the share. The wait is capped at 30 seconds.
        const HANDLE processus = Lancer("essayer");
        EXPECT_NE(processus, nullptr);
        if (processus == nullptr) return 1000;
        EXPECT_EQ(::WaitForSingleObject(processus, 30000), WAIT_OBJECT_0);
        DWORD code = 1000;
        ::GetExitCodeProcess(processus, &code);
        ::CloseHandle(processus);
        return code;
    }
};

// One object for the machine's sessions per path, whatever the case it is
// written in.
TEST(NomReservation, IsThePathAsPathsCompareForEverySession) {
    // The "Global\\" prefix puts the object in the namespace every session shares. Backslashes
    // become forward slashes.
    EXPECT_EQ(NomReservation(std::string(constantes::PARTAGE)), L"Global\\MajServeur-//127.0.0.1/MERVANT");
    // A lowercase spelling of the path gives the same name, so the reservation does not depend on
    // case.
    EXPECT_EQ(NomReservation("\\\\127.0.0.1\\mervant"), NomReservation(std::string(constantes::PARTAGE)));
}

TEST_F(ReservationDuPartage, AnotherProcessIsRefusedWhileThisOneHoldsIt) {
    {
        SystemeWin32 premier("");
        // A second call on the same object that holds the reservation succeeds.
        ASSERT_EQ(premier.Reserver(std::string(constantes::PARTAGE)), Succes);
        EXPECT_EQ(premier.Reserver(std::string(constantes::PARTAGE)), Succes);  // held already, by this run
        EXPECT_EQ(Essayer(), ERR_PARTAGE_OCCUPE.numero);
        // Another SystemeWin32 in this same process is refused as well, so the reservation belongs
        // to the object that took it, not to the process.
        SystemeWin32 memeProcessus("");
        EXPECT_EQ(memeProcessus.Reserver(std::string(constantes::PARTAGE)), ERR_PARTAGE_OCCUPE);
    }
    // Once `premier` has gone out of scope, the other run gets the share and exits with 0.
    EXPECT_EQ(Essayer(), 0u);
}

TEST_F(ReservationDuPartage, ARunKilledWhileHoldingItLetsItGo) {
    // The process id makes the event's name unique to this run, so runs started in parallel do not
    // share it.
    const std::string evenement = "MajServeur-essai-" + std::to_string(::GetCurrentProcessId());
    // A manual-reset event, created unset. The other run sets it only once its reservation has
    // succeeded, so the wait below returns only while the share is held.
    const HANDLE pret = ::CreateEventA(nullptr, TRUE, FALSE, evenement.c_str());
    ASSERT_NE(pret, nullptr);
    const HANDLE autre = Lancer("tenir " + evenement);
    ASSERT_NE(autre, nullptr);
    EXPECT_EQ(::WaitForSingleObject(pret, 30000), WAIT_OBJECT_0);
    {
        SystemeWin32 celuiCi("");
        EXPECT_EQ(celuiCi.Reserver(std::string(constantes::PARTAGE)), ERR_PARTAGE_OCCUPE);
    }
    ::TerminateProcess(autre, 9);
    EXPECT_EQ(::WaitForSingleObject(autre, 30000), WAIT_OBJECT_0);
    ::CloseHandle(autre);
    ::CloseHandle(pret);
    SystemeWin32 apres("");
    EXPECT_EQ(apres.Reserver(std::string(constantes::PARTAGE)), Succes);
}

// The system's own text for the code an error carries, for the journal.
TEST(ErreursSysteme, CarryTheSystemsCodeAndText) {
    // The error keeps the raw Win32 code in `systeme` beside its own number.
    const Erreur erreur = DepuisCodeWin32(ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(erreur, ERR_CHEMIN_INTROUVABLE);
    EXPECT_EQ(erreur.systeme, static_cast<std::int32_t>(ERROR_PATH_NOT_FOUND));
    SystemeWin32 systeme("");
    EXPECT_FALSE(systeme.TexteErreurSysteme(erreur.systeme).empty());
    // The system's text comes on a single line, fit for one journal line.
    EXPECT_EQ(systeme.TexteErreurSysteme(erreur.systeme).find('\n'), std::string::npos);
    // An error raised by a real open carries the raw code as well.
    EXPECT_EQ(systeme.OuvrirLecture("Z:\\absent\\f.txt").erreur().systeme,
              static_cast<std::int32_t>(ERROR_PATH_NOT_FOUND));
}

// A full disk and a name too long are named for what they are in the
// journal, as on Linux, not as a device error.
TEST(ErreursSysteme, AFullDiskAndANameTooLongAreNamedForWhatTheyAre) {
    const std::pair<DWORD, Erreur> cas[] = {
        {ERROR_DISK_FULL, ERR_DISQUE_PLEIN},
        {ERROR_HANDLE_DISK_FULL, ERR_DISQUE_PLEIN},
        {ERROR_FILENAME_EXCED_RANGE, ERR_NOM_FICHIER_INVALIDE},
    };
    for (const auto& [code, attendue] : cas) {
        // Both disk-full codes give the same error, and each still keeps its own raw code.
        EXPECT_EQ(DepuisCodeWin32(code), attendue) << code;
        EXPECT_EQ(DepuisCodeWin32(code).systeme, static_cast<std::int32_t>(code));
    }
}

TEST_F(SystemeSurPartage, PathsAreExaminedOpenedAndMadeAsTheyAre) {
    dossier.Ecrire("partage/f.txt", "x");
    EXPECT_EQ(*systeme.Examiner(Partage + "\\f.txt"), NatureChemin::Fichier);
    EXPECT_EQ(*systeme.Examiner(Partage), NatureChemin::Dossier);
    EXPECT_EQ(*systeme.Examiner(Partage + "\\absent"), NatureChemin::Absent);
    // A path under a missing folder is reported as Absent rather than as an error.
    EXPECT_EQ(*systeme.Examiner(Partage + "\\absent\\sous"), NatureChemin::Absent);
    // A folder where a file is wanted.
    EXPECT_EQ(systeme.OuvrirLecture(Partage).erreur(), ERR_ACCES_CHEMIN);
    EXPECT_EQ(systeme.OuvrirAjoutEtFermer(Partage), ERR_ACCES_CHEMIN);
    dossier.CreerDossier("partage/DOSSIER");
    // Replacing a folder fails, and the folder is left empty.
    EXPECT_EQ(systeme.RemplacerContenu(Partage + "\\DOSSIER", "x"), ERR_ACCES_CHEMIN);
    EXPECT_TRUE(std::filesystem::is_empty(dossier.Chemin() / "partage/DOSSIER"));
    EXPECT_EQ(systeme.OuvrirLecture(Partage + "\\absent.txt").erreur(), ERR_FICHIER_INTROUVABLE);
    // The system would stop at the NUL and open "f.txt".
    EXPECT_EQ(systeme.OuvrirLecture(Partage + "\\f.txt\0z"s).erreur(), ERR_ARGUMENT_INVALIDE);

    // The accented name is given as program text. It must be found on disk as the same u8 path.
    EXPECT_EQ(systeme.CreerDossier(Partage + "\\BASE É"), Succes);
    EXPECT_TRUE(std::filesystem::is_directory(dossier.Chemin() / "partage" / u8"BASE É"));
    // Creating a folder that already exists is an error, not a success.
    EXPECT_EQ(systeme.CreerDossier(Partage + "\\BASE É"), ERR_ACCES_CHEMIN);
    // The file is created empty.
    EXPECT_EQ(systeme.OuvrirAjoutEtFermer(Partage + "\\BASE É\\FIN.TXT"), Succes);
    EXPECT_EQ(dossier.Lire("partage/BASE É/FIN.TXT"), "");
    // Joindre puts a single backslash between the folder and the name.
    EXPECT_EQ(systeme.Joindre(Partage, "BASE É"), Partage + "\\BASE É");
}

TEST_F(SystemeSurPartage, TheListingIsTheFileSystemObjectsOnTheShare) {
    dossier.Ecrire("partage/PAQUET/A.DAT", "a");
    dossier.Ecrire("partage/PAQUET/b é'c.DAT", "b");
    dossier.Ecrire("partage/PAQUET/SOUS/C.DAT", "c");
    auto listeur = systeme.CreerListeur();
    ASSERT_TRUE(listeur.ok()) << listeur.erreur().numero;
    // Full paths of the files directly in the folder. The subfolder and its file are not listed,
    // and the order is not fixed, hence the sort.
    auto fichiers = (*listeur)->FichiersDuDossier(Partage + "\\PAQUET");
    ASSERT_TRUE(fichiers.ok()) << fichiers.erreur().numero;
    std::sort(fichiers->begin(), fichiers->end());
    EXPECT_EQ(*fichiers, (std::vector<std::string>{Partage + "\\PAQUET\\A.DAT", Partage + "\\PAQUET\\b é'c.DAT"}));
}

// The program's own copy of the update files, into folders whose paths hold
// spaces and an apostrophe.
TEST_F(SystemeSurPartage, TheUpdateFilesAreCopiedIntoFoldersOfAnyName) {
    dossier.Ecrire("programme/INSTALLMAJ/MAJ 733.DAT", "contenu\r\n\xE9");
    dossier.Ecrire("programme/INSTALLMAJ/l'autre fichier.TXT", "autre");
    dossier.CreerDossier("partage/BASE D'ÉTÉ 2/INSTALLMAJ");
    // Every file of the program's INSTALLMAJ folder lands in the base's INSTALLMAJ folder, byte
    // for byte, whatever quotes or spaces the paths hold.
    EXPECT_EQ(frm.CopieInstallMAJ(Partage + "\\BASE D'ÉTÉ 2"), Succes);
    EXPECT_EQ(dossier.Lire("partage/BASE D'ÉTÉ 2/INSTALLMAJ/MAJ 733.DAT"), "contenu\r\n\xE9");
    EXPECT_EQ(dossier.Lire("partage/BASE D'ÉTÉ 2/INSTALLMAJ/l'autre fichier.TXT"), "autre");
    // Overwritten without a question.
    dossier.Ecrire("programme/INSTALLMAJ/MAJ 733.DAT", "seconde");
    EXPECT_EQ(frm.CopieInstallMAJ(Partage + "\\BASE D'ÉTÉ 2"), Succes);
    EXPECT_EQ(dossier.Lire("partage/BASE D'ÉTÉ 2/INSTALLMAJ/MAJ 733.DAT"), "seconde");
}

// Into a missing folder nothing is created: each file's copy fails at once,
// and the copy of the update goes on with the next file.
TEST_F(SystemeSurPartage, AMissingDestinationFailsAtOnceWithoutStartingTheCopy) {
    dossier.Ecrire("programme/INSTALLMAJ/MAJ.DAT", "x");
    dossier.Ecrire("programme/INSTALLMAJ/MAJ2.DAT", "y");
    dossier.CreerDossier("partage/BASE");
    dossier.Ecrire("partage/FICHIER/INSTALLMAJ", "un fichier, pas un dossier");
    const struct {
        const char* base;
        Erreur issue;
    } cas[] = {{"BASE", ERR_FICHIER_INTROUVABLE}, {"ABSENTE", ERR_CHEMIN_INTROUVABLE}, {"FICHIER", ERR_CHEMIN_INTROUVABLE}};
    for (const auto& [base, issue] : cas) {
        const auto debut = std::chrono::steady_clock::now();
        // The copy as a whole still reports success and finishes within two seconds. Each file's
        // failure is left to its own outcome.
        EXPECT_EQ(frm.CopieInstallMAJ(Partage + "\\" + base), Succes) << base;
        EXPECT_LT(std::chrono::steady_clock::now() - debut, 2s) << base;
        auto copie = systeme.DemarrerCopie(dossier.Natif("programme/INSTALLMAJ/MAJ.DAT"),
                                           Partage + "\\" + base + "\\INSTALLMAJ");
        ASSERT_TRUE(copie.ok()) << base;
        // valeur_ou(false) counts an error from EstTermine as not ended. The copy must report that
        // it has ended as soon as it is started.
        EXPECT_EQ((*copie)->EstTermine().valeur_ou(false), true) << base;
        ASSERT_TRUE((*copie)->Issue().has_value()) << base;
        EXPECT_EQ(*(*copie)->Issue(), issue) << base;
        // The outcome carries a nonzero raw system code.
        EXPECT_NE((*copie)->Issue()->systeme, 0) << base;
    }
    EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "partage/BASE/INSTALLMAJ"));
    EXPECT_EQ(dossier.Lire("partage/FICHIER/INSTALLMAJ"), "un fichier, pas un dossier");
}

// Every started copy tells its outcome once it has ended.
TEST_F(SystemeSurPartage, AStartedCopyTellsItsOutcome) {
    dossier.Ecrire("partage/PAQUET/MAJ.DAT", "x");
    dossier.CreerDossier("partage/BASE/INSTALLMAJ");
    const struct {
        std::string source;
        bool reussie;
    } cas[] = {{Partage + "\\PAQUET\\MAJ.DAT", true}, {Partage + "\\PAQUET\\ABSENT.DAT", false}};
    for (const auto& [source, reussie] : cas) {
        auto copie = systeme.DemarrerCopie(source, Partage + "\\BASE\\INSTALLMAJ");
        ASSERT_TRUE(copie.ok()) << source;
        const auto limite = std::chrono::steady_clock::now() + 20s;
        // valeur_ou(true) treats an error from EstTermine as the end, so the loop cannot spin on
        // it. Attendre must succeed even for a failing copy, whose failure shows only in Issue.
        // The loop stops after 20 seconds in any case.
        while (!(*copie)->EstTermine().valeur_ou(true) && std::chrono::steady_clock::now() < limite)
            ASSERT_EQ((*copie)->Attendre(100ms), Succes);
        ASSERT_TRUE((*copie)->Issue().has_value()) << source;
        EXPECT_EQ((*copie)->Issue()->echec(), !reussie) << source;
    }
    EXPECT_EQ(dossier.Lire("partage/BASE/INSTALLMAJ/MAJ.DAT"), "x");
}

// A copy keeps what the system's copy command keeps: the source's last write
// time and its attributes, read-only aside; what lay at the name, a
// read-only file or a link, is replaced, and the link's target untouched.
TEST_F(SystemeSurPartage, ACopyKeepsTheSourcesTimeAndAttributesAndReplacesWhatLayThere) {
    dossier.Ecrire("partage/PAQUET/A.DAT", "nouveau a");
    dossier.Ecrire("partage/PAQUET/B.DAT", "nouveau b");
    dossier.Ecrire("partage/PAQUET/C.DAT", "nouveau c");
    const std::wstring a = Large(Partage + "\\PAQUET\\A.DAT");
    FILETIME autrefois{};
    // A fixed past time, set below as the source's last write time only.
    SYSTEMTIME date{2001, 2, 0, 3, 4, 5, 6, 0};
    ASSERT_TRUE(::SystemTimeToFileTime(&date, &autrefois));
    {
        Poignee source(::CreateFileW(a.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(::SetFileTime(source.get(), nullptr, nullptr, &autrefois));
    }
    // Hidden, read-only and archive are set on the source. The copy must keep hidden and archive
    // but not read-only.
    ASSERT_TRUE(::SetFileAttributesW(a.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    dossier.Ecrire("partage/BASE/INSTALLMAJ/B.DAT", "ancien b, en lecture seule");
    // An existing read-only file at the destination, which the copy must replace.
    ASSERT_TRUE(::SetFileAttributesW(Large(Partage + "\\BASE\\INSTALLMAJ\\B.DAT").c_str(), FILE_ATTRIBUTE_READONLY));
    dossier.Ecrire("ailleurs/CIBLE.DAT", "hors de la base");
    const std::wstring lien = Large(Partage + "\\BASE\\INSTALLMAJ\\C.DAT");
    // Making the link may fail on this system. The copy of C.DAT then simply creates a new file,
    // and the checks on the link are skipped.
    const bool avecLien = ::CreateSymbolicLinkW(lien.c_str(), Large(dossier.Natif("ailleurs/CIBLE.DAT")).c_str(), 0);

    for (const char* nom : {"A.DAT", "B.DAT", "C.DAT"}) {
        auto copie = systeme.DemarrerCopie(Partage + "\\PAQUET\\" + nom, Partage + "\\BASE\\INSTALLMAJ");
        ASSERT_TRUE(copie.ok()) << nom;
        ASSERT_EQ((*copie)->Attendre(10s), Succes);
        ASSERT_TRUE((*copie)->Issue().has_value()) << nom;
        EXPECT_EQ(*(*copie)->Issue(), Succes) << nom;
    }

    WIN32_FILE_ATTRIBUTE_DATA copieA{};
    ASSERT_TRUE(::GetFileAttributesExW(Large(Partage + "\\BASE\\INSTALLMAJ\\A.DAT").c_str(), GetFileExInfoStandard, &copieA));
    EXPECT_EQ(::CompareFileTime(&copieA.ftLastWriteTime, &autrefois), 0);
    EXPECT_EQ(copieA.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(dossier.Lire("partage/BASE/INSTALLMAJ/A.DAT"), "nouveau a");
    EXPECT_EQ(dossier.Lire("partage/BASE/INSTALLMAJ/B.DAT"), "nouveau b");
    EXPECT_EQ(dossier.Lire("partage/BASE/INSTALLMAJ/C.DAT"), "nouveau c");
    if (avecLien) {
        // The destination is now a plain file rather than a link, and the link's old target keeps
        // its content.
        EXPECT_EQ(::GetFileAttributesW(lien.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
        EXPECT_FALSE(std::filesystem::is_symlink(dossier.Chemin() / "partage/BASE/INSTALLMAJ/C.DAT"));
    }
    EXPECT_EQ(dossier.Lire("ailleurs/CIBLE.DAT"), "hors de la base");
    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(dossier.Chemin() / "partage/BASE/INSTALLMAJ"))
        noms.push_back(Etroit(entree.path().filename().wstring()));
    std::sort(noms.begin(), noms.end());
    // Only the three copied names remain, with no leftover files beside them.
    EXPECT_EQ(noms, (std::vector<std::string>{"A.DAT", "B.DAT", "C.DAT"}));
}

// A large file is copied a block per wait, so that the runner serves the
// windows between blocks, and appears under its name only once whole.
TEST_F(SystemeSurPartage, ALargeCopyGoesABlockAtATimeAndAppearsWhole) {
    // If the blocks are 1 MiB each, 3 MiB plus 5 bytes takes four blocks: three full ones and one
    // of 5 bytes. The count of five waits checked below is those four blocks plus the step that
    // puts the file in place.
    const std::string contenu(3 * (1 << 20) + 5, 'g');
    dossier.Ecrire("partage/PAQUET/GROS.DAT", contenu);
    dossier.CreerDossier("partage/BASE");
    auto copie = systeme.DemarrerCopie(Partage + "\\PAQUET\\GROS.DAT", Partage + "\\BASE");
    ASSERT_TRUE(copie.ok());
    int attentes = 0;
    while (!(*copie)->EstTermine().valeur_ou(true)) {
        // The file is absent under its final name for as long as the copy runs.
        EXPECT_FALSE(std::filesystem::exists(dossier.Chemin() / "partage/BASE/GROS.DAT"));
        // A wait of 0 ms advances the copy by one step without blocking.
        ASSERT_EQ((*copie)->Attendre(0ms), Succes);
        ++attentes;
        // This bound stops the test instead of letting a copy that never ends hang it.
        ASSERT_LT(attentes, 100);
    }
    EXPECT_EQ(attentes, 5);  // four blocks, then the file put in place
    EXPECT_EQ(dossier.Lire("partage/BASE/GROS.DAT"), contenu);
}

// The version file keeps what the system attaches to it: its attributes and
// its access list (here one that lets everyone write it).
TEST_F(SystemeSurPartage, TheVersionFileKeepsItsAttributesAndAccessList) {
    dossier.Ecrire("partage/TARMELDON/VERSION.txt", "7.32\r\n");
    const std::wstring chemin = Large(Partage + "\\TARMELDON\\VERSION.txt");
    PSECURITY_DESCRIPTOR voulu = nullptr;
    ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;SY)(A;;FA;;;WD)", SDDL_REVISION_1,
                                                                       &voulu, nullptr));
    ASSERT_TRUE(::SetFileSecurityW(chemin.c_str(), DACL_SECURITY_INFORMATION, voulu));
    ::LocalFree(voulu);
    ASSERT_TRUE(::SetFileAttributesW(chemin.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    // Reads the file's current access list as text, or "?" if it cannot be read. Both buffers the
    // system returns are freed with LocalFree.
    auto acces = [&] {
        PACL liste = nullptr;
        PSECURITY_DESCRIPTOR descripteur = nullptr;
        if (::GetNamedSecurityInfoW(chemin.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &liste,
                                    nullptr, &descripteur) != ERROR_SUCCESS)
            return std::wstring(L"?");
        LPWSTR texte = nullptr;
        ::ConvertSecurityDescriptorToStringSecurityDescriptorW(descripteur, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                               &texte, nullptr);
        std::wstring resultat = texte != nullptr ? texte : L"?";
        ::LocalFree(texte);
        ::LocalFree(descripteur);
        return resultat;
    };
    const std::wstring avant = acces();

    // The replacement must leave the access list text and the hidden and archive attributes
    // exactly as they were.
    EXPECT_EQ(systeme.RemplacerContenu(Partage + "\\TARMELDON\\VERSION.txt", "\r\n7.32\r\n"), Succes);

    EXPECT_EQ(dossier.Lire("partage/TARMELDON/VERSION.txt"), "\r\n7.32\r\n");
    EXPECT_EQ(Etroit(acces()), Etroit(avant));
    EXPECT_EQ(::GetFileAttributesW(chemin.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
}

// A version file marked read-only is left as it is.
TEST_F(SystemeSurPartage, AReadOnlyVersionFileIsNotRewritten) {
    dossier.Ecrire("partage/TARMELDON/VERSION.txt", "7.32\r\n");
    const std::wstring chemin = Large(Partage + "\\TARMELDON\\VERSION.txt");
    ASSERT_TRUE(::SetFileAttributesW(chemin.c_str(), FILE_ATTRIBUTE_READONLY));
    // A read-only version file gives ERR_PERMISSION_REFUSEE, and its content is unchanged.
    EXPECT_EQ(systeme.RemplacerContenu(Partage + "\\TARMELDON\\VERSION.txt", "\r\n7.32\r\n"), ERR_PERMISSION_REFUSEE);
    ::SetFileAttributesW(chemin.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dossier.Lire("partage/TARMELDON/VERSION.txt"), "7.32\r\n");
}

TEST_F(SystemeSurPartage, TheUserIsTheSystemsWholeName) {
    wchar_t attendu[256];
    // n is the length of the variable's value in wide characters. The buffer holds 256 of them.
    const DWORD n = ::GetEnvironmentVariableW(L"USERNAME", attendu, 256);
    ASSERT_GT(n, 0u);
    auto nom = systeme.NomUtilisateur();
    ASSERT_TRUE(nom.ok());
    // NomUtilisateur must give the whole name, equal to the USERNAME variable. Frm_MAJ's GetUser
    // gives the same name.
    EXPECT_EQ(*nom, Etroit(std::wstring_view(attendu, n)));
    EXPECT_EQ(frm.GetUser().valeur_ou(""), *nom);
}

TEST_F(SystemeSurPartage, TheProgramsFolderAndTheTypedFolder) {
    // The program folder is the one given to the constructor. An empty one gives
    // ERR_CHEMIN_INTROUVABLE.
    EXPECT_EQ(*systeme.DossierProgramme(), dossier.Natif("programme"));
    EXPECT_EQ(SystemeWin32("").DossierProgramme().erreur(), ERR_CHEMIN_INTROUVABLE);
    auto executable = DossierExecutable();
    ASSERT_TRUE(executable.ok());
    // DossierExecutable is the folder of the test program that is running.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Large(*executable)) / L"tests_platform_win32.exe"))
        << *executable;
    // NormaliserDossier upper-cases the whole path, accented and Greek letters included. ß is kept
    // as it is, and spaces and the apostrophe are kept.
    EXPECT_EQ(systeme.NormaliserDossier("d:\\bases clients\\base d'été ß ω"), "D:\\BASES CLIENTS\\BASE D'ÉTÉ ß Ω");
}

}  // namespace
}  // namespace maj::test

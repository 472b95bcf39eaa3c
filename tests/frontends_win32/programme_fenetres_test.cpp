// The real majserveur.exe under Wine with somebody at the desktop, against
// the share and the stand-in registered as the real component is: an
// operator finds each window by its caption and answers it as at the
// keyboard, and the program's windows keep answering while a copy runs.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cctype>

#include "com/disque.h"
#include "e2e/terrain.h"
#include "frontends/win32/boite_saisie.h"
#include "frontends/win32/dialogue_connexion.h"
#include "frontends/win32/fenetre_maj.h"
#include "frontends_win32/ecran.h"
#include "frontends_win32/programme_lance.h"
#include "platform/win32/texte_large.h"
#include "composant_dba/disposition.h"

namespace maj::test {
namespace {

using namespace std::chrono_literals;
using composant_dba::Operation;

constexpr wchar_t Dialogue[] = L"#32770";

class ProgrammeAvecFenetres : public Terrain {
protected:
    void SetUp() override {
        if (const std::string absence = ecran::Absence(); !absence.empty()) GTEST_SKIP() << absence;
        Terrain::SetUp();
    }

    std::unique_ptr<ProgrammeLance> Lancer() const {
        auto programme = std::make_unique<ProgrammeLance>(programme_ + "\\majserveur.exe",
                                                          std::vector<std::string>{"MAJ_MAGASIN_DBA=" + magasin_});
        EXPECT_TRUE(programme->Demarre());
        return programme;
    }

    // The operator's login: the wrong password refused first.
    void RefuserLeDefautEtAccepterOperateur() const {
        Changer([](composant_dba::Contenu& c) {
            c.DefinirUtilisateur(UtilisateurDeTest("ADM", "pas vide"));
            c.DefinirUtilisateur(UtilisateurDeTest("OPERATEUR", "secret"));
            for (const auto& base : NomsBases()) c.AjouterDroit({"OPERATEUR", base});
        });
    }
};

std::string NomDuCompte() {
    wchar_t nom[256]{};
    DWORD taille = 256;
    return ::GetUserNameW(nom, &taille) ? win32::Etroit(nom) : "";
}

// The selection of an edit box, from its message's result (readable from
// another process).
std::pair<int, int> Selection(HWND zone) {
    const auto resultat = static_cast<DWORD>(::SendMessageW(zone, EM_GETSEL, 0, 0));
    return {LOWORD(resultat), HIWORD(resultat)};
}

// The login dialog, answered: the name typed over the selected one, Tab, the
// password, Enter.
void Identifier(HWND boite, const std::wstring& nom, const std::wstring& motPasse) {
    const HWND zoneNom = ::GetDlgItem(boite, win32::ID_TXT_UTILISATEUR);
    const HWND zoneMotPasse = ::GetDlgItem(boite, win32::ID_TXT_MOTPASSE);
    ASSERT_TRUE(ecran::AttendreFocus(boite, zoneNom));
    ecran::Taper(zoneNom, nom);
    ASSERT_TRUE(ecran::AttendreTexte(zoneNom, nom));
    ecran::Touche(zoneNom, VK_TAB);
    ASSERT_TRUE(ecran::AttendreFocus(boite, zoneMotPasse));
    // The password box is never read: the run tells whether it held only
    // what was typed.
    ecran::Taper(zoneMotPasse, motPasse);
    ecran::Touche(zoneMotPasse, VK_RETURN);
    ASSERT_TRUE(ecran::AttendreDisparition(boite));
}

TEST_F(ProgrammeAvecFenetres, AnOperatorLogsInAfterAWrongPasswordTypesAMissingFolderAndReadsTheSummary) {
    RefuserLeDefautEtAccepterOperateur();
    Changer([](composant_dba::Contenu& c) { c.pannes.push_back({Operation::QUI, "BASE2", std::nullopt, 2}); });
    disque::Supprimer(DossierBase("BASE3") + "\\INSTALLMAJ");
    const auto programme = Lancer();
    const DWORD pid = programme->Identifiant();

    const HWND frm = ecran::AttendreFenetre(L"MajServeur.Frm_MAJ", L"Mise à niveau", pid);
    ASSERT_NE(frm, nullptr);

    // The default login is refused: the dialog, pre-filled with the account's name, selected.
    HWND boite = ecran::AttendreFenetre(Dialogue, L"Identification", pid);
    ASSERT_NE(boite, nullptr);
    EXPECT_EQ(::GetWindow(boite, GW_OWNER), frm);
    const std::string compte = NomDuCompte();
    EXPECT_EQ(ecran::TexteUtf8(::GetDlgItem(boite, win32::ID_TXT_UTILISATEUR)), compte);
    EXPECT_EQ(Selection(::GetDlgItem(boite, win32::ID_TXT_UTILISATEUR)),
              std::make_pair(0, static_cast<int>(win32::Large(compte).size())));
    Identifier(boite, L"OPERATEUR", L"faux");

    // Refused: back with the last typed name, selected, and an empty password.
    boite = ecran::AttendreFenetre(Dialogue, L"Identification", pid);
    ASSERT_NE(boite, nullptr);
    EXPECT_EQ(ecran::Texte(::GetDlgItem(boite, win32::ID_TXT_UTILISATEUR)), L"OPERATEUR");
    EXPECT_EQ(Selection(::GetDlgItem(boite, win32::ID_TXT_UTILISATEUR)), std::make_pair(0, 9));
    Identifier(boite, L"OPERATEUR", L"secret");

    // The server says nothing of BASE2's folder: the operator types it, in lower case.
    const HWND saisie = ecran::AttendreFenetre(Dialogue, L"MajServeur", pid);
    ASSERT_NE(saisie, nullptr) << "still asked: " << (ecran::AttendreFenetre(Dialogue, L"Identification", pid, 0ms) != nullptr);
    EXPECT_EQ(ecran::TexteUtf8(::GetDlgItem(saisie, win32::ID_SAISIE_INVITE)),
              "Saisir le chemin de la base BASE2.\r\n(ex:D:\\BASESCLIENTS\\BASEAFA)");
    const HWND champ = ::GetDlgItem(saisie, win32::ID_SAISIE_TEXTE);
    ASSERT_TRUE(ecran::AttendreFocus(saisie, champ));
    std::string dossier = DossierBase("BASE2");
    std::transform(dossier.begin(), dossier.end(), dossier.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    ecran::Taper(champ, win32::Large(dossier));
    ASSERT_TRUE(ecran::AttendreTexte(champ, win32::Large(dossier)));
    ecran::Touche(champ, VK_RETURN);

    // The summary, byte for byte.
    const HWND message = ecran::AttendreFenetre(Dialogue, L"Message TARMELDON", pid);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(ecran::TexteUtf8(::GetDlgItem(message, 0xFFFF)),
              "La mise à jour du serveur contient des erreurs.\r\n"
              "\r\n"
              "Base Base Une : mise à jour.\r\n"
              "Base BASE2 : mise à jour.\r\n"
              "\r\n"
              "Base BASE3 : non mise à jour.\r\n"
              "\r\n"
              "Veuillez contacter TARMELDON.");
    ::PostMessageW(::GetDlgItem(message, IDOK), BM_CLICK, 0, 0);

    EXPECT_EQ(programme->Attendre(), 1);
    EXPECT_EQ(programme->Erreurs(), "");
    EXPECT_FALSE(::IsWindow(frm));
    // The typed folder, upper-cased, names BASE2's folder on this system.
    EXPECT_TRUE(PaquetCopie("BASE2"));
    EXPECT_TRUE(AEnregistrement("BASE2"));
    EXPECT_FALSE(AEnregistrement("BASE3"));
    EXPECT_EQ(Version(), std::string("\r\n") + VersionAvant);
}

TEST_F(ProgrammeAvecFenetres, AnOperatorWhoCancelsTheLoginIsToldAndNothingIsTouched) {
    RefuserLeDefautEtAccepterOperateur();
    const auto programme = Lancer();
    const DWORD pid = programme->Identifiant();

    const HWND boite = ecran::AttendreFenetre(Dialogue, L"Identification", pid);
    ASSERT_NE(boite, nullptr);
    ecran::Touche(::GetDlgItem(boite, win32::ID_TXT_UTILISATEUR), VK_ESCAPE);

    const HWND message = ecran::AttendreFenetre(Dialogue, L"Message TARMELDON", pid);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(ecran::TexteUtf8(::GetDlgItem(message, 0xFFFF)), "Les bases de données n'ont pas été mise a jour.");
    ::PostMessageW(::GetDlgItem(message, IDOK), BM_CLICK, 0, 0);

    EXPECT_EQ(programme->Attendre(), 2);
    EXPECT_EQ(programme->Erreurs(), "");
    EXPECT_EQ(Version(), VersionAvant);
    for (const auto& base : NomsBases()) {
        EXPECT_TRUE(RienCopie(base)) << base;
        EXPECT_FALSE(AEnregistrement(base)) << base;
    }
}

// Where the run is, read from Frm_MAJ each time the operator is asked: the
// bar and the status line as the run left them.
TEST_F(ProgrammeAvecFenetres, TheProgressWindowTellsWhereTheRunIsAtEachQuestion) {
    RefuserLeDefautEtAccepterOperateur();
    Changer([](composant_dba::Contenu& c) { c.pannes.push_back({Operation::QUI, "BASE2", std::nullopt, 2}); });
    const auto programme = Lancer();
    const DWORD pid = programme->Identifiant();
    const HWND frm = ecran::AttendreFenetre(L"MajServeur.Frm_MAJ", L"Mise à niveau", pid);
    ASSERT_NE(frm, nullptr);
    const auto avancement = [&] {
        const auto barre = ::SendMessageW(::GetDlgItem(frm, win32::ID_BARRE), PBM_GETPOS, 0, 0);
        return std::to_string(barre) + " " + ecran::TexteUtf8(::GetDlgItem(frm, win32::ID_ETAT));
    };

    const HWND boite = ecran::AttendreFenetre(Dialogue, L"Identification", pid);
    ASSERT_NE(boite, nullptr);
    EXPECT_EQ(avancement(), "0 Base 1/3, ouverture : Base Une");
    Identifier(boite, L"OPERATEUR", L"secret");

    const HWND saisie = ecran::AttendreFenetre(Dialogue, L"MajServeur", pid);
    ASSERT_NE(saisie, nullptr);
    EXPECT_EQ(avancement(), "333 Base 2/3, localisation : BASE2");
    const HWND champ = ::GetDlgItem(saisie, win32::ID_SAISIE_TEXTE);
    ASSERT_TRUE(ecran::AttendreFocus(saisie, champ));
    ecran::Taper(champ, win32::Large(DossierBase("BASE2")));
    ASSERT_TRUE(ecran::AttendreTexte(champ, win32::Large(DossierBase("BASE2"))));
    ecran::Touche(champ, VK_RETURN);

    const HWND message = ecran::AttendreFenetre(Dialogue, L"Message TARMELDON", pid, 60s);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(avancement(), "1000 Base 3/3, vérification : BASE3");
    ::PostMessageW(::GetDlgItem(message, IDOK), BM_CLICK, 0, 0);

    EXPECT_EQ(programme->Attendre(), 0);
    EXPECT_EQ(programme->Erreurs(), "");
}

// Whether a copy is under way in `dossier`: the file being written beside
// its destination, under its temporary name.
bool CopieEnCours(const std::string& dossier) {
    WIN32_FIND_DATAW entree{};
    const HANDLE recherche = ::FindFirstFileW(win32::Large(dossier + "\\*.majserveur-*.tmp").c_str(), &entree);
    if (recherche == INVALID_HANDLE_VALUE) return false;
    ::FindClose(recherche);
    return true;
}

TEST_F(ProgrammeAvecFenetres, TheProgressWindowAnswersWhileALargeFileIsCopied) {
    // One base, and a package file large enough for a copy of some seconds.
    disque::Ecrire(partage_ + "\\BASES.TXT", "Base Une\r\n");
    const HANDLE gros = ::CreateFileW(win32::Large(paquet_ + "\\GROS.DAT").c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(gros, INVALID_HANDLE_VALUE);
    LARGE_INTEGER taille{};
    taille.QuadPart = 384LL << 20;
    EXPECT_TRUE(::SetFilePointerEx(gros, taille, nullptr, FILE_BEGIN) && ::SetEndOfFile(gros));
    ::CloseHandle(gros);

    const auto programme = Lancer();
    const DWORD pid = programme->Identifiant();
    const HWND frm = ecran::AttendreFenetre(L"MajServeur.Frm_MAJ", L"Mise à niveau", pid);
    ASSERT_NE(frm, nullptr);

    int pendantCopie = 0, sansReponse = 0;
    auto plusLongue = 0ms;
    const auto fin = std::chrono::steady_clock::now() + 120s;
    while (!programme->Termine() && std::chrono::steady_clock::now() < fin) {
        if (const HWND message = ecran::AttendreFenetre(Dialogue, L"Message TARMELDON", pid, 0ms)) {
            ::PostMessageW(::GetDlgItem(message, IDOK), BM_CLICK, 0, 0);
            ecran::AttendreDisparition(message);
            continue;
        }
        if (!CopieEnCours(DossierBase("Base Une") + "\\INSTALLMAJ")) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        const auto debut = std::chrono::steady_clock::now();
        DWORD_PTR resultat = 0;
        // Asked while a copy runs. A pass of the runner's wait is 100 ms: a
        // second is far beyond it.
        const bool repondu = ::SendMessageTimeoutW(frm, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &resultat) != 0;
        const auto duree = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut);
        ++pendantCopie;
        if (!repondu) ++sansReponse;
        plusLongue = std::max(plusLongue, duree);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(programme->Attendre(), 0);
    EXPECT_GE(pendantCopie, 3) << "the copy was too short to be watched";
    EXPECT_EQ(sansReponse, 0);
    RecordProperty("plus_longue_reponse_ms", static_cast<int>(plusLongue.count()));
    RecordProperty("reponses_pendant_copie", pendantCopie);
    // Copied whole (too large to be read back here).
    WIN32_FILE_ATTRIBUTE_DATA copie{};
    ASSERT_TRUE(::GetFileAttributesExW(win32::Large(DossierBase("Base Une") + "\\INSTALLMAJ\\GROS.DAT").c_str(),
                                       GetFileExInfoStandard, &copie));
    EXPECT_EQ((static_cast<long long>(copie.nFileSizeHigh) << 32) | copie.nFileSizeLow, taille.QuadPart);
    EXPECT_TRUE(AEnregistrement("Base Une"));
    disque::Supprimer(paquet_ + "\\GROS.DAT");
    disque::Supprimer(DossierBase("Base Une") + "\\INSTALLMAJ\\GROS.DAT");
}

}  // namespace
}  // namespace maj::test

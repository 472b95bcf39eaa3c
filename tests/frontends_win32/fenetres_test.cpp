// The native windows, made in this process on the virtual display and used
// by an operator on another thread, who finds each window by its caption
// and acts with the keyboard's messages: the places in pixels at the
// screen's logical resolution (96 dpi here), captions, fonts, borders, the
// keys of the login dialog and of the folder prompt, the message boxes.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <optional>
#include <sstream>

#include "commun/secret.h"
#include "frontends/win32/boite_saisie.h"
#include "frontends/win32/dialogue_connexion.h"
#include "frontends/win32/fenetres_win32.h"
#include "frontends_win32/ecran.h"
#include "platform/win32/texte_large.h"
#include "run/traitement_maj.h"
#include "support/memoire.h"
#include "ui/frm_connexion.h"

namespace maj::test {
namespace {

using namespace std::chrono_literals;
using win32::FenetreMAJ;
using win32::FenetresWin32;

// The class of the system's dialog boxes, used to find the login dialog, the message boxes and the
// folder prompt by their caption.
constexpr wchar_t Dialogue[] = L"#32770";

// A control's rectangle in its parent's client coordinates: the screen rectangle is mapped as two
// points, top-left and bottom-right.
RECT Client(HWND controle) {
    RECT place{};
    ::GetWindowRect(controle, &place);
    ::MapWindowPoints(nullptr, ::GetParent(controle), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// Formats "left,top widthxheight": {8, 62, 197, 76} gives "8,62 189x14", so one string compares a
// whole place and a failure shows all four numbers.
std::string Rectangle(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

LONG Style(HWND f) { return ::GetWindowLongW(f, GWL_STYLE); }
LONG StyleEtendu(HWND f) { return ::GetWindowLongW(f, GWL_EXSTYLE); }

// Each test gets a fresh progress window, shown, and a FenetresWin32 built on it that writes to
// secours_. The tests that end by finding secours_ empty check that nothing was written there.
class FenetresNatives : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a display the test is skipped, not failed.
        if (const std::string absence = ecran::Absence(); !absence.empty()) GTEST_SKIP() << absence;
        const HDC ecran = ::GetDC(nullptr);
        dpi_ = ::GetDeviceCaps(ecran, LOGPIXELSX);
        ::ReleaseDC(nullptr, ecran);
        // The pixel places expected below hold only at 96 logical dpi.
        ASSERT_EQ(dpi_, 96) << "the places below are those of 96 dpi";
        fenetre_ = FenetreMAJ::Creer();
        ASSERT_NE(fenetre_, nullptr);
        fenetre_->Afficher();
        // Held in an optional because it can only be built once the window exists. Declared after
        // fenetre_ and secours_, so it is destroyed before both of the objects it was given.
        fenetres_.emplace(*fenetre_, secours_);
        // Kept apart because FermerFenetre sets Poignee() to null.
        frm_ = fenetre_->Poignee();
    }

    // The login dialog loaded with `nom` and shown, served by `operateur`.
    void Connexion(const std::string& nom, const std::function<void(HWND)>& operateur) {
        // Show runs the dialog modally on the test thread while the operator thread finds it by
        // its caption. An ASSERT that fails in the operator only leaves that lambda, and
        // PendantQue then closes the dialog so Show returns.
        variable_.G_Utilisateur = nom;
        Frm_Connexion dialogue(variable_);
        ecran::PendantQue([&] { dialogue.Show(*fenetres_); },
                          [&] {
                              const HWND boite = ecran::AttendreFenetre(Dialogue, L"Identification");
                              ASSERT_NE(boite, nullptr);
                              operateur(boite);
                          });
    }

    int dpi_ = 0;
    std::ostringstream secours_;
    std::unique_ptr<FenetreMAJ> fenetre_;
    std::optional<FenetresWin32> fenetres_;
    HWND frm_ = nullptr;
    Variable variable_;
};

// ---- Frm_MAJ ----

TEST_F(FenetresNatives, ProgressWindowIsPlacedAndSizedFromItsTwipsWithLabel1SizedToItsText) {
    EXPECT_EQ(ecran::Texte(frm_), L"Mise à niveau");
    RECT fenetre{}, client{};
    ::GetWindowRect(frm_, &fenetre);
    ::GetClientRect(frm_, &client);
    // At 96 dpi 15 twips make a pixel: 522 and 435 pixels are 7830 and 6525 twips, and the 205 x
    // 103 client area is 3075 x 1545 twips.
    EXPECT_EQ(fenetre.left, 522);
    EXPECT_EQ(fenetre.top, 435);
    EXPECT_EQ(Rectangle(client), "0,0 205x103");
    // A main window's border: sizable, with its caption and boxes.
    EXPECT_EQ(Style(frm_) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_TRUE(::IsWindowVisible(frm_));

    // Label1 is sized to its text: its size is compared below with the text's extent in the
    // label's own font.
    const HWND label = fenetre_->Label1();
    EXPECT_EQ(ecran::Texte(label), L"Mise à niveau en cours...");
    const RECT place = Client(label);
    EXPECT_EQ(place.left, 32);
    EXPECT_EQ(place.top, 40);
    SIZE texte{};
    const HDC dc = ::GetDC(label);
    const auto police = reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0));
    const HGDIOBJ avant = ::SelectObject(dc, police);
    ::GetTextExtentPoint32W(dc, L"Mise à niveau en cours...", 25, &texte);
    TEXTMETRICW mesures{};
    ::GetTextMetricsW(dc, &mesures);
    wchar_t face[LF_FACESIZE]{};
    ::GetTextFaceW(dc, LF_FACESIZE, face);
    ::SelectObject(dc, avant);
    ::ReleaseDC(label, dc);
    EXPECT_EQ(place.right - place.left, texte.cx);
    EXPECT_EQ(place.bottom - place.top, texte.cy);

    // "MS Sans Serif" 9.75 points, normal weight: 13 pixels at 96 dpi. The
    // system gives it, or a sans serif in its place.
    LOGFONTW demandee{};
    // The font asked for is checked exactly. The font the system gives may stand in for it, so for
    // the realised face either the same name or any Swiss family is accepted.
    ASSERT_TRUE(::GetObjectW(police, sizeof demandee, &demandee));
    EXPECT_STREQ(demandee.lfFaceName, L"MS Sans Serif");
    // A negative height asks for the character height: 9.75 points x 96 / 72 = 13 pixels.
    EXPECT_EQ(demandee.lfHeight, -13);
    EXPECT_EQ(demandee.lfWeight, FW_NORMAL);
    EXPECT_EQ(mesures.tmWeight, FW_NORMAL);
    // The family is in the high four bits of tmPitchAndFamily.
    EXPECT_TRUE(std::wstring_view(face) == L"MS Sans Serif" || (mesures.tmPitchAndFamily & 0xF0) == FF_SWISS)
        << "realised as " << win32::Etroit(face);
    // Records in the test report the face the system gave.
    RecordProperty("Label1_police", win32::Etroit(face));
}

// Both the close box's command and a plain WM_CLOSE are posted. After one service of the events
// the window is still shown.
TEST_F(FenetresNatives, ProgressWindowRefusesItsCloseBoxUntilTheRunClosesIt) {
    ::PostMessageW(frm_, WM_SYSCOMMAND, SC_CLOSE, 0);
    ::PostMessageW(frm_, WM_CLOSE, 0, 0);
    fenetres_->TraiterEvenements();
    EXPECT_TRUE(::IsWindow(frm_));
    EXPECT_TRUE(::IsWindowVisible(frm_));

    // Only the run's FermerFenetre destroys it, and it also sets the handle to null.
    fenetres_->FermerFenetre();
    EXPECT_FALSE(::IsWindow(frm_));
    EXPECT_EQ(fenetre_->Poignee(), nullptr);
}

TEST_F(FenetresNatives, ProgressWindowIsEnabledAndDisabledAsTheRunSays) {
    fenetres_->ActiverFenetre(false);
    EXPECT_FALSE(::IsWindowEnabled(frm_));
    fenetres_->ActiverFenetre(true);
    EXPECT_TRUE(::IsWindowEnabled(frm_));
}

// Beneath Label1, within the client area (the window keeps its size): the
// system's progress bar and one line of status, empty until the run tells
// where it is.
TEST_F(FenetresNatives, ProgressBarAndStatusLieBeneathLabel1WithinTheClientArea) {
    const HWND barre = ::GetDlgItem(frm_, win32::ID_BARRE);
    const HWND etat = ::GetDlgItem(frm_, win32::ID_ETAT);
    ASSERT_NE(barre, nullptr);
    ASSERT_NE(etat, nullptr);
    wchar_t classe[64]{};
    ::GetClassNameW(barre, classe, 64);
    EXPECT_STREQ(classe, PROGRESS_CLASSW);
    ::GetClassNameW(etat, classe, 64);
    EXPECT_EQ(_wcsicmp(classe, L"Static"), 0) << win32::Etroit(classe);

    // 120, 930, 2835 x 210 and 120, 1230, 2835 x 240 twips.
    EXPECT_EQ(Rectangle(Client(barre)), "8,62 189x14");
    EXPECT_EQ(Rectangle(Client(etat)), "8,82 189x16");
    EXPECT_LE(Client(fenetre_->Label1()).bottom, Client(barre).top);
    RECT client{};
    ::GetClientRect(frm_, &client);
    EXPECT_LE(Client(etat).bottom, client.bottom);

    // A range of 0 to 1000 gives the bar a step of one thousandth.
    PBRANGE echelle{};
    ::SendMessageW(barre, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&echelle));
    EXPECT_EQ(echelle.iLow, 0);
    EXPECT_EQ(echelle.iHigh, 1000);
    EXPECT_EQ(::SendMessageW(barre, PBM_GETPOS, 0, 0), 0);
    EXPECT_EQ(ecran::Texte(etat), L"");

    // One line, cut at its end where it does not fit; "&" is no access key.
    EXPECT_EQ(Style(etat) & SS_ELLIPSISMASK, SS_ENDELLIPSIS);
    EXPECT_EQ(Style(etat) & SS_NOPREFIX, SS_NOPREFIX);
    LOGFONTW police{};
    ASSERT_TRUE(::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(etat, WM_GETFONT, 0, 0)), sizeof police, &police));
    EXPECT_STREQ(police.lfFaceName, L"MS Sans Serif");
    // 8.25 x 96 / 72 = 11 pixels.
    EXPECT_EQ(police.lfHeight, -11);  // 8.25 points at 96 dpi
}

// One step of the run: the bar's position expected on the 0 to 1000 scale and the status line
// expected in UTF-8.
struct CasProgression {
    const char* nom;
    Avancement avancement;
    int barre;
    const char* etat;
};

class ProgressionNative : public FenetresNatives, public ::testing::WithParamInterface<CasProgression> {};

// Read back as another program would: the bar's position and the status's
// text. Both are painted before the run goes on, and input is left for the
// run's next service of the windows.
TEST_P(ProgressionNative, TheBarAndTheStatusShowWhereTheRunIsPaintedAtOnce) {
    const HWND barre = ::GetDlgItem(frm_, win32::ID_BARRE);
    const HWND etat = ::GetDlgItem(frm_, win32::ID_ETAT);
    // Events are served first so that nothing is pending. Then WM_APP is posted as a marker:
    // Progression must paint without pumping the queue, so the marker must still be there at the
    // end.
    fenetres_->TraiterEvenements();
    ::PostMessageW(frm_, WM_APP, 0, 0);

    fenetres_->Progression(GetParam().avancement);

    EXPECT_EQ(::SendMessageW(barre, PBM_GETPOS, 0, 0), GetParam().barre);
    EXPECT_EQ(ecran::TexteUtf8(etat), GetParam().etat);
    // No update region left means the control was painted during the call, not at a later
    // WM_PAINT.
    EXPECT_FALSE(::GetUpdateRect(barre, nullptr, FALSE));
    EXPECT_FALSE(::GetUpdateRect(etat, nullptr, FALSE));
    MSG message;
    EXPECT_TRUE(::PeekMessageW(&message, frm_, WM_APP, WM_APP, PM_REMOVE));
}

// In the last case ESC shows as ^[ and "&" stays because the status has SS_NOPREFIX; the control
// keeps the whole text and only its drawing is cut with an ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Etapes, ProgressionNative,
    ::testing::Values(
        CasProgression{"Opening", {1, 3, "BASE1", Etape::Ouverture, 0, 0}, 0, "Base 1/3, ouverture : BASE1"},
        CasProgression{"Copy", {2, 3, "BASE2", Etape::Copie, 4, 20}, 380,
                       "Base 2/3, copie 4/20 : BASE2"},
        CasProgression{"Check", {30, 30, "B30", Etape::Verification, 1, 1}, 1000, "Base 30/30, vérification : B30"},
        // Kept whole in the control, drawn cut; its controls show.
        CasProgression{"LongNameWithControls",
                       {1, 1, "UNE BASE AU NOM BIEN TROP LONG\x1b[2J&A", Etape::DemandeMaj, 0, 0}, 0,
                       "Base 1/1, mise à jour : UNE BASE AU NOM BIEN TROP LONG^[[2J&A"}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// The pointer each window sets when the mouse moves over it.
HCURSOR PointeurSur(HWND fenetre, LRESULT zone) {
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    ::SendMessageW(fenetre, WM_SETCURSOR, reinterpret_cast<WPARAM>(fenetre), MAKELPARAM(zone, WM_MOUSEMOVE));
    // The arrow set first comes back when the window's handler sets no pointer of its own.
    return ::GetCursor();
}

// The window's hourglass covers only frm_'s client area, not its caption or other windows; the
// screen-wide one covers the caption, the child label and a popup the program does not own.
TEST_F(FenetresNatives, TheHourglassOfTheWindowCoversItsClientAreaAndTheScreenWideOneEveryWindow) {
    const HCURSOR sablier = ::LoadCursorA(nullptr, IDC_WAIT), fleche = ::LoadCursorA(nullptr, IDC_ARROW);
    // A popup with no owner and of another class, which checks that the screen-wide hourglass
    // reaches windows beyond the progress window.
    const HWND autre = ::CreateWindowExW(0, L"STATIC", L"autre", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_NE(autre, nullptr);

    fenetres_->PointeurFenetre(Pointeur::Sablier);
    EXPECT_EQ(PointeurSur(frm_, HTCLIENT), sablier);
    EXPECT_EQ(PointeurSur(frm_, HTCAPTION), fleche);
    EXPECT_EQ(PointeurSur(autre, HTCLIENT), fleche);
    fenetres_->PointeurFenetre(Pointeur::Defaut);
    EXPECT_EQ(PointeurSur(frm_, HTCLIENT), fleche);

    fenetres_->PointeurEcran(Pointeur::Sablier);
    EXPECT_TRUE(fenetres_->SablierEcran());
    EXPECT_EQ(PointeurSur(frm_, HTCLIENT), sablier);
    EXPECT_EQ(PointeurSur(frm_, HTCAPTION), sablier);
    EXPECT_EQ(PointeurSur(fenetre_->Label1(), HTCLIENT), sablier);
    EXPECT_EQ(PointeurSur(autre, HTCLIENT), sablier);
    fenetres_->PointeurEcran(Pointeur::Defaut);
    EXPECT_EQ(PointeurSur(frm_, HTCLIENT), fleche);
    EXPECT_EQ(PointeurSur(autre, HTCLIENT), fleche);
    ::DestroyWindow(autre);
}

// ---- Frm_Connexion ----

struct PlaceAttendue {
    // A dialog control's id and its place expected in the form that Rectangle gives.
    int identifiant;
    const char* place;  // at 96 dpi
};

TEST_F(FenetresNatives, LoginDialogIsTheTableAtItsPlacesCentredWithAFixedSingleBorder) {
    Connexion("Hélène", [&](HWND boite) {
        RECT client{}, fenetre{};
        ::GetClientRect(boite, &client);
        ::GetWindowRect(boite, &fenetre);
        EXPECT_EQ(Rectangle(client), "0,0 250x90");
        // Centred on the 1024 x 768 screen.
        EXPECT_LE(std::abs((fenetre.left + fenetre.right) - 1024), 1);
        EXPECT_LE(std::abs((fenetre.top + fenetre.bottom) - 768), 1);
        // Fixed single: caption and close box, no sizing frame, no dialog
        // frame, no minimize or maximize box.
        EXPECT_EQ(Style(boite) & WS_CAPTION, WS_CAPTION);
        EXPECT_TRUE(Style(boite) & WS_SYSMENU);
        EXPECT_FALSE(Style(boite) & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        EXPECT_FALSE(StyleEtendu(boite) & WS_EX_DLGMODALFRAME);
        // Owned by the progress window, so it stays above it.
        EXPECT_EQ(::GetWindow(boite, GW_OWNER), frm_);

        for (const PlaceAttendue& attendue : {PlaceAttendue{win32::ID_TXT_UTILISATEUR, "120,8 121x19"},
                                              PlaceAttendue{win32::ID_TXT_MOTPASSE, "120,32 121x19"},
                                              PlaceAttendue{win32::ID_CMD_OK, "136,56 49x25"},
                                              PlaceAttendue{win32::ID_CMD_ANNULER, "192,56 49x25"}})
            EXPECT_EQ(Rectangle(Client(::GetDlgItem(boite, attendue.identifiant))), attendue.place)
                << attendue.identifiant;
        // The labels at their places, wider only where their text needs it,
        // never over their text boxes.
        const RECT utilisateur = Client(::GetDlgItem(boite, win32::ID_ETQ_UTILISATEUR));
        const RECT motPasse = Client(::GetDlgItem(boite, win32::ID_ETQ_MOTPASSE));
        // Each label's left, top and height are checked exactly, using its design width of 73 or
        // 65. Its real width may be larger where its text needs it, but its right edge stays at or
        // before 120, where the text boxes begin.
        EXPECT_EQ(Rectangle(RECT{utilisateur.left, utilisateur.top, utilisateur.left + 73, utilisateur.bottom}),
                  "16,8 73x17");
        EXPECT_EQ(Rectangle(RECT{motPasse.left, motPasse.top, motPasse.left + 65, motPasse.bottom}), "16,32 65x17");
        EXPECT_GE(utilisateur.right - utilisateur.left, 73);
        EXPECT_GE(motPasse.right - motPasse.left, 65);
        EXPECT_LE(utilisateur.right, 120);
        EXPECT_LE(motPasse.right, 120);

        EXPECT_EQ(ecran::Texte(boite), L"Identification");
        EXPECT_EQ(ecran::Texte(::GetDlgItem(boite, win32::ID_ETQ_UTILISATEUR)), L"Utilisateur");
        EXPECT_EQ(ecran::Texte(::GetDlgItem(boite, win32::ID_ETQ_MOTPASSE)), L"Mot de Passe");
        EXPECT_EQ(ecran::Texte(::GetDlgItem(boite, win32::ID_CMD_OK)), L"&Ok");
        EXPECT_EQ(ecran::Texte(::GetDlgItem(boite, win32::ID_CMD_ANNULER)), L"A&nnuler");
        EXPECT_EQ(ecran::Texte(::GetDlgItem(boite, win32::ID_TXT_MOTPASSE)), L"");

        // The password box masks with "*"; "&Ok" is the default button.
        const HWND motPasseBoite = ::GetDlgItem(boite, win32::ID_TXT_MOTPASSE);
        EXPECT_TRUE(Style(motPasseBoite) & ES_PASSWORD);
        EXPECT_EQ(::SendMessageW(motPasseBoite, EM_GETPASSWORDCHAR, 0, 0), L'*');
        // The low word of DM_GETDEFID is the default button's id.
        EXPECT_EQ(LOWORD(::SendMessageW(boite, DM_GETDEFID, 0, 0)), IDOK);
        // The low four bits of a button's style give its type.
        EXPECT_EQ(Style(::GetDlgItem(boite, win32::ID_CMD_OK)) & 0x0F, BS_DEFPUSHBUTTON);
        // Escape closes the dialog so that Connexion returns.
        ecran::Touche(ecran::Focus(boite), VK_ESCAPE);
    });
}

TEST_F(FenetresNatives, LoginDialogOpensOnTheNameFullySelectedAndTabFollowsTheTabOrder) {
    // A name beyond the first UTF-16 plane: the selection counts characters.
    Connexion("Zoé \xF0\x9D\x84\x9E", [&](HWND boite) {
        const HWND nom = ::GetDlgItem(boite, win32::ID_TXT_UTILISATEUR);
        ASSERT_TRUE(ecran::AttendreFocus(boite, nom));
        EXPECT_EQ(ecran::TexteUtf8(nom), "Zoé \xF0\x9D\x84\x9E");
        // Both start at 9 so that a message that writes nothing fails the checks.
        DWORD debut = 9, fin = 9;
        ::SendMessageW(nom, EM_GETSEL, reinterpret_cast<WPARAM>(&debut), reinterpret_cast<LPARAM>(&fin));
        EXPECT_EQ(debut, 0u);
        EXPECT_EQ(fin, 6u);  // every UTF-16 unit of the name

        // From the name box the tab order goes to the password, OK, Annuler, then back to the
        // name.
        const int ordre[] = {win32::ID_TXT_MOTPASSE, win32::ID_CMD_OK, win32::ID_CMD_ANNULER,
                             win32::ID_TXT_UTILISATEUR};
        for (const int suivant : ordre) {
            ecran::Touche(ecran::Focus(boite), VK_TAB);
            EXPECT_TRUE(ecran::AttendreFocus(boite, ::GetDlgItem(boite, suivant))) << suivant;
        }
        // Typing replaces the selected name.
        ecran::Taper(nom, L"Paul");
        EXPECT_TRUE(ecran::AttendreTexte(nom, L"Paul"));
        ecran::Touche(nom, VK_RETURN);
    });
    // Enter confirmed the dialog: the typed name reached the run's variable and nothing was
    // cancelled.
    EXPECT_EQ(variable_.G_Utilisateur, "Paul");
    EXPECT_FALSE(variable_.G_Annule);
}

// What the operator does after typing a name and a password, and what the
// dialog's three variables are then.
struct Geste {
    const char* nom;
    int boite;        // the control that has the focus
    WORD touche;      // a key, or 0
    wchar_t acces;    // an access key with Alt, or 0
    int bouton;       // a button clicked, or 0
    bool fermeture;   // the close box
    bool valide, annule;
};

class GestesConnexion : public FenetresNatives, public ::testing::WithParamInterface<Geste> {};

TEST_P(GestesConnexion, OkConfirmsCancelCancelsAndTheCloseBoxChangesNothing) {
    const Geste geste = GetParam();
    // A password set before, so a gesture that does not confirm is seen to leave it unchanged.
    variable_.G_MotPasse = "avant";
    Connexion("Hélène", [&](HWND boite) {
        const HWND nom = ::GetDlgItem(boite, win32::ID_TXT_UTILISATEUR);
        const HWND motPasse = ::GetDlgItem(boite, win32::ID_TXT_MOTPASSE);
        ASSERT_TRUE(ecran::AttendreFocus(boite, nom));
        ecran::Taper(nom, L"Jérôme");
        ASSERT_TRUE(ecran::AttendreTexte(nom, L"Jérôme"));
        ecran::Touche(nom, VK_TAB);
        ASSERT_TRUE(ecran::AttendreFocus(boite, motPasse));
        ecran::Taper(motPasse, L"mot de passe é");
        ASSERT_TRUE(ecran::AttendreTexte(motPasse, L"mot de passe é"));
        const HWND cible = ::GetDlgItem(boite, geste.boite);
        // The password box already has the focus; for any other control WM_NEXTDLGCTL with lParam
        // TRUE takes the handle in wParam and moves the focus there the way the dialog does.
        if (geste.boite != win32::ID_TXT_MOTPASSE) {
            ::SendMessageW(boite, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(cible), TRUE);
            ASSERT_TRUE(ecran::AttendreFocus(boite, cible));
        }
        if (geste.touche) ecran::Touche(cible, geste.touche);
        if (geste.acces) ecran::ToucheAcces(cible, geste.acces);
        if (geste.bouton) ::PostMessageW(::GetDlgItem(boite, geste.bouton), BM_CLICK, 0, 0);
        if (geste.fermeture) ::PostMessageW(boite, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(ecran::AttendreDisparition(boite));
    });
    // Only a confirming gesture copies the name and the password. The close box neither confirms
    // nor cancels, so G_Annule stays false.
    EXPECT_EQ(variable_.G_Utilisateur, geste.valide ? "Jérôme" : "Hélène");
    EXPECT_EQ(variable_.G_MotPasse, geste.valide ? "mot de passe é" : "avant");
    EXPECT_EQ(variable_.G_Annule, geste.annule);
    // The dialog gives the progress window back enabled.
    EXPECT_TRUE(::IsWindowEnabled(frm_));
    EXPECT_EQ(secours_.str(), "");
}

// Alt+O and Alt+N use the access keys of "&Ok" and "A&nnuler" from either box; Enter on the
// focused Annuler button cancels, so it does not fall through to the default OK.
INSTANTIATE_TEST_SUITE_P(
    Gestes, GestesConnexion,
    ::testing::Values(Geste{"EnterInTheNameBox", win32::ID_TXT_UTILISATEUR, VK_RETURN, 0, 0, false, true, false},
                      Geste{"EnterInThePasswordBox", win32::ID_TXT_MOTPASSE, VK_RETURN, 0, 0, false, true, false},
                      Geste{"EscapeInTheNameBox", win32::ID_TXT_UTILISATEUR, VK_ESCAPE, 0, 0, false, false, true},
                      Geste{"EscapeInThePasswordBox", win32::ID_TXT_MOTPASSE, VK_ESCAPE, 0, 0, false, false, true},
                      Geste{"AltOFromThePasswordBox", win32::ID_TXT_MOTPASSE, 0, L'o', 0, false, true, false},
                      Geste{"AltNFromTheNameBox", win32::ID_TXT_UTILISATEUR, 0, L'n', 0, false, false, true},
                      Geste{"OkClicked", win32::ID_TXT_MOTPASSE, 0, 0, win32::ID_CMD_OK, false, true, false},
                      Geste{"AnnulerClicked", win32::ID_TXT_MOTPASSE, 0, 0, win32::ID_CMD_ANNULER, false, false,
                            true},
                      Geste{"EnterOnTheFocusedAnnulerButton", win32::ID_CMD_ANNULER, VK_RETURN, 0, 0, false, false,
                            true},
                      Geste{"CloseBox", win32::ID_TXT_MOTPASSE, 0, 0, 0, true, false, false}),
    [](const auto& cas) { return std::string(cas.param.nom); });

// Once passed on to the run, the password typed is nowhere else in the
// program's memory: neither in the box's text read back nor in a buffer of
// its conversion. The box's own UTF-16 text is the system's, and is not
// looked for.
TEST_F(FenetresNatives, ThePasswordConfirmedIsNowhereElseInMemory) {
    // In read-only data, where the search does not look.
    static constexpr char Secret[] = "W32-Secr3t-Mot-De-Passe-6271";
    Connexion("Paul", [&](HWND boite) {
        const HWND motPasse = ::GetDlgItem(boite, win32::ID_TXT_MOTPASSE);
        // Typed from a wide literal, not from Secret, so the test makes no narrow copy of the
        // password of its own.
        ecran::Taper(motPasse, L"W32-Secr3t-Mot-De-Passe-6271");
        ASSERT_TRUE(ecran::AttendreTexte(motPasse, L"W32-Secr3t-Mot-De-Passe-6271"));
        ::PostMessageW(::GetDlgItem(boite, win32::ID_CMD_OK), BM_CLICK, 0, 0);
        EXPECT_TRUE(ecran::AttendreDisparition(boite));
    });
    // Exactly one copy is expected, and the next check requires G_MotPasse to hold that value;
    // once it is forgotten, none is left.
    EXPECT_EQ(test::OccurrencesIci(Secret).size(), 1u);
    EXPECT_TRUE(test::MemeSecret(variable_.G_MotPasse, Secret));
    Oublier(variable_.G_MotPasse);
    EXPECT_EQ(test::OccurrencesIci(Secret), std::vector<std::string>{});
}

// ---- Messages ----

struct Icone {
    // A kind of message, the system icon expected for it, and the name of the case.
    GenreMessage genre;
    const char* icone;  // the system's icon
    const char* nom;
};

// Counts the child windows of class "Button" through the int that LPARAM points to.
BOOL CALLBACK CompterBouton(HWND f, LPARAM l) {
    wchar_t classe[16]{};
    ::GetClassNameW(f, classe, 16);
    if (std::wstring_view(classe) == L"Button") ++*reinterpret_cast<int*>(l);
    return TRUE;
}

// Keeps the static whose type is SS_ICON; if there are several, the last one found wins.
BOOL CALLBACK TrouverIcone(HWND f, LPARAM l) {
    if ((::GetWindowLongW(f, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) *reinterpret_cast<HWND*>(l) = f;
    return TRUE;
}

class MessagesNatifs : public FenetresNatives, public ::testing::WithParamInterface<Icone> {};

TEST_P(MessagesNatifs, AMessageIsASystemBoxWithItsIconOneOkItsTextAsIsAndOwnedByTheProgressWindow) {
    const Icone icone = GetParam();
    // A base name with an access-key mark and a markup-like text: shown as is.
    const std::string texte = "La mise à jour du serveur contient des erreurs.\r\n\r\nBase A&B <b>x</b> : mise à jour.\r\n";
    // The progress window is disabled before the box and must still be disabled after it, as the
    // run left it.
    fenetres_->ActiverFenetre(false);
    ecran::PendantQue([&] { fenetres_->Message(icone.genre, texte, "Message TARMELDON"); },
                      [&] {
                          const HWND boite = ecran::AttendreFenetre(Dialogue, L"Message TARMELDON");
                          ASSERT_NE(boite, nullptr);
                          EXPECT_EQ(::GetWindow(boite, GW_OWNER), frm_);
                          const HWND libelle = ::GetDlgItem(boite, 0xFFFF);
                          // Read back unchanged: CR LF, "&" and the markup-like text, with
                          // SS_NOPREFIX so "&" is not drawn as an access key.
                          EXPECT_EQ(ecran::TexteUtf8(libelle), texte);
                          EXPECT_TRUE(Style(libelle) & SS_NOPREFIX);
                          // One button, OK.
                          int boutons = 0;
                          ::EnumChildWindows(boite, CompterBouton, reinterpret_cast<LPARAM>(&boutons));
                          EXPECT_EQ(boutons, 1);
                          const HWND ok = ::GetDlgItem(boite, IDOK);
                          ASSERT_NE(ok, nullptr);
                          // The icon's static shows the system's icon of the kind.
                          HWND image = nullptr;
                          ::EnumChildWindows(boite, TrouverIcone, reinterpret_cast<LPARAM>(&image));
                          ASSERT_NE(image, nullptr);
                          // LoadIcon with a null instance returns the system's shared handle, so
                          // equal handles mean the same icon.
                          EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(image, STM_GETICON, 0, 0)),
                                    ::LoadIconA(nullptr, icone.icone));
                          ::PostMessageW(ok, BM_CLICK, 0, 0);
                          EXPECT_TRUE(ecran::AttendreDisparition(boite));
                      });
    // The box gave the progress window back as it was.
    EXPECT_FALSE(::IsWindowEnabled(frm_));
    EXPECT_EQ(secours_.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Genres, MessagesNatifs,
                         ::testing::Values(Icone{GenreMessage::Critique, IDI_ERROR, "Critical"},
                                           Icone{GenreMessage::Information, IDI_INFORMATION, "Information"}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

// ---- The folder prompt ----

struct Reponse {
    // A way to answer the prompt: a key, a button clicked, or the close box, and the text the
    // prompt must give back.
    const char* nom;
    WORD touche;
    int bouton;
    bool fermeture;
    const char* attendue;
};

class SaisieDossier : public FenetresNatives, public ::testing::WithParamInterface<Reponse> {};

TEST_P(SaisieDossier, OkGivesWhatWasTypedAndCancelEscapeAndTheCloseBoxGiveNothing) {
    const Reponse reponse = GetParam();
    // The prompt has an access-key mark, a markup-like tag, CR LF and backslashes, all to be shown
    // as is.
    const std::string invite = "Saisir le chemin de la base A&B <i>.\r\n(ex:D:\\BASESCLIENTS\\BASEAFA)";
    // A value the prompt never gives, so a call that did not return shows up.
    std::string obtenue = "pas de réponse";
    fenetres_->ActiverFenetre(false);
    ecran::PendantQue([&] { obtenue = fenetres_->InputBox(invite, "MajServeur"); },
                      [&] {
                          const HWND boite = ecran::AttendreFenetre(Dialogue, L"MajServeur");
                          ASSERT_NE(boite, nullptr);
                          EXPECT_EQ(::GetWindow(boite, GW_OWNER), frm_);
                          const HWND libelle = ::GetDlgItem(boite, win32::ID_SAISIE_INVITE);
                          EXPECT_EQ(ecran::TexteUtf8(libelle), invite);
                          EXPECT_TRUE(Style(libelle) & SS_NOPREFIX);
                          EXPECT_EQ(ecran::Texte(::GetDlgItem(boite, win32::ID_SAISIE_OK)), L"OK");
                          EXPECT_EQ(ecran::Texte(::GetDlgItem(boite, win32::ID_SAISIE_ANNULER)), L"Annuler");
                          EXPECT_EQ(LOWORD(::SendMessageW(boite, DM_GETDEFID, 0, 0)), IDOK);
                          // The whole prompt is shown, above the entry field.
                          const RECT place = Client(libelle);
                          const RECT champ = Client(::GetDlgItem(boite, win32::ID_SAISIE_TEXTE));
                          EXPECT_LE(place.bottom, champ.top);
                          // At least two lines of 13-pixel text, as the prompt has two lines.
                          EXPECT_GE(place.bottom - place.top, 2 * 13);
                          RECT fenetre{};
                          ::GetWindowRect(boite, &fenetre);
                          // Centred across the 1024-pixel screen.
                          EXPECT_LE(std::abs((fenetre.left + fenetre.right) - 1024), 1);

                          const HWND saisie = ::GetDlgItem(boite, win32::ID_SAISIE_TEXTE);
                          ASSERT_TRUE(ecran::AttendreFocus(boite, saisie));
                          EXPECT_EQ(ecran::Texte(saisie), L"");
                          ecran::Taper(saisie, L"d:\\clients\\été");
                          ASSERT_TRUE(ecran::AttendreTexte(saisie, L"d:\\clients\\été"));
                          if (reponse.touche) ecran::Touche(saisie, reponse.touche);
                          if (reponse.bouton) ::PostMessageW(::GetDlgItem(boite, reponse.bouton), BM_CLICK, 0, 0);
                          if (reponse.fermeture) ::PostMessageW(boite, WM_SYSCOMMAND, SC_CLOSE, 0);
                          EXPECT_TRUE(ecran::AttendreDisparition(boite));
                      });
    // Kept as typed: upper-casing is the platform's (Systeme::NormaliserDossier).
    EXPECT_EQ(obtenue, reponse.attendue);
    EXPECT_FALSE(::IsWindowEnabled(frm_));
    EXPECT_EQ(secours_.str(), "");
}

// Enter and OK give the typed text unchanged; Escape, Annuler and the close box give "".
INSTANTIATE_TEST_SUITE_P(Reponses, SaisieDossier,
                         ::testing::Values(Reponse{"Enter", VK_RETURN, 0, false, "d:\\clients\\été"},
                                           Reponse{"OkClicked", 0, win32::ID_SAISIE_OK, false, "d:\\clients\\été"},
                                           Reponse{"Escape", VK_ESCAPE, 0, false, ""},
                                           Reponse{"AnnulerClicked", 0, win32::ID_SAISIE_ANNULER, false, ""},
                                           Reponse{"CloseBox", 0, 0, true, ""}),
                         [](const auto& cas) { return std::string(cas.param.nom); });

}  // namespace
}  // namespace maj::test

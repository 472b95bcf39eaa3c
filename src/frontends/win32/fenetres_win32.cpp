#include "frontends/win32/fenetres_win32.h"

#include "frontends/win32/boite_saisie.h"
#include "frontends/win32/dialogue_connexion.h"
#include "platform/win32/texte_large.h"
#include "ui/frm_maj.h"

namespace maj::win32 {
namespace {

// The program-wide hourglass: over every window of the window thread, boxes
// included, whatever pointer each would set. Each window sets its pointer on
// WM_SETCURSOR; the hook sets the hourglass once it has.
HHOOK crochetSablier = nullptr;

LRESULT CALLBACK ApresMessage(int code, WPARAM w, LPARAM l) {
    if (code == HC_ACTION && reinterpret_cast<const CWPRETSTRUCT*>(l)->message == WM_SETCURSOR)
        ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
    return ::CallNextHookEx(crochetSablier, code, w, l);
}

// The pointer is set again at once when it lies over a window of this thread.
void RafraichirPointeur() {
    POINT position{};
    if (!::GetCursorPos(&position)) return;
    const HWND dessous = ::WindowFromPoint(position);
    if (!dessous || ::GetWindowThreadProcessId(dessous, nullptr) != ::GetCurrentThreadId()) return;
    const LRESULT zone = ::SendMessageW(dessous, WM_NCHITTEST, 0, MAKELPARAM(position.x, position.y));
    ::SendMessageW(dessous, WM_SETCURSOR, reinterpret_cast<WPARAM>(dessous), MAKELPARAM(zone, WM_MOUSEMOVE));
}

// A modal box disables the window that owns it, and enables it again when it
// closes, even where the run had it disabled: it comes back as the run left it.
class EtatConserve {
public:
    explicit EtatConserve(HWND fenetre) : fenetre_(fenetre), active_(fenetre && ::IsWindowEnabled(fenetre)) {}
    ~EtatConserve() {
        if (fenetre_ && ::IsWindow(fenetre_)) ::EnableWindow(fenetre_, active_);
    }
    EtatConserve(const EtatConserve&) = delete;
    EtatConserve& operator=(const EtatConserve&) = delete;

private:
    HWND fenetre_;
    bool active_;
};

}  // namespace

FenetresWin32::~FenetresWin32() { PointeurEcran(Pointeur::Defaut); }

void FenetresWin32::PointeurEcran(Pointeur pointeur) {
    const bool sablier = pointeur == Pointeur::Sablier;
    if (sablier == sablierEcran_) return;
    if (sablier) {
        crochetSablier = ::SetWindowsHookExW(WH_CALLWNDPROCRET, ApresMessage, nullptr, ::GetCurrentThreadId());
    } else if (crochetSablier) {
        ::UnhookWindowsHookEx(crochetSablier);
        crochetSablier = nullptr;
    }
    sablierEcran_ = sablier;
    RafraichirPointeur();
}

void FenetresWin32::PointeurFenetre(Pointeur pointeur) {
    fenetre_.PointeurPropre(pointeur == Pointeur::Sablier);
    RafraichirPointeur();
}

void FenetresWin32::ActiverFenetre(bool active) {
    if (const HWND fenetre = fenetre_.Poignee()) ::EnableWindow(fenetre, active);
}

void FenetresWin32::TraiterEvenements() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Not this loop's to end: left for whoever runs the program's.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void FenetresWin32::Message(GenreMessage genre, const std::string& texte, const std::string& titre) {
    const UINT icone = genre == GenreMessage::Critique ? MB_ICONERROR : MB_ICONINFORMATION;
    // Owned by Frm_MAJ, so that it stays above it and Frm_MAJ takes no input
    // meanwhile.
    const EtatConserve etat(fenetre_.Poignee());
    const int bouton = ::MessageBoxW(fenetre_.Poignee(), Large(texte).c_str(), Large(titre).c_str(), MB_OK | icone);
    if (bouton <= 0) secours_.Message(genre, texte, titre);
}

std::string FenetresWin32::InputBox(const std::string& invite, const std::string& titre) {
    const EtatConserve etat(fenetre_.Poignee());
    if (auto reponse = SaisirTexte(invite, titre, fenetre_.Poignee())) return *reponse;
    return secours_.InputBox(invite, titre);
}

void FenetresWin32::AfficherModal(Frm_Connexion& dialogue) {
    const EtatConserve etat(fenetre_.Poignee());
    if (!AfficherConnexion(dialogue, fenetre_.Poignee())) secours_.AfficherModal(dialogue);
}

void FenetresWin32::FermerFenetre() { fenetre_.Fermer(); }

void FenetresWin32::Progression(const Avancement& avancement) { fenetre_.Montrer(avancement); }

std::optional<int> ExecuterFrmMAJ(Systeme& systeme, dba::Activation& activation, Variable& variable,
                                  std::ostream& secours, Journal& journal) {
    const auto fenetre = FenetreMAJ::Creer();
    if (!fenetre) return std::nullopt;
    FenetresWin32 fenetres(*fenetre, secours);
    fenetre->Afficher();
    fenetres.TraiterEvenements();
    return ChargerFrmMAJ(systeme, activation, fenetres, variable, journal);
}

}  // namespace maj::win32

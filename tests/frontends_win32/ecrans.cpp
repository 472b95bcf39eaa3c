// Pictures of the native windows, as a run shows them: Frm_MAJ at work
// (disabled, the hourglass, copying a file of the second base), Frm_Connexion
// pre-filled with the account's name, the folder prompt, and a message of
// each kind, with the run's texts. For each window, once it is drawn, this
// program writes its name and the place of the whole window on the screen,
// frame and title bar included ("name left top width height"), on its output
// and waits for a line on its input: scripts/ecrans.sh then takes the picture.

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>

#include "frontends/win32/fenetres_win32.h"
#include "frontends_win32/ecran.h"
#include "platform/win32/texte_large.h"
#include "run/messages.h"
#include "run/traitement_maj.h"
#include "ui/frm_connexion.h"

using namespace maj;
namespace ecran = maj::test::ecran;

namespace {

// The window is shown to the picture taker, then closed with `fermer`.
void Photographier(const char* nom, HWND fenetre, const std::function<void()>& fermer) {
    if (!fenetre) {
        std::fprintf(stderr, "ecrans: no window for %s\n", nom);
        return;
    }
    ::RedrawWindow(fenetre, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    ::Sleep(300);  // drawn, caret and selection included
    // The whole window, as the system draws it.
    RECT place{};
    ::GetWindowRect(fenetre, &place);
    std::printf("%s %ld %ld %ld %ld\n", nom, place.left, place.top, place.right - place.left, place.bottom - place.top);
    std::fflush(stdout);
    std::string ligne;
    std::getline(std::cin, ligne);
    fermer();
}

void Boite(const char* nom, const std::wstring& titre, const std::function<void()>& montrer) {
    ecran::PendantQue(montrer, [&] {
        const HWND boite = ecran::AttendreFenetre(L"#32770", titre);
        Photographier(nom, boite, [&] { ::PostMessageW(boite, WM_COMMAND, IDCANCEL, 0); });
    });
}

std::string NomDuCompte() {
    wchar_t nom[256]{};
    DWORD taille = 256;
    return ::GetUserNameW(nom, &taille) ? win32::Etroit(nom) : "ADM";
}

}  // namespace

int main() {
    if (const std::string absence = ecran::Absence(); !absence.empty()) {
        std::fprintf(stderr, "ecrans: %s\n", absence.c_str());
        return 1;
    }
    ecran::EntrerBureau();
    const auto fenetre = win32::FenetreMAJ::Creer();
    if (!fenetre) {
        std::fprintf(stderr, "ecrans: the system gives no window\n");
        return 1;
    }
    win32::FenetresWin32 fenetres(*fenetre, std::cerr);
    fenetre->Afficher();

    // At work: disabled, under the hourglass, copying the fourth of twenty
    // files into the second of three bases.
    fenetres.PointeurEcran(Pointeur::Sablier);
    fenetres.ActiverFenetre(false);
    fenetres.Progression(Avancement{2, 3, "BASE2", Etape::Copie, 4, 20});
    std::atomic<bool> prise{false};
    ecran::PendantQue(
        [&] {
            while (!prise) {
                fenetres.TraiterEvenements();
                ::Sleep(20);
            }
        },
        [&] { Photographier("frm_maj_windows", fenetre->Poignee(), [&] { prise = true; }); });
    fenetres.PointeurEcran(Pointeur::Defaut);
    fenetres.ActiverFenetre(true);

    Variable variable;
    variable.G_Utilisateur = NomDuCompte();
    Boite("frm_connexion_windows", L"Identification", [&] {
        Frm_Connexion dialogue(variable);
        dialogue.Show(fenetres);
    });
    Boite("inputbox_windows", win32::Large(messages::TITRE_PROGRAMME),
          [&] { fenetres.InputBox(messages::SaisieChemin("BASE2"), std::string(messages::TITRE_PROGRAMME)); });
    const std::string critique = std::string(messages::ERREURS) + "\r\n\r\n" + messages::LigneMaj("BASE1") +
                                 "\r\n\r\n" + messages::LigneMaj("BASE3") + "\r\n\r\n" + messages::LigneNonMaj("BASE2") +
                                 "\r\n\r\n" + std::string(messages::CONTACTER);
    Boite("message_critique_windows", win32::Large(messages::TITRE),
          [&] { fenetres.Message(GenreMessage::Critique, critique, std::string(messages::TITRE)); });
    const std::string information = std::string(messages::SUCCES) + "\r\n\r\n" + messages::LigneMaj("BASE1") + "\r\n" +
                                    messages::LigneMaj("BASE2") + "\r\n" + messages::LigneMaj("BASE3") + "\r\n";
    Boite("message_information_windows", win32::Large(messages::TITRE),
          [&] { fenetres.Message(GenreMessage::Information, information, std::string(messages::TITRE)); });
    fenetres.FermerFenetre();
    return 0;
}

// The server updater on Windows: run once on the server holding the share, it
// applies update "733" to every base listed there. It takes no arguments.
//
// With somebody at the desktop, the program shows its windows; when nobody is
// there (see platform/win32/presence_operateur.h) or the system gives it no
// window, it runs unattended, with its messages on the error stream and its
// questions answered as Cancel.

#include <chrono>
#include <ostream>
#include <string_view>
#include <vector>

#include "frontends/commun/journal_flux.h"
#include "frontends/sans_operateur/sans_operateur.h"
#include "frontends/win32/fenetres_win32.h"
#include "platform/win32/com/activation_com.h"
#include "platform/win32/com/com_initialise.h"
#include "platform/win32/journal_evenements.h"
#include "platform/win32/presence_operateur.h"
#include "platform/win32/sortie_windows.h"
#include "platform/win32/systeme_win32.h"
#include "run/arguments.h"
#include "ui/frm_maj.h"

int main(int argc, char** argv) {
    // The error stream: the bytes as written (each line ended by LF, as on
    // every platform) to a file or pipe, readable text on a console. It may
    // be a pipe nobody drains: the run never waits on it for good. An
    // operator's message is given a few seconds, the journal's copy none (the
    // system's event log keeps the journal).
    maj::win32::SortieWindows sortie(maj::win32::ErreurStandardOuConsoleParente());
    maj::win32::SortieWindows::Tampon tamponMessages(sortie, maj::win32::SortieWindows::DelaiDesMessages);
    maj::win32::SortieWindows::Tampon tamponJournal(sortie, std::chrono::milliseconds(0));
    std::ostream erreur(&tamponMessages);
    std::ostream lignesJournal(&tamponJournal);
    // The program takes no arguments: given one, it says what it does, on
    // the streams it was given or the prompt's console, and does nothing else.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!arguments.empty()) {
        maj::win32::SortieWindows sortieStandard(maj::win32::SortieStandardOuConsoleParente());
        std::ostream standard(&sortieStandard);
        if (const auto statut = maj::RepondreAuxArguments(arguments, standard, erreur)) return *statut;
    }
    // Every COM object of the run is released before the thread leaves COM.
    maj::win32::ComInitialise com;
    // Without its own folder the program has no update package: each base's
    // copy and update request then fail, and the summary reports it.
    maj::win32::SystemeWin32 systeme(maj::win32::DossierExecutable().valeur_ou(""));
    maj::win32::ActivationCom composants;
    maj::Variable variable;
    // The journal goes to the Application event log; with nobody there and an
    // error stream to write to, there too, each line marked apart from the
    // messages. At the desktop it stays out of the operator's way.
    maj::win32::JournalEvenements journalSysteme;
    maj::JournalVisible journal(journalSysteme);

    maj::win32::EnvironnementWin32 environnement;
    if (maj::win32::OperateurPresent(environnement)) {
        if (const auto statut = maj::win32::ExecuterFrmMAJ(systeme, composants, variable, erreur, journal))
            return *statut;
    }
    maj::SansOperateur fenetres(erreur);
    maj::frontends::JournalFlux journalFlux(lignesJournal, [&sortie] {
        return sortie.PerduesEnRoute(maj::win32::SortieWindows::DelaiDesMessages);
    });
    maj::JournalDouble lesDeux(journal, journalFlux);
    const bool fluxPresent = sortie.Presente();

    return maj::ChargerFrmMAJ(systeme, composants, fenetres, variable,
                              fluxPresent ? static_cast<maj::Journal&>(lesDeux) : journal);
}

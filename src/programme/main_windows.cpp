// The server updater on Windows: run once on the server holding the share, it
// applies update "733" to every base listed there. It takes no arguments.
//
// With somebody at the desktop, the program shows its windows; when nobody is
// there (see platform/win32/presence_operateur.h) or the system gives it no
// window, it runs unattended, with its messages on the error stream and its
// questions answered as Cancel.

#include <fcntl.h>
#include <io.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "frontends/commun/journal_flux.h"
#include "frontends/sans_operateur/sans_operateur.h"
#include "frontends/win32/fenetres_win32.h"
#include "platform/win32/com/activation_com.h"
#include "platform/win32/com/com_initialise.h"
#include "platform/win32/journal_evenements.h"
#include "platform/win32/presence_operateur.h"
#include "platform/win32/systeme_win32.h"
#include "run/arguments.h"
#include "ui/frm_maj.h"

int main(int argc, char** argv) {
    // The program takes no arguments: given one, it says what it does, and
    // does nothing else.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (const auto statut = maj::RepondreAuxArguments(arguments, std::cout, std::cerr)) return *statut;
    // The messages leave as the program wrote them, each line ended by LF
    // as on every platform, not turned into CR LF by the text mode.
    _setmode(_fileno(stderr), _O_BINARY);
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
        if (const auto statut = maj::win32::ExecuterFrmMAJ(systeme, composants, variable, std::cerr, journal))
            return *statut;
    }
    maj::SansOperateur fenetres(std::cerr);
    maj::frontends::JournalFlux journalFlux(std::cerr);
    maj::JournalDouble lesDeux(journal, journalFlux);
    const bool fluxPresent = maj::win32::ErreurStandardPresente();

    return maj::ChargerFrmMAJ(systeme, composants, fenetres, variable,
                              fluxPresent ? static_cast<maj::Journal&>(lesDeux) : journal);
}

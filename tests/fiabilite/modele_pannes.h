#pragma once
// The run of a list of bases as its rules prescribe it when component calls
// fail, written from those rules (which step a failed call spoils, which
// error numbers open the login dialog or end the run), not from the run's
// code. The fault-injecting component of the core's tests and the stand-in's
// fault switches under Wine both check their runs against it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/erreur.h"
#include "run/fin_du_traitement.h"

namespace maj::test {

enum class OperationComposant {
    CreerClient,
    Connect,
    Close,
    OpenDatabase,
    Qui,         // Execute of the "QUI" request
    LanceMajCd,  // Execute of the "LANCEMAJCD" request
    OpenFile,
    Read,
    CreerDynArray,
};

std::string_view NomOperation(OperationComposant operation);

// Whether this call fails, and with which number. Calls are made in the
// run's order; `base` is the base the call is about, empty for the calls
// about no base (creating the client and arrays, Connect, Close).
struct PanneModele {
    std::function<bool(OperationComposant operation, const std::string& base)> echoue;
    Erreur erreur;
};

// What the operator does when asked.
struct Operateur {
    // Login dialogs answered with the default login before one is cancelled.
    int dialoguesAcceptes = 0;
    // Whether a folder is typed at the folder prompt (else it is cancelled).
    bool dossierSaisi = false;
};

struct Prevu {
    FinDuTraitement fin = FinDuTraitement::NonTermine;
    std::string message;  // as the journal has it: "critique [Message TARMELDON] ..."
    int dialogues = 0;
    int saisies = 0;
    std::string baseSaisie;           // the base of the last folder prompt
    std::vector<std::string> misesAJour;  // the bases the summary reports updated
};

Prevu Modele(const std::vector<std::string>& bases, const PanneModele& panne, const Operateur& operateur);

}  // namespace maj::test

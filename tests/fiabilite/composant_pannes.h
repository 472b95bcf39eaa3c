#pragma once
// A component that makes one of its operations fail: it hands every call to
// another component (the programmable fake, or the stand-in) except the
// calls of the operation chosen, which fail with the error number chosen,
// either at one occurrence of that operation in the run or at every one.
// A connection whose Connect failed refuses the opens that follow with the
// same number, as a component does after a refused login.

#include <memory>

#include "dba/composant.h"
#include "fiabilite/modele_pannes.h"

namespace maj::test {

struct PanneComposant {
    OperationComposant operation;
    int occurrence = 0;  // from 1; 0: every call
    Erreur erreur;
};

class ComposantAPannes : public dba::Activation {
public:
    ComposantAPannes(dba::Activation& reel, PanneComposant panne) : reel_(reel), panne_(panne) {}

    Resultat<std::shared_ptr<dba::CClient>> CreerClient(std::string_view identifiant) override;
    Resultat<std::shared_ptr<dba::CDynArray>> CreerDynArray(std::string_view identifiant) override;

    // Counts a call of `operation`; true when that call is to fail.
    bool Frappe(OperationComposant operation);
    Erreur ErreurInjectee() const { return panne_.erreur; }
    // How many times the fault struck.
    int Frappes() const { return frappes_; }

private:
    dba::Activation& reel_;
    PanneComposant panne_;
    int appels_ = 0;
    int frappes_ = 0;
};

}  // namespace maj::test

#pragma once
// COM for the window thread: a single-threaded apartment, entered for the
// life of this object. Every COM object of the thread must be released
// before it ends.

#include "commun/erreur.h"

namespace maj::win32 {

class ComInitialise {
public:
    ComInitialise();
    ~ComInitialise();
    ComInitialise(const ComInitialise&) = delete;
    ComInitialise& operator=(const ComInitialise&) = delete;

    // Success, or why the thread could not enter the apartment (then no
    // object can be created, and each creation reports its own failure).
    Erreur Etat() const { return etat_; }

private:
    Erreur etat_;
    bool entre_ = false;
};

}  // namespace maj::win32

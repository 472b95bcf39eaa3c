#pragma once
// Whether anybody is there to answer the program's windows. Nobody is when
// the process runs without a visible window station (a scheduled task, a
// service) or when the system refuses it a window (no display): the program
// then runs unattended, as it must whatever else it finds.

#include "commun/erreur.h"

namespace maj::win32 {

// What the system tells of the process's desktop.
class EnvironnementFenetres {
public:
    virtual ~EnvironnementFenetres() = default;
    // Whether the process's window station is the interactive, visible one.
    virtual Resultat<bool> StationVisible() = 0;
    // Whether the process can create a top-level window (then destroyed at once).
    virtual bool FenetrePossible() = 0;
};

// The system's own answers.
class EnvironnementWin32 : public EnvironnementFenetres {
public:
    Resultat<bool> StationVisible() override;
    bool FenetrePossible() override;
};

// Somebody is there only when the window station is visible and a window can
// be made; a station that cannot be told counts as nobody, never as an answer.
bool OperateurPresent(EnvironnementFenetres& environnement);

}  // namespace maj::win32

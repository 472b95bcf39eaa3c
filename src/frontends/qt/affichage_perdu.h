#pragma once
// The toolkit ends the process itself when its display goes away (the X
// server stopped, the connection to it broken): it calls exit(1) from inside
// its own event processing, where the run waits on a window (a modal box, the
// login dialog, the service of the windows while a copy is awaited). The
// run's steps never return there, and status 1 would read as "bases not
// updated".
//
// While a SurveillanceAffichage lives, such an end of the process is the
// display's loss: an end-of-process handler ends the run at the point it
// reached (Frm_MAJ::AffichagePerdu) and the process at once with its status,
// calling nothing of the toolkit again and leaving the other end-of-process
// work undone. The program's own end (its return from main) comes after the
// surveillance is over and goes its usual way.

namespace maj {
class Frm_MAJ;
}

namespace maj::qt {

class SurveillanceAffichage {
public:
    // One at a time: the program's, around its application object and its run.
    SurveillanceAffichage();
    ~SurveillanceAffichage();
    SurveillanceAffichage(const SurveillanceAffichage&) = delete;
    SurveillanceAffichage& operator=(const SurveillanceAffichage&) = delete;

    // For a run's lifetime, on the run's thread: a loss ends this run. Once it
    // is over, a loss ends the process with the status of how the run ended.
    // Without a surveillance (the windows' own tests) it does nothing.
    class Suivi {
    public:
        explicit Suivi(Frm_MAJ& frm);
        ~Suivi();
        Suivi(const Suivi&) = delete;
        Suivi& operator=(const Suivi&) = delete;

    private:
        Frm_MAJ& frm_;
    };
};

}  // namespace maj::qt

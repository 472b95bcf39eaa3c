#pragma once
// How a run ended, and the program's exit status for it, which schedulers
// and scripts rely on.

namespace maj {

enum class FinDuTraitement {
    NonTermine,
    ToutesAJour,  // the summary reports every base updated
    AvecErreurs,  // the summary reports bases not updated
    Interrompu,  // login cancelled, fatal open, or no base folder
    PartageOccupe,  // another run works on the share: nothing was touched
    ErreurInterne,  // the run was stopped by a failure the program did not expect
    PartageNonReserve,  // the share could not be reserved for this run: nothing was touched
    AffichagePerdu,  // the operator's display went away: the run stopped at the point it had reached
};

// The program was given arguments, which it does not take: it did nothing.
inline constexpr int CODE_ARGUMENTS = 64;

inline int CodeSortie(FinDuTraitement fin) {
    switch (fin) {
        case FinDuTraitement::ToutesAJour: return 0;
        case FinDuTraitement::AvecErreurs: return 1;
        case FinDuTraitement::PartageOccupe: return 3;
        case FinDuTraitement::ErreurInterne: return 4;
        case FinDuTraitement::PartageNonReserve: return 5;
        case FinDuTraitement::AffichagePerdu: return 6;
        case FinDuTraitement::Interrompu:
        case FinDuTraitement::NonTermine: break;
    }
    return 2;
}

}  // namespace maj

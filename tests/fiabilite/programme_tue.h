#pragma once
// What the kill loop needs of the system, one body per platform
// (programme_tue_posix.cpp, fiabilite_windows/programme_tue_win32.cpp): the
// real program started with nobody to answer and its streams going nowhere,
// killed at once wherever it is; what it left running; and the store and the
// share's reservation as the next run finds them.

#include <memory>

#include "e2e/terrain.h"

namespace maj::test {

class ProgrammeTuable {
public:
    // Starts the ground's program; `Demarre()` tells whether it could.
    explicit ProgrammeTuable(const Terrain& terrain);
    ~ProgrammeTuable();  // killed if still running
    ProgrammeTuable(const ProgrammeTuable&) = delete;
    ProgrammeTuable& operator=(const ProgrammeTuable&) = delete;

    bool Demarre() const;
    // Its exit status once it ends by itself.
    long Attendre();
    // Killed (SIGKILL, TerminateProcess) and awaited; the processes it
    // started and left running are ended too: how many there were.
    int Tuer();

private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};

// The stand-in's store reads whole.
bool MagasinLisible(const Terrain& terrain);

// A run could hold the share now: neither its root nor its version folder is
// held by anybody (what a killed run held went with it).
bool PartageLibre(const Terrain& terrain);

}  // namespace maj::test

#pragma once
// Looking for a password in a process's memory, for the tests that check
// that the program keeps no copy of it.
//
// Such a check must find the same answer on every run and every machine.
// What lies in dead stack frames depends on what the calls made after the
// password was handled happened to overwrite, and on the library's copy
// routines, chosen by the processor's features, which move text through
// vector registers. So the checks here never disturb the stack they read,
// and they put the registers where a search sees them.

#include <string>
#include <string_view>
#include <vector>

namespace maj::test {

#ifndef _WIN32
// Every occurrence of `motif` in the writable memory of process `pid`, as
// "start-end +offset" of its region. The motif must not itself lie in that
// memory (a literal in read-only data, or a text of another process).
std::vector<std::string> OccurrencesEnMemoire(int pid, std::string_view motif);

#endif

// Every occurrence of `motif` in this process's writable memory, read from
// a thread of its own: the calling thread's stack is read as it was left,
// dead frames included, and the reading thread's own stack is not read. The
// motif must not itself lie in writable memory (a literal).
std::vector<std::string> OccurrencesIci(std::string_view motif);

#ifndef _WIN32

// While it lives, a thread's registers can be looked at or written onto its
// stack. Make it before the code under test runs: setting it up goes through
// library routines that would overwrite the registers to be looked at.
class Registres {
public:
    Registres();
    ~Registres();
    Registres(const Registres&) = delete;
    Registres& operator=(const Registres&) = delete;

    // Whether `motif` is in the registers, as they are at the call. The
    // motif must not have passed through a library routine since it was
    // made (build it with `SecretFabrique`).
    bool Contiennent(std::string_view motif);
    // Writes the registers onto the stack, below the current frame, as a
    // signal delivered at that point does, so that a text the last calls
    // left in a register is found by a search of memory.
    void Deposer();

private:
    long processus_, fil_;
};

#endif

// A text of `longueur` printable bytes made one byte at a time, so that no
// register ever held more than one byte of it.
std::string SecretFabrique(std::size_t longueur, unsigned graine);

// Compares a secret byte by byte, for the same reason.
bool MemeSecret(std::string_view a, std::string_view b);

}  // namespace maj::test

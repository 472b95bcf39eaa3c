#pragma once
// The program's output streams on Windows. The program belongs to the
// windowed subsystem: started from the desktop it gets no console window.
// It writes to the handle its parent gave it (a file or a pipe: the bytes as
// written, unchanged), or, started from a console, to that console, through
// the console's own UTF-16 output so that French reads right whatever the
// console's code page.
//
// The error stream of an unattended run may be a pipe nobody drains (a
// scheduler's, a script's): the run must never block on it for good while it
// holds the share. Bounded writes go through a thread of their own, which a
// write that outlives its bound cancels.

#include <chrono>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

#include "platform/tampon_borne.h"

namespace maj::win32 {

// An output stream's buffer writing to one handle, as it is: a console gets
// the UTF-8 written converted to UTF-16 (a character cut between two writes
// waits for its end), anything else gets the bytes. Unbuffered: each write
// reaches the handle at once, waiting as long as the handle makes it wait.
class SortieWindows : public std::streambuf {
public:
    // `poignee`: a HANDLE, or null for none (every write then fails).
    explicit SortieWindows(void* poignee);
    // A write still on its way is given `DelaiDesMessages` to end, then
    // cancelled.
    ~SortieWindows() override;
    SortieWindows(const SortieWindows&) = delete;
    SortieWindows& operator=(const SortieWindows&) = delete;

    bool Presente() const { return poignee_ != nullptr; }
    bool Console() const { return console_; }

    // Writes the bytes within `attente`; false when the handle did not take
    // them all in time (or refused them), and the write is then cancelled. A
    // line cut that way is ended before the next write, so that the reader
    // sees no two lines run into one.
    //
    // A zero `attente` never waits: the bytes are taken when no earlier write
    // is still on its way, and written behind the caller's back; when such a
    // write fails or is cancelled later, it is counted in `PerduesEnRoute`.
    // A write that finds an earlier one still on its way past its own bound
    // is refused whole.
    bool Ecrire(std::string_view octets, std::chrono::milliseconds attente);

    // How many writes taken without waiting were lost afterwards. A write
    // still on its way is first given `attente` to end, then cancelled and
    // counted, so that the figure is final for everything written before.
    int PerduesEnRoute(std::chrono::milliseconds attente);

    // What an operator's message is given, and a write still on its way at
    // the end.
    static constexpr std::chrono::milliseconds DelaiDesMessages{5000};

    // An unbuffered stream buffer writing through `Ecrire` with one bound.
    using Tampon = TamponBorne<SortieWindows>;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* octets, std::streamsize n) override;

private:
    struct Porteur;

    // The whole characters of what was written so far, the start of a cut
    // one kept back (a console only).
    std::string CaracteresEntiers(std::string_view octets);
    // Waits up to `attente` for the carrier's write on its way to end,
    // cancelling it past that; then takes its outcome into account.
    bool Solder(std::chrono::milliseconds attente, bool annulerAuDela);

    void* poignee_;
    bool console_ = false;
    std::string enAttente_;  // the start of a character cut by the previous write
    std::unique_ptr<Porteur> porteur_;  // made at the first bounded write
    bool ligneCoupee_ = false;
    bool aSolder_ = false;  // the carrier's last write has an outcome not yet taken
    bool dernierComplet_ = false;  // that outcome, once taken
    bool enRoute_ = false;  // that write was taken without waiting
    int perduesEnRoute_ = 0;
};

// The stream to write to: the standard error (or output) the parent gave,
// else the console of the process that started this one (a command prompt),
// else none.
void* ErreurStandardOuConsoleParente();
void* SortieStandardOuConsoleParente();

}  // namespace maj::win32

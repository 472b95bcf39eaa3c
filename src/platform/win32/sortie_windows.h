#pragma once
// The program's output streams on Windows. The program belongs to the
// windowed subsystem: started from the desktop it gets no console window.
// It writes to the handle its parent gave it (a file or a pipe: the bytes as
// written, unchanged), or, started from a console, to that console, through
// the console's own UTF-16 output so that French reads right whatever the
// console's code page.

#include <streambuf>
#include <string>
#include <string_view>

namespace maj::win32 {

// An output stream's buffer writing to one handle, as it is: a console gets
// the UTF-8 written converted to UTF-16 (a character cut between two writes
// waits for its end), anything else gets the bytes. Unbuffered: each write
// reaches the handle at once.
class SortieWindows : public std::streambuf {
public:
    // `poignee`: a HANDLE, or null for none (every write then fails).
    explicit SortieWindows(void* poignee);

    bool Presente() const { return poignee_ != nullptr; }
    bool Console() const { return console_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* octets, std::streamsize n) override;

private:
    bool Ecrire(std::string_view octets);

    void* poignee_;
    bool console_ = false;
    std::string enAttente_;  // the start of a character cut by the previous write
};

// The stream to write to: the standard error (or output) the parent gave,
// else the console of the process that started this one (a command prompt),
// else none.
void* ErreurStandardOuConsoleParente();
void* SortieStandardOuConsoleParente();

}  // namespace maj::win32

#pragma once
// File operations on native Windows paths, shared by the Win32 system layer
// and by the stand-in database component (a file written whole is
// platform/fichier_entier.h). Paths are UTF-8 texts, passed to
// the wide functions of the system. Each reports the system's own error code
// (GetLastError), 0 for success, so that its caller can map it to its own
// numbers or name it to the operator.

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace maj::win32 {

// An open handle, closed at the end of its scope.
class Poignee {
public:
    explicit Poignee(HANDLE h) : h_(h) {}
    Poignee(const Poignee&) = delete;
    Poignee& operator=(const Poignee&) = delete;
    ~Poignee();

    HANDLE get() const { return h_; }
    bool ouverte() const { return h_ != nullptr && h_ != INVALID_HANDLE_VALUE; }
    // Closes now, reporting what closing reports.
    [[nodiscard]] DWORD Fermer();

private:
    HANDLE h_;
};

// Writes every byte; a write that makes no progress fails rather than loop for ever.
[[nodiscard]] DWORD EcrireTout(HANDLE fichier, std::string_view octets);

// The whole content of a regular file, failing with ERROR_FILE_TOO_LARGE
// beyond `maximum` bytes.
[[nodiscard]] DWORD LireTout(const std::string& chemin, std::size_t maximum, std::string& octets);

// The names of the regular files (neither folders nor devices) lying directly
// in `dossier`, in the folder's own order.
[[nodiscard]] DWORD FichiersReguliers(const std::string& dossier, std::vector<std::string>& noms);

// The folder holding `chemin` ("\" and "/" both separate; a drive's root
// keeps its backslash).
std::string DossierParent(const std::string& chemin);

}  // namespace maj::win32

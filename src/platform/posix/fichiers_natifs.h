#pragma once
// File operations on native paths (bytes), shared by the POSIX system layer
// and by the stand-in database component. Each reports the system's own error
// number (errno), 0 for success, so that its caller can map it to its own
// numbers or name it to the operator.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace maj::posix {

class Descripteur {
public:
    explicit Descripteur(int fd) : fd_(fd) {}
    Descripteur(const Descripteur&) = delete;
    Descripteur& operator=(const Descripteur&) = delete;
    ~Descripteur();

    int fd() const { return fd_; }
    bool ouvert() const { return fd_ >= 0; }
    // Closes now, reporting what close reports (a write may fail only there).
    [[nodiscard]] int Fermer();
    // Gives the descriptor up to the caller, who closes it.
    [[nodiscard]] int Liberer() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Writes every byte, going on after interruptions; a write that makes no
// progress fails rather than loop for ever.
[[nodiscard]] int EcrireTout(int fd, std::string_view octets);

// The whole content of a regular file, failing with EFBIG beyond `maximum` bytes.
[[nodiscard]] int LireTout(const std::string& chemin, std::size_t maximum, std::string& octets);

enum class NomTemporaire {
    Anonyme,      // "NAME.XXXXXX"
    // "NAME.majserveur-XXXXXX.tmp", a name no other file is given; those that
    // an earlier replacement of the same file left behind (it was killed) are
    // removed first. Only for files that the run, holding the share, replaces.
    DuProgramme,
};

// A file being replaced: the new content goes to a temporary file beside it,
// which takes the file's name only once complete (Poser). A replacement
// dropped before that removes its temporary file, and the file stays whole.
class Remplacement {
public:
    Remplacement() = default;
    Remplacement(const Remplacement&) = delete;
    Remplacement& operator=(const Remplacement&) = delete;
    ~Remplacement();

    // Creates the temporary file, with the mode and owner of `ancien` (the
    // file replaced) when given, else `modeSiNouveau` less the umask.
    [[nodiscard]] int Commencer(const std::string& chemin, NomTemporaire nom, const struct stat* ancien,
                                mode_t modeSiNouveau);
    int fd() const { return fd_->fd(); }
    // Puts the temporary file in place under the file's name; `durable`
    // flushes it and the folder to disk around the rename.
    [[nodiscard]] int Poser(bool durable);

private:
    std::string chemin_;
    std::string temporaire_;
    std::optional<Descripteur> fd_;
};

// Replaces the content of `chemin` so that it holds either its old or its new
// content, never anything in between: the new content is written to a
// temporary file beside it, flushed to disk and renamed over it. The file
// keeps its permissions and, where allowed, its owner; a new file gets
// `modeSiNouveau` less the process's umask. A file is rewritten only where it
// could be opened for writing: a read-only one fails with the system's
// refusal (EACCES, EROFS...), keeps every byte and gets nothing beside it.
[[nodiscard]] int RemplacerFichier(const std::string& chemin, std::string_view octets, mode_t modeSiNouveau);

// RemplacerFichier for a file that the run rewrites, with the program's own
// temporary names (NomTemporaire::DuProgramme). A link is followed: the file
// it names is replaced (a dangling link fails with ENOENT and stays as it is).
[[nodiscard]] int RemplacerFichierDuProgramme(const std::string& chemin, std::string_view octets,
                                              mode_t modeSiNouveau);

// The names of the regular files lying directly in `dossier` (a link counts
// as what it names), in the folder's own order.
[[nodiscard]] int FichiersReguliers(const std::string& dossier, std::vector<std::string>& noms);

std::string DossierParent(const std::string& chemin);

}  // namespace maj::posix

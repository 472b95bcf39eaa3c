#pragma once
// A temporary folder that stands for the share and the program's folder of a
// test, removed with everything in it at the end of the test.
//
// Under Wine the share "\\127.0.0.1\MERVANT" is a link of the prefix to the
// folder "partage" of the tests' folder, named by MAJ_ESSAIS (see
// tests/support/partage_wine.sh): the temporary folder is that folder,
// emptied at the start and the end of each test (its "partage" stays, empty),
// and tests using it run one at a time.

#include <filesystem>
#include <optional>
#include <string>

namespace maj::test {

class DossierTemporaire {
public:
    DossierTemporaire();
#ifndef _WIN32
    // A folder made in `parent` rather than in the temporary folder.
    explicit DossierTemporaire(const std::filesystem::path& parent);
#endif
    ~DossierTemporaire();
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;

    const std::filesystem::path& Chemin() const { return chemin_; }
    std::string Natif(const std::string& relatif = "") const;

    // Writes `octets` at `relatif`, creating the folders on the way.
    void Ecrire(const std::string& relatif, const std::string& octets) const;
    std::optional<std::string> Lire(const std::string& relatif) const;
    void CreerDossier(const std::string& relatif) const;

private:
    std::filesystem::path chemin_;
};

}  // namespace maj::test

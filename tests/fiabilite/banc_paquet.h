#pragma once
// The run bench with a real update package beside the program and three
// bases A, B, C whose folders lie on this machine, each holding a previous
// update file. The fake server answers "QUI" with the base's folder and, as
// the component does, writes the completion marker only when every file of
// the package lies byte for byte in the base's INSTALLMAJ folder.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "run/banc_traitement.h"

namespace maj::test {

class BancPaquet : public BancTraitement {
protected:
    BancPaquet();
    // The same in a folder made in `parent`.
    explicit BancPaquet(const std::filesystem::path& parent);

    static const std::vector<std::string>& Noms();
    static constexpr const char* ListeBases = "A\r\nB\r\nC\r\n";
    static constexpr const char* AncienneMaj = "ancienne mise à jour\r\n";
    static constexpr const char* NouvelleMaj = "nouvelle mise à jour\r\n";

    std::string Relatif(const std::string& base, const std::string& fichier) const {
        return "clients/" + base + "/INSTALLMAJ/" + fichier;
    }
    // The summary as the journal has it, for these bases in this order, the
    // ones in `nonMaj` not updated.
    static std::string Synthese(const std::vector<std::string>& traitees, const std::set<std::string>& nonMaj);

    std::set<std::string> marquees_;

private:
    void Preparer();
};

}  // namespace maj::test

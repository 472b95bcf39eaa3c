#pragma once
// Where the run is: which base of the cycle, at which of its steps. The
// progress window shows it as a bar and one line of status; the bar advances
// by base and, within a base, by copied file.

#include <cstddef>
#include <string>

namespace maj {

// The steps of one base, in the order the run takes them.
enum class Etape { Ouverture, Dossier, Copie, DemandeMaj, Verification };

struct Avancement {
    int base = 1;    // position in the list, from 1
    int bases = 1;   // the bases the cycle goes through
    std::string nom; // as listed, control characters included
    Etape etape = Etape::Ouverture;
    // The copy of this base: the file being copied (from 1) and the files to
    // copy; both 0 until the package has been listed. The steps after the
    // copy keep its number of files.
    std::size_t fichier = 0;
    std::size_t fichiers = 0;

    bool operator==(const Avancement&) const = default;
};

// The bar's range: 0 to this.
inline constexpr int EchelleAvancement = 1000;

// The bar's position. Each base has an equal share of the bar, cut into one
// part per file to copy and one for the update request: the base's share is
// full once its completion check is reached.
int PositionAvancement(const Avancement& avancement);

// The line of status, the base's name last so that a name too long for the
// line is what gets cut: "Base 2/3, copie 4/20 : NOM". The name is
// on one line, its control characters made visible.
std::string TexteAvancement(const Avancement& avancement);

}  // namespace maj

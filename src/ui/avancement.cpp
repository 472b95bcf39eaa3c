/*
 * Turns where the run is into the progress bar's position on 0 to EchelleAvancement and into its
 * status line.
 */
#include "ui/avancement.h"

#include <algorithm>
#include <cstdint>

#include "commun/texte_visible.h"

namespace maj {

int PositionAvancement(const Avancement& a) {
    // Clamping keeps the divisor above zero and the base within the cycle, so the result stays
    // between 0 and the scale.
    const int bases = std::max(a.bases, 1);
    const int base = std::clamp(a.base, 1, bases);
    const std::int64_t parts = static_cast<std::int64_t>(a.fichiers) + 1;
    std::int64_t faites = 0;
    switch (a.etape) {
        case Etape::Ouverture:
        case Etape::Dossier: faites = 0; break;
        // The file being copied is not done yet: at file 4 of 19, parts is 20 and 3 are done, so
        // base 2 of 3 gives 1000*(20+3)/60 = 383.
        case Etape::Copie: faites = std::clamp<std::int64_t>(static_cast<std::int64_t>(a.fichier) - 1, 0, parts - 1); break;
        case Etape::DemandeMaj: faites = parts - 1; break;
        case Etape::Verification: faites = parts; break;
    }
    // The product is 64-bit, so a large file count cannot overflow before the division.
    return static_cast<int>(EchelleAvancement * ((base - 1) * parts + faites) / (bases * parts));
}

std::string TexteAvancement(const Avancement& a) {
    std::string texte = "Base " + std::to_string(a.base) + "/" + std::to_string(a.bases) + ", ";
    switch (a.etape) {
        case Etape::Ouverture: texte += "ouverture"; break;
        case Etape::Dossier: texte += "localisation"; break;
        case Etape::Copie:
            texte += "copie " + std::to_string(a.fichier) + "/" + std::to_string(a.fichiers);
            break;
        case Etape::DemandeMaj: texte += "mise à jour"; break;
        case Etape::Verification: texte += "vérification"; break;
    }
    return texte.append(" : ").append(LigneVisible(a.nom));
}

}  // namespace maj

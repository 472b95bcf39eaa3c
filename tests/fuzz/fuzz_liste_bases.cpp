// The base list reader: any bytes, read in any pieces, give the names of the
// file's first 30 lines byte for byte (through the code page), stop at the
// first line too long to be a name keeping those before it, and keep apart
// the non-empty lines after the 30th up to their bound.

#include <cstdlib>

#include "entree_fuzz.h"
#include "lignes_attendues.h"
#include "operateur_muet.h"
#include "platform/posix/code_page.h"
#include "systeme_memoire.h"
#include "ui/frm_maj.h"

using namespace maj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const auto entree = fuzz::Decouper(donnees, taille);
    fuzz::SystemeMemoire systeme("/partage-inexistant", std::string(constantes::FICHIER_BASES), entree.octets,
                                 entree.pieces);
    fuzz::ComposantAbsent composant;
    fuzz::OperateurMuet operateur;
    Variable variable;
    Frm_MAJ frm(systeme, composant, operateur, variable);
    const Erreur lecture = frm.Recup_Base();

    const auto lignes = fuzz::LignesAttendues(entree.octets);
    std::vector<std::string> noms, suivants;
    bool tropLongue = false;
    for (const auto& ligne : lignes) {
        if (ligne.size() > constantes::LONGUEUR_MAX_NOM_BASE) {
            tropLongue = true;
            break;
        }
        if (noms.size() < static_cast<std::size_t>(constantes::NOMBRE_BASES)) {
            noms.push_back(posix::Decoder1252(ligne));
        } else if (suivants.size() < constantes::NOMBRE_MAX_BASES_SUIVANTES) {
            if (!ligne.empty()) suivants.push_back(posix::Decoder1252(ligne));
        } else {
            break;
        }
    }
    if (lecture.echec() != tropLongue) std::abort();
    for (int k = 1; k <= constantes::NOMBRE_BASES; ++k) {
        const std::string attendu = static_cast<std::size_t>(k) <= noms.size() ? noms[k - 1] : "";
        if (frm.Bases()(k) != attendu) std::abort();
    }
    if (frm.BasesSuivantes() != suivants) std::abort();
    return 0;
}

// The version file rewrite: whatever VERSION.txt holds, read in any pieces,
// the run rewrites it as one empty line followed by every line it held, each
// byte for byte, every line ending with CR LF.

#include <cstdlib>

#include "entree_fuzz.h"
#include "lignes_attendues.h"
#include "operateur_muet.h"
#include "systeme_memoire.h"
#include "ui/frm_maj.h"

using namespace maj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    const auto entree = fuzz::Decouper(donnees, taille);
    fuzz::SystemeMemoire systeme("/partage-inexistant", std::string(constantes::FICHIER_VERSION), entree.octets,
                                 entree.pieces);
    fuzz::ComposantAbsent composant;
    fuzz::OperateurMuet operateur;
    Variable variable;
    Frm_MAJ frm(systeme, composant, operateur, variable);
    frm.Form_Load();

    std::string attendu;
    for (const auto& ligne : fuzz::LignesAttendues(entree.octets)) attendu += "\r\n" + ligne;
    attendu += "\r\n";
    if (frm.Fin() != FinDuTraitement::AvecErreurs) std::abort();
    if (systeme.ecrit != attendu) std::abort();
    return 0;
}

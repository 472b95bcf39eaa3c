// Reads the list of bases, one name per line of "\\127.0.0.1\MERVANT\BASES.TXT",
// into positions 1 to 30. Names are kept exactly as read. Stop mode: a file
// that cannot be opened leaves every entry "", and a read failure (a line
// longer than any base name among them) keeps the entries read before it.
// The names listed after the 30th line are kept apart, up to a bound, for the
// run to report them as not updated.

#include "files/lignes.h"
#include "ui/frm_maj.h"

namespace maj {

Erreur Frm_MAJ::Recup_Base() {
    auto fichier = systeme_.OuvrirLecture(std::string(constantes::FICHIER_BASES));
    if (!fichier.ok()) return fichier.erreur();

    LecteurLignes lignes(**fichier, constantes::LONGUEUR_MAX_NOM_BASE);
    for (int k = 1; k <= constantes::NOMBRE_BASES; ++k) {
        auto ligne = lignes.Suivante();
        if (!ligne.ok()) return ligne.erreur();
        if (!*ligne) return Succes;
        W_Bases(k) = systeme_.DepuisCodePage(**ligne);
    }
    while (W_BasesSuivantes.size() < constantes::NOMBRE_MAX_BASES_SUIVANTES) {
        auto ligne = lignes.Suivante();
        if (!ligne.ok()) return ligne.erreur();
        if (!*ligne) break;
        // An empty line names no base.
        if (!(*ligne)->empty()) W_BasesSuivantes.push_back(systeme_.DepuisCodePage(**ligne));
    }
    return Succes;
}

}  // namespace maj

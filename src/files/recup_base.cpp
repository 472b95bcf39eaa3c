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
    if (!fichier.ok()) {
        journal_.ListeIllisible(fichier.erreur());
        return fichier.erreur();
    }

    int lues = 0;
    auto echec = [&](Erreur erreur, int ligne) {
        journal_.ListeInterrompue(ligne, erreur, lues);
        return erreur;
    };
    LecteurLignes lignes(**fichier, constantes::LONGUEUR_MAX_NOM_BASE);
    for (int k = 1; k <= constantes::NOMBRE_BASES; ++k) {
        auto ligne = lignes.Suivante();
        if (!ligne.ok()) return echec(ligne.erreur(), k);
        if (!*ligne) break;
        W_Bases(k) = systeme_.DepuisCodePage(**ligne);
        lues = k;
    }
    int ligneSuivante = lues + 1;
    while (lues == constantes::NOMBRE_BASES &&
           W_BasesSuivantes.size() < constantes::NOMBRE_MAX_BASES_SUIVANTES) {
        auto ligne = lignes.Suivante();
        if (!ligne.ok()) return echec(ligne.erreur(), ligneSuivante);
        if (!*ligne) break;
        ++ligneSuivante;
        // An empty line names no base.
        if (!(*ligne)->empty()) W_BasesSuivantes.push_back(systeme_.DepuisCodePage(**ligne));
    }
    journal_.ListeLue(lues, W_BasesSuivantes.size());
    return Succes;
}

}  // namespace maj

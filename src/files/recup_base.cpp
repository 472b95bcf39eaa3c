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
    const std::string liste = "Liste des bases " + Cite(constantes::FICHIER_BASES);
    auto fichier = systeme_.OuvrirLecture(std::string(constantes::FICHIER_BASES));
    if (!fichier.ok()) {
        Noter(Gravite::Echec, liste + " illisible : " + Decrire(fichier.erreur()) + " ; aucune base lue");
        return fichier.erreur();
    }

    int lues = 0;
    auto echec = [&](Erreur erreur, int ligne) {
        Noter(Gravite::Echec, liste + " : lecture en échec à la ligne " + std::to_string(ligne) + " : " +
                                  Decrire(erreur) + " ; " + std::to_string(lues) + " entrée(s) gardée(s)");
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
    Noter(Gravite::Information,
          liste + " lue : " + std::to_string(lues) + " entrée(s)" +
              (W_BasesSuivantes.empty()
                   ? std::string()
                   : ", et " + std::to_string(W_BasesSuivantes.size()) + " base(s) au-delà de la " +
                         std::to_string(constantes::NOMBRE_BASES) + "e ligne"));
    return Succes;
}

}  // namespace maj

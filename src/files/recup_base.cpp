// Reads the list of bases, one name per line of "\\127.0.0.1\MERVANT\BASES.TXT",
// into positions 1 to 30. Names are kept exactly as read. Stop mode: a file
// that cannot be opened leaves every entry "", and a read failure keeps the
// entries read before it.
//
// Every base listed is either processed or reported not updated, so that no
// listed base goes unreported. A line longer than any base name names no base
// that can be processed or shown: the entries stop there, and the lines
// after it are read on for the report. The names after such a line and
// after the 30th line are kept apart, up to a bound; the bases beyond the
// bound are counted.

#include "files/lignes.h"
#include "ui/frm_maj.h"

namespace maj {

Erreur Frm_MAJ::Recup_Base() {
    auto fichier = systeme_.OuvrirLecture(std::string(constantes::FICHIER_BASES));
    if (!fichier.ok()) {
        journal_.ListeIllisible(fichier.erreur());
        return fichier.erreur();
    }

    LecteurLignes lignes(**fichier, constantes::LONGUEUR_MAX_NOM_BASE);
    int lues = 0;  // entries kept, at positions 1 to `lues`
    Erreur premiere = Succes;  // the first over-long line's failure
    // A base listed and not processed: named while the bound allows, counted beyond.
    auto horsDesEntrees = [&](std::vector<std::string>& noms, const std::string& octets) {
        if (octets.empty()) return;  // an empty line names no base
        if (W_BasesApresLigneTropLongue.size() + W_BasesSuivantes.size() < constantes::NOMBRE_MAX_BASES_SUIVANTES)
            noms.push_back(systeme_.DepuisCodePage(octets));
        else
            ++W_NombreBasesNonNommees;
    };
    for (int k = 1;; ++k) {
        auto ligne = lignes.Suivante();
        if (!ligne.ok() && ligne.erreur() == ERR_LIGNE_TROP_LONGUE) {
            if (!premiere) {
                journal_.ListeInterrompue(k, ligne.erreur(), lues);
                premiere = ligne.erreur();
                if (k <= constantes::NOMBRE_BASES) W_LigneTropLongue = k;
            }
            ++W_NombreBasesNonNommees;
            // A read failure there ends the reading; the first failure was told.
            if (lignes.PasserLaLigne()) return premiere;
            continue;
        }
        if (!ligne.ok()) {
            if (!premiere) journal_.ListeInterrompue(k, ligne.erreur(), lues);
            return premiere ? premiere : ligne.erreur();
        }
        if (!*ligne) break;
        if (k <= constantes::NOMBRE_BASES && !premiere) {
            W_Bases(k) = systeme_.DepuisCodePage(**ligne);
            lues = k;
        } else {
            horsDesEntrees(k <= constantes::NOMBRE_BASES ? W_BasesApresLigneTropLongue : W_BasesSuivantes, **ligne);
        }
    }
    if (premiere) return premiere;
    journal_.ListeLue(lues, W_BasesSuivantes.size());
    return Succes;
}

}  // namespace maj

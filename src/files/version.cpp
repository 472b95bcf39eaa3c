// The version file refresh, at the end of a complete run: makes sure the
// folder and "VERSION.txt" exist on the share, then rewrites the file with one
// empty line above the lines it held.
//
// The rewrite replaces the file whole (the platform writes the new text beside
// it and puts it in place at once), so that the file holds its old or its new
// content, never less. A file that exists but cannot be read in full is left
// untouched: rewriting it would lose its lines.
//
// The lines are not interpreted: they are carried as the code page's bytes,
// read in blocks, so that they come back byte for byte and the refresh holds
// the new content once, whatever the length of a line.

#include <array>

#include "run/messages.h"
#include "ui/frm_maj.h"

namespace maj {

// Stop mode.
Erreur Frm_MAJ::VerifRepertoire(const std::string& path) {
    auto nature = systeme_.Examiner(path);
    if (!nature.ok()) return nature.erreur();
    if (*nature == NatureChemin::Absent) return systeme_.CreerDossier(path);
    return Succes;
}

// Resume mode: never passes a failure on.
void Frm_MAJ::VerifFichier(const std::string& path) {
    if (systeme_.OuvrirLecture(path).ok()) return;
    absorbee(systeme_.OuvrirAjoutEtFermer(path));
}

void Frm_MAJ::RafraichirVersion() {
    versionRafraichie_ = false;
    const std::string fichierVersion(constantes::FICHIER_VERSION);
    auto nonRafraichi = [&](VersionLaissee pourquoi, Erreur erreur) { journal_.VersionLaisseeTelleQuelle(pourquoi, erreur); };
    // Each step that fails is absorbed; the next ones fail or succeed on their own.
    if (Erreur dossier = VerifRepertoire(std::string(constantes::DOSSIER_VERSION))) {
        journal_.DossierVersionAbsent(dossier);
        absorbee(dossier);
    }
    VerifFichier(fichierVersion);

    auto fichier = systeme_.OuvrirLecture(fichierVersion);
    if (!fichier.ok()) return nonRafraichi(VersionLaissee::Inouvrable, fichier.erreur());  // absorbed
    auto longueur = (*fichier)->Longueur();
    // Absorbed: the file is left untouched.
    if (!longueur.ok()) return nonRafraichi(VersionLaissee::LongueurIllisible, longueur.erreur());

    // Beyond its bound the file is no version file: it is left as it is,
    // rather than be held whole in memory.
    if (*longueur > constantes::TAILLE_MAX_VERSION) return journal_.VersionTropGrande(*longueur);

    // Each line read becomes CR LF and the line: a line ends at CR LF or at a
    // lone CR, and a lone LF stays in its line.
    std::string octets;
    octets.reserve(static_cast<std::size_t>(*longueur) + 2 * messages::CRLF.size());
    if (*longueur != 0) {
        std::array<char, 64 * 1024> bloc;
        bool debutDeLigne = true;  // a line starts here and has not been written yet
        bool apresCr = false;      // an LF here belongs to the line end just read
        std::uint64_t total = 0;   // bytes read so far
        for (;;) {
            auto lus = (*fichier)->Lire(bloc.data(), bloc.size());
            // Absorbed: the file is left untouched.
            if (!lus.ok()) return nonRafraichi(VersionLaissee::LectureEnEchec, lus.erreur());
            if (*lus == 0) break;
            // A file that grows while it is read is bounded all the same.
            total += *lus;
            if (total > constantes::TAILLE_MAX_VERSION) return journal_.VersionTropGrande(total);
            for (std::size_t k = 0; k < *lus; ++k) {
                const char c = bloc[k];
                if (apresCr && c == '\n') {
                    apresCr = false;
                    continue;
                }
                apresCr = false;
                if (debutDeLigne) {
                    octets.append(messages::CRLF);
                    debutDeLigne = false;
                }
                if (c == '\r') {
                    apresCr = true;
                    debutDeLigne = true;
                } else {
                    octets.push_back(c);
                }
            }
        }
    }
    fichier->reset();

    // Every line ends with CR LF, so that each run adds exactly one empty line.
    octets.append(messages::CRLF);
    if (Erreur ecriture = systeme_.RemplacerContenu(fichierVersion, octets)) {
        nonRafraichi(VersionLaissee::ReecritureEnEchec, ecriture);
        absorbee(ecriture);
        return;
    }
    versionRafraichie_ = true;
    journal_.VersionRafraichie();
}

}  // namespace maj

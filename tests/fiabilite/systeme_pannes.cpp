/*
 * Wraps a real system so that one chosen operation fails with a set error while every other call
 * passes through unchanged. Each overriding method first asks Frappe, which counts the calls
 * matching the fault's operation and path ending in a mutable counter shared by all of them.
 * Opened files and folder listers come back wrapped so that Lire, Longueur and FichiersDuDossier
 * can fail later too, reporting to the same system. Reads through a wrapped file return at most
 * TaillePiece bytes, so a fault on Lire can strike in the middle of a file.
 */
#include "fiabilite/systeme_pannes.h"

#include <algorithm>

namespace maj::test {
namespace {

// Pieces of a few bytes, so that lines span several reads.
constexpr std::size_t TaillePiece = 3;

// Holds a reference to the system that opened it, so that system must outlive every file it hands
// out.
class LectureAPannes : public FichierLecture {
public:
    LectureAPannes(const SystemeAPannes& systeme, std::unique_ptr<FichierLecture> reel, std::string chemin)
        : systeme_(systeme), reel_(std::move(reel)), chemin_(std::move(chemin)) {}

    Resultat<std::uint64_t> Longueur() override {
        if (systeme_.Frappe(OperationSysteme::Longueur, chemin_)) return systeme_.ErreurInjectee();
        return reel_->Longueur();
    }
    Resultat<std::size_t> Lire(char* tampon, std::size_t taille) override {
        if (systeme_.Frappe(OperationSysteme::Lire, chemin_)) return systeme_.ErreurInjectee();
        // A caller asking for 100 bytes gets at most 3, so a 10-byte file takes at least 4 reads,
        // each counted by Frappe; with occurrence 3 the third read fails after 6 bytes came back.
        return reel_->Lire(tampon, std::min(taille, TaillePiece));
    }

private:
    const SystemeAPannes& systeme_;
    std::unique_ptr<FichierLecture> reel_;
    std::string chemin_;
};

class ListeurAPannes : public ListeurDossiers {
public:
    ListeurAPannes(const SystemeAPannes& systeme, std::unique_ptr<ListeurDossiers> reel)
        : systeme_(systeme), reel_(std::move(reel)) {}
    // Matched against the folder path, since a lister is created with no path of its own.
    Resultat<std::vector<std::string>> FichiersDuDossier(const std::string& dossier) override {
        if (systeme_.Frappe(OperationSysteme::FichiersDuDossier, dossier)) return systeme_.ErreurInjectee();
        return reel_->FichiersDuDossier(dossier);
    }

private:
    const SystemeAPannes& systeme_;
    std::unique_ptr<ListeurDossiers> reel_;
};

}  // namespace

// Only calls of the fault's operation whose path ends with `fin` are counted, so `occurrence`
// numbers matching calls only. With occurrence 2, the second matching call fails and every later
// one passes, since appels_ keeps growing past 2.
bool SystemeAPannes::Frappe(OperationSysteme operation, std::string_view chemin) const {
    if (operation != panne_.operation) return false;
    // The length test comes first because a path shorter than `fin` would make the substr start
    // wrap around to a huge value and throw.
    if (!panne_.fin.empty() &&
        (chemin.size() < panne_.fin.size() || chemin.substr(chemin.size() - panne_.fin.size()) != panne_.fin))
        return false;
    ++appels_;
    const bool frappe = panne_.occurrence == 0 || panne_.occurrence == appels_;
    if (frappe) ++frappes_;
    return frappe;
}

Resultat<std::unique_ptr<FichierLecture>> SystemeAPannes::OuvrirLecture(const std::string& chemin) {
    if (Frappe(OperationSysteme::OuvrirLecture, chemin)) return panne_.erreur;
    auto fichier = reel_.OuvrirLecture(chemin);
    if (!fichier.ok()) return fichier.erreur();
    // The wrapper keeps `chemin` so later reads and lengths match the same `fin` as the open did.
    return std::unique_ptr<FichierLecture>(std::make_unique<LectureAPannes>(*this, std::move(*fichier), chemin));
}

Erreur SystemeAPannes::OuvrirAjoutEtFermer(const std::string& chemin) {
    if (Frappe(OperationSysteme::OuvrirAjoutEtFermer, chemin)) return panne_.erreur;
    return reel_.OuvrirAjoutEtFermer(chemin);
}

Erreur SystemeAPannes::RemplacerContenu(const std::string& chemin, std::string_view octets) {
    if (Frappe(OperationSysteme::RemplacerContenu, chemin)) return panne_.erreur;
    return reel_.RemplacerContenu(chemin, octets);
}

Resultat<NatureChemin> SystemeAPannes::Examiner(const std::string& chemin) {
    if (Frappe(OperationSysteme::Examiner, chemin)) return panne_.erreur;
    return reel_.Examiner(chemin);
}

Erreur SystemeAPannes::CreerDossier(const std::string& chemin) {
    if (Frappe(OperationSysteme::CreerDossier, chemin)) return panne_.erreur;
    return reel_.CreerDossier(chemin);
}

Resultat<std::unique_ptr<ListeurDossiers>> SystemeAPannes::CreerListeur() {
    // An empty path never ends with a non-empty `fin`, so CreerListeur, DemarrerCopie and
    // DossierProgramme fail only under a fault whose `fin` is empty.
    if (Frappe(OperationSysteme::CreerListeur, "")) return panne_.erreur;
    auto listeur = reel_.CreerListeur();
    if (!listeur.ok()) return listeur.erreur();
    return std::unique_ptr<ListeurDossiers>(std::make_unique<ListeurAPannes>(*this, std::move(*listeur)));
}

Resultat<std::unique_ptr<CopieLancee>> SystemeAPannes::DemarrerCopie(const std::string& fichier,
                                                                     const std::string& dossier) {
    if (Frappe(OperationSysteme::DemarrerCopie, "")) return panne_.erreur;
    return reel_.DemarrerCopie(fichier, dossier);
}

Erreur SystemeAPannes::Reserver(const std::string& chemin) {
    if (Frappe(OperationSysteme::ReserverPartage, chemin)) return panne_.erreur;
    return reel_.Reserver(chemin);
}

// Frappe may run here despite const because the counters it bumps are mutable.
Resultat<std::string> SystemeAPannes::DossierProgramme() const {
    if (Frappe(OperationSysteme::DossierProgramme, "")) return panne_.erreur;
    return reel_.DossierProgramme();
}

}  // namespace maj::test

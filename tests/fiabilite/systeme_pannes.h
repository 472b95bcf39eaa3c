#pragma once
// A system that makes one of its file, folder or process operations fail,
// at one of its calls in the run or at every one, and hands everything else
// to the real system. Reads are cut into small pieces so that a read that
// fails can fail part-way through a file.

#include <map>
#include <string>
#include <string_view>

#include "support/systeme_enveloppe.h"

namespace maj::test {

enum class OperationSysteme {
    OuvrirLecture,
    Lire,
    Longueur,
    OuvrirAjoutEtFermer,
    RemplacerContenu,
    Examiner,
    CreerDossier,
    CreerListeur,
    FichiersDuDossier,
    DemarrerCopie,
    ReserverPartage,
    DossierProgramme,
};

struct PanneSysteme {
    OperationSysteme operation;
    // Only the calls about a path ending so count (empty: every call).
    std::string fin;
    int occurrence = 0;  // from 1; 0: every call
    Erreur erreur;
};

class SystemeAPannes : public SystemeEnveloppe {
public:
    SystemeAPannes(Systeme& reel, PanneSysteme panne) : SystemeEnveloppe(reel), panne_(std::move(panne)) {}

    Resultat<std::unique_ptr<FichierLecture>> OuvrirLecture(const std::string& chemin) override;
    Erreur OuvrirAjoutEtFermer(const std::string& chemin) override;
    Erreur RemplacerContenu(const std::string& chemin, std::string_view octets) override;
    Resultat<NatureChemin> Examiner(const std::string& chemin) override;
    Erreur CreerDossier(const std::string& chemin) override;
    Resultat<std::unique_ptr<ListeurDossiers>> CreerListeur() override;
    Resultat<std::unique_ptr<CopieLancee>> DemarrerCopie(const std::string& fichier,
                                                        const std::string& dossier) override;
    Erreur Reserver(const std::string& chemin) override;
    Resultat<std::string> DossierProgramme() const override;

    // Counts a call of `operation` about `chemin`; true when it is to fail.
    bool Frappe(OperationSysteme operation, std::string_view chemin) const;
    Erreur ErreurInjectee() const { return panne_.erreur; }
    int Frappes() const { return frappes_; }

private:
    PanneSysteme panne_;
    mutable int appels_ = 0;
    mutable int frappes_ = 0;
};

}  // namespace maj::test

#include "ui/frm_maj.h"

#include <chrono>
#include <cstdio>

#include "programme/sortie.h"

namespace maj {
namespace {

std::string IssueDuTraitement(FinDuTraitement fin) {
    switch (fin) {
        case FinDuTraitement::ToutesAJour: return "toutes les bases mises à jour";
        case FinDuTraitement::AvecErreurs: return "des bases non mises à jour";
        case FinDuTraitement::Interrompu: return "interrompu";
        case FinDuTraitement::PartageOccupe: return "partage occupé par une autre mise à jour";
        case FinDuTraitement::NonTermine: break;
    }
    return "non terminé";
}

}  // namespace

void Frm_MAJ::Form_Load() {
    const auto debut = std::chrono::steady_clock::now();
    TraitementMAJ();
    const std::chrono::duration<double> duree = std::chrono::steady_clock::now() - debut;
    char secondes[32];
    std::snprintf(secondes, sizeof secondes, "%.3f", duree.count());
    std::string texte(secondes);
    // French decimal comma.
    if (const auto point = texte.find('.'); point != std::string::npos) texte[point] = ',';
    Noter(fin_ == FinDuTraitement::ToutesAJour ? Gravite::Information : Gravite::Echec,
          "Fin du traitement : " + IssueDuTraitement(fin_) + " ; code de sortie " +
              std::to_string(CodeSortie(fin_)) + " ; durée " + texte + " s");
}

// Stop mode: when the platform cannot tell the user's name, the call fails.
Resultat<std::string> Frm_MAJ::GetUser() { return systeme_.NomUtilisateur(); }

std::shared_ptr<dba::CDynArray> Frm_MAJ::NouveauDynArray() {
    auto tableau = activation_.CreerDynArray(dba::CLSID_DYNARRAY);
    return tableau.ok() ? *tableau : nullptr;
}

std::string Frm_MAJ::Decrire(Erreur erreur) {
    char numero[16];
    // The component's numbers read in hexadecimal, the program's in decimal.
    std::snprintf(numero, sizeof numero, erreur.numero >= 0x80000000u ? "0x%08X" : "%u",
                  static_cast<unsigned>(erreur.numero));
    std::string texte = std::string("erreur ") + numero;
    if (const auto nom = NomErreur(erreur); !nom.empty()) texte.append(" (").append(nom).append(")");
    if (erreur.numero >= 0x80000000u) {
        if (const std::string description = activation_.DescriptionErreur(erreur); !description.empty())
            texte.append(", composant : ").append(Cite(description));
    }
    if (erreur.systeme != 0) {
        texte.append(", système : code ").append(std::to_string(erreur.systeme));
        if (const std::string systeme = systeme_.TexteErreurSysteme(erreur.systeme); !systeme.empty())
            texte.append(" ").append(Cite(systeme));
    }
    return texte;
}

std::string Frm_MAJ::BaseEnCours() const {
    if (positionEnCours_ < 1 || positionEnCours_ > constantes::NOMBRE_BASES) return {};
    return "Base " + std::to_string(positionEnCours_) + " " + Cite(W_Bases(positionEnCours_)) + " : ";
}

}  // namespace maj

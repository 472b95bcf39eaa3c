#include "run/journal.h"

#include <array>

#include "dba/composant.h"

namespace maj {
namespace {

class JournalMuet : public Journal {
public:
    void Noter(Gravite, std::string_view) override {}
};

struct NomConnu {
    Erreur erreur;
    std::string_view nom;
};

constexpr std::array NomsConnus{
    NomConnu{ERR_ARGUMENT_INVALIDE, "ERR_ARGUMENT_INVALIDE"},
    NomConnu{ERR_FICHIER_INTROUVABLE, "ERR_FICHIER_INTROUVABLE"},
    NomConnu{ERR_ES_PERIPHERIQUE, "ERR_ES_PERIPHERIQUE"},
    NomConnu{ERR_PERMISSION_REFUSEE, "ERR_PERMISSION_REFUSEE"},
    NomConnu{ERR_ACCES_CHEMIN, "ERR_ACCES_CHEMIN"},
    NomConnu{ERR_CHEMIN_INTROUVABLE, "ERR_CHEMIN_INTROUVABLE"},
    NomConnu{ERR_OBJET_ABSENT, "ERR_OBJET_ABSENT"},
    NomConnu{ERR_CREATION_OBJET, "ERR_CREATION_OBJET"},
    NomConnu{ERR_INDICE_HORS_LIMITES, "ERR_INDICE_HORS_LIMITES"},
    NomConnu{ERR_INTERNE, "ERR_INTERNE"},
    NomConnu{ERR_LIGNE_TROP_LONGUE, "ERR_LIGNE_TROP_LONGUE"},
    NomConnu{ERR_PARTAGE_OCCUPE, "ERR_PARTAGE_OCCUPE"},
    NomConnu{dba::DBA_E_OPEN_DENIED, "DBA_E_OPEN_DENIED"},
    NomConnu{dba::DBA_E_LOGIN_DENIED, "DBA_E_LOGIN_DENIED"},
    NomConnu{dba::DBA_E_RECORD_MISSING, "DBA_E_RECORD_MISSING"},
};

}  // namespace

Journal& Journal::Muet() {
    static JournalMuet muet;
    return muet;
}

std::string_view NomErreur(Erreur erreur) {
    for (const NomConnu& connu : NomsConnus)
        if (connu.erreur == erreur) return connu.nom;
    return {};
}

std::string Cite(std::string_view texte) { return std::string("« ").append(texte).append(" »"); }

}  // namespace maj

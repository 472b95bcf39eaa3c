#pragma once
// The operating system on POSIX. The share "\\127.0.0.1\MERVANT" is a folder
// of this machine, the share root. The lines of the share's files are bytes
// of the 8-bit code page; names on disk are in the system's own encoding.

#include <map>
#include <string>

#include "platform/fichier_entier.h"
#include "platform/posix/fichiers_natifs.h"
#include "platform/systeme.h"

namespace maj::posix {

// How names on disk are encoded: UTF-8 under a UTF-8 locale, as the
// operator's terminal types them; otherwise Windows-1252, as the share's
// files are. Either way a name read from disk and used again comes out as
// the same bytes.
enum class EncodageNoms { Windows1252, Utf8 };

// The encoding of the locale the environment names (LC_ALL, LC_CTYPE, LANG),
// without changing the program's own locale.
EncodageNoms EncodageNomsDuSysteme();

class SystemePosix : public Systeme {
public:
    // `racinePartage` and `dossierProgramme` are native paths (bytes); an
    // empty `dossierProgramme` means the system could not tell it.
    SystemePosix(std::string racinePartage, std::string dossierProgramme,
                 EncodageNoms encodage = EncodageNoms::Windows1252);

    Erreur Reserver(const std::string& chemin) override;
    Resultat<std::unique_ptr<FichierLecture>> OuvrirLecture(const std::string& chemin) override;
    Erreur OuvrirAjoutEtFermer(const std::string& chemin) override;
    Erreur RemplacerContenu(const std::string& chemin, std::string_view octets) override;
    Resultat<NatureChemin> Examiner(const std::string& chemin) override;
    Erreur CreerDossier(const std::string& chemin) override;
    Resultat<std::unique_ptr<ListeurDossiers>> CreerListeur() override;
    std::string Joindre(const std::string& dossier, std::string_view nom) const override;

    std::string DepuisCodePage(std::string_view octets) const override;

    Resultat<std::unique_ptr<CopieLancee>> DemarrerCopie(const std::string& fichier,
                                                        const std::string& dossier) override;

    Resultat<std::string> NomUtilisateur() override;
    Resultat<std::string> DossierProgramme() const override;
    std::string NormaliserDossier(std::string dossier) const override;
    std::string TexteErreurSysteme(std::int32_t code) const override;

    // The native path (bytes) of a path text: the share's form is mapped onto
    // the share root, any other path is taken as a path of this machine.
    Resultat<std::string> CheminNatif(const std::string& chemin) const;
    // The text of a name or path read from the system.
    std::string DepuisNomNatif(std::string_view octets) const;

private:
    std::string racinePartage_;
    std::string dossierProgramme_;
    EncodageNoms encodage_;
    // Each path this system holds a lock on, open and locked.
    std::map<std::string, Descripteur> reservations_;
    // What killed copies left in each folder copied into, listed at the
    // folder's first copy of the run.
    std::map<std::string, natif::Restes> restes_;
};

// The folder holding the running program's executable (native path).
Resultat<std::string> DossierExecutable();

}  // namespace maj::posix

#pragma once
// The operating system on Win32. Paths are used as they are: the share is
// reached through its network path "\\127.0.0.1\MERVANT\...", with the wide
// file functions. Texts cross into the system through the ANSI code page, so
// that names and lines come back byte for byte.

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fichier_entier.h"
#include "platform/systeme.h"

namespace maj::win32 {

class SystemeWin32 : public Systeme {
public:
    // `dossierProgramme` is a UTF-8 path; empty means the system could not tell it.
    explicit SystemeWin32(std::string dossierProgramme);
    ~SystemeWin32() override;
    SystemeWin32(const SystemeWin32&) = delete;
    SystemeWin32& operator=(const SystemeWin32&) = delete;

    // A named kernel object of the system, named after the path for every
    // session of the machine (NomReservation), held until the program ends:
    // the system lets it go when the process ends, however it ends, and
    // nothing lies on the disk.
    Erreur Reserver(const std::string& chemin) override;
    Resultat<std::unique_ptr<FichierLecture>> OuvrirLecture(const std::string& chemin) override;
    Erreur OuvrirAjoutEtFermer(const std::string& chemin) override;
    Erreur RemplacerContenu(const std::string& chemin, std::string_view octets) override;
    Resultat<NatureChemin> Examiner(const std::string& chemin) override;
    Erreur CreerDossier(const std::string& chemin) override;
    Resultat<std::unique_ptr<ListeurDossiers>> CreerListeur() override;
    std::string Joindre(const std::string& dossier, std::string_view nom) const override;

    std::string DepuisCodePage(std::string_view octets) const override;

    // The copy made inside the program (copie_win32.cpp).
    Resultat<std::unique_ptr<CopieLancee>> DemarrerCopie(const std::string& fichier,
                                                        const std::string& dossier) override;

    Resultat<std::string> NomUtilisateur() override;
    Resultat<std::string> DossierProgramme() const override;
    std::string NormaliserDossier(std::string dossier) const override;

    std::string TexteErreurSysteme(std::int32_t code) const override;

private:
    std::string dossierProgramme_;
    // Each lock this system holds, by its object's name.
    std::map<std::wstring, HANDLE> reservations_;
    // What killed copies left in each folder copied into, listed at the
    // folder's first copy of the run.
    std::map<std::string, natif::Restes> restes_;
};

// The name of the kernel object of the lock on a path, for every session of
// the machine: the path as paths are compared (upper-cased), its backslashes,
// which a name cannot hold, as slashes.
std::wstring NomReservation(const std::string& chemin);

// The folder holding the running program's executable (UTF-8 path).
Resultat<std::string> DossierExecutable();

// A path as the wide functions take it; fails for a path holding a NUL, which
// the system would cut there and so name another file.
Resultat<std::wstring> CheminLarge(const std::string& chemin);

}  // namespace maj::win32

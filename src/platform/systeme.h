#pragma once
// Everything the run asks of the operating system goes through this table of
// operations: files on the share, the folder listing, processes, the user's
// name, the program's folder and the system's 8-bit code page. One
// implementation per platform; tests wrap one to inject faults.
//
// Paths are texts in the system's own form. The share is always named
// "\\127.0.0.1\MERVANT\..."; each platform maps that form onto its storage.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commun/erreur.h"

namespace maj {

// A file opened for reading. Reads return raw bytes of the 8-bit code page.
class FichierLecture {
public:
    virtual ~FichierLecture() = default;
    virtual Resultat<std::uint64_t> Longueur() = 0;
    // Up to `taille` bytes; 0 bytes means the end of the file.
    virtual Resultat<std::size_t> Lire(char* tampon, std::size_t taille) = 0;
};

enum class NatureChemin { Absent, Dossier, Fichier };

// The folder listing object of the run ("Scripting.FileSystemObject" on the
// original platform): every file lying directly in a folder, with its full path.
class ListeurDossiers {
public:
    virtual ~ListeurDossiers() = default;
    virtual Resultat<std::vector<std::string>> FichiersDuDossier(const std::string& dossier) = 0;
};

// A command as an argument vector: no path is ever split or interpreted.
struct Commande {
    std::vector<std::string> arguments;
    friend bool operator==(const Commande&, const Commande&) = default;
};

class ProcessusLance {
public:
    virtual ~ProcessusLance() = default;
    // Whether the process has ended, without waiting.
    virtual Resultat<bool> EstTermine() = 0;
    // Waits at most `delai`, returning as soon as the process ends.
    virtual Erreur Attendre(std::chrono::milliseconds delai) = 0;
    // Once ended: Succes, or why it failed. A copy (DemarrerCopie) always
    // tells it; a command, where the platform observes it (nothing otherwise).
    virtual std::optional<Erreur> Issue() const { return std::nullopt; }
};

class Systeme {
public:
    virtual ~Systeme() = default;

    // Reserves the share for this run until the program ends, so that only one
    // run works on it at a time; ERR_PARTAGE_OCCUPE when another run holds it.
    // Leaves nothing on the share, and a run that dies lets it go.
    virtual Erreur ReserverPartage() = 0;

    // Files and folders.
    virtual Resultat<std::unique_ptr<FichierLecture>> OuvrirLecture(const std::string& chemin) = 0;
    // Opens for appending and closes again: creates an empty file when nothing
    // lies at the path (a dangling link is not followed to create its target).
    virtual Erreur OuvrirAjoutEtFermer(const std::string& chemin) = 0;
    // Replaces the whole content so that the file holds either its old or its
    // new content, never anything in between. A link is followed and the file
    // it names replaced; a dangling link fails and is left as it is. The file
    // keeps its rights (permissions, owner, access list, attributes); one that
    // may not be written is left as it is and the replacement fails.
    virtual Erreur RemplacerContenu(const std::string& chemin, std::string_view octets) = 0;
    virtual Resultat<NatureChemin> Examiner(const std::string& chemin) = 0;
    virtual Erreur CreerDossier(const std::string& chemin) = 0;
    virtual Resultat<std::unique_ptr<ListeurDossiers>> CreerListeur() = 0;
    virtual std::string Joindre(const std::string& dossier, std::string_view nom) const = 0;

    // The system's 8-bit code page. Decoding never fails; encoding fails for a
    // text that has no form in the code page.
    virtual std::string DepuisCodePage(std::string_view octets) const = 0;
    virtual Resultat<std::string> VersCodePage(std::string_view texte) const = 0;

    // Processes. Starting fails at once when the program cannot be started.
    virtual Resultat<std::unique_ptr<ProcessusLance>> Demarrer(const Commande& commande) = 0;
    // Starts copying one file into a folder, awaited as a started command is.
    // The file is written beside its destination and put in place whole: the
    // copy replaces what lies at the file's name there without a question (a
    // read-only file too), never writes through it, and leaves the previous
    // file whole when it fails; it fails (not asks) when the folder is
    // missing. Starting fails only when the copy cannot be started; once
    // ended, the copy always tells its outcome (Issue).
    virtual Resultat<std::unique_ptr<ProcessusLance>> DemarrerCopie(const std::string& fichier,
                                                                   const std::string& dossier) = 0;

    // The user running the program.
    virtual Resultat<std::string> NomUtilisateur() = 0;
    // The folder holding the program's executable; fails when the system cannot tell it.
    virtual Resultat<std::string> DossierProgramme() const = 0;
    // The folder the operator typed, as the platform's paths want it:
    // upper-cased where paths ignore case, kept as typed where they do not.
    virtual std::string DossierSaisi(std::string saisie) const = 0;

    // The system's own text for the code an error carries (`Erreur::systeme`),
    // for the journal; "" where the platform has none.
    virtual std::string TexteErreurSysteme(std::int32_t /*code*/) const { return {}; }
};

}  // namespace maj

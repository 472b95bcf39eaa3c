#pragma once
// Everything the run asks of the operating system goes through this table of
// operations: files on the share, the folder listing, the update file copy,
// the user's name, the program's folder and the system's 8-bit code page. One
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

// The folder listing object of the run (on Windows, "Scripting.FileSystemObject"):
// every file lying directly in a folder, with its full path.
class ListeurDossiers {
public:
    virtual ~ListeurDossiers() = default;
    virtual Resultat<std::vector<std::string>> FichiersDuDossier(const std::string& dossier) = 0;
};

// A copy started by the platform, awaited by ShellAndWait: the program makes
// it itself, a step at a time. The run sees only this: whether it has ended,
// a bounded wait for its end, and its outcome once ended.
class CopieLancee {
public:
    virtual ~CopieLancee() = default;
    // Whether the copy has ended, without waiting.
    virtual Resultat<bool> EstTermine() = 0;
    // Waits at most `delai`, returning as soon as the copy ends.
    virtual Erreur Attendre(std::chrono::milliseconds delai) = 0;
    // Once ended: Succes, or why it failed; every copy tells it. Nothing
    // before the end.
    virtual std::optional<Erreur> Issue() const { return std::nullopt; }
};

class Systeme {
public:
    virtual ~Systeme() = default;

    // An exclusive lock named by a path, held until the program ends, so that
    // one process at a time holds it; ERR_PARTAGE_OCCUPE when another holds
    // it (asking again for a lock this system holds succeeds). Leaves nothing
    // behind, and a process that dies lets it go.
    virtual Erreur Reserver(const std::string& chemin) = 0;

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

    // The system's 8-bit code page, in which the share's files are written.
    // Decoding never fails.
    virtual std::string DepuisCodePage(std::string_view octets) const = 0;

    // Starts copying one file into a folder, under the file's own name. What
    // every copy guarantees, on every platform:
    // - the file is written beside its destination and put in place whole,
    //   replacing whatever lies at that name without a question (a read-only
    //   file too);
    // - it never writes through what lies there (a link, a pipe, a device):
    //   the name is given a new file;
    // - when it fails, the previous file is left whole, never half written;
    // - into a folder that is missing it fails rather than asks or creates it.
    // Starting fails only when the copy cannot be started at all; how the
    // copy ended is its `Issue()`.
    virtual Resultat<std::unique_ptr<CopieLancee>> DemarrerCopie(const std::string& fichier,
                                                                const std::string& dossier) = 0;

    // The user running the program.
    virtual Resultat<std::string> NomUtilisateur() = 0;
    // The folder holding the program's executable; fails when the system cannot tell it.
    virtual Resultat<std::string> DossierProgramme() const = 0;
    // A folder's name in the form the system's paths are compared in:
    // upper-cased where paths ignore case, as given where they do not.
    virtual std::string NormaliserDossier(std::string dossier) const = 0;

    // The system's own text for the code an error carries (`Erreur::systeme`),
    // for the journal; "" where the platform has none.
    virtual std::string TexteErreurSysteme(std::int32_t /*code*/) const { return {}; }
};

}  // namespace maj

#pragma once
// What the stand-in asks of the system, one implementation per platform
// (natif_posix.cpp, natif_win32.cpp). Paths are native paths held as text:
// bytes on POSIX, UTF-8 on Windows (UTF-16 at the system's functions). Each
// operation returns the system's own code (errno, or the Win32 error code),
// 0 for success, so that the caller can name it to the operator.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "erreurs.h"

namespace composant_dba::natif {

using Code = std::uint32_t;

std::string Joindre(const std::string& dossier, std::string_view nom);

// The whole content of a regular file; beyond `maximum` bytes it fails, and
// EstTropGrand tells that failure apart.
[[nodiscard]] Code LireTout(const std::string& chemin, std::size_t maximum, std::string& octets);
bool EstTropGrand(Code code);

// Writes the whole file: old or new content, never in between, through one
// rename (platform/fichier_entier.h). A new file may be read by its owner
// only (it holds password hashes). On POSIX the file keeps the permissions,
// owner, ACL and extended attributes of the file it replaces; on Windows its
// rights come from the folder, the administrator's.
[[nodiscard]] Code RemplacerFichier(const std::string& chemin, std::string_view octets);
[[nodiscard]] Code Supprimer(const std::string& chemin);
[[nodiscard]] Code CreerDossiers(const std::string& dossier);
// The names of the regular files lying directly in `dossier`.
[[nodiscard]] Code FichiersReguliers(const std::string& dossier, std::vector<std::string>& noms);
bool Existe(const std::string& chemin);
bool EstDossier(const std::string& chemin);
std::string TexteErreur(Code code);

// A file open for reading, closed with the object.
class FichierLu {
public:
    FichierLu() = default;
    FichierLu(const FichierLu&) = delete;
    FichierLu& operator=(const FichierLu&) = delete;
    ~FichierLu();

    [[nodiscard]] Code Ouvrir(const std::string& chemin);
    bool Regulier() const { return regulier_; }
    std::uint64_t Taille() const { return taille_; }
    // Up to `taille` bytes, fewer only at the end of the file.
    [[nodiscard]] Code Lire(char* tampon, std::size_t taille, std::size_t& lus);

private:
    std::intptr_t poignee_ = -1;
    bool regulier_ = false;
    std::uint64_t taille_ = 0;
};

// An exclusive lock on a file (created when missing), held until the object
// goes. Another holder is waited for at most `delai`; the lock goes with its
// holder's process, however that ends.
class Verrou {
public:
    enum class Etat { Tenu, Occupe, Echec };

    Verrou(const std::string& chemin, std::chrono::milliseconds delai);
    Verrou(const Verrou&) = delete;
    Verrou& operator=(const Verrou&) = delete;
    ~Verrou();

    Etat etat() const { return etat_; }
    Code code() const { return code_; }  // why it failed (Echec)

private:
    std::intptr_t poignee_ = -1;
    Etat etat_ = Etat::Echec;
    Code code_ = 0;
};

// The native path a folder's text names (UTF-8); fails when the text has no
// form there.
Resultat<std::string> CheminDeTexte(const std::string& texte);
// The text a native path stands for, so that CheminDeTexte gives it back.
std::string TexteDeChemin(const std::string& chemin);

// The time now, UTC, as "2026-01-31T12:00:00Z".
std::string MaintenantUtc();

}  // namespace composant_dba::natif

#pragma once
// A file written whole or not at all. The new content goes to a temporary
// file beside the target (same folder, so that one rename puts it in place),
// which takes the target's name in one step once complete (Valider). Dropped
// before that, the object removes its temporary file and the target keeps
// every byte. One body per platform: posix/fichier_entier_posix.cpp,
// win32/fichier_entier_win32.cpp. Used by the version file's rewrite, the
// update file copy and the stand-in's store.
//
// Temporary names, one policy everywhere: "NAME.majserveur-XXXXXX.tmp",
// XXXXXX six letters or digits drawn for each file, NAME the target's name,
// cut (never the target's own name) where the whole would pass the file
// system's limit on a name. The writer holds its temporary file for as long
// as it exists (POSIX: an exclusive lock on it; Windows: open without letting
// anyone delete it), so that a leftover of a killed writer is told from a
// file another process is writing: nobody holds a leftover.
//
// A file with several names (hard links) is replaced under the target's name
// only: the other names keep the old file, whole, rather than share a
// rewrite in place that a failure could leave half done.
//
// Each operation returns the system's own code (errno, or the Win32 error
// code), 0 for success, for the caller to map to its own numbers.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace maj::natif {

using Code = std::uint32_t;

enum class Lien {
    // A link at the name is followed and the file it names replaced; a link
    // that names nothing fails, left as it is.
    Suivi,
    // Whatever lies at the name (a link, a pipe, a device) is replaced by the
    // new file, never opened nor written through.
    Remplace,
};

struct Options {
    Lien lien = Lien::Suivi;
    // A file in place that may not be written itself (read-only, refused) is
    // not replaced through its folder: the replacement fails, untouched.
    bool ecritureExigee = true;
    // A regular file in place passes its rights on to the new content: mode,
    // owner, ACL and extended attributes on POSIX; access list, attributes
    // and creation time on Windows. Otherwise, or where nothing is in place, the new
    // file gets `modeSiNouveau` less the umask on POSIX, and the rights its
    // folder gives a new file on Windows.
    bool droitsGardes = true;
    std::uint32_t modeSiNouveau = 0666;
    // Flushed to disk before it takes the name (on POSIX, the folder after).
    bool durable = true;
};

class FichierEntier {
public:
    FichierEntier();
    FichierEntier(const FichierEntier&) = delete;
    FichierEntier& operator=(const FichierEntier&) = delete;
    // Removes the temporary file unless it was put in place.
    ~FichierEntier();

    // Creates the temporary file beside `chemin`.
    [[nodiscard]] Code Ouvrir(const std::string& chemin, const Options& options);
    [[nodiscard]] Code Ecrire(std::string_view octets);
    // The temporary file's own handle (a descriptor, a HANDLE), for a copy
    // that the platform's code makes itself.
    std::intptr_t Poignee() const;
    // Removes what earlier writes of the same target left when killed, and
    // only that (one listing of its folder): for a file written once in a
    // while. Files written by the many into one folder use Restes.
    void RetirerRestes();
    // Puts the complete file in place under the target's name.
    [[nodiscard]] Code Valider();

private:
    struct Etat;
    std::unique_ptr<Etat> etat_;
};

// Writes `octets` as the whole content of `chemin`: Ouvrir, Ecrire, Valider.
[[nodiscard]] inline Code EcrireEntier(const std::string& chemin, std::string_view octets, const Options& options) {
    FichierEntier fichier;
    Code erreur = fichier.Ouvrir(chemin, options);
    if (erreur == 0) erreur = fichier.Ecrire(octets);
    if (erreur == 0) erreur = fichier.Valider();
    return erreur;
}

// What killed writers left in one folder, found by one listing, so that
// copying many files there costs one reading of the folder, not one per
// file. Each write then removes the leftovers of its own target, and only
// those whose writer is gone.
class Restes {
public:
    // A folder that cannot be listed has no leftover known: each write fails
    // or succeeds on its own.
    explicit Restes(const std::string& dossier);
    void Retirer(std::string_view nomCible);

private:
    std::string dossier_;
    std::size_t limiteNom_ = 255;
    // By the part of the target's name the temporary names keep.
    std::multimap<std::string, std::string> parCible_;
};

inline constexpr std::string_view MarqueTemporaire = ".majserveur-";
inline constexpr std::string_view SuffixeTemporaire = ".tmp";
inline constexpr std::size_t LongueurAleatoire = 6;
inline constexpr std::size_t LongueurAjoutee =
    MarqueTemporaire.size() + LongueurAleatoire + SuffixeTemporaire.size();

// The beginning of `nom` that its temporary names keep, so that they fit a
// limit of `limite` units: bytes on POSIX, UTF-16 units on Windows
// (`enUtf16`, `nom` then being UTF-8). Cut between characters, never inside
// one (a byte that continues a UTF-8 sequence stays with it).
inline std::string PartieGardee(std::string_view nom, std::size_t limite, bool enUtf16) {
    const std::size_t place = limite > LongueurAjoutee ? limite - LongueurAjoutee : 1;
    std::size_t unites = 0;
    std::size_t fin = 0;
    while (fin < nom.size()) {
        std::size_t longueur = 1;
        while (fin + longueur < nom.size() && longueur < 4 &&
               (static_cast<unsigned char>(nom[fin + longueur]) & 0xC0) == 0x80)
            ++longueur;
        const std::size_t cout = enUtf16 ? (longueur == 4 ? 2 : 1) : longueur;
        if (unites + cout > place) break;
        unites += cout;
        fin += longueur;
    }
    return std::string(nom.substr(0, fin));
}

inline bool EstAleatoire(std::string_view texte) {
    if (texte.size() != LongueurAleatoire) return false;
    for (const char c : texte)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// The part of a target's name that a temporary name `nom` keeps, or nothing
// when `nom` is not a temporary name of this policy. `sansCasse` compares the
// marker and suffix without regard to case, as Windows compares names.
inline std::optional<std::string_view> CibleDuTemporaire(std::string_view nom, bool sansCasse) {
    if (nom.size() <= LongueurAjoutee) return std::nullopt;
    auto egal = [&](std::string_view a, std::string_view b) {
        if (!sansCasse) return a == b;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            if (x != y) return false;
        }
        return true;
    };
    const std::size_t debutAjout = nom.size() - LongueurAjoutee;
    if (!egal(nom.substr(debutAjout, MarqueTemporaire.size()), MarqueTemporaire)) return std::nullopt;
    if (!EstAleatoire(nom.substr(debutAjout + MarqueTemporaire.size(), LongueurAleatoire))) return std::nullopt;
    if (!egal(nom.substr(nom.size() - SuffixeTemporaire.size()), SuffixeTemporaire)) return std::nullopt;
    return nom.substr(0, debutAjout);
}

}  // namespace maj::natif

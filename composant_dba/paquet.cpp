/*
 * Checks that an update package, the DOSSIER_PAQUET folder beside the program, has been copied
 * whole into the base's folder of the same name. VerifierPaquet reads and parses the package's
 * manifest, lists the package's files and compares each byte for byte with the file of the same
 * name in the copy, stopping at the first difference. On success it returns the manifest's numero.
 * Failures on the package's side read as DBA_E_PAQUET_INVALIDE, those on the copy's side as
 * DBA_E_PAQUET_INCOMPLET.
 */
#include "paquet.h"

#include <algorithm>
#include <vector>

#include "natif.h"

namespace composant_dba {
namespace {

// 65536 bytes; a longer manifest makes LireTout fail, which reads as an invalid package.
constexpr std::size_t TAILLE_MAX_MANIFESTE = 64u << 10;

// Succes when `copie` exists and holds the very bytes of `original`.
Erreur MemesOctets(const std::string& original, const std::string& copie) {
    natif::FichierLu a, b;
    if (a.Ouvrir(original) != 0) return DBA_E_PAQUET_INVALIDE;
    if (b.Ouvrir(copie) != 0) return DBA_E_PAQUET_INCOMPLET;
    // Sizes are compared first, so files of different lengths fail without being read.
    if (!b.Regulier() || a.Taille() != b.Taille()) return DBA_E_PAQUET_INCOMPLET;

    std::vector<char> blocA(1 << 16), blocB(1 << 16);
    for (;;) {
        std::size_t lusA = 0, lusB = 0;
        if (a.Lire(blocA.data(), blocA.size(), lusA) != 0 || b.Lire(blocB.data(), blocB.size(), lusB) != 0)
            return DBA_E_PAQUET_INCOMPLET;
        // Each Lire fills its buffer unless it reaches the end, so identical files give equal
        // counts on every pass; only the first lusA bytes are compared.
        if (lusA != lusB || !std::equal(blocA.begin(), blocA.begin() + static_cast<std::ptrdiff_t>(lusA), blocB.begin()))
            return DBA_E_PAQUET_INCOMPLET;
        // Both reads returning nothing means every block matched; two empty files succeed on the
        // first pass.
        if (lusA == 0) return Succes;
    }
}

bool EstNumero(std::string_view texte) {
    if (texte.empty()) return false;
    for (const char c : texte) {
        const bool permis = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            c == '.' || c == '_' || c == '-';
        if (!permis) return false;
    }
    return true;
}

using natif::Joindre;

}  // namespace

Resultat<Manifeste> LireManifeste(std::string_view texte) {
    Manifeste manifeste;
    bool numeroLu = false, libelleLu = false;
    std::size_t debut = 0;
    while (debut < texte.size()) {
        const auto fin = texte.find('\n', debut);
        // With no newline left, npos takes the rest of the text as the last line.
        std::string_view ligne = texte.substr(debut, fin == std::string_view::npos ? fin : fin - debut);
        debut = fin == std::string_view::npos ? texte.size() : fin + 1;
        // Lines ending in CR LF are accepted.
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        if (ligne.empty() || ligne.front() == '#') continue;

        const auto egal = ligne.find('=');
        if (egal == std::string_view::npos) return DBA_E_PAQUET_INVALIDE;
        // The split is at the first '=', so "libelle=a=b" gives the label "a=b".
        const std::string_view cle = ligne.substr(0, egal), valeur = ligne.substr(egal + 1);
        // An unknown key, a repeated key or a numero with other characters than letters, digits,
        // '.', '_' or '-' falls to the else and rejects the whole manifest.
        if (cle == "numero" && !numeroLu && EstNumero(valeur)) {
            manifeste.numero = valeur;
            numeroLu = true;
        } else if (cle == "libelle" && !libelleLu) {
            manifeste.libelle = valeur;
            libelleLu = true;
        } else {
            return DBA_E_PAQUET_INVALIDE;
        }
    }
    // numero is required; libelle may be absent or empty.
    if (!numeroLu) return DBA_E_PAQUET_INVALIDE;
    return manifeste;
}

bool EstPaquet(const std::string& dossierProgramme) { return natif::EstDossier(Joindre(dossierProgramme, DOSSIER_PAQUET)); }

Resultat<std::string> VerifierPaquet(const std::string& dossierProgramme, const std::string& dossierBase) {
    const std::string paquet = Joindre(dossierProgramme, DOSSIER_PAQUET);
    const std::string copie = Joindre(dossierBase, DOSSIER_PAQUET);

    std::string texteManifeste;
    if (natif::LireTout(Joindre(paquet, NOM_MANIFESTE), TAILLE_MAX_MANIFESTE, texteManifeste) != 0)
        return DBA_E_PAQUET_INVALIDE;
    auto manifeste = LireManifeste(texteManifeste);
    if (!manifeste.ok()) return manifeste.erreur();

    std::vector<std::string> noms;
    if (natif::FichiersReguliers(paquet, noms) != 0) return DBA_E_PAQUET_INVALIDE;

    // Only the package's names are walked, so extra files in the copy are not looked at.
    for (const std::string& nom : noms) {
        if (Erreur e = MemesOctets(Joindre(paquet, nom), Joindre(copie, nom))) return e;
    }
    return std::move(manifeste->numero);
}

}  // namespace composant_dba

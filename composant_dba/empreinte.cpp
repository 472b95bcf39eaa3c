/*
 * Hashes passwords with PBKDF2-HMAC-SHA256 over a random salt, checks them, and writes a hash as
 * "pbkdf2-sha256$count$salt-hex$value-hex". CalculerEmpreinte draws the salt and derives the
 * 32-byte value. Correspond derives again with the stored salt and count and compares every byte.
 * TexteEmpreinte and LireEmpreinte convert a hash to and from its text, and
 * VerifierSansUtilisateur spends the time of one check when there is no user to check against.
 */
#include "empreinte.h"

#include <charconv>

#include "crypto.h"

namespace composant_dba {
namespace {

constexpr std::string_view Schema = "pbkdf2-sha256";

// A count of zero or less is refused before the cast to unsigned.
bool Deriver(std::string_view motPasse, const std::vector<unsigned char>& sel, int iterations,
             std::array<unsigned char, 32>& sortie) {
    return iterations > 0 && crypto::Pbkdf2Sha256(motPasse, sel.data(), sel.size(), static_cast<unsigned>(iterations),
                                                  sortie.data(), sortie.size());
}

// Looks at every byte whatever the first difference, so that the time taken
// does not tell how much of a hash was right.
bool EgauxEnTempsConstant(const std::array<unsigned char, 32>& a, const std::array<unsigned char, 32>& b) {
    // volatile keeps the compiler from ending the loop at the first nonzero difference.
    volatile unsigned char difference = 0;
    for (std::size_t k = 0; k < a.size(); ++k) difference = static_cast<unsigned char>(difference | (a[k] ^ b[k]));
    return difference == 0;
}

std::string Hex(const unsigned char* octets, std::size_t taille) {
    static constexpr char Chiffres[] = "0123456789abcdef";
    std::string texte;
    for (std::size_t k = 0; k < taille; ++k) {
        // High nibble first, in lower case: the byte 0xA7 gives "a7".
        texte.push_back(Chiffres[octets[k] >> 4]);
        texte.push_back(Chiffres[octets[k] & 0xF]);
    }
    return texte;
}

std::optional<std::vector<unsigned char>> DepuisHex(std::string_view texte) {
    // An odd length is refused; each pair must be two hex digits, in either case, and an empty
    // text gives no bytes.
    if (texte.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> octets;
    for (std::size_t k = 0; k < texte.size(); k += 2) {
        unsigned valeur = 0;
        const auto [fin, erreur] = std::from_chars(texte.data() + k, texte.data() + k + 2, valeur, 16);
        if (erreur != std::errc{} || fin != texte.data() + k + 2) return std::nullopt;
        octets.push_back(static_cast<unsigned char>(valeur));
    }
    return octets;
}

}  // namespace

Resultat<Empreinte> CalculerEmpreinte(std::string_view motPasse, int iterations) {
    // The count's range is checked before any random bytes are drawn.
    if (iterations < ITERATIONS_MIN || iterations > ITERATIONS_MAX) return maj::ERR_ARGUMENT_INVALIDE;
    Empreinte empreinte;
    empreinte.iterations = iterations;
    empreinte.sel.resize(TAILLE_SEL);
    if (!crypto::OctetsAleatoires(empreinte.sel.data(), empreinte.sel.size())) return maj::ERR_INTERNE;
    if (!Deriver(motPasse, empreinte.sel, iterations, empreinte.valeur)) return maj::ERR_INTERNE;
    return empreinte;
}

bool Correspond(const Empreinte& empreinte, std::string_view motPasse) {
    std::array<unsigned char, 32> calculee{};
    if (!Deriver(motPasse, empreinte.sel, empreinte.iterations, calculee)) return false;
    return EgauxEnTempsConstant(calculee, empreinte.valeur);
}

void VerifierSansUtilisateur(std::string_view motPasse) {
    // The decoy uses the default count, so the time spent is that of checking a user hashed with
    // the default.
    static const Empreinte Leurre{ITERATIONS_DEFAUT, std::vector<unsigned char>(TAILLE_SEL, 0), {}};
    // The answer is known already: only the time spent matters.
    (void)Correspond(Leurre, motPasse);
}

std::string TexteEmpreinte(const Empreinte& empreinte) {
    return std::string(Schema) + "$" + std::to_string(empreinte.iterations) + "$" +
           Hex(empreinte.sel.data(), empreinte.sel.size()) + "$" +
           Hex(empreinte.valeur.data(), empreinte.valeur.size());
}

std::optional<Empreinte> LireEmpreinte(std::string_view texte) {
    std::vector<std::string_view> parties;
    for (std::size_t debut = 0;;) {
        const auto dollar = texte.find('$', debut);
        // Splits on every '$': "a$b" gives two parts and "a$" gives "a" and an empty last part, so
        // a text with extra or missing separators fails the count of four below.
        parties.push_back(texte.substr(debut, dollar == std::string_view::npos ? dollar : dollar - debut));
        if (dollar == std::string_view::npos) break;
        debut = dollar + 1;
    }
    if (parties.size() != 4 || parties[0] != Schema) return std::nullopt;

    Empreinte empreinte;
    const auto [fin, erreur] =
        std::from_chars(parties[1].data(), parties[1].data() + parties[1].size(), empreinte.iterations);
    // The count must fill its whole field and lie from ITERATIONS_MIN to ITERATIONS_MAX.
    if (erreur != std::errc{} || fin != parties[1].data() + parties[1].size() ||
        empreinte.iterations < ITERATIONS_MIN || empreinte.iterations > ITERATIONS_MAX)
        return std::nullopt;

    auto sel = DepuisHex(parties[2]);
    auto valeur = DepuisHex(parties[3]);
    // The salt may be from TAILLE_SEL to 64 bytes long; the value must be exactly 32 bytes.
    if (!sel || sel->size() < TAILLE_SEL || sel->size() > 64) return std::nullopt;
    if (!valeur || valeur->size() != empreinte.valeur.size()) return std::nullopt;
    empreinte.sel = std::move(*sel);
    std::copy(valeur->begin(), valeur->end(), empreinte.valeur.begin());
    return empreinte;
}

}  // namespace composant_dba

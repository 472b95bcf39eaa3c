/*
 * Reads, checks and writes the store's text, and holds its content in a Contenu whose lookups and
 * setters are linear scans over vectors. Analyser splits the text into lines, turns each entry
 * into a record and notes its line number, and then VerifierCoherence checks names and references
 * across lines. Ecrire produces text in the forms Analyser reads. Magasin ties these to the disk:
 * Lire reads without a lock, while Modifier and Creer first take the lock and clear what
 * unfinished writes left, and only then read, change, validate and replace the file in one step.
 */
#include "magasin.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <cstdio>
#include <unordered_set>

#include "champs.h"
#include "natif.h"
#include "platform/fichier_entier.h"

namespace composant_dba {
namespace {

// Far beyond a million records, yet a bound on what a read may cost.
constexpr std::size_t TAILLE_MAX_MAGASIN = 512u << 20;

// One table serves both directions, NomOperation and OperationNommee. It has one entry per
// Operation value, and its texts are the names used on the store's lines.
constexpr std::pair<Operation, std::string_view> NomsOperations[] = {
    {Operation::Connect, "Connect"}, {Operation::OpenDatabase, "OpenDatabase"},
    {Operation::OpenFile, "OpenFile"}, {Operation::Read, "Read"},
    {Operation::Execute, "Execute"}, {Operation::QUI, "QUI"},
    {Operation::LANCEMAJCD, "LANCEMAJCD"},
};

// Wraps the escaped text in French quotation marks for diagnostics, so a name appears in the same
// escaped form as in the file.
std::string Guillemets(std::string_view texte) { return "« " + Echapper(texte) + " »"; }

// Pads to eight hex digits after "0x": number 5 gives "0x00000005", ten characters plus the
// terminator in the 11-byte buffer. That is a form LireNumero accepts back.
std::string NumeroHex(Erreur erreur) {
    char texte[11];
    std::snprintf(texte, sizeof texte, "0x%08X", erreur.numero);
    return texte;
}

// Accepts "0x" followed by one to eight hex digits and nothing after them: "0x5" gives 5, while
// "0x", "5", "0x0" and "0x5z" are refused. The ten-character bound keeps the value within 32 bits,
// and from_chars reports any overflow in any case.
std::optional<Erreur> LireNumero(std::string_view texte) {
    if (texte.size() < 3 || texte.size() > 10 || texte.substr(0, 2) != "0x") return std::nullopt;
    std::uint32_t numero = 0;
    const auto [fin, erreur] = std::from_chars(texte.data() + 2, texte.data() + texte.size(), numero, 16);
    if (erreur != std::errc{} || fin != texte.data() + texte.size() || numero == 0) return std::nullopt;
    return Erreur{numero};
}

// Accepts only a positive decimal count with nothing else: "3" gives 3, while "0", "-2", "+3",
// "3x" and values beyond int are refused.
std::optional<int> LireFois(std::string_view texte) {
    int fois = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), fois);
    if (erreur != std::errc{} || fin != texte.data() + texte.size() || fois < 1) return std::nullopt;
    return fois;
}

// Keys made of one to three names, for the checks that span lines.
template <std::size_t N>
using Cle = std::array<std::string_view, N>;

// Combines the parts in order, multiplying the running hash by 1000003 before XOR-ing in the next
// part, so ("a","b") and ("b","a") hash differently. The keys are views into the Contenu being
// checked, which must outlive the sets.
struct HachageCle {
    template <std::size_t N>
    std::size_t operator()(const Cle<N>& cle) const {
        std::size_t h = 0;
        for (const auto& partie : cle) h = h * 1000003u ^ std::hash<std::string_view>{}(partie);
        return h;
    }
};

template <std::size_t N>
using Cles = std::unordered_set<Cle<N>, HachageCle>;

// The checks that span lines: names given once, and every reference to a
// user, a base or a file that the store holds. `lignes` gives, for each kind
// of entry, the line of each entry (empty for content built in memory).
// Each entry costs one look-up, so that a large store is checked in time
// proportional to its size.
struct LignesEntrees {
    // Analyser fills these in step with the vectors of Contenu, so index k of each vector is the
    // line of entry k of the same kind; Valider passes them empty.
    std::vector<int> utilisateurs, bases, fichiers, droits, enregistrements, pannes;
};

// Kinds are checked in an order where every set a check needs is already full: users and bases
// first, then files (which need bases), rights (users and bases), records (files) and faults. The
// first problem found is returned, and nothing is returned when all checks pass.
std::optional<Diagnostic> VerifierCoherence(const Contenu& c, const LignesEntrees& lignes) {
    // A line number appears only when the list holds one for entry k; with empty lists, as from
    // Valider, the message names only the file.
    const auto echec = [](const std::vector<int>& numeros, std::size_t k, const std::string& texte) {
        const std::string lieu = k < numeros.size()
                                     ? std::string(NOM_FICHIER_MAGASIN) + ", ligne " + std::to_string(numeros[k])
                                     : std::string(NOM_FICHIER_MAGASIN);
        return Diagnostic{DBA_E_MAGASIN_ILLISIBLE, lieu + " : " + texte};
    };
    Cles<1> utilisateurs, bases;
    Cles<2> fichiers, droits;
    Cles<3> enregistrements;
    utilisateurs.reserve(c.utilisateurs.size());
    bases.reserve(c.bases.size());
    fichiers.reserve(c.fichiers.size());
    droits.reserve(c.droits.size());
    enregistrements.reserve(c.enregistrements.size());

    for (std::size_t k = 0; k < c.utilisateurs.size(); ++k) {
        const auto& u = c.utilisateurs[k];
        if (u.nom.empty()) return echec(lignes.utilisateurs, k, "utilisateur sans nom");
        // insert returns false for a name already in the set, which is how a second definition is
        // caught. Comparison is exact, so names differing only in case are distinct.
        if (!utilisateurs.insert({u.nom}).second)
            return echec(lignes.utilisateurs, k, "utilisateur " + Guillemets(u.nom) + " déjà défini");
    }
    for (std::size_t k = 0; k < c.bases.size(); ++k) {
        const auto& b = c.bases[k];
        if (b.nom.empty()) return echec(lignes.bases, k, "base sans nom");
        if (b.dossier.empty()) return echec(lignes.bases, k, "base " + Guillemets(b.nom) + " sans dossier");
        if (!bases.insert({b.nom}).second) return echec(lignes.bases, k, "base " + Guillemets(b.nom) + " déjà définie");
    }
    for (std::size_t k = 0; k < c.fichiers.size(); ++k) {
        const auto& f = c.fichiers[k];
        // File names need only be unique within their base, so two bases may each hold a file of
        // the same name, as each gets INSTALLMAJ.
        if (!bases.contains({f.base})) return echec(lignes.fichiers, k, "fichier d'une base inconnue " + Guillemets(f.base));
        if (f.nom.empty()) return echec(lignes.fichiers, k, "fichier sans nom");
        if (!fichiers.insert({f.base, f.nom}).second)
            return echec(lignes.fichiers, k, "fichier " + Guillemets(f.nom) + " déjà défini");
    }
    for (std::size_t k = 0; k < c.droits.size(); ++k) {
        const auto& d = c.droits[k];
        if (!utilisateurs.contains({d.utilisateur}))
            return echec(lignes.droits, k, "droit d'un utilisateur inconnu " + Guillemets(d.utilisateur));
        if (!bases.contains({d.base})) return echec(lignes.droits, k, "droit sur une base inconnue " + Guillemets(d.base));
        if (!droits.insert({d.utilisateur, d.base}).second) return echec(lignes.droits, k, "droit déjà défini");
    }
    for (std::size_t k = 0; k < c.enregistrements.size(); ++k) {
        const auto& e = c.enregistrements[k];
        if (!fichiers.contains({e.base, e.fichier}))
            return echec(lignes.enregistrements, k,
                         "enregistrement d'un fichier inconnu " + Guillemets(e.fichier) + " de la base " +
                             Guillemets(e.base));
        if (e.cle.empty()) return echec(lignes.enregistrements, k, "enregistrement sans clé");
        // A key must be unique within one base and file; the same key may appear in another file.
        if (!enregistrements.insert({e.base, e.fichier, e.cle}).second)
            return echec(lignes.enregistrements, k, "enregistrement " + Guillemets(e.cle) + " déjà défini");
    }
    for (std::size_t k = 0; k < c.pannes.size(); ++k) {
        const auto& p = c.pannes[k];
        if (p.cible.empty()) return echec(lignes.pannes, k, "panne sans cible");
        // Only a QUI fault may lack an error number; "vide" on any other operation is refused.
        if (!p.erreur && p.operation != Operation::QUI)
            return echec(lignes.pannes, k, "seule la requête QUI peut répondre « vide »");
        // A number that echec() does not count as a failure is refused. For text, LireNumero has
        // already refused 0 and LireFois counts below 1, so these two checks matter for content
        // built in memory and passed to Valider.
        if (p.erreur && !p.erreur->echec()) return echec(lignes.pannes, k, "panne de numéro 0");
        if (p.fois && *p.fois < 1) return echec(lignes.pannes, k, "panne de compte nul");
    }
    return std::nullopt;
}

}  // namespace

// Returns an empty view only for a value outside the table.
std::string_view NomOperation(Operation operation) {
    for (const auto& [op, nom] : NomsOperations)
        if (op == operation) return nom;
    return {};
}

// Matching is exact and case-sensitive: "qui" does not name QUI.
std::optional<Operation> OperationNommee(std::string_view nom) {
    for (const auto& [op, texte] : NomsOperations)
        if (texte == nom) return op;
    return std::nullopt;
}

// These lookups return the first match; content that passed VerifierCoherence holds at most one.
const Utilisateur* Contenu::TrouverUtilisateur(std::string_view nom) const {
    for (const auto& u : utilisateurs)
        if (u.nom == nom) return &u;
    return nullptr;
}

const Base* Contenu::TrouverBase(std::string_view nom) const {
    for (const auto& b : bases)
        if (b.nom == nom) return &b;
    return nullptr;
}

bool Contenu::ADroit(std::string_view utilisateur, std::string_view base) const {
    return std::any_of(droits.begin(), droits.end(),
                       [&](const Droit& d) { return d.utilisateur == utilisateur && d.base == base; });
}

bool Contenu::AFichier(std::string_view base, std::string_view nom) const {
    return std::any_of(fichiers.begin(), fichiers.end(),
                       [&](const Fichier& f) { return f.base == base && f.nom == nom; });
}

const Enregistrement* Contenu::TrouverEnregistrement(std::string_view base, std::string_view fichier,
                                                     std::string_view cle) const {
    for (const auto& e : enregistrements)
        if (e.base == base && e.fichier == fichier && e.cle == cle) return &e;
    return nullptr;
}

// The index stays valid only until a Consommer that removes a fault, since removal shifts later
// faults down by one.
std::optional<std::size_t> Contenu::TrouverPanne(Operation operation, std::string_view cible) const {
    for (std::size_t k = 0; k < pannes.size(); ++k)
        if (pannes[k].operation == operation && pannes[k].cible == cible) return k;
    return std::nullopt;
}

// When the name is taken, the whole entry is replaced, hash included; otherwise the user is
// appended.
void Contenu::DefinirUtilisateur(Utilisateur utilisateur) {
    for (auto& u : utilisateurs)
        if (u.nom == utilisateur.nom) {
            u = std::move(utilisateur);
            return;
        }
    utilisateurs.push_back(std::move(utilisateur));
}

// An existing base only has its folder changed and gets no second journal file. A new base has its
// INSTALLMAJ file added and is then appended, so defining a base twice never duplicates the
// journal entry.
void Contenu::DefinirBase(Base base) {
    for (auto& b : bases)
        if (b.nom == base.nom) {
            b.dossier = std::move(base.dossier);
            return;
        }
    fichiers.push_back({base.nom, std::string(FICHIER_JOURNAL_MAJ)});
    bases.push_back(std::move(base));
}

// Duplicate rights are dropped silently, which keeps the one-per-pair rule.
void Contenu::AjouterDroit(Droit droit) {
    if (!ADroit(droit.utilisateur, droit.base)) droits.push_back(std::move(droit));
}

// For an existing key only the value changes.
void Contenu::DefinirEnregistrement(Enregistrement enregistrement) {
    for (auto& e : enregistrements)
        if (e.base == enregistrement.base && e.fichier == enregistrement.fichier && e.cle == enregistrement.cle) {
            e.valeur = std::move(enregistrement.valeur);
            return;
        }
    enregistrements.push_back(std::move(enregistrement));
}

// at throws std::out_of_range for a bad index. A count of 2 becomes 1 and the fault stays; at the
// next strike it reaches 0 and the fault is erased. A fault with no count ("toujours") is left as
// it is.
void Contenu::Consommer(std::size_t panne) {
    auto& fois = pannes.at(panne).fois;
    if (!fois) return;
    if (--*fois == 0) pannes.erase(pannes.begin() + static_cast<std::ptrdiff_t>(panne));
}

// The first line must be the signature exactly. After it, empty and "#" lines are skipped and
// every other line becomes an entry of its kind. The first error stops the reading and names its
// line, and the cross-line checks run only once every line is in.
std::optional<Contenu> Analyser(std::string_view texte, Diagnostic& diagnostic) {
    Contenu contenu;
    LignesEntrees lignes;
    const auto echec = [&](int numero, const std::string& raison) -> std::optional<Contenu> {
        diagnostic = {DBA_E_MAGASIN_ILLISIBLE,
                      std::string(NOM_FICHIER_MAGASIN) + ", ligne " + std::to_string(numero) + " : " + raison};
        return std::nullopt;
    };

    int numero = 0;
    std::size_t debut = 0;
    bool signature = false;
    // A text ending in a newline yields no extra empty line, because debut then equals the size
    // and the loop ends.
    while (debut < texte.size()) {
        const auto fin = texte.find('\n', debut);
        std::string_view ligne = texte.substr(debut, fin == std::string_view::npos ? fin : fin - debut);
        debut = fin == std::string_view::npos ? texte.size() : fin + 1;
        ++numero;
        // CRLF line ends are accepted: "MAGASIN-DBA 1\r" still matches the signature.
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        if (!EstUtf8Valide(ligne)) return echec(numero, "texte qui n'est pas de l'UTF-8");

        // Nothing may come before the signature, not even a comment or an empty line.
        if (!signature) {
            if (ligne != SIGNATURE)
                return echec(numero, "la signature « " + std::string(SIGNATURE) + " » manque");
            signature = true;
            continue;
        }
        if (ligne.empty() || ligne.front() == '#') continue;

        auto champs = ChampsDeLigne(ligne);
        if (!champs) return echec(numero, "échappement invalide (seuls \\\\ et \\xHH sont permis)");
        const std::string& genre = (*champs)[0];
        // mauvaisNombre counts fields without the kind. For "base", n is 3, so the line "base\tX"
        // reports that 2 fields are expected and the line has 1.
        const auto attendus = [&](std::size_t n) { return champs->size() == n; };
        const auto mauvaisNombre = [&](std::size_t n) {
            return echec(numero, "« " + genre + " » attend " + std::to_string(n - 1) + " champs, la ligne en a " +
                                     std::to_string(champs->size() - 1));
        };
        auto& c = *champs;
        if (genre == "utilisateur") {
            if (!attendus(3)) return mauvaisNombre(3);
            auto empreinte = LireEmpreinte(c[2]);
            if (!empreinte) return echec(numero, "empreinte de mot de passe illisible");
            // Entries are stored as read, duplicates and unknown references included;
            // VerifierCoherence refuses those after the loop.
            contenu.utilisateurs.push_back({std::move(c[1]), std::move(*empreinte)});
            lignes.utilisateurs.push_back(numero);
        } else if (genre == "base") {
            if (!attendus(3)) return mauvaisNombre(3);
            contenu.bases.push_back({std::move(c[1]), std::move(c[2])});
            lignes.bases.push_back(numero);
        } else if (genre == "fichier") {
            if (!attendus(3)) return mauvaisNombre(3);
            contenu.fichiers.push_back({std::move(c[1]), std::move(c[2])});
            lignes.fichiers.push_back(numero);
        } else if (genre == "droit") {
            if (!attendus(3)) return mauvaisNombre(3);
            contenu.droits.push_back({std::move(c[1]), std::move(c[2])});
            lignes.droits.push_back(numero);
        } else if (genre == "enregistrement") {
            if (!attendus(5)) return mauvaisNombre(5);
            contenu.enregistrements.push_back({std::move(c[1]), std::move(c[2]), std::move(c[3]), std::move(c[4])});
            lignes.enregistrements.push_back(numero);
        } else if (genre == "panne") {
            if (!attendus(5)) return mauvaisNombre(5);
            const auto operation = OperationNommee(c[1]);
            if (!operation) return echec(numero, "opération inconnue « " + Echapper(c[1]) + " »");
            Panne panne{*operation, std::move(c[2]), std::nullopt, std::nullopt};
            // "vide" leaves erreur empty and "toujours" leaves fois empty; whether "vide" fits the
            // operation is checked later by VerifierCoherence.
            if (c[3] != "vide") {
                panne.erreur = LireNumero(c[3]);
                if (!panne.erreur) return echec(numero, "numéro d'erreur illisible (attendu : 0x80004005)");
            }
            if (c[4] != "toujours") {
                panne.fois = LireFois(c[4]);
                if (!panne.fois) return echec(numero, "nombre de fois illisible (attendu : un entier positif ou « toujours »)");
            }
            contenu.pannes.push_back(std::move(panne));
            lignes.pannes.push_back(numero);
        } else {
            return echec(numero, "genre de ligne inconnu « " + Echapper(genre) + " »");
        }
    }
    // An empty text never enters the loop and ends here.
    if (!signature) {
        diagnostic = {DBA_E_MAGASIN_ILLISIBLE, std::string(NOM_FICHIER_MAGASIN) + " : magasin vide, sans signature"};
        return std::nullopt;
    }
    if (auto incoherence = VerifierCoherence(contenu, lignes)) {
        diagnostic = std::move(*incoherence);
        return std::nullopt;
    }
    return contenu;
}

// Runs the same checks as for read text, but its messages carry no line numbers.
std::optional<Diagnostic> Valider(const Contenu& contenu) { return VerifierCoherence(contenu, {}); }

// The six kinds are written in a fixed order, each in the order of its vector, with every field
// passed through Echapper. Faults use "vide" and "toujours" for empty values, the words Analyser
// expects.
std::string Ecrire(const Contenu& c) {
    std::string texte = std::string(SIGNATURE) + "\n";
    texte += "# Magasin du composant DBA de remplacement : champs séparés par une tabulation.\n";
    const auto ligne = [&](std::initializer_list<std::string_view> champs) {
        bool premier = true;
        for (const std::string_view champ : champs) {
            if (!premier) texte.push_back('\t');
            premier = false;
            texte += Echapper(champ);
        }
        texte.push_back('\n');
    };
    for (const auto& u : c.utilisateurs) ligne({"utilisateur", u.nom, TexteEmpreinte(u.empreinte)});
    for (const auto& b : c.bases) ligne({"base", b.nom, b.dossier});
    for (const auto& f : c.fichiers) ligne({"fichier", f.base, f.nom});
    for (const auto& d : c.droits) ligne({"droit", d.utilisateur, d.base});
    for (const auto& e : c.enregistrements) ligne({"enregistrement", e.base, e.fichier, e.cle, e.valeur});
    for (const auto& p : c.pannes)
        ligne({"panne", NomOperation(p.operation), p.cible, p.erreur ? NumeroHex(*p.erreur) : "vide",
               p.fois ? std::to_string(*p.fois) : "toujours"});
    return texte;
}

// A name counts as a leftover when it starts with NOM_ECRITURE, or when
// maj::natif::CibleDuTemporaire maps it back to the store's file name.
bool EstResteEcriture(std::string_view nom) {
    return nom.substr(0, NOM_ECRITURE.size()) == NOM_ECRITURE ||
           maj::natif::CibleDuTemporaire(nom, false) == NOM_FICHIER_MAGASIN;
}

std::string Magasin::CheminFichier() const { return natif::Joindre(dossier_, NOM_FICHIER_MAGASIN); }

// The read is bounded by TAILLE_MAX_MAGASIN. A file that is too large and any other read failure
// get different messages, both under DBA_E_MAGASIN_ILLISIBLE.
std::optional<Contenu> Magasin::Lire(Diagnostic& diagnostic) const {
    const std::string chemin = CheminFichier();
    std::string texte;
    if (const natif::Code code = natif::LireTout(chemin, TAILLE_MAX_MAGASIN, texte)) {
        diagnostic = {DBA_E_MAGASIN_ILLISIBLE, natif::EstTropGrand(code)
                                                   ? "magasin trop grand pour en être un : " + chemin
                                                   : "magasin illisible : " + chemin + " : " + natif::TexteErreur(code)};
        return std::nullopt;
    }
    return Analyser(texte, diagnostic);
}

// Keeps only the diagnostic's error number.
Resultat<Contenu> Magasin::Lire() const {
    Diagnostic diagnostic;
    auto contenu = Lire(diagnostic);
    if (!contenu) return diagnostic.erreur;
    return std::move(*contenu);
}

namespace {

Erreur EchecEcriture(const std::string& chemin, natif::Code code, Diagnostic& diagnostic) {
    diagnostic = {DBA_E_MAGASIN_ECRITURE, "magasin impossible à écrire : " + chemin + " : " + natif::TexteErreur(code)};
    return DBA_E_MAGASIN_ECRITURE;
}

// The new text is written whole beside the store, then put in place at once.
Erreur Remplacer(const std::string& dossier, const std::string& texte, Diagnostic& diagnostic) {
    const std::string chemin = natif::Joindre(dossier, NOM_FICHIER_MAGASIN);
    if (const natif::Code code = natif::RemplacerFichier(chemin, texte)) return EchecEcriture(chemin, code, diagnostic);
    return Succes;
}

// Whole seconds print as seconds and anything else in milliseconds: 5000 gives "5 s", and 2500
// gives "2500 ms".
std::string TexteDelai(std::chrono::milliseconds delai) {
    return delai.count() % 1000 == 0 ? std::to_string(delai.count() / 1000) + " s" : std::to_string(delai.count()) + " ms";
}

// Takes the store's lock, then removes what unfinished writes left: under
// the lock no other write is on its way.
Erreur Verrouiller(const std::string& dossier, std::chrono::milliseconds delai, std::optional<natif::Verrou>& verrou,
                   Diagnostic& diagnostic) {
    // The lock lives in the caller's optional, so it is held until the caller drops it, not merely
    // until this function returns.
    verrou.emplace(natif::Joindre(dossier, NOM_VERROU), delai);
    switch (verrou->etat()) {
        case natif::Verrou::Etat::Tenu: break;
        case natif::Verrou::Etat::Occupe:
            diagnostic = {DBA_E_MAGASIN_VERROUILLE,
                          "magasin verrouillé par un autre processus au-delà de " + TexteDelai(delai) + " : " + dossier};
            return DBA_E_MAGASIN_VERROUILLE;
        case natif::Verrou::Etat::Echec:
            diagnostic = {DBA_E_MAGASIN_ECRITURE,
                          "magasin impossible à verrouiller : " + dossier + " : " + natif::TexteErreur(verrou->code())};
            return DBA_E_MAGASIN_ECRITURE;
    }
    std::vector<std::string> noms;
    // Absorbed: a leftover that cannot be listed or removed harms no read,
    // and the next write tries again.
    if (natif::FichiersReguliers(dossier, noms) != 0) return Succes;
    for (const auto& nom : noms)
        if (EstResteEcriture(nom)) absorbee(natif::Supprimer(natif::Joindre(dossier, nom)) ? DBA_E_MAGASIN_ECRITURE : Succes);
    return Succes;
}

}  // namespace

// The lock is taken before reading, so a change made by another writer between this read and this
// write cannot be lost. It is held through the change, the check and the replacement. Validating
// before writing means a change that breaks names or references is refused, and the file stays as
// it was.
Erreur Magasin::Modifier(const std::function<Erreur(Contenu&)>& changement, Diagnostic& diagnostic) const {
    std::optional<natif::Verrou> verrou;
    if (Erreur e = Verrouiller(dossier_, delaiVerrou_, verrou, diagnostic)) return e;
    auto contenu = Lire(diagnostic);
    if (!contenu) return diagnostic.erreur;
    if (Erreur e = changement(*contenu)) {
        diagnostic = {e, "modification refusée"};
        return e;
    }
    if (auto incoherence = Valider(*contenu)) {
        diagnostic = std::move(*incoherence);
        return diagnostic.erreur;
    }
    return Remplacer(dossier_, Ecrire(*contenu), diagnostic);
}

Erreur Magasin::Modifier(const std::function<Erreur(Contenu&)>& changement) const {
    Diagnostic diagnostic;
    return Modifier(changement, diagnostic);
}

// The folder is created first because the lock file lives inside it. Under the lock, an existing
// store is only read to check it, never rewritten. A new store holds just the signature and the
// header comment.
Erreur Magasin::Creer(Diagnostic& diagnostic) const {
    if (const natif::Code code = natif::CreerDossiers(dossier_)) {
        diagnostic = {DBA_E_MAGASIN_ECRITURE,
                      "dossier du magasin impossible à créer : " + dossier_ + " : " + natif::TexteErreur(code)};
        return DBA_E_MAGASIN_ECRITURE;
    }
    std::optional<natif::Verrou> verrou;
    if (Erreur e = Verrouiller(dossier_, delaiVerrou_, verrou, diagnostic)) return e;
    if (natif::Existe(CheminFichier())) {
        // An existing store is kept, but only when it can be read.
        return Lire(diagnostic) ? Succes : diagnostic.erreur;
    }
    return Remplacer(dossier_, Ecrire(Contenu{}), diagnostic);
}

}  // namespace composant_dba

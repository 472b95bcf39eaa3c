// Lays out and inspects the store of the stand-in database component.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "champs.h"
#include "console.h"
#include "magasin.h"
#include "natif.h"

#ifndef MAJ_MAGASIN_DBA
#error "MAJ_MAGASIN_DBA: the folder of the component's store, a constant of the build"
#endif

namespace composant_dba {
namespace {

// Exit codes: 1 when the store could not be read or written or another exception escaped, 2 for a
// refused command line or input; 0 means success.
constexpr int SORTIE_MAGASIN = 1;
constexpr int SORTIE_USAGE = 2;

// Printed after every usage error, followed by the default store's folder from Usage.
constexpr const char* Commandes = R"(usage : dba_admin [--magasin DOSSIER] COMMANDE...
  creer                                 crée un magasin vide (un magasin existant est gardé)
  utilisateur NOM [--iterations N]      ajoute l'utilisateur ou change son mot de passe,
                                        lu sur l'entrée standard (une ligne ; vide permis)
  base NOM DOSSIER                      ajoute la base ou change son dossier
  autoriser UTILISATEUR BASE...         permet à l'utilisateur d'ouvrir ces bases
  panne OPERATION CIBLE EFFET [FOIS]    OPERATION : Connect (CIBLE : un utilisateur),
                                        OpenDatabase, OpenFile, Read, Execute, QUI, LANCEMAJCD
                                        (CIBLE : une base) ; EFFET : 0x80004005... ou vide (QUI) ;
                                        FOIS : un entier positif, toujours par défaut
  sans-pannes                           retire toutes les pannes
  enregistrements [BASE]                montre les enregistrements
  lister                                montre le magasin, sans les empreintes
  verifier                              lit tout le magasin et dit ce qui ne va pas
)";

// The default store's folder as the system writes paths (on Windows with
// backslashes, whatever the build's constant).
std::string Usage() {
    return Commandes + ("Le magasin par défaut est " + console::DossierAbsolu(MAJ_MAGASIN_DBA) + "\n");
}

// Thrown for any refused argument or typed input; main prints its text with the usage and exits
// with SORTIE_USAGE.
struct ErreurUsage {
    std::string texte;
};

// Names and passwords are texts, as the operator types them; folders are
// native paths, turned into the text that names them.
std::string Nom(const std::string& argument) {
    // An empty name or one that is not valid UTF-8 is refused before the store is touched.
    if (argument.empty() || !EstUtf8Valide(argument)) throw ErreurUsage{"nom vide ou qui n'est pas de l'UTF-8"};
    return argument;
}

std::string Dossier(const std::string& argument) {
    if (argument.empty()) throw ErreurUsage{"dossier vide"};
    // The folder is kept as the text of its absolute path, so a relative argument keeps naming the
    // same folder whatever the current directory later is.
    return console::DossierAbsolu(argument);
}

std::string LireMotPasse(const std::string& utilisateur) {
    // Prompts, and the line end after a hidden entry, go to standard error only on a terminal;
    // redirected input is read silently.
    const bool terminal = console::EntreeTerminal();
    const auto lire = [&](const char* invite) {
        std::string ligne;
        bool fin = false, lu = false;
        if (terminal) std::cerr << invite << utilisateur << " : " << std::flush;
        {
            // Echo is off for the read alone: this scope ends before the line end is written.
            const console::SansEcho sansEcho;
            lu = console::LireLigne(ligne, fin);
        }
        if (terminal) std::cerr << "\n";
        // End of input with nothing read gives an empty password, which is allowed; only a read
        // failure is an error.
        if (!lu && !fin) throw ErreurUsage{"mot de passe illisible"};
        if (!EstUtf8Valide(ligne)) throw ErreurUsage{"mot de passe qui n'est pas de l'UTF-8"};
        return ligne;
    };
    std::string motPasse = lire("Mot de passe de ");
    // On a terminal the password is typed twice and both entries must match; redirected input is
    // read once.
    if (terminal && lire("Confirmation pour ") != motPasse) throw ErreurUsage{"les deux saisies diffèrent"};
    return motPasse;
}

// A store this account cannot write is one the updater's account may not
// write either, if it is another: the component then writes no completion
// record, and the updater reports every base not updated. The remedy is said
// where the fault shows.
int Echec(const Diagnostic& diagnostic, const Magasin& magasin) {
    // Prints the diagnostic's text and its number as eight hex digits, for example 0x8004010A.
    std::fprintf(stderr, "dba_admin : %s (0x%08X)\n", diagnostic.texte.c_str(), diagnostic.erreur.numero);
    // Only a write failure gets the advice about the store folder's permissions.
    if (diagnostic.erreur == DBA_E_MAGASIN_ECRITURE)
        std::fprintf(stderr,
                     "dba_admin : chaque compte qui se sert du composant, dont celui qui lance la mise à jour, doit "
                     "pouvoir créer, écrire, renommer et supprimer des fichiers dans le dossier du magasin %s ; "
                     "sinon chaque base est signalée non mise à jour.\n",
                     magasin.Dossier().c_str());
    return SORTIE_MAGASIN;
}

// Hands the change to Magasin::Modifier; a true result from it is a failure, reported through
// Echec with exit code 1, otherwise the exit code is 0.
int Modifier(const Magasin& magasin, const std::function<Erreur(Contenu&)>& changement) {
    Diagnostic diagnostic;
    if (magasin.Modifier(changement, diagnostic)) return Echec(diagnostic, magasin);
    return 0;
}

// For a person: paths as the system writes them, one entry per line.
void Lister(const Contenu& c, std::ostream& sortie) {
    // Lists users, bases, files, rights, records and faults in that order; for a user only the
    // iteration count is shown, never the salt or the hash.
    for (const auto& u : c.utilisateurs)
        sortie << "utilisateur " << Montrer(u.nom) << " (empreinte pbkdf2-sha256, " << u.empreinte.iterations
               << " itérations)\n";
    for (const auto& b : c.bases) sortie << "base " << Montrer(b.nom) << " : " << Montrer(b.dossier) << "\n";
    for (const auto& f : c.fichiers) sortie << "fichier " << Montrer(f.base) << " : " << Montrer(f.nom) << "\n";
    for (const auto& d : c.droits) sortie << "droit " << Montrer(d.utilisateur) << " sur " << Montrer(d.base) << "\n";
    for (const auto& e : c.enregistrements)
        sortie << "enregistrement " << Montrer(e.base) << " " << Montrer(e.fichier) << " " << Montrer(e.cle) << " : "
               << Montrer(e.valeur) << "\n";
    for (const auto& p : c.pannes) {
        // A fault with no error number shows as "vide", the word the panne command takes for it;
        // 16 bytes hold "0x", eight hex digits and the terminator.
        char effet[16] = "vide";
        if (p.erreur) std::snprintf(effet, sizeof effet, "0x%08X", p.erreur->numero);
        // A fault with no count shows as "toujours".
        sortie << "panne " << NomOperation(p.operation) << " " << Montrer(p.cible) << " " << effet << " "
               << (p.fois ? std::to_string(*p.fois) + " fois" : std::string("toujours")) << "\n";
    }
}

// The store's folder: the native path given, made absolute (on Windows in
// the system's full form).
std::string DossierMagasin(const std::string& argument) {
    if (argument.empty()) throw ErreurUsage{"dossier vide"};
    // The absolute text is turned back into a native path; if that fails, the argument is used as
    // given.
    auto chemin = natif::CheminDeTexte(console::DossierAbsolu(argument));
    return chemin.ok() ? *chemin : argument;
}

int Executer(std::vector<std::string> arguments) {
    // The build's default store applies unless --magasin DOSSIER are exactly the first two
    // arguments.
    std::string dossier = DossierMagasin(MAJ_MAGASIN_DBA);
    if (arguments.size() >= 2 && arguments[0] == "--magasin") {
        dossier = DossierMagasin(arguments[1]);
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    if (arguments.empty()) throw ErreurUsage{"commande manquante"};
    const Magasin magasin(dossier);
    const std::string commande = arguments[0];
    const std::vector<std::string> a(arguments.begin() + 1, arguments.end());
    // Checks the number of arguments after the command against inclusive bounds.
    const auto attendre = [&](std::size_t min, std::size_t max) {
        if (a.size() < min || a.size() > max) throw ErreurUsage{"mauvais nombre d'arguments pour " + commande};
    };

    if (commande == "creer") {
        attendre(0, 0);
        Diagnostic diagnostic;
        // As with Modifier, a true result from Creer is a failure.
        return magasin.Creer(diagnostic) ? Echec(diagnostic, magasin) : 0;
    }
    if (commande == "utilisateur") {
        attendre(1, 3);
        int iterations = ITERATIONS_DEFAUT;
        // --iterations is only read as the second and third arguments; any other shape with two or
        // three arguments is refused. The count's range is checked by CalculerEmpreinte, not here.
        if (a.size() == 3 && a[1] == "--iterations") {
            try {
                iterations = std::stoi(a[2]);
            } catch (const std::exception&) {
                throw ErreurUsage{"nombre d'itérations illisible"};
            }
        } else if (a.size() != 1) {
            throw ErreurUsage{"usage : utilisateur NOM [--iterations N]"};
        }
        const std::string nom = Nom(a[0]);
        // The password is read and hashed before the store is asked for any change.
        auto empreinte = CalculerEmpreinte(LireMotPasse(nom), iterations);
        if (!empreinte.ok())
            throw ErreurUsage{"empreinte impossible (itérations entre " + std::to_string(ITERATIONS_MIN) + " et " +
                              std::to_string(ITERATIONS_MAX) + ")"};
        return Modifier(magasin, [&](Contenu& c) {
            c.DefinirUtilisateur({nom, *empreinte});
            return Succes;
        });
    }
    if (commande == "base") {
        attendre(2, 2);
        const std::string nom = Nom(a[0]), chemin = Dossier(a[1]);
        return Modifier(magasin, [&](Contenu& c) {
            c.DefinirBase({nom, chemin});
            return Succes;
        });
    }
    if (commande == "autoriser") {
        // At least one base is needed; every name is checked before the change, and all the rights
        // are added in a single change.
        attendre(2, SIZE_MAX);
        const std::string utilisateur = Nom(a[0]);
        std::vector<std::string> bases;
        for (std::size_t k = 1; k < a.size(); ++k) bases.push_back(Nom(a[k]));
        return Modifier(magasin, [&](Contenu& c) {
            for (const auto& base : bases) c.AjouterDroit({utilisateur, base});
            return Succes;
        });
    }
    if (commande == "panne") {
        attendre(3, 4);
        const auto operation = OperationNommee(a[0]);
        // An operation name that OperationNommee does not know is refused.
        if (!operation) throw ErreurUsage{"opération inconnue : " + a[0]};
        // The target is checked as a name; the error number and the count start empty, shown by
        // lister as "vide" and "toujours".
        Panne panne{*operation, Nom(a[1]), std::nullopt, std::nullopt};
        if (a[2] != "vide") {
            try {
                std::size_t fin = 0;
                const unsigned long numero = std::stoul(a[2], &fin, 16);
                // The number must be written in full with a 0x prefix, be nonzero and fit in 32
                // bits: 0x80004005 passes, while 80004005, 0x0 and 0x1FFFFFFFF are refused.
                if (fin != a[2].size() || a[2].rfind("0x", 0) != 0 || numero == 0 || numero > 0xFFFFFFFFul)
                    throw std::invalid_argument("numéro");
                panne.erreur = Erreur{static_cast<std::uint32_t>(numero)};
            } catch (const std::exception&) {
                throw ErreurUsage{"numéro d'erreur illisible : " + a[2] + " (attendu : 0x80004005)"};
            }
        }
        // A fourth argument of "toujours" leaves the count empty, as when there is none; any other
        // must be a whole integer of at least 1.
        if (a.size() == 4 && a[3] != "toujours") {
            try {
                std::size_t fin = 0;
                panne.fois = std::stoi(a[3], &fin);
                if (fin != a[3].size() || *panne.fois < 1) throw std::invalid_argument("fois");
            } catch (const std::exception&) {
                throw ErreurUsage{"nombre de fois illisible : " + a[3]};
            }
        }
        return Modifier(magasin, [&](Contenu& c) {
            // Faults are appended, so an earlier fault on the same operation and target stays
            // beside the new one.
            c.pannes.push_back(panne);
            return Succes;
        });
    }
    if (commande == "sans-pannes") {
        attendre(0, 0);
        return Modifier(magasin, [](Contenu& c) {
            c.pannes.clear();
            return Succes;
        });
    }
    // The read-only commands; enregistrements alone may take one argument, a base name.
    if (commande == "enregistrements" || commande == "lister" || commande == "verifier") {
        attendre(0, commande == "enregistrements" ? 1 : 0);
        Diagnostic diagnostic;
        auto contenu = magasin.Lire(diagnostic);
        if (!contenu) return Echec(diagnostic, magasin);
        if (commande == "lister") Lister(*contenu, std::cout);
        // verifier prints only the folder: the checks are those Magasin::Lire makes, and a failure
        // has already gone through Echec.
        if (commande == "verifier") std::cout << "magasin lisible : " << dossier << "\n";
        if (commande == "enregistrements") {
            // One record per line, with fields passed through Echapper and separated by tabs; with
            // a base argument, only that base's records are shown.
            for (const auto& e : contenu->enregistrements)
                if (a.empty() || e.base == a[0])
                    std::cout << Echapper(e.base) << "\t" << Echapper(e.fichier) << "\t" << Echapper(e.cle) << "\t"
                              << Echapper(e.valeur) << "\n";
        }
        return 0;
    }
    // Any other word is a usage error, and the usage text follows it.
    throw ErreurUsage{"commande inconnue : " + commande};
}

}  // namespace
}  // namespace composant_dba

// Usage errors print the usage text and exit with 2; any other exception prints its message and
// exits with 1.
int main(int argc, char** argv) {
    try {
        return composant_dba::Executer(composant_dba::console::Arguments(argc, argv));
    } catch (const composant_dba::ErreurUsage& erreur) {
        std::cerr << "dba_admin : " << erreur.texte << "\n" << composant_dba::Usage();
        return composant_dba::SORTIE_USAGE;
    } catch (const std::exception& erreur) {
        std::cerr << "dba_admin : " << erreur.what() << "\n";
        return composant_dba::SORTIE_MAGASIN;
    }
}

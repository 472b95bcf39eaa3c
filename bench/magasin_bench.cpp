// What the stand-in's store costs as it grows: reading and checking a store
// of N records, and the calls one base of a run makes on it (each reads the
// whole store afresh; the update also writes it). Figures for N = 30,000
// (the size at which the store's checks used to grow quadratically) and
// N = 1,000,000.
//
//   bench_magasin [N...]

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "composant_dba/composant.h"
#include "composant_dba/magasin.h"
#include "composant_dba/tableau.h"

namespace {

using namespace composant_dba;
using Horloge = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Records are spread evenly over this many bases, so with N = 30,000 each base holds 30 records.
// Each base also gets a right for ADM.
constexpr int BASES = 1000;
// With an odd count, Mediane's middle element is the true median: index 1 of the three sorted
// timings.
constexpr int REPETITIONS = 3;

double Secondes(Horloge::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs the measure REPETITIONS times and returns the timing at index size / 2 of the sorted list.
// The timings are never averaged.
template <class F>
double Mediane(F&& mesure) {
    std::vector<double> temps;
    for (int k = 0; k < REPETITIONS; ++k) {
        const auto debut = Horloge::now();
        mesure();
        temps.push_back(Secondes(Horloge::now() - debut));
    }
    std::sort(temps.begin(), temps.end());
    return temps[temps.size() / 2];
}

// Prints the failing step and its number in hex, then ends the process with status 1, so sizes
// that follow are not measured.
[[noreturn]] void Echouer(const char* quoi, maj::Erreur e) {
    std::fprintf(stderr, "bench_magasin : %s : 0x%08X\n", quoi, e.numero);
    std::exit(1);
}

// Wraps a command as the two-element array {"P", command} and returns that array's text form,
// which Execute is given below.
std::string Requete(const std::string& commande) { return *TableauDynamique({"P", commande}).Texte(); }

// Builds a store of n records and times one full write of it, the median of three reads, and the
// median of three rounds of one base's calls. The folder shared between sizes is only created, so
// it can be reused. Only the store's own folder is removed at the end.
void Mesurer(long n, const fs::path& racine) {
    const fs::path dossier = racine / ("magasin-" + std::to_string(n));
    fs::create_directories(racine / "programme/INSTALLMAJ");
    fs::create_directories(racine / "BASE0/INSTALLMAJ");
    // The package is its manifest alone, already copied into BASE0.
    for (const fs::path& p : {racine / "programme/INSTALLMAJ/MANIFESTE.TXT", racine / "BASE0/INSTALLMAJ/MANIFESTE.TXT"})
        std::ofstream(p, std::ios::binary) << "numero=733\n";

    Contenu contenu;
    // The password here must match the one Connect passes below, or every round of calls fails at
    // login.
    auto empreinte = CalculerEmpreinte("", ITERATIONS_MIN);
    if (!empreinte.ok()) Echouer("empreinte", empreinte.erreur());
    contenu.DefinirUtilisateur({"ADM", *empreinte});
    for (int b = 0; b < BASES; ++b) {
        const std::string base = "BASE" + std::to_string(b);
        contenu.DefinirBase({base, (racine / base).string()});
        contenu.AjouterDroit({"ADM", base});
    }
    contenu.enregistrements.reserve(static_cast<std::size_t>(n));
    // Record k goes to base k % BASES under key 100000 + k / BASES. For example, k = 1234 gives
    // BASE234 and key 100001, so no base ever holds the same key twice.
    for (long k = 0; k < n; ++k)
        contenu.enregistrements.push_back({"BASE" + std::to_string(k % BASES), "INSTALLMAJ",
                                           std::to_string(100000 + k / BASES),
                                           "appliquée le 2026-01-31T12:00:00Z par ADM"});
    const Magasin magasin(dossier.string());
    Diagnostic diagnostic;
    // Creation falls outside the timed span, so `ecriture` covers only the Modifier call. That
    // call replaces the whole content, which is moved in.
    if (maj::Erreur e = magasin.Creer(diagnostic)) Echouer(diagnostic.texte.c_str(), e);
    const auto debutEcriture = Horloge::now();
    if (maj::Erreur e = magasin.Modifier(
            [&](Contenu& c) {
                c = std::move(contenu);
                return maj::Succes;
            },
            diagnostic))
        Echouer(diagnostic.texte.c_str(), e);
    const double ecriture = Secondes(Horloge::now() - debutEcriture);
    // The store file's size is printed in millions of bytes (1e6).
    const auto taille = fs::file_size(dossier / std::string(NOM_FICHIER_MAGASIN));

    const double lecture = Mediane([&] {
        auto lu = magasin.Lire();
        if (!lu.ok()) Echouer("lecture", lu.erreur());
    });

    // One base of a run: login, opening, the marker read, QUI, the update
    // (which writes its record), the marker read again, closing.
    const std::string base0 = (racine / "BASE0").string();
    const std::string lancement = "LANCEMAJCD " + (racine / "programme").string() + " / VIDE " + base0;
    // A new client is made for each round, so each round reads the store from disk again rather
    // than reusing an earlier read.
    const double uneBase = Mediane([&] {
        auto client = NouveauClient(magasin.Dossier());
        if (auto r = client->Connect("ADM", "", ""); !r.ok()) Echouer("Connect", r.erreur());
        auto base = client->OpenDatabase("TARMELDON", "BASE0");
        if (!base.ok()) Echouer("OpenDatabase", base.erreur());
        auto fichier = (*base)->OpenFile("INSTALLMAJ");
        if (!fichier.ok()) Echouer("OpenFile", fichier.erreur());
        // The first read's error is absorbed, because the record does not exist yet in a fresh
        // store.
        maj::absorbee((*fichier)->Read("733"));  // missing the first time, as in a run
        std::int32_t statut = 0;
        if (auto r = (*base)->Execute(Requete("QUI"), "", statut); !r.ok()) Echouer("QUI", r.erreur());
        if (auto r = (*base)->Execute(Requete(lancement), "", statut); !r.ok()) Echouer("LANCEMAJCD", r.erreur());
        // This second read must succeed: the update call above is expected to have written the
        // record.
        if (maj::Erreur e = (*fichier)->Read("733")) Echouer("Read", e);
        if (maj::Erreur e = client->Close()) Echouer("Close", e);
    });

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the process's peak so far, counted in kilobytes on Linux. For the second size,
    // it also reflects the first size's use.
    std::printf("%9ld enregistrements  %7.1f Mo  écriture %7.3f s  lecture et vérification %7.3f s  "
                "une base (8 appels) %7.3f s  mémoire de pointe %6.0f Mo\n",
                n, static_cast<double>(taille) / 1e6, ecriture, lecture, uneBase,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    fs::remove_all(dossier);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> tailles;
    // Each argument is parsed with atol, so text that is not a number becomes a size of 0.
    for (int k = 1; k < argc; ++k) tailles.push_back(std::atol(argv[k]));
    if (tailles.empty()) tailles = {30000, 1000000};
    // The process id in the folder name keeps concurrent runs from sharing a folder.
    const fs::path racine = fs::temp_directory_path() / ("bench-magasin-" + std::to_string(::getpid()));
    fs::create_directories(racine);
    for (const long n : tailles) Mesurer(n, racine);
    fs::remove_all(racine);
}

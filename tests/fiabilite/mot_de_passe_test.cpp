// The password typed at the login dialog, watched everywhere it could leak:
// what the terminal showed, the arguments and environment of the program and
// of every process of its session while the run works, and every file of the
// share, the store, the bases, the program's folder and its temporary folder.
// The password is drawn for each run, so that no file found holds it but by
// this run's doing (a compiler's temporary copy of this source, say).

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include "e2e/terrain.h"
#include "composant_dba/disposition.h"
#include "support/memoire.h"
#include "support/pty.h"

namespace maj::test {
namespace {

namespace fs = std::filesystem;

const std::string Secret = SecretFabrique(24, std::random_device{}());

std::string LireTout(const fs::path& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(flux), {});
}

// The session a process belongs to, from /proc/<pid>/stat.
pid_t Session(const std::string& pid) {
    const std::string stat = LireTout("/proc/" + pid + "/stat");
    const auto fin = stat.rfind(')');
    if (fin == std::string::npos) return -1;
    int etat = 0, parent = 0, groupe = 0, session = -1;
    char lettre = 0;
    (void)etat;
    if (std::sscanf(stat.c_str() + fin + 1, " %c %d %d %d", &lettre, &parent, &groupe, &session) != 4) return -1;
    return session;
}

// Watches every process of a session until told to stop: how many were
// seen, and those whose arguments or environment held the secret.
class Espion {
public:
    explicit Espion(pid_t session) : session_(session), fil_([this] { Observer(); }) {}
    ~Espion() { Arreter(); }
    void Arreter() {
        arret_ = true;
        if (fil_.joinable()) fil_.join();
    }
    std::set<std::string> vus;
    std::vector<std::string> fuites;

private:
    void Observer() {
        while (!arret_) {
            for (const auto& e : fs::directory_iterator("/proc")) {
                const std::string pid = e.path().filename();
                if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
                if (Session(pid) != session_) continue;
                const std::string arguments = LireTout(e.path() / "cmdline");
                const std::string environnement = LireTout(e.path() / "environ");
                vus.insert(pid + " " + arguments.substr(0, arguments.find('\0')));
                if (arguments.find(Secret) != std::string::npos) fuites.push_back(pid + " arguments");
                if (environnement.find(Secret) != std::string::npos) fuites.push_back(pid + " environment");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    pid_t session_;
    std::atomic<bool> arret_{false};
    std::thread fil_;
};

// Every regular file under `racine` changed since `depuis` that holds the secret.
std::vector<std::string> FichiersAvecSecret(const fs::path& racine, fs::file_time_type depuis) {
    std::vector<std::string> trouves;
    std::error_code erreur;
    for (auto it = fs::recursive_directory_iterator(racine, fs::directory_options::skip_permission_denied, erreur);
         it != fs::recursive_directory_iterator(); it.increment(erreur)) {
        if (erreur || !it->is_regular_file(erreur) || it->last_write_time(erreur) < depuis) continue;
        if (it->file_size(erreur) > 64u * 1024 * 1024) continue;
        if (LireTout(it->path()).find(Secret) != std::string::npos) trouves.push_back(it->path());
    }
    return trouves;
}

using MotDePasse = Terrain;

TEST_F(MotDePasse, ThePasswordTypedNeverAppearsInOutputArgumentsEnvironmentOrFiles) {
    Changer([](composant_dba::Contenu& c) {
        c.DefinirUtilisateur(UtilisateurDeTest("ADM", "pas vide"));
        c.DefinirUtilisateur(UtilisateurDeTest("OPERATEUR", Secret));
        for (const auto& base : NomsBases()) c.AjouterDroit({"OPERATEUR", base});
    });
    const auto debut = fs::file_time_type::clock::now() - std::chrono::seconds(2);
    // A temporary folder of the run's own, searched whole: the machine's
    // holds other people's files.
    std::string temporaire = (fs::temp_directory_path() / "majserveur-tmp-XXXXXX").string();
    ASSERT_NE(::mkdtemp(temporaire.data()), nullptr);
    struct Effacer {
        std::string dossier;
        ~Effacer() { fs::remove_all(dossier); }
    } effacer{temporaire};

    Pty operateur(Programme(), {}, [&] {
        ::unsetenv("QT_QPA_PLATFORM");
        ::setenv("TMPDIR", temporaire.c_str(), 1);
    });
    Espion espion(operateur.Processus());
    ASSERT_TRUE(operateur.Attendre("Utilisateur : "));
    operateur.Taper(std::string(64, '\x7f') + "OPERATEUR\r");
    ASSERT_TRUE(operateur.Attendre("Mot de Passe : "));
    operateur.Taper(Secret + "\r");
    ASSERT_TRUE(operateur.Attendre("Appuyez sur Entrée pour continuer."));
    operateur.Taper("\n");
    EXPECT_EQ(operateur.Fin(), 0);
    espion.Arreter();

    for (const auto& base : NomsBases()) EXPECT_TRUE(AEnregistrement(base)) << base;
    EXPECT_EQ(operateur.Sortie().find(Secret), std::string::npos);
    EXPECT_NE(operateur.Sortie().find("Mot de Passe : " + std::string(Secret.size(), '*')), std::string::npos);
    EXPECT_GE(espion.vus.size(), 1u);
    EXPECT_EQ(espion.fuites, std::vector<std::string>{});
    for (const fs::path& racine : {fs::path(MAJ_E2E_TERRAIN), fs::path(temporaire)})
        EXPECT_EQ(FichiersAvecSecret(racine, debut), std::vector<std::string>{}) << racine;
    std::printf("processes of the run's session seen: %zu\n", espion.vus.size());
}

// Once the last connection is made, the program keeps no copy of the
// password, whatever its length: at the summary, its memory holds no piece
// of it, not even in the buffers the terminal's editor outgrew as it was
// typed. The program waits at the summary, its memory read as it is.
class MotDePasseEnMemoire : public Terrain, public testing::WithParamInterface<std::size_t> {};

TEST_P(MotDePasseEnMemoire, IsGoneFromTheProgramsMemoryAtTheSummary) {
    const std::string secret = SecretFabrique(GetParam(), 4729);
    Changer([&](composant_dba::Contenu& c) {
        c.DefinirUtilisateur(UtilisateurDeTest("ADM", "pas vide"));
        c.DefinirUtilisateur(UtilisateurDeTest("OPERATEUR", secret));
        for (const auto& base : NomsBases()) c.AjouterDroit({"OPERATEUR", base});
    });
    Pty operateur(Programme(), {}, [] { ::unsetenv("QT_QPA_PLATFORM"); });
    ASSERT_TRUE(operateur.Attendre("Utilisateur : "));
    operateur.Taper(std::string(64, '\x7f') + "OPERATEUR\r");
    ASSERT_TRUE(operateur.Attendre("Mot de Passe : "));
    operateur.Taper(secret + "\r");
    ASSERT_TRUE(operateur.Attendre("Appuyez sur Entrée pour continuer."));
    constexpr std::size_t Morceau = 64;
    for (std::size_t debut = 0; debut < secret.size(); debut += Morceau) {
        const std::string morceau = secret.substr(debut, Morceau);
        EXPECT_EQ(OccurrencesEnMemoire(operateur.Processus(), morceau), std::vector<std::string>{})
            << "bytes " << debut << " to " << debut + morceau.size();
    }
    operateur.Taper("\n");
    EXPECT_EQ(operateur.Fin(), 0);
}

// Beyond 1,024 characters the editor's first buffer is outgrown.
INSTANTIATE_TEST_SUITE_P(Longueurs, MotDePasseEnMemoire, testing::Values(24u, 1100u));

}  // namespace
}  // namespace maj::test

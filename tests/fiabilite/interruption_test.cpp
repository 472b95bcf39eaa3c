// Crash safety: the real program killed (SIGKILL) at many points of its run,
// a large version file making many of those points fall inside its rewrite.
// After every kill the version file holds its old or its new text, the
// stand-in's store reads whole (dba_admin verifier), and the run that follows
// the last kill leaves nothing behind on the share.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "e2e/terrain.h"

namespace maj::test {
namespace {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;
namespace fs = std::filesystem;

class Interruptions : public Terrain {
protected:
    Interruptions() {
        // Orphaned children of a killed program come back to this process,
        // so that none outlives the test unseen.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    ~Interruptions() override { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }

    fs::path FichierVersion() const { return fs::path(partage_) / "TARMELDON" / "VERSION.txt"; }

    // Starts the program with nobody to answer; its streams go nowhere.
    pid_t Demarrer() const {
        const auto environnement = EnvironnementSansAffichage();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setsid();
            std::FILE* nul = std::fopen("/dev/null", "r+");
            if (nul != nullptr) {
                ::dup2(::fileno(nul), STDIN_FILENO);
                ::dup2(::fileno(nul), STDOUT_FILENO);
                ::dup2(::fileno(nul), STDERR_FILENO);
            }
            std::vector<char*> envp;
            for (const auto& e : environnement) envp.push_back(const_cast<char*>(e.c_str()));
            envp.push_back(nullptr);
            const std::string chemin = Programme();
            char* argv[] = {const_cast<char*>(chemin.c_str()), nullptr};
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        return pid;
    }

    static int Attendre(pid_t pid) {
        int etat = 0;
        while (::waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
        }
        return etat;
    }

    // Reaps the orphans the killed program left; how many there were.
    static int RecolterOrphelins() {
        int orphelins = 0;
        const auto limite = Horloge::now() + 10s;
        for (;;) {
            int etat = 0;
            const pid_t pid = ::waitpid(-1, &etat, WNOHANG);
            if (pid > 0) {
                ++orphelins;
                continue;
            }
            if (pid < 0 || Horloge::now() > limite) break;  // no child left, or one that hangs
            std::this_thread::sleep_for(10ms);
        }
        return orphelins;
    }

    bool MagasinLisible() const {
        const std::string commande = std::string(DBA_ADMIN) + " --magasin '" + magasin_ +
                                     "' verifier >/dev/null 2>&1";
        return std::system(commande.c_str()) == 0;
    }

    std::vector<std::string> Restes(const fs::path& dossier, const std::set<std::string>& attendus) const {
        std::vector<std::string> restes;
        for (const auto& entree : fs::directory_iterator(dossier))
            if (!attendus.count(entree.path().filename().string())) restes.push_back(entree.path().filename());
        return restes;
    }

    struct Bilan {
        int points = 0;
        int anciens = 0, nouveaux = 0, pendantLaReecriture = 0, orphelins = 0;
    };

    // Kills `points` runs after delays spread over the length of a whole run
    // and a little beyond, since one run may take longer than another.
    Bilan Interrompre(int points) {
        std::string grand;
        for (int k = 0; grand.size() < 16u * 1024 * 1024; ++k)
            grand += "ligne " + std::to_string(k) + " de l'historique des versions\r\n";
        Ecrire(FichierVersion(), grand);

        const auto debut = Horloge::now();
        EXPECT_EQ(WEXITSTATUS(Attendre(Demarrer())), 0);
        const auto duree = Horloge::now() - debut;

        Bilan bilan;
        auto avant = Lire(FichierVersion());
        for (int k = 0; k < points; ++k) {
            const pid_t pid = Demarrer();
            std::this_thread::sleep_for(duree * 5 * k / (4 * points));
            ::kill(pid, SIGKILL);
            (void)Attendre(pid);
            bilan.orphelins += RecolterOrphelins();
            ++bilan.points;

            for (const auto& entree : fs::directory_iterator(fs::path(partage_) / "TARMELDON"))
                if (entree.path().filename() != "VERSION.txt") ++bilan.pendantLaReecriture;
            const auto apres = Lire(FichierVersion());
            if (apres == avant) {
                ++bilan.anciens;
            } else if (apres == "\r\n" + avant.value_or("")) {
                ++bilan.nouveaux;
            } else {
                ADD_FAILURE() << "killed after " << std::chrono::duration_cast<std::chrono::milliseconds>(duree * 5 * k / (4 * points)).count()
                              << " ms, VERSION.txt is neither old nor new (" << (apres ? apres->size() : 0) << " bytes)";
            }
            EXPECT_TRUE(MagasinLisible()) << "point " << k;
            avant = apres;
        }
        // The run after the last kill ends normally.
        EXPECT_EQ(WEXITSTATUS(Attendre(Demarrer())), 0);
        EXPECT_EQ(Lire(FichierVersion()), "\r\n" + avant.value_or(""));
        std::printf("kill points: %d (version old %d, new %d, killed inside the rewrite %d), orphans %d\n",
                    bilan.points, bilan.anciens, bilan.nouveaux, bilan.pendantLaReecriture, bilan.orphelins);
        return bilan;
    }
};

TEST_F(Interruptions, KilledAtManyPointsTheVersionFileIsOldOrNewAndTheNextRunLeavesNothingBehind) {
    const Bilan bilan = Interrompre(60);
    EXPECT_EQ(bilan.points, 60);
    EXPECT_EQ(Restes(fs::path(partage_) / "TARMELDON", {"VERSION.txt"}), std::vector<std::string>{});
    EXPECT_EQ(Restes(partage_, {"BASES.TXT", "TARMELDON"}), std::vector<std::string>{});
    for (const auto& base : NomsBases()) {
        std::set<std::string> paquet;
        for (const auto& fichier : fs::directory_iterator(paquet_)) paquet.insert(fichier.path().filename());
        EXPECT_EQ(Restes(fs::path(DossierBase(base)) / "INSTALLMAJ", paquet), std::vector<std::string>{}) << base;
        EXPECT_TRUE(PaquetCopie(base)) << base;
    }
}

}  // namespace
}  // namespace maj::test

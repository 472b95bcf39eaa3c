// The run against the real system where it refuses or runs out of room: as
// an unprivileged user facing files and folders it may not read or write,
// and with the share or a base on a small file system that is full. The
// outcome is as prescribed, and no file that existed loses a byte.
//
// Each run happens in a child process: as root the child first becomes the
// unprivileged account "nobody" (the test is skipped, saying so, when it
// cannot), and the full file systems are mounted in a mount namespace of
// the child's own, so that nothing stays mounted whatever happens.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "fiabilite/banc_paquet.h"
#include "run/messages.h"

namespace maj::test {
namespace {

namespace fs = std::filesystem;

constexpr int ImpossibleIci = 125;
constexpr int DossierInaccessible = 124;

std::optional<std::string> LireFichier(const fs::path& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    if (!flux) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(flux), {});
}

void EcrireFichier(const fs::path& chemin, const std::string& octets) {
    std::ofstream(chemin, std::ios::binary) << octets;
}

struct IssueEnfant {
    int statut = -1;
    std::string texte;
};

// Runs `corps` in a child; what it returns comes back through a pipe and its
// exit status is the child's. Nothing when the child could not set itself up.
std::optional<IssueEnfant> DansUnEnfant(const std::function<bool()>& preparer,
                                        const std::function<std::pair<int, std::string>()>& corps) {
    int tube[2];
    if (::pipe(tube) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        if (!preparer()) ::_exit(ImpossibleIci);
        const auto [statut, texte] = corps();
        const char* p = texte.data();
        std::size_t reste = texte.size();
        while (reste > 0) {
            const ssize_t n = ::write(tube[1], p, reste);
            if (n <= 0) break;
            p += n;
            reste -= static_cast<std::size_t>(n);
        }
        ::_exit(statut);
    }
    ::close(tube[1]);
    IssueEnfant issue;
    char tampon[4096];
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;) issue.texte.append(tampon, static_cast<std::size_t>(n));
    ::close(tube[0]);
    int etat = 0;
    ::waitpid(pid, &etat, 0);
    if (!WIFEXITED(etat) || WEXITSTATUS(etat) == ImpossibleIci) return std::nullopt;
    issue.statut = WEXITSTATUS(etat);
    return issue;
}

// As root, becomes "nobody"; any other user stays who it is.
bool DevenirNonPrivilegie() {
    if (::geteuid() != 0) return true;
    const passwd* compte = ::getpwnam("nobody");
    return compte != nullptr && ::setgroups(0, nullptr) == 0 && ::setgid(compte->pw_gid) == 0 &&
           ::setuid(compte->pw_uid) == 0 && ::geteuid() != 0;
}

// The tests' folder lies in /tmp, open to everyone, whatever the temporary
// folder of the user running the tests: "nobody" must reach it.
class SystemeReel : public BancPaquet {
protected:
    SystemeReel() : BancPaquet("/tmp") {
        Bases(ListeBases);
        EcrireVersion("V1\r\nV2");
        // Everything open to everyone; each case then takes one right away.
        fs::permissions(dossier.Chemin(), fs::perms::all);
        for (const auto& entree : fs::recursive_directory_iterator(dossier.Chemin()))
            fs::permissions(entree.path(), entree.is_directory() ? fs::perms::all
                                                                 : fs::perms::owner_read | fs::perms::owner_write |
                                                                       fs::perms::group_read | fs::perms::group_write |
                                                                       fs::perms::others_read | fs::perms::others_write);
        operateur.reponsesSaisie.push_back("");
    }

    void Droits(const std::string& relatif, fs::perms droits) { fs::permissions(dossier.Chemin() / relatif, droits); }

    // The run in a child; the summary or early message comes back as text.
    // A child that cannot reach the tests' folder once it is who it became
    // ends with `DossierInaccessible` and says why.
    std::optional<IssueEnfant> LancerDansUnEnfant(const std::function<bool()>& preparer) {
        return DansUnEnfant(preparer, [this] {
            if (::access(dossier.Natif().c_str(), R_OK | X_OK) != 0)
                return std::make_pair(DossierInaccessible, "user " + std::to_string(::geteuid()) +
                                                               " cannot read the tests' folder " + dossier.Natif() +
                                                               ": " + std::strerror(errno));
            const auto fin = Lancer();
            const auto messagesVus = journal.Filtrer({"information", "critique"});
            return std::make_pair(static_cast<int>(fin), messagesVus.size() == 1 ? messagesVus[0] : std::string("?"));
        });
    }
};

using fs::perms;
constexpr perms Lecture = perms::owner_read | perms::group_read | perms::others_read;
constexpr perms Ecriture = perms::owner_write | perms::group_write | perms::others_write;
constexpr perms Traversee = perms::owner_exec | perms::group_exec | perms::others_exec;

struct CasDroits {
    const char* nom;
    std::vector<std::pair<std::string, perms>> droits;
    FinDuTraitement fin;
    std::set<std::string> nonMaj;
    bool versionRafraichie;
    bool sansDossierVersion = false;
};

const std::vector<CasDroits> CasSansDroits{
    {"VersionIllisible", {{"partage/TARMELDON/VERSION.txt", Ecriture}}, FinDuTraitement::ToutesAJour, {}, false},
    {"VersionEnLectureSeule", {{"partage/TARMELDON/VERSION.txt", Lecture}}, FinDuTraitement::ToutesAJour, {}, false},
    {"DossierVersionSansEcriture", {{"partage/TARMELDON", Lecture | Traversee}}, FinDuTraitement::ToutesAJour, {},
     false},
    {"PartageSansEcriture", {{"partage", Lecture | Traversee}}, FinDuTraitement::ToutesAJour, {}, false, true},
    {"ListeIllisible", {{"partage/BASES.TXT", perms::none}}, FinDuTraitement::Interrompu, {}, false},
    {"InstallMajDeBSansEcriture",
     {{"clients/B/INSTALLMAJ/MAJ.SQL", Lecture}, {"clients/B/INSTALLMAJ", Lecture | Traversee}},
     FinDuTraitement::AvecErreurs, {"B"}, true},
    {"BaseBIllisible", {{"clients/B", perms::none}}, FinDuTraitement::AvecErreurs, {"B"}, true},
};

class DroitsRefuses : public SystemeReel, public ::testing::WithParamInterface<CasDroits> {};

void PrintTo(const CasDroits& cas, std::ostream* flux) { *flux << cas.nom; }

TEST_P(DroitsRefuses, AsAnUnprivilegedUserTheRunEndsAsPrescribedAndKeepsEveryFile) {
    const CasDroits& cas = GetParam();
    if (cas.sansDossierVersion) fs::remove_all(dossier.Chemin() / "partage/TARMELDON");
    for (const auto& [relatif, droits] : cas.droits) Droits(relatif, droits);

    const auto issue = LancerDansUnEnfant(DevenirNonPrivilegie);
    if (!issue) GTEST_SKIP() << "cannot run as an unprivileged user here (no account \"nobody\" or no right to become it)";
    for (const auto& [relatif, droits] : cas.droits) Droits(relatif, perms::all);
    ASSERT_NE(issue->statut, DossierInaccessible) << issue->texte;

    EXPECT_EQ(issue->statut, static_cast<int>(cas.fin));
    if (cas.fin == FinDuTraitement::Interrompu) {
        EXPECT_EQ(issue->texte, "critique [Message TARMELDON] " + std::string(messages::CHEMIN_ABSENT));
    } else {
        EXPECT_EQ(issue->texte, Synthese(Noms(), cas.nonMaj));
    }

    EXPECT_EQ(dossier.Lire("partage/BASES.TXT"), ListeBases);
    if (cas.sansDossierVersion) {
        EXPECT_FALSE(fs::exists(dossier.Chemin() / "partage/TARMELDON"));
    } else {
        EXPECT_EQ(Version(), cas.versionRafraichie ? "\r\nV1\r\nV2\r\n" : "V1\r\nV2");
        for (const auto& entree : fs::directory_iterator(dossier.Chemin() / "partage/TARMELDON"))
            EXPECT_EQ(entree.path().filename(), "VERSION.txt");
    }
    for (const auto& base : Noms()) {
        if (cas.nonMaj.count(base)) {
            EXPECT_EQ(dossier.Lire(Relatif(base, "MAJ.SQL")), AncienneMaj) << base;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ChaqueDroit, DroitsRefuses, ::testing::ValuesIn(CasSansDroits), NomDuCas());

// A small tmpfs mounted over `dossier`, in the child's own mount namespace,
// holding what `remplir` then writes there.
bool MonterPetitDisque(const fs::path& dossier, std::size_t octets) {
    if (::unshare(CLONE_NEWNS) != 0) return false;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string options = "size=" + std::to_string(octets) + ",mode=0777";
    return ::mount("tmpfs", dossier.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

// Fills what is left of the file system holding `dossier`.
void Remplir(const fs::path& dossier) {
    std::FILE* flux = std::fopen((dossier / "REMPLISSAGE").c_str(), "wb");
    if (flux == nullptr) return;
    const std::string bloc(4096, 'r');
    while (std::fwrite(bloc.data(), 1, bloc.size(), flux) == bloc.size() && std::fflush(flux) == 0) {
    }
    std::fclose(flux);
}

using DisquePlein = SystemeReel;

TEST_F(DisquePlein, TheVersionFileOnAFullDiskKeepsItsBytesAndNothingIsLeftBeside) {
    const fs::path tarmeldon = dossier.Chemin() / "partage/TARMELDON";
    const std::string version(40000, 'v');
    const auto issue = DansUnEnfant([&] { return ::geteuid() == 0 && MonterPetitDisque(tarmeldon, 64 * 1024); },
                                    [&] {
                                        EcrireFichier(tarmeldon / "VERSION.txt", version);
                                        const auto fin = Lancer();
                                        std::string constat;
                                        if (LireFichier(tarmeldon / "VERSION.txt") != version) constat += "VERSION.txt changed; ";
                                        for (const auto& e : fs::directory_iterator(tarmeldon))
                                            if (e.path().filename() != "VERSION.txt")
                                                constat += "left beside: " + e.path().filename().string() + "; ";
                                        return std::make_pair(static_cast<int>(fin), constat);
                                    });
    if (!issue) GTEST_SKIP() << "cannot mount a small file system here (needs root and mount namespaces)";
    EXPECT_EQ(issue->statut, static_cast<int>(FinDuTraitement::ToutesAJour));
    EXPECT_EQ(issue->texte, "");
}

TEST_F(DisquePlein, AnUpdateFileCopiedOntoAFullDiskLeavesThePreviousOneWhole) {
    const std::string grande(64 * 1024, 'n');
    dossier.Ecrire("programme/INSTALLMAJ/MAJ.SQL", grande);
    const fs::path installB = dossier.Chemin() / "clients/B/INSTALLMAJ";
    const auto issue = DansUnEnfant([&] { return ::geteuid() == 0 && MonterPetitDisque(installB, 32 * 1024); },
                                    [&] {
                                        EcrireFichier(installB / "MAJ.SQL", AncienneMaj);
                                        Remplir(installB);
                                        const auto fin = Lancer();
                                        std::string constat;
                                        const auto copie = LireFichier(installB / "MAJ.SQL");
                                        if (copie != std::string(AncienneMaj) && copie != grande)
                                            constat += "MAJ.SQL holds " + std::to_string(copie ? copie->size() : 0) +
                                                       " bytes, neither the previous file nor the new one; ";
                                        const auto messagesVus = journal.Filtrer({"critique"});
                                        if (messagesVus.size() != 1 || messagesVus[0] != Synthese(Noms(), {"B"}))
                                            constat += "summary: " + (messagesVus.empty() ? "" : messagesVus[0]);
                                        return std::make_pair(static_cast<int>(fin), constat);
                                    });
    if (!issue) GTEST_SKIP() << "cannot mount a small file system here (needs root and mount namespaces)";
    EXPECT_EQ(issue->statut, static_cast<int>(FinDuTraitement::AvecErreurs));
    EXPECT_EQ(issue->texte, "");
}

}  // namespace
}  // namespace maj::test

#pragma once
// A system log of the test's own, for the real program's journal: what the
// program sends to /dev/log, caught on a socket of the test.

#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace maj::test {

// A system log of the test's own: a datagram socket that the program finds
// at /dev/log, in a mount namespace of its own where a folder of the test is
// mounted over /dev. Catching it needs the right to make that namespace.
//
// Unless told not to, it reads as a log daemon does, while the program runs,
// and its queue holds more lines than a run writes: the socket is made in a
// network namespace of its own whose datagram queues are that deep (a socket
// bound to a path is reached from any namespace). So no line is lost however
// late the reading thread runs. Told not to read, it is a socket of the
// machine's namespace, which the test fills before the run.
class JournalSystemeCapte {
public:
    explicit JournalSystemeCapte(bool lire = true) {
        char modele[] = "/tmp/majserveur-devlog-XXXXXX";
        if (::mkdtemp(modele) == nullptr) {
            impossible_ = std::string("no folder under /tmp: ") + std::strerror(errno);
            return;
        }
        dossier_ = modele;
        ::chmod(dossier_.c_str(), 0755);
        chemin_ = dossier_ + "/log";
        prise_ = lire ? PriseProfonde() : Prise(chemin_);
        if (prise_ < 0) {
            if (impossible_.empty()) impossible_ = std::string("no log socket: ") + std::strerror(errno);
            return;
        }
        ::chmod(chemin_.c_str(), 0666);
        if (!std::filesystem::exists("/usr/bin/unshare"))
            impossible_ = "no /usr/bin/unshare to start the program in a mount namespace";
        else if (!MontagePossible())
            impossible_ = "no right to mount a folder over /dev in a mount namespace of the program's own";
        if (lire && impossible_.empty()) lecteur_ = std::thread([this] { Lire(); });
    }
    ~JournalSystemeCapte() {
        Arreter();
        if (prise_ >= 0) ::close(prise_);
        if (!dossier_.empty()) std::filesystem::remove_all(dossier_);
    }

    // Why a program started here cannot be given this log ("": it can).
    const std::string& Impossible() const { return impossible_; }

    // `programme` started with this log as its /dev/log.
    std::vector<std::string> Envelopper(const std::string& programme) const {
        return {"/usr/bin/unshare", "-m", "--", "/bin/sh", "-c", "mount --bind \"$0\" /dev && exec \"$1\"",
                dossier_, programme};
    }
    // The same from inside the child about to become the program.
    void EntrerDansLeFils() const {
        if (!EntrerDansUnEspace()) ::_exit(125);
    }

    // Fills the queue of a log that does not read: datagrams are sent from
    // sockets of the test until a new one cannot send even one, whatever
    // the system's queue length. The number sent; -1 on another failure.
    int Remplir() const {
        int envoyes = 0;
        for (int prises = 0; prises < 100000; ++prises) {
            const int remplisseur = Prise("");
            if (remplisseur < 0) return -1;
            int ceux = 0;
            while (::send(remplisseur, Remplissage, std::strlen(Remplissage), MSG_NOSIGNAL) >= 0) ++ceux;
            const int erreur = errno;
            ::close(remplisseur);
            envoyes += ceux;
            if (erreur != EAGAIN) return -1;
            if (ceux == 0) return envoyes;
        }
        return -1;
    }
    static constexpr const char* Remplissage = "remplissage";

    // Every datagram received, once the program has ended.
    std::vector<std::string> Recus() {
        Arreter();
        return recus_;
    }

private:
    // A non-blocking datagram socket bound to `lier`, or else connected to the log.
    int Prise(const std::string& lier) const {
        const std::string& chemin = lier.empty() ? chemin_ : lier;
        sockaddr_un adresse{};
        if (chemin.size() >= sizeof adresse.sun_path) {
            errno = ENAMETOOLONG;
            return -1;
        }
        adresse.sun_family = AF_UNIX;
        chemin.copy(adresse.sun_path, chemin.size());
        const int prise = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (prise < 0) return -1;
        const auto* a = reinterpret_cast<const sockaddr*>(&adresse);
        if ((lier.empty() ? ::connect(prise, a, sizeof adresse) : ::bind(prise, a, sizeof adresse)) != 0) {
            const int erreur = errno;
            ::close(prise);
            errno = erreur;
            return -1;
        }
        return prise;
    }

    // The log socket, made by a child in a network namespace of its own
    // whose datagram queues hold `Profondeur` lines, and handed over.
    int PriseProfonde() {
        constexpr int Profondeur = 100000;
        int paire[2];
        if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, paire) != 0) return -1;
        char rien = 0;
        iovec morceau{&rien, 1};
        alignas(cmsghdr) char controle[CMSG_SPACE(sizeof(int))]{};
        msghdr message{};
        message.msg_iov = &morceau;
        message.msg_iovlen = 1;
        message.msg_control = controle;
        message.msg_controllen = sizeof controle;
        const pid_t enfant = ::fork();
        if (enfant == 0) {
            if (::unshare(CLONE_NEWNET) != 0) ::_exit(1);
            const int reglage = ::open("/proc/sys/net/unix/max_dgram_qlen", O_WRONLY | O_CLOEXEC);
            const std::string valeur = std::to_string(Profondeur);
            if (reglage < 0 || ::write(reglage, valeur.data(), valeur.size()) != static_cast<ssize_t>(valeur.size()))
                ::_exit(2);
            const int prise = Prise(chemin_);
            if (prise < 0) ::_exit(3);
            cmsghdr* entete = CMSG_FIRSTHDR(&message);
            entete->cmsg_level = SOL_SOCKET;
            entete->cmsg_type = SCM_RIGHTS;
            entete->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(entete), &prise, sizeof(int));
            ::_exit(::sendmsg(paire[1], &message, 0) == 1 ? 0 : 4);
        }
        ::close(paire[1]);
        int prise = -1;
        int etat = 0;
        if (enfant > 0 && ::waitpid(enfant, &etat, 0) == enfant && WIFEXITED(etat) && WEXITSTATUS(etat) == 0 &&
            ::recvmsg(paire[0], &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC) == 1)
            if (const cmsghdr* entete = CMSG_FIRSTHDR(&message); entete && entete->cmsg_type == SCM_RIGHTS)
                std::memcpy(&prise, CMSG_DATA(entete), sizeof(int));
        ::close(paire[0]);
        if (prise < 0)
            impossible_ = "no network namespace of the test's own with deep datagram queues (child's exit status " +
                          std::to_string(WIFEXITED(etat) ? WEXITSTATUS(etat) : -1) + ")";
        return prise;
    }

    bool EntrerDansUnEspace() const {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(dossier_.c_str(), "/dev", nullptr, MS_BIND, nullptr) == 0;
    }
    // Tried in a child, as the program will be given the log.
    bool MontagePossible() const {
        const pid_t enfant = ::fork();
        if (enfant == 0) ::_exit(EntrerDansUnEspace() && ::access("/dev/log", F_OK) == 0 ? 0 : 1);
        int etat = 0;
        return enfant > 0 && ::waitpid(enfant, &etat, 0) == enfant && WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
    }

    void Lire() {
        char tampon[65536];
        while (!arret_) {
            pollfd attente{prise_, POLLIN, 0};
            if (::poll(&attente, 1, 20) <= 0) continue;
            for (ssize_t n; (n = ::recv(prise_, tampon, sizeof tampon, 0)) > 0;)
                recus_.emplace_back(tampon, static_cast<std::size_t>(n));
        }
    }
    void Arreter() {
        arret_ = true;
        if (lecteur_.joinable()) lecteur_.join();
        char tampon[65536];
        for (ssize_t n; prise_ >= 0 && (n = ::recv(prise_, tampon, sizeof tampon, 0)) > 0;)
            recus_.emplace_back(tampon, static_cast<std::size_t>(n));
    }

    std::string dossier_;
    std::string chemin_;
    std::string impossible_;
    int prise_ = -1;
    std::vector<std::string> recus_;
    std::atomic<bool> arret_ = false;
    std::thread lecteur_;
};

// A datagram of syslog(3): priority, time, identity with the process, event.
inline const std::regex Datagramme(R"(<(\d+)>\w{3} [ \d]\d \d\d:\d\d:\d\d majserveur\[\d+\]: (.*))");

struct EvenementSysteme {
    int priorite;
    std::string texte;
};

inline std::vector<EvenementSysteme> Evenements(const std::vector<std::string>& datagrammes) {
    std::vector<EvenementSysteme> evenements;
    for (const std::string& d : datagrammes) {
        std::smatch morceaux;
        EXPECT_TRUE(std::regex_match(d, morceaux, Datagramme)) << d;
        if (!morceaux.empty()) evenements.push_back({std::stoi(morceaux[1]), morceaux[2]});
    }
    return evenements;
}

}  // namespace maj::test

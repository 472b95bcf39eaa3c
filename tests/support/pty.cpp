/*
 * Runs a program under a pseudo-terminal so that a test can type into it and watch what it prints.
 * The constructor forks it and holds the master side. `Lire` appends whatever is available to one
 * growing output buffer. `AttendreUn` searches that buffer from a cursor that only moves forward.
 * `Fin` waits for the exit while still draining output. If the child is still unreaped at
 * destruction, it is killed.
 */
#include "support/pty.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace maj::test {

Pty::Pty(const std::string& programme, const std::vector<std::string>& arguments,
         std::function<void()> avantExec) {
    winsize taille{};
    // A fixed 40 rows by 200 columns, so line wrapping is the same on every machine.
    taille.ws_row = 40;
    taille.ws_col = 200;
    // The terminal starts with a new terminal's settings, known before the
    // program can change them.
    int maitre = -1, esclave = -1;
    // This first pair serves only to read a fresh terminal's settings; it is closed at once.
    if (::openpty(&maitre, &esclave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    ::tcgetattr(esclave, &initiaux_);
    ::close(maitre);
    ::close(esclave);
    // The child's controlling terminal is the slave side, set up with those settings and that
    // size.
    pid_ = ::forkpty(&maitre_, nullptr, &initiaux_, &taille);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    // In the child, the display variables are removed so that no graphical session is reachable.
    if (pid_ == 0) {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // One locale on every machine, unless the test sets another.
        ::unsetenv("LC_CTYPE");
        ::unsetenv("LANG");
        ::setenv("LC_ALL", "C", 1);
        // The hook runs after the environment is set, so it can put back another locale.
        if (avantExec) avantExec();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(programme.c_str()));
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(programme.c_str(), argv.data());
        ::_exit(127);
    }
}

void Pty::Redimensionner(unsigned short colonnes, unsigned short lignes) {
    winsize taille{};
    taille.ws_row = lignes;
    taille.ws_col = colonnes;
    ::ioctl(maitre_, TIOCSWINSZ, &taille);
}

Pty::~Pty() {
    // A child already reaped by `Fin` is not signalled again.
    if (!termine_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    ::close(maitre_);
}

bool Pty::Lire(std::chrono::milliseconds attente) {
    pollfd attendu{maitre_, POLLIN, 0};
    const int pret = ::poll(&attendu, 1, static_cast<int>(attente.count()));
    // A timeout or an interrupted poll still counts as open; any other poll error counts as
    // closed.
    if (pret <= 0) return pret == 0 || errno == EINTR;
    char tampon[4096];
    const ssize_t lus = ::read(maitre_, tampon, sizeof tampon);
    if (lus <= 0) return false;  // EIO: every descriptor of the program's side is closed
    // Output is only ever appended; the cursor in `AttendreUn` marks what has been consumed.
    sortie_.append(tampon, static_cast<std::size_t>(lus));
    return true;
}

bool Pty::Attendre(std::string_view texte, std::chrono::seconds delai) {
    return AttendreUn({texte}, delai) == 0;
}

int Pty::AttendreUn(const std::vector<std::string_view>& textes, std::chrono::seconds delai) {
    const auto limite = std::chrono::steady_clock::now() + delai;
    for (;;) {
        int premier = -1;
        std::size_t position = std::string::npos;
        // The earliest match after the cursor wins, and ties go to the lower index. With {"ok",
        // "erreur"} and output "erreur... ok", the result is 1.
        for (std::size_t k = 0; k < textes.size(); ++k) {
            const auto trouve = sortie_.find(textes[k], curseur_);
            if (trouve < position) {
                position = trouve;
                premier = static_cast<int>(k);
            }
        }
        if (premier >= 0) {
            // Moving past the match keeps the next wait from finding it again.
            curseur_ = position + textes[static_cast<std::size_t>(premier)].size();
            return premier;
        }
        if (std::chrono::steady_clock::now() >= limite) return -1;
        // The buffer is refilled in 100 ms steps until the deadline, or until the terminal closes,
        // which also gives -1.
        if (!Lire(std::chrono::milliseconds(100))) return -1;
    }
}

void Pty::Taper(std::string_view touches) {
    while (!touches.empty()) {
        const ssize_t ecrits = ::write(maitre_, touches.data(), touches.size());
        if (ecrits < 0 && errno == EINTR) continue;
        // A write of nothing, or any other error, ends the typing with the rest unsent.
        if (ecrits <= 0) return;
        touches.remove_prefix(static_cast<std::size_t>(ecrits));
    }
}

int Pty::Fin(std::chrono::seconds delai) {
    const auto limite = std::chrono::steady_clock::now() + delai;
    // Once reading fails, the loop only sleeps 10 ms between checks for the child's exit.
    bool ouvert = true;
    while (!termine_) {
        if (ouvert) ouvert = Lire(std::chrono::milliseconds(50));
        else ::usleep(10000);
        // On timeout, -1 is returned and the child is left running for the destructor to kill.
        if (::waitpid(pid_, &statut_, WNOHANG) == pid_) termine_ = true;
        else if (std::chrono::steady_clock::now() >= limite) return -1;
    }
    // What the program wrote just before it ended.
    while (ouvert) {
        pollfd reste{maitre_, POLLIN, 0};
        // Only what is already waiting is read; the loop never blocks.
        if (::poll(&reste, 1, 0) <= 0) break;
        ouvert = Lire(std::chrono::milliseconds(0));
    }
    // This is the raw wait status, to be decoded with WIFEXITED and the like; a second call
    // returns the same value.
    return statut_;
}

termios Pty::Reglages() const {
    termios reglages{};
    ::tcgetattr(maitre_, &reglages);
    return reglages;
}

}  // namespace maj::test

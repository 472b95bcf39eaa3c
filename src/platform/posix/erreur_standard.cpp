#include "platform/posix/erreur_standard.h"

#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace maj::posix {

bool ErreurStandard::Ecrire(std::string_view octets, std::chrono::milliseconds attente) {
    const auto limite = std::chrono::steady_clock::now() + attente;
    if (ligneCoupee_) {
        if (!EcrireTout("\n", limite)) return false;
        ligneCoupee_ = false;
    }
    return EcrireTout(octets, limite);
}

// Waits until the stream takes a piece, then writes it. A pipe that says it
// can be written takes PIPE_BUF bytes without blocking, so that no write
// waits past the bound.
bool ErreurStandard::EcrireTout(std::string_view octets, std::chrono::steady_clock::time_point limite) {
    bool entame = false;
    while (!octets.empty()) {
        const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
        pollfd attente{fd_, POLLOUT, 0};
        const int pret = ::poll(&attente, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(reste.count(), 0)));
        if (pret < 0 && errno == EINTR) continue;
        if (pret <= 0 || !(attente.revents & POLLOUT)) {
            ligneCoupee_ = entame;
            return false;
        }
        const ssize_t ecrits = ::write(fd_, octets.data(), std::min<std::size_t>(octets.size(), PIPE_BUF));
        if (ecrits < 0 && errno == EINTR) continue;
        if (ecrits <= 0) {
            ligneCoupee_ = entame;
            return false;
        }
        entame = true;
        octets.remove_prefix(static_cast<std::size_t>(ecrits));
    }
    if (entame) ligneCoupee_ = false;
    return true;
}


}  // namespace maj::posix

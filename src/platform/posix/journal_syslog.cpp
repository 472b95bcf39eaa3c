#include "platform/posix/journal_syslog.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace maj::posix {
namespace {

// The time of the line as syslog(3) writes it ("Dec 12 14:08:30"), with the
// month's name in English whatever the locale, as the log expects it.
std::string HeureSyslog() {
    static constexpr const char* Mois[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&maintenant, &local) == nullptr) return "Jan  1 00:00:00";
    char texte[32];
    std::snprintf(texte, sizeof texte, "%s %2d %02d:%02d:%02d", Mois[local.tm_mon], local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return texte;
}

}  // namespace

JournalSyslog::JournalSyslog(std::string socket, std::chrono::milliseconds attenteMax)
    : socket_(std::move(socket)), attenteMax_(attenteMax) {}

JournalSyslog::~JournalSyslog() {
    if (fd_ >= 0) ::close(fd_);
}

bool JournalSyslog::Connecter() {
    if (fd_ >= 0) return true;
    sockaddr_un adresse{};
    if (socket_.size() >= sizeof adresse.sun_path) return false;
    adresse.sun_family = AF_UNIX;
    socket_.copy(adresse.sun_path, socket_.size());
    // Close-on-exec, so that no command started by the run inherits it.
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return false;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

void JournalSyslog::Noter(Gravite gravite, std::string_view evenement) {
    const int priorite = gravite == Gravite::Echec           ? LOG_ERR
                         : gravite == Gravite::Avertissement ? LOG_WARNING
                                                             : LOG_INFO;
    std::string datagramme = "<" + std::to_string(LOG_USER | priorite) + ">" + HeureSyslog() + " " +
                             IdentiteJournal + "[" + std::to_string(::getpid()) + "]: ";
    datagramme.append(evenement);

    // A log restarted since the last line is connected again.
    for (int essai = 0; essai < 2; ++essai) {
        if (!Connecter()) break;
        if (::send(fd_, datagramme.data(), datagramme.size(), MSG_NOSIGNAL) >= 0) return;
        if (errno == EAGAIN) {
            // The log's queue is full: a moment for it to read, unless a line
            // has already been lost.
            pollfd attente{fd_, POLLOUT, 0};
            if (perdues_ == 0 && ::poll(&attente, 1, static_cast<int>(attenteMax_.count())) > 0 &&
                ::send(fd_, datagramme.data(), datagramme.size(), MSG_NOSIGNAL) >= 0)
                return;
            break;
        }
        ::close(fd_);
        fd_ = -1;
    }
    ++perdues_;
}

}  // namespace maj::posix

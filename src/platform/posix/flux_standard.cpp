#include "platform/posix/flux_standard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace maj::posix {

void OuvrirFluxStandard() {
    for (int flux = 0; flux <= 2; ++flux) {
        if (::fcntl(flux, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, since those below it are open.
        const int ouvert = ::open("/dev/null", flux == 0 ? O_RDONLY : O_WRONLY);
        if (ouvert >= 0 && ouvert != flux) {
            ::dup2(ouvert, flux);
            ::close(ouvert);
        }
    }
}

}  // namespace maj::posix

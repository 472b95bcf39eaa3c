#pragma once
// Files may grow no larger than a given size while a LimiteTailleFichiers
// lives: a write past that fails part-way, as on a full disk. POSIX only.

#include <signal.h>
#include <sys/resource.h>

namespace maj::test {

class LimiteTailleFichiers {
public:
    explicit LimiteTailleFichiers(rlim_t octets) {
        ::getrlimit(RLIMIT_FSIZE, &avant_);
        signal_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = avant_;
        limite.rlim_cur = octets;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteTailleFichiers() {
        ::setrlimit(RLIMIT_FSIZE, &avant_);
        ::signal(SIGXFSZ, signal_);
    }
    LimiteTailleFichiers(const LimiteTailleFichiers&) = delete;
    LimiteTailleFichiers& operator=(const LimiteTailleFichiers&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit avant_{};
    sighandler_t signal_;
    bool ok_ = false;
};

}  // namespace maj::test

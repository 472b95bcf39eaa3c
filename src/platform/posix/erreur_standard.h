#pragma once
// The error stream of an unattended run, which may be a pipe nobody drains
// (a scheduler's, a script's): the run must never block on it for good while
// it holds the share. Each write waits at most its own bound for the stream
// to take it, then fails; the operator's messages are given a bound, the
// journal's copy none, since the system log keeps the journal anyway.

#include <chrono>
#include <string_view>

#include "platform/tampon_borne.h"

namespace maj::posix {

class ErreurStandard {
public:
    explicit ErreurStandard(int fd) : fd_(fd) {}

    // Writes the bytes within `attente`; false when the stream did not take
    // them all in time (or refused them). A line cut that way is ended
    // before the next write, so that the reader sees no two lines run into one.
    bool Ecrire(std::string_view octets, std::chrono::milliseconds attente);

    // An unbuffered stream buffer writing through `Ecrire` with one bound.
    using Tampon = TamponBorne<ErreurStandard>;

private:
    bool EcrireTout(std::string_view octets, std::chrono::steady_clock::time_point limite);

    int fd_;
    bool ligneCoupee_ = false;
};

}  // namespace maj::posix

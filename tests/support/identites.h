#pragma once
// Another owner for a file the test made, for the tests that check that a
// change keeps a file's owner. Only ids this process's user namespace maps
// can be given (elsewhere chown fails with EINVAL), so they are chosen among
// those, and apart from the process's own.

#include <sys/types.h>

#include <optional>
#include <string>

namespace maj::test {

struct Proprietaire {
    uid_t uid;
    gid_t gid;
};

// A user and a group this process may give a file to, both other than its
// own; none (with why in `pourquoi`) when it has no right to give files away
// or its namespace maps no other id.
std::optional<Proprietaire> AutreProprietaire(std::string& pourquoi);

}  // namespace maj::test

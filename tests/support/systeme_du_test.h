#pragma once
// The real system of this platform for a test, on the test's temporary
// folder: the share "\\127.0.0.1\MERVANT" is its folder "partage" (mapped by
// the POSIX system, linked in the Wine prefix on Windows), and the program's
// folder is `programme` (empty: the system cannot tell it).

#include <string>

#include "support/partage_temporaire.h"

#ifdef _WIN32
#include "platform/win32/com/com_initialise.h"
#include "platform/win32/systeme_win32.h"
#else
#include "platform/posix/systeme_posix.h"
#endif

namespace maj::test {

#ifdef _WIN32
// The folder listing is COM's: the test's thread enters COM first, for as long as the system lives.
struct ComDuTest {
    win32::ComInitialise com;
};

class SystemeDuTest : private ComDuTest, public win32::SystemeWin32 {
public:
    SystemeDuTest(const DossierTemporaire&, std::string programme) : win32::SystemeWin32(std::move(programme)) {}
};
#else
class SystemeDuTest : public posix::SystemePosix {
public:
    SystemeDuTest(const DossierTemporaire& dossier, std::string programme)
        : posix::SystemePosix(dossier.Natif("partage"), std::move(programme)) {}
};
#endif

}  // namespace maj::test

// Another run, for the share reservation tests: reserve_partage essayer
// ends with the number of its reservation's outcome (0 when it got the share);
// reserve_partage tenir <event> reserves, sets the named event, and holds
// the share until it is ended.
#include <windows.h>

#include <cstring>

#include "platform/win32/systeme_win32.h"
#include "run/constantes.h"

int main(int argc, char** argv) {
    maj::win32::SystemeWin32 systeme("");
    const maj::Erreur reservation = systeme.Reserver(std::string(maj::constantes::PARTAGE));
    if (argc == 2 && std::strcmp(argv[1], "essayer") == 0) return static_cast<int>(reservation.numero);
    if (argc != 3 || std::strcmp(argv[1], "tenir") != 0 || reservation.echec()) return 100;
    const HANDLE pret = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[2]);
    if (pret == nullptr || !::SetEvent(pret)) return 101;
    ::Sleep(INFINITE);
    return 0;
}

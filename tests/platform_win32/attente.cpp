// A process for the wait tests: attente <milliseconds> <exit code>.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return 100;
    ::Sleep(static_cast<DWORD>(std::strtoul(argv[1], nullptr, 10)));
    return static_cast<int>(std::strtoul(argv[2], nullptr, 10));
}

# Cross-compiles for 32-bit Windows with MinGW-w64 (POSIX threads, so that
# std::thread and std::mutex exist); programs are linked statically so that
# they need no runtime DLL, and the tests run under Wine through
# wine-emulateur.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(MAJ_MINGW i686-w64-mingw32)
set(CMAKE_C_COMPILER ${MAJ_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MAJ_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MAJ_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MAJ_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-emulateur.sh)

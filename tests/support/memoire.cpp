#include "support/memoire.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace maj::test {
namespace {

// A sanitizer's shadow reserves terabytes that the program never writes to
// itself; its own data lies in far smaller regions.
constexpr unsigned long PlusGrandeRegionLue = 1ul << 30;

struct Region {
    std::uintptr_t debut, fin;
};

std::vector<Region> RegionsEcrivables(pid_t pid) {
    std::vector<Region> regions;
    const std::string chemin = "/proc/" + std::to_string(pid) + "/maps";
    std::FILE* cartes = std::fopen(chemin.c_str(), "r");
    if (cartes == nullptr) return regions;
    unsigned long debut = 0, fin = 0;
    char droits[5] = {};
    char reste[4096];
    while (std::fscanf(cartes, "%lx-%lx %4s", &debut, &fin, droits) == 3) {
        if (droits[0] == 'r' && droits[1] == 'w' && fin - debut <= PlusGrandeRegionLue)
            regions.push_back({debut, fin});
        if (std::fgets(reste, sizeof reste, cartes) == nullptr) break;
    }
    std::fclose(cartes);
    return regions;
}

// Reads the regions listed first into a mapping made after, which the list
// does not hold, so that the search never finds its own copy.
std::vector<std::string> Chercher(pid_t pid, std::string_view motif, std::uintptr_t exclue) {
    std::vector<std::string> trouves;
    const std::vector<Region> regions = RegionsEcrivables(pid);
    std::size_t plusGrande = 0;
    for (const Region& r : regions) plusGrande = std::max<std::size_t>(plusGrande, r.fin - r.debut);
    if (plusGrande == 0) return {"no region read"};
    void* tampon = ::mmap(nullptr, plusGrande, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const std::string chemin = "/proc/" + std::to_string(pid) + "/mem";
    const int memoire = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (tampon == MAP_FAILED || memoire < 0) return {"memory not readable"};
    for (const Region& r : regions) {
        if (exclue >= r.debut && exclue < r.fin) continue;
        const ssize_t lus = ::pread(memoire, tampon, r.fin - r.debut, static_cast<off_t>(r.debut));
        if (lus <= 0) continue;
        const char* octets = static_cast<const char*>(tampon);
        const char* bout = octets + lus;
        for (const void* p; (p = ::memmem(octets, static_cast<std::size_t>(bout - octets), motif.data(),
                                          motif.size())) != nullptr;) {
            const char* trouve = static_cast<const char*>(p);
            char place[96];
            std::snprintf(place, sizeof place, "%lx-%lx +%ld", static_cast<unsigned long>(r.debut),
                          static_cast<unsigned long>(r.fin), static_cast<long>(trouve - static_cast<const char*>(tampon)));
            trouves.emplace_back(place);
            octets = trouve + 1;
        }
    }
    ::close(memoire);
    ::munmap(tampon, plusGrande);
    return trouves;
}

// The signal frame lies between the handler's context and the frame of the
// function that sent the signal: the search covers it whole.
std::string_view g_motif;
const char* g_haut = nullptr;
bool g_trouve = false;

// Byte by byte and unchecked by a sanitizer: the frames crossed belong to
// live functions whose guard zones a checked read would report.
__attribute__((no_sanitize_address)) void Examiner(int, siginfo_t*, void* contexte) {
    if (g_haut == nullptr) return;  // only written onto the stack
    const volatile char* bas = static_cast<const char*>(contexte);
    const std::size_t n = g_motif.size();
    g_trouve = false;
    for (; bas + n <= g_haut && !g_trouve; ++bas) {
        std::size_t k = 0;
        while (k < n && bas[k] == g_motif[k]) ++k;
        g_trouve = k == n;
    }
}

struct sigaction g_avant {};

}  // namespace

std::vector<std::string> OccurrencesEnMemoire(int pid, std::string_view motif) {
    return Chercher(pid, motif, 0);
}

std::vector<std::string> OccurrencesIci(std::string_view motif) {
    std::vector<std::string> trouves;
    std::thread([&] {
        const int ici = 0;
        trouves = Chercher(::getpid(), motif, reinterpret_cast<std::uintptr_t>(&ici));
    }).join();
    return trouves;
}

Registres::Registres() : processus_(::getpid()), fil_(::syscall(SYS_gettid)) {
    struct sigaction action {};
    action.sa_sigaction = Examiner;
    action.sa_flags = SA_SIGINFO;
    ::sigaction(SIGUSR1, &action, &g_avant);
}

Registres::~Registres() { ::sigaction(SIGUSR1, &g_avant, nullptr); }

// The signal is sent by the system call itself, whose lazy binding saves
// and restores the registers: the library's own signal functions may move
// data through the very registers being looked at.
__attribute__((noinline)) bool Registres::Contiennent(std::string_view motif) {
    g_motif = motif;
    g_haut = static_cast<const char*>(__builtin_frame_address(0));
    g_trouve = false;
    ::syscall(SYS_tgkill, processus_, fil_, SIGUSR1);
    g_haut = nullptr;
    return g_trouve;
}

__attribute__((noinline)) void Registres::Deposer() { ::syscall(SYS_tgkill, processus_, fil_, SIGUSR1); }

}  // namespace maj::test

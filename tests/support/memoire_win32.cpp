/*
 * Searches the whole process for a text on Windows. A separate thread walks every committed
 * writable region with VirtualQuery and reads each one into a private 1 MiB buffer through
 * ReadProcessMemory. It compares byte by byte and reports each hit as "region base +offset". The
 * calling thread waits on join, so its stack stays exactly as it left it.
 */
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <thread>

#include "support/memoire.h"

namespace maj::test {

std::vector<std::string> OccurrencesIci(std::string_view motif) {
    std::vector<std::string> trouves;
    std::thread([&] {
        // The reading thread's stack, and the buffer read into, are not read.
        MEMORY_BASIC_INFORMATION propre{};
        // A local of the reading thread: its allocation base identifies that thread's stack, which
        // is left out.
        const int ici = 0;
        ::VirtualQuery(&ici, &propre, sizeof propre);
        constexpr SIZE_T Taille = 1 << 20;
        char* tampon = static_cast<char*>(::VirtualAlloc(nullptr, Taille, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (tampon == nullptr) {
            trouves.push_back("no buffer to read into");
            return;
        }
        const DWORD Ecrivables = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
        MEMORY_BASIC_INFORMATION region{};
        // Starting from address zero, each step jumps past the region just described, until
        // VirtualQuery fails beyond the last one.
        for (const char* adresse = nullptr;
             ::VirtualQuery(adresse, &region, sizeof region) == sizeof region;
             adresse = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
            // Regions are skipped when they are uncommitted, not writable, or guard pages, where a
            // read would trip the guard. The reading thread's stack and the buffer are skipped as
            // well.
            if (region.State != MEM_COMMIT || !(region.Protect & Ecrivables) || (region.Protect & PAGE_GUARD) ||
                region.AllocationBase == propre.AllocationBase || region.AllocationBase == tampon)
                continue;
            const char* debut = static_cast<const char*>(region.BaseAddress);
            // Read in pieces that overlap by the motif's length, so that
            // none is missed across a cut.
            for (SIZE_T fait = 0; fait < region.RegionSize;) {
                const SIZE_T voulu = std::min<SIZE_T>(Taille, region.RegionSize - fait);
                SIZE_T lus = 0;
                // A region whose read fails is abandoned from that point, and the walk goes on
                // with the next region.
                if (!::ReadProcessMemory(::GetCurrentProcess(), debut + fait, tampon, voulu, &lus) || lus == 0) break;
                for (SIZE_T k = 0; k + motif.size() <= lus; ++k) {
                    SIZE_T n = 0;
                    while (n < motif.size() && tampon[k + n] == motif[n]) ++n;
                    if (n == motif.size()) {
                        char place[64];
                        // The offset is counted from the region's base, not from the piece, so
                        // hits in later pieces name their true place.
                        std::snprintf(place, sizeof place, "%p +%lu", static_cast<const void*>(debut),
                                      static_cast<unsigned long>(fait + k));
                        trouves.emplace_back(place);
                    }
                }
                // Stopping when a piece is no longer than the motif keeps the step below positive.
                if (fait + lus >= region.RegionSize || lus <= motif.size()) break;
                // The next piece starts size-1 bytes before this one's end. With 1 MiB read and a
                // 16-byte motif, the step is 1048561. A match ending on the last byte is therefore
                // not found twice.
                fait += lus - motif.size() + 1;
            }
        }
        ::VirtualFree(tampon, 0, MEM_RELEASE);
    }).join();
    return trouves;
}

}  // namespace maj::test

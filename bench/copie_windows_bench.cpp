// The update file copy of the Windows program, against the system's copy
// command doing the same copies: 10 bases of 20 files of 4 KiB each, laid
// out under the temporary folder.
//
//   bench_copie_windows.exe [repetitions]      (under Wine: wine64 ...)
//
// Each repetition runs both ways one after the other, their order swapped at
// every repetition so that a machine busy with other work weighs on both
// alike: the run's copy (CopieInstallMAJ for each base: each file started
// with DemarrerCopie and awaited by the runner's wait), and a bare awaited
// xcopy loop (the system's xcopy by its full path, /C /Y, for each file,
// started without a window of its own and waited for). It prints the medians
// of the whole 10 x 20 copies, and of each copied file alone (one copy
// started and awaited as the runner awaits it, against one xcopy), with
// their ratios.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32/com/com_initialise.h"
#include "platform/win32/systeme_win32.h"
#include "platform/win32/texte_large.h"
#include "sans_operateur_ni_composant.h"
#include "ui/frm_maj.h"

namespace {

using maj::banc::SansComposant;
using maj::banc::SansFenetres;

namespace fs = std::filesystem;
using Horloge = std::chrono::steady_clock;

constexpr int NombreBases = 10;
constexpr int FichiersParBase = 20;
constexpr std::size_t TailleFichier = 4 * 1024;


std::string Utf8(const fs::path& chemin) { return maj::win32::Etroit(chemin.wstring()); }

// The program's folder with its package, and the bases, each with its empty
// "INSTALLMAJ".
class Terrain {
public:
    Terrain() {
        racine_ = fs::temp_directory_path() / ("bench-copie-" + std::to_string(::GetCurrentProcessId()));
        fs::create_directories(Paquet());
        std::string octets(TailleFichier, '\0');
        for (std::size_t k = 0; k < octets.size(); ++k) octets[k] = static_cast<char>((k * 131 + 7) & 0xFF);
        for (int f = 1; f <= FichiersParBase; ++f) {
            char nom[32];
            std::snprintf(nom, sizeof nom, "FICHIER%03d.DAT", f);
            std::ofstream(Paquet() / nom, std::ios::binary) << octets;
            fichiers_.push_back(Utf8(Paquet() / nom));
        }
        for (int b = 1; b <= NombreBases; ++b) fs::create_directories(Base(b) / "INSTALLMAJ");
    }
    ~Terrain() {
        std::error_code ignoree;
        fs::remove_all(racine_, ignoree);
    }
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    fs::path Programme() const { return racine_ / "programme"; }
    fs::path Paquet() const { return Programme() / "INSTALLMAJ"; }
    fs::path Base(int b) const { return racine_ / ("BASE" + std::to_string(b)); }
    const std::vector<std::string>& Fichiers() const { return fichiers_; }

private:
    fs::path racine_;
    std::vector<std::string> fichiers_;
};

double Secondes(Horloge::duration d) { return std::chrono::duration<double>(d).count(); }

double CopieDuRun(maj::Frm_MAJ& frm, const Terrain& terrain) {
    const auto debut = Horloge::now();
    for (int b = 1; b <= NombreBases; ++b)
        if (frm.CopieInstallMAJ(Utf8(terrain.Base(b)))) throw std::runtime_error("copy failed");
    return Secondes(Horloge::now() - debut);
}

// Each file of the package into the first base, one at a time, each started
// and awaited as the runner does (a pass serves the windows, then waits at
// most 100 ms): the duration of each.
void CopiesUneAUne(maj::Systeme& systeme, maj::Fenetres& fenetres, const Terrain& terrain, std::vector<double>& durees) {
    const std::string destination = Utf8(terrain.Base(1) / "INSTALLMAJ");
    for (const std::string& fichier : terrain.Fichiers()) {
        const auto debut = Horloge::now();
        auto copie = systeme.DemarrerCopie(fichier, destination);
        if (!copie.ok()) throw std::runtime_error("copy not started");
        for (;;) {
            auto termine = (*copie)->EstTermine();
            fenetres.TraiterEvenements();
            if (termine.ok() && *termine) break;
            static_cast<void>((*copie)->Attendre(std::chrono::milliseconds(100)));
        }
        if ((*copie)->Issue() != maj::Succes) throw std::runtime_error("copy failed");
        durees.push_back(Secondes(Horloge::now() - debut));
    }
}

double Xcopy(const std::wstring& xcopy, const std::string& fichier, const std::wstring& destination) {
    const auto debut = Horloge::now();
    std::wstring ligne = L"\"" + xcopy + L"\" \"" + maj::win32::Large(fichier) + L"\" \"" + destination + L"\" /C /Y";
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    PROCESS_INFORMATION processus{};
    if (!::CreateProcessW(nullptr, ligne.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &demarrage, &processus))
        throw std::runtime_error("xcopy not started");
    ::WaitForSingleObject(processus.hProcess, INFINITE);
    DWORD code = 1;
    ::GetExitCodeProcess(processus.hProcess, &code);
    ::CloseHandle(processus.hThread);
    ::CloseHandle(processus.hProcess);
    if (code != 0) throw std::runtime_error("xcopy failed");
    return Secondes(Horloge::now() - debut);
}

double BoucleXcopy(const std::wstring& xcopy, const Terrain& terrain, std::vector<double>* durees = nullptr) {
    const auto debut = Horloge::now();
    for (int b = 1; b <= NombreBases; ++b) {
        const std::wstring destination = (terrain.Base(b) / "INSTALLMAJ").wstring();
        for (const std::string& fichier : terrain.Fichiers()) {
            const double duree = Xcopy(xcopy, fichier, destination);
            if (durees != nullptr && b == 1) durees->push_back(duree);
        }
    }
    return Secondes(Horloge::now() - debut);
}

double Mediane(std::vector<double> valeurs) {
    std::sort(valeurs.begin(), valeurs.end());
    const std::size_t n = valeurs.size();
    return n % 2 ? valeurs[n / 2] : (valeurs[n / 2 - 1] + valeurs[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    maj::win32::ComInitialise com;
    const Terrain terrain;
    maj::win32::SystemeWin32 systeme(Utf8(terrain.Programme()));
    SansComposant composant;
    // Serving pending events as the program's windows do, between passes.
    SansFenetres fenetres([] {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    });
    maj::Variable variable;
    auto listeur = systeme.CreerListeur();
    if (!listeur.ok()) {
        std::fprintf(stderr, "no folder listing (error %u)\n", listeur.erreur().numero);
        return 1;
    }
    variable.G_Fso = std::move(*listeur);
    maj::Frm_MAJ frm(systeme, composant, fenetres, variable);

    wchar_t systeme32[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(systeme32, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return 1;
    const std::wstring xcopy = std::wstring(systeme32, n) + L"\\xcopy.exe";

    // One of each first, so that neither pays for the first start alone.
    CopieDuRun(frm, terrain);
    BoucleXcopy(xcopy, terrain);
    std::vector<double> run, boucle, fichierRun, fichierXcopy;
    for (int r = 0; r < repetitions; ++r) {
        if (r % 2 == 0) {
            run.push_back(CopieDuRun(frm, terrain));
            boucle.push_back(BoucleXcopy(xcopy, terrain, &fichierXcopy));
            CopiesUneAUne(systeme, fenetres, terrain, fichierRun);
        } else {
            CopiesUneAUne(systeme, fenetres, terrain, fichierRun);
            boucle.push_back(BoucleXcopy(xcopy, terrain, &fichierXcopy));
            run.push_back(CopieDuRun(frm, terrain));
        }
        std::printf("repetition %d: run's copy %.3f s, xcopy loop %.3f s\n", r + 1, run.back(), boucle.back());
    }
    const double mRun = Mediane(run), mBoucle = Mediane(boucle);
    const double mFichier = Mediane(fichierRun), mXcopy = Mediane(fichierXcopy);
    std::printf("\n%d bases x %d files of %zu bytes, medians of %d interleaved repetitions\n", NombreBases,
                FichiersParBase, TailleFichier, repetitions);
    std::printf("  whole %d copies: run's copy %9.3f s   xcopy loop %9.3f s   ratio %.3f\n",
                NombreBases * FichiersParBase, mRun, mBoucle, mRun / mBoucle);
    std::printf("  per copied file: run's copy %9.3f ms  one xcopy  %9.3f ms  ratio %.3f (%zu and %zu copies)\n",
                mFichier * 1e3, mXcopy * 1e3, mFichier / mXcopy, fichierRun.size(), fichierXcopy.size());
    return 0;
}

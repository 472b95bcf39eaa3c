// What Explorer shows in the properties of the Windows files, read back as it
// reads them; and the program's manifest at work: the windows' tests run
// under the same manifest as the program, so the system's current common
// controls and the system's resolution are what these windows get.

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/win32/texte_large.h"

namespace maj::test {
namespace {

struct Fichier {
    const char* chemin;
    const char* description;
    const char* nomOriginal;
};

// One string of a file's version information, in French (France), Unicode.
std::wstring Valeur(const std::vector<char>& informations, const wchar_t* nom) {
    void* valeur = nullptr;
    UINT taille = 0;
    const std::wstring chemin = std::wstring(L"\\StringFileInfo\\040C04B0\\") + nom;
    if (!::VerQueryValueW(informations.data(), chemin.c_str(), &valeur, &taille) || taille == 0) return L"(absent)";
    return std::wstring(static_cast<const wchar_t*>(valeur), taille - 1);
}

class ProprietesFichier : public ::testing::TestWithParam<Fichier> {};

TEST_P(ProprietesFichier, NameTheProductTheMakerTheVersionAndTheOriginalName) {
    const Fichier fichier = GetParam();
    const std::wstring chemin = win32::Large(fichier.chemin);
    DWORD inutile = 0;
    const DWORD taille = ::GetFileVersionInfoSizeW(chemin.c_str(), &inutile);
    ASSERT_NE(taille, 0u) << fichier.chemin << ": no version information";
    std::vector<char> informations(taille);
    ASSERT_TRUE(::GetFileVersionInfoW(chemin.c_str(), 0, taille, informations.data()));

    EXPECT_EQ(Valeur(informations, L"CompanyName"), L"TARMELDON");
    EXPECT_EQ(Valeur(informations, L"ProductName"), L"MajServeur");
    EXPECT_EQ(Valeur(informations, L"FileDescription"), win32::Large(fichier.description));
    EXPECT_EQ(Valeur(informations, L"FileVersion"), win32::Large(MAJ_VERSION ".0"));
    EXPECT_EQ(Valeur(informations, L"ProductVersion"), win32::Large(MAJ_VERSION ".0"));
    EXPECT_EQ(Valeur(informations, L"OriginalFilename"), win32::Large(fichier.nomOriginal));

    VS_FIXEDFILEINFO* fixe = nullptr;
    UINT tailleFixe = 0;
    ASSERT_TRUE(::VerQueryValueW(informations.data(), L"\\", reinterpret_cast<void**>(&fixe), &tailleFixe));
    EXPECT_EQ(fixe->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixe->dwFileVersionMS, fixe->dwProductVersionMS);
    EXPECT_EQ(fixe->dwFileVersionLS, fixe->dwProductVersionLS);
}

INSTANTIATE_TEST_SUITE_P(
    Fichiers, ProprietesFichier,
    ::testing::Values(Fichier{MAJ_PROGRAMME, "Mise à jour du serveur TARMELDON", "majserveur.exe"},
                      Fichier{MAJ_DBA_ADMIN, "Administration du composant d'accès aux bases (remplaçant)",
                              "dba_admin.exe"},
                      Fichier{MAJ_COMPOSANT, "Composant d'accès aux bases TARMELDON (remplaçant COM)",
                              "composant_dba.dll"}),
    [](const auto& cas) {
        std::string nom = cas.param.nomOriginal;
        for (char& c : nom)
            if (c == '.') c = '_';
        return nom;
    });

// The program is a windowed one: started from the desktop, no console window
// comes with it (a console program gets one for its whole life, whose
// closing ends it). The administration tool stays a console program.
TEST(Sous_systeme, TheProgramIsWindowedAndTheToolAConsoleProgram) {
    const auto sousSysteme = [](const char* chemin) -> int {
        const HMODULE module = ::LoadLibraryExW(win32::Large(chemin).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (module == nullptr) return -1;
        // A module mapped as data has its address tagged in its low bits.
        const auto* base = reinterpret_cast<const unsigned char*>(reinterpret_cast<std::uintptr_t>(module) & ~std::uintptr_t{3});
        const auto* entete = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + entete->e_lfanew);
        const int valeur = nt->OptionalHeader.Subsystem;
        ::FreeLibrary(module);
        return valeur;
    };
    EXPECT_EQ(sousSysteme(MAJ_PROGRAMME), IMAGE_SUBSYSTEM_WINDOWS_GUI);
    EXPECT_EQ(sousSysteme(MAJ_DBA_ADMIN), IMAGE_SUBSYSTEM_WINDOWS_CUI);
}

TEST(IconeProgramme, TheProgramCarriesItsIcon) {
    const std::wstring chemin = win32::Large(MAJ_PROGRAMME);
    HICON grande = nullptr, petite = nullptr;
    EXPECT_EQ(::ExtractIconExW(chemin.c_str(), -1, nullptr, nullptr, 0), 1u);
    ASSERT_EQ(::ExtractIconExW(chemin.c_str(), 0, &grande, &petite, 1), 2u);
    ICONINFO informations{};
    ASSERT_TRUE(::GetIconInfo(grande, &informations));
    BITMAP image{};
    ::GetObjectW(informations.hbmColor, sizeof image, &image);
    EXPECT_EQ(image.bmWidth, ::GetSystemMetrics(SM_CXICON));
    ::DeleteObject(informations.hbmColor);
    ::DeleteObject(informations.hbmMask);
    ::DestroyIcon(grande);
    ::DestroyIcon(petite);
}

// The manifest, in the program and in this test program alike.
TEST(Manifeste, GivesTheCurrentCommonControlsAndTheSystemsResolution) {
    // Loaded as the program's windows load it, under the process's manifest:
    // the side-by-side common controls 6, not the system folder's (whose
    // version, 5.81, Wine's side-by-side copy reports as well).
    const HMODULE commandes = ::LoadLibraryW(L"comctl32.dll");
    ASSERT_NE(commandes, nullptr);
    wchar_t chemin[MAX_PATH] = {};
    ::GetModuleFileNameW(commandes, chemin, MAX_PATH);
    std::wstring minuscules(chemin);
    for (wchar_t& c : minuscules) c = static_cast<wchar_t>(::towlower(c));
    EXPECT_NE(minuscules.find(L"\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0."),
              std::wstring::npos)
        << win32::Etroit(chemin);
    ::FreeLibrary(commandes);
    EXPECT_TRUE(::IsProcessDPIAware());

    // The program's own resource is the same manifest.
    const HMODULE programme = ::LoadLibraryExW(win32::Large(MAJ_PROGRAMME).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(programme, nullptr);
    const HRSRC ressource = ::FindResourceW(programme, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(ressource, nullptr);
    const std::string texte(static_cast<const char*>(::LockResource(::LoadResource(programme, ressource))),
                            ::SizeofResource(programme, ressource));
    for (const char* attendu : {"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\"",
                                "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>",
                                "supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\""})
        EXPECT_NE(texte.find(attendu), std::string::npos) << attendu;
    ::FreeLibrary(programme);
}

}  // namespace
}  // namespace maj::test

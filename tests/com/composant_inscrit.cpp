/*
 * Registers the COM server DLL by running the system folder's regsvr32 silently as a child process
 * and reading its exit code. A function-local static keeps the outcome, so registration runs at
 * most once per process and every call returns the same text, empty on success.
 */
#include "com/composant_inscrit.h"

#include <windows.h>

#include "com/disque.h"
#include "platform/win32/texte_large.h"

namespace maj::test {

long Executer(const std::wstring& ligne) {
    std::wstring modifiable = ligne;
    STARTUPINFOW demarrage{};
    demarrage.cb = sizeof demarrage;
    PROCESS_INFORMATION processus{};
    // CreateProcessW may write into its command-line buffer, so it gets a modifiable copy rather
    // than the caller's constant string.
    if (!::CreateProcessW(nullptr, modifiable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &demarrage,
                          &processus))
        return -1;
    ::WaitForSingleObject(processus.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(processus.hProcess, &code);
    ::CloseHandle(processus.hThread);
    ::CloseHandle(processus.hProcess);
    return static_cast<long>(code);
}

std::string InscrireComposant() {
    static const std::string issue = [] {
        wchar_t systeme[MAX_PATH];
        const UINT taille = ::GetSystemDirectoryW(systeme, MAX_PATH);
        if (taille == 0 || taille >= MAX_PATH) return std::string("GetSystemDirectoryW");
        const std::string dll = disque::DepuisHote(MAJ_COMPOSANT_DLL);
        const long code =
            Executer(L"\"" + std::wstring(systeme) + L"\\regsvr32.exe\" /s \"" + win32::Large(dll) + L"\"");
        return code == 0 ? std::string() : "regsvr32 /s " + dll + " : " + std::to_string(code);
    }();
    return issue;
}

}  // namespace maj::test

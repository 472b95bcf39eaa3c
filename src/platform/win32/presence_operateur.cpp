/*
 * Tells whether an operator can see the program's windows, through two probes asked in order.
 * OperateurPresent first asks whether the process's window station is flagged visible, and only
 * then tries to create a window that is never shown. A failed station query, an invisible station
 * or a refused window each answer no. The abstract environment lets these probes be replaced.
 */
#include "platform/win32/presence_operateur.h"

#include <windows.h>

#include "platform/win32/erreurs_win32.h"

namespace maj::win32 {

Resultat<bool> EnvironnementWin32::StationVisible() {
    const HWINSTA station = ::GetProcessWindowStation();
    if (station == nullptr) return DepuisCodeWin32(::GetLastError());
    USEROBJECTFLAGS drapeaux{};
    if (!::GetUserObjectInformationW(station, UOI_FLAGS, &drapeaux, sizeof drapeaux, nullptr))
        return DepuisCodeWin32(::GetLastError());
    // Only the WSF_VISIBLE flag counts; other station flags are ignored.
    return (drapeaux.dwFlags & WSF_VISIBLE) != 0;
}

bool EnvironnementWin32::FenetrePossible() {
    static const wchar_t* const Classe = L"MajServeur.Sonde";
    WNDCLASSW classe{};
    classe.lpfnWndProc = ::DefWindowProcW;
    classe.hInstance = ::GetModuleHandleW(nullptr);
    classe.lpszClassName = Classe;
    // Already registered by an earlier probe of this process: as good.
    if (!::RegisterClassW(&classe) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    // Never shown: only whether the system gives one.
    const HWND fenetre = ::CreateWindowExW(0, Classe, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, classe.hInstance,
                                           nullptr);
    if (fenetre == nullptr) return false;
    ::DestroyWindow(fenetre);
    // The class stays registered, so a later probe in this process reuses it.
    return true;
}

bool OperateurPresent(EnvironnementFenetres& environnement) {
    const auto visible = environnement.StationVisible();
    if (!visible.ok() || !*visible) return false;
    return environnement.FenetrePossible();
}

}  // namespace maj::win32

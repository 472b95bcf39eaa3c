#pragma once
// What the tests of the native windows need: the virtual display the test
// program runs on (see ecran_virtuel.sh), a Wine desktop of the program's
// own, and an operator's gestures sent to windows found by their caption.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace maj::test::ecran {

// Every wait below ends as soon as its condition holds; its limit only
// guards against a hang, and is the same for all.
inline constexpr std::chrono::milliseconds LimiteAttente = std::chrono::seconds(120);

// Why there is no display for the windows, or "" when there is one.
std::string Absence();

// The program's own desktop, made on the first call; every thread that makes
// or looks for windows enters it first. Its full name, for the programs the
// tests start.
std::wstring EntrerBureau();

// The first visible top-level window of this class (nullptr: any) and
// caption, on the desktop, belonging to `processus` when not 0; nullptr
// after `delai` (0: whether it is there now).
HWND AttendreFenetre(const wchar_t* classe, const std::wstring& titre, DWORD processus = 0,
                     std::chrono::milliseconds delai = LimiteAttente);
// Whether the window is gone within `delai`.
bool AttendreDisparition(HWND fenetre, std::chrono::milliseconds delai = LimiteAttente);

// The control that has the keyboard focus in the window's thread.
HWND Focus(HWND fenetre);
// Waits until the focus of the window's thread is `controle`.
bool AttendreFocus(HWND fenetre, HWND controle, std::chrono::milliseconds delai = LimiteAttente);

// A key pressed and released on the control, as the keyboard sends it.
void Touche(HWND controle, WORD touche);
// An access key: Alt with the letter.
void ToucheAcces(HWND controle, wchar_t lettre);
// Characters typed on the control.
void Taper(HWND controle, const std::wstring& texte);
// Waits until the control's text is `texte` (typed characters are posted).
bool AttendreTexte(HWND controle, const std::wstring& texte, std::chrono::milliseconds delai = LimiteAttente);

std::wstring Texte(HWND fenetre);
std::string TexteUtf8(HWND fenetre);

// Runs `operateur` on a thread of its own (in the desktop) while `modal`
// runs on this one, then waits for it. An operator that fails leaves no
// window open: whatever it leaves is closed, so that `modal` returns.
void PendantQue(const std::function<void()>& modal, const std::function<void()>& operateur);

}  // namespace maj::test::ecran

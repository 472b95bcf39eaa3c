/*
 * Helpers that let a test act as an operator on native windows: find a window by class, caption
 * and process, wait for a condition, and post the keyboard's messages to a control. Every wait
 * polls every Pas, 20 ms, until its condition holds or its deadline passes. EntrerBureau makes one
 * desktop per process and puts the calling thread on it. PendantQue runs the operator on a second
 * thread that enters that desktop while the modal code runs on the caller, then closes the dialogs
 * left on the caller's thread so the modal call returns before the join. Texte reads a window's
 * text with timed sends, so a hung window gives "" and does not block the test.
 */
#include "frontends_win32/ecran.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/win32/texte_large.h"

namespace maj::test::ecran {
namespace {

constexpr std::chrono::milliseconds Pas{20};

// The search state passed to Examiner through EnumWindows' LPARAM. titre is a reference, so a
// Recherche must not outlive the caller's string; trouvee stays null until a window matches.
struct Recherche {
    const wchar_t* classe;
    const std::wstring& titre;
    DWORD processus;
    HWND trouvee = nullptr;
};

// Returns TRUE to go on enumerating and FALSE to stop at the first match. A processus of 0 or a
// null classe matches any window.
BOOL CALLBACK Examiner(HWND fenetre, LPARAM parametre) {
    auto& recherche = *reinterpret_cast<Recherche*>(parametre);
    if (!::IsWindowVisible(fenetre)) return TRUE;
    DWORD processus = 0;
    ::GetWindowThreadProcessId(fenetre, &processus);
    if (recherche.processus && processus != recherche.processus) return TRUE;
    if (recherche.classe) {
        wchar_t classe[64]{};
        ::GetClassNameW(fenetre, classe, 64);
        if (recherche.classe != std::wstring_view(classe)) return TRUE;
    }
    // The caption as the system keeps it: asked without a message, so that
    // a window that does not answer can still be found.
    wchar_t titre[256]{};
    ::GetWindowTextW(fenetre, titre, 256);
    if (recherche.titre != titre) return TRUE;
    recherche.trouvee = fenetre;
    return FALSE;
}

}  // namespace

std::string Absence() {
    // A non-empty MAJ_ECRAN_ABSENT gives the reason as is; otherwise an unset or empty DISPLAY is
    // reported; "" means windows can be shown.
    if (const char* absence = std::getenv("MAJ_ECRAN_ABSENT"); absence && *absence) return absence;
    if (const char* affichage = std::getenv("DISPLAY"); !affichage || !*affichage)
        return "DISPLAY is not set: run through ecran_virtuel.sh";
    return "";
}

std::wstring EntrerBureau() {
    static std::once_flag fait;
    static HDESK bureau = nullptr;
    static std::wstring nom;
    // call_once makes the desktop a single time even when several threads call this. The name
    // carries the process id, so test programs running at once get separate desktops. If creation
    // fails, bureau stays null and the thread keeps its desktop, but the name is still returned.
    std::call_once(fait, [] {
        nom = L"MajServeur-essais-" + std::to_wstring(::GetCurrentProcessId());
        bureau = ::CreateDesktopW(nom.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    });
    // SetThreadDesktop acts on the calling thread only, which is why each thread that makes or
    // finds windows calls this first.
    if (bureau) ::SetThreadDesktop(bureau);
    return L"WinSta0\\" + nom;
}

HWND AttendreFenetre(const wchar_t* classe, const std::wstring& titre, DWORD processus,
                     std::chrono::milliseconds delai) {
    const auto fin = std::chrono::steady_clock::now() + delai;
    for (;;) {
        Recherche recherche{classe, titre, processus};
        ::EnumWindows(Examiner, reinterpret_cast<LPARAM>(&recherche));
        // Tested after the search, so a delai of 0 still searches once.
        if (recherche.trouvee || std::chrono::steady_clock::now() >= fin) return recherche.trouvee;
        std::this_thread::sleep_for(Pas);
    }
}

bool AttendreDisparition(HWND fenetre, std::chrono::milliseconds delai) {
    const auto fin = std::chrono::steady_clock::now() + delai;
    // A destroyed window and a hidden one both count as gone.
    while (::IsWindow(fenetre) && ::IsWindowVisible(fenetre)) {
        if (std::chrono::steady_clock::now() >= fin) return false;
        std::this_thread::sleep_for(Pas);
    }
    return true;
}

HWND Focus(HWND fenetre) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // The focus is kept per thread, so it is read from the window's thread, not the caller's; null
    // when that thread's GUI state cannot be read.
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(fenetre, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

bool AttendreFocus(HWND fenetre, HWND controle, std::chrono::milliseconds delai) {
    const auto fin = std::chrono::steady_clock::now() + delai;
    while (Focus(fenetre) != controle) {
        if (std::chrono::steady_clock::now() >= fin) return false;
        std::this_thread::sleep_for(Pas);
    }
    return true;
}

void Touche(HWND controle, WORD touche) {
    // The key's lParam: repeat count 1 in the low word and the scan code from bit 16; the key-up
    // message adds bits 30 and 31, previous state down and key released.
    const UINT balayage = ::MapVirtualKeyW(touche, MAPVK_VK_TO_VSC);
    ::PostMessageW(controle, WM_KEYDOWN, touche, static_cast<LPARAM>(1 | (balayage << 16)));
    ::PostMessageW(controle, WM_KEYUP, touche, static_cast<LPARAM>(1 | (balayage << 16) | (3u << 30)));
}

// Bit 29 of lParam is the context code, which says Alt is held.
void ToucheAcces(HWND controle, wchar_t lettre) {
    // What the keyboard gives with Alt held: a system character.
    ::PostMessageW(controle, WM_SYSCHAR, lettre, static_cast<LPARAM>(1 | (1u << 29)));
}

void Taper(HWND controle, const std::wstring& texte) {
    // Each character is posted with a repeat count of 1, so it reaches the control only when the
    // control's thread pumps its messages; AttendreTexte waits for that.
    for (const wchar_t c : texte) ::PostMessageW(controle, WM_CHAR, c, 1);
}

bool AttendreTexte(HWND controle, const std::wstring& texte, std::chrono::milliseconds delai) {
    const auto fin = std::chrono::steady_clock::now() + delai;
    while (Texte(controle) != texte) {
        if (std::chrono::steady_clock::now() >= fin) return false;
        std::this_thread::sleep_for(Pas);
    }
    return true;
}

std::wstring Texte(HWND fenetre) {
    // A window busy for a while still answers; one that hangs gives "".
    constexpr auto Limite = static_cast<UINT>(LimiteAttente.count());
    DWORD_PTR longueur = 0;
    if (!::SendMessageTimeoutW(fenetre, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, Limite, &longueur)) return L"";
    // One more unit for the terminating null that WM_GETTEXT writes. copies leaves it out, so the
    // resize drops it; a text that grew between the two sends is cut to this buffer.
    std::wstring texte(longueur + 1, L'\0');
    DWORD_PTR copies = 0;
    if (!::SendMessageTimeoutW(fenetre, WM_GETTEXT, texte.size(), reinterpret_cast<LPARAM>(texte.data()),
                               SMTO_ABORTIFHUNG, Limite, &copies))
        return L"";
    texte.resize(copies);
    return texte;
}

std::string TexteUtf8(HWND fenetre) { return win32::Etroit(Texte(fenetre)); }

namespace {

// Collects the visible windows of class "#32770", the class that message boxes and dialog boxes
// take.
BOOL CALLBACK AjouterDialogue(HWND f, LPARAM l) {
    wchar_t classe[16]{};
    ::GetClassNameW(f, classe, 16);
    if (std::wstring_view(classe) == L"#32770" && ::IsWindowVisible(f))
        reinterpret_cast<std::vector<HWND>*>(l)->push_back(f);
    return TRUE;
}

std::vector<HWND> DialoguesOuverts(DWORD fil) {
    std::vector<HWND> ouverts;
    ::EnumThreadWindows(fil, AjouterDialogue, reinterpret_cast<LPARAM>(&ouverts));
    return ouverts;
}

}  // namespace

void PendantQue(const std::function<void()>& modal, const std::function<void()>& operateur) {
    const DWORD fil = ::GetCurrentThreadId();
    // The lambda captures fil and both functions by reference; the join below keeps them alive
    // until the thread ends.
    std::thread pilote([&] {
        EntrerBureau();
        operateur();
        // What the operator's gestures close is given time to close; what
        // stays open (a failed test) is closed, so that `modal` returns.
        const auto fin = std::chrono::steady_clock::now() + LimiteAttente;
        // First, up to LimiteAttente, the dialogs are given time to close through the operator's
        // own gestures.
        while (!DialoguesOuverts(fil).empty() && std::chrono::steady_clock::now() < fin)
            std::this_thread::sleep_for(Pas);
        // Then WM_CLOSE is posted to each dialog still open, up to 250 rounds 20 ms apart, about 5
        // s, after which the thread ends whatever remains.
        for (int essai = 0; essai < 250; ++essai) {
            const auto restants = DialoguesOuverts(fil);
            if (restants.empty()) return;
            for (const HWND f : restants) ::PostMessageW(f, WM_CLOSE, 0, 0);
            std::this_thread::sleep_for(Pas);
        }
    });
    // The modal code runs here, so its dialogs belong to this thread, the only one
    // DialoguesOuverts looks at.
    modal();
    pilote.join();
}

}  // namespace maj::test::ecran

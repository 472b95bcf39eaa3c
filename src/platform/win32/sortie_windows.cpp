#include "platform/win32/sortie_windows.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "platform/win32/texte_large.h"

namespace maj::win32 {
namespace {

bool Valide(HANDLE poignee) { return poignee != nullptr && poignee != INVALID_HANDLE_VALUE; }

// Where a text's last character, if cut, starts: the bytes from there on
// wait for the rest of it.
std::size_t FinDesCaracteresEntiers(std::string_view texte) {
    std::size_t debut = texte.size();
    for (std::size_t remontes = 0; debut > 0 && remontes < 4; ++remontes) {
        const auto c = static_cast<unsigned char>(texte[debut - 1]);
        if ((c & 0xC0) != 0x80) {
            const std::size_t attendus = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return texte.size() - (debut - 1) < attendus ? debut - 1 : texte.size();
        }
        --debut;
    }
    return texte.size();
}

// Writes whole characters to the handle, piece by piece; `ecrits` counts
// what went (bytes, or a console's UTF-16 units). A piece is not started once
// `abandon` is set.
bool EcrireSurPoignee(HANDLE poignee, bool console, std::string_view octets, std::size_t& ecrits,
                      const std::atomic<bool>* abandon = nullptr) {
    auto abandonne = [&] { return abandon != nullptr && abandon->load(); };
    ecrits = 0;
    if (!console) {
        while (!octets.empty()) {
            if (abandonne()) return false;
            DWORD morceau = 0;
            const DWORD taille = static_cast<DWORD>(std::min<std::size_t>(octets.size(), 1u << 20));
            if (!::WriteFile(poignee, octets.data(), taille, &morceau, nullptr) || morceau == 0) return false;
            ecrits += morceau;
            octets.remove_prefix(morceau);
        }
        return true;
    }
    const std::wstring large = Large(octets);
    for (std::wstring_view reste = large; !reste.empty();) {
        if (abandonne()) return false;
        DWORD morceau = 0;
        const DWORD taille = static_cast<DWORD>(std::min<std::size_t>(reste.size(), 8192));
        if (!::WriteConsoleW(poignee, reste.data(), taille, &morceau, nullptr) || morceau == 0) return false;
        ecrits += morceau;
        reste.remove_prefix(morceau);
    }
    return true;
}

}  // namespace

// The thread that carries bounded writes, one at a time. The fields of the
// write handed over are set while `libre` is signalled, read by the thread
// after `travail`, and its outcome is read after `libre` again: the events
// order the accesses.
struct SortieWindows::Porteur {
    HANDLE poignee;
    bool console;
    HANDLE travail = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE libre = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
    HANDLE fil = nullptr;

    std::string octets;
    std::size_t prefixe = 0;  // what ends a line cut earlier, before the bytes
    std::size_t ecrits = 0;
    bool complet = false;
    bool arret = false;
    std::atomic<bool> abandon{false};

    Porteur(HANDLE p, bool c) : poignee(p), console(c) {}

    static DWORD WINAPI Travailler(void* parametre) {
        auto& porteur = *static_cast<Porteur*>(parametre);
        for (;;) {
            ::WaitForSingleObject(porteur.travail, INFINITE);
            if (porteur.arret) return 0;
            porteur.complet =
                EcrireSurPoignee(porteur.poignee, porteur.console, porteur.octets, porteur.ecrits, &porteur.abandon);
            ::SetEvent(porteur.libre);
        }
    }

    bool Demarre() {
        if (travail == nullptr || libre == nullptr) return false;
        fil = ::CreateThread(nullptr, 0, &Travailler, this, 0, nullptr);
        return fil != nullptr;
    }

    bool Libre(DWORD attente) const { return ::WaitForSingleObject(libre, attente) == WAIT_OBJECT_0; }

    // Stops the write on its way. A cancel that comes before the thread is
    // in its write finds nothing to cancel, hence the retries; a handle
    // whose writes the system cannot cancel keeps the thread past them.
    bool Annuler() {
        abandon = true;
        for (int essai = 0; essai < 100; ++essai) {
            ::CancelSynchronousIo(fil);
            if (Libre(10)) return true;
        }
        return false;
    }

    void Confier(std::string texte, std::size_t debutTexte) {
        octets = std::move(texte);
        prefixe = debutTexte;
        ecrits = 0;
        complet = false;
        abandon = false;
        ::ResetEvent(libre);
        ::SetEvent(travail);
    }

    ~Porteur() {
        if (fil != nullptr) {
            arret = true;
            ::SetEvent(travail);
            ::WaitForSingleObject(fil, INFINITE);
            ::CloseHandle(fil);
        }
        if (travail != nullptr) ::CloseHandle(travail);
        if (libre != nullptr) ::CloseHandle(libre);
    }
};

SortieWindows::SortieWindows(void* poignee) : poignee_(Valide(poignee) ? poignee : nullptr) {
    DWORD mode = 0;
    console_ = poignee_ != nullptr && ::GetConsoleMode(poignee_, &mode) != 0;
}

SortieWindows::~SortieWindows() {
    // A thread still held by a write the system would not cancel is left to
    // the process's end, with what it uses.
    if (porteur_ && !Solder(DelaiDesMessages, true)) static_cast<void>(porteur_.release());
}

std::string SortieWindows::CaracteresEntiers(std::string_view octets) {
    if (!console_) return std::string(octets);
    enAttente_.append(octets);
    const std::size_t entiers = FinDesCaracteresEntiers(enAttente_);
    std::string texte = enAttente_.substr(0, entiers);
    enAttente_.erase(0, entiers);
    return texte;
}

SortieWindows::int_type SortieWindows::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char octet = traits_type::to_char_type(c);
    return xsputn(&octet, 1) == 1 ? c : traits_type::eof();
}

std::streamsize SortieWindows::xsputn(const char* octets, std::streamsize n) {
    if (poignee_ == nullptr) return 0;
    std::size_t ecrits = 0;
    const std::string texte = CaracteresEntiers(std::string_view(octets, static_cast<std::size_t>(n)));
    return EcrireSurPoignee(poignee_, console_, texte, ecrits) ? n : 0;
}

bool SortieWindows::Solder(std::chrono::milliseconds attente, bool annulerAuDela) {
    Porteur& porteur = *porteur_;
    if (!porteur.Libre(static_cast<DWORD>(attente.count())) && !(annulerAuDela && porteur.Annuler())) return false;
    if (!aSolder_) return true;
    aSolder_ = false;
    dernierComplet_ = porteur.complet;
    if (porteur.complet) {
        ligneCoupee_ = false;
    } else {
        // Only the end of a line cut earlier went: that line is ended.
        if (porteur.ecrits > porteur.prefixe) ligneCoupee_ = true;
        else if (porteur.ecrits == porteur.prefixe) ligneCoupee_ = false;
        if (enRoute_) ++perduesEnRoute_;
    }
    enRoute_ = false;
    return true;
}

bool SortieWindows::Ecrire(std::string_view octets, std::chrono::milliseconds attente) {
    if (poignee_ == nullptr) return false;
    if (!porteur_) {
        auto porteur = std::make_unique<Porteur>(static_cast<HANDLE>(poignee_), console_);
        if (!porteur->Demarre()) return false;
        porteur_ = std::move(porteur);
    }
    const auto limite = std::chrono::steady_clock::now() + attente;
    auto reste = [&] {
        const auto duree = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
        return std::max(duree, std::chrono::milliseconds(0));
    };
    // A write still on its way holds the handle: past this write's own bound
    // it is cancelled when this one may wait (the handle is not being
    // drained), and this one is refused.
    const bool attend = attente.count() > 0;
    if (!Solder(attente, attend) || (attend && reste().count() == 0)) return false;
    std::string texte = ligneCoupee_ ? "\n" : "";
    const std::size_t prefixe = texte.size();
    texte += CaracteresEntiers(octets);
    porteur_->Confier(std::move(texte), prefixe);
    aSolder_ = true;
    if (!attend) {
        enRoute_ = true;
        return true;
    }
    return Solder(reste(), true) && dernierComplet_;
}

int SortieWindows::PerduesEnRoute(std::chrono::milliseconds attente) {
    if (porteur_ && !Solder(attente, true) && enRoute_) return perduesEnRoute_ + 1;
    return perduesEnRoute_;
}


namespace {

void* StandardOuConsoleParente(DWORD quel) {
    const HANDLE donne = ::GetStdHandle(quel);
    if (Valide(donne) && ::GetFileType(donne) != FILE_TYPE_UNKNOWN) return donne;
    // Started from a command prompt: its console. A process the system has
    // already attached to one is refused with ERROR_ACCESS_DENIED.
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::GetLastError() != ERROR_ACCESS_DENIED) return nullptr;
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    return Valide(console) ? console : nullptr;
}

}  // namespace

void* ErreurStandardOuConsoleParente() { return StandardOuConsoleParente(STD_ERROR_HANDLE); }
void* SortieStandardOuConsoleParente() { return StandardOuConsoleParente(STD_OUTPUT_HANDLE); }

}  // namespace maj::win32

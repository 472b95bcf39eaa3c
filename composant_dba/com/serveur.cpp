// The stand-in as an in-process COM server: its class factories, and its
// registration under "DBA.CClient" and the CDynArray class.

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <string>

#include "identifiants.h"
#include "objets.h"
#include "platform/win32/texte_large.h"

#ifndef MAJ_MAGASIN_DBA
#error "MAJ_MAGASIN_DBA: the folder of the component's store, a constant of the build"
#endif

namespace composant_dba::com {
namespace {

// Set by DllMain on process attach. DllRegisterServer uses it to find the path of this DLL.
HMODULE module = nullptr;

// The store's folder: the build's constant; a build made for tests also
// takes it from the variable MAJ_MAGASIN_DBA of the process that loads the
// server, so that each test serves its own store.
std::string DossierMagasin() {
#ifdef MAJ_MAGASIN_DBA_VARIABLE
    // Called with no buffer, this returns the size needed including the terminator. Requiring more
    // than 1 skips both an unset and an empty variable.
    const DWORD requis = ::GetEnvironmentVariableW(L"MAJ_MAGASIN_DBA", nullptr, 0);
    if (requis > 1) {
        std::wstring valeur(requis, L'\0');
        // Here the return value is the length without the terminator. For a 4-character value,
        // requis is 5 and taille is 4. If the value grew between the two calls, taille reaches
        // requis and the build's constant is used instead.
        const DWORD taille = ::GetEnvironmentVariableW(L"MAJ_MAGASIN_DBA", valeur.data(), requis);
        if (taille > 0 && taille < requis) return maj::win32::Etroit(std::wstring_view(valeur.data(), taille));
    }
#endif
    return MAJ_MAGASIN_DBA;
}

// One class serves both CLSIDs: client_ chooses whether CreateInstance makes a client or an empty
// array.
class Fabrique : public IClassFactory {
public:
    explicit Fabrique(bool client) : client_(client) {}

    // Hands out the factory itself. The AddRef it makes counts as a server lock.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objet) override {
        if (!objet) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *objet = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *objet = nullptr;
        return E_NOINTERFACE;
    }
    // The two factories live as long as the module: their references count
    // as locks on it.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++verrousServeur); }
    // Neither method ever deletes: both factories are namespace-scope objects.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--verrousServeur); }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* englobant, REFIID iid, void** objet) override {
        if (!objet) return E_POINTER;
        *objet = nullptr;
        // Aggregation is refused: an outer unknown always gets CLASS_E_NOAGGREGATION.
        if (englobant) return CLASS_E_NOAGGREGATION;
        try {
            // Any exception, whether from allocation or from reading the store folder, is reported
            // as E_OUTOFMEMORY.
            ObjetRendu nouveau = client_ ? NouveauClientCom(DossierMagasin()) : NouveauTableauCom();
            // Ceder takes over the single reference. QueryInterface adds the caller's reference,
            // and Release drops the creation one. When QueryInterface fails, that Release destroys
            // the object.
            IDispatch* dispatch = nouveau.Ceder();
            const HRESULT hr = dispatch->QueryInterface(iid, objet);
            dispatch->Release();
            return hr;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL verrouiller) override {
        // This adjusts the same counter as the factories' AddRef and Release.
        verrouiller ? ++verrousServeur : --verrousServeur;
        return S_OK;
    }

private:
    bool client_;
};

Fabrique fabriqueClient(true);
Fabrique fabriqueTableau(false);

struct Classe {
    const wchar_t* clsid;
    const wchar_t* progid;
    const wchar_t* description;
};

// Registration and unregistration both walk this table, so they always cover the same keys.
constexpr Classe Classes[] = {
    {TEXTE_CLSID_CLIENT, PROGID_CLIENT, L"Composant DBA de remplacement : client"},
    {TEXTE_CLSID_TABLEAU, PROGID_TABLEAU, L"Composant DBA de remplacement : tableau dynamique"},
};

// Creates the key under HKEY_CLASSES_ROOT, with any missing parents, and writes a REG_SZ. A null
// `nom` writes the key's default value.
LONG Ecrire(const std::wstring& cle, const wchar_t* nom, const std::wstring& valeur) {
    HKEY h = nullptr;
    LONG statut = ::RegCreateKeyExW(HKEY_CLASSES_ROOT, cle.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    KEY_SET_VALUE, nullptr, &h, nullptr);
    if (statut != ERROR_SUCCESS) return statut;
    // The size in bytes includes the terminator. "Apartment" has 9 characters, so 10 × 2 = 20
    // bytes.
    statut = ::RegSetValueExW(h, nom, 0, REG_SZ, reinterpret_cast<const BYTE*>(valeur.c_str()),
                              static_cast<DWORD>((valeur.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(h);
    return statut;
}

LONG Effacer(const std::wstring& cle) {
    // RegDeleteTreeW clears the subkeys and values. The following RegDeleteKeyW removes the key
    // itself. An absent key counts as success, so unregistering twice succeeds.
    const LONG statut = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, cle.c_str());
    if (statut == ERROR_SUCCESS || statut == ERROR_FILE_NOT_FOUND) {
        const LONG racine = ::RegDeleteKeyW(HKEY_CLASSES_ROOT, cle.c_str());
        return racine == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : racine;
    }
    return statut;
}

HRESULT Desinscrire() {
    // Every key is attempted even after a failure. The status returned is the last failure met.
    LONG pire = ERROR_SUCCESS;
    for (const Classe& c : Classes) {
        for (const std::wstring& cle : {std::wstring(L"CLSID\\") + c.clsid, std::wstring(c.progid)})
            if (const LONG statut = Effacer(cle); statut != ERROR_SUCCESS) pire = statut;
    }
    return pire == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(pire);
}

}  // namespace
}  // namespace composant_dba::com

using namespace composant_dba::com;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD raison, LPVOID) {
    if (raison == DLL_PROCESS_ATTACH) {
        // Saved for GetModuleFileNameW. Thread attach and detach notifications are switched off
        // because nothing here uses them.
        module = instance;
        ::DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classe, REFIID iid, void** objet) {
    if (!objet) return E_POINTER;
    *objet = nullptr;
    // QueryInterface on the matching factory both checks the requested interface and takes the
    // caller's reference.
    if (IsEqualCLSID(classe, CLSID_CLIENT)) return fabriqueClient.QueryInterface(iid, objet);
    if (IsEqualCLSID(classe, CLSID_TABLEAU)) return fabriqueTableau.QueryInterface(iid, objet);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// Factory references are counted in verrousServeur, so a factory held by a client also keeps the
// DLL loaded.
STDAPI DllCanUnloadNow() { return objetsVivants == 0 && verrousServeur == 0 ? S_OK : S_FALSE; }

// Registered in process, apartment-threaded, under its programmatic and
// class identifiers. A 32-bit server lands in the 32-bit view of the
// registry by itself.
STDAPI DllRegisterServer() {
    wchar_t chemin[MAX_PATH * 4];
    // A return equal to the buffer size means the path was cut, and registration fails.
    const DWORD taille = ::GetModuleFileNameW(module, chemin, MAX_PATH * 4);
    if (taille == 0 || taille >= MAX_PATH * 4) return SELFREG_E_CLASS;
    for (const Classe& c : Classes) {
        const std::wstring classe = std::wstring(L"CLSID\\") + c.clsid;
        // All six writes run before any status is checked.
        const LONG statuts[] = {
            Ecrire(classe, nullptr, c.description),
            Ecrire(classe + L"\\InprocServer32", nullptr, std::wstring(chemin, taille)),
            Ecrire(classe + L"\\InprocServer32", L"ThreadingModel", L"Apartment"),
            Ecrire(classe + L"\\ProgID", nullptr, c.progid),
            Ecrire(c.progid, nullptr, c.description),
            Ecrire(std::wstring(c.progid) + L"\\CLSID", nullptr, c.clsid),
        };
        for (const LONG statut : statuts)
            if (statut != ERROR_SUCCESS) {
                // On any failed write, both classes' keys are removed again. That removal's own
                // outcome is absorbed, and the failure is reported as SELFREG_E_CLASS.
                maj::absorbee(maj::Erreur{static_cast<std::uint32_t>(Desinscrire())});  // what was written goes
                return SELFREG_E_CLASS;
            }
    }
    return S_OK;
}

STDAPI DllUnregisterServer() { return Desinscrire(); }

}  // extern "C"

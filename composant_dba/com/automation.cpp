/*
 * Provides a base for automation objects. It counts live objects, keeps its own reference count,
 * and maps member names to numbers through the member table it is given. Invoke wraps the
 * DISPPARAMS in Arguments, calls Appeler, and turns the Valeur it returns into the result VARIANT.
 * An Erreur is returned directly as an HRESULT or reported through EXCEPINFO. Exceptions from
 * Appeler are stopped inside Invoke.
 */
#include "automation.h"

#include <new>

#include "composant_dba/erreurs.h"
#include "platform/win32/texte_large.h"

namespace composant_dba::com {

// Raised in the constructor and lowered in the destructor. It is atomic so that objects created
// and released on different threads do not race on the count.
std::atomic<long> objetsVivants{0};
std::atomic<long> verrousServeur{0};

namespace {

// The argument itself, through a VARIANT passed by reference.
const VARIANT& Designe(const VARIANT& v) {
    // Only one level of indirection is followed, and only when the pointer is not null.
    if (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) return *v.pvarVal;
    return v;
}

// This is the standard automation form of an optional argument left out by the caller.
bool Omis(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// `v` converted to `type` as automation converts, by reference or not.
HRESULT Convertir(const VARIANT& v, VARTYPE type, VARIANT& sortie) {
    ::VariantInit(&sortie);
    VARIANT copie;
    ::VariantInit(&copie);
    // VariantCopyInd resolves any other by-reference type first. The copy is cleared on every
    // path, and `sortie` is initialised so that clearing it later is valid even after a failure.
    HRESULT hr = ::VariantCopyInd(&copie, const_cast<VARIANT*>(&v));
    if (SUCCEEDED(hr)) hr = ::VariantChangeType(&sortie, &copie, 0, type);
    ::VariantClear(&copie);
    return hr;
}

BSTR NouveauBstr(std::string_view utf8) {
    const std::wstring large = maj::win32::Large(utf8);
    // The BSTR is allocated with an explicit length, so embedded NUL characters are kept.
    return ::SysAllocStringLen(large.data(), static_cast<UINT>(large.size()));
}

// With a null `resultat` the value is dropped. Any alternative not listed leaves the result as
// VT_EMPTY.
void Remplir(Valeur&& valeur, VARIANT* resultat) {
    if (!resultat) return;
    ::VariantInit(resultat);
    if (auto* b = std::get_if<bool>(&valeur)) {
        resultat->vt = VT_BOOL;
        resultat->boolVal = *b ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (auto* n = std::get_if<std::int16_t>(&valeur)) {
        resultat->vt = VT_I2;
        resultat->iVal = *n;
    } else if (auto* t = std::get_if<std::string>(&valeur)) {
        resultat->vt = VT_BSTR;
        resultat->bstrVal = NouveauBstr(*t);
    } else if (auto* o = std::get_if<ObjetRendu>(&valeur)) {
        resultat->vt = VT_DISPATCH;
        resultat->pdispVal = o->Ceder();
    }
}

// Errors in the dispatch facility (the DISP_E_ codes) are returned by Invoke as they are, not
// wrapped in an exception.
bool DuMecanisme(Erreur erreur) { return HRESULT_FACILITY(static_cast<HRESULT>(erreur.numero)) == FACILITY_DISPATCH; }

}  // namespace

Resultat<std::string> Arguments::Texte(std::size_t k) const {
    const VARIANT& v = Designe((*this)[k]);
    // An omitted argument gives an empty string. Any value automation can convert is accepted, so
    // an integer 5 gives "5".
    if (Omis(v)) return std::string();
    VARIANT texte;
    if (FAILED(Convertir(v, VT_BSTR, texte))) return TYPE_ARGUMENT;
    std::string utf8 = maj::win32::Etroit(std::wstring_view(texte.bstrVal, ::SysStringLen(texte.bstrVal)));
    ::VariantClear(&texte);
    return utf8;
}

Resultat<std::int32_t> Arguments::Entier(std::size_t k) const {
    const VARIANT& v = Designe((*this)[k]);
    VARIANT entier;
    // Unlike Texte, an omitted argument is an error here. The text "12" converts to 12.
    if (Omis(v) || FAILED(Convertir(v, VT_I4, entier))) return TYPE_ARGUMENT;
    return static_cast<std::int32_t>(entier.lVal);
}

ObjetAutomation::ObjetAutomation(const IID& identifiant, std::span<const Membre> membres)
    : interface_(identifiant), membres_(membres) {
    ++objetsVivants;
}

ObjetAutomation::~ObjetAutomation() { --objetsVivants; }

HRESULT ObjetAutomation::QueryInterface(REFIID iid, void** objet) {
    if (!objet) return E_POINTER;
    // All three interfaces get the same pointer, and the reference is added before returning, as
    // COM requires.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, interface_)) {
        *objet = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *objet = nullptr;
    return E_NOINTERFACE;
}

ULONG ObjetAutomation::AddRef() { return ++references_; }

ULONG ObjetAutomation::Release() {
    const ULONG reste = --references_;
    // The count is taken into a local before deleting, so no member is read after `delete this`.
    if (reste == 0) delete this;
    return reste;
}

HRESULT ObjetAutomation::GetTypeInfoCount(UINT* nombre) {
    // Without type information, callers have to resolve members through GetIDsOfNames.
    if (!nombre) return E_POINTER;
    *nombre = 0;
    return S_OK;
}

HRESULT ObjetAutomation::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT ObjetAutomation::GetIDsOfNames(REFIID, LPOLESTR* noms, UINT nombre, LCID, DISPID* numeros) {
    if (!noms || !numeros) return E_POINTER;
    if (nombre == 0) return S_OK;
    numeros[0] = DISPID_UNKNOWN;
    // Comparison is ordinal and ignores case, so "texte" finds "Texte". The loop does not stop at
    // a match, so with duplicate names the last one wins.
    for (const Membre& membre : membres_)
        if (noms[0] && ::CompareStringOrdinal(noms[0], -1, membre.nom, -1, TRUE) == CSTR_EQUAL)
            numeros[0] = membre.numero;
    // No member takes named arguments.
    for (UINT k = 1; k < nombre; ++k) numeros[k] = DISPID_UNKNOWN;
    // With extra names, the first name's number is still filled in, but the call reports
    // DISP_E_UNKNOWNNAME.
    return numeros[0] != DISPID_UNKNOWN && nombre == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

HRESULT ObjetAutomation::Invoke(DISPID membre, REFIID, LCID, WORD drapeaux, DISPPARAMS* parametres,
                                VARIANT* resultat, EXCEPINFO* exception, UINT* argumentFautif) {
    // Both outputs are reset first, so that no early return leaves stale values in them.
    if (argumentFautif) *argumentFautif = 0;
    if (resultat) ::VariantInit(resultat);
    // Only the value assigned by a property put may be named.
    if (parametres && parametres->cNamedArgs > 0 &&
        !((drapeaux & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && parametres->cNamedArgs == 1 &&
          parametres->rgdispidNamedArgs && parametres->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT))
        return DISP_E_NONAMEDARGS;
    Resultat<Valeur> rendu = Erreur{static_cast<std::uint32_t>(E_UNEXPECTED)};
    // No exception of this library crosses into the caller.
    try {
        // A bad_alloc becomes E_OUTOFMEMORY and anything else becomes E_UNEXPECTED.
        rendu = Appeler(membre, drapeaux, Arguments(parametres));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
    if (rendu.ok()) {
        Remplir(std::move(*rendu), resultat);
        return S_OK;
    }
    const Erreur erreur = rendu.erreur();
    // Escapes the fields of the store's tab-separated lines and reads them back. Echapper writes
    // "\" as "\\" and each control byte as "\xHH", and Desechapper accepts only that exact form,
    // so LigneDeChamps and ChampsDeLigne give back any list of fields that holds at least one
    // field. Montrer shows control bytes the same way but leaves "\" single, so its output is for
    // reading and cannot be read back. EstUtf8Valide checks text byte by byte for well-formed
    // UTF-8.
    if (DuMecanisme(erreur)) return static_cast<HRESULT>(erreur.numero);
    // A caller that takes no exception detail gets the number as the result.
    if (!exception) return static_cast<HRESULT>(erreur.numero) < 0 ? static_cast<HRESULT>(erreur.numero) : E_FAIL;
    {
        *exception = EXCEPINFO{};
        // Automation expects exactly one of wCode and scode to be set, so numbers up to 0xFFFF go
        // into wCode and larger ones into scode. The caller frees both BSTRs.
        if (erreur.numero <= 0xFFFF)
            exception->wCode = static_cast<WORD>(erreur.numero);
        else
            exception->scode = static_cast<SCODE>(erreur.numero);
        exception->bstrSource = NouveauBstr("DBA.CClient");
        exception->bstrDescription = NouveauBstr(DescriptionErreur(erreur));
    }
    return DISP_E_EXCEPTION;
}

}  // namespace composant_dba::com

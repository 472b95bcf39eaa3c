/*
 * Implements a minimal IDispatch with a hand-kept reference count and a file-wide count of live
 * instances, which the tests check to prove every reference was given back. GetIDsOfNames maps one
 * name, ignoring case, to a member from the Noms table. Invoke then checks the argument count and
 * types for that member and either returns a value, writes through by-reference arguments, or
 * fails in one of several error forms. The default member keeps a whole text and a map of indexed
 * texts between calls.
 */
#include "com/objet_essai.h"

#include <array>
#include <cwchar>
#include <string_view>

namespace maj::test {

namespace {

// Raised in the constructor and lowered in the destructor, so it counts objects still alive across
// all instances.
int vivants = 0;

constexpr std::array<std::pair<std::wstring_view, DISPID>, 6> Noms{{
    {L"Renvoyer", ObjetEssai::Renvoyer},
    {L"Ordre", ObjetEssai::Ordre},
    {L"Compter", ObjetEssai::Compter},
    {L"Echouer", ObjetEssai::Echouer},
    {L"Objet", ObjetEssai::Objet},
    {L"Nombre", ObjetEssai::Nombre},
}};

std::wstring Texte(const VARIANT& v) {
    // A by-reference string is read through its pointer, and any other type yields a null BSTR. A
    // null BSTR reads as an empty text because SysStringLen of null is 0.
    const BSTR b = v.vt == (VT_BYREF | VT_BSTR) ? *v.pbstrVal : v.vt == VT_BSTR ? v.bstrVal : nullptr;
    return std::wstring(b ? b : L"", ::SysStringLen(b));
}

void RendreTexte(VARIANT* resultat, std::wstring_view texte) {
    // A caller that wants no result passes a null pointer, and then nothing is allocated.
    if (!resultat) return;
    resultat->vt = VT_BSTR;
    resultat->bstrVal = ::SysAllocStringLen(texte.data(), static_cast<UINT>(texte.size()));
}

// Invoke's Differee branch leaves EXCEPINFO empty and points pfnDeferredFillIn here, so the caller
// must call this to obtain the code and description. The pointer is cleared once the structure is
// filled.
HRESULT STDMETHODCALLTYPE Remplir(EXCEPINFO* exception) {
    exception->scode = static_cast<SCODE>(0x80040019);
    exception->bstrDescription = ::SysAllocString(L"remplie plus tard");
    exception->pfnDeferredFillIn = nullptr;
    return S_OK;
}

}  // namespace

ObjetEssai::ObjetEssai() { ++vivants; }
ObjetEssai::~ObjetEssai() { --vivants; }
int ObjetEssai::Vivants() { return vivants; }

HRESULT ObjetEssai::QueryInterface(REFIID iid, void** objet) {
    if (!objet) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
        *objet = static_cast<IDispatch*>(this);
        // The interface handed out counts as a new reference, which the caller must Release.
        AddRef();
        return S_OK;
    }
    *objet = nullptr;
    return E_NOINTERFACE;
}

ULONG ObjetEssai::AddRef() { return ++references_; }

ULONG ObjetEssai::Release() {
    const ULONG reste = --references_;
    // The object deletes itself on the last release, which is why its destructor is private and it
    // is created only with new.
    if (reste == 0) delete this;
    return reste;
}

HRESULT ObjetEssai::GetTypeInfoCount(UINT* nombre) {
    *nombre = 0;
    return S_OK;
}

HRESULT ObjetEssai::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT ObjetEssai::GetIDsOfNames(REFIID, LPOLESTR* noms, UINT nombre, LCID, DISPID* ids) {
    // Only a single name is resolved, so asking for named parameters fails.
    if (nombre != 1) return DISP_E_UNKNOWNNAME;
    for (const auto& [nom, id] : Noms) {
        // The case-insensitive comparison lets "ordre" find Ordre.
        if (_wcsicmp(nom.data(), noms[0]) == 0) {
            ids[0] = id;
            return S_OK;
        }
    }
    ids[0] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT ObjetEssai::Invoke(DISPID membre, REFIID, LCID, WORD genre, DISPPARAMS* p, VARIANT* resultat,
                           EXCEPINFO* exception, UINT*) {
    // Arguments in the caller's order: the array holds them last first.
    auto argument = [p](UINT i) -> VARIANT& { return p->rgvarg[p->cArgs - 1 - i]; };
    // A property put must pass its value as the single named argument DISPID_PROPERTYPUT, and any
    // other call must pass no named argument.
    const bool ecriture = genre & DISPATCH_PROPERTYPUT;
    if (ecriture && (p->cNamedArgs != 1 || p->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT))
        return DISP_E_PARAMNOTOPTIONAL;
    if (!ecriture && p->cNamedArgs != 0) return DISP_E_NONAMEDARGS;

    switch (membre) {
    case DISPID_VALUE:
        if (ecriture) {
            // With (2, "valeur 2") put, the index sits in rgvarg[1].
            const std::wstring valeur = Texte(p->rgvarg[0]);  // the assigned value comes first
            if (p->cArgs == 1) texte_ = valeur;
            else if (p->cArgs == 2 && p->rgvarg[1].vt == VT_I4) champs_[p->rgvarg[1].lVal] = valeur;
            else return DISP_E_BADPARAMCOUNT;
            return S_OK;
        }
        // Reading an index not yet assigned inserts an empty text into champs_ and returns it.
        if (p->cArgs == 0) RendreTexte(resultat, texte_);
        else if (p->cArgs == 1 && argument(0).vt == VT_I4) RendreTexte(resultat, champs_[argument(0).lVal]);
        else return DISP_E_BADPARAMCOUNT;
        return S_OK;
    case Renvoyer: {
        // The caller's BSTR is read, freed and replaced with the longer text, while the result
        // carries the old text.
        if (p->cArgs != 1 || argument(0).vt != (VT_BYREF | VT_BSTR)) return DISP_E_TYPEMISMATCH;
        const std::wstring ancien = Texte(argument(0));
        ::SysFreeString(*argument(0).pbstrVal);
        const std::wstring nouveau = ancien + L" (relu)";
        *argument(0).pbstrVal = ::SysAllocStringLen(nouveau.data(), static_cast<UINT>(nouveau.size()));
        RendreTexte(resultat, ancien);
        return S_OK;
    }
    case Ordre: {
        if (p->cArgs != 3) return DISP_E_BADPARAMCOUNT;
        RendreTexte(resultat, Texte(argument(0)) + L"|" + Texte(argument(1)) + L"|" + Texte(argument(2)));
        return S_OK;
    }
    case Compter:
        if (p->cArgs != 1 || argument(0).vt != (VT_BYREF | VT_I4)) return DISP_E_TYPEMISMATCH;
        // Increments the caller's integer through its pointer, so 41 becomes 42.
        ++*argument(0).plVal;
        return S_OK;
    case Echouer: {
        if (p->cArgs != 2 || argument(0).vt != VT_I4 || argument(1).vt != (VT_BYREF | VT_BSTR))
            return DISP_E_TYPEMISMATCH;
        ::SysFreeString(*argument(1).pbstrVal);
        *argument(1).pbstrVal = ::SysAllocString(L"écrit avant l'échec");
        // The reference text was rewritten before any failure, so a test can see whether the
        // caller copies it back on error.
        switch (argument(0).lVal) {
        case Direct:
            // Returned as is, without EXCEPINFO, so the caller's error number is this HRESULT
            // itself.
            return E_ACCESSDENIED;
        case Exception:
            exception->scode = static_cast<SCODE>(0x80040006);
            exception->bstrSource = ::SysAllocString(L"Essai");
            exception->bstrDescription = ::SysAllocString(L"ouverture refusée");
            return DISP_E_EXCEPTION;
        case Differee:
            exception->pfnDeferredFillIn = Remplir;
            return DISP_E_EXCEPTION;
        case CodeCourt:
            // A nonzero wCode with scode left unset is the other way an EXCEPINFO can carry its
            // error.
            exception->wCode = 1001;
            exception->bstrDescription = ::SysAllocString(L"code court");
            return DISP_E_EXCEPTION;
        default:
            // An unknown mode fails as an invalid argument.
            return E_INVALIDARG;
        }
    }
    case Objet:
        if (p->cArgs != 1 || argument(0).vt != VT_I4) return DISP_E_TYPEMISMATCH;
        resultat->vt = VT_DISPATCH;
        // A new object starts with its one reference owned by the result VARIANT, while 0 gives a
        // null pointer still typed VT_DISPATCH.
        resultat->pdispVal = argument(0).lVal ? new ObjetEssai : nullptr;
        return S_OK;
    case Nombre:
        resultat->vt = VT_I4;
        resultat->lVal = 7;
        return S_OK;
    default:
        // Members unknown by DISPID fail here, while unknown names have already failed in
        // GetIDsOfNames.
        return DISP_E_MEMBERNOTFOUND;
    }
}

}  // namespace maj::test

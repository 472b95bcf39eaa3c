/*
 * Wraps IDispatch automation. Text crosses between UTF-8 and UTF-16 BSTRs, results are converted
 * by VariantChangeType, and Argument turns values and by-reference targets into VARIANTs for
 * Invoke. ObjetDispatch::Appeler resolves a member name to a DISPID, lays the arguments out in
 * reverse, invokes, turns an exception report into an Erreur plus a description, and on success
 * copies by-reference values back to their targets. CreerObjet and Interroger produce the
 * ObjetDispatch objects these calls go through, each holding the interface that was asked for.
 */
#include "platform/win32/com/dispatch.h"

#include <new>
#include <vector>

#include "platform/win32/texte_large.h"

namespace maj::win32 {

namespace {

// The length is given explicitly, so embedded NULs are kept. A failed allocation throws instead of
// returning a null BSTR.
BSTR Allouer(std::string_view utf8) {
    const std::wstring large = Large(utf8);
    BSTR b = ::SysAllocStringLen(large.data(), static_cast<UINT>(large.size()));
    if (!b) throw std::bad_alloc();
    return b;
}

// The class of a programmatic identifier, or of an identifier in braces.
Resultat<CLSID> Classe(std::string_view identifiant) {
    // A leading brace selects parsing of a GUID string. Any other text, such as "DBA.CClient", is
    // looked up as a programmatic identifier in the registry.
    const std::wstring large = Large(identifiant);
    // Both functions would stop at a NUL and look up another name.
    if (large.find(L'\0') != std::wstring::npos) return ERR_ARGUMENT_INVALIDE;
    CLSID classe{};
    const HRESULT hr = identifiant.starts_with('{') ? ::IIDFromString(large.c_str(), &classe)
                                                     : ::CLSIDFromProgID(large.c_str(), &classe);
    if (FAILED(hr)) return DepuisHresult(hr);
    return classe;
}

}  // namespace

Bstr::Bstr(std::string_view utf8) : b_(Allouer(utf8)) {}

// Reads by SysStringLen, so embedded NULs survive. A null BSTR has length 0 and gives "".
std::string Bstr::Texte() const { return Etroit(std::wstring_view(b_, ::SysStringLen(b_))); }

Variant Variant::Texte(std::string_view utf8) {
    Variant v;
    v.v_.vt = VT_BSTR;
    v.v_.bstrVal = Allouer(utf8);
    return v;
}

Variant Variant::Entier(std::int32_t n) {
    Variant v;
    v.v_.vt = VT_I4;
    v.v_.lVal = n;
    return v;
}

namespace {

// The value converted to `type` by the automation's own rules, into `cible`.
HRESULT Convertir(const VARIANT& source, VARTYPE type, Variant& cible) {
    // The cast is needed because VariantChangeType takes a non-const source pointer. The converted
    // value goes into a separate, freshly made Variant.
    return ::VariantChangeType(cible.get(), const_cast<VARIANT*>(&source), 0, type);
}

}  // namespace

Resultat<std::string> Variant::EnTexte() const {
    Variant texte;
    if (const HRESULT hr = Convertir(v_, VT_BSTR, texte); FAILED(hr)) return DepuisHresult(hr);
    const BSTR b = texte.get()->bstrVal;
    return Etroit(std::wstring_view(b, ::SysStringLen(b)));
}

Resultat<bool> Variant::EnBooleen() const {
    Variant booleen;
    if (const HRESULT hr = Convertir(v_, VT_BOOL, booleen); FAILED(hr)) return DepuisHresult(hr);
    // Any value other than VARIANT_FALSE counts as true.
    return booleen.get()->boolVal != VARIANT_FALSE;
}

Resultat<std::int16_t> Variant::EnEntier16() const {
    Variant entier;
    if (const HRESULT hr = Convertir(v_, VT_I2, entier); FAILED(hr)) return DepuisHresult(hr);
    return static_cast<std::int16_t>(entier.get()->iVal);
}

// Accepts only an object reference, held directly or by VT_UNKNOWN. A null pointer of either kind
// gives an empty Ref and no error.
Resultat<Ref<IDispatch>> Variant::EnObjet() const {
    Ref<IDispatch> objet;
    if (v_.vt == VT_DISPATCH) {
        if (v_.pdispVal) {
            // AddRef before Adopter, so the variant and the returned Ref each hold their own
            // reference.
            v_.pdispVal->AddRef();
            objet = Ref<IDispatch>::Adopter(v_.pdispVal);
        }
        return objet;
    }
    if (v_.vt == VT_UNKNOWN) {
        if (!v_.punkVal) return objet;
        // QueryInterface adds the reference that the Ref receives.
        const HRESULT hr = v_.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(objet.Emplacement()));
        if (FAILED(hr)) return DepuisHresult(hr);
        return objet;
    }
    return DepuisHresult(DISP_E_TYPEMISMATCH);
}

Argument Argument::Valeur(std::string_view texte) {
    Argument a;
    a.valeur_ = Variant::Texte(texte);
    return a;
}

Argument Argument::Valeur(std::int32_t n) {
    Argument a;
    a.valeur_ = Variant::Entier(n);
    return a;
}

// Keeps only a pointer: the string must outlive the call, because Rapporter writes back into it.
Argument Argument::TexteParReference(std::string& texte) {
    Argument a;
    a.cibleTexte_ = &texte;
    return a;
}

Argument Argument::EntierParReference(std::int32_t& n) {
    Argument a;
    a.cibleEntier_ = &n;
    return a;
}

// For a by-reference argument, the target is copied into a member of this Argument, and the
// VARIANT points to that member so the callee can replace it. The Argument must therefore stay in
// place until Rapporter.
VARIANT Argument::Preparer() {
    VARIANT v;
    ::VariantInit(&v);
    if (cibleTexte_) {
        texteReference_ = Bstr(*cibleTexte_);
        v.vt = VT_BYREF | VT_BSTR;
        v.pbstrVal = texteReference_.Adresse();
    } else if (cibleEntier_) {
        entierReference_ = *cibleEntier_;
        v.vt = VT_BYREF | VT_I4;
        v.plVal = &entierReference_;
    } else {
        // Lent to the callee, which must not free it: the holder stays the owner.
        v = *valeur_.get();
    }
    return v;
}

void Argument::Rapporter() {
    // The callee's replacement BSTR is now owned by texteReference_ and is read back as UTF-8.
    if (cibleTexte_) *cibleTexte_ = texteReference_.Texte();
    if (cibleEntier_) *cibleEntier_ = static_cast<std::int32_t>(entierReference_);
}

Resultat<Variant> ObjetDispatch::Appeler(std::string_view nom, Acces acces, std::span<Argument> arguments) {
    derniere_ = {};
    // An object that was never obtained fails every call here, before any COM call is made.
    if (!objet_) return ERR_OBJET_ABSENT;
    std::wstring large = Large(nom);
    LPOLESTR noms[] = {large.data()};
    DISPID membre = DISPID_UNKNOWN;
    // The name is resolved again on every call, and nothing is cached.
    const HRESULT hr = objet_->GetIDsOfNames(IID_NULL, noms, 1, LOCALE_USER_DEFAULT, &membre);
    if (FAILED(hr)) return DepuisHresult(hr);
    return Appeler(membre, acces, arguments);
}

Resultat<Variant> ObjetDispatch::Appeler(DISPID membre, Acces acces, std::span<Argument> arguments) {
    derniere_ = {};
    if (!objet_) return ERR_OBJET_ABSENT;

    // The last argument comes first in the array.
    std::vector<VARIANT> valeurs(arguments.size());
    // Invoke expects the arguments in reverse. For example, arguments [a, b, c] become valeurs [c,
    // b, a].
    for (std::size_t i = 0; i < arguments.size(); ++i)
        valeurs[arguments.size() - 1 - i] = arguments[i].Preparer();
    // Its address is stored in parametres, so it must stay alive through Invoke.
    DISPID nommeEcriture = DISPID_PROPERTYPUT;
    DISPPARAMS parametres{valeurs.data(), nullptr, static_cast<UINT>(valeurs.size()), 0};
    if (acces == Acces::Ecriture) {
        // The value assigned is a named argument.
        parametres.rgdispidNamedArgs = &nommeEcriture;
        parametres.cNamedArgs = 1;
    }

    Variant resultat;
    EXCEPINFO exception{};
    UINT argumentFautif = 0;
    // A write asks for no result, so a write returns an empty Variant on success.
    HRESULT hr = objet_->Invoke(membre, IID_NULL, LOCALE_USER_DEFAULT, static_cast<WORD>(acces), &parametres,
                                acces == Acces::Ecriture ? nullptr : resultat.get(), &exception, &argumentFautif);
    if (hr == DISP_E_EXCEPTION && exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
    // The object hands these over to the caller, whatever the outcome.
    Bstr source, description, aide;
    *source.Adresse() = exception.bstrSource;
    *description.Adresse() = exception.bstrDescription;
    *aide.Adresse() = exception.bstrHelpFile;

    // Picks the error from the report. A non-zero scode, for example 0x80004005, goes through
    // DepuisHresult. Otherwise a non-zero wCode, such as 1001, is returned as is, as the
    // component's own number. When both are zero, DISP_E_EXCEPTION itself is reported.
    if (hr == DISP_E_EXCEPTION) {
        derniere_ = {source.Texte(), description.Texte()};
        if (exception.scode != 0)
            hr = exception.scode;
        else if (exception.wCode != 0)
            return Erreur{exception.wCode};
    }
    if (FAILED(hr)) return DepuisHresult(hr);
    // Only after success: a failed call leaves the caller's strings and integers untouched.
    for (Argument& argument : arguments) argument.Rapporter();
    return resultat;
}

Resultat<ObjetDispatch> Interroger(const Ref<IDispatch>& objet, const IID& iid) {
    if (!objet) return ObjetDispatch();
    Ref<IDispatch> demandee;
    // The pointer obtained is used as an IDispatch, so `iid` must name an interface that derives
    // from IDispatch.
    const HRESULT hr = objet->QueryInterface(iid, reinterpret_cast<void**>(demandee.Emplacement()));
    if (FAILED(hr)) return DepuisHresult(hr);
    return ObjetDispatch(std::move(demandee));
}

Resultat<ObjetDispatch> CreerObjet(std::string_view identifiant, const IID& iid) {
    auto classe = Classe(identifiant);
    if (!classe.ok()) return classe.erreur();
    // In this process when the class is an in-process library (as the
    // component is), or in its own server process when it is registered so;
    // never on another machine.
    Ref<IDispatch> objet;
    // The class is asked for `iid` directly. This fails when the thread has not entered COM.
    const HRESULT hr = ::CoCreateInstance(*classe, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, iid,
                                          reinterpret_cast<void**>(objet.Emplacement()));
    if (FAILED(hr)) return DepuisHresult(hr);
    return ObjetDispatch(std::move(objet));
}

}  // namespace maj::win32

#pragma once
// A dispatch interface written by hand: a table of members, called by name
// (case-insensitive, as automation clients expect) or by number through
// IDispatch. There is no type library: GetTypeInfoCount answers 0.
//
// A member either gives a value or fails with a number. The component's own
// numbers reach the caller as DISP_E_EXCEPTION with EXCEPINFO (scode, or
// wCode for a number that fits in 16 bits; the source and the component's
// description); the dispatch mechanism's own failures (unknown member, wrong
// argument count or type) are Invoke's result.

#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>

#include "commun/erreur.h"

namespace composant_dba::com {

using maj::Erreur;
using maj::Resultat;

// Objects alive and server locks, for DllCanUnloadNow.
extern std::atomic<long> objetsVivants;
extern std::atomic<long> verrousServeur;

struct Membre {
    const wchar_t* nom;
    DISPID numero;
};

// An object handed to the caller; the reference it holds goes with it.
class ObjetRendu {
public:
    explicit ObjetRendu(IDispatch* objet) : objet_(objet) {}
    ObjetRendu(const ObjetRendu&) = delete;
    ObjetRendu& operator=(const ObjetRendu&) = delete;
    ObjetRendu(ObjetRendu&& autre) noexcept : objet_(autre.objet_) { autre.objet_ = nullptr; }
    ObjetRendu& operator=(ObjetRendu&& autre) noexcept {
        std::swap(objet_, autre.objet_);
        return *this;
    }
    ~ObjetRendu() {
        if (objet_) objet_->Release();
    }
    IDispatch* Ceder() { return std::exchange(objet_, nullptr); }

private:
    IDispatch* objet_;
};

using Valeur = std::variant<std::monostate, bool, std::int16_t, std::string, ObjetRendu>;

// A call's arguments in the caller's order (DISPPARAMS holds them the other
// way round), by value or by reference.
class Arguments {
public:
    explicit Arguments(const DISPPARAMS* parametres) : parametres_(parametres) {}
    std::size_t Nombre() const { return parametres_ ? parametres_->cArgs : 0; }
    const VARIANT& operator[](std::size_t k) const { return parametres_->rgvarg[Nombre() - 1 - k]; }

    // The text the argument holds, converted as automation converts it;
    // missing (an omitted optional argument) reads as the empty text.
    Resultat<std::string> Texte(std::size_t k) const;
    Resultat<std::int32_t> Entier(std::size_t k) const;

private:
    const DISPPARAMS* parametres_;
};

// The failures of the dispatch mechanism itself.
inline constexpr Erreur MEMBRE_INCONNU{static_cast<std::uint32_t>(DISP_E_MEMBERNOTFOUND)};
inline constexpr Erreur NOMBRE_ARGUMENTS{static_cast<std::uint32_t>(DISP_E_BADPARAMCOUNT)};
inline constexpr Erreur TYPE_ARGUMENT{static_cast<std::uint32_t>(DISP_E_TYPEMISMATCH)};

class ObjetAutomation : public IDispatch {
public:
    ObjetAutomation(const IID& identifiant, std::span<const Membre> membres);
    virtual ~ObjetAutomation();
    ObjetAutomation(const ObjetAutomation&) = delete;
    ObjetAutomation& operator=(const ObjetAutomation&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objet) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* nombre) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* noms, UINT nombre, LCID, DISPID* numeros) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID membre, REFIID, LCID, WORD drapeaux, DISPPARAMS* parametres,
                                     VARIANT* resultat, EXCEPINFO* exception, UINT* argumentFautif) override;

protected:
    // `drapeaux`: DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT.
    virtual Resultat<Valeur> Appeler(DISPID membre, WORD drapeaux, const Arguments& arguments) = 0;

private:
    const IID& interface_;
    std::span<const Membre> membres_;
    std::atomic<ULONG> references_{1};
};

// A new object of class T, holding the one reference the caller gets.
template <class T, class... A>
ObjetRendu Rendre(A&&... arguments) {
    return ObjetRendu(new T(std::forward<A>(arguments)...));
}

}  // namespace composant_dba::com

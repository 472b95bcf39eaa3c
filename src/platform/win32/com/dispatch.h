#pragma once
// Late binding: objects created from their identifiers and called by name
// through IDispatch, with the texts of this program (UTF-8) turned into the
// automation's wide strings and back. Each owned resource (interface pointer,
// BSTR, VARIANT) is released by its own small holder, on every way out.

#include <windows.h>
#include <oaidl.h>
#include <ole2.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "commun/erreur.h"

namespace maj::win32 {

// The error number of a failed COM call: the HRESULT's 32 bits.
inline Erreur DepuisHresult(HRESULT hr) { return Erreur{static_cast<std::uint32_t>(hr)}; }

// An interface pointer that holds one reference.
template <class Interface>
class Ref {
public:
    Ref() = default;
    // Takes over a reference the caller already holds.
    static Ref Adopter(Interface* p) {
        Ref ref;
        ref.p_ = p;
        return ref;
    }
    Ref(const Ref& autre) : p_(autre.p_) {
        if (p_) p_->AddRef();
    }
    Ref(Ref&& autre) noexcept : p_(std::exchange(autre.p_, nullptr)) {}
    Ref& operator=(Ref autre) noexcept {
        std::swap(p_, autre.p_);
        return *this;
    }
    ~Ref() {
        if (p_) p_->Release();
    }

    Interface* get() const { return p_; }
    Interface* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // The slot a creation function writes a new reference into; the one held
    // so far is released first.
    Interface** Emplacement() {
        *this = Ref();
        return &p_;
    }

private:
    Interface* p_ = nullptr;
};

// An owned BSTR.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(std::string_view utf8);
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& autre) noexcept : b_(std::exchange(autre.b_, nullptr)) {}
    Bstr& operator=(Bstr&& autre) noexcept {
        std::swap(b_, autre.b_);
        return *this;
    }
    ~Bstr() { ::SysFreeString(b_); }

    BSTR get() const { return b_; }
    // Where a callee writes a by-reference string: it frees what lies there
    // before writing its own, and this holder frees whatever it left.
    BSTR* Adresse() { return &b_; }
    // Whole text, embedded NULs included (a null BSTR is the empty text).
    std::string Texte() const;

private:
    BSTR b_ = nullptr;
};

// An owned VARIANT, cleared on destruction.
class Variant {
public:
    Variant() { ::VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    Variant(Variant&& autre) noexcept : v_(autre.v_) { ::VariantInit(&autre.v_); }
    Variant& operator=(Variant&& autre) noexcept {
        std::swap(v_, autre.v_);
        return *this;
    }
    ~Variant() { ::VariantClear(&v_); }

    static Variant Texte(std::string_view utf8);
    static Variant Entier(std::int32_t n);

    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }
    VARTYPE type() const { return v_.vt; }

    // The value converted as automation converts it.
    Resultat<std::string> EnTexte() const;
    Resultat<bool> EnBooleen() const;
    Resultat<std::int16_t> EnEntier16() const;
    // An object result: VT_DISPATCH, or VT_UNKNOWN asked for IDispatch. An
    // empty object reference is a success holding no object.
    Resultat<Ref<IDispatch>> EnObjet() const;

private:
    VARIANT v_;
};

// One argument of a call, in the caller's order. A by-reference argument
// points at the caller's variable, which receives what the callee wrote back.
class Argument {
public:
    static Argument Valeur(std::string_view texte);
    static Argument Valeur(std::int32_t n);
    static Argument TexteParReference(std::string& texte);
    static Argument EntierParReference(std::int32_t& n);

    Argument(const Argument&) = delete;
    Argument& operator=(const Argument&) = delete;
    Argument(Argument&&) = default;
    Argument& operator=(Argument&&) = default;

private:
    Argument() = default;
    friend class ObjetDispatch;

    // What goes into the call's argument array; it points into this object,
    // so an argument stays in place for the length of the call.
    VARIANT Preparer();
    // After a successful call: the written-back value into the caller's variable.
    void Rapporter();

    Variant valeur_;
    Bstr texteReference_;
    LONG entierReference_ = 0;
    std::string* cibleTexte_ = nullptr;
    std::int32_t* cibleEntier_ = nullptr;
};

// What the object said about its last failure (EXCEPINFO), kept for a
// message or a journal; the error number itself is what callers test.
struct DetailErreur {
    std::string source;
    std::string description;
};

enum class Acces : WORD {
    Methode = DISPATCH_METHOD | DISPATCH_PROPERTYGET,
    Lecture = DISPATCH_PROPERTYGET,
    Ecriture = DISPATCH_PROPERTYPUT,
};

// An object called by name. An error comes back as the object's own 32-bit
// number: Invoke's result, or for DISP_E_EXCEPTION the code the object put in
// EXCEPINFO.
class ObjetDispatch {
public:
    ObjetDispatch() = default;
    explicit ObjetDispatch(Ref<IDispatch> objet) : objet_(std::move(objet)) {}

    IDispatch* get() const { return objet_.get(); }
    explicit operator bool() const { return static_cast<bool>(objet_); }

    Resultat<Variant> Appeler(std::string_view nom, Acces acces, std::span<Argument> arguments = {});
    // By member number, for the default member (DISPID_VALUE) and the enumerator (DISPID_NEWENUM).
    Resultat<Variant> Appeler(DISPID membre, Acces acces, std::span<Argument> arguments = {});

    // Left by the last failed call; empty when the object gave no detail.
    const DetailErreur& DerniereErreur() const { return derniere_; }

private:
    Ref<IDispatch> objet_;
    DetailErreur derniere_;
};

// Creates an object from a programmatic identifier ("Scripting.FileSystemObject")
// or a class identifier in braces, and asks it for the interface `iid`, which
// must be a dispatch interface.
Resultat<ObjetDispatch> CreerObjet(std::string_view identifiant, const IID& iid);
// Asks an object for the dispatch interface `iid`; an empty reference stays empty.
Resultat<ObjetDispatch> Interroger(const Ref<IDispatch>& objet, const IID& iid);

}  // namespace maj::win32

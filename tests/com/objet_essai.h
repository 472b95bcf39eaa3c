#pragma once
// A small automation object of the tests' own, to see what the late-binding
// helper really sends and how it reads what comes back: the order of the
// arguments, by-reference values written back, the assigned value of a
// property put, errors in each form an object may give them, object results.

#include <windows.h>
#include <oaidl.h>

#include <map>
#include <string>

namespace maj::test {

class ObjetEssai final : public IDispatch {
public:
    enum Membre : DISPID {
        Renvoyer = 1,  // (text by reference): appends " (relu)" to it, returns the text it had
        Ordre,         // (a, b, c): returns "a|b|c"
        Compter,       // (integer by reference): adds 1 to it
        Echouer,       // (mode, text by reference): writes the text, then fails as the mode says
        Objet,         // (n): a new object when n is not 0, an empty reference otherwise
        Nombre,        // returns 7
    };
    enum Echec : LONG { Direct = 1, Exception, Differee, CodeCourt };

    ObjetEssai();
    ObjetEssai(const ObjetEssai&) = delete;
    ObjetEssai& operator=(const ObjetEssai&) = delete;

    // Objects still referenced, across all instances.
    static int Vivants();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** objet) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* nombre) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* noms, UINT nombre, LCID, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID membre, REFIID, LCID, WORD genre, DISPPARAMS* parametres,
                                     VARIANT* resultat, EXCEPINFO* exception, UINT* fautif) override;

private:
    ~ObjetEssai();

    ULONG references_ = 1;
    std::wstring texte_;               // the default member without index
    std::map<LONG, std::wstring> champs_;  // the default member with one index
};

}  // namespace maj::test

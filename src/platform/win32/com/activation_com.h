#pragma once
// Component activation through COM: the component's classes created from
// their registered identifiers, each object asked for the interface the
// program uses it by, then called by name through IDispatch. An error comes
// back as the component's own 32-bit number, so that the run tests the same
// numbers on every platform.
//
// The thread must have entered COM (ComInitialise) before any creation.

#include <windows.h>

#include <memory>
#include <string>

#include "dba/composant.h"

namespace maj::win32 {

// The interfaces of the component's classes.
inline constexpr GUID IID_CClient{0xA4D331F4, 0xC576, 0x11D2, {0xB5, 0x3A, 0x00, 0x60, 0x08, 0x52, 0x74, 0x29}};
inline constexpr GUID IID_CDatabase{0x32C8648F, 0x9888, 0x11D5, {0xAD, 0xED, 0x00, 0x50, 0x04, 0x57, 0xE3, 0x3C}};
inline constexpr GUID IID_CFile{0xA4D331F0, 0xC576, 0x11D2, {0xB5, 0x3A, 0x00, 0x60, 0x08, 0x52, 0x74, 0x29}};
inline constexpr GUID IID_CDynArray{0xA4D331EE, 0xC576, 0x11D2, {0xB5, 0x3A, 0x00, 0x60, 0x08, 0x52, 0x74, 0x29}};

class ActivationCom : public dba::Activation {
public:
    class Carnet;
    ActivationCom();

    // A programmatic identifier ("DBA.CClient") or a class identifier in braces.
    Resultat<std::shared_ptr<dba::CClient>> CreerClient(std::string_view identifiant) override;
    Resultat<std::shared_ptr<dba::CDynArray>> CreerDynArray(std::string_view identifiant) override;
    // The description the component gave with this number, the last time one
    // of the objects made here failed with it; "" when it gave none.
    std::string DescriptionErreur(Erreur erreur) override;

private:
    std::shared_ptr<Carnet> carnet_;
};

}  // namespace maj::win32

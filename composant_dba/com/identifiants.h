#pragma once
// The identifiers the stand-in's COM server answers to: the component's own
// interfaces and its CDynArray class, and a class identifier of the
// stand-in's own for the client class "DBA.CClient".

#include <windows.h>

namespace composant_dba::com {

inline constexpr wchar_t PROGID_CLIENT[] = L"DBA.CClient";
inline constexpr wchar_t PROGID_TABLEAU[] = L"DBA.CDynArray";

// {00D40415-1989-4AA0-AB25-921917C5D076}: the stand-in's client class.
inline constexpr GUID CLSID_CLIENT{0x00D40415, 0x1989, 0x4AA0, {0xAB, 0x25, 0x92, 0x19, 0x17, 0xC5, 0xD0, 0x76}};
inline constexpr wchar_t TEXTE_CLSID_CLIENT[] = L"{00D40415-1989-4AA0-AB25-921917C5D076}";
// {A4D331EF-C576-11D2-B53A-006008527429}: the CDynArray class.
inline constexpr GUID CLSID_TABLEAU{0xA4D331EF, 0xC576, 0x11D2, {0xB5, 0x3A, 0x00, 0x60, 0x08, 0x52, 0x74, 0x29}};
inline constexpr wchar_t TEXTE_CLSID_TABLEAU[] = L"{A4D331EF-C576-11D2-B53A-006008527429}";

// The dispatch interfaces.
inline constexpr GUID IID_CCLIENT{0xA4D331F4, 0xC576, 0x11D2, {0xB5, 0x3A, 0x00, 0x60, 0x08, 0x52, 0x74, 0x29}};
inline constexpr GUID IID_CDATABASE{0x32C8648F, 0x9888, 0x11D5, {0xAD, 0xED, 0x00, 0x50, 0x04, 0x57, 0xE3, 0x3C}};
inline constexpr GUID IID_CFILE{0xA4D331F0, 0xC576, 0x11D2, {0xB5, 0x3A, 0x00, 0x60, 0x08, 0x52, 0x74, 0x29}};
inline constexpr GUID IID_CDYNARRAY{0xA4D331EE, 0xC576, 0x11D2, {0xB5, 0x3A, 0x00, 0x60, 0x08, 0x52, 0x74, 0x29}};

}  // namespace composant_dba::com

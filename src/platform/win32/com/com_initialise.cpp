#include "platform/win32/com/com_initialise.h"

#include <objbase.h>

#include "platform/win32/com/dispatch.h"

namespace maj::win32 {

ComInitialise::ComInitialise() {
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: the thread was already in this apartment; it still counts
    // one entry to leave.
    entre_ = SUCCEEDED(hr);
    etat_ = entre_ ? Succes : DepuisHresult(hr);
}

ComInitialise::~ComInitialise() {
    if (entre_) ::CoUninitialize();
}

}  // namespace maj::win32

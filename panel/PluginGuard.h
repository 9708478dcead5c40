// Calls into plug-ins that survive a fault inside the plug-in.
#pragma once
#include <windows.h>

#include <string>

namespace qb {

// Calls fn(arg). A fault inside it (an access violation, say) that the plug-in does not
// handle itself ends the call: false, with the text of the standard error box for it in
// error. C++ exceptions of this compiler pass on to the caller's catch.
bool GuardedCall(void (*fn)(void*), void* arg, std::wstring& error);

}  // namespace qb

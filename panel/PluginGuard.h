// Calls into plug-ins that survive a fault inside the plug-in.
#pragma once
#include <windows.h>

#include <string>

namespace qb {

// What a 32-bit call throws when the code it called aborted (a C++ exception that left a
// plug-in built with 32-bit MinGW ends that way); the caller reports it as any exception.
struct PluginAborted {};

// Calls fn(arg). A fault inside it (an access violation, say) that the plug-in does not
// handle itself ends the call: false, with the text of the standard error box for it in
// error. C++ exceptions of this compiler pass on to the caller's catch.
// faultAddress, when given, receives where the fault happened.
bool GuardedCall(void (*fn)(void*), void* arg, std::wstring& error, const void** faultAddress = nullptr);

// Faults that someone handles before the host sees them (the system swallows a fault in
// a timer procedure, and under some systems one in a window procedure called back from
// the window manager) are still noted while watched: the first fault of a watched span,
// with its text and address. Watching nests; one thread only.
class FaultWatch {
public:
    FaultWatch();
    ~FaultWatch();
    FaultWatch(const FaultWatch&) = delete;
    FaultWatch& operator=(const FaultWatch&) = delete;
    // The first fault noted since the watch began or since the last Take, if any.
    static bool Take(std::wstring& error, const void*& address);
    // Forgets a noted fault that was handled and reported elsewhere.
    static void Forget();
};

// The module whose image holds the address; null when none does.
HMODULE ModuleOfAddress(const void* address);

}  // namespace qb

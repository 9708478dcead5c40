#include "PluginGuard.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

// A guarded call into a plug-in. A fault inside it (an access violation, say) that the
// plug-in does not handle itself ends the call: the host's frame handler sees it only
// when no frame of the plug-in took it, unwinds to the call and reports it. C++
// exceptions of this compiler pass on to the host's own catch.
namespace {

struct PluginFault {
    DWORD Code = 0;
    void* Address = nullptr;
    DWORD Parameters = 0;
    ULONG_PTR Information[2] = {};
};
PluginFault g_fault;  // of the last call that failed; everything runs on one thread

void RememberFault(const EXCEPTION_RECORD& record) {
    g_fault.Code = record.ExceptionCode;
    g_fault.Address = record.ExceptionAddress;
    g_fault.Parameters = record.NumberParameters;
    for (DWORD i = 0; i < 2; ++i)
        g_fault.Information[i] = i < record.NumberParameters ? record.ExceptionInformation[i] : 0;
}

// libgcc raises C++ exceptions and its unwinding with these codes ("GCC" in the low bytes).
bool IsCompilerException(DWORD code) { return (code & 0x00FFFFFF) == 0x00474343 && (code >> 24) <= 0x22; }

constexpr DWORD kUnwindFlags = 0x66;  // unwinding, exit unwind, target unwind, collided unwind

}  // namespace

#if defined(__x86_64__)

extern "C" {
int QbPluginCall(void (*fn)(void*), void* arg);
extern char QbPluginCallResume[];

EXCEPTION_DISPOSITION QbPluginCallHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                          DISPATCHER_CONTEXT* dispatch) {
    if ((record->ExceptionFlags & kUnwindFlags) || IsCompilerException(record->ExceptionCode))
        return ExceptionContinueSearch;
    RememberFault(*record);
    // Back into QbPluginCall after the call, with 1 as its result; the plug-in's frames are
    // unwound on the way, their unwind handlers run.
    ::RtlUnwindEx(frame, QbPluginCallResume, record, reinterpret_cast<void*>(1), context, dispatch->HistoryTable);
    return ExceptionContinueSearch;
}
}

// int QbPluginCall(fn, arg): calls fn(arg); 0 when it returned, 1 when it faulted.
asm(R"(
    .text
    .p2align 4
    .globl QbPluginCall
    .def QbPluginCall; .scl 2; .type 32; .endef
    .seh_proc QbPluginCall
QbPluginCall:
    .seh_handler QbPluginCallHandler, @except
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    movq %rcx, %rax
    movq %rdx, %rcx
    call *%rax
    xorl %eax, %eax
    .globl QbPluginCallResume
QbPluginCallResume:
    addq $40, %rsp
    ret
    .seh_endproc
)");

#elif defined(__i386__)

namespace {

// A frame on the thread's handler chain (fs:[0]), as the system walks it, and what the
// call replaced while it runs.
struct GuardFrame {
    GuardFrame* Previous;
    void* Handler;
    void* Jump[5];
    GuardFrame* OuterAbortTarget;
    __p_sig_fn_t OuterAbortHandler;
};

// The innermost call running, for a plug-in that aborts; and whether it did.
GuardFrame* g_abortTarget = nullptr;
bool g_aborted = false;

[[noreturn]] void BackToCall(GuardFrame* guard) {
    __writefsdword(0, reinterpret_cast<DWORD>(guard->Previous));
    __builtin_longjmp(guard->Jump, 1);
}

extern "C" EXCEPTION_DISPOSITION __cdecl QbPluginCallHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*,
                                                             void*) {
    if ((record->ExceptionFlags & kUnwindFlags) || IsCompilerException(record->ExceptionCode))
        return ExceptionContinueSearch;
    RememberFault(*record);
    // The plug-in's frames are dropped as they are: back to the call, with 1 as its result.
    BackToCall(static_cast<GuardFrame*>(frame));
}

// 32-bit MinGW code unwinds C++ exceptions with tables that each module registers with
// its own copy of the runtime: an exception leaving a plug-in finds no handler there and
// ends in abort(). The C runtime raises SIGABRT first; the call is left from here instead
// of the process.
extern "C" void __cdecl QbPluginAbort(int) {
    GuardFrame* guard = g_abortTarget;
    if (!guard) {
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    g_aborted = true;
    BackToCall(guard);
}

}  // namespace

extern "C" __attribute__((noinline)) int QbPluginCall(void (*fn)(void*), void* arg) {
    GuardFrame guard;
    guard.Handler = reinterpret_cast<void*>(&QbPluginCallHandler);
    guard.Previous = reinterpret_cast<GuardFrame*>(__readfsdword(0));
    guard.OuterAbortTarget = g_abortTarget;
    guard.OuterAbortHandler = std::signal(SIGABRT, QbPluginAbort);
    if (__builtin_setjmp(guard.Jump)) {
        g_abortTarget = guard.OuterAbortTarget;
        std::signal(SIGABRT, guard.OuterAbortHandler);
        const int result = g_aborted ? 2 : 1;
        g_aborted = false;
        return result;
    }
    g_abortTarget = &guard;
    __writefsdword(0, reinterpret_cast<DWORD>(&guard));
    fn(arg);
    __writefsdword(0, reinterpret_cast<DWORD>(guard.Previous));
    g_abortTarget = guard.OuterAbortTarget;
    std::signal(SIGABRT, guard.OuterAbortHandler);
    return 0;
}

#else
#error "x86 or x64 only"
#endif

namespace qb {

namespace {

std::wstring Hex(ULONG_PTR value) {
    wchar_t buf[24];
    std::swprintf(buf, 24, sizeof(void*) == 8 ? L"%016llX" : L"%08llX", static_cast<unsigned long long>(value));
    return buf;
}

// The library whose image holds the address, by name.
std::wstring ModuleOf(const void* address) {
    HMODULE module = ModuleOfAddress(address);
    if (!module) return {};
    wchar_t path[MAX_PATH * 2];
    const DWORD n = ::GetModuleFileNameW(module, path, MAX_PATH * 2);
    if (n == 0 || n >= MAX_PATH * 2) return {};
    const std::wstring full(path, n);
    return full.substr(full.find_last_of(L"\\/") + 1);
}

// The text of the standard error box for a fault.
std::wstring FaultText(const PluginFault& f) {
    const std::wstring where = Hex(reinterpret_cast<ULONG_PTR>(f.Address));
    const std::wstring module = ModuleOf(f.Address);
    const std::wstring at = L" at address " + where + (module.empty() ? L"" : L" in module '" + module + L"'");
    switch (f.Code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR: {
        if (f.Parameters < 2) return L"Access violation" + at + L".";
        const wchar_t* kind = f.Information[0] == 1 ? L"Write" : f.Information[0] == 8 ? L"Execute" : L"Read";
        return L"Access violation" + at + L". " + kind + L" of address " + Hex(f.Information[1]) + L".";
    }
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return L"Division by zero" + at + L".";
    case EXCEPTION_STACK_OVERFLOW:
        return L"Stack overflow" + at + L".";
    case EXCEPTION_PRIV_INSTRUCTION:
        return L"Privileged instruction" + at + L".";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return L"Illegal instruction" + at + L".";
    default: {
        wchar_t code[16];
        std::swprintf(code, 16, L"%08lX", static_cast<unsigned long>(f.Code));
        return L"External exception " + std::wstring(code) + at + L".";
    }
    }
}

}  // namespace

// VirtualQuery: there on every Windows.
HMODULE ModuleOfAddress(const void* address) {
    MEMORY_BASIC_INFORMATION mbi{};
    if (!address || !::VirtualQuery(address, &mbi, sizeof(mbi)) || mbi.Type != MEM_IMAGE || !mbi.AllocationBase)
        return nullptr;
    return static_cast<HMODULE>(mbi.AllocationBase);
}

bool GuardedCall(void (*fn)(void*), void* arg, std::wstring& error, const void** faultAddress) {
    const int result = QbPluginCall(fn, arg);
    if (result == 0) return true;
    if (result == 2) throw PluginAborted();
    error = FaultText(g_fault);
    if (faultAddress) *faultAddress = g_fault.Address;
    return false;
}

namespace {

int g_watchDepth = 0;
bool g_watched = false;  // a fault was noted
PluginFault g_watchedFault;
DWORD g_watchThread = 0;  // the user-interface thread: faults of other threads are theirs

bool IsFault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return true;
    }
    return false;
}

// Sees every exception first and only takes note: who handles it is unchanged.
LONG CALLBACK NoteFault(EXCEPTION_POINTERS* info) {
    if (g_watchDepth > 0 && !g_watched && ::GetCurrentThreadId() == g_watchThread && info &&
        info->ExceptionRecord && IsFault(info->ExceptionRecord->ExceptionCode)) {
        const EXCEPTION_RECORD& r = *info->ExceptionRecord;
        g_watchedFault.Code = r.ExceptionCode;
        g_watchedFault.Address = r.ExceptionAddress;
        g_watchedFault.Parameters = r.NumberParameters;
        for (DWORD i = 0; i < 2; ++i)
            g_watchedFault.Information[i] = i < r.NumberParameters ? r.ExceptionInformation[i] : 0;
        g_watched = true;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

FaultWatch::FaultWatch() {
    // Bound at run time: systems before XP have no vectored handlers (and no watch).
    static const bool installed = [] {
        using Add = PVOID(WINAPI*)(ULONG, PVECTORED_EXCEPTION_HANDLER);
        const auto add = reinterpret_cast<Add>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "AddVectoredExceptionHandler")));
        return add && add(1, NoteFault) != nullptr;
    }();
    (void)installed;
    if (g_watchDepth++ == 0) {
        g_watched = false;
        g_watchThread = ::GetCurrentThreadId();
    }
}

FaultWatch::~FaultWatch() { --g_watchDepth; }

bool FaultWatch::Take(std::wstring& error, const void*& address) {
    if (!g_watched) return false;
    g_watched = false;
    error = FaultText(g_watchedFault);
    address = g_watchedFault.Address;
    return true;
}

void FaultWatch::Forget() { g_watched = false; }

}  // namespace qb

#include "PluginsList.h"

#include <cstdio>
#include <exception>

#include "FileIo.h"
#include "MyCtrls.h"
#include "PluginApi.h"
#include "plugin_list_file.h"
#include "cp1251.h"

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

// A frame on the thread's handler chain (fs:[0]), as the system walks it.
struct GuardFrame {
    GuardFrame* Previous;
    void* Handler;
    void* Jump[5];
};

extern "C" EXCEPTION_DISPOSITION __cdecl QbPluginCallHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*,
                                                             void*) {
    if ((record->ExceptionFlags & kUnwindFlags) || IsCompilerException(record->ExceptionCode))
        return ExceptionContinueSearch;
    RememberFault(*record);
    // The plug-in's frames are dropped as they are: back to the call, with 1 as its result.
    auto* guard = static_cast<GuardFrame*>(frame);
    __writefsdword(0, reinterpret_cast<DWORD>(guard->Previous));
    __builtin_longjmp(guard->Jump, 1);
}

}  // namespace

extern "C" __attribute__((noinline)) int QbPluginCall(void (*fn)(void*), void* arg) {
    GuardFrame guard;
    guard.Handler = reinterpret_cast<void*>(&QbPluginCallHandler);
    guard.Previous = reinterpret_cast<GuardFrame*>(__readfsdword(0));
    if (__builtin_setjmp(guard.Jump)) return 1;
    __writefsdword(0, reinterpret_cast<DWORD>(&guard));
    fn(arg);
    __writefsdword(0, reinterpret_cast<DWORD>(guard.Previous));
    return 0;
}

#else
#error "x86 or x64 only"
#endif

namespace qb {

namespace {

template <class Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

std::wstring Hex(ULONG_PTR value) {
    wchar_t buf[24];
    std::swprintf(buf, 24, sizeof(void*) == 8 ? L"%016llX" : L"%08llX", static_cast<unsigned long long>(value));
    return buf;
}

// The library whose image holds the address (VirtualQuery: there on every Windows).
std::wstring ModuleOf(const void* address) {
    MEMORY_BASIC_INFORMATION mbi{};
    if (!address || !::VirtualQuery(address, &mbi, sizeof(mbi)) || mbi.Type != MEM_IMAGE || !mbi.AllocationBase)
        return {};
    wchar_t path[MAX_PATH * 2];
    const DWORD n = ::GetModuleFileNameW(static_cast<HMODULE>(mbi.AllocationBase), path, MAX_PATH * 2);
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

template <class Fn>
void Thunk(void* call) {
    (*static_cast<Fn*>(call))();
}

}  // namespace

template <class Fn>
bool TPluginsList::CallPlugin(const std::wstring& fileName, Fn&& call) const {
    using F = std::remove_reference_t<Fn>;
    return CallPluginCode(fileName, &Thunk<F>, const_cast<void*>(static_cast<const void*>(&call)));
}

bool TPluginsList::CallPluginCode(const std::wstring& fileName, void (*thunk)(void*), void* call) const {
    std::wstring error;
    try {
        if (QbPluginCall(thunk, call) == 0) return true;
        error = FaultText(g_fault);
    } catch (const std::exception& e) {
        error = FromCp1251(e.what());
    } catch (...) {
        error = L"External exception in module '" + fileName + L"'.";
    }
    ::MessageBoxW(Owner(), error.c_str(), L"Quillbank 2 beta", MB_OK | MB_ICONERROR);
    return false;
}

TPluginsList::~TPluginsList() {
    for (auto& p : Items)
        if (p->LibHandle) ::FreeLibrary(p->LibHandle);
}

std::wstring TPluginsList::LibraryPath(const std::wstring& fileName) const {
    return ExeDir() + L"plugins\\" + fileName;
}

// By its full path, with the library's own folder searched for what it needs: never a
// relative name that the system could resolve against the current folder.
HMODULE TPluginsList::Load(const std::wstring& fileName) const {
    return ::LoadLibraryExW(LibraryPath(fileName).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Over the window the user works in (the settings window's commands report here too), so
// no other window of the program can hide the message.
HWND TPluginsList::Owner() const {
    HWND active = ::GetActiveWindow();
    return active && ::IsWindowVisible(active) ? active : host_;
}

void TPluginsList::Message(const std::wstring& text) const {
    ::MessageBoxW(Owner(), text.c_str(), L"Quillbank 2 beta", MB_OK);
}

void TPluginsList::AddPlugin(const std::wstring& fileName, const std::wstring& pluginName, int autoStart) {
    auto p = std::make_unique<TPlugin>();
    p->FileName = fileName;
    p->PluginName = pluginName;
    p->AutoStart = static_cast<uint8_t>(autoStart & 0xFF);
    const int n = Count();
    p->PanelMenuItem = panelMenu_.AddItem(pluginName, [this, n] { ShowPlugin(n); }, 0, true);
    p->TrayMenuItem = trayMenu_.AddItem(pluginName, [this, n] { ShowPlugin(n); }, 0, true);
    Items.push_back(std::move(p));
    if (OnListChanged) OnListChanged();
}

void TPluginsList::RemovePlugin(int index) {
    if (index < 0 || index >= Count()) return;
    EndPlugin(index, true);
    panelMenu_.RemoveItem(Items[index]->PanelMenuItem);
    trayMenu_.RemoveItem(Items[index]->TrayMenuItem);
    Items.erase(Items.begin() + index);
    if (OnListChanged) OnListChanged();
}

void TPluginsList::RemoveAllPlugins() {
    while (!Items.empty()) RemovePlugin(0);
}

bool TPluginsList::RunPlugin(int index) {
    if (index < 0 || index >= Count()) return false;
    TPlugin& p = *Items[index];
    if (p.LibHandle) return true;
    p.LibHandle = Load(p.FileName);
    if (!p.LibHandle) {
        Message(L"Ошибка загрузки библиотеки " + p.FileName);
        return false;
    }
    auto start = Export<TStartPlugin>(p.LibHandle, QB_PLUGIN_START);
    if (!start) {
        ::FreeLibrary(p.LibHandle);
        p.LibHandle = nullptr;
        Message(L"Ошибка: функция StartPlugin не найдена");
        return false;
    }
    Changed(index);
    const HMODULE module = p.LibHandle;
    const std::wstring fileName = p.FileName;
    if (!CallPlugin(fileName, [&] { start(app_, host_, index); })) {
        // It did not start: not running, its auto-start mark as it was.
        KeepLoaded(module);
        if (index < Count() && Items[index]->LibHandle == module) {
            Items[index]->LibHandle = nullptr;
            Changed(index);
        }
        return false;
    }
    if (!ShowPlugin(index)) return false;  // running, but it failed to show: the mark stays
    if (index >= Count()) return false;
    Items[index]->AutoStart = 1;
    return Items[index]->LibHandle != nullptr;
}

void TPluginsList::EndPlugin(int index, bool byHost) {
    if (index < 0 || index >= Count()) return;
    TPlugin& p = *Items[index];
    if (!p.LibHandle) return;
    const HMODULE module = p.LibHandle;
    if (auto stop = Export<TStopPlugin>(module, QB_PLUGIN_STOP)) {
        if (byHost) p.AutoStart = 1;
        const std::wstring fileName = p.FileName;
        if (!CallPlugin(fileName, [&] { stop(byHost ? 1 : 0); })) {
            // Given up: not called again, and its code stays where its windows expect it.
            KeepLoaded(module);
            if (index < Count() && Items[index]->LibHandle == module) {
                Items[index]->LibHandle = nullptr;
                Changed(index);
            }
            return;
        }
    } else {
        Message(L"Ошибка: функция StopPlugin не найдена");
    }
    ::FreeLibrary(module);
    if (index < Count() && Items[index]->LibHandle == module) {
        Items[index]->LibHandle = nullptr;
        Changed(index);
    }
}

bool TPluginsList::ShowPlugin(int index) {
    if (index < 0 || index >= Count()) return true;
    if (!Items[index]->LibHandle && !RunPlugin(index)) return false;  // which shows it once started
    if (index >= Count() || !Items[index]->LibHandle) return true;
    const HMODULE module = Items[index]->LibHandle;
    if (auto show = Export<TShowForm>(module, QB_PLUGIN_SHOWFORM)) {
        const std::wstring fileName = Items[index]->FileName;
        return CallPlugin(fileName, [&] { show(); });
    }
    Message(L"Ошибка: функция ShowForm не найдена");
    // A started plug-in without a window to show is stopped again.
    EndPlugin(index, true);
    return true;
}

void TPluginsList::ShowPluginDescription(int index) {
    if (index < 0 || index >= Count()) return;
    const std::wstring fileName = Items[index]->FileName;
    HMODULE module = Items[index]->LibHandle;
    const bool loadedHere = !module;
    if (loadedHere && !(module = Load(fileName))) {
        Message(L"Ошибка загрузки библиотеки " + fileName);
        return;
    }
    auto info = Export<TShowPluginInfo>(module, QB_PLUGIN_SHOWINFO);
    if (info && !CallPlugin(fileName, [&] { info(); })) {
        if (loadedHere) KeepLoaded(module);
        return;
    }
    if (loadedHere) ::FreeLibrary(module);
    if (!info) Message(L"Ошибка: функция ShowPluginInfo не найдена");
}

std::wstring TPluginsList::QueryPluginName(const std::wstring& fileName) {
    std::wstring name;
    HMODULE module = Load(fileName);
    if (!module) {
        Message(L"Ошибка загрузки библиотеки " + fileName);
        return name;
    }
    if (auto get = Export<TGetPluginName>(module, QB_PLUGIN_GETNAME)) {
        const char* text = nullptr;
        if (!CallPlugin(fileName, [&] { text = get(); })) {
            KeepLoaded(module);
            return name;
        }
        // Copied before the library goes: the text is the plug-in's own.
        if (text) name = FromCp1251(text);
    } else {
        Message(L"Ошибка: функция GetPluginName не найдена");
    }
    ::FreeLibrary(module);
    return name;
}

void TPluginsList::ScanPlugins() {
    RemoveAllPlugins();
    std::vector<std::wstring> matches;
    WIN32_FIND_DATAW fd;
    HANDLE find = ::FindFirstFileW((ExeDir() + L"plugins\\*.dll").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do matches.emplace_back(fd.cFileName);
        while (::FindNextFileW(find, &fd));
        ::FindClose(find);
    }
    for (const PluginEntry& e : ScannedPluginList(matches, [this](const std::wstring& f) { return QueryPluginName(f); }))
        AddPlugin(e.FileName, e.PluginName, e.AutoStart);
}

bool TPluginsList::LoadPluginList() {
    const std::wstring path = ExeDir() + kPluginListFileName;
    bool fromFile = true;
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        ScanPlugins();
        fromFile = false;
    } else {
        std::string bytes;
        std::wstring error;
        // The exit's save writes only what was read: the file as it was is kept aside.
        if (!ReadAll(path, bytes, error)) {
            Message(error + KeepBackup(path));
            return true;
        }
        const PluginListLoad load = ParsePluginList(bytes);
        for (const PluginEntry& e : load.Entries) AddPlugin(e.FileName, e.PluginName, e.AutoStart);
        if (load.Failed) {
            // A damaged list starts nothing this time.
            Message(load.Error + KeepBackup(path));
            return true;
        }
    }
    // Each marked entry is tried once; one that fails does not keep the others from starting.
    for (int i = 0; i < Count(); ++i)
        if (Items[i]->AutoStart) RunPlugin(i);
    return fromFile;
}

bool TPluginsList::SavePluginList() {
    std::vector<PluginEntry> entries;
    for (const auto& p : Items) entries.push_back({p->FileName, p->PluginName, p->AutoStart});
    std::wstring error;
    if (!WriteReplacing(ExeDir() + kPluginListFileName, SerializePluginList(entries), error)) {
        ::MessageBoxW(host_, error.c_str(), L"Quillbank 2 beta", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TPluginsList::StopRequested(int index) {
    if (index < 0 || index >= Count()) {
        const std::wstring text = L"List index out of bounds (" + std::to_wstring(index) + L")";
        ::MessageBoxW(host_, text.c_str(), L"Quillbank 2 beta", MB_OK | MB_ICONERROR);
        return;
    }
    Items[index]->AutoStart = 0;
    EndPlugin(index, false);
}

}  // namespace qb

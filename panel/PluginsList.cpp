#include "PluginsList.h"

#include <algorithm>
#include <exception>

#include "LibrarySearch.h"
#include "DataFolder.h"
#include "FileIo.h"
#include "MessageBoxes.h"
#include "PluginGuard.h"
#include "MyCtrls.h"
#include "PluginApi.h"
#include "plugin_host_rules.h"
#include "plugin_list_file.h"
#include "ui_texts.h"
#include "cp1251.h"

namespace qb {

namespace {

template <class Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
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
        if (GuardedCall(thunk, call, error)) return true;
    } catch (const std::exception& e) {
        error = FromCp1251(e.what());
    } catch (...) {
        error = L"External exception in module '" + fileName + L"'.";
    }
    FaultWatch::Forget();  // reported here, not again by the message loop
    ShowError(Owner(), error);
    return false;
}

// The running plug-ins' libraries are freed with their entries.
TPluginsList::~TPluginsList() { Items.clear(); }

void TPluginsList::Unload(HMODULE module, bool keepLoaded) {
    for (int i = 0; i < Count(); ++i) {
        if (Items[i]->LibHandle.get() != module) continue;
        if (keepLoaded)
            KeepLoaded(std::move(Items[i]->LibHandle));
        else
            Items[i]->LibHandle.reset();
        Changed(i);
        return;
    }
}

std::wstring TPluginsList::LibraryPath(const std::wstring& fileName) const {
    return ExeDir() + L"plugins\\" + fileName;
}

// By its full path, with the library's own folder searched for what it needs: never a
// relative name that the system could resolve against the current folder.
HMODULE TPluginsList::Load(const std::wstring& fileName) const { return LoadLibraryBeside(LibraryPath(fileName)); }

// Over the window the user works in (the settings window's commands report here too), so
// no other window of the program can hide the message.
HWND TPluginsList::Owner() const {
    HWND active = ::GetActiveWindow();
    return active && ::IsWindowVisible(active) ? active : host_;
}

void TPluginsList::Message(const std::wstring& text) const {
    ShowMessageBox(Owner(), text, MB_OK);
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
    SaveNeeded();
}

void TPluginsList::RemovePlugin(int index) {
    if (index < 0 || index >= Count()) return;
    // One that asked to be stopped is stopped as it asked, with its mark cleared.
    EndPlugin(index, !Items[index]->StopAsked);
    panelMenu_.RemoveItem(Items[index]->PanelMenuItem);
    trayMenu_.RemoveItem(Items[index]->TrayMenuItem);
    Items.erase(Items.begin() + index);
    if (OnListChanged) OnListChanged();
    SaveNeeded();
}

void TPluginsList::RemoveAllPlugins() {
    while (!Items.empty()) RemovePlugin(0);
}

std::vector<int> TPluginsList::StopRunning() {
    std::vector<int> stopped;
    for (int i = 0; i < Count(); ++i) {
        if (!Items[i]->LibHandle) continue;
        EndPlugin(i, true);
        if (i < Count() && !Items[i]->LibHandle) stopped.push_back(i);
    }
    return stopped;
}

bool TPluginsList::RunPlugin(int index) {
    if (index < 0 || index >= Count()) return false;
    TPlugin& p = *Items[index];
    if (p.LibHandle) return true;
    UniqueModule library(Load(p.FileName));
    if (!library) {
        Message(texts::LibraryLoadError(p.FileName));
        return false;
    }
    auto start = Export<TStartPlugin>(library.get(), QB_PLUGIN_START);
    if (!start) {
        library.reset();
        Message(texts::MissingExport(L"StartPlugin"));
        return false;
    }
    const HMODULE module = library.get();
    p.LibHandle = std::move(library);
    Changed(index);
    const std::wstring fileName = p.FileName;
    if (!CallPlugin(fileName, [&] { start(app_, host_, index); })) {
        // It did not start: not running, its auto-start mark as it was.
        Unload(module, true);
        return false;
    }
    if (!ShowPlugin(index)) return false;  // running, but it failed to show: the mark stays
    if (index >= Count()) return false;
    // A plug-in that asked to be stopped while it started keeps its request.
    if (!Items[index]->StopAsked) Items[index]->AutoStart = 1;
    SaveNeeded();
    return static_cast<bool>(Items[index]->LibHandle);
}

void TPluginsList::EndPlugin(int index, bool byHost) {
    if (index < 0 || index >= Count()) return;
    TPlugin& p = *Items[index];
    if (p.StopAsked) {
        p.StopAsked = false;
        --asked_;
    }
    if (!p.LibHandle) return;
    const HMODULE module = p.LibHandle.get();
    if (auto stop = Export<TStopPlugin>(module, QB_PLUGIN_STOP)) {
        if (byHost) p.AutoStart = 1;
        const std::wstring fileName = p.FileName;
        if (!CallPlugin(fileName, [&] { stop(byHost ? 1 : 0); })) {
            // Given up: not called again, and its code stays where its windows expect it.
            Unload(module, true);
            return;
        }
    } else {
        Message(texts::MissingExport(L"StopPlugin"));
    }
    Unload(module, false);
}

bool TPluginsList::ShowPlugin(int index) {
    if (index < 0 || index >= Count()) return true;
    if (!Items[index]->LibHandle && !RunPlugin(index)) return false;  // which shows it once started
    // One that asked to be stopped is shown nothing more.
    if (index >= Count() || !Items[index]->LibHandle || Items[index]->StopAsked) return true;
    const HMODULE module = Items[index]->LibHandle.get();
    if (auto show = Export<TShowForm>(module, QB_PLUGIN_SHOWFORM)) {
        const std::wstring fileName = Items[index]->FileName;
        return CallPlugin(fileName, [&] { show(); });
    }
    Message(texts::MissingExport(L"ShowForm"));
    // A started plug-in without a window to show is stopped again.
    EndPlugin(index, true);
    return true;
}

void TPluginsList::ShowPluginDescription(int index) {
    if (index < 0 || index >= Count()) return;
    const std::wstring fileName = Items[index]->FileName;
    // A plug-in that is not running is loaded for the call only.
    UniqueModule loadedHere;
    HMODULE module = Items[index]->LibHandle.get();
    if (!module) {
        loadedHere.reset(Load(fileName));
        if (!(module = loadedHere.get())) {
            Message(texts::LibraryLoadError(fileName));
            return;
        }
    }
    auto info = Export<TShowPluginInfo>(module, QB_PLUGIN_SHOWINFO);
    if (info && !CallPlugin(fileName, [&] { info(); })) {
        if (loadedHere) KeepLoaded(std::move(loadedHere));
        return;
    }
    loadedHere.reset();
    if (!info) Message(texts::MissingExport(L"ShowPluginInfo"));
}

std::wstring TPluginsList::QueryPluginName(const std::wstring& fileName) {
    std::wstring name;
    UniqueModule module(Load(fileName));
    if (!module) {
        Message(texts::LibraryLoadError(fileName));
        return name;
    }
    if (auto get = Export<TGetPluginName>(module.get(), QB_PLUGIN_GETNAME)) {
        // Read and copied inside the guard: the text is the plug-in's own, and a pointer
        // that leads nowhere faults in the reading.
        std::string text;
        if (!CallPlugin(fileName, [&] {
                if (const char* p = get()) text = p;
            })) {
            KeepLoaded(std::move(module));
            return name;
        }
        name = FromCp1251(text);
    } else {
        Message(texts::MissingExport(L"GetPluginName"));
    }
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
    file_ = DataFile(DataDir() + kPluginListFileName);
    bool fromFile = true;
    std::string bytes;
    const DataFile::ReadResult read = file_.Load(bytes);
    if (read == DataFile::ReadResult::Missing) {
        ScanPlugins();
        fromFile = false;
    } else if (read == DataFile::ReadResult::Unreadable) {
        // Nothing is listed or started; the saves go where they cannot take the list with them.
        Message(file_.Problem());
        return true;
    } else {
        const PluginListLoad load = ParsePluginList(bytes);
        // A path would load a library from anywhere: only names inside "plugins" count.
        std::wstring skipped;
        for (const PluginEntry& e : load.Entries) {
            if (IsBarePluginFileName(e.FileName))
                AddPlugin(e.FileName, e.PluginName, e.AutoStart);
            else
                skipped += L"\r\n" + e.FileName;
        }
        if (!skipped.empty())
            Message(L"В файле qbplugins.dat пропущены плагины не из папки plugins (допускается только имя файла):" +
                    skipped + file_.KeepDamaged());
        if (load.Failed) {
            // A damaged list starts nothing this time; what was read is saved, the rest kept aside.
            Message(load.Error + file_.KeepDamaged());
            return true;
        }
    }
    // Each marked entry is tried once; one that fails does not keep the others from starting.
    for (int i = 0; i < Count(); ++i)
        if (Items[i]->AutoStart) RunPlugin(i);
    return fromFile;
}

std::string TPluginsList::ListBytes() const {
    std::vector<PluginEntry> entries;
    for (const auto& p : Items) entries.push_back({p->FileName, p->PluginName, p->AutoStart});
    return SerializePluginList(entries);
}

bool TPluginsList::SavePluginListIfChanged(std::wstring& error) {
    if (file_.Path().empty()) return true;  // not loaded yet: nothing of the list is known
    const std::string bytes = ListBytes();
    return file_.Holds(bytes) || file_.Save(bytes, error);
}

bool TPluginsList::SavePluginList() {
    std::wstring error;
    if (file_.Path().empty()) file_ = DataFile(DataDir() + kPluginListFileName);
    if (!file_.Save(ListBytes(), error)) {
        ShowError(host_, error);
        return false;
    }
    return true;
}

void TPluginsList::StopRequested(int index) {
    if (index < 0 || index >= Count()) {
        const std::wstring text = L"List index out of bounds (" + std::to_wstring(index) + L")";
        ShowError(host_, text);
        return;
    }
    TPlugin& p = *Items[index];
    p.AutoStart = 0;
    SaveNeeded();
    if (p.LibHandle && !p.StopAsked) {
        p.StopAsked = true;
        ++asked_;
    }
}

void TPluginsList::RunAskedStops() {
    for (int i = 0; asked_ > 0 && i < Count(); ++i)
        if (Items[i]->StopAsked) EndPlugin(i, false);
}

int TPluginsList::PluginAt(const void* address) const {
    const HMODULE module = ModuleOfAddress(address);
    if (!module) return -1;
    for (int i = 0; i < Count(); ++i)
        if (Items[i]->LibHandle.get() == module) return i;
    return -1;
}

bool TPluginsList::InAbandoned(const void* address) const {
    const HMODULE module = ModuleOfAddress(address);
    return module && std::find(abandoned_.begin(), abandoned_.end(), module) != abandoned_.end();
}

namespace {

struct Inert {
    HMODULE Module;
    std::vector<HWND> TopLevel;  // the plug-in's own, to destroy
};

bool MadeBy(HWND w, HMODULE module) {
    return reinterpret_cast<HMODULE>(::GetWindowLongPtrW(w, GWLP_HINSTANCE)) == module ||
           reinterpret_cast<HMODULE>(::GetClassLongPtrW(w, GCLP_HMODULE)) == module;
}

// A window the plug-in made whose procedure is the plug-in's own gets the default one:
// destroying it, or anything sent to it later, then runs none of the plug-in's code.
BOOL CALLBACK MakeInert(HWND w, LPARAM lp) {
    auto* inert = reinterpret_cast<Inert*>(lp);
    if (!MadeBy(w, inert->Module)) return TRUE;
    const bool wide = ::IsWindowUnicode(w);
    const LONG_PTR proc = wide ? ::GetWindowLongPtrW(w, GWLP_WNDPROC) : ::GetWindowLongPtrA(w, GWLP_WNDPROC);
    if (ModuleOfAddress(reinterpret_cast<const void*>(proc)) == inert->Module) {
        const LONG_PTR def = reinterpret_cast<LONG_PTR>(wide ? &::DefWindowProcW : &::DefWindowProcA);
        if (wide)
            ::SetWindowLongPtrW(w, GWLP_WNDPROC, def);
        else
            ::SetWindowLongPtrA(w, GWLP_WNDPROC, def);
    }
    return TRUE;
}

BOOL CALLBACK MakeTreeInert(HWND w, LPARAM lp) {
    auto* inert = reinterpret_cast<Inert*>(lp);
    ::EnumChildWindows(w, MakeInert, lp);
    MakeInert(w, lp);
    if (MadeBy(w, inert->Module)) inert->TopLevel.push_back(w);
    return TRUE;
}

}  // namespace

void TPluginsList::GiveUp(int index) {
    if (index < 0 || index >= Count() || !Items[index]->LibHandle) return;
    TPlugin& p = *Items[index];
    Inert inert{p.LibHandle.get(), {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), MakeTreeInert, reinterpret_cast<LPARAM>(&inert));
    for (HWND w : inert.TopLevel)
        if (::IsWindow(w)) ::DestroyWindow(w);
    KeepLoaded(std::move(p.LibHandle));
    if (p.StopAsked) {
        p.StopAsked = false;
        --asked_;
    }
    Changed(index);
}

}  // namespace qb

#include "PluginsList.h"

#include "FileIo.h"
#include "MyCtrls.h"
#include "PluginApi.h"
#include "plugin_list_file.h"
#include "cp1251.h"

namespace qb {

namespace {

template <class Fn>
Fn Export(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

}  // namespace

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

void TPluginsList::Message(const std::wstring& text) const { ::MessageBoxW(host_, text.c_str(), L"Quillbank 2 beta", MB_OK); }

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

void TPluginsList::RunPlugin(int index) {
    if (index < 0 || index >= Count()) return;
    TPlugin& p = *Items[index];
    if (p.LibHandle) return;
    p.LibHandle = Load(p.FileName);
    if (!p.LibHandle) {
        Message(L"Ошибка загрузки библиотеки " + p.FileName);
        return;
    }
    auto start = Export<TStartPlugin>(p.LibHandle, QB_PLUGIN_START);
    if (!start) {
        ::FreeLibrary(p.LibHandle);
        p.LibHandle = nullptr;
        Message(L"Ошибка: функция StartPlugin не найдена");
        return;
    }
    start(app_, host_, index);
    ShowPlugin(index);
    if (index < Count()) Items[index]->AutoStart = 1;
}

void TPluginsList::EndPlugin(int index, bool byHost) {
    if (index < 0 || index >= Count()) return;
    TPlugin& p = *Items[index];
    if (!p.LibHandle) return;
    if (auto stop = Export<TStopPlugin>(p.LibHandle, QB_PLUGIN_STOP)) {
        if (byHost) p.AutoStart = 1;
        stop(byHost ? 1 : 0);
    } else {
        Message(L"Ошибка: функция StopPlugin не найдена");
    }
    ::FreeLibrary(p.LibHandle);
    p.LibHandle = nullptr;
}

void TPluginsList::ShowPlugin(int index) {
    if (index < 0 || index >= Count()) return;
    if (!Items[index]->LibHandle) RunPlugin(index);  // which shows it once loaded
    if (index >= Count() || !Items[index]->LibHandle) return;
    if (auto show = Export<TShowForm>(Items[index]->LibHandle, QB_PLUGIN_SHOWFORM)) {
        show();
    } else {
        Message(L"Ошибка: функция ShowForm не найдена");
        // A started plug-in without a window to show is stopped again.
        EndPlugin(index, true);
    }
}

void TPluginsList::ShowPluginDescription(int index) {
    if (index < 0 || index >= Count()) return;
    TPlugin& p = *Items[index];
    HMODULE module = p.LibHandle;
    const bool loadedHere = !module;
    if (loadedHere && !(module = Load(p.FileName))) {
        Message(L"Ошибка загрузки библиотеки " + p.FileName);
        return;
    }
    auto info = Export<TShowPluginInfo>(module, QB_PLUGIN_SHOWINFO);
    if (info) info();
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
        // Copied before the library goes: the text is the plug-in's own.
        if (const char* text = get()) name = FromCp1251(text);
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
        if (!ReadAll(path, bytes, error)) {
            ::MessageBoxW(host_, error.c_str(), L"Quillbank 2 beta", MB_OK | MB_ICONERROR);
            return true;
        }
        const PluginListLoad load = ParsePluginList(bytes);
        for (const PluginEntry& e : load.Entries) AddPlugin(e.FileName, e.PluginName, e.AutoStart);
        if (load.Failed) {
            // A damaged list starts nothing this time.
            ::MessageBoxW(host_, load.Error.c_str(), L"Quillbank 2 beta", MB_OK | MB_ICONERROR);
            return true;
        }
    }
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

// A program for the launch tests to start through the panel's buttons. Each start
// leaves one record beside the program, rec-<pid>.txt (UTF-16): its command line, its
// working folder and the show command it was given, one per line. Its three icons
// (red, green, blue) give the item editor a file with several icons.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t self[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring folder(self, n);
    folder.resize(folder.find_last_of(L'\\') + 1);
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    GetStartupInfoW(&si);
    const int show = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1;
    const std::wstring text = std::wstring(GetCommandLineW()) + L"\r\n" + cwd + L"\r\n" + std::to_wstring(show) + L"\r\n";
    const std::wstring name = folder + L"rec-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    // Written under another name first: a record that exists is complete.
    const std::wstring temp = name + L".tmp";
    HANDLE f = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(f);
    return MoveFileExW(temp.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}

// Stands in for Wine's session manager, which ExitWindowsEx starts to end the session.
// Each start appends its arguments to the file named by QB_FAKEBOOT_LOG (UTF-16, one
// line) and copies the panel's data files, as they are at that moment, from the folder
// QB_FAKEBOOT_WATCH to <log>.<n>.qbsettings.dat / .qbplugins.dat / .qborganizer.dat.
#include <windows.h>

#include <string>

namespace {

std::wstring Env(const wchar_t* name) {
    wchar_t buf[1024];
    const DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return n > 0 && n < 1024 ? std::wstring(buf, n) : std::wstring();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR args, int) {
    const std::wstring log = Env(L"QB_FAKEBOOT_LOG");
    if (log.empty()) return 1;
    // Opened without write sharing: two starts at once write their lines one after the other.
    HANDLE f = INVALID_HANDLE_VALUE;
    for (int i = 0; i < 200 && f == INVALID_HANDLE_VALUE; ++i) {
        f = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) Sleep(10);
    }
    if (f == INVALID_HANDLE_VALUE) return 1;
    const std::wstring watch = Env(L"QB_FAKEBOOT_WATCH");
    DWORD count = 0;
    if (!watch.empty()) {
        for (;; ++count) {
            const std::wstring probe = log + L"." + std::to_wstring(count) + L".qbsettings.dat";
            if (GetFileAttributesW(probe.c_str()) == INVALID_FILE_ATTRIBUTES) break;
        }
        for (const wchar_t* name : {L"qbsettings.dat", L"qbplugins.dat", L"qborganizer.dat"})
            CopyFileW((watch + L"\\" + name).c_str(), (log + L"." + std::to_wstring(count) + L"." + name).c_str(), FALSE);
    }
    const std::wstring line = std::wstring(args ? args : L"") + L"\r\n";
    DWORD written = 0;
    WriteFile(f, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(f);
    return 0;
}

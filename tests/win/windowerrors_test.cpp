// An error that escapes a window's handler is shown in the standard error box, its text
// read as the program made it: UTF-8 from this program's own code, code page 1251 from
// a plug-in's. The real window base, in a window of this driver's own on a thread of its
// own, since the programs never throw such an error on their own.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Window.h"
#include "harness.h"

using namespace qbt;

namespace {

constexpr UINT kThrow = WM_APP + 1;  // lParam: the error's bytes
constexpr UINT kEnd = WM_APP + 2;

class ThrowingWindow : public qb::ui::Window {
public:
    void Create() {
        RegisterClassOnce(L"QbThrowingWindow");
        CreateWin(0, L"QbThrowingWindow", L"thrower", WS_POPUP, 0, 0, 10, 10, nullptr);
    }

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kThrow) throw std::runtime_error(reinterpret_cast<const char*>(lParam));
        if (msg == kEnd) {
            Destroy();
            ::PostQuitMessage(0);
            return 0;
        }
        return Window::HandleMessage(msg, wParam, lParam);
    }
};

struct Thrower {
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;

    static DWORD WINAPI Run(void* p) {
        auto* self = static_cast<Thrower*>(p);
        ThrowingWindow w;
        w.Create();
        self->window = w.Handle();
        ::SetEvent(self->ready);
        MSG m;
        while (::GetMessageW(&m, nullptr, 0, 0) > 0) ::DispatchMessageW(&m);
        return 0;
    }
};

}  // namespace

TEST(WindowErrors, TextShownAsTheProgramMadeIt) {
    Thrower t;
    qb::UniqueHandle thread(::CreateThread(nullptr, 0, &Thrower::Run, &t, 0, nullptr));
    ASSERT_TRUE(thread);
    ASSERT_EQ(::WaitForSingleObject(t.ready, 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(t.window);

    const struct {
        const char* bytes;
        const wchar_t* shown;
    } cases[] = {
        // This program's own texts are UTF-8, as its sources are.
        {"\xD0\x9D\xD0\xB5 \xD0\xBC\xD0\xBE\xD0\xB3\xD1\x83 \xD0\xBF\xD1\x80\xD0\xBE\xD1\x87\xD0\xB5\xD1\x81\xD1\x82\xD1"
         "\x8C \xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB \xC2\xAB\xD0\x91\xD1\x83\xD0\xB4\xD0\xB8\xD0\xBB\xD1\x8C\xD0\xBD\xD0\xB8"
         "\xD0\xBA\xC2\xBB",
         L"Не могу прочесть файл «Будильник»"},
        // A plug-in's are code page 1251.
        {"\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 \xEF\xEB\xE0\xE3\xE8\xED\xE5", L"Ошибка в плагине"},
        {"List index out of bounds (5)", L"List index out of bounds (5)"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(::PostMessageW(t.window, kThrow, 0, reinterpret_cast<LPARAM>(c.bytes)));
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(::GetCurrentProcessId())) != nullptr; })) << c.bytes;
        EXPECT_EQ(MessageBoxText(box), c.shown);
        EXPECT_EQ(WindowText(box), L"Quillbank 2 beta");
        CloseMessageBox(box);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
    }
    // The window goes on after each error.
    ::PostMessageW(t.window, kEnd, 0, 0);
    EXPECT_EQ(::WaitForSingleObject(thread.get(), 10000), WAIT_OBJECT_0);
    ::CloseHandle(t.ready);
}

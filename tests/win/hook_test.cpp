// quillbank.dll on the real system hook: real X clicks over another program's window.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "harness.h"
#include "quillbank.h"

using namespace qbt;

namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    POINT press;  // the press point in the block when the report arrived
};

// A stand-in for the panel window: records what the hook sends and its own presses.
class FakePanel {
public:
    FakePanel() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
        wc.lpszClassName = L"QbFakePanel";
        ::RegisterClassW(&wc);
        window_ = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"fake panel",
                                    WS_POPUP | WS_VISIBLE, kLeft, kTop, 200, 150, nullptr, nullptr, wc.hInstance, this);
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~FakePanel() { ::DestroyWindow(window_); }
    HWND Window() const { return window_; }
    size_t Count(UINT message) const {
        size_t n = 0;
        for (const auto& r : received) n += r.message == message;
        return n;
    }

    static constexpr int kLeft = 700, kTop = 60;
    std::vector<Received> received;
    int ownLeftPresses = 0;
    int moves = 0;
    // While set, the handler of WM_SHOWPANEL does not return (a hung panel).
    std::function<void()> onShowPanel;
    // The answer to a middle press or release: nonzero takes it from the program.
    LRESULT answer = 0;
    // Reads the press point the hook noted in the block.
    std::function<POINT()> pressPoint;

private:
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<FakePanel*>(::GetWindowLongPtrW(w, GWLP_USERDATA));
        if (self && (msg == WM_SHOWPANEL || msg == WM_HIDEPANEL || msg == WM_MIDDLERELEASE)) {
            self->received.push_back({msg, wp, lp, self->pressPoint ? self->pressPoint() : POINT{}});
            if (msg == WM_SHOWPANEL && self->onShowPanel) self->onShowPanel();
            return msg == WM_HIDEPANEL ? 0 : self->answer;
        }
        if (self && msg == WM_LBUTTONDOWN) ++self->ownLeftPresses;
        if (self && msg == WM_MOUSEMOVE) ++self->moves;
        return ::DefWindowProcW(w, msg, wp, lp);
    }
    HWND window_ = nullptr;
};

// Loaded once per driver process and never unloaded, as in the panel (under Wine,
// unloading a library that carried a global hook stalls for seconds).
struct HookDll {
    static HookDll& Get() {
        static HookDll dll;
        return dll;
    }

private:
    HookDll() {
        module = ::LoadLibraryW((DistDir() + L"\\quillbank.dll").c_str());
        set = Bind<SetMouseHookFn>("SetMouseHook");
        remove = Bind<RemoveMouseHookFn>("RemoveMouseHook");
        onTop = Bind<SetOnTopValueFn>("SetOnTopValue");
        tempOnTop = Bind<SetTempOnTopValueFn>("SetTempOnTopValue");
        map.reset(::OpenFileMappingA(FILE_MAP_READ, FALSE, QB_HOOK_MAPPING_NAME));
        if (map) view.reset(::MapViewOfFile(map.get(), FILE_MAP_READ, 0, 0, sizeof(TSharedHookData)));
    }
    template <class F>
    F Bind(const char* name) const {
        return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
    }

public:
    const TSharedHookData& Block() const { return *static_cast<const TSharedHookData*>(view.get()); }
    bool Loaded() const { return module && set && remove && onTop && tempOnTop && view; }

    HMODULE module = nullptr;
    SetMouseHookFn set = nullptr;
    RemoveMouseHookFn remove = nullptr;
    SetOnTopValueFn onTop = nullptr;
    SetTempOnTopValueFn tempOnTop = nullptr;
    qb::ui::UniqueHandle map;
    qb::ui::UniqueView view;
};


// The bytes of the block after its first 12, which the panel writes through a view of its own.
class BlockTail {
public:
    BlockTail() {
        map_.reset(::OpenFileMappingA(FILE_MAP_WRITE, FALSE, QB_HOOK_MAPPING_NAME));
        if (map_) view_.reset(::MapViewOfFile(map_.get(), FILE_MAP_WRITE, 0, 0, sizeof(TSharedHookData)));
    }
    ~BlockTail() {
        if (view_) Data().ReportRelease = 0;
    }
    bool Open() const { return view_.get() != nullptr; }
    TSharedHookData& Data() { return *static_cast<TSharedHookData*>(view_.get()); }

private:
    qb::ui::UniqueHandle map_;
    qb::ui::UniqueView view_;
};

// A middle press (and release) as a program's SendInput makes it, with this extra information.
void SendMiddle(bool withRelease, ULONG_PTR extra) {
    INPUT in[2] = {};
    in[0].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_MIDDLEDOWN;
    in[0].mi.dwExtraInfo = extra;
    in[1] = in[0];
    in[1].mi.dwFlags = MOUSEEVENTF_MIDDLEUP;
    ::SendInput(withRelease ? 2 : 1, in, sizeof(INPUT));
}

struct TargetProgram {
    explicit TargetProgram(const std::wstring& extra = {}) {
        proc = Process::Start(Quote(TestBinDir() + L"\\clicktarget.exe") + L" --at 100 100 " + extra);
        window = WaitForProcessWindow(proc.Pid(), L"QbClickTarget");
    }
    Process proc;
    HWND window = nullptr;
};

// Middle of the click target at (100,100)-(400,300), and of the fake panel.
const std::string kOverTarget = "mousemove 250 200 ";
const std::string kOverPanel = "mousemove 800 130 ";

class HookLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dll.Loaded());
        ASSERT_TRUE(panel.Window());
        panel.pressPoint = [this] { return POINT{dll.Block().PressX, dll.Block().PressY}; };
        dll.onTop(FALSE);
        ASSERT_TRUE(dll.set(panel.Window()));
        ASSERT_TRUE(target.window);
        // Both windows must be on the X screen before the first click lands.
        ASSERT_TRUE(MovePointerInto(800, 130, [&] { return panel.moves; }));
        ASSERT_TRUE(MovePointerInto(250, 200, [&] { return ReadClickCounts(target.window).moves; }));
    }
    void TearDown() override { dll.remove(); }

    // Clicks one button over the target and waits until the target has handled it.
    // The hook sends before the target's window sees the press, so whatever the hook
    // was going to send has arrived by then.
    void ClickTarget(int button) {
        const ClickCounts before = ReadClickCounts(target.window);
        ASSERT_EQ(Xdotool(kOverTarget + "click " + std::to_string(button)), 0);
        ASSERT_TRUE(WaitFor([&] {
            const ClickCounts now = ReadClickCounts(target.window);
            if (button == 1) return now.left > before.left;
            return button == 2 ? now.middle > before.middle : now.right > before.right;
        })) << "the press did not reach the program under the cursor";
    }

    HookDll& dll = HookDll::Get();
    FakePanel panel;
    TargetProgram target;
};

// A count of reports for the given number of presses: each press reported once, or
// twice (see MiddlePressOverAnotherProgramSendsShowPanelAndStillReachesIt).
::testing::AssertionResult ReportsFor(size_t presses, size_t reports) {
    if (reports >= presses && reports <= 2 * presses) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << reports << " reports for " << presses << " presses";
}

}  // namespace

// One press may reach the hook more than once (peeked, then removed; and under the
// emulated 32-bit Wine a press was once reported twice), and each time the hook reports it. Every report
// carries that press: the block names its point when the report arrives, which is how
// the panel tells a repeat from a new press (PanelStart.MiddleClickTogglesOnce).
TEST_F(HookLibrary, MiddlePressOverAnotherProgramSendsShowPanelAndStillReachesIt) {
    ClickTarget(2);
    const size_t reports = panel.Count(WM_SHOWPANEL);
    ASSERT_TRUE(ReportsFor(1, reports));
    for (const auto& r : panel.received) {
        if (r.message != WM_SHOWPANEL) continue;
        EXPECT_EQ(r.wParam, WPARAM(0x0207));
        EXPECT_TRUE(r.lParam == 0 || r.lParam == 3) << "hook code " << r.lParam;
        EXPECT_EQ(r.press.x, 250);
        EXPECT_EQ(r.press.y, 200);
    }
    RecordProperty("ShowPanelPerPress", static_cast<int>(reports));
    EXPECT_EQ(panel.Count(WM_HIDEPANEL), 0u);
    EXPECT_EQ(dll.Block().PanelWindow, DWORD(HandleToLong(panel.Window())));
    EXPECT_NE(dll.Block().HookHandle, 0u);
}

TEST_F(HookLibrary, LeftAndRightPressesOutsideHideUnlessOnTop) {
    ClickTarget(1);
    EXPECT_TRUE(ReportsFor(1, panel.Count(WM_HIDEPANEL)));
    ClickTarget(3);
    EXPECT_TRUE(ReportsFor(2, panel.Count(WM_HIDEPANEL)));

    dll.onTop(TRUE);
    const size_t hides = panel.Count(WM_HIDEPANEL);
    ClickTarget(1);
    ClickTarget(3);
    EXPECT_EQ(panel.Count(WM_HIDEPANEL), hides) << "OnTop 1 keeps the panel";
    // The middle button does not care about OnTop.
    ClickTarget(2);
    EXPECT_TRUE(ReportsFor(1, panel.Count(WM_SHOWPANEL)));
    for (const auto& r : panel.received)
        if (r.message == WM_HIDEPANEL) {
            EXPECT_TRUE(r.wParam == 0 && r.lParam == 0);
        }
}

// Every click of every program would otherwise wait on a panel that has nothing to hide.
TEST_F(HookLibrary, HiddenPanelIsNotAskedToHide) {
    ::ShowWindow(panel.Window(), SW_HIDE);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(panel.Window()); }));
    ClickTarget(1);
    ClickTarget(3);
    EXPECT_EQ(panel.Count(WM_HIDEPANEL), 0u) << "the hidden panel was asked to hide";
    ClickTarget(2);
    EXPECT_TRUE(ReportsFor(1, panel.Count(WM_SHOWPANEL))) << "the middle button still reaches a hidden panel";

    ::ShowWindow(panel.Window(), SW_SHOWNOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(panel.Window()) != FALSE; }));
    ClickTarget(1);
    EXPECT_TRUE(ReportsFor(1, panel.Count(WM_HIDEPANEL))) << "shown again, it hides at an outside click";
}

TEST_F(HookLibrary, LeftPressInsideThePanelSendsNothing) {
    ASSERT_EQ(Xdotool(kOverPanel + "click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return panel.ownLeftPresses == 1; }));
    EXPECT_TRUE(panel.received.empty());
}

TEST_F(HookLibrary, RemovedHookSendsNothingAndKeepsItsHandle) {
    const DWORD handle = dll.Block().HookHandle;
    ASSERT_TRUE(dll.remove());
    EXPECT_EQ(dll.Block().HookHandle, handle);
    ClickTarget(2);
    ClickTarget(1);
    EXPECT_TRUE(panel.received.empty());
    EXPECT_FALSE(dll.remove()) << "the hook was removed already";
}

// A press that the application peeks before removing reaches the hook twice
// (HC_NOREMOVE, then HC_ACTION) on Windows and reports both; Wine 8 calls it once.
TEST_F(HookLibrary, PeekedPressReportsEachHookCallWithItsCode) {
    TargetProgram peeking(L"--peek");
    ASSERT_TRUE(peeking.window);
    ASSERT_TRUE(MovePointerInto(250, 200, [&] { return ReadClickCounts(peeking.window).moves; }));
    target.proc.Terminate();
    ASSERT_TRUE(WaitFor([&] { return FindProcessWindow(target.proc.Pid(), L"QbClickTarget") == nullptr; }));
    const ClickCounts before = ReadClickCounts(peeking.window);
    ASSERT_EQ(Xdotool(kOverTarget + "click 2"), 0);
    ASSERT_TRUE(WaitFor([&] { return ReadClickCounts(peeking.window).middle > before.middle; }));
    std::vector<LPARAM> codes;
    for (const auto& r : panel.received)
        if (r.message == WM_SHOWPANEL) codes.push_back(r.lParam);
    ASSERT_GE(codes.size(), 1u);
    for (LPARAM code : codes) EXPECT_TRUE(code == 0 || code == 3);
    if (codes.size() == 2) {
        EXPECT_EQ(codes[0], 3) << "peeked first";
        EXPECT_EQ(codes[1], 0) << "then removed";
    }
    RecordProperty("ShowPanelPerPeekedPress", static_cast<int>(codes.size()));
}

// A panel that does not answer must not freeze other programs' clicks.
TEST_F(HookLibrary, HungPanelDoesNotBlockOtherProgramsClicks) {
    const ClickCounts before = ReadClickCounts(target.window);
    bool targetWentOn = false;
    panel.onShowPanel = [&] {
        // Do not handle messages here: the panel is stuck until the target has gone on.
        const ULONGLONG deadline = ::GetTickCount64() + 10000;
        while (::GetTickCount64() < deadline && !targetWentOn) {
            targetWentOn = ReadClickCounts(target.window).middle > before.middle;
            ::Sleep(20);
        }
    };
    ASSERT_EQ(Xdotool(kOverTarget + "click 2"), 0);
    ASSERT_TRUE(WaitFor([&] { return panel.Count(WM_SHOWPANEL) >= 1; }));
    EXPECT_TRUE(targetWentOn) << "the clicked program waited for the hung panel";
}

// What the panel takes is kept from the program under the pointer: the press when it
// answers nonzero, and the release too once it asks for releases. A left click after
// them, counted by the program, shows it has handled everything before it.
TEST_F(HookLibrary, PressesAndReleasesThePanelTakesNeverReachTheProgram) {
    BlockTail tail;
    ASSERT_TRUE(tail.Open());
    EXPECT_EQ(tail.Data().ReportRelease, 0) << "nothing asked for at first";
    auto clickThenMark = [&] {
        const ClickCounts before = ReadClickCounts(target.window);
        EXPECT_EQ(Xdotool(kOverTarget + "click 2 click 1"), 0);
        EXPECT_TRUE(WaitFor([&] { return ReadClickCounts(target.window).left > before.left; }));
        const ClickCounts now = ReadClickCounts(target.window);
        return std::pair{now.middle - before.middle, now.middleUp - before.middleUp};
    };
    EXPECT_EQ(clickThenMark(), (std::pair{1, 1})) << "answered 0: the program gets the click";
    EXPECT_EQ(panel.Count(WM_MIDDLERELEASE), 0u) << "releases are not reported unasked";

    panel.answer = 1;
    EXPECT_EQ(clickThenMark(), (std::pair{0, 1})) << "the press taken; its release, not asked for, goes on";
    tail.Data().ReportRelease = 1;
    EXPECT_EQ(clickThenMark(), (std::pair{0, 0})) << "press and release taken";
    ASSERT_TRUE(ReportsFor(1, panel.Count(WM_MIDDLERELEASE)));
    const size_t releases = panel.Count(WM_MIDDLERELEASE);
    for (const auto& r : panel.received)
        if (r.message == WM_MIDDLERELEASE) {
            EXPECT_EQ(r.wParam, WPARAM(0x0208));
            EXPECT_TRUE(r.lParam == 0 || r.lParam == 3);
        }

    panel.answer = 0;
    EXPECT_EQ(clickThenMark(), (std::pair{1, 1})) << "reported, but answered 0";
    EXPECT_TRUE(ReportsFor(1, panel.Count(WM_MIDDLERELEASE) - releases));
    EXPECT_TRUE(ReportsFor(4, panel.Count(WM_SHOWPANEL)));
}

// What the panel gives back carries a mark and passes unasked, or a held-back press
// would be held back again for ever; the same input without the mark is asked about.
TEST_F(HookLibrary, GivenBackInputPassesUnasked) {
    BlockTail tail;
    ASSERT_TRUE(tail.Open());
    tail.Data().ReportRelease = 1;
    panel.answer = 1;
    const ClickCounts before = ReadClickCounts(target.window);
    SendMiddle(true, QB_REPLAYED_INPUT);
    ASSERT_TRUE(WaitFor([&] {
        const ClickCounts now = ReadClickCounts(target.window);
        return now.middle > before.middle && now.middleUp > before.middleUp;
    })) << "the marked press and release did not reach the program";
    EXPECT_TRUE(panel.received.empty());

    SendMiddle(true, 0);
    ASSERT_TRUE(WaitFor([&] { return panel.Count(WM_MIDDLERELEASE) >= 1; }));
    EXPECT_TRUE(ReportsFor(1, panel.Count(WM_MIDDLERELEASE)));
    EXPECT_TRUE(ReportsFor(1, panel.Count(WM_SHOWPANEL)));
    const ClickCounts after = ReadClickCounts(target.window);
    EXPECT_EQ(after.middle, before.middle + 1) << "the unmarked press was taken";
    EXPECT_EQ(after.middleUp, before.middleUp + 1);
}

TEST(HookBlock, TempOnTopHasOneSaveSlot) {
    HookDll& dll = HookDll::Get();
    ASSERT_TRUE(dll.Loaded());
    dll.onTop(FALSE);
    dll.tempOnTop(TRUE);
    EXPECT_EQ(dll.Block().OnTop, 1);
    dll.tempOnTop(FALSE);
    EXPECT_EQ(dll.Block().OnTop, 0);

    // Raised twice: the second raise saved the raised value.
    dll.tempOnTop(TRUE);
    dll.tempOnTop(TRUE);
    dll.tempOnTop(FALSE);
    EXPECT_EQ(dll.Block().OnTop, 1);
    dll.onTop(FALSE);
    EXPECT_EQ(dll.Block().OnTop, 0);

    // Kept on top by the user: a menu's raise and restore keep it so.
    dll.onTop(TRUE);
    dll.tempOnTop(TRUE);
    dll.tempOnTop(FALSE);
    EXPECT_EQ(dll.Block().OnTop, 1);

    dll.onTop(static_cast<BOOLEAN>(7));
    EXPECT_EQ(dll.Block().OnTop, 1) << "any nonzero argument counts as true";
    dll.onTop(FALSE);
}

namespace {
DWORD RunHookCtl(const std::wstring& args) {
    Process p = Process::Start(Quote(TestBinDir() + L"\\hookctl.exe") + L" " +
                               Quote(DistDir() + L"\\quillbank.dll") + L" " + args);
    DWORD code = 0xFFFFFFFF;
    EXPECT_TRUE(p.WaitExit(15000, &code));
    return code;
}
}  // namespace

TEST(HookBlock, SecondProcessSharesTheBlock) {
    HookDll& dll = HookDll::Get();
    ASSERT_TRUE(dll.Loaded());
    FakePanel panel;
    dll.onTop(TRUE);
    ASSERT_TRUE(dll.set(panel.Window()));
    const std::wstring values = std::to_wstring(dll.Block().PanelWindow) + L" " +
                                std::to_wstring(dll.Block().HookHandle) + L" ";
    EXPECT_EQ(RunHookCtl(L"check " + values + L"1"), 0u) << "the second process sees the first one's block";

    // A fresh process has saved nothing: restoring without raising sets 0.
    EXPECT_EQ(RunHookCtl(L"temp 0"), 0u);
    EXPECT_EQ(dll.Block().OnTop, 0);
    EXPECT_EQ(RunHookCtl(L"ontop 1"), 0u);
    EXPECT_EQ(dll.Block().OnTop, 1);

    // Those processes loaded and unloaded the library: the block and its values stay.
    EXPECT_EQ(dll.Block().PanelWindow, DWORD(HandleToLong(panel.Window())));
    EXPECT_EQ(RunHookCtl(L"check " + values + L"1"), 0u);
    EXPECT_TRUE(dll.remove());
    dll.onTop(FALSE);
}

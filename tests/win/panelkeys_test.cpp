// The panel driven by keyboard, with keys pressed as the keyboard does: the focus on the shown tab's
// buttons and its drawn rectangle, arrows, Home and End, type-ahead, Enter and Space,
// the menu key and Shift+F10, tab changes and Esc; a middle click shows no focus until
// a key is pressed.
#include "harness.h"
#include "harness_edit.h"
#include "harness_settings.h"

#include <oleacc.h>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <sstream>

using namespace qbt;
using namespace qbt::edit;

namespace {

// The buttons of KeySettings after the launch recorder: on "Work", then on "Second".
constexpr const char* kWorkHints[] = {"bravo", "beta", "cab", "charlie", "delta", "echo", "foxtrot", "golf", "india"};
constexpr const char* kSecondHints[] = {"one", "two"};
constexpr size_t kKeyButtons = 1 + std::size(kWorkHints) + std::size(kSecondHints);

// Three tabs: "Work" with ten buttons (the first is the launch recorder), seven to a row;
// "Second" with two; "Third" empty. The hotkey is Ctrl+Shift+Q (a
// lock key pressed through X would have its state put right by Wine with a second press);
// the hook as asked.
std::string KeySettings(const std::wstring& recorder, bool hook) {
    std::string s;
    auto line = [&s](const std::string& t) { s += t + "\r\n"; };
    line("Quillbank Settings File");
    line("\x04" "Application Settings");
    for (const char* v : {"236", "433", "255"}) line(v);
    line(hook ? "TRUE" : "FALSE");
    for (const char* v : {"TRUE", "81", "6", "7", "FALSE", "TRUE"}) line(v);
    line("\x04" "Program List");
    line("\x04" "Items List");
    // Every icon from the recorder: 32 pixels, clear of the line the focus is drawn on.
    const std::string icons(recorder.begin(), recorder.end());
    auto button = [&](const std::string& target, const std::string& hint) {
        for (const std::string& f : {target, std::string("0"), hint, icons, std::string("0"), std::string(""),
                                     std::string(""), std::string("1")})
            line(f);
    };
    line("\x02");
    line("Work");
    button(std::string(recorder.begin(), recorder.end()), "rec");
    for (const char* h : kWorkHints) button(std::string("C:\\nowhere\\") + h + ".txt", h);
    line("\x02");
    line("Second");
    for (const char* h : kSecondHints) button(std::string("C:\\nowhere\\") + h + ".txt", h);
    line("\x02");
    line("Third");
    return s;
}

// Presses keys as the keyboard does: each word a chord such as "ctrl+shift+Tab", pressed
// and released before the next. Ctrl, Shift and Alt are held on the X keyboard (a
// modifier pressed only through SendInput could be let go in the middle of the chord);
// the other keys go through SendInput: without a window manager, xdotool's keys reach a
// Wine window only while X gives it the focus, which an unmanaged panel never gets.
int Key(const std::string& keys) {
    struct Name {
        const char* name;
        WORD vk;
        const char* xname;  // a modifier, as xdotool names it
    };
    static const Name names[] = {
        {"ctrl", VK_CONTROL, "ctrl"}, {"shift", VK_SHIFT, "shift"},   {"alt", VK_MENU, "alt"},
        {"Tab", VK_TAB, nullptr},     {"Return", VK_RETURN, nullptr}, {"space", VK_SPACE, nullptr},
        {"Escape", VK_ESCAPE, nullptr}, {"Left", VK_LEFT, nullptr},   {"Right", VK_RIGHT, nullptr},
        {"Up", VK_UP, nullptr},       {"Down", VK_DOWN, nullptr},     {"Home", VK_HOME, nullptr},
        {"End", VK_END, nullptr},     {"Next", VK_NEXT, nullptr},     {"Prior", VK_PRIOR, nullptr},
        {"Menu", VK_APPS, nullptr},   {"F10", VK_F10, nullptr},
    };
    size_t from = 0;
    while (from < keys.size()) {
        size_t end = keys.find(' ', from);
        if (end == std::string::npos) end = keys.size();
        std::vector<const Name*> modifiers;
        std::vector<WORD> chord;
        size_t k = from;
        while (k < end) {
            size_t plus = keys.find('+', k);
            if (plus == std::string::npos || plus > end) plus = end;
            const std::string name = keys.substr(k, plus - k);
            const Name* known = nullptr;
            for (const auto& n : names)
                if (name == n.name) known = &n;
            if (known && known->xname)
                modifiers.push_back(known);
            else if (known)
                chord.push_back(known->vk);
            else if (name.size() == 1)
                chord.push_back(static_cast<WORD>(::toupper(static_cast<unsigned char>(name[0]))));
            else
                return 1;
            k = plus + 1;
        }
        for (const Name* m : modifiers)
            if (!XKey(m->xname, m->vk, true)) return 2;
        if (!PressKeys(chord)) return 1;
        for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
            if (!XKey((*it)->xname, (*it)->vk, false)) return 3;
        from = end + 1;
    }
    return 0;
}

// Dark dots along the top line of the focus rectangle, one pixel inside the button:
// the icon and the hover frame never reach that line.
int FocusDots(HWND button) {
    RECT r;
    ::GetWindowRect(button, &r);
    const RECT line{r.left + 1, r.top + 1, r.right - 1, r.top + 2};
    int dark = 0;
    for (uint32_t p : CaptureScreen(line))
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200) ++dark;
    return dark;
}
bool FocusDrawn(HWND button) { return FocusDots(button) >= 8; }

struct Fixture {
    explicit Fixture(bool hook) {
        ::CreateDirectoryW((work / L"bin").c_str(), nullptr);
        recorder = CopyRecorder(work / L"bin");
        // A foreign program under the panel, as the user's work would be.
        backdrop = Process::Start(Quote(TestBinDir() + L"\\clicktarget.exe") + L" --at 0 0 --size 1024 768");
        backdropWindow = WaitForProcessWindow(backdrop.Pid(), L"QbClickTarget");
        panel = std::make_unique<Panel>(std::vector<std::wstring>{}, [&](const TempDir& d) {
            WriteBytes(d / L"qbsettings.dat", KeySettings(recorder, hook));
        });
        // The start ends with the panel in front and the focus on its first button: a
        // click elsewhere before that would race the panel's own step to the front. It
        // is over when the other tabs' buttons, made in idle time, all stand: until then
        // the panel may not have taken in what X told it of its own show.
        if (!WaitFor([&] { return AllButtonsMade() && Up(); }))
            ADD_FAILURE() << "the started panel comes up: " << State();
    }
    ~Fixture() {
        backdrop.Terminate();
        backdrop.WaitExit(5000);
    }
    HWND Window() const { return panel->Window(); }
    bool NoBox() const { return FindMessageBox(panel->Proc().Pid()) == nullptr; }
    bool Visible() const { return ::IsWindowVisible(Window()) != FALSE; }
    std::wstring ShownTab() const { return WindowText(ShownTabPage(Window())); }
    std::vector<HWND> ShownButtonWindows() const {
        std::vector<HWND> out;
        for (const auto& b : Buttons(ShownTabPage(Window()))) out.push_back(b.window);
        return out;
    }
    bool FocusOn(HWND expected) const {
        return WaitFor([&] { return FocusIn(Window()) == expected; }, 5000);
    }
    bool AllButtonsMade() const {
        size_t n = 0;
        for (HWND page : TabPages(Window())) n += Buttons(page).size();
        return n == kKeyButtons;
    }
    // Shown, in front, and the focus on the first button of the shown tab (or on the panel
    // when that tab is empty): keys typed now are the panel's. In front for X too: a click
    // on the foreign program before that would be undone by the panel's own late request.
    bool Up() const {
        if (!Visible() || ::GetForegroundWindow() != Window()) return false;
        const std::vector<HWND> b = ShownButtonWindows();
        return FocusIn(Window()) == (b.empty() ? Window() : b[0]) && XFocusOn(Window());
    }
    // What the keyboard meets, for a failure's message.
    std::string State() const {
        auto down = [](int vk) { return (::GetAsyncKeyState(vk) & 0x8000) ? "down" : "up"; };
        std::ostringstream o;
        o << "visible " << Visible() << ", foreground " << ::GetForegroundWindow() << " (panel " << Window()
          << ", backdrop " << backdropWindow << "), focus " << FocusIn(Window()) << ", ctrl " << down(VK_CONTROL)
          << ", shift " << down(VK_SHIFT) << ", alt " << down(VK_MENU);
        return o.str();
    }
    void CallByHotKey() {
        ASSERT_EQ(Key("ctrl+shift+q"), 0);
        ASSERT_TRUE(WaitFor([&] { return Up(); })) << "the hotkey brings the panel up: " << State();
    }
    // The foreign program is active and the panel hidden, as before a call by the hotkey.
    // Its mouse moves as the foreign program counts them.
    int BackdropMoves() const {
        int l = 0, m = 0, r = 0, v = -1;
        swscanf(WindowText(backdropWindow).c_str(), L"clicks L=%d M=%d R=%d V=%d", &l, &m, &r, &v);
        return v;
    }
    // A click on the foreign program once it is on the X screen under the pointer.
    void ActivateBackdrop(int x, int y) {
        ASSERT_TRUE(MovePointerInto(x, y, [&] { return BackdropMoves(); }));
        ASSERT_EQ(Xdotool("click 1"), 0);
        ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == backdropWindow; }));
    }
    void WorkElsewhere() {
        ASSERT_TRUE(NoBox()) << WindowText(FindMessageBox(panel->Proc().Pid()));
        ActivateBackdrop(20, 20);
        if (Visible()) {
            ASSERT_EQ(Key("ctrl+shift+q"), 0);
            ASSERT_TRUE(WaitFor([&] { return !Visible(); })) << "the hotkey hides the panel: " << State();
        }
        ASSERT_EQ(::GetForegroundWindow(), backdropWindow) << "the panel hidden, the foreign program stays in front";
    }

    TempDir work;
    std::wstring recorder;
    Process backdrop;
    HWND backdropWindow = nullptr;
    std::unique_ptr<Panel> panel;
};

}  // namespace

TEST(PanelKeys, HotKeyGivesTheFirstButtonADrawnFocusAndArrowsMoveIt) {
    Fixture f(false);
    ASSERT_TRUE(f.Window());
    f.WorkElsewhere();
    f.CallByHotKey();
    const std::vector<HWND> b = f.ShownButtonWindows();
    ASSERT_EQ(b.size(), 10u);
    ASSERT_TRUE(f.FocusOn(b[0])) << "the first button of the shown tab has the focus";
    EXPECT_TRUE(WaitFor([&] { return FocusDrawn(b[0]); }, 5000)) << "drawn: " << FocusDots(b[0]);
    // Painted (white, where the unpainted screen is black) and without the dots.
    EXPECT_TRUE(WaitFor([&] { return FocusDots(b[1]) == 0; }, 5000)) << "no other button shows it";

    // 7 to a row: cells 0..6, then 7..9.
    struct Step {
        const char* key;
        int cell;
    };
    const Step steps[] = {{"Right", 1}, {"Down", 8},  {"Right", 9}, {"Right", 9}, {"Up", 2},   {"Left", 1},
                          {"End", 9},   {"Home", 0},  {"Left", 0},  {"Up", 0},    {"Down", 7}, {"Home", 0},
                          {"b", 1},     {"b", 2},     {"Home", 0},  {"c h", 4},   {"Home", 0}, {"d", 5}};
    for (const Step& s : steps) {
        ASSERT_EQ(Key(s.key), 0);
        EXPECT_TRUE(f.FocusOn(b[static_cast<size_t>(s.cell)]))
            << s.key << " should focus cell " << s.cell << "; focus " << FocusIn(f.Window()) << " foreground "
            << ::GetForegroundWindow() << " panel " << f.Window();
    }
    EXPECT_TRUE(WaitFor([&] { return FocusDrawn(b[5]) && FocusDots(b[0]) == 0; }, 5000))
        << "the rectangle follows the focus";
    EXPECT_EQ(f.panel->Close(), 0u);
}

TEST(PanelKeys, EnterAndSpaceOpenTheFocusedButtonAndMenuKeysOpenItsMenu) {
    Fixture f(false);
    ASSERT_TRUE(f.Window());
    f.WorkElsewhere();
    f.CallByHotKey();
    const std::vector<HWND> b = f.ShownButtonWindows();
    ASSERT_TRUE(f.FocusOn(b[0]));
    ASSERT_EQ(Key("Return"), 0);
    EXPECT_TRUE(WaitFor([&] { return LaunchRecords(f.work / L"bin").size() == 1; }, 15000)) << "Enter opens it";
    // The started program may have taken the foreground: the hotkey calls the panel back.
    f.WorkElsewhere();
    f.CallByHotKey();
    ASSERT_TRUE(f.FocusOn(b[0]));
    ASSERT_EQ(Key("space"), 0);
    EXPECT_TRUE(WaitFor([&] { return LaunchRecords(f.work / L"bin").size() == 2; }, 15000)) << "Space opens it";

    f.WorkElsewhere();
    f.CallByHotKey();
    ASSERT_TRUE(f.FocusOn(b[0]));
    ASSERT_EQ(Key("Right"), 0);
    ASSERT_TRUE(f.FocusOn(b[1]));
    const DWORD pid = f.panel->Proc().Pid();
    for (const char* keys : {"Menu", "shift+F10"}) {
        ASSERT_EQ(Key(keys), 0);
        HWND menu = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (menu = MenuReady(pid)) != nullptr; })) << keys << " opens the menu";
        RECT m, button;
        ::GetWindowRect(menu, &m);
        ::GetWindowRect(b[1], &button);
        EXPECT_TRUE(m.left >= button.left - 2 && m.left <= button.right && m.top >= button.top &&
                    m.top <= button.bottom + 2)
            << keys << ": the menu opens at the focused button, not at the pointer";
        ASSERT_EQ(Key("Escape"), 0);
        ASSERT_TRUE(WaitFor([&] { return VisibleMenu(pid) == nullptr; }));
        EXPECT_TRUE(f.Visible()) << "Esc closed only the menu";
    }
    EXPECT_EQ(LaunchRecords(f.work / L"bin").size(), 2u) << "the menu keys opened nothing";
    EXPECT_EQ(f.panel->Close(), 0u);
}

TEST(PanelKeys, CtrlTabAndCtrlPageKeysChangeTabsAndEscHides) {
    Fixture f(false);
    ASSERT_TRUE(f.Window());
    f.WorkElsewhere();
    f.CallByHotKey();
    ASSERT_EQ(f.ShownTab(), L"Work");
    struct Step {
        const char* key;
        const wchar_t* tab;
    };
    const Step steps[] = {{"ctrl+Tab", L"Second"},      {"ctrl+Tab", L"Third"},       {"ctrl+Tab", L"Work"},
                          {"ctrl+shift+Tab", L"Third"}, {"ctrl+Next", L"Work"},      {"ctrl+Next", L"Second"},
                          {"ctrl+Prior", L"Work"}};
    for (const Step& s : steps) {
        ASSERT_EQ(Key(s.key), 0);
        ASSERT_TRUE(WaitFor([&] { return f.ShownTab() == s.tab; }, 5000)) << s.key << " should show " << s.tab;
        const std::vector<HWND> b = f.ShownButtonWindows();
        // The focus lands on the new tab's first button; an empty tab keeps it on the panel.
        EXPECT_TRUE(f.FocusOn(b.empty() ? f.Window() : b[0])) << s.key;
    }
    ASSERT_EQ(Key("Escape"), 0);
    EXPECT_TRUE(WaitFor([&] { return !f.Visible(); })) << "Esc hides the panel";
    EXPECT_EQ(f.panel->Close(), 0u);
}

TEST(PanelKeys, MiddleClickShowsTheFocusUndrawnUntilAKeyIsPressed) {
    Fixture f(true);
    ASSERT_TRUE(f.Window());
    f.ActivateBackdrop(500, 600);
    if (f.Visible()) {
        ASSERT_EQ(Xdotool("click 2"), 0);
        ASSERT_TRUE(WaitFor([&] { return !f.Visible(); }));
    }
    ASSERT_EQ(Xdotool("mousemove 300 300 click 2"), 0);
    ASSERT_TRUE(WaitFor([&] { return f.Visible(); })) << "the middle click shows the panel";
    // The pointer off the buttons, so no hover frame is drawn either.
    ASSERT_EQ(Xdotool("mousemove 900 700"), 0);
    const std::vector<HWND> b = f.ShownButtonWindows();
    ASSERT_TRUE(f.FocusOn(b[0])) << "the focus is there";
    // It must stay undrawn: the panel has painted its buttons (icons show) and no dots.
    const std::wstring shot = ArtifactDir() + L"\\panelkeys-middle.png";
    RECT r;
    ::GetWindowRect(f.Window(), &r);
    ASSERT_FALSE(SaveScreenPng(r, shot).empty());
    EXPECT_EQ(FocusDots(b[0]), 0) << "no rectangle after a middle click";
    ASSERT_EQ(Key("Right"), 0);
    ASSERT_TRUE(f.FocusOn(b[1]));
    EXPECT_TRUE(WaitFor([&] { return FocusDrawn(b[1]); }, 5000)) << "a key shows it: " << FocusDots(b[1]);
    EXPECT_EQ(f.panel->Close(), 0u);
}

// ---- What screen readers see: the accessibility interface asked from outside.

namespace {

struct ComScope {
    ComScope() { ::CoInitialize(nullptr); }
    ~ComScope() { ::CoUninitialize(); }
};

// An IAccessible owned for one scope.
class Acc {
public:
    explicit Acc(HWND window) {
        ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                     reinterpret_cast<void**>(&p_));
    }
    ~Acc() {
        if (p_) p_->Release();
    }
    Acc(const Acc&) = delete;
    Acc& operator=(const Acc&) = delete;
    IAccessible* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

    std::wstring Name(long child = CHILDID_SELF) const {
        BSTR b = nullptr;
        if (p_->get_accName(Child(child), &b) != S_OK || !b) return L"<none>";
        std::wstring s(b, ::SysStringLen(b));
        ::SysFreeString(b);
        return s;
    }
    long Role(long child = CHILDID_SELF) const {
        VARIANT v;
        ::VariantInit(&v);
        if (FAILED(p_->get_accRole(Child(child), &v)) || v.vt != VT_I4) return -1;
        return v.lVal;
    }
    long State(long child = CHILDID_SELF) const {
        VARIANT v;
        ::VariantInit(&v);
        if (FAILED(p_->get_accState(Child(child), &v)) || v.vt != VT_I4) return -1;
        return v.lVal;
    }
    static VARIANT Child(long id) {
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    }

private:
    IAccessible* p_ = nullptr;
};

}  // namespace

TEST(PanelAccess, HotSpotsButtonsAndTabsHaveNamesRolesAndStates) {
    ComScope com;
    Fixture f(false);
    ASSERT_TRUE(f.Window());
    HWND panel = f.Window();

    for (const wchar_t* hint : {L"QB Меню", L"Меню OFF", L"CD-ROM", L"Настройки", L"Plugins", L"Помощь", L"Свернуть"}) {
        HWND spot = FindChild(panel, L"TLabel3D", [&](const std::wstring& t) { return t == hint; });
        ASSERT_TRUE(spot) << "no spot";
        Acc a(spot);
        ASSERT_TRUE(a) << "no accessible object for a spot";
        EXPECT_EQ(a.Name(), hint);
        EXPECT_EQ(a.Role(), ROLE_SYSTEM_PUSHBUTTON);
    }

    const std::vector<HWND> b = f.ShownButtonWindows();
    ASSERT_EQ(b.size(), 10u);
    ASSERT_TRUE(f.FocusOn(b[0]));
    for (size_t i = 0; i < b.size(); ++i) {
        Acc a(b[i]);
        ASSERT_TRUE(a);
        EXPECT_EQ(a.Name(), WindowText(b[i])) << i;
        EXPECT_EQ(a.Role(), ROLE_SYSTEM_PUSHBUTTON) << i;
        const long state = a.State();
        EXPECT_TRUE(state & STATE_SYSTEM_FOCUSABLE) << i;
        EXPECT_EQ((state & STATE_SYSTEM_FOCUSED) != 0, i == 0) << i << ": only the focused button says so";
    }
    EXPECT_EQ(Acc(b[3]).Name(), L"cab");

    HWND bar = FindChild(panel, L"TPanel", [](const std::wstring& t) { return t == L"Work"; });
    ASSERT_TRUE(bar);
    Acc tabs(bar);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs.Role(), ROLE_SYSTEM_PAGETABLIST);
    VARIANT children[4];
    LONG got = 0;
    ASSERT_TRUE(SUCCEEDED(::AccessibleChildren(tabs.operator->(), 0, 4, children, &got)));
    ASSERT_EQ(got, 3) << "every tab, shown or not";
    const wchar_t* names[] = {L"Work", L"Second", L"Third"};
    for (LONG i = 0; i < got; ++i) {
        ASSERT_EQ(children[i].vt, VT_I4);
        const long id = children[i].lVal;
        EXPECT_EQ(tabs.Name(id), names[i]);
        EXPECT_EQ(tabs.Role(id), ROLE_SYSTEM_PAGETAB);
        EXPECT_EQ((tabs.State(id) & STATE_SYSTEM_SELECTED) != 0, i == 0) << "only the shown tab is selected";
    }
    // A reader's default action on a tab shows it; on a button opens it.
    ASSERT_EQ(tabs->accDoDefaultAction(Acc::Child(2)), S_OK);
    EXPECT_TRUE(WaitFor([&] { return f.ShownTab() == L"Second"; }));
    EXPECT_TRUE(tabs.State(2) & STATE_SYSTEM_SELECTED);
    EXPECT_FALSE(tabs.State(1) & STATE_SYSTEM_SELECTED);
    EXPECT_EQ(tabs.Name(), L"Second") << "the bar itself names the shown tab";

    ASSERT_EQ(Acc(b[0])->accDoDefaultAction(Acc::Child(CHILDID_SELF)), S_OK);
    EXPECT_TRUE(WaitFor([&] { return LaunchRecords(f.work / L"bin").size() == 1; }, 15000));

    HWND clock = FindChild(panel, L"TLabel3D", [](const std::wstring& t) { return t.find(L':') != std::wstring::npos; });
    ASSERT_TRUE(clock);
    EXPECT_EQ(Acc(clock).Role(), ROLE_SYSTEM_STATICTEXT) << "the clock is text";
    EXPECT_EQ(f.panel->Close(), 0u);
}

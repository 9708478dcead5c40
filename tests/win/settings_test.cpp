// The settings window driven from outside as a user would: its pages and controls,
// Save and its effects (registry, hook, tray icon, opacity, hotkey, settings file), the
// restart, and the excluded programs.
#include "harness_settings.h"

#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>

#include "../../panel/SettingsCommands.h"

using namespace qbt;

namespace {

// The position in this vector is the tab index handed to SelectSettingsTab: 0 is the system page,
// 1 the programs, 2 the plug-ins, 3 the about page. Tests pass these indexes as plain numbers, so
// a new or moved tab means changing those calls too.
const std::vector<std::wstring> kTabs = {L"Системные", L"Программы", L"Плагины", L"О программе"};
const std::wstring kRunKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// This path is used under HKEY_CLASSES_ROOT and the next one under HKEY_CURRENT_USER. Both name
// the program's own key; its command sits one level lower in the subkey Command.
const std::wstring kEntry = L"*\\Shell\\Quillbank";
const std::wstring kUserEntry = L"Software\\Classes\\*\\Shell\\Quillbank";
constexpr wchar_t kRunValue[] = L"Quillbank 2 beta";

// The options of a settings file; the defaults are those of a first start.
struct FileOptions {
    // 255 is fully opaque: at that value the tests expect no alpha blending on the window, rather
    // than an alpha of 255.
    int opacity = 255;
    bool hook = true, hotKey = true;
    // The code is a virtual key code, and 145 is VK_SCROLL, shown as ScrollLock. The modifiers are
    // the MOD_ flags of RegisterHotKey added up: Alt 1, Ctrl 2, Shift 4, so 3 reads Ctrl+Alt and 6
    // reads Ctrl+Shift.
    int code = 145, modifiers = 0, iconsPerRow = 7;
    bool tray = true, keepOnTop = true;
    std::vector<std::wstring> excluded;
    // Counts of generated items: SettingsText names the tabs Tab1, Tab2 and so on, and gives each
    // of them this number of buttons.
    int tabs = 1, buttons = 0;
};

std::string SettingsText(const FileOptions& o) {
    std::string s;
    auto line = [&s](const std::string& t) { s += t + "\r\n"; };
    auto flag = [](bool b) { return std::string(b ? "TRUE" : "FALSE"); };
    line("Quillbank Settings File");
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the A of "Application" would become part of the character code.
    line("\x04" "Application Settings");
    line("236");
    line("433");
    line(std::to_string(o.opacity));
    line(flag(o.hook));
    line(flag(o.hotKey));
    line(std::to_string(o.code));
    line(std::to_string(o.modifiers));
    line(std::to_string(o.iconsPerRow));
    line(flag(o.tray));
    line(flag(o.keepOnTop));
    line("\x04" "Program List");
    // Each wide character is cut to one byte, so the excluded paths given here must be plain
    // ASCII.
    for (const auto& e : o.excluded) line(std::string(e.begin(), e.end()));
    line("\x04" "Items List");
    for (int t = 0; t < o.tabs; ++t) {
        // A line holding just this control character opens a tab, and the tab's name is the line
        // after it.
        line("\x02");
        line("Tab" + std::to_string(t + 1));
        // A button takes eight lines, its path first. Tab index 1 with button index 2 gives
        // C:\nowhere\t1b2.txt, and the restart test later finds that button by its hint "t1b2".
        // Changing the naming here breaks that comparison.
        for (int b = 0; b < o.buttons; ++b)
            for (const std::string& f : {"C:\\nowhere\\t" + std::to_string(t) + "b" + std::to_string(b) + ".txt",
                                         std::string("0"), std::string(""), std::string(""), std::string("0"),
                                         std::string(""), std::string(""), std::string("1")})
                line(f);
    }
    return s;
}

// Lines of a file ended by CR LF.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        // Text after the last CR LF still counts as a line, while a final CR LF adds no empty one:
        // "a\r\nb\r\n" and "a\r\nb" both give a and b. Empty lines in the middle are kept, which
        // the positions in a settings file depend on.
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 2;
    }
    return lines;
}

// Keeps the low byte of each character. ASCII comes through unchanged, so paths can be compared
// this way, but Cyrillic turns into other characters and serves just to tell failure messages
// apart.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// A hotkey this test program holds, as another program would; given up at the end.
class HeldHotKey {
public:
    // With no window given, the hotkey belongs to the calling thread, so it must be released on
    // that thread. Registration fails when the combination is already held in the system; held_
    // records the outcome, and a test that needs the key taken has to check Held() first.
    HeldHotKey(int id, UINT modifiers, UINT key) : id_(id), held_(::RegisterHotKey(nullptr, id, modifiers, key)) {}
    ~HeldHotKey() { Release(); }
    bool Held() const { return held_; }
    // May be called early and again from the destructor: held_ is cleared, so the second call does
    // nothing.
    void Release() {
        if (held_) ::UnregisterHotKey(nullptr, id_);
        held_ = false;
    }

private:
    int id_;
    bool held_;
};

// Whether another program could take this hotkey now (it is free).
bool HotKeyFree(UINT modifiers, UINT key) { return HeldHotKey(0x7100, modifiers, key).Held(); }

// The window that holds the mouse capture on the thread of the given window, if any.
HWND CaptureIn(HWND anyWindowOfThread) {
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the size is filled in beforehand.
    info.cbSize = sizeof(info);
    // The thread is asked from outside because GetCapture answers just for the calling thread, and
    // the settings window lives in another process. A failed query and a thread without capture
    // both give nullptr.
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(anyWindowOfThread, nullptr), &info)) return nullptr;
    return info.hwndCapture;
}

// Shared by the four suites below. A test calls Start to write the settings file and launch the
// panel, then Open to get the settings window, and works on that window through the finders.
// Registry entries are machine state that outlives a test, so they are removed before and after
// it.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override { RemoveRegistryEntries(); }
    void TearDown() override {
        // The panel is ended before the registry is cleaned, so that it is no longer running when
        // its entries go. Tests that used SavedFile have already closed it, hence the check.
        if (panel && panel->Proc().Running()) panel->Close();
        RemoveRegistryEntries();
    }

    void Start(const FileOptions& o = {}) {
        // The callback gets the panel's own folder and puts the settings file there, so that the
        // panel starts with these options.
        panel = std::make_unique<Panel>(std::vector<std::wstring>{},
                                        [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", SettingsText(o)); });
        // An ASSERT in a helper leaves just the helper. The test that called it goes on, so the
        // first failure in the output is the one to read.
        ASSERT_TRUE(panel->Window());
    }
    void Open() {
        // The handle is taken anew at each opening. Called while the window is already shown, this
        // brings the same window forward.
        settings = OpenSettings(*panel);
        ASSERT_TRUE(settings) << "the settings window did not open";
    }
    DWORD Pid() { return panel->Proc().Pid(); }
    // The search starts at the settings window and not at one page, so the tests can read and tick
    // a box without first selecting its tab. It relies on captions being unique among the buttons
    // of all pages.
    HWND Box(const std::wstring& caption) { return Descendant(settings, L"Button", caption); }
    HWND Slider(const std::wstring& caption) { return Descendant(settings, TRACKBAR_CLASSW, caption); }
    // The box has no caption to search for, so it is found as the one Edit of its page. With none
    // or several the result is nullptr, which makes a second edit control on that page show up as
    // a failure.
    HWND HotKeyEdit() {
        const auto edits = Descendants(SettingsPage(settings, L"Системные"), L"Edit");
        return edits.size() == 1 ? edits[0] : nullptr;
    }
    // Covers more than the links: the title in the strip and the close glyph are labels of the
    // same class, and the glyph is found by its hint text.
    HWND Link(const std::wstring& text) { return Descendant(settings, L"TLabel3D", text); }
    bool SettingsShown() { return ::IsWindowVisible(settings) != FALSE; }
    bool PanelShown() { return ::IsWindowVisible(panel->Window()) != FALSE; }
    // Waits until the panel has handled everything queued for it.
    void Settle() { EXPECT_TRUE(panel->Settle()) << "the panel did not settle"; }

    // "Сохранить", then the window closes unless a box asks or reports something.
    void Save() { PostClick(Link(L"Сохранить")); }
    // Every close shows the panel: wait for that too, or it may come after the next step.
    void SaveAndWaitClosed() {
        // Waits for whichever comes first, the closing or a message box. An unexpected box then
        // fails at once with its text in the output instead of running into a timeout.
        Save();
        ASSERT_TRUE(WaitFor([&] { return !SettingsShown() || FindMessageBox(Pid()); }));
        ASSERT_EQ(FindMessageBox(Pid()), nullptr) << Narrow(MessageBoxText(FindMessageBox(Pid())));
        ASSERT_TRUE(WaitFor([&] { return PanelShown(); }));
    }
    void CloseSettings() {
        PostClick(Link(L"Закрыть"));
        ASSERT_TRUE(WaitFor([&] { return !SettingsShown() && PanelShown(); }));
    }
    // Keys into a slider as a user would move it with the keyboard; waits for the
    // position they lead to (the window has handled the move by then).
    void SlideKey(HWND slider, WORD key, int times, int expected) {
        // Several key-downs with one key-up at the end, as a held key repeats.
        for (int i = 0; i < times; ++i) ::PostMessageW(slider, WM_KEYDOWN, key, 0);
        ::PostMessageW(slider, WM_KEYUP, key, 0);
        // The expected value is the final position, not the distance: from 50, three presses of
        // VK_NEXT must be given as 80.
        EXPECT_TRUE(WaitFor([&] { return TrackPosition(slider) == expected; })) << TrackPosition(slider);
    }
    // Focus into the hotkey box with a real click, then keys pressed as on a keyboard.
    void FocusHotKeyEdit() {
        // The page has to be in front first, because the click is a real one and lands on whatever
        // is shown at that place.
        ASSERT_EQ(SelectSettingsTab(settings, 0), L"Системные");
        ASSERT_TRUE(ClickInside(HotKeyEdit()));
        ASSERT_TRUE(WaitFor([&] { return FocusIn(settings) == HotKeyEdit(); }));
    }
    // The panel's settings file after it ended.
    std::vector<std::string> SavedFile() {
        // Ends the panel, so it belongs at the end of a test: after it there is no window left to
        // drive. The file is read after the exit because the panel writes its state on the way
        // out.
        EXPECT_EQ(panel->Close(), 0u);
        return Lines(ReadBytes(panel->Folder() / L"qbsettings.dat"));
    }
    // The registry tests build the command lines they expect from this path.
    std::wstring Program() { return panel->Folder() / L"qbpanel.exe"; }

    std::unique_ptr<Panel> panel;
    HWND settings = nullptr;
};

// The suite name in the test output is the fixture class name. These empty classes give the groups
// names of their own, which can be filtered, while the behaviour stays in the one fixture.
class SettingsWindow : public SettingsFixture {};
class SettingsSave : public SettingsFixture {};
class HotKeyBox : public SettingsFixture {};
class ExcludedPrograms : public SettingsFixture {};

}  // namespace

TEST_F(SettingsWindow, PagesControlsAndCaptions) {
    Start();
    Open();
    RECT r;
    ::GetWindowRect(settings, &r);
    EXPECT_EQ(r.right - r.left, 414);
    EXPECT_EQ(r.bottom - r.top, 219);
    // On a screen of 1024 by 768 this gives left 305 and top 274, the halves being rounded down.
    EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - 414) / 2) << "centred on the screen";
    EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - 219) / 2);
    // Either style bit left in the result would mean that the system draws a frame.
    EXPECT_EQ(::GetWindowLongW(settings, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0) << "no border, no caption";

    EXPECT_EQ(ShownSettingsPage(settings), L"О программе") << "the about page comes first";
    // Selecting by index and comparing with the caption checks the order of the tabs as well as
    // their names.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SelectSettingsTab(settings, i), kTabs[i]) << "tab " << i;
        // Every page as it looks, kept with the run.
        EXPECT_GT(SaveScreenshot(settings, L"settings-page" + std::to_wstring(i + 1)), 8) << "tab " << i;
    }

    const HWND system = SettingsPage(settings, L"Системные");
    for (const wchar_t* caption :
         {L"Автозагрузка программы", L"Не скрывать главное окно", L"Показывать окно средней кнопкой",
          L"Интегрировать в проводник", L"Иконка в системном трее", L"Использовать горячую клавишу"}) {
        HWND box = Descendant(system, L"Button", caption);
        ASSERT_TRUE(box) << Narrow(caption);
        // The button type is a number in the low bits and not a set of flags, so it has to be
        // masked out and compared whole. Testing with & alone would let other button types pass.
        EXPECT_EQ(::GetWindowLongW(box, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX) << Narrow(caption);
    }
    for (const wchar_t* label : {L"Прозрачность", L"Иконок в ряду", L"Горячая клавиша"})
        EXPECT_TRUE(Descendant(system, L"Static", label)) << Narrow(label);
    struct Range {
        const wchar_t* caption;
        int min, max;
    };
    // The lower ends matter to other tests: Home on the opacity slider leads to 50, and steps on
    // the icon slider count up from 7.
    for (const Range& s : {Range{L"Прозрачность", 50, 255}, Range{L"Иконок в ряду", 7, 16}}) {
        HWND slider = Descendant(system, TRACKBAR_CLASSW, s.caption);
        ASSERT_TRUE(slider) << Narrow(s.caption);
        EXPECT_EQ(::SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), s.min);
        EXPECT_EQ(::SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), s.max);
    }
    // The default pair, code 145 without modifiers, as the box names it.
    EXPECT_EQ(ControlText(HotKeyEdit()), L"ScrollLock");

    const HWND programs = SettingsPage(settings, L"Программы");
    EXPECT_EQ(Descendants(programs, L"ListBox").size(), 1u);
    EXPECT_TRUE(Descendant(programs, L"Button", L"Добавить"));
    EXPECT_TRUE(Descendant(programs, L"Button", L"Удалить"));
    const HWND plugins = SettingsPage(settings, L"Плагины");
    EXPECT_EQ(Descendants(plugins, L"ListBox").size(), 1u);
    EXPECT_TRUE(Descendant(plugins, L"Button", L"Поиск плагинов"));
    EXPECT_TRUE(Descendant(SettingsPage(settings, L"О программе"), L"Static", L"version 2 (x64) beta version"));

    EXPECT_TRUE(Link(L"Сохранить"));
    EXPECT_TRUE(Link(L"Закрыть"));
    EXPECT_TRUE(Link(L"Настройки")) << "the greyed title of the title strip";
    EXPECT_TRUE(Link(L"Свернуть")) << "the close glyph, by its hint";

    // The window keeps the page last chosen.
    ASSERT_EQ(SelectSettingsTab(settings, 1), L"Программы");
    CloseSettings();
    Open();
    EXPECT_EQ(ShownSettingsPage(settings), L"Программы");
}

TEST_F(SettingsWindow, EachCloseShowsThePanel) {
    Start();
    // "Закрыть", the close glyph, and Esc.
    const std::vector<std::function<void()>> closes = {
        [&] { PostClick(Link(L"Закрыть")); },
        [&] { PostClick(Link(L"Свернуть")); },
        [&] {
            // Esc needs the focus on a control that does not take it for itself. The hotkey box
            // would capture it as a key, so a check box is clicked instead; that the click also
            // ticks it does not matter, as nothing is saved.
            ASSERT_EQ(SelectSettingsTab(settings, 0), L"Системные");
            ASSERT_TRUE(ClickInside(Box(L"Автозагрузка программы")));
            ASSERT_TRUE(WaitFor([&] { return FocusIn(settings) == Box(L"Автозагрузка программы"); }));
            PressKeys({VK_ESCAPE});
        },
    };
    for (size_t i = 0; i < closes.size(); ++i) {
        ::ShowWindow(panel->Window(), SW_HIDE);
        // The panel must be seen hidden first, otherwise the check that closing shows it would
        // hold from the start.
        ASSERT_TRUE(WaitFor([&] { return !PanelShown(); }));
        Open();
        closes[i]();
        EXPECT_TRUE(WaitFor([&] { return !SettingsShown(); })) << "close " << i;
        EXPECT_TRUE(WaitFor([&] { return PanelShown(); })) << "close " << i << " shows the panel";
    }
    // Opening twice only brings it forward: it stays open with what was changed.
    Open();
    // The registry was cleaned in SetUp, so a window that read its values again would show this
    // box unticked. Still ticked after the second Open, it was not reloaded.
    SetChecked(Box(L"Автозагрузка программы"), true);
    Open();
    EXPECT_TRUE(IsChecked(Box(L"Автозагрузка программы")));
}

// The options set here differ from the defaults, so a control that merely showed its default would
// be caught. The hotkey switch is left on.
TEST_F(SettingsWindow, ShowsTheOptionsAndRegistryEachTimeItOpens) {
    FileOptions o;
    o.opacity = 180;
    o.hook = false;
    o.code = 112;
    // Together with code 112, which is VK_F1, the 3 is Alt 1 plus Ctrl 2 and has to read
    // Ctrl+Alt+F1.
    o.modifiers = 3;
    o.iconsPerRow = 9;
    o.tray = false;
    o.keepOnTop = false;
    Start(o);
    Open();
    EXPECT_FALSE(IsChecked(Box(L"Автозагрузка программы")));
    EXPECT_FALSE(IsChecked(Box(L"Интегрировать в проводник")));
    EXPECT_FALSE(IsChecked(Box(L"Не скрывать главное окно")));
    EXPECT_FALSE(IsChecked(Box(L"Показывать окно средней кнопкой")));
    EXPECT_FALSE(IsChecked(Box(L"Иконка в системном трее")));
    EXPECT_TRUE(IsChecked(Box(L"Использовать горячую клавишу")));
    EXPECT_EQ(TrackPosition(Slider(L"Прозрачность")), 180);
    EXPECT_EQ(TrackPosition(Slider(L"Иконок в ряду")), 9);
    EXPECT_EQ(ControlText(HotKeyEdit()), L"Ctrl+Alt+F1");
    BYTE alpha = 0;
    EXPECT_TRUE(LayeredAlpha(settings, alpha));
    // Opacity 180 lies inside the slider's range, so the slider and the window's alpha must show
    // the very same number.
    EXPECT_EQ(alpha, 180) << "the window shows the panel's opacity";

    // A captured key that is not saved is forgotten at the next opening, as are the boxes.
    FocusHotKeyEdit();
    PressKeys({'Q'});
    ASSERT_TRUE(WaitFor([&] { return ControlText(HotKeyEdit()) == L"Q"; }));
    SetChecked(Box(L"Иконка в системном трее"), true);
    CloseSettings();

    // Entries made by someone else are read at each opening, in either place.
    struct Place {
        HKEY runRoot, entryRoot;
        std::wstring entry;
    };
    for (const Place& p : {Place{HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, kEntry},
                           Place{HKEY_CURRENT_USER, HKEY_CURRENT_USER, kUserEntry}}) {
        HKEY k = nullptr;
        // The size given with the value counts bytes including the terminator: "x" is two wide
        // characters, so 4.
        ASSERT_EQ(::RegCreateKeyExW(p.runRoot, kRunKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr), 0);
        ::RegSetValueExW(k, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
        ::RegCloseKey(k);
        ASSERT_EQ(::RegCreateKeyExW(p.entryRoot, p.entry.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr),
                  0);
        ::RegCloseKey(k);
        Open();
        // Being there is enough: the value holds no path to this program, and the shell key has
        // neither text nor a Command subkey, yet both boxes must be ticked.
        EXPECT_TRUE(IsChecked(Box(L"Автозагрузка программы")));
        EXPECT_TRUE(IsChecked(Box(L"Интегрировать в проводник")));
        // The tick and the captured Q from before CloseSettings must be gone: the tray box follows
        // the stored option again and the hotkey box the stored pair.
        EXPECT_FALSE(IsChecked(Box(L"Иконка в системном трее")));
        EXPECT_EQ(ControlText(HotKeyEdit()), L"Ctrl+Alt+F1");
        CloseSettings();
        // Cleaned within the loop, so that the per-user round cannot pass on the machine-wide
        // entries of the first.
        RemoveRegistryEntries();
    }
}

TEST_F(SettingsWindow, DraggedByTheTitleStripAndSnapsToTheEdge) {
    Start();
    Open();
    RECT r;
    ::GetWindowRect(settings, &r);
    auto drag = [&](int x, int y, int dx, int dy) {
        // The way is split in two relative moves, the second taking the remainder so that odd
        // distances add up: 15 becomes 7 and 8. The "--" keeps xdotool from reading negative
        // distances as options.
        ASSERT_EQ(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 mousemove_relative -- " +
                          std::to_string(dx / 2) + " " + std::to_string(dy / 2) + " mousemove_relative -- " +
                          std::to_string(dx - dx / 2) + " " + std::to_string(dy - dy / 2) + " mouseup 1"),
                  0);
    };
    // 7 pixels below the top edge lies within the title strip. The distances are far from a screen
    // edge, so the window must land exactly where it was dragged.
    drag(r.left + 100, r.top + 7, -120, 60);
    ASSERT_TRUE(WaitFor([&] {
        RECT now;
        ::GetWindowRect(settings, &now);
        return now.left == r.left - 120 && now.top == r.top + 60;
    }));
    ::GetWindowRect(settings, &r);
    // With the left edge at 185, the way is -180 and the pointer alone would leave the window at
    // 5. Ending at 0 is therefore the snap, while the top must stay as it was.
    drag(r.left + 100, r.top + 7, -(r.left - 5), 0);  // to 5 pixels from the screen's left edge
    EXPECT_TRUE(WaitFor([&] {
        RECT now;
        ::GetWindowRect(settings, &now);
        return now.left == 0 && now.top == r.top;
    })) << "snapped onto the edge";
}

// A drag by the title strip ends with its release, also when the release went to another
// window: the capture was taken away (WM_CANCELMODE, as when the system puts up a
// window of its own) and the button came up outside. Moving over the strip afterwards
// with no button held must not carry the window along. The close box by a real click.
TEST_F(SettingsWindow, StripDragEndsWithItsReleaseWhereverItCameAndTheCloseBoxCloses) {
    Start();
    Open();
    // The title label is the strip itself: it takes the mouse capture while the window is dragged,
    // which is checked further down.
    const HWND strip = Link(L"Настройки");
    ASSERT_TRUE(strip);
    const auto tabs = Descendants(settings, WC_TABCONTROLW);
    ASSERT_EQ(tabs.size(), 1u);
    // The page keys go to the page control; a key is what shows when the moves before it were handled.
    ASSERT_TRUE(WaitFor([&] { return FocusIn(settings) == tabs[0]; }));
    auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    // Read anew at each call, since the window moves during the test.
    auto rect = [&] { return RectIn(settings, HWND_DESKTOP); };  // on the screen
    struct Case {
        const char* name;
        bool captureTaken;
    };
    // The second round starts where the first left the window, so its positions are taken from a
    // fresh rectangle and nothing is moved back in between.
    for (const Case& c : {Case{"released on the strip", false}, Case{"released elsewhere", true}}) {
        const RECT before = rect();
        const int x = before.left + 100, y = before.top + 7;
        ASSERT_EQ(Xdotool("mousemove " + at(x, y) + " mousedown 1 mousemove " + at(x + 20, y + 10)), 0) << c.name;
        // The window follows the pointer one to one: the pointer went 20 right and 10 down, and so
        // must the window. Without a drag under way the rest of the round would prove nothing.
        ASSERT_TRUE(WaitFor([&] { return rect().left == before.left + 20 && rect().top == before.top + 10; }))
            << c.name << ": not dragged";
        ASSERT_EQ(CaptureIn(settings), strip) << c.name;
        if (c.captureTaken) {
            ::SendMessageW(strip, WM_CANCELMODE, 0, 0);
            // The message was sent and not posted, so it has been handled by now and the capture
            // can be checked without waiting.
            ASSERT_EQ(CaptureIn(settings), nullptr) << "the capture stayed";
            // Up below the window, where another window gets it.
            ASSERT_EQ(Xdotool("mousemove " + at(x + 20, rect().bottom + 40) + " mouseup 1"), 0);
        } else {
            ASSERT_EQ(Xdotool("mouseup 1"), 0);
        }
        // The release reaches the system through whichever program got it, the moves below
        // through the settings window: they must not overtake it.
        ASSERT_TRUE(WaitFor([] { return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; })) << c.name << ": released";
        // Back over the strip without a button, along it, then a key that changes the page.
        const std::wstring page = ShownSettingsPage(settings);
        // From x + 20 to x + 60 is 40 pixels along the strip. A drag still alive would take the
        // window with it, to 60 right of its start instead of 20. The page shown first is the last
        // tab, so Left has a page to go to in both rounds.
        ASSERT_EQ(Xdotool("mousemove " + at(x + 20, y + 10) + " mousemove " + at(x + 60, y + 10) + " key Left"), 0);
        // Input is handled in order: once the page has changed, the moves sent before the key have
        // been handled too, and the rectangle can be read.
        ASSERT_TRUE(WaitFor([&] { return ShownSettingsPage(settings) != page; })) << c.name << ": the key was lost";
        const RECT after = rect();
        EXPECT_EQ(after.left, before.left + 20) << c.name << ": moved on after the release";
        EXPECT_EQ(after.top, before.top + 10) << c.name << ": moved on after the release";
    }
    ASSERT_TRUE(ClickInside(Link(L"Свернуть")));
    EXPECT_TRUE(WaitFor([&] { return !SettingsShown() && PanelShown(); })) << "the close box";
}

// Follows one value through three holders: the settings window previews it at once, while the
// panel and the item editor take it on Save. LayeredAlpha returning false stands for an opaque
// window here.
TEST_F(SettingsWindow, OpacityPreviewClosedAndSaved) {
    Start();
    Open();
    const HWND editor = FindProcessWindow(Pid(), L"TfrmEdit");
    ASSERT_TRUE(editor);
    BYTE alpha = 0;
    EXPECT_FALSE(LayeredAlpha(settings, alpha)) << "opaque: no alpha blending";
    SlideKey(Slider(L"Прозрачность"), VK_HOME, 1, 50);
    EXPECT_TRUE(LayeredAlpha(settings, alpha));
    EXPECT_EQ(alpha, 50) << "the slider previews on the settings window";
    EXPECT_FALSE(LayeredAlpha(panel->Window(), alpha)) << "the panel changes only on Save";

    CloseSettings();
    EXPECT_FALSE(LayeredAlpha(panel->Window(), alpha)) << "\"Закрыть\" leaves the panel's opacity";
    EXPECT_FALSE(LayeredAlpha(editor, alpha));

    Open();
    // The preview of 50 was dropped with the close, so slider and window start again from the
    // panel's own value.
    EXPECT_EQ(TrackPosition(Slider(L"Прозрачность")), 255);
    EXPECT_FALSE(LayeredAlpha(settings, alpha)) << "shown again with the panel's opacity";
    // Home first gives a known start, 50, and three pages of 10 then lead to 80. That is neither
    // an end of the range nor the default, so it has to come from the slider.
    SlideKey(Slider(L"Прозрачность"), VK_HOME, 1, 50);
    SlideKey(Slider(L"Прозрачность"), VK_NEXT, 3, 80);  // three pages of 10
    SaveAndWaitClosed();
    ASSERT_TRUE(LayeredAlpha(panel->Window(), alpha));
    EXPECT_EQ(alpha, 80);
    ASSERT_TRUE(LayeredAlpha(editor, alpha)) << "the item editor takes it too";
    EXPECT_EQ(alpha, 80);

    Open();
    SlideKey(Slider(L"Прозрачность"), VK_END, 1, 255);
    EXPECT_FALSE(LayeredAlpha(settings, alpha));
    SaveAndWaitClosed();
    EXPECT_FALSE(LayeredAlpha(panel->Window(), alpha)) << "255 switches alpha blending off";
    EXPECT_FALSE(LayeredAlpha(editor, alpha));
    EXPECT_EQ(SavedFile()[4], "255");
}

// Tells two kinds of steps in Save apart. Registry entries, opacity, tray icon and keep on top are
// written each time, so each is spoiled beforehand and must come back. Hook and hotkey are touched
// just on a change, so the hook handle must stay the same and the key must stay free.
TEST_F(SettingsSave, NothingChangedRewritesEntriesButRegistersNothingAgain) {
    // The stored hotkey is taken when the panel starts: it runs without one.
    HeldHotKey taken(0x7101, 0, VK_SCROLL);
    // Has to be held before Start, since the panel registers its hotkey while starting.
    ASSERT_TRUE(taken.Held());
    FileOptions o;
    o.opacity = 200;
    Start(o);
    HWND box = WaitForMessageBox(Pid());
    ASSERT_TRUE(box) << "the start reports the taken hotkey";
    CloseMessageBox(box);
    // Given up before Save on purpose: a second registration would now succeed, and the last check
    // would notice that the key is gone.
    taken.Release();

    // Entries that hold something else, so that rewriting them shows.
    HKEY k = nullptr;
    // The entries must exist before the window opens, so that both boxes come up ticked and Save
    // has something to rewrite. The sizes are in bytes with the terminator: ten characters and the
    // end make 22, "old" makes 8.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey.c_str(), 0, KEY_SET_VALUE, &k), 0);
    ::RegSetValueExW(k, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"C:\\old.exe"), 22);
    ::RegCloseKey(k);
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CLASSES_ROOT, (kEntry + L"\\Command").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, &k, nullptr),
              0);
    ::RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"old"), 8);
    ::RegCloseKey(k);

    HookBlock block;
    ASSERT_TRUE(block.Open());
    ASSERT_EQ(block.Data().PanelWindow, DWORD(HandleToLong(panel->Window())));
    // Kept for the comparison after Save: an unchanged handle shows that the hook was not taken
    // out and set again.
    const DWORD hook = block.Data().HookHandle;
    ASSERT_NE(hook, 0u);
    block.Data().OnTop = 0;  // Save sets it again from the option
    ASSERT_TRUE(WaitFor([&] { return TrayIconExists(panel->Window(), 0); })) << "the start goes on after the box";
    NOTIFYICONDATAW gone{};
    // For deleting, the window and the icon's number identify the icon, so the oldest and shortest
    // form of the structure will do. The number stays 0 from the initialisation, the same one
    // TrayIconExists is asked for.
    gone.cbSize = NOTIFYICONDATAW_V1_SIZE;
    gone.hWnd = panel->Window();
    ASSERT_TRUE(::Shell_NotifyIconW(NIM_DELETE, &gone));  // Save adds it again
    // 100 differs from the stored 200, so a Save that skipped the opacity because the option had
    // not changed would leave it at 100.
    ASSERT_TRUE(::SetLayeredWindowAttributes(panel->Window(), 0, 100, LWA_ALPHA));  // Save writes it again

    Open();
    EXPECT_TRUE(IsChecked(Box(L"Автозагрузка программы")));
    EXPECT_TRUE(IsChecked(Box(L"Интегрировать в проводник")));
    SaveAndWaitClosed();  // and no restart question

    std::wstring value;
    ASSERT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, kRunKey, kRunValue, value));
    EXPECT_EQ(value, L"\"" + Program() + L"\"");
    ASSERT_TRUE(ReadRegString(HKEY_CLASSES_ROOT, kEntry + L"\\Command", nullptr, value));
    EXPECT_EQ(value, L"\"" + Program() + L"\" \"%1\"");
    BYTE alpha = 0;
    ASSERT_TRUE(LayeredAlpha(panel->Window(), alpha));
    EXPECT_EQ(alpha, 200);
    EXPECT_TRUE(TrayIconExists(panel->Window(), 0));
    EXPECT_EQ(block.Data().OnTop, 1);
    EXPECT_EQ(block.Data().HookHandle, hook) << "the hook is not touched";
    EXPECT_TRUE(HotKeyFree(0, VK_SCROLL)) << "not registered again: the key is still free for others";
}

TEST_F(SettingsSave, RegistryEntriesWrittenQuotedAndRemoved) {
    Start();
    Open();
    SetChecked(Box(L"Автозагрузка программы"), true);
    SetChecked(Box(L"Интегрировать в проводник"), true);
    SaveAndWaitClosed();
    std::wstring value;
    ASSERT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, kRunKey, kRunValue, value));
    // The quotes keep a path with spaces in one piece. The shell command also quotes "%1", where
    // Explorer puts the chosen file.
    EXPECT_EQ(value, L"\"" + Program() + L"\"");
    ASSERT_TRUE(ReadRegString(HKEY_CLASSES_ROOT, kEntry, nullptr, value));
    EXPECT_EQ(value, L"Добавить в Quillbank");
    ASSERT_TRUE(ReadRegString(HKEY_CLASSES_ROOT, kEntry + L"\\Command", nullptr, value));
    EXPECT_EQ(value, L"\"" + Program() + L"\" \"%1\"");
    EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, kRunKey, kRunValue, value)) << "machine-wide only";
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kUserEntry));

    Open();
    EXPECT_TRUE(IsChecked(Box(L"Автозагрузка программы")));
    EXPECT_TRUE(IsChecked(Box(L"Интегрировать в проводник")));
    // Both entries exist now, so Save with the boxes unticked has to delete them, the Command
    // subkey along with its parent.
    SetChecked(Box(L"Автозагрузка программы"), false);
    SetChecked(Box(L"Интегрировать в проводник"), false);
    SaveAndWaitClosed();
    EXPECT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, kRunKey, kRunValue, value));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kEntry + L"\\Command"));
    EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kEntry));
    EXPECT_TRUE(RegKeyExists(HKEY_CLASSES_ROOT, L"*\\Shell")) << "only the program's own entry goes";
}

// Two halves. First both machine-wide places refuse writes, and Save must fall back to the current
// user without a message. Then a machine-wide entry exists that cannot be removed, where there is
// nothing to fall back to: Save reports the error and ends there.
TEST_F(SettingsSave, WithoutMachineRightsTheEntriesArePerUser) {
    Start();
    std::wstring value;
    {
        // The refusal lasts as long as these objects live. The block around them ends it, so that
        // the test itself can write to the machine key again afterwards.
        DenyKeyWrites run(HKEY_LOCAL_MACHINE, kRunKey);
        DenyKeyWrites shell(HKEY_CLASSES_ROOT, L"*\\Shell");
        ASSERT_TRUE(run.Active() && shell.Active());
        Open();
        SetChecked(Box(L"Автозагрузка программы"), true);
        SetChecked(Box(L"Интегрировать в проводник"), true);
        SaveAndWaitClosed();
        EXPECT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, kRunKey, kRunValue, value));
        EXPECT_FALSE(RegKeyExists(HKEY_CLASSES_ROOT, kEntry));
        ASSERT_TRUE(ReadRegString(HKEY_CURRENT_USER, kRunKey, kRunValue, value));
        EXPECT_EQ(value, L"\"" + Program() + L"\"");
        ASSERT_TRUE(ReadRegString(HKEY_CURRENT_USER, kUserEntry, nullptr, value));
        EXPECT_EQ(value, L"Добавить в Quillbank");
        ASSERT_TRUE(ReadRegString(HKEY_CURRENT_USER, kUserEntry + L"\\Command", nullptr, value));
        EXPECT_EQ(value, L"\"" + Program() + L"\" \"%1\"");

        Open();
        EXPECT_TRUE(IsChecked(Box(L"Автозагрузка программы")));
        EXPECT_TRUE(IsChecked(Box(L"Интегрировать в проводник")));
        SetChecked(Box(L"Автозагрузка программы"), false);
        SetChecked(Box(L"Интегрировать в проводник"), false);
        SaveAndWaitClosed();
        // Unticking finds the entries where they were really written, under the user, although the
        // machine keys are still locked.
        EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, kRunKey, kRunValue, value));
        EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, kUserEntry));
    }
    // A machine-wide entry that this user cannot remove: reported, and Save stops there.
    HKEY k = nullptr;
    // Must come after the block above and before the next DenyKeyWrites, the one stretch in which
    // this key can be written.
    ASSERT_EQ(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRunKey.c_str(), 0, KEY_SET_VALUE, &k), 0);
    ::RegSetValueExW(k, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"x"), 4);
    ::RegCloseKey(k);
    DenyKeyWrites run(HKEY_LOCAL_MACHINE, kRunKey);
    ASSERT_TRUE(run.Active());
    Open();
    ASSERT_TRUE(IsChecked(Box(L"Автозагрузка программы")));
    SetChecked(Box(L"Автозагрузка программы"), false);
    // Changed as a marker: Save handles keep on top after the registry, so the value 1 in the
    // hook's data at the end shows that it did not get that far.
    SetChecked(Box(L"Не скрывать главное окно"), false);
    Save();
    HWND box = WaitForMessageBox(Pid());
    ASSERT_TRUE(box) << "the registry error is reported";
    EXPECT_FALSE(MessageBoxText(box).empty());
    CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(Pid()) == nullptr; }));
    Settle();
    EXPECT_TRUE(SettingsShown()) << "the window stays open";
    HookBlock block;
    EXPECT_EQ(block.Data().OnTop, 1) << "the later steps did not run";
}

TEST_F(SettingsSave, HookTrayIconAndKeepOnTopFollowTheBoxes) {
    // Covers the whole screen, so the middle click lands on a window known to the test and not on
    // whatever happens to be there.
    ClickTarget backdrop(0, 0, 1024, 768);
    ASSERT_TRUE(backdrop.Window());
    FileOptions o;
    o.hook = false;
    Start(o);
    HookBlock block;
    ASSERT_TRUE(block.Open());
    // Hides the panel and waits for that first, since a panel still shown would look like a
    // success. Settle before the answer gives the click time to be handled, so that a panel still
    // hidden counts as no reaction.
    auto middleClickShows = [&] {
        ::ShowWindow(panel->Window(), SW_HIDE);
        EXPECT_TRUE(WaitFor([&] { return !PanelShown(); }));
        EXPECT_TRUE(backdrop.MiddleClick(100, 700));
        Settle();
        return PanelShown();
    };
    EXPECT_FALSE(middleClickShows()) << "started without the hook";

    Open();
    // The three boxes are set against their stored values and later all turned back, so both
    // directions of each switch go through Save.
    SetChecked(Box(L"Показывать окно средней кнопкой"), true);
    SetChecked(Box(L"Иконка в системном трее"), false);
    SetChecked(Box(L"Не скрывать главное окно"), false);
    SaveAndWaitClosed();
    EXPECT_EQ(block.Data().PanelWindow, DWORD(HandleToLong(panel->Window())));
    EXPECT_NE(block.Data().HookHandle, 0u);
    EXPECT_EQ(block.Data().OnTop, 0);
    EXPECT_FALSE(TrayIconExists(panel->Window(), 0));
    EXPECT_TRUE(middleClickShows()) << "the hook is on";

    Open();
    SetChecked(Box(L"Показывать окно средней кнопкой"), false);
    SetChecked(Box(L"Иконка в системном трее"), true);
    SetChecked(Box(L"Не скрывать главное окно"), true);
    SaveAndWaitClosed();
    EXPECT_EQ(block.Data().OnTop, 1);
    EXPECT_TRUE(TrayIconExists(panel->Window(), 0));
    EXPECT_FALSE(middleClickShows()) << "the hook is off";

    const auto lines = SavedFile();
    // Stops the test before the lines are indexed, so that a short file ends in a failure and not
    // in a read past the vector.
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[5], "FALSE");   // hook
    EXPECT_EQ(lines[10], "TRUE");   // tray icon
    EXPECT_EQ(lines[11], "TRUE");   // keep on top
}

TEST_F(SettingsSave, TakenHotKeyKeepsTheWindowOpenAndTheNextSaveFinishes) {
    Start();
    Open();
    FocusHotKeyEdit();
    PressKeys({VK_CONTROL, VK_SHIFT, VK_F7});
    ASSERT_TRUE(WaitFor([&] { return ControlText(HotKeyEdit()) == L"Ctrl+Shift+F7"; }));
    // Another program takes it meanwhile (a held hotkey never reaches the box: the
    // system hands its presses to the holder).
    HeldHotKey taken(0x7103, MOD_CONTROL | MOD_SHIFT, VK_F7);
    ASSERT_TRUE(taken.Held());
    // These two are handled after the hotkey in Save. Left unsaved by the first attempt, they show
    // where it stopped, and the second attempt must carry them out.
    SetChecked(Box(L"Не скрывать главное окно"), false);
    SetChecked(Box(L"Иконка в системном трее"), false);
    Save();
    HWND box = WaitForMessageBox(Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageBoxText(box), L"Не могу зарегистрировать горячую клавишу Ctrl+Shift+F7.\r\nИзмените ее, пожалуйста!");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitFor([&] { return FindMessageBox(Pid()) == nullptr; }));
    Settle();
    EXPECT_TRUE(SettingsShown()) << "the window stays open";
    HookBlock block;
    EXPECT_EQ(block.Data().OnTop, 1) << "the steps after the hotkey did not run";
    EXPECT_TRUE(TrayIconExists(panel->Window(), 0));
    // Save lets the old hotkey go before it tries the new one, so after the failure the panel
    // holds neither.
    EXPECT_TRUE(HotKeyFree(0, VK_SCROLL)) << "the old hotkey was given up all the same";

    // The other holder still has the key, so another attempt to register it would bring the box
    // back and fail here.
    SaveAndWaitClosed();  // nothing changed since: the hotkey is skipped and the rest done
    EXPECT_EQ(block.Data().OnTop, 0);
    EXPECT_FALSE(TrayIconExists(panel->Window(), 0));
    const auto lines = SavedFile();
    ASSERT_GE(lines.size(), 12u);
    // The pair is stored as chosen and switched on, although its registration failed in this run.
    EXPECT_EQ(lines[6], "TRUE");
    EXPECT_EQ(lines[7], "118");  // F7
    EXPECT_EQ(lines[8], "6");    // Ctrl+Shift
}

TEST_F(SettingsSave, IconsPerRowAnsweredNoKeepsTheWidthAndAsksOnce) {
    Start();
    const auto width = [&] {
        RECT r;
        ::GetWindowRect(panel->Window(), &r);
        return r.right - r.left;
    };
    // The width is 36 pixels for each icon in a row plus 8: 7 * 36 + 8 = 260. The new count of 9
    // would make it 332, which must not show before a restart.
    ASSERT_EQ(width(), 260);
    Open();
    SlideKey(Slider(L"Иконок в ряду"), VK_RIGHT, 2, 9);
    Save();
    HWND box = WaitForMessageBox(Pid());
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageBoxText(box), L"Настройки вступят в силу после перезагрузки программы. Выполнить ее сейчас?");
    EXPECT_TRUE(::GetDlgItem(box, IDYES) && ::GetDlgItem(box, IDNO)) << "Yes and No";
    AnswerMessageBox(box, IDNO);
    ASSERT_TRUE(WaitFor([&] { return !SettingsShown(); }));
    EXPECT_EQ(width(), 260) << "the width waits for the next start";

    Open();
    // Answering No puts off the new width and not the option itself: the slider already shows 9,
    // so the next Save sees no change and has no reason to ask.
    EXPECT_EQ(TrackPosition(Slider(L"Иконок в ряду")), 9);
    SaveAndWaitClosed();  // asks nothing now
    const auto lines = SavedFile();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[9], "9");
}

TEST_F(SettingsSave, StoredValuesOutsideTheSlidersAreShownClampedAndSavedAsAChange) {
    FileOptions o;
    o.iconsPerRow = 20;
    o.opacity = 30;
    Start(o);
    Open();
    // The stored 20 is above the range of 7 to 16 and the stored 30 below that of 50 to 255, so
    // the sliders stand at the nearest ends. Save compares the slider's 16 with the stored 20,
    // which is why the restart question comes although nobody moved anything.
    EXPECT_EQ(TrackPosition(Slider(L"Иконок в ряду")), 16);
    EXPECT_EQ(TrackPosition(Slider(L"Прозрачность")), 50);
    Save();
    HWND box = WaitForMessageBox(Pid());
    ASSERT_TRUE(box) << "the clamped count is a change";
    AnswerMessageBox(box, IDNO);
    ASSERT_TRUE(WaitFor([&] { return !SettingsShown(); }));
    const auto lines = SavedFile();
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[4], "50");
    EXPECT_EQ(lines[9], "16");
}

// The items in the file must survive the handover: the old copy has to save its tabs and buttons
// before the new one reads them. Two tabs with three buttons each show whether something was lost
// on the way.
TEST_F(SettingsSave, IconsPerRowAnsweredYesRestartsWithTheNewWidthAndEveryButton) {
    FileOptions o;
    o.tabs = 2;
    o.buttons = 3;
    Start(o);
    const std::vector<HWND> pagesBefore = TabPages(panel->Window());
    ASSERT_EQ(pagesBefore.size(), 2u);
    Open();
    SlideKey(Slider(L"Иконок в ряду"), VK_RIGHT, 1, 8);
    Save();
    HWND box = WaitForMessageBox(Pid());
    ASSERT_TRUE(box);
    AnswerMessageBox(box, IDYES);
    DWORD code = 0xFFFFFFFF;
    // The old copy has to end by itself after Yes, and with code 0, before the new one is looked
    // for.
    ASSERT_TRUE(panel->Proc().WaitExit(15000, &code)) << "the old copy ends";
    EXPECT_EQ(code, 0u);

    HWND restarted = nullptr;
    // The old process id is passed to leave out the first copy's window; the handle found is kept
    // for the checks below.
    ASSERT_TRUE(WaitFor([&] { return (restarted = OtherPanelWindow(Pid())) != nullptr && ::IsWindowVisible(restarted); },
                        15000))
        << "a new copy starts as the first one, with its own window";
    DWORD pid = 0;
    ::GetWindowThreadProcessId(restarted, &pid);
    // Opened while the new copy is running, so that its end can be waited for later. The Panel
    // object knows just the first process, and this one has to be closed by the test itself.
    qb::ui::UniqueHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    RECT r;
    ::GetWindowRect(restarted, &r);
    // 8 * 36 + 8 = 296, against 260 before.
    EXPECT_EQ(r.right - r.left, 8 * 36 + 8);
    const auto pages = TabPages(restarted);
    ASSERT_EQ(pages.size(), 2u);
    // The tab not shown gets its button windows once the panel is idle.
    EXPECT_TRUE(WaitFor([&] { return Buttons(pages[0]).size() == 3u && Buttons(pages[1]).size() == 3u; }));
    std::vector<std::wstring> names;
    // The order in which the pages are found is not relied on: the expected hints follow from each
    // page's own name, and the names are sorted before they are compared.
    for (HWND p : pages) {
        names.push_back(WindowText(p));
        const auto buttons = Buttons(p);
        ASSERT_EQ(buttons.size(), 3u) << Narrow(WindowText(p));
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(buttons[static_cast<size_t>(b)].hint, WindowText(p) == L"Tab1" ? L"t0b" + std::to_wstring(b)
                                                                                      : L"t1b" + std::to_wstring(b));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Tab1", L"Tab2"}));
    EXPECT_TRUE(TrayIconExists(restarted, 0));
    ::PostMessageW(restarted, WM_CLOSE, 0, 0);
    // The file is read after the process has gone, since it is written on the way out.
    EXPECT_TRUE(WaitFor([&] { return ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0; }, 15000));
    EXPECT_EQ(Lines(ReadBytes(panel->Folder() / L"qbsettings.dat"))[9], "8");
}

TEST_F(HotKeyBox, CapturesRealKeyPresses) {
    Start();
    Open();
    FocusHotKeyEdit();
    HWND edit = HotKeyEdit();
    struct Case {
        // Pressed together as one combination, modifiers first.
        std::vector<WORD> keys;
        const wchar_t* text;  // nullptr: the box keeps what it showed
    };
    const Case cases[] = {
        {{VK_SHIFT}, nullptr},
        {{VK_CONTROL}, nullptr},
        {{VK_MENU}, nullptr},
        {{VK_LWIN}, nullptr},
        {{VK_RWIN}, nullptr},
        {{'K'}, L"K"},
        {{VK_RETURN}, L"Enter"},
        {{VK_ESCAPE}, L"Esc"},
        {{VK_MENU, 'A'}, L"Alt+A"},
        {{VK_CONTROL, VK_MENU, VK_SHIFT, VK_F5}, L"Ctrl+Alt+Shift+F5"},
        {{VK_RWIN, VK_F13}, L"Wnd+F13"},
        {{VK_LWIN, VK_F24}, L"Wnd+F24"},
        {{VK_SEPARATOR}, L"Gray."},
        {{VK_DECIMAL}, L""},  // captured although it has no name
        {{VK_CONTROL, VK_SHIFT, VK_F8}, L"Ctrl+Shift+F8"},
    };
    std::wstring shown = ControlText(edit);
    for (const Case& c : cases) {
        // A marker key first, so that a modifier alone visibly changes nothing.
        PressKeys({VK_F2});
        // Each case starts from a known text. Without the marker, a box that ignored the keys
        // could still show the right text left over from the case before.
        ASSERT_TRUE(WaitFor([&] { return ControlText(edit) == L"F2"; }));
        shown = L"F2";
        PressKeys(c.keys);
        if (c.text) {
            EXPECT_TRUE(WaitFor([&] { return ControlText(edit) == c.text; })) << Narrow(c.text);
            shown = c.text;
        } else {
            // The key-up after it has come through once the next key lands.
            PressKeys({VK_F2});
            // That nothing happened cannot be waited for. A further key and Settle make sure the
            // lone modifier has been handled before the text is read.
            Settle();
            EXPECT_EQ(ControlText(edit), L"F2") << "key " << c.keys[0];
        }
        EXPECT_TRUE(SettingsShown()) << "Esc and Enter are captured, not acted on";
    }
    // The last case is the one saved below, so a case added after it would change the hotkey
    // expected in the rest of the test.
    EXPECT_EQ(shown, L"Ctrl+Shift+F8");
    PressKeys({VK_TAB});
    EXPECT_TRUE(WaitFor([&] { return FocusIn(settings) != edit; })) << "Tab moves the focus on";
    EXPECT_EQ(ControlText(edit), L"Ctrl+Shift+F8");

    SaveAndWaitClosed();
    // A trial registration from this program fails while the panel holds the key, so the answer
    // comes from the system and not from the panel's own display.
    EXPECT_FALSE(HotKeyFree(MOD_CONTROL | MOD_SHIFT, VK_F8)) << "the panel holds it now";
    EXPECT_TRUE(HotKeyFree(0, VK_SCROLL)) << "and gave the old one up";
    // The new hotkey works: it hides the shown panel.
    ASSERT_TRUE(PanelShown());
    PressKeys({VK_CONTROL, VK_SHIFT, VK_F8});
    EXPECT_TRUE(WaitFor([&] { return !PanelShown(); }));
    const auto lines = SavedFile();
    ASSERT_GE(lines.size(), 9u);
    // 119 is VK_F8, and the 6 below it is Ctrl 2 plus Shift 4.
    EXPECT_EQ(lines[7], "119");
    EXPECT_EQ(lines[8], "6");
}

TEST_F(HotKeyBox, UntickedHotKeyIsReleasedAndTheBoxKeepsIt) {
    Start();
    Open();
    SetChecked(Box(L"Использовать горячую клавишу"), false);
    SaveAndWaitClosed();
    EXPECT_TRUE(HotKeyFree(0, VK_SCROLL)) << "released";
    Open();
    EXPECT_FALSE(IsChecked(Box(L"Использовать горячую клавишу")));
    // Switching the hotkey off leaves its code and modifiers in place, so ticking the box again
    // needs no new key press.
    EXPECT_EQ(ControlText(HotKeyEdit()), L"ScrollLock");
    // Ticked again: the kept pair is registered again.
    SetChecked(Box(L"Использовать горячую клавишу"), true);
    SaveAndWaitClosed();
    EXPECT_FALSE(HotKeyFree(0, VK_SCROLL)) << "registered again";
    const auto lines = SavedFile();
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[6], "TRUE");
    EXPECT_EQ(lines[7], "145");
}

TEST_F(ExcludedPrograms, AddedTwiceDeletedOnceAndTheMiddleClickSeesItAtOnce) {
    ClickTarget backdrop(0, 0, 1024, 768);
    ASSERT_TRUE(backdrop.Window());
    wchar_t buf[MAX_PATH];
    DWORD n = MAX_PATH;
    // On entry n is the size of the buffer, on return the length without the terminator, which is
    // why the string is built from both.
    ASSERT_TRUE(::QueryFullProcessImageNameW(backdrop.Proc().Handle(), 0, buf, &n));
    const std::wstring program(buf, n);
    Start();
    const auto middleClickShows = [&] {
        ::ShowWindow(panel->Window(), SW_HIDE);
        EXPECT_TRUE(WaitFor([&] { return !PanelShown(); }));
        EXPECT_TRUE(backdrop.MiddleClick(100, 700));
        Settle();
        return PanelShown();
    };
    // The starting point: the click over this program does show the panel, so the later refusal
    // must come from the list.
    ASSERT_TRUE(middleClickShows());

    Open();
    ASSERT_EQ(SelectSettingsTab(settings, 1), L"Программы");
    const HWND page = SettingsPage(settings, L"Программы");
    // These handles are used again after the window has been closed and opened, so the test relies
    // on closing to hide the window and not to destroy its pages.
    const HWND list = Descendants(page, L"ListBox")[0];
    const HWND label = Descendants(page, L"Static")[0];
    // The same program is added twice on purpose. The list must keep both entries, so that
    // deleting one leaves the program excluded.
    for (int i = 1; i <= 2; ++i) {
        PostClick(Descendant(page, L"Button", L"Добавить"));
        HWND dialog = WaitForFileDialog(Pid());
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(AcceptFileDialog(dialog, program));
        ASSERT_TRUE(WaitFor([&] { return ::SendMessageW(list, LB_GETCOUNT, 0, 0) == i; }));
    }
    // Chosen with a real click: its path shows below the list and as the list's hint.
    RECT item{};
    ::SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // The line's rectangle is relative to the inside of the list while this one includes the
    // border, so 2 pixels are added to get from one to the other on the screen.
    RECT lr;
    ::GetWindowRect(list, &lr);
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(lr.left + 2 + item.left + 40) + " " +
                      std::to_string(lr.top + 2 + (item.top + item.bottom) / 2) + " click 1"),
              0);
    ASSERT_TRUE(WaitFor([&] { return ::SendMessageW(list, LB_GETCURSEL, 0, 0) == 1; }));
    EXPECT_TRUE(WaitFor([&] { return WindowText(label) == program; }));
    EXPECT_EQ(WindowText(list), program);
    PostClick(Descendant(page, L"Button", L"Удалить"));
    ASSERT_TRUE(WaitFor([&] { return ::SendMessageW(list, LB_GETCOUNT, 0, 0) == 1; })) << "one of the two goes";
    CloseSettings();
    // The window was closed without saving: changes to this list apply as they are made.
    EXPECT_FALSE(middleClickShows()) << "the remaining entry still excludes the program";

    Open();
    ASSERT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
    ::SendMessageW(list, LB_SETCURSEL, 0, 0);
    ::PostMessageW(settings, WM_COMMAND, qb::kCmdDeleteProgram, 0);  // the list's menu entry "Удалить"
    ASSERT_TRUE(WaitFor([&] { return ::SendMessageW(list, LB_GETCOUNT, 0, 0) == 0; }));
    CloseSettings();
    EXPECT_TRUE(middleClickShows()) << "deleted: the middle click works over it again";

    const auto lines = SavedFile();
    // The two headings standing next to each other in the file mean that the program list between
    // them is empty.
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[12], "\x04" "Program List");
    EXPECT_EQ(lines[13], "\x04" "Items List");
}

TEST_F(ExcludedPrograms, ChangeReplacesTheSelectedEntryAndClosingKeepsIt) {
    FileOptions o;
    // The first path has spaces and must come back from the file unchanged; the second is the one
    // that is replaced.
    o.excluded = {L"C:\\Program Files\\Some Folder\\tool.exe", L"C:\\Games\\game.exe"};
    Start(o);
    Open();
    ASSERT_EQ(SelectSettingsTab(settings, 1), L"Программы");
    const HWND page = SettingsPage(settings, L"Программы");
    const HWND list = Descendants(page, L"ListBox")[0];
    ASSERT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_GT(SaveScreenshot(settings, L"settings-programs"), 8);

    // Without a selection "Изменить" does nothing.
    ::PostMessageW(settings, WM_COMMAND, qb::kCmdChangeProgram, 0);
    Settle();
    EXPECT_EQ(FindMessageBox(Pid()), nullptr);

    ::SendMessageW(list, LB_SETCURSEL, 1, 0);
    ::PostMessageW(settings, WM_COMMAND, qb::kCmdChangeProgram, 0);
    HWND dialog = WaitForFileDialog(Pid());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(FileDialogName(dialog), L"game.exe") << "the dialog starts at the chosen entry";
    ASSERT_TRUE(AcceptFileDialog(dialog, Program()));
    // The label below the list follows the change, so waiting for it tells when the dialog's
    // answer has been taken over.
    ASSERT_TRUE(WaitFor([&] { return WindowText(Descendants(page, L"Static")[0]) == Program(); }));
    // LB_GETTEXT is given no buffer size, so the buffer must have room for the longest path
    // expected.
    wchar_t text[MAX_PATH] = {};
    ::SendMessageW(list, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::wstring(text), Program());
    CloseSettings();  // "Закрыть" does not undo it

    const auto lines = SavedFile();
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[13], "C:\\Program Files\\Some Folder\\tool.exe");
    EXPECT_EQ(lines[14], Narrow(Program()));
    EXPECT_EQ(lines[15], "\x04" "Items List");
}

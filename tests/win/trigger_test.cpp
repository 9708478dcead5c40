// What shows the panel from the mouse, with real X input over another program that
// counts the presses and releases it gets: the middle button with Ctrl, Shift or Alt,
// holding it still, and the option that keeps the showing click from the program.
#include "harness_settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "mouse_trigger.h"
#include <utility>

using namespace qbt;

namespace {


// The trigger's section after the tabs, where earlier versions kept it in the settings
// file; the panel still takes it over from there.
std::string TriggerSection(int trigger, bool swallow) {
    return "\x04" "Mouse Trigger\r\n" + std::to_string(trigger) + "\r\n" + (swallow ? "TRUE" : "FALSE") + "\r\n";
}

// Hook on, hotkey off, kept on top (outside left clicks do not hide it), one empty tab.
std::string PanelFile(const std::string& trailer, const std::wstring& excluded = {}) {
    std::string s = "Quillbank Settings File\r\n\x04" "Application Settings\r\n236\r\n433\r\n255\r\nTRUE\r\nFALSE\r\n"
                    "145\r\n0\r\n7\r\nFALSE\r\nTRUE\r\n\x04" "Program List\r\n";
    if (!excluded.empty()) s += std::string(excluded.begin(), excluded.end()) + "\r\n";
    return s + "\x04" "Items List\r\n\x02\r\nTab\r\n" + trailer;
}

// A settings file with its window place (lines 3 and 4) left out: the trigger moves the panel.
std::string Unplaced(const std::string& file) {
    // The end of the nth line, with its CR LF; npos when the file has fewer.
    auto after = [&](std::size_t from, int lines) {
        for (; lines > 0 && from != std::string::npos; --lines) {
            from = file.find("\r\n", from);
            if (from != std::string::npos) from += 2;
        }
        return from;
    };
    const std::size_t place = after(0, 2), rest = after(place, 2);
    if (rest == std::string::npos) return file;
    return file.substr(0, place) + "*\r\n*\r\n" + file.substr(rest);
}

// One button of the tab, every field as the panel writes it back.
const std::string kButton = "C:\\Tools\\app.exe\r\n0\r\nApp\r\nC:\\Tools\\app.exe\r\n0\r\nC:\\Tools\r\n/q\r\n1\r\n";

// Where the trigger is used, and a spot far from any panel shown there.
constexpr int kX = 700, kY = 500;
constexpr int kAsideX = 150, kAsideY = 150;
const std::string kAt = "mousemove " + std::to_string(kX) + " " + std::to_string(kY) + " ";
const std::string kAside = "mousemove " + std::to_string(kAsideX) + " " + std::to_string(kAsideY) + " ";

class TriggerFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(backdrop.Window()); }
    void TearDown() override {
        if (panel && panel->Proc().Running()) panel->Close();
    }

    // ownTrigger: what the trigger's own file holds; none when empty.
    void Start(const std::string& file, const std::string& ownTrigger = {}) {
        if (panel && panel->Proc().Running()) {
            EXPECT_EQ(panel->Close(), 0u);
        }
        panel = std::make_unique<Panel>(std::vector<std::wstring>{}, [&](const TempDir& d) {
            WriteBytes(d / L"qbsettings.dat", file);
            if (!ownTrigger.empty()) WriteBytes(d / L"qbtrigger.dat", ownTrigger);
        });
        ASSERT_TRUE(panel->Window());
        ASSERT_TRUE(MovePointerInto(kX, kY, [&] { return ReadClickCounts(backdrop.Window()).moves; }));
        Hide();
    }
    void Hide() {
        ::ShowWindow(panel->Window(), SW_HIDE);
        ASSERT_TRUE(WaitFor([&] { return !Shown(); }));
    }
    bool Shown() const { return ::IsWindowVisible(panel->Window()) != FALSE; }
    // Waits until the panel has handled everything queued for it.
    void Settle() { EXPECT_TRUE(panel->Settle()) << "the panel did not settle"; }
    ClickCounts Now() const { return ReadClickCounts(backdrop.Window()); }
    // Before a check that a press did not show or hide the panel: past the hold's time
    // since the press (a hold is decided then), and everything queued by then handled.
    void PastHold(ULONGLONG pressed) {
        WaitPast(pressed, qb::kHoldTimeMs);
        Settle();
    }

    // Runs the xdotool actions, then a left click aside as a mark: once the program has
    // counted it, it has handled every press and release before it. Answers how many
    // middle presses and releases it got from the actions.
    std::pair<int, int> Reached(const std::string& actions) {
        const ClickCounts before = Now();
        EXPECT_EQ(Xdotool(actions + " " + kAside + "click 1"), 0);
        EXPECT_TRUE(WaitFor([&] { return Now().left > before.left; })) << "the mark did not arrive";
        Settle();
        const ClickCounts now = Now();
        return {now.middle - before.middle, now.middleUp - before.middleUp};
    }

    ClickTarget backdrop{0, 0, 1024, 768};  // the whole screen: every click lands on a program
    std::unique_ptr<Panel> panel;
};

class MouseTrigger : public TriggerFixture {
protected:
    struct Key {
        const char* name;  // as xdotool names it
        int vk;
    };
    // Reached with keys held on the X keyboard. Each key change is waited for until the
    // system has it: the key goes to the window with the focus, the click to the one
    // under the pointer, and two programs need not take their input in order.
    std::pair<int, int> ReachedWith(const std::vector<Key>& keys, const std::string& actions) {
        for (const Key& k : keys) EXPECT_TRUE(XKey(k.name, k.vk, true)) << k.name << " down";
        const std::pair reached = Reached(actions);
        for (const Key& k : keys) EXPECT_TRUE(XKey(k.name, k.vk, false)) << k.name << " up";
        return reached;
    }
};

}  // namespace

TEST_F(MouseTrigger, EachModifierTriggerShowsOnlyWithItsOwnKey) {
    const Key ctrl{"ctrl", VK_CONTROL}, shift{"shift", VK_SHIFT}, alt{"alt", VK_MENU};
    struct Case {
        int trigger;
        Key key, other;
    };
    for (const Case& c : {Case{1, ctrl, shift}, Case{2, shift, alt}, Case{3, alt, ctrl}}) {
        SCOPED_TRACE(c.key.name);
        Start(PanelFile(TriggerSection(c.trigger, false)));
        EXPECT_EQ(Reached(kAt + "click 2"), (std::pair{1, 1})) << "alone: the program has the click";
        EXPECT_EQ(ReachedWith({c.other}, kAt + "click 2"), (std::pair{1, 1})) << "with another key";
        EXPECT_EQ(ReachedWith({c.key, c.other}, kAt + "click 2"), (std::pair{1, 1})) << "with one key more";
        EXPECT_FALSE(Shown());
        EXPECT_EQ(ReachedWith({c.key}, kAt + "click 2").first, 1) << "shown, and the program still has the press";
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Reached(kAside + "click 2"), (std::pair{1, 1}));
        EXPECT_TRUE(Shown()) << "a plain middle click does not hide it either";
        EXPECT_EQ(ReachedWith({c.key}, kAside + "click 2"), (std::pair{1, 1}));
        EXPECT_FALSE(Shown()) << "the trigger hides it again";
    }
    // The default: the middle button shows with or without keys, as it always has.
    Start(PanelFile(""));
    EXPECT_EQ(ReachedWith({ctrl}, kAt + "click 2").first, 1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Reached(kAside + "click 2"), (std::pair{1, 1}));
    EXPECT_FALSE(Shown());
}

// Off (the default) every click reaches the program; on, the press and the release that
// show or hide the panel do not, and other middle clicks still do. (The release of the
// click that shows lands on the panel, which comes up under the pointer.)
TEST_F(MouseTrigger, ShowingClickIsKeptFromTheProgramOnlyWithTheOption) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept" : "passed on");
        Start(PanelFile(kept ? TriggerSection(0, true) : ""));
        // Passed on, the release goes to whichever window is under the pointer by then.
        const std::pair shows = Reached(kAt + "click 2");
        EXPECT_EQ(shows.first, kept ? 0 : 1) << "the click that shows";
        if (kept) {
            EXPECT_EQ(shows.second, 0);
        }
        EXPECT_TRUE(Shown());
        EXPECT_EQ(Reached(kAside + "click 2"), (std::pair{kept ? 0 : 1, kept ? 0 : 1})) << "the click that hides";
        EXPECT_FALSE(Shown());
    }
    // With a modifier trigger a plain middle click is no trigger: it reaches the program.
    Start(PanelFile(TriggerSection(1, true)));
    EXPECT_EQ(Reached(kAt + "click 2"), (std::pair{1, 1}));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ReachedWith({Key{"ctrl", VK_CONTROL}}, kAt + "click 2"), (std::pair{0, 0}));
    EXPECT_TRUE(Shown());
}

// Held still for a moment the middle button shows the panel and the program gets
// nothing; a short click reaches the program whole, a little later; a drag goes to the
// program as soon as it is one.
TEST_F(MouseTrigger, HoldingShowsAndAShortClickOrADragReachesTheProgram) {
    Start(PanelFile(TriggerSection(4, false)));
    ClickCounts before = Now();
    ULONGLONG pressed = ::GetTickCount64();
    ASSERT_EQ(Xdotool(kAt + "click 2"), 0);
    EXPECT_TRUE(WaitFor([&] { return Now().middle == before.middle + 1 && Now().middleUp == before.middleUp + 1; }))
        << "the short click was not given to the program";
    PastHold(pressed);
    EXPECT_FALSE(Shown());

    ASSERT_EQ(Xdotool(kAt + "mousedown 2"), 0);
    EXPECT_TRUE(WaitFor([&] { return Shown(); })) << "held still, it shows";
    EXPECT_EQ(Reached("mouseup 2"), (std::pair{0, 0})) << "the hold is the panel's alone";
    EXPECT_TRUE(Shown());

    before = Now();
    pressed = ::GetTickCount64();
    ASSERT_EQ(Xdotool(kAside + "click 2"), 0);
    EXPECT_TRUE(WaitFor([&] { return Now().middle == before.middle + 1 && Now().middleUp == before.middleUp + 1; }));
    PastHold(pressed);
    EXPECT_TRUE(Shown()) << "a short click does not hide it";

    ASSERT_EQ(Xdotool(kAside + "mousedown 2"), 0);
    EXPECT_TRUE(WaitFor([&] { return !Shown(); })) << "held again, it hides";
    EXPECT_EQ(Reached("mouseup 2"), (std::pair{0, 0}));

    before = Now();
    pressed = ::GetTickCount64();
    ASSERT_EQ(Xdotool(kAt + "mousedown 2 mousemove " + std::to_string(kX + 30) + " " + std::to_string(kY + 30)), 0);
    EXPECT_TRUE(WaitFor([&] { return Now().middle == before.middle + 1; })) << "the drag's press reaches the program";
    EXPECT_EQ(Now().middleUp, before.middleUp) << "while the button is still down";
    ASSERT_EQ(Xdotool("mouseup 2"), 0);
    EXPECT_TRUE(WaitFor([&] { return Now().middleUp == before.middleUp + 1; }));
    PastHold(pressed);
    EXPECT_FALSE(Shown()) << "a drag never shows the panel";
}

// Over an excluded program the press is not held back at all.
TEST_F(MouseTrigger, HoldOverAnExcludedProgramReachesItAtOnce) {
    wchar_t path[MAX_PATH];
    DWORD n = MAX_PATH;
    ASSERT_TRUE(::QueryFullProcessImageNameW(backdrop.Proc().Handle(), 0, path, &n));
    Start(PanelFile(TriggerSection(4, true), std::wstring(path, n)));
    const ClickCounts before = Now();
    const ULONGLONG pressed = ::GetTickCount64();
    ASSERT_EQ(Xdotool(kAt + "mousedown 2"), 0);
    EXPECT_TRUE(WaitFor([&] { return Now().middle == before.middle + 1; })) << "the press waited for the hold";
    ASSERT_EQ(Xdotool("mouseup 2"), 0);
    EXPECT_TRUE(WaitFor([&] { return Now().middleUp == before.middleUp + 1; }));
    PastHold(pressed);
    EXPECT_FALSE(Shown());
}


namespace {

class TriggerSettings : public MouseTrigger {
protected:
    void Open() {
        settings = OpenSettings(*panel);
        ASSERT_TRUE(settings);
        ASSERT_EQ(SelectSettingsTab(settings, 0), L"Системные");
        const auto combos = Descendants(SettingsPage(settings, L"Системные"), L"ComboBox");
        ASSERT_EQ(combos.size(), 1u);
        choice = combos[0];
    }
    HWND Box(const std::wstring& caption) { return Descendant(settings, L"Button", caption); }
    int Chosen() { return static_cast<int>(::SendMessageW(choice, CB_GETCURSEL, 0, 0)); }
    // Opens the list with a real click and clicks the entry.
    void Choose(int index) {
        ASSERT_TRUE(ClickInside(choice));
        ASSERT_TRUE(WaitFor([&] { return ::SendMessageW(choice, CB_GETDROPPEDSTATE, 0, 0) != 0; }));
        RECT r;
        ::GetWindowRect(choice, &r);
        const int item = static_cast<int>(::SendMessageW(choice, CB_GETITEMHEIGHT, 0, 0));
        ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + 30) + " " +
                          std::to_string(r.bottom + 1 + item * index + item / 2) + " click 1"),
                  0);
        ASSERT_TRUE(WaitFor([&] { return Chosen() == index; })) << "chose " << index << ", shows " << Chosen();
    }
    void SaveAndWaitClosed() {
        PostClick(Descendant(settings, L"TLabel3D", L"Сохранить"));
        ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(settings) && Shown(); }));
    }
    // The files as the panel leaves them at its exit.
    std::string SavedFile() {
        EXPECT_EQ(panel->Close(), 0u);
        return ReadBytes(panel->Folder() / L"qbsettings.dat");
    }
    std::string OwnFile() const { return ReadBytes(panel->Folder() / L"qbtrigger.dat"); }
    // After a restart: hidden again, with the pointer where the trigger is used.
    // (It comes up where the trigger last showed it, under the pointer.)
    void Restart() {
        panel->Restart();
        ASSERT_TRUE(panel->Window());
        Hide();
        ASSERT_TRUE(MovePointerInto(kX, kY, [&] { return ReadClickCounts(backdrop.Window()).moves; }));
    }
    // Ctrl with the middle button shows the panel, and the program does not get that
    // click; a plain middle click is no trigger and reaches the program.
    void ExpectCtrlKeptInForce() {
        EXPECT_EQ(Reached(kAt + "click 2"), (std::pair{1, 1}));
        EXPECT_FALSE(Shown());
        EXPECT_EQ(ReachedWith({Key{"ctrl", VK_CONTROL}}, kAt + "click 2"), (std::pair{0, 0}));
        EXPECT_TRUE(Shown());
        Hide();
    }

    HWND settings = nullptr, choice = nullptr;
    const std::wstring kKeep = L"Не передавать щелчок вызова программе под курсором";
};

}  // namespace

TEST_F(TriggerSettings, ChoiceTakesEffectOnSaveAndComesBackFromItsOwnFile) {
    Start(PanelFile(kButton));
    Open();
    const std::vector<std::wstring> entries = {L"Средняя кнопка", L"Ctrl + средняя кнопка", L"Shift + средняя кнопка",
                                               L"Alt + средняя кнопка", L"Удержание средней кнопки"};
    ASSERT_EQ(::SendMessageW(choice, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        wchar_t text[64] = {};
        ASSERT_LT(::SendMessageW(choice, CB_GETLBTEXTLEN, i, 0), 64);
        ::SendMessageW(choice, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::wstring(text), entries[i]) << i;
    }
    EXPECT_EQ(Chosen(), 0) << "the middle button alone, as before";
    HWND keep = Box(kKeep);
    ASSERT_TRUE(keep);
    EXPECT_FALSE(IsChecked(keep));
    EXPECT_TRUE(::IsWindowEnabled(keep));

    // A hold never reaches the program, so the option means nothing there; without the
    // hook neither choice does.
    Choose(4);
    EXPECT_FALSE(::IsWindowEnabled(keep));
    Choose(1);
    EXPECT_TRUE(::IsWindowEnabled(keep));
    SetChecked(Box(L"Показывать окно средней кнопкой"), false);
    EXPECT_FALSE(::IsWindowEnabled(choice));
    EXPECT_FALSE(::IsWindowEnabled(keep));
    SetChecked(Box(L"Показывать окно средней кнопкой"), true);
    EXPECT_TRUE(::IsWindowEnabled(choice));
    SetChecked(keep, true);
    SaveAndWaitClosed();

    // In force at once.
    Hide();
    ExpectCtrlKeptInForce();

    // Saved a moment after the change, while the panel runs: the trigger in its own file,
    // the settings file in its layout, nothing after its last button.
    EXPECT_TRUE(WaitFor([&] { return OwnFile() == "1\r\nTRUE\r\n"; })) << OwnFile();
    EXPECT_EQ(Unplaced(ReadBytes(panel->Folder() / L"qbsettings.dat")), Unplaced(PanelFile(kButton)));
    EXPECT_EQ(Unplaced(SavedFile()), Unplaced(PanelFile(kButton))) << "and so at the exit";
    EXPECT_EQ(OwnFile(), "1\r\nTRUE\r\n");

    // The choice survives a restart: in force, and shown by the window.
    Restart();
    ExpectCtrlKeptInForce();
    Open();
    EXPECT_EQ(Chosen(), 1);
    EXPECT_TRUE(IsChecked(Box(kKeep)));
    // Back to the defaults: the trigger's file says so, the settings file stays as it was.
    Choose(0);
    SetChecked(Box(kKeep), false);
    SaveAndWaitClosed();
    EXPECT_EQ(Unplaced(SavedFile()), Unplaced(PanelFile(kButton)));
    EXPECT_EQ(OwnFile(), "0\r\nFALSE\r\n");
}

// A settings file of an earlier version, with the trigger after its tabs: the trigger is in
// force, unless the trigger's own file is there already, and the exit's save writes the
// settings file without it and the trigger into its own file.
TEST_F(TriggerSettings, OldSectionIsTakenOverIntoItsOwnFile) {
    // A panel that never left the default has no trigger file at all.
    Start(PanelFile(kButton));
    EXPECT_EQ(Unplaced(SavedFile()), Unplaced(PanelFile(kButton)));
    EXPECT_FALSE(FileExists(panel->Folder() / L"qbtrigger.dat"));

    const std::string old = PanelFile(kButton + TriggerSection(1, true));
    Start(old);
    ExpectCtrlKeptInForce();
    EXPECT_EQ(Unplaced(SavedFile()), Unplaced(PanelFile(kButton))) << "nothing after the last button";
    EXPECT_EQ(OwnFile(), "1\r\nTRUE\r\n");
    Restart();
    ExpectCtrlKeptInForce();
    EXPECT_EQ(Unplaced(SavedFile()), Unplaced(PanelFile(kButton)));

    // The own file rules: here Shift, the click passed on.
    Start(old, "2\r\nFALSE\r\n");
    EXPECT_EQ(ReachedWith({Key{"ctrl", VK_CONTROL}}, kAt + "click 2"), (std::pair{1, 1}));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(ReachedWith({Key{"shift", VK_SHIFT}}, kAt + "click 2").first, 1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Unplaced(SavedFile()), Unplaced(PanelFile(kButton)));
    EXPECT_EQ(OwnFile(), "2\r\nFALSE\r\n");
}

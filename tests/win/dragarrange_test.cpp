// Arranging buttons by dragging them on the real panel with the X pointer: a press, moves
// in steps and a release, as a user's hand makes them. The panel's own windows are read
// from outside: the buttons' hints, tags and cells, the tab shown, the settings file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../../panel/Commands.h"
#include "harness_dpi.h"
#include "harness_edit.h"
#include "harness_icons.h"

#include <shellapi.h>

using namespace qbt;
using namespace qbt::edit;

namespace {

using Hints = std::vector<std::wstring>;

bool g_held = false;  // the X pointer's left button is down

std::string Pos(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string N(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Buttons b1..bn that start the launch recorder with the parameter p1..pn; with a second
// tab "Second" holding s1 and s2 when asked.
std::string Settings(const std::wstring& recorder, int n, bool secondTab) {
    std::vector<SavedButton> buttons;
    for (int i = 1; i <= n; ++i) {
        const std::wstring k = std::to_wstring(i);
        buttons.push_back({recorder, 0, L"b" + k, L"", 0, L"", L"p" + k, 1});
    }
    std::string s = SettingsWithButtons(buttons);
    if (secondTab) {
        s += "\x02\r\nSecond\r\n";
        for (const char* h : {"s1", "s2"})
            s += std::string("C:\\nowhere\\") + h + ".txt\r\n0\r\n" + h + "\r\n\r\n0\r\nC:\\nowhere\r\n\r\n1\r\n";
    }
    return s;
}

Hints HintsOf(const std::vector<ButtonView>& buttons) {
    Hints out;
    for (const auto& b : buttons) out.push_back(b.hint);
    return out;
}

// The visible buttons of the shown tab (the dragged one is hidden while it is in the air),
// in cell order.
std::vector<ButtonView> Visible(Panel& panel) {
    std::vector<ButtonView> out;
    for (const auto& b : ShownButtons(panel))
        if (::IsWindowVisible(b.window)) out.push_back(b);
    return out;
}

Hints Shown(Panel& panel) { return HintsOf(Visible(panel)); }

// The side of a cell: a button's 36 px at 96 DPI, at the DPI the panel was started with.
int CellSide() { return AtDpi(36, StartDpi()); }

// The cells they stand in, in cell order (each button sits a pixel or two inside its cell).
std::vector<int> ShownCells(Panel& panel) {
    const int side = CellSide();
    std::vector<int> cells;
    for (const auto& b : Visible(panel))
        cells.push_back((b.rect.top + side / 2) / side * 7 + (b.rect.left + side / 2) / side);
    return cells;
}

int TagOf(Panel& panel, const std::wstring& hint) {
    for (const auto& b : ShownButtons(panel))
        if (b.hint == hint) return b.tag;
    return -1;
}

// The screen point of a cell's middle on the shown tab page.
POINT CellPoint(Panel& panel, int cell) {
    const HWND shown = ShownTabPage(panel.Window());
    RECT page;
    ::GetWindowRect(shown, &page);
    const int side = CellSide();
    return POINT{page.left + (cell % 7) * side + side / 2 + 1, page.top + (cell / 7) * side + side / 2 + 1};
}

POINT TabBarPoint(Panel& panel) { return qbt::TabBarPoint(panel.Window(), 120); }

bool DragImageShown(Panel& panel) {
    HWND image = FindProcessWindow(panel.Proc().Pid(), L"TButtonDragImage");
    return image && ::IsWindowVisible(image);
}

// What the screen shows once it holds still.
std::vector<uint32_t> StillPicture(const RECT& r) {
    std::vector<uint32_t> now, before;
    WaitFor([&] {
        before.swap(now);
        now = CaptureScreen(r);
        return now == before;
    });
    return now;
}

// Presses the left button on the button at `from` and moves in small steps to `to`, the
// button held. The press waits until the button lights under the pointer: then the panel's
// window is on the X screen and the press reaches it.
void PressAndMove(POINT from, POINT to) {
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
    RECT button{};  // with its frame
    ASSERT_TRUE(::GetWindowRect(::WindowFromPoint(from), &button));
    ::InflateRect(&button, 2, 2);
    const std::vector<uint32_t> idle = StillPicture(button);
    ASSERT_TRUE(MovePointerInto(from.x, from.y, [&] { return CaptureScreen(button) != idle ? 1 : 0; }))
        << "the button does not light under the pointer";
    ASSERT_EQ(Xdotool("mousedown 1"), 0);
    g_held = true;
    std::string steps;
    const int n = 8;
    for (int i = 1; i <= n; ++i)
        steps += " mousemove " + Pos(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n);
    ASSERT_EQ(Xdotool(steps.substr(1)), 0);
}

void Release() {
    ASSERT_EQ(Xdotool("mouseup 1"), 0);
    g_held = false;
}

std::vector<std::wstring> SavedHints(Panel& panel) {
    std::vector<std::wstring> hints;
    for (const auto& b : SavedButtons(ReadBytes(panel.Folder() / L"qbsettings.dat"))) hints.push_back(b.Hint);
    return hints;
}

// The button menu with a real right click on a button; its entries as drawn.
HWND OpenButtonMenu(Panel& panel, POINT at, std::vector<MenuRow>& rows) {
    return OpenMenuAt(panel.Proc().Pid(), at, 3, rows);
}

// "Добавить", "Редактировать", "Удалить", then "Отменить перемещение" while a move can be undone.
constexpr size_t kUndoMoveRow = 3;
constexpr size_t kButtonMenuRows = 5;  // "Добавить", "Редактировать", "Удалить", "Свойства", "Свернуть"

}  // namespace

// A test that stopped in the middle of a drag leaves no button held for the next.
class DragArrange : public ::testing::Test {
protected:
    void TearDown() override {
        if (g_held) Release();
    }
};

TEST_F(DragArrange, ButtonDraggedToAnotherCellMovesThereAndToTheEndOnAnEmptyCell) {
    TempDir work;
    const std::wstring rec = CopyRecorder(work.Path());
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", Settings(rec, 5, false)); });
    ASSERT_TRUE(panel.Window());
    ASSERT_EQ(Shown(panel), (Hints{L"b1", L"b2", L"b3", L"b4", L"b5"}));

    // b1 lifted and held over the fourth cell: the others close up behind it and leave
    // that cell free.
    PressAndMove(CellPoint(panel, 0), CellPoint(panel, 3));
    EXPECT_TRUE(WaitFor([&] { return DragImageShown(panel); })) << "no picture follows the pointer";
    EXPECT_TRUE(WaitFor([&] { return ShownCells(panel) == std::vector<int>{0, 1, 2, 4}; }))
        << "no gap where it would land: cells " << ::testing::PrintToString(ShownCells(panel));
    EXPECT_EQ(Shown(panel), (Hints{L"b2", L"b3", L"b4", L"b5"}));
    Release();
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == Hints{L"b2", L"b3", L"b4", L"b1", L"b5"}; }))
        << ::testing::PrintToString(Shown(panel));
    EXPECT_EQ(ShownCells(panel), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(DragImageShown(panel));
    // Each button keeps its item, and so its tag: b1 still opens its own program.
    EXPECT_EQ(TagOf(panel, L"b1"), 0);
    EXPECT_EQ(TagOf(panel, L"b5"), 4);

    // b2 dropped on the empty last cell of the row becomes the last.
    PressAndMove(CellPoint(panel, 0), CellPoint(panel, 6));
    ASSERT_TRUE(WaitFor([&] { return ShownCells(panel) == std::vector<int>{0, 1, 2, 3}; }));
    Release();
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == Hints{L"b3", L"b4", L"b1", L"b5", L"b2"}; }));
    EXPECT_EQ(ShownCells(panel), (std::vector<int>{0, 1, 2, 3, 4}));

    // The file follows soon, as after other edits, without waiting for the exit.
    EXPECT_TRUE(WaitFor([&] { return SavedHints(panel) == Hints{L"b3", L"b4", L"b1", L"b5", L"b2"}; }));

    // The moved b1, in its new cell, opens its own target.
    PressAndMove(CellPoint(panel, 2), CellPoint(panel, 2));
    Release();
    std::vector<LaunchRecord> records;
    ASSERT_TRUE(WaitFor([&] { return !(records = LaunchRecords(work.Path())).empty(); }, 15000));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].CommandLine.substr(records[0].CommandLine.size() - 3), L" p1") << N(records[0].CommandLine);

    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(SavedHints(panel), (Hints{L"b3", L"b4", L"b1", L"b5", L"b2"}));
}

TEST_F(DragArrange, APressMovedLessThanTheDragDistanceIsAClick) {
    TempDir work;
    const std::wstring rec = CopyRecorder(work.Path());
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", Settings(rec, 3, false)); });
    ASSERT_TRUE(panel.Window());
    const int dragX = ::GetSystemMetrics(SM_CXDRAG);
    ASSERT_GT(dragX, 1);

    // A drag of b1 dropped back on its own cell: no move, and no click either.
    const POINT b1 = CellPoint(panel, 0);
    PressAndMove(b1, POINT{b1.x + 20, b1.y + 2});
    ASSERT_TRUE(WaitFor([&] { return DragImageShown(panel); }));
    ASSERT_EQ(Xdotool("mousemove " + Pos(b1.x, b1.y)), 0);
    Release();
    ASSERT_TRUE(WaitFor([&] { return !DragImageShown(panel) && Shown(panel) == Hints{L"b1", L"b2", L"b3"}; }));

    // b2 pressed and moved by the drag distance (not beyond it) before the release: a click.
    const POINT b2 = CellPoint(panel, 1);
    PressAndMove(b2, POINT{b2.x + dragX, b2.y - ::GetSystemMetrics(SM_CYDRAG)});
    Release();
    std::vector<LaunchRecord> records;
    ASSERT_TRUE(WaitFor([&] { return !(records = LaunchRecords(work.Path())).empty(); }, 15000))
        << "the short drag did not open the button";
    // Only b2's: the drag of b1 before it started nothing.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].CommandLine.substr(records[0].CommandLine.size() - 3), L" p2") << N(records[0].CommandLine);
    EXPECT_EQ(Shown(panel), (Hints{L"b1", L"b2", L"b3"}));
    EXPECT_FALSE(DragImageShown(panel));
    EXPECT_EQ(panel.Close(), 0u);
}

TEST_F(DragArrange, ButtonDroppedOnTheTabBarAfterTheWheelChoseATabMovesThereAndTheMenuUndoesIt) {
    TempDir work;
    const std::wstring rec = CopyRecorder(work.Path());
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", Settings(rec, 3, true)); });
    ASSERT_TRUE(panel.Window());
    ASSERT_EQ(Shown(panel), (Hints{L"b1", L"b2", L"b3"}));
    const int b2Tag = TagOf(panel, L"b2");

    // Nothing moved yet: the menu's own rows, "Свойства" right after "Удалить".
    std::vector<MenuRow> rows;
    HWND menu = OpenButtonMenu(panel, CellPoint(panel, 0), rows);
    ASSERT_TRUE(menu);
    EXPECT_EQ(rows.size(), kButtonMenuRows);
    ASSERT_EQ(Xdotool("mousemove 1000 10 click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(panel.Proc().Pid()) == nullptr; }));

    // b2 onto the tab bar; one wheel notch chooses "Second" while it is held there.
    PressAndMove(CellPoint(panel, 1), TabBarPoint(panel));
    ASSERT_TRUE(WaitFor([&] { return DragImageShown(panel); }));
    EXPECT_EQ(Shown(panel), (Hints{L"b1", L"b3"}));
    ASSERT_EQ(Xdotool("click 5"), 0);
    ASSERT_TRUE(WaitFor([&] { return WindowText(ShownTabPage(panel.Window())) == L"Second"; }))
        << "the wheel did not choose the other tab during the drag";
    EXPECT_TRUE(DragImageShown(panel));
    Release();
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == Hints{L"s1", L"s2", L"b2"}; }));
    EXPECT_EQ(TagOf(panel, L"b2"), b2Tag) << "the item and its tag stay";
    EXPECT_EQ(ShownCells(panel), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(WaitFor([&] { return SavedHints(panel) == Hints{L"b1", L"b3", L"s1", L"s2", L"b2"}; }))
        << "the file holds b2 at the end of the second tab";

    // "Отменить перемещение" puts it back into its cell on its tab, which is shown.
    menu = OpenButtonMenu(panel, CellPoint(panel, 0), rows);
    ASSERT_TRUE(menu);
    ASSERT_EQ(rows.size(), kButtonMenuRows + 1);
    EXPECT_FALSE(rows[kUndoMoveRow].grayed);
    ChooseMenuRow(panel.Proc().Pid(), menu, rows[kUndoMoveRow]);
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == Hints{L"b1", L"b2", L"b3"}; }));
    EXPECT_EQ(WindowText(ShownTabPage(panel.Window())), L"Tab");
    EXPECT_EQ(TagOf(panel, L"b2"), b2Tag);
    EXPECT_TRUE(WaitFor([&] { return SavedHints(panel) == Hints{L"b1", L"b2", L"b3", L"s1", L"s2"}; }));
    // Undone once: gone again.
    menu = OpenButtonMenu(panel, CellPoint(panel, 0), rows);
    ASSERT_TRUE(menu);
    EXPECT_EQ(rows.size(), kButtonMenuRows);
    ASSERT_EQ(Xdotool("mousemove 1000 10 click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(panel.Proc().Pid()) == nullptr; }));
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(SavedHints(panel), (Hints{L"b1", L"b2", L"b3", L"s1", L"s2"}));
}

TEST_F(DragArrange, ButtonDroppedOnATabsEntryOfTheTabMenuMovesThere) {
    TempDir work;
    const std::wstring rec = CopyRecorder(work.Path());
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", Settings(rec, 3, true)); });
    ASSERT_TRUE(panel.Window());

    // b3 held over the tab bar; a right click opens the tab menu there.
    PressAndMove(CellPoint(panel, 2), TabBarPoint(panel));
    ASSERT_TRUE(WaitFor([&] { return DragImageShown(panel); }));
    ASSERT_EQ(Xdotool("click 3"), 0);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (menu = MenuReady(panel.Proc().Pid())) != nullptr; }));
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
    // "Добавить закладку", "Удалить закладку", "Свойства закладки", "Tab", "Second".
    const std::vector<MenuRow> rows = MenuRows(menu);
    ASSERT_EQ(rows.size(), 5u);
    RECT m;
    ::GetWindowRect(menu, &m);
    ASSERT_EQ(Xdotool("mousemove " + Pos(m.left + 30, rows[4].y - 2) + " mousemove " + Pos(m.left + 30, rows[4].y)),
              0);
    Release();
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(panel.Proc().Pid()) == nullptr; }));
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == Hints{L"b1", L"b2"}; })) << "b3 left its tab";
    EXPECT_FALSE(DragImageShown(panel));
    EXPECT_TRUE(WaitFor([&] { return SavedHints(panel) == Hints{L"b1", L"b2", L"s1", L"s2", L"b3"}; }));
    EXPECT_EQ(panel.Close(), 0u);
}

namespace {

// The screen point of a button's middle, from where the panel put it (at any DPI).
POINT MiddleOf(Panel& panel, const std::wstring& hint) {
    for (const auto& b : Visible(panel)) {
        if (b.hint != hint) continue;
        RECT r;
        ::GetWindowRect(b.window, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    ADD_FAILURE() << "no button " << N(hint);
    return POINT{};
}

using Pictures = std::map<std::wstring, std::vector<uint32_t>>;

// Each shown button's picture, by hint.
Pictures PicturesOf(Panel& panel) {
    Pictures out;
    for (const auto& b : Visible(panel)) out[b.hint] = ButtonPicture(b.window);
    return out;
}

// Every button shows the picture it showed before, wherever it stands now.
bool EachShowsItsOwn(Panel& panel, const Pictures& own) { return PicturesOf(panel) == own; }

}  // namespace

TEST_F(DragArrange, MovedButtonsShowTheirOwnIconsAndATabDeletedAfterADragComesBackInItsOrder) {
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
    const std::wstring rec = TestBinDir() + L"\\launchrec.exe";
    std::string s = SettingsWithButtons({{rec, 0, L"r1", rec, 1, L"C:\\", L"", 1},
                                         {rec, 0, L"r2", rec, 2, L"C:\\", L"", 1},
                                         {L"C:\\nowhere\\doc.txt", 0, L"doc", L"", 0, L"C:\\nowhere", L"", 1},
                                         {L"C:\\windows", 2, L"dir", L"", 0, L"", L"", 1}});
    s += "\x02\r\nOther\r\nC:\\nowhere\\o1.txt\r\n0\r\no1\r\n\r\n0\r\nC:\\nowhere\r\n\r\n1\r\n";
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", s); });
    ASSERT_TRUE(panel.Window());
    ASSERT_EQ(Shown(panel), (Hints{L"r1", L"r2", L"doc", L"dir"}));
    const std::wstring tabName = WindowText(ShownTabPage(panel.Window()));

    // Each button's own icon, read by the test from the same file where it can; the
    // pictures, once they hold still, are four different ones.
    if (StartDpi() == 96) {  // at 100 %, where the icons are the files' own 32-pixel ones
        for (int index : {1, 2}) {
            HICON icon = ::ExtractIconW(::GetModuleHandleW(nullptr), rec.c_str(), static_cast<UINT>(index));
            const std::wstring hint = L"r" + std::to_wstring(index);
            EXPECT_TRUE(WaitFor([&] {
                for (const auto& b : Visible(panel)) {
                    if (b.hint == hint) return ShowsIcon(b.window, icon, 32);
                }
                return false;
            })) << N(hint) << " shows the icon of its file";
            ::DestroyIcon(icon);
        }
    }
    Pictures own;
    ASSERT_TRUE(WaitFor([&] {
        const Pictures now = PicturesOf(panel);
        const bool still = now == own;
        own = now;
        return still;
    }));
    ASSERT_EQ(own.size(), 4u);
    for (const auto& [a, pa] : own)
        for (const auto& [b, pb] : own)
            if (a < b) {
                EXPECT_NE(pa, pb) << N(a) << " and " << N(b) << " look alike: the checks below could not tell";
            }

    // r1 dropped on its neighbour's middle takes that neighbour's cell; every button
    // shows its own icon in its new cell, and again once the move is undone.
    PressAndMove(MiddleOf(panel, L"r1"), MiddleOf(panel, L"r2"));
    Release();
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == Hints{L"r2", L"r1", L"doc", L"dir"}; }))
        << N(Shown(panel).empty() ? L"" : Shown(panel)[0]);
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
    EXPECT_TRUE(WaitFor([&] { return EachShowsItsOwn(panel, own); })) << "after the move";
    ::SendMessageW(panel.Window(), WM_COMMAND, qb::kCmdUndoMove, 0);
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == Hints{L"r1", L"r2", L"doc", L"dir"}; }));
    EXPECT_TRUE(WaitFor([&] { return EachShowsItsOwn(panel, own); })) << "after the undo";

    // dir to the first cell and r2 before r1, so the cells no longer follow the order the
    // buttons were made in; then the tab deleted and put back: in its cells as arranged.
    PressAndMove(MiddleOf(panel, L"dir"), MiddleOf(panel, L"r1"));
    Release();
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == Hints{L"dir", L"r1", L"r2", L"doc"}; }));
    PressAndMove(MiddleOf(panel, L"r2"), MiddleOf(panel, L"r1"));
    Release();
    const Hints arranged{L"dir", L"r2", L"r1", L"doc"};
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == arranged; }));
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
    ::SendMessageW(panel.Window(), WM_COMMAND, qb::kCmdDeleteTab, 0);
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == Hints{L"o1"}; }));
    ::SendMessageW(panel.Window(), WM_COMMAND, qb::kCmdUndoDelete, 0);
    ASSERT_TRUE(WaitFor([&] { return Shown(panel) == arranged; })) << "put back in another order";
    EXPECT_EQ(WindowText(ShownTabPage(panel.Window())), tabName);
    EXPECT_TRUE(WaitFor([&] { return EachShowsItsOwn(panel, own); })) << "after the tab came back";
    EXPECT_TRUE(WaitFor([&] { return SavedHints(panel) == Hints{L"dir", L"r2", L"r1", L"doc", L"o1"}; }));

    // And so across a restart.
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(SavedHints(panel), (Hints{L"dir", L"r2", L"r1", L"doc", L"o1"}));
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    EXPECT_EQ(Shown(panel), arranged);
    EXPECT_EQ(panel.Close(), 0u);
}

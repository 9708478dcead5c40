/*
 * Checks a model of tabs and buttons that keeps two orders at once: an index running over the
 * items of all tabs, and a cell order within each tab. Items and tabs also carry ids that stay the
 * same while indices shift, so tests take an id before a change and look the item up afterwards.
 * Most tests start from one interleaved layout, where index order and cell order differ and a
 * mix-up of the two shows. The hint of each button serves as its tag in the expected lists.
 */
#include "panel_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qb;

namespace {

// The fields are target, kind, hint, icon file, icon index, working folder, parameters and show
// mode. A kind 1 button with a hint gets no defaults from AddItem, so the tag arrives unchanged.
ButtonData Link(const std::wstring& name) { return {L"http://" + name, 1, name, L"", 0, L"", L"", 1}; }

// The hints of all items in index order: who holds which tag.
std::vector<std::wstring> Hints(const PanelModel& m) {
    // Walks the global index, whereas Cells below goes through ItemsOfTab; comparing both shows
    // whether a change touched the index, the cells or both.
    std::vector<std::wstring> out;
    for (int i = 0; i < m.ItemCount(); ++i) out.push_back(m.Item(i).Data.Hint);
    return out;
}

// The hints of one tab in cell order.
std::vector<std::wstring> Cells(const PanelModel& m, int tab) {
    std::vector<std::wstring> out;
    for (int i : m.ItemsOfTab(tab)) out.push_back(m.Item(i).Data.Hint);
    return out;
}

// Two tabs whose items interleave among all items: a1 b1 a2 b2 a3.
PanelModel Interleaved() {
    PanelModel m;
    m.AddTab(L"A");
    m.AddTab(L"B");
    // The indices become a1=0, b1=1, a2=2, b2=3, a3=4; the slots are 0, 1, 2 on tab A and 0, 1 on
    // tab B.
    m.AddItem(0, Link(L"a1"));
    m.AddItem(1, Link(L"b1"));
    m.AddItem(0, Link(L"a2"));
    m.AddItem(1, Link(L"b2"));
    m.AddItem(0, Link(L"a3"));
    return m;
}

using Strings = std::vector<std::wstring>;

}  // namespace

TEST(PanelModel, AddItemAppliesTheDefaultsOfAButtonAddedWithoutThem) {
    struct Case {
        ButtonData In;
        std::wstring Hint, IconFile, WorkDir;
        int32_t IconIndex;
    };
    // An empty hint becomes the file name without extension for kind 0, and the whole target for
    // kinds 1 and 2. The first case has icon index 5 without an icon file: the file becomes the
    // target and the index 0. Values that are given stay, as "Mine" with icon 2 shows. A target
    // without an extension keeps an empty hint but still gets its folder, C:\, as working folder.
    const Case cases[] = {
        {{L"C:\\Apps\\prog.exe", 0, L"", L"", 5, L"", L"", 1}, L"prog", L"C:\\Apps\\prog.exe", L"C:\\Apps", 0},
        {{L"C:\\Apps\\PROG.EXE", 0, L"", L"", 0, L"", L"", 1}, L"PROG", L"", L"C:\\Apps", 0},
        {{L"C:\\prog.exe", 0, L"Mine", L"D:\\i.ico", 2, L"D:\\w", L"", 1}, L"Mine", L"D:\\i.ico", L"D:\\w", 2},
        {{L"C:\\Docs", 2, L"", L"", 0, L"", L"", 1}, L"C:\\Docs", L"", L"", 0},
        {{L"http://x.org", 1, L"", L"", 0, L"", L"", 1}, L"http://x.org", L"", L"", 0},
        {{L"C:\\noext", 0, L"", L"", 0, L"", L"", 1}, L"", L"", L"C:\\", 0},
    };
    for (const Case& c : cases) {
        PanelModel m;
        m.AddTab(L"T");
        const int i = m.AddItem(0, c.In);
        const ButtonData& d = m.Item(i).Data;
        EXPECT_EQ(d.Hint, c.Hint) << c.In.Target;
        EXPECT_EQ(d.IconFile, c.IconFile) << c.In.Target;
        EXPECT_EQ(d.IconIndex, c.IconIndex) << c.In.Target;
        EXPECT_EQ(d.WorkDir, c.WorkDir) << c.In.Target;
        EXPECT_EQ(d.Target, c.In.Target);
        EXPECT_EQ(d.ShowMode, c.In.ShowMode);
    }
}

TEST(PanelModel, IndicesFollowCreationAcrossTabsAndCellsFollowEachTab) {
    const PanelModel m = Interleaved();
    EXPECT_EQ(Hints(m), (Strings{L"a1", L"b1", L"a2", L"b2", L"a3"}));
    EXPECT_EQ(Cells(m, 0), (Strings{L"a1", L"a2", L"a3"}));
    EXPECT_EQ(Cells(m, 1), (Strings{L"b1", L"b2"}));
    EXPECT_EQ(m.TabOfItem(3), 1);
    // a3 is fifth among all items but third on its own tab, hence slot 2.
    EXPECT_EQ(m.SlotOfItem(4), 2);
    EXPECT_EQ(m.MaxButtonCount(), 3);
}

TEST(PanelModel, DeleteRenumbersItemsOnEveryTabAndClosesTheCells) {
    struct Case {
        int Index;
        Strings All, TabA, TabB;
        int Max;
    };
    // Deleting index 0 moves all four others down by one, those of tab B too, although the cells
    // of B stay as they were. Max is 2 where tab A loses one of its three items and stays 3 where
    // B loses one.
    const Case cases[] = {
        {0, {L"b1", L"a2", L"b2", L"a3"}, {L"a2", L"a3"}, {L"b1", L"b2"}, 2},
        {1, {L"a1", L"a2", L"b2", L"a3"}, {L"a1", L"a2", L"a3"}, {L"b2"}, 3},
        {4, {L"a1", L"b1", L"a2", L"b2"}, {L"a1", L"a2"}, {L"b1", L"b2"}, 2},
    };
    for (const Case& c : cases) {
        PanelModel m = Interleaved();
        // Picks an item that outlives the deletion: b1 when a1 goes, otherwise a1. Its id must be
        // read before the deletion, while the index still names it.
        const uint64_t keptId = m.Item(c.Index == 0 ? 1 : 0).Id;
        ASSERT_TRUE(m.DeleteItem(c.Index));
        EXPECT_EQ(Hints(m), c.All) << c.Index;
        EXPECT_EQ(Cells(m, 0), c.TabA) << c.Index;
        EXPECT_EQ(Cells(m, 1), c.TabB) << c.Index;
        EXPECT_EQ(m.MaxButtonCount(), c.Max) << c.Index;
        EXPECT_GE(m.ItemIndex(keptId), 0);  // ids survive the renumbering
    }
    PanelModel m = Interleaved();
    // With five items the valid indices are 0 to 4; one past the end and a negative one are
    // refused and nothing is removed.
    EXPECT_FALSE(m.DeleteItem(5));
    EXPECT_FALSE(m.DeleteItem(-1));
    EXPECT_EQ(m.ItemCount(), 5);
}

TEST(PanelModel, DeleteTabRemovesItsItemsFromTheLastCellAndKeepsTheOthersInOrder) {
    PanelModel m = Interleaved();
    // The ids are read first, since the indices 4, 2 and 0 no longer name these items after the
    // deletion.
    const uint64_t a3 = m.Item(4).Id, a2 = m.Item(2).Id, a1 = m.Item(0).Id;
    // The result lists the ids of the removed items, last cell first. Removing from the end leaves
    // the slots of the items still to go unchanged.
    EXPECT_EQ(m.DeleteTab(0), (std::vector<uint64_t>{a3, a2, a1}));
    ASSERT_EQ(m.TabCount(), 1);
    EXPECT_EQ(m.Tab(0).Name, L"B");
    EXPECT_EQ(Hints(m), (Strings{L"b1", L"b2"}));
    EXPECT_EQ(m.MaxButtonCount(), 2);
    EXPECT_TRUE(m.DeleteTab(3).empty());
    EXPECT_EQ(m.TabCount(), 1);
}

TEST(PanelModel, InsertPutsBackAtTheGivenCellAndIndex) {
    PanelModel m = Interleaved();
    const ButtonData b2 = m.Item(3).Data;
    m.DeleteItem(3);
    // The arguments are tab, slot, index and data: b2 returns to tab 1, slot 1 and global index 3,
    // which undoes the deletion in both orders.
    EXPECT_EQ(m.InsertItem(1, 1, 3, b2), 3);
    EXPECT_EQ(Hints(m), (Strings{L"a1", L"b1", L"a2", L"b2", L"a3"}));
    EXPECT_EQ(Cells(m, 1), (Strings{L"b1", L"b2"}));
    // Out-of-range places are clamped, a missing tab refused.
    EXPECT_EQ(m.InsertItem(0, 99, 99, Link(L"z")), 5);
    EXPECT_EQ(Cells(m, 0).back(), L"z");
    EXPECT_EQ(m.InsertItem(0, -3, -3, Link(L"y")), 0);
    EXPECT_EQ(Cells(m, 0).front(), L"y");
    EXPECT_EQ(m.InsertItem(7, 0, 0, Link(L"x")), -1);
    // The stored values are kept as given: no defaults.
    EXPECT_EQ(m.InsertItem(0, 0, 0, {L"C:\\p.exe", 0, L"", L"", 0, L"", L"", 3}), 0);
    // AddItem would have made the hint "p" from this target; insertion must not, or an item put
    // back could differ from the one taken out.
    EXPECT_EQ(m.Item(0).Data.Hint, L"");
    EXPECT_EQ(m.Item(0).Data.IconFile, L"");
}

TEST(PanelModel, InsertTabKeepsTheOrderAndIdsOfTheOthers) {
    PanelModel m = Interleaved();
    const uint64_t b = m.Tab(1).Id;
    // The new tab takes place 1 and B moves to 2 with its items, so TabOfItem must answer 2 for b1
    // without the items being touched.
    EXPECT_EQ(m.InsertTab(1, L"M"), 1);
    EXPECT_EQ(m.TabIndex(b), 2);
    EXPECT_EQ(Cells(m, 2), (Strings{L"b1", L"b2"}));
    EXPECT_EQ(m.TabOfItem(1), 2);
    EXPECT_EQ(m.InsertTab(-5, L"F"), 0);
    // Four tabs exist by now (F, A, M, B), so 50 is clamped to 4, the end.
    EXPECT_EQ(m.InsertTab(50, L"L"), 4);
}

TEST(PanelModel, MoveWithinAndBetweenTabsKeepsTheIndex) {
    struct Case {
        int Index, ToTab, ToSlot;
        Strings TabA, TabB;
        int Max;
    };
    // The slot is counted after the item has been taken out. Moving a1 to slot 2 on its own tab
    // leaves a2, a3 and puts it behind both; counted before, it would land between them.
    const Case cases[] = {
        {0, 0, 2, {L"a2", L"a3", L"a1"}, {L"b1", L"b2"}, 3},        // within, to the end
        {4, 0, 0, {L"a3", L"a1", L"a2"}, {L"b1", L"b2"}, 3},        // within, to the front
        {2, 1, 1, {L"a1", L"a3"}, {L"b1", L"a2", L"b2"}, 3},        // between
        {3, 0, 9, {L"a1", L"a2", L"a3", L"b2"}, {L"b1"}, 4},        // between, clamped to the end
        {0, 1, 0, {L"a2", L"a3"}, {L"a1", L"b1", L"b2"}, 3},
    };
    for (const Case& c : cases) {
        PanelModel m = Interleaved();
        const uint64_t id = m.Item(c.Index).Id;
        ASSERT_TRUE(m.MoveItem(c.Index, c.ToTab, c.ToSlot));
        EXPECT_EQ(m.ItemIndex(id), c.Index);
        EXPECT_EQ(m.TabOfItem(c.Index), c.ToTab);
        EXPECT_EQ(Cells(m, 0), c.TabA) << c.Index << "->" << c.ToTab;
        EXPECT_EQ(Cells(m, 1), c.TabB) << c.Index << "->" << c.ToTab;
        // Moving changes only tab and slot. The global order stays as it was, so indices held
        // elsewhere remain valid after a move.
        EXPECT_EQ(Hints(m), (Strings{L"a1", L"b1", L"a2", L"b2", L"a3"}));
        EXPECT_EQ(m.MaxButtonCount(), c.Max);
    }
    PanelModel m = Interleaved();
    EXPECT_FALSE(m.MoveItem(9, 0, 0));
    EXPECT_FALSE(m.MoveItem(0, 2, 0));
}

TEST(PanelModel, MovingOffTheFullestTabLowersTheMaximum) {
    PanelModel m;
    m.AddTab(L"A");
    m.AddTab(L"B");
    for (int i = 0; i < 4; ++i) m.AddItem(0, Link(L"a" + std::to_wstring(i)));
    m.AddItem(1, Link(L"b"));
    EXPECT_EQ(m.MaxButtonCount(), 4);
    // The tabs go from 4 and 1 items to 3 and 2, so the maximum has to fall with the move; keeping
    // the old one would leave it at 4.
    m.MoveItem(0, 1, 0);
    EXPECT_EQ(m.MaxButtonCount(), 3);
    // Index 1 is still the second item added, since the move before it renumbered nothing. Now A
    // has 2 items and B has 3.
    m.MoveItem(1, 1, 0);
    EXPECT_EQ(m.MaxButtonCount(), 3);  // now tab B is the fullest
}

TEST(PanelModel, RenameAndUpdateChangeOnlyTheirTarget) {
    PanelModel m = Interleaved();
    EXPECT_TRUE(m.RenameTab(1, L"Новая"));
    EXPECT_EQ(m.Tab(1).Name, L"Новая");
    EXPECT_EQ(m.Tab(0).Name, L"A");
    EXPECT_FALSE(m.RenameTab(2, L"x"));
    // UpdateItem takes a whole button, so the test changes a copy of the present data; a field
    // left out would be overwritten as well.
    ButtonData d = m.Item(2).Data;
    d.Hint = L"";  // an empty hint stays empty: no default on an update
    d.Params = L"-x";
    EXPECT_TRUE(m.UpdateItem(2, d));
    EXPECT_EQ(m.Item(2).Data, d);
    EXPECT_EQ(m.Item(0).Data.Hint, L"a1");
    EXPECT_FALSE(m.UpdateItem(5, d));
}

TEST(PanelModel, MaxButtonCountFollowsTheFullestTabAndNeverDropsBelowOne) {
    PanelModel m;
    m.AddTab(L"A");
    EXPECT_EQ(m.MaxButtonCount(), 1);
    m.AddItem(0, Link(L"1"));
    EXPECT_EQ(m.MaxButtonCount(), 1);
    m.AddItem(0, Link(L"2"));
    EXPECT_EQ(m.MaxButtonCount(), 2);
    m.DeleteItem(0);
    // Index 0 again: after the first deletion the remaining item has moved down to it.
    m.DeleteItem(0);
    EXPECT_EQ(m.MaxButtonCount(), 1);
}

TEST(PanelModel, LoadAndSaveGoThroughTheSettingsCodecUnchanged) {
    SettingsData d;
    // The data covers an empty tab, non-Latin names, all three kinds and a negative icon index,
    // each of which must survive the trip.
    d.Tabs = {{L"Главная", {{L"C:\\Apps\\prog.exe", 0, L"prog", L"C:\\Apps\\prog.exe", 0, L"C:\\Apps", L"-a", 3},
                           {L"http://x.org", 1, L"Сайт", L"", 0, L"", L"", 1}}},
              {L"Empty", {}},
              {L"Папки", {{L"C:\\Docs", 2, L"Docs", L"C:\\i.dll", -1, L"", L"", 6}}}};
    const std::string bytes = SerializeSettings(d);
    PanelModel m;
    m.Load(ParseSettings(bytes).Data.Tabs);
    EXPECT_EQ(m.TabCount(), 3);
    EXPECT_EQ(m.ItemCount(), 3);
    EXPECT_EQ(m.MaxButtonCount(), 2);
    // Starts from the original so that everything outside Tabs is equal; a difference in the bytes
    // can then only come from the model.
    SettingsData back = d;
    back.Tabs = m.Save();
    EXPECT_EQ(SerializeSettings(back), bytes);
    // A change through the model reaches the file in cell order, not index order.
    m.AddItem(0, Link(L"new"));
    // The new button has index 3, after the three loaded ones, and sits last on the first tab.
    // Moving it to slot 0 makes index order and cell order disagree.
    m.MoveItem(3, 0, 0);
    back.Tabs = m.Save();
    ASSERT_EQ(back.Tabs[0].Buttons.size(), 3u);
    EXPECT_EQ(back.Tabs[0].Buttons[0].Hint, L"new");
    EXPECT_EQ(back.Tabs[0].Buttons[1].Hint, L"prog");
    // Loading again replaces everything.
    m.Load({});
    EXPECT_EQ(m.TabCount(), 0);
    EXPECT_EQ(m.ItemCount(), 0);
}

TEST(PanelModel, TheShownTabStaysTheSameTabWhileOthersComeAndGo) {
    PanelModel m;
    EXPECT_EQ(m.ActiveTab(), 0) << "0 while there is no tab";
    m.AddTab(L"a");
    m.AddTab(L"b");
    m.AddTab(L"c");
    EXPECT_EQ(m.ActiveTab(), 0) << "the first tab is shown from the start";
    ASSERT_TRUE(m.SelectTab(1));
    // The shown tab moves from position 1 to 2, so the model must adjust its stored selection; a
    // number left alone would now show "a".
    m.InsertTab(0, L"before");
    EXPECT_EQ(m.Tab(m.ActiveTab()).Name, L"b");
    m.DeleteTab(0);
    EXPECT_EQ(m.Tab(m.ActiveTab()).Name, L"b");
    m.DeleteTab(m.ActiveTab());
    EXPECT_EQ(m.Tab(m.ActiveTab()).Name, L"a") << "the shown tab gone: the first is shown";
    // A refused selection leaves the shown tab as it was.
    EXPECT_FALSE(m.SelectTab(5));
    EXPECT_EQ(m.Tab(m.ActiveTab()).Name, L"a");
}

#include "deleted_items.h"
#include "text_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qb;

namespace {

ButtonData B(const std::wstring& target) {
    ButtonData d;
    d.Target = target;
    d.Hint = target;
    d.Kind = kKindLink;
    return d;
}

// Hints of a tab in cell order, and of all items in index order.
std::vector<std::wstring> Cells(const PanelModel& m, int tab) {
    std::vector<std::wstring> out;
    for (int i : m.ItemsOfTab(tab)) out.push_back(m.Item(i).Data.Hint);
    return out;
}
std::vector<std::wstring> Indices(const PanelModel& m) {
    std::vector<std::wstring> out;
    for (int i = 0; i < m.ItemCount(); ++i) out.push_back(m.Item(i).Data.Hint);
    return out;
}

// Tabs "one" and "two" that added buttons in turns, so each tab's buttons lie between
// the other's among all items.
PanelModel TwoTabs() {
    PanelModel m;
    m.AddTab(L"one");
    m.AddTab(L"two");
    for (const wchar_t* t : {L"a", L"x", L"b", L"y", L"c", L"z", L"d"}) m.AddItem(t[0] < L'e' ? 0 : 1, B(t));
    return m;
}

}  // namespace

TEST(DeletedItems, TabDeletedAfterMovesComesBackInItsCellOrderAndItsIndices) {
    // Moves keep indices, so the tab's cells no longer follow them: d b a c.
    struct Case {
        std::vector<std::pair<std::wstring, int>> moves;  // hint, to slot
        std::vector<std::wstring> cells;
    };
    const Case cases[] = {
        {{}, {L"a", L"b", L"c", L"d"}},
        {{{L"c", 0}}, {L"c", L"a", L"b", L"d"}},
        {{{L"d", 0}, {L"a", 2}}, {L"d", L"b", L"a", L"c"}},
        {{{L"a", 3}, {L"b", 2}}, {L"c", L"d", L"b", L"a"}},
    };
    for (const Case& c : cases) {
        PanelModel m = TwoTabs();
        for (const auto& [hint, slot] : c.moves) {
            int index = -1;
            for (int i = 0; i < m.ItemCount(); ++i)
                if (m.Item(i).Data.Hint == hint) index = i;
            ASSERT_TRUE(m.MoveItem(index, 0, slot));
        }
        ASSERT_EQ(Cells(m, 0), c.cells);
        const std::vector<std::wstring> indices = Indices(m);
        m.SelectTab(1);

        const std::optional<Deletion> d = DeleteTab(m, 0);
        ASSERT_TRUE(d);
        EXPECT_EQ(m.TabCount(), 1);
        EXPECT_EQ(Indices(m), (std::vector<std::wstring>{L"x", L"y", L"z"}));
        EXPECT_EQ(Restore(m, *d), 0);
        EXPECT_EQ(Cells(m, 0), c.cells) << "cells after the undo";
        EXPECT_EQ(Indices(m), indices) << "indices (tags) after the undo";
        EXPECT_EQ(m.Tab(0).Name, L"one");
        EXPECT_EQ(m.ActiveTab(), 0);

        // The order survives a save and a load, as across a restart.
        PanelModel again;
        again.Load(m.Save());
        EXPECT_EQ(Cells(again, 0), c.cells) << "after a restart";
    }
}

TEST(DeletedItems, ButtonDeletedAfterAMoveGoesBackToItsCellAndIndex) {
    PanelModel m = TwoTabs();
    ASSERT_TRUE(m.MoveItem(6, 0, 0));  // d first; indices stay a0 x1 b2 y3 c4 z5 d6
    ASSERT_EQ(Cells(m, 0), (std::vector<std::wstring>{L"d", L"a", L"b", L"c"}));
    const std::vector<std::wstring> cells = Cells(m, 0), indices = Indices(m);
    const int b = 2;  // "b"
    ASSERT_EQ(m.Item(b).Data.Hint, L"b");
    const std::optional<Deletion> d = DeleteButton(m, b);
    ASSERT_TRUE(d);
    EXPECT_EQ(m.ItemCount(), 6);
    Restore(m, *d);
    EXPECT_EQ(Cells(m, 0), cells);
    EXPECT_EQ(Indices(m), indices);
}

TEST(DeletedItems, TheOnlyTabGoesAndItsNewStandInGoesAgainOnUndo) {
    PanelModel m;
    m.AddTab(L"only");
    m.AddItem(0, B(L"a"));
    m.AddItem(0, B(L"b"));
    const std::optional<Deletion> d = DeleteTab(m, 0);
    ASSERT_TRUE(d);
    ASSERT_EQ(m.TabCount(), 1);
    EXPECT_EQ(m.Tab(0).Name, L"New");
    EXPECT_EQ(m.ItemCount(), 0);
    EXPECT_EQ(m.MaxButtonCount(), 1);
    EXPECT_EQ(Restore(m, *d), 0);
    ASSERT_EQ(m.TabCount(), 1);
    EXPECT_EQ(m.Tab(0).Name, L"only");
    EXPECT_EQ(Cells(m, 0), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(m.MaxButtonCount(), 2);
}

TEST(DeletedItems, NothingToDeleteTakesNothing) {
    PanelModel m = TwoTabs();
    EXPECT_FALSE(DeleteButton(m, 7));
    EXPECT_FALSE(DeleteTab(m, 2));
    EXPECT_EQ(m.ItemCount(), 7);
}

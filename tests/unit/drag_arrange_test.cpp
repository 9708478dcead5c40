#include "drag_arrange.h"
#include "layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qb;

namespace {

ButtonData Link(const std::wstring& name) { return {L"http://" + name, 1, name, L"", 0, L"", L"", 1}; }

std::vector<std::wstring> Cells(const PanelModel& m, int tab) {
    std::vector<std::wstring> out;
    for (int i : m.ItemsOfTab(tab)) out.push_back(m.Item(i).Data.Hint);
    return out;
}

}  // namespace

TEST(DragArrange, APressBecomesADragOnlyBeyondTheDragDistance) {
    struct Case {
        int Dx, Dy, DragX, DragY;
        bool Drag;
    };
    const Case cases[] = {
        {0, 0, 4, 4, false},  {4, 0, 4, 4, false},  {-4, 4, 4, 4, false}, {5, 0, 4, 4, true},
        {0, -5, 4, 4, true},  {3, 3, 2, 4, true},   {3, 3, 4, 2, true},   {-2, 1, 2, 1, false},
        {0, 10, 10, 10, false}, {0, 11, 10, 10, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsDragMove(c.Dx, c.Dy, c.DragX, c.DragY), c.Drag) << c.Dx << "," << c.Dy << " in " << c.DragX << "x"
                                                                   << c.DragY;
}

TEST(DragArrange, ThePointGivesTheCellOfTheGrid) {
    // A page of 7 columns, 260 x 150: cells start at (1, 1) and are 36 wide.
    struct Case {
        int X, Y, Cell;
    };
    const Case cases[] = {
        {1, 1, 0},       {36, 36, 0},     {37, 1, 1},    {0, 0, 0},      // the border counts for the first cell
        {252, 1, 6},     {258, 20, 6},    {1, 37, 7},    {40, 40, 8},    // the right margin, the second row
        {250, 149, 34},  {-1, 5, -1},     {5, -1, -1},   {260, 5, -1},   {5, 150, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CellAtPoint(c.X, c.Y, 7, 260, 150, kBaseDpi), c.Cell) << c.X << "," << c.Y;
    EXPECT_EQ(CellAtPoint(100, 100, 0, 260, 150, kBaseDpi), 2) << "a damaged row length counts as one column";
    EXPECT_EQ(CellAtPoint(40, 1, 16, 584, 100, kBaseDpi), 1);
}

TEST(DragArrange, EachCellsMiddleGivesThatCellAtEveryDpi) {
    // A neighbour's middle is that neighbour at 150 % and 200 % too, never one further.
    for (int dpi : {96, 120, 144, 192}) {
        const int perRow = 7, side = ButtonSize(dpi);
        const int width = PanelWidth(perRow, dpi), height = 4 * side + Scale(8, dpi);
        for (int cell = 0; cell < 4 * perRow; ++cell) {
            const SlotPoint p = SlotPosition(cell, perRow, dpi);
            EXPECT_EQ(CellAtPoint(p.Left + side / 2, p.Top + side / 2, perRow, width, height, dpi), cell)
                << "cell " << cell << " at " << dpi;
            EXPECT_EQ(CellAtPoint(p.Left, p.Top, perRow, width, height, dpi), cell) << "corner " << cell << " at " << dpi;
            EXPECT_EQ(CellAtPoint(p.Left + side - 1, p.Top + side - 1, perRow, width, height, dpi), cell)
                << "far corner " << cell << " at " << dpi;
        }
    }
}

TEST(DragArrange, ADroppedButtonTakesTheCellOrTheLastPlace) {
    struct Case {
        int Cell, Count;
        bool Own;
        int Slot;
    };
    const Case cases[] = {
        {0, 5, true, 0},  {3, 5, true, 3},  {4, 5, true, 4},   {5, 5, true, 4},  {20, 5, true, 4},
        {0, 5, false, 0}, {5, 5, false, 5}, {20, 5, false, 5}, {3, 0, false, 0}, {0, 1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LandingSlot(c.Cell, c.Count, c.Own), c.Slot) << c.Cell << " of " << c.Count << (c.Own ? " own" : "");
}

TEST(DragArrange, TheOthersOpenAGapWhereTheButtonHovers) {
    EXPECT_EQ(CellsAroundGap(4, 1), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(CellsAroundGap(4, 0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(CellsAroundGap(4, 4), (std::vector<int>{0, 1, 2, 3}));  // after the last: nobody moves
    EXPECT_EQ(CellsAroundGap(3, -1), (std::vector<int>{0, 1, 2}));    // not over this tab: closed up
    EXPECT_TRUE(CellsAroundGap(0, 0).empty());
}

TEST(DragArrange, TheGapIsWhereTheDropLands) {
    // What the drag shows is what the drop does: the dragged button's landing slot is the
    // cell left free among the others, on its own tab and on another one.
    for (int count = 1; count <= 4; ++count) {
        for (int from = 0; from < count; ++from) {
            for (int cell = 0; cell < count + 2; ++cell) {
                PanelModel m;
                m.AddTab(L"A");
                for (int i = 0; i < count; ++i) m.AddItem(0, Link(std::to_wstring(i)));
                const int slot = LandingSlot(cell, count, true);
                const std::vector<int> around = CellsAroundGap(count - 1, slot);
                std::vector<std::wstring> expected(static_cast<size_t>(count));
                std::vector<std::wstring> others = Cells(m, 0);
                others.erase(others.begin() + from);
                for (size_t k = 0; k < others.size(); ++k) expected[static_cast<size_t>(around[k])] = others[k];
                expected[static_cast<size_t>(slot)] = std::to_wstring(from);
                ASSERT_TRUE(m.MoveItem(m.ItemsOfTab(0)[static_cast<size_t>(from)], 0, slot));
                EXPECT_EQ(Cells(m, 0), expected) << from << " -> cell " << cell << " of " << count;
            }
        }
    }
}

TEST(DragArrange, UndoPutsTheButtonBackAfterOtherIndicesShifted) {
    PanelModel m;
    m.AddTab(L"A");
    m.AddTab(L"B");
    for (const wchar_t* h : {L"a1", L"a2", L"a3"}) m.AddItem(0, Link(h));
    m.AddItem(1, Link(L"b1"));
    const std::vector<TabData> before = m.Save();

    // a1 goes to tab B, after b1; then the undo record brings it back to its first cell.
    MoveUndo undo{*PlaceOf(m, 0)};
    ASSERT_TRUE(m.MoveItem(0, 1, 1));
    EXPECT_EQ(Cells(m, 1), (std::vector<std::wstring>{L"b1", L"a1"}));
    // A tab inserted in front shifts the tab indices: the record holds ids.
    m.InsertTab(0, L"Front");
    const auto step = undo.Resolve(m);
    ASSERT_TRUE(step.has_value());
    EXPECT_EQ(step->Tab, 1);
    EXPECT_EQ(step->Slot, 0);
    ASSERT_TRUE(m.MoveItem(step->Index, step->Tab, step->Slot));
    m.DeleteTab(0);
    EXPECT_EQ(m.Save(), before);

    // Within a tab, from the last cell to the first and back.
    MoveUndo within{*PlaceOf(m, 2)};
    ASSERT_TRUE(m.MoveItem(2, 0, 0));
    EXPECT_EQ(Cells(m, 0), (std::vector<std::wstring>{L"a3", L"a1", L"a2"}));
    const auto back = within.Resolve(m);
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(m.MoveItem(back->Index, back->Tab, back->Slot));
    EXPECT_EQ(m.Save(), before);

    // Gone with its tab, or gone itself: nothing to undo.
    MoveUndo gone{*PlaceOf(m, 3)};
    m.DeleteTab(1);
    EXPECT_FALSE(gone.Resolve(m).has_value());
    MoveUndo deleted{*PlaceOf(m, 0)};
    m.DeleteItem(0);
    EXPECT_FALSE(deleted.Resolve(m).has_value());
    EXPECT_FALSE(PlaceOf(m, 7).has_value());
}

#include "deleted_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using qb::ButtonData;
using qb::DeletedButton;

namespace {
// All buttons in creation order, each knowing its tab: what the panel's item list holds.
struct Button {
    int tab;
    std::wstring target;
    bool operator==(const Button&) const = default;
};
}  // namespace

TEST(DeletedItems, ButtonsOfADeletedTabGoBackToTheirPlacesAmongAllOthers) {
    // Tabs 0 and 1 added buttons in turns, so the deleted tab's buttons lie between the others.
    const std::vector<Button> before = {{0, L"a"}, {1, L"x"}, {0, L"b"}, {1, L"y"}, {1, L"z"}, {0, L"c"}};
    std::vector<Button> items = before;
    std::vector<DeletedButton> deleted;
    // Deleted from the last to the first, as the tab deletion does.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
        if (items[i].tab == 1) {
            DeletedButton d;
            d.Index = i;
            d.Data.Target = items[i].target;
            deleted.push_back(d);
            items.erase(items.begin() + i);
        }
    qb::SortForRestore(deleted);
    for (const DeletedButton& d : deleted) items.insert(items.begin() + d.Index, Button{1, d.Data.Target});
    EXPECT_EQ(items, before);
}

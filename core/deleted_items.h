// What one click of "Удалить" or "Удалить закладку" took away, kept until the next change
// so that "Отменить удаление" can put back exactly that, in its place: each button at its
// index among all buttons and in its cell, the tab at its place with its name.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "panel_model.h"
#include "settings_file.h"

namespace qb {

struct DeletedButton {
    int Index = 0;  // its place among all buttons (its tag) when it was deleted
    int Slot = 0;   // its cell on its tab
    ButtonData Data;  // every field; the hint as shown, not a default to derive
};

struct Deletion {
    enum class What { Button, Tab } Kind = What::Button;
    int Tab = 0;  // the tab's index (for a button: the tab it was on)
    std::wstring TabName;
    // The only tab was deleted and an empty "New" took its place: that one goes again.
    bool ReplacedByNew = false;
    std::vector<DeletedButton> Buttons;  // in ascending Index
};

// Deletes one button (its tab closes up); nullopt when there is no such item.
std::optional<Deletion> DeleteButton(PanelModel& model, int index);

// Deletes a tab with its buttons. The last tab is replaced by an empty tab "New"; the
// first tab is shown afterwards.
std::optional<Deletion> DeleteTab(PanelModel& model, int tab);

// Puts back what a deletion took: every button at its index and in its cell, whatever
// order moves left the indices in. Answers the tab to show (-1 when nothing went back).
int Restore(PanelModel& model, const Deletion& deletion);

}  // namespace qb

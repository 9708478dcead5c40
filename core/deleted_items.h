// What one click of "Удалить" or "Удалить закладку" took away, kept until the next change
// so that "Отменить удаление" can put back exactly that, in its place.
#pragma once
#include <optional>
#include <string>
#include <vector>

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

// The order in which deleted buttons go back: ascending place among all buttons, so each
// lands where it was once those before it are back.
void SortForRestore(std::vector<DeletedButton>& buttons);

}  // namespace qb

// Keyboard movement on the panel: which cell an arrow key leads to, and which button a
// typed prefix names. Cells are counted from 0, row by row, as the buttons are placed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

enum class NavKey { Left, Right, Up, Down, Home, End };

// The cell the key moves the focus to among count buttons, iconsPerRow to a row.
// Left and Right run through the cells in order (across row ends); Up and Down keep the
// column, and Down into a shorter last row ends on its last button. Nothing wraps around
// the ends. current -1 (no button focused) goes to the first button (End: the last).
// -1 when the tab holds no button.
int NextCell(int current, NavKey key, int count, int iconsPerRow);

// The tab Ctrl+Tab (step 1) or Ctrl+Shift+Tab (step -1) shows: wraps at both ends.
int StepTab(int active, int step, int tabCount);

// Case-insensitive for Latin and Cyrillic letters, as hints are typed.
wchar_t FoldCase(wchar_t c);
bool StartsWithFolded(std::wstring_view text, std::wstring_view prefix);

// Type-ahead over the hints of the shown tab. Letters typed within kResetMs of each
// other form one prefix; the same letter typed again steps through the buttons that
// start with it.
class TypeAhead {
public:
    static constexpr uint32_t kResetMs = 1000;
    // The button the typed character leads to, -1 when none matches (the prefix stays,
    // as in the system's lists).
    int Type(wchar_t c, uint32_t nowMs, const std::vector<std::wstring>& hints, int current);
    void Reset() { prefix_.clear(); }
    const std::wstring& Prefix() const { return prefix_; }

private:
    std::wstring prefix_;
    uint32_t last_ = 0;
};

}  // namespace qb

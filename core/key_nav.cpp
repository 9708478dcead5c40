/*
 * Works out by index arithmetic where a key moves the focus among buttons or tabs. NextCell and
 * StepTab depend on their arguments alone, while TypeAhead::Type carries its prefix and the time
 * of the last character from call to call. It compares that prefix with the hints through
 * StartsWithFolded, which folds both sides.
 */
#include "key_nav.h"

namespace qb {

int NextCell(int current, NavKey key, int count, int iconsPerRow) {
    if (count <= 0) return -1;
    const int perRow = iconsPerRow < 1 ? 1 : iconsPerRow;
    if (current < 0 || current >= count) return key == NavKey::End ? count - 1 : 0;
    switch (key) {
    case NavKey::Home: return 0;
    case NavKey::End: return count - 1;
    case NavKey::Left: return current > 0 ? current - 1 : current;
    case NavKey::Right: return current + 1 < count ? current + 1 : current;
    case NavKey::Up: return current - perRow >= 0 ? current - perRow : current;
    case NavKey::Down: {
        if (current + perRow < count) return current + perRow;
        // With 10 cells, 4 to a row, Down from 7 finds no cell 11; the next row starts at (7 / 4 +
        // 1) * 4 = 8, so the focus goes to 9. From 8 that start would be 12, so the focus stays.
        const int nextRowStart = (current / perRow + 1) * perRow;
        return nextRowStart < count ? count - 1 : current;
    }
    }
    return current;
}

int StepTab(int active, int step, int tabCount) {
    if (tabCount <= 0) return -1;
    // The remainder keeps the sign of the dividend: step -1 from tab 0 of 4 gives -1, which
    // becomes 3.
    int t = (active + step) % tabCount;
    return t < 0 ? t + tabCount : t;
}

wchar_t FoldCase(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return static_cast<wchar_t>(c + 32);
    if (c >= 0x0410 && c <= 0x042F) return static_cast<wchar_t>(c + 0x20);  // А..Я
    if (c >= 0x0400 && c <= 0x040F) return static_cast<wchar_t>(c + 0x50);  // Ѐ..Џ, Ё among them
    // 0x00D7 is the multiplication sign, which sits among the capitals but has no lower case.
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<wchar_t>(c + 0x20);
    return c;
}

bool StartsWithFolded(std::wstring_view text, std::wstring_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
    return true;
}

int TypeAhead::Type(wchar_t c, uint32_t nowMs, const std::vector<std::wstring>& hints, int current) {
    // The unsigned difference holds across a wrap of the tick count.
    if (!prefix_.empty() && nowMs - last_ > kResetMs) prefix_.clear();
    last_ = nowMs;
    prefix_ += c;
    const int n = static_cast<int>(hints.size());
    if (n == 0) return -1;
    bool repeated = true;
    for (wchar_t p : prefix_) repeated = repeated && FoldCase(p) == FoldCase(prefix_[0]);
    // One letter (or one letter again and again) looks from the next button on; a longer
    // prefix may still name the focused one.
    const std::wstring_view wanted = repeated ? std::wstring_view(prefix_).substr(0, 1) : std::wstring_view(prefix_);
    const int from = (current < 0 || current >= n) ? 0 : (repeated ? current + 1 : current);
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        if (StartsWithFolded(hints[static_cast<size_t>(i)], wanted)) return i;
    }
    return -1;
}

}  // namespace qb

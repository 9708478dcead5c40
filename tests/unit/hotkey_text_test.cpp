/*
 * Checks how a hotkey, a modifier byte plus a key code, is turned into text and how one is
 * captured from the keyboard. The modifier bits are 1 Alt, 2 Ctrl, 4 Shift and 8 Wnd. Tables built
 * here give the expected text for every code under every modifier set, so a changed name or prefix
 * shows up as a mismatch. The capture tests feed a fake key state function to HeldModifiers and
 * CaptureHotKey, then pass the captured pair back through HotKeyToText.
 */
#include "hotkey_text.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace qb;

namespace {

// Names that do not depend on the modifiers.
std::map<int, std::wstring> PlainNames() {
    std::map<int, std::wstring> names = {
        {8, L"BackSpace"},    {9, L"Tab"},     {13, L"Enter"},    {20, L"CapsLock"}, {27, L"Esc"},
        {32, L"Space"},       {33, L"PageUp"}, {34, L"PageDown"}, {35, L"End"},      {36, L"Home"},
        {37, L"Left"},        {38, L"Up"},     {39, L"Right"},    {40, L"Down"},     {44, L"PrintScreen"},
        {45, L"Insert"},      {46, L"Delete"}, {47, L"Help"},     {93, L"AppMenu"},  {106, L"Gray*"},
        {107, L"Gray+"},      {108, L"Gray."}, {109, L"Gray-"},   {111, L"Gray/"},   {186, L";"},
        {187, L"="},          {188, L","},     {189, L"-"},       {190, L"."},       {191, L"/"},
        {192, L"`"},          {219, L"["},     {220, L"\\"},      {221, L"]"},       {222, L"'"},
        {229, L"ProcessKey"}, {246, L"Attn"},  {247, L"CRSel"},   {248, L"Excel"},   {249, L"EreOf"},
        {250, L"Play"},       {251, L"Zoom"},  {252, L"NoName"},  {253, L"Pa1"},     {255, L"WakeUp"},
    };
    const std::wstring digits = L"0123456789", letters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Digits and letters have the codes of their ASCII characters, so '0' is 48 and 'A' is 65.
    for (size_t i = 0; i < digits.size(); ++i) names[48 + int(i)] = digits.substr(i, 1);
    for (size_t i = 0; i < letters.size(); ++i) names[65 + int(i)] = letters.substr(i, 1);
    const wchar_t* gray[] = {L"Gray0", L"Gray1", L"Gray2", L"Gray3", L"Gray4",
                             L"Gray5", L"Gray6", L"Gray7", L"Gray8", L"Gray9"};
    for (int i = 0; i < 10; ++i) names[96 + i] = gray[i];
    const wchar_t* f[] = {L"F1",  L"F2",  L"F3",  L"F4",  L"F5",  L"F6",  L"F7",  L"F8",
                          L"F9",  L"F10", L"F11", L"F12", L"F13", L"F14", L"F15", L"F16",
                          L"F17", L"F18", L"F19", L"F20", L"F21", L"F22", L"F23", L"F24"};
    // F1 is 112 and the rest follow without a gap, which puts F5 at 116 and F24 at 135.
    for (int i = 0; i < 24; ++i) names[112 + i] = f[i];
    return names;
}

// Codes that never have a name.
std::set<int> Unnamed() {
    // Both ends of each range belong to it; a single code is written as a range from itself to
    // itself, such as 110.
    const std::pair<int, int> ranges[] = {{0, 2},     {4, 7},     {10, 12},   {14, 18},   {21, 26},   {28, 31},
                                          {41, 43},   {58, 64},   {91, 92},   {94, 95},   {110, 110}, {136, 143},
                                          {146, 185}, {193, 218}, {223, 228}, {230, 245}, {254, 254}};
    std::set<int> codes;
    for (auto [from, to] : ranges)
        for (int c = from; c <= to; ++c) codes.insert(c);
    return codes;
}

// The codes whose name depends on Ctrl being the only modifier: {Ctrl alone, otherwise}.
const std::map<int, std::pair<std::wstring, std::wstring>> kCtrlAloneNames = {
    {3, {L"ScrollLock/Pause", L""}},
    {19, {L"NumLock", L"Pause"}},
    {144, {L"", L"NumLock"}},
    {145, {L"", L"ScrollLock"}},
};

// Prefix for each of the 16 modifier sets, as it reads left to right.
const wchar_t* const kPrefixes[16] = {
    L"",           L"Alt+",           L"Ctrl+",           L"Ctrl+Alt+",
    L"Shift+",     L"Alt+Shift+",     L"Ctrl+Shift+",     L"Ctrl+Alt+Shift+",
    L"Wnd+",       L"Wnd+Alt+",       L"Wnd+Ctrl+",       L"Wnd+Ctrl+Alt+",
    L"Wnd+Shift+", L"Wnd+Alt+Shift+", L"Wnd+Ctrl+Shift+", L"Wnd+Ctrl+Alt+Shift+",
};

}  // namespace

TEST(HotKeyToText, TheTablesCoverEveryCodeOnce) {
    const auto plain = PlainNames();
    const auto unnamed = Unnamed();
    for (int code = 0; code < 256; ++code) {
        // Exactly one of the three tables must know each code. Zero hits would mean a forgotten
        // code, which the full comparison below would silently expect to be nameless; two would
        // mean that the tables contradict each other.
        const int hits = int(plain.count(code)) + int(unnamed.count(code)) + int(kCtrlAloneNames.count(code));
        EXPECT_EQ(hits, 1) << "code " << code;
    }
}

TEST(HotKeyToText, EveryCodeWithEveryModifierSet) {
    const auto plain = PlainNames();
    for (int mods = 0; mods < 16; ++mods) {
        for (int code = 0; code < 256; ++code) {
            std::wstring name;
            if (auto it = plain.find(code); it != plain.end()) name = it->second;
            // These codes are not in the plain table, so nothing is overwritten. Only the exact
            // set 2 picks the first name: code 19 is NumLock with Ctrl, but Pause with Ctrl+Alt
            // (3) or with no modifier.
            if (auto it = kCtrlAloneNames.find(code); it != kCtrlAloneNames.end())
                name = mods == 2 ? it->second.first : it->second.second;
            // A key without a name gives an empty text as a whole, never a bare prefix such as
            // "Shift+".
            const std::wstring expected = name.empty() ? L"" : kPrefixes[mods] + name;
            EXPECT_EQ(HotKeyToText(uint8_t(mods), uint8_t(code)), expected) << "mods " << mods << " code " << code;
        }
    }
}

TEST(HotKeyToText, Examples) {
    struct Case {
        int mods, code;
        const wchar_t* text;
    };
    // Written out in full, so they hold even if the tables above and the code shared the same
    // mistake.
    const Case cases[] = {
        {15, 116, L"Wnd+Ctrl+Alt+Shift+F5"},
        {3, 46, L"Ctrl+Alt+Delete"},
        {2, 3, L"Ctrl+ScrollLock/Pause"},
        {2, 19, L"Ctrl+NumLock"},
        {6, 3, L""},  // Ctrl with others is not Ctrl alone
        {0, 3, L""},
        {3, 19, L"Ctrl+Alt+Pause"},
        {10, 144, L"Wnd+Ctrl+NumLock"},
        {2, 145, L""},
        {0, 145, L"ScrollLock"},  // the default hotkey
        {0, 110, L""},
        {0, 108, L"Gray."},
        {0, 135, L"F24"},
        {0, 65, L"A"},
        {4, 255, L"Shift+WakeUp"},
        {8, 0, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HotKeyToText(uint8_t(c.mods), uint8_t(c.code)), c.text) << c.mods << "/" << c.code;
}

TEST(HotKeyToText, BitsAboveTheFourModifiersAddNothingAndAreNotCtrlAlone) {
    // A settings file may hold any byte as the modifiers.
    EXPECT_EQ(HotKeyToText(0x10 | 4, 65), L"Shift+A");
    // 0xF0 has none of the four low bits set, so no prefix appears.
    EXPECT_EQ(HotKeyToText(0xF0, 65), L"A");
    // The prefix comes from the low four bits, but Ctrl alone is judged on the whole byte. 0x12
    // therefore reads as "Ctrl+" yet is not equal to 2, and code 19 gets its other name, Pause.
    EXPECT_EQ(HotKeyToText(0x10 | 2, 19), L"Ctrl+Pause");
    EXPECT_EQ(HotKeyToText(0x10 | 2, 3), L"");
    EXPECT_EQ(HotKeyToText(0x10 | 2, 144), L"Ctrl+NumLock");
}

namespace {

// GetKeyState as Windows answers it: 0xFF80 for a held key, bit 0 alone for a toggled one.
KeyStateFn Keys(std::set<int> held, std::set<int> toggled = {}) {
    // The sets are captured by value, since the returned function outlives this call's parameters.
    return [=](int vk) -> int16_t {
        int16_t v = held.count(vk) ? int16_t(0xFF80) : 0;
        if (toggled.count(vk)) v |= 1;
        return v;
    };
}

}  // namespace

TEST(HotKeyCapture, ModifierBitsFromHeldKeys) {
    struct Case {
        std::set<int> held;
        int bits;
    };
    // Each held key adds its own bit: 16, 17, 18 and 91 give 4 + 2 + 1 + 8 = 15. The two Windows
    // keys share bit 8, so holding both still gives 8.
    const Case cases[] = {
        {{}, 0},       {{16}, 4},
        {{18}, 1},     {{17}, 2},
        {{91}, 8},     {{92}, 8},
        {{91, 92}, 8}, {{16, 17, 18, 91}, 15},
        {{17, 18}, 3}, {{160, 162, 164}, 0},  // left/right variants are not asked
    };
    for (const auto& c : cases) EXPECT_EQ(HeldModifiers(Keys(c.held)), c.bits) << c.bits;
}

TEST(HotKeyCapture, ToggledButReleasedKeysDoNotCount) {
    EXPECT_EQ(HeldModifiers(Keys({}, {16, 17, 18, 91, 92})), 0);
    // 0x80 is positive as an int16_t, so a test for a negative value alone would miss this held
    // Ctrl. Together with the toggled case above it fixes that bit 0 must be ignored while bit 7
    // is enough.
    EXPECT_EQ(HeldModifiers([](int vk) -> int16_t { return vk == 17 ? 0x80 : 0; }), 2);
}

TEST(HotKeyCapture, ModifierKeysAloneCaptureNothing) {
    for (unsigned key : {16u, 17u, 18u, 91u, 92u}) {
        EXPECT_TRUE(IsModifierKey(key));
        // Holding the other modifiers as well changes nothing: a hotkey needs a key that is not
        // itself a modifier.
        EXPECT_EQ(CaptureHotKey(key, Keys({16, 17, 18, int(key)})), std::nullopt) << key;
    }
    // Direct neighbours of the modifier codes, which catch a range check that is one off, and the
    // left and right variants 160 to 165.
    for (unsigned key : {0u, 15u, 19u, 90u, 93u, 160u, 161u, 162u, 163u, 164u, 165u, 255u})
        EXPECT_FALSE(IsModifierKey(key)) << key;
}

TEST(HotKeyCapture, KeysAreCapturedWithTheHeldModifiers) {
    struct Case {
        unsigned key;
        std::set<int> held;
        HotKey pair;
        const wchar_t* text;
    };
    // Capturing does not depend on the key having a name: code 3 with Ctrl+Shift is kept as {6, 3}
    // although its text is empty. For 0x141 the low byte 0x41 is 65, the letter A.
    const Case cases[] = {
        {3, {17}, {2, 3}, L"Ctrl+ScrollLock/Pause"},
        {19, {17}, {2, 19}, L"Ctrl+NumLock"},
        {3, {17, 16}, {6, 3}, L""},  // captured although it has no name
        {65, {}, {0, 65}, L"A"},
        {13, {}, {0, 13}, L"Enter"},
        {27, {}, {0, 27}, L"Esc"},
        {110, {}, {0, 110}, L""},
        {124, {92}, {8, 124}, L"Wnd+F13"},
        {124, {91}, {8, 124}, L"Wnd+F13"},
        {116, {16, 17, 18, 91}, {15, 116}, L"Wnd+Ctrl+Alt+Shift+F5"},
        {0x141, {18}, {1, 0x41}, L"Alt+A"},  // only the low byte is the code
    };
    for (const auto& c : cases) {
        const auto got = CaptureHotKey(c.key, Keys(c.held));
        // Stops the test before an empty optional would be dereferenced.
        ASSERT_TRUE(got.has_value()) << c.key;
        EXPECT_EQ(*got, c.pair) << c.key;
        EXPECT_EQ(HotKeyToText(got->Modifiers, got->Code), c.text) << c.key;
    }
}

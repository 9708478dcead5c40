/*
 * Converts in both directions between key presses and hotkey values: a modifier mask with a key
 * code becomes display text, and a key-down with the keyboard state becomes such a pair.
 * HeldModifiers builds the mask whose bits HotKeyToText later tests, so both must use the same
 * modifier constants. The keyboard is read only through the function the caller passes, and
 * nothing is kept between calls.
 */
#include "hotkey_text.h"

namespace qb {

namespace {

// With Ctrl held the keyboard reports Pause as Break (3) and NumLock as Pause (19), so
// when Ctrl is the only modifier these codes are named after the key actually pressed.
std::wstring KeyName(uint8_t code, bool ctrlAlone) {
    // Virtual-key codes of digits and capital letters equal their character codes, so 65 is "A".
    // Lowercase codes must stay out of this test: 97 is the pad's 1, which the next line names.
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::wstring(1, code);
    // The pad's digits start at 96: code 101 gives L'0' + 5, shown as "Gray5".
    if (code >= 96 && code <= 105) return L"Gray" + std::wstring(1, static_cast<wchar_t>(L'0' + code - 96));
    // Code 112 gives F1 and 135 gives F24.
    if (code >= 112 && code <= 135) return L"F" + std::to_wstring(code - 111);
    switch (code) {
        case 3:
            return ctrlAlone ? L"ScrollLock/Pause" : L"";
        case 8:
            return L"BackSpace";
        case 9:
            return L"Tab";
        case 13:
            return L"Enter";
        case 19:
            return ctrlAlone ? L"NumLock" : L"Pause";
        case 20:
            return L"CapsLock";
        case 27:
            return L"Esc";
        case 32:
            return L"Space";
        case 33:
            return L"PageUp";
        case 34:
            return L"PageDown";
        case 35:
            return L"End";
        case 36:
            return L"Home";
        case 37:
            return L"Left";
        case 38:
            return L"Up";
        case 39:
            return L"Right";
        case 40:
            return L"Down";
        case 44:
            return L"PrintScreen";
        case 45:
            return L"Insert";
        case 46:
            return L"Delete";
        case 47:
            return L"Help";
        case 93:
            return L"AppMenu";
        case 106:
            return L"Gray*";
        case 107:
            return L"Gray+";
        case 108:
            return L"Gray.";  // the separator key; the pad's decimal key (110) has no name
        case 109:
            return L"Gray-";
        case 111:
            return L"Gray/";
        case 144:
            // With Ctrl alone, NumLock is shown under code 19 and ScrollLock under code 3, so 144
            // and 145 stay unnamed then.
            return ctrlAlone ? L"" : L"NumLock";
        case 145:
            return ctrlAlone ? L"" : L"ScrollLock";
        case 186:
            return L";";
        case 187:
            return L"=";
        case 188:
            return L",";
        case 189:
            return L"-";
        case 190:
            return L".";
        case 191:
            return L"/";
        case 192:
            return L"`";
        case 219:
            return L"[";
        case 220:
            return L"\\";
        case 221:
            return L"]";
        case 222:
            return L"'";
        case 229:
            return L"ProcessKey";
        case 246:
            return L"Attn";
        case 247:
            return L"CRSel";
        case 248:
            return L"Excel";
        case 249:
            return L"EreOf";
        case 250:
            return L"Play";
        case 251:
            return L"Zoom";
        case 252:
            return L"NoName";
        case 253:
            return L"Pa1";
        case 255:
            return L"WakeUp";
        default:
            return L"";
    }
}

// Masking leaves out the lowest bit, which GetKeyState sets for a toggled key: CapsLock switched
// on but not pressed must not count as held.
bool Held(const KeyStateFn& keyState, unsigned vk) { return (keyState(static_cast<int>(vk)) & 0x80) != 0; }

}  // namespace

std::wstring HotKeyToText(uint8_t modifiers, uint8_t code) {
    // An equality, not a bit test: code 19 with mask 2 reads "Ctrl+NumLock", but with mask 6 it
    // reads "Ctrl+Shift+Pause".
    std::wstring text = KeyName(code, modifiers == kModControl);
    if (text.empty()) return text;
    // Each prefix goes in front of the last, so the text reads Wnd, Ctrl, Alt, Shift, key.
    if (modifiers & kModShift) text.insert(0, L"Shift+");
    if (modifiers & kModAlt) text.insert(0, L"Alt+");
    if (modifiers & kModControl) text.insert(0, L"Ctrl+");
    if (modifiers & kModWin) text.insert(0, L"Wnd+");
    return text;
}

bool IsModifierKey(unsigned key) {
    return key == kVkShift || key == kVkControl || key == kVkMenu || key == kVkLWin || key == kVkRWin;
}

uint8_t HeldModifiers(const KeyStateFn& keyState) {
    uint8_t bits = 0;
    if (Held(keyState, kVkShift)) bits |= kModShift;
    if (Held(keyState, kVkMenu)) bits |= kModAlt;
    if (Held(keyState, kVkControl)) bits |= kModControl;
    // Unlike Shift, Ctrl and Alt, the Windows keys have no common virtual key, so both sides are
    // asked.
    if (Held(keyState, kVkLWin) || Held(keyState, kVkRWin)) bits |= kModWin;
    return bits;
}

std::optional<HotKey> CaptureHotKey(unsigned key, const KeyStateFn& keyState) {
    if (IsModifierKey(key)) return std::nullopt;
    // The modifiers are sampled during this call, so call it while the key-down is being handled.
    // F5 (116) with Ctrl and Alt held gives mask 3 and code 116, which HotKeyToText shows as
    // "Ctrl+Alt+F5".
    return HotKey{HeldModifiers(keyState), static_cast<uint8_t>(key & 0xFF)};
}

}  // namespace qb

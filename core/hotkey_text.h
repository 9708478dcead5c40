// Hotkey names and the capture rules of the hotkey box. The settings window only feeds
// keyboard state in; everything it decides lives here.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qb {

// RegisterHotKey modifier bits.
constexpr uint8_t kModAlt = 1;
constexpr uint8_t kModControl = 2;
constexpr uint8_t kModShift = 4;
constexpr uint8_t kModWin = 8;

// Virtual keys that only modify; pressing one of them alone captures nothing.
constexpr unsigned kVkShift = 16;
constexpr unsigned kVkControl = 17;
constexpr unsigned kVkMenu = 18;
constexpr unsigned kVkLWin = 91;
constexpr unsigned kVkRWin = 92;

struct HotKey {
    uint8_t Modifiers = 0;
    uint8_t Code = 0;
    bool operator==(const HotKey&) const = default;
};

// Display text such as "Wnd+Ctrl+Alt+Shift+F5"; empty when the key has no name (then
// no modifier is shown either).
std::wstring HotKeyToText(uint8_t modifiers, uint8_t code);

bool IsModifierKey(unsigned key);

// What GetKeyState answers for a virtual key; a key is held when bit 0x80 is set.
using KeyStateFn = std::function<int16_t(int vk)>;

// Modifier bits from the keys held now. Either Windows key gives the same bit.
uint8_t HeldModifiers(const KeyStateFn& keyState);

// A key-down in the hotkey box. Nothing when the key is a modifier key itself; otherwise
// the pair to keep, also for a plain key without modifiers or a key without a name.
std::optional<HotKey> CaptureHotKey(unsigned key, const KeyStateFn& keyState);

}  // namespace qb

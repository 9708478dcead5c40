// Random contents of the three data files, built through the operations the program
// uses, for the property tests and the fuzz targets: what the program holds, written and
// read back, must be what it held (less the normalisations the README documents).
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "alarm_list.h"
#include "cp1251.h"
#include "datetime_text.h"
#include "file_text.h"
#include "plugin_list_file.h"
#include "settings_file.h"

namespace qb::test {

// Where the choices come from: a seeded generator in the unit tests, the input bytes in
// the fuzz targets (which run dry to zeros).
class Choices {
public:
    virtual ~Choices() = default;
    virtual uint32_t Next() = 0;
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : Next() % n; }
    bool OneIn(uint32_t n) { return Below(n) == 0; }
    int32_t AnyInt() { return static_cast<int32_t>(Next()); }
};

class RandomChoices : public Choices {
public:
    explicit RandomChoices(uint32_t seed) : rng_(seed) {}
    uint32_t Next() override { return rng_(); }

private:
    std::mt19937 rng_;
};

class ByteChoices : public Choices {
public:
    ByteChoices(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    uint32_t Next() override {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | (pos_ < size_ ? data_[pos_++] : 0u);
        return v;
    }

private:
    const unsigned char* data_;
    size_t size_;
    size_t pos_ = 0;
};

// One character of a text: every byte value of code page 1251, the marker bytes, line
// ends, NUL, Cyrillic, and characters 1251 lacks (Greek, Chinese, a surrogate pair, a
// surrogate alone, the byte-order mark).
inline void PutChar(Choices& c, std::wstring& out) {
    static constexpr std::wstring_view kOutside[] = {L"Α", L"ρ", L"χ", L"ε", L"ί", L"ο", L"标", L"签", L"页",
                                                     L"\xD83D\xDE00", L"\xD800", L"\xDFFF", L"\xFEFF", L"\xFFFD",
                                                     L"é",  L"ß",  L"\x0098"};
    switch (c.Below(8)) {
    case 0:
        out += FromCp1251(std::string(1, static_cast<char>(c.Below(256))));
        break;
    case 1:
        out += L"\x02\x04\r\n\0\t \""[c.Below(8)];
        break;
    case 2:
        out += kOutside[c.Below(std::size(kOutside))];
        break;
    case 3:
        out += static_cast<wchar_t>(L'А' + c.Below(64));
        break;
    default:
        out += static_cast<wchar_t>(L' ' + c.Below(95));
        break;
    }
}

inline std::wstring Text(Choices& c) {
    std::wstring out;
    if (c.OneIn(6)) return out;
    // Now and then a line far longer than any path or name, or one that starts with a marker.
    const uint32_t length = c.OneIn(40) ? 300 + c.Below(5000) : c.Below(24);
    if (c.OneIn(8)) out += c.OneIn(2) ? L'\x02' : L'\x04';
    while (out.size() < length) PutChar(c, out);
    return out;
}

// Only texts 1251 can hold: the form every existing file has.
inline std::wstring Text1251(Choices& c) {
    std::wstring out;
    for (uint32_t n = c.Below(20); n > 0; --n) out += FromCp1251(std::string(1, static_cast<char>(32 + c.Below(224))));
    return out;
}

inline ButtonData Button(Choices& c, bool only1251) {
    auto text = [&] { return only1251 ? Text1251(c) : Text(c); };
    ButtonData b;
    b.Target = text();
    b.Kind = static_cast<uint8_t>(c.Below(256));
    b.Hint = text();
    b.IconFile = text();
    b.IconIndex = c.AnyInt();
    b.WorkDir = text();
    b.Params = text();
    b.ShowMode = c.AnyInt();
    return b;
}

// A panel as the user makes it: tabs added, renamed and deleted, buttons added, edited and
// deleted, excluded programs added and removed, options changed, the window moved.
inline SettingsData Settings(Choices& c, bool only1251 = false) {
    auto text = [&] { return only1251 ? Text1251(c) : Text(c); };
    SettingsData d;
    for (uint32_t steps = c.Below(40); steps > 0; --steps) {
        switch (c.Below(9)) {
        case 0:
            d.Tabs.push_back({text(), {}});
            break;
        case 1:
            if (!d.Tabs.empty()) d.Tabs[c.Below(static_cast<uint32_t>(d.Tabs.size()))].Name = text();
            break;
        case 2:
            if (!d.Tabs.empty()) d.Tabs.erase(d.Tabs.begin() + c.Below(static_cast<uint32_t>(d.Tabs.size())));
            break;
        case 3:
        case 4:
            if (d.Tabs.empty()) d.Tabs.push_back({L"New", {}});
            d.Tabs[c.Below(static_cast<uint32_t>(d.Tabs.size()))].Buttons.push_back(Button(c, only1251));
            break;
        case 5:
            for (TabData& t : d.Tabs)
                if (!t.Buttons.empty()) {
                    t.Buttons[c.Below(static_cast<uint32_t>(t.Buttons.size()))] = Button(c, only1251);
                    break;
                }
            break;
        case 6:
            for (TabData& t : d.Tabs)
                if (!t.Buttons.empty() && c.OneIn(2)) {
                    t.Buttons.erase(t.Buttons.begin() + c.Below(static_cast<uint32_t>(t.Buttons.size())));
                    break;
                }
            break;
        case 7:
            if (!d.Opt.ExcludedPrograms.empty() && c.OneIn(3))
                d.Opt.ExcludedPrograms.erase(d.Opt.ExcludedPrograms.begin() +
                                         c.Below(static_cast<uint32_t>(d.Opt.ExcludedPrograms.size())));
            else
                d.Opt.ExcludedPrograms.push_back(text());
            break;
        default:
            d.Top = c.AnyInt();
            d.Left = c.AnyInt();
            d.Opt.PanelOpacity = static_cast<uint8_t>(c.Below(256));
            d.Opt.UseMouseHook = c.OneIn(2);
            d.Opt.UseHotKey = c.OneIn(2);
            d.Opt.HotKeyCode = static_cast<uint8_t>(c.Below(256));
            d.Opt.HotKeyModifiers = static_cast<uint8_t>(c.Below(16));
            d.Opt.IconsPerRow = c.AnyInt();
            d.Opt.ShowTrayIcon = c.OneIn(2);
            d.Opt.KeepOnTop = c.OneIn(2);
            break;
        }
    }
    return d;
}

// What a save and a load of d give back: texts as FileLine makes them, and no empty
// excluded program (the reader skips empty lines there).
inline SettingsData SettingsAfterFile(SettingsData d) {
    std::vector<std::wstring> programs;
    for (const std::wstring& p : d.Opt.ExcludedPrograms)
        if (!p.empty()) programs.push_back(FileLine(p));
    d.Opt.ExcludedPrograms = programs;
    for (TabData& t : d.Tabs) {
        t.Name = FileLine(t.Name);
        for (ButtonData& b : t.Buttons)
            for (std::wstring* s : {&b.Target, &b.Hint, &b.IconFile, &b.WorkDir, &b.Params}) *s = FileLine(*s);
    }
    return d;
}

// A plug-in list as scans and the program build it: names from libraries (any text),
// auto-start marks set and cleared.
inline std::vector<PluginEntry> PluginList(Choices& c) {
    std::vector<std::wstring> files;
    for (uint32_t n = c.Below(8); n > 0; --n) files.push_back(Text(c));
    std::vector<PluginEntry> list = ScannedPluginList(files, [&](const std::wstring&) { return Text(c); });
    for (PluginEntry& e : list)
        if (c.OneIn(3)) e.AutoStart = static_cast<uint8_t>(c.Below(2));
    return list;
}

inline std::vector<PluginEntry> PluginListAfterFile(std::vector<PluginEntry> list) {
    for (PluginEntry& e : list) {
        e.FileName = FileLine(e.FileName);
        e.PluginName = FileLine(e.PluginName);
    }
    return list;
}

// The clock of the alarm tests: a whole second, so an alarm armed at or after it is
// still armed when its whole-second text is read back.
inline DateTime AlarmNow() { return EncodeDateTime({2024, 3, 1, 12, 0, 0, 0}).value(); }

// Alarms as the editor, the list window and the timer make them: added, changed,
// deleted, armed and disarmed; times from a year before to a year after now, to the ms.
inline TOrganizerList Alarms(Choices& c) {
    const DateTime now = AlarmNow();
    const auto time = [&] { return DateTime{now.Ms + static_cast<int64_t>(c.Below(2 * 366)) * kMsPerDay -
                                            366 * kMsPerDay + c.Below(static_cast<uint32_t>(kMsPerDay))}; };
    TOrganizerList list;
    for (uint32_t steps = c.Below(24); steps > 0; --steps) {
        const int count = list.Count();
        const int i = static_cast<int>(c.Below(static_cast<uint32_t>(count)));
        switch (c.Below(5)) {
        case 0:
        case 1:
            list.AddAlarm(time(), c.OneIn(4) ? c.AnyInt() : static_cast<int32_t>(c.Below(8)), Text(c), Text(c));
            break;
        case 2:
            if (count) list.UpdateAlarm(i, time(), static_cast<int32_t>(c.Below(8)), Text(c), Text(c));
            break;
        case 3:
            if (count) list.DeleteAlarm(i);
            break;
        default:
            if (count) list.SetArmed(i, c.OneIn(2), now);
            break;
        }
    }
    return list;
}

// An alarm as the file keeps it: its time to the whole second.
struct SavedAlarm {
    int64_t Seconds;
    int32_t Activation;
    std::wstring Program, Text;
    bool Armed;
    bool operator==(const SavedAlarm&) const = default;
};

inline std::vector<SavedAlarm> SavedAlarms(const TOrganizerList& list) {
    std::vector<SavedAlarm> out;
    for (const TOrgItem& a : list.Items()) {
        const int64_t ms = a.AlarmTime.Ms;
        out.push_back({ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000), a.Activation, a.Program, a.Text, a.Armed});
    }
    return out;
}

// What a save and a load of list give back: an armed alarm changed to a past time stays
// armed in the list (it fires at the next tick), but is refused as the past when read.
inline std::vector<SavedAlarm> AlarmsAfterFile(const TOrganizerList& list, int& refused) {
    std::vector<SavedAlarm> out = SavedAlarms(list);
    refused = 0;
    for (SavedAlarm& a : out)
        if (a.Armed && a.Seconds * 1000 < AlarmNow().Ms) {
            a.Armed = false;
            ++refused;
        }
    return out;
}

}  // namespace qb::test

#include "settings_file.h"

#include <algorithm>
#include <optional>

#include "file_text.h"

namespace qb {

namespace {

constexpr char kSectionMark = '\x04';
constexpr char kTabMark = '\x02';
constexpr std::string_view kTriggerSection = "\x04" "Mouse Trigger";

// CR LF, a lone LF and a lone CR all end a line.
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
// Other control bytes are text: 0x02 and 0x04 mark lines and must not be skipped over.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// An optional sign and decimal digits, nothing else, within 32 bits. The file only
// ever holds numbers written that way, so nothing more lenient is accepted.
std::optional<std::int32_t> ToInt32(std::string_view s) {
    std::size_t i = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++i;
    if (i == s.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string_view SkipLeadingBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

bool EqualsIgnoringCase(std::string_view s, std::string_view upper) {
    return std::equal(s.begin(), s.end(), upper.begin(), upper.end(),
                      [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b; });
}

std::uint8_t Low8(std::int32_t v) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) & 0xFFu); }

class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }

    // A line read at the end of the file is empty.
    std::string_view Line() {
        const std::size_t start = pos_;
        while (!AtEnd() && !IsLineEnd(bytes_[pos_])) ++pos_;
        const std::string_view line = bytes_.substr(start, pos_ - start);
        if (!AtEnd()) pos_ += (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n') ? 2 : 1;
        return line;
    }

    // A number as a text file reads it: blanks and line ends before it are skipped, it
    // ends at the next blank or line end, and the rest of its line is skipped. At the end
    // of the file it reads 0. A token that is not wholly a number ("12abc") fails, as the
    // platform's reader does, rather than reading 12: a damaged field is reported, not guessed.
    std::optional<std::int32_t> Number() {
        while (!AtEnd() && (IsBlank(bytes_[pos_]) || IsLineEnd(bytes_[pos_]))) ++pos_;
        if (AtEnd()) return 0;
        const std::size_t start = pos_;
        while (!AtEnd() && !IsBlank(bytes_[pos_]) && !IsLineEnd(bytes_[pos_])) ++pos_;
        const std::string_view token = bytes_.substr(start, pos_ - start);
        Line();
        return ToInt32(token);
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

class Parser {
public:
    explicit Parser(FileBody body) : in_(body.Bytes), coding_(body.Coding) {}

    LoadResult Run() {
        if (Header()) {
            ExcludedPrograms();
            Items();
        }
        return std::move(r_);
    }

    TriggerLoadResult RunTrigger() {
        TriggerLoadResult r;
        Trigger(r.Trigger);
        r.Failed = r_.Failed;
        r.Error = std::move(r_.Error);
        return r;
    }

private:
    bool Fail(std::wstring error) {
        r_.Failed = true;
        r_.Error = std::move(error);
        return false;
    }

    template <class T, class V>
    void Set(T& field, V value) {
        field = static_cast<T>(value);
        ++r_.FieldsRead;
    }

    std::wstring Decode(std::string_view bytes) const { return DecodeText(bytes, coding_); }
    std::wstring Text() { return FileLine(Decode(in_.Line())); }

    // Leading blanks are allowed, anything after the digits is not.
    bool WholeLineInteger(std::int32_t& out) {
        const std::string_view line = in_.Line();
        const auto value = ToInt32(SkipLeadingBlanks(line));
        if (!value) return Fail(L"'" + Decode(line) + L"' is not a valid integer value");
        out = *value;
        return true;
    }

    // TRUE or FALSE in any letter case, or an integer (0 is false).
    bool Boolean(bool& out) {
        const std::string_view line = in_.Line();
        if (EqualsIgnoringCase(line, "TRUE") || EqualsIgnoringCase(line, "FALSE")) {
            out = line.size() == 4;
            return true;
        }
        const auto value = ToInt32(SkipLeadingBlanks(line));
        if (!value) return Fail(L"'" + Decode(line) + L"' is not a valid boolean value");
        out = *value != 0;
        return true;
    }

    bool Number(std::int32_t& out) {
        const auto value = in_.Number();
        if (!value) return Fail(L"Invalid numeric input");
        out = *value;
        return true;
    }

    bool Header() {
        SettingsData& d = r_.Data;
        Options& o = d.Opt;
        in_.Line();  // the two header lines are not checked: any text there loads
        in_.Line();
        std::int32_t n = 0;
        bool b = false;
        if (!WholeLineInteger(n)) return false;
        Set(d.Top, n);
        if (!WholeLineInteger(n)) return false;
        Set(d.Left, n);
        if (!WholeLineInteger(n)) return false;
        Set(o.PanelOpacity, Low8(n));
        if (!Boolean(b)) return false;
        Set(o.UseMouseHook, b);
        if (!Boolean(b)) return false;
        Set(o.UseHotKey, b);
        if (!Number(n)) return false;
        Set(o.HotKeyCode, Low8(n));
        if (!Number(n)) return false;
        Set(o.HotKeyModifiers, Low8(n));
        if (!Number(n)) return false;
        Set(o.IconsPerRow, n);
        if (!Boolean(b)) return false;
        Set(o.ShowTrayIcon, b);
        if (!Boolean(b)) return false;
        Set(o.KeepOnTop, b);
        return true;
    }

    // Ends after the next section line, which is consumed; empty lines are dropped.
    void ExcludedPrograms() {
        in_.Line();  // "Program List"
        while (!in_.AtEnd()) {
            const std::string_view line = in_.Line();
            if (line.empty()) continue;
            if (line.front() == kSectionMark) break;
            r_.Data.Opt.ExcludedPrograms.push_back(FileLine(Decode(line)));
        }
    }

    // The fields after Target. Missing lines at the end of the file read as empty and 0.
    bool ButtonFields(ButtonData& b) {
        std::int32_t n = 0;
        if (!Number(n)) return false;
        b.Kind = Low8(n);
        b.Hint = Text();
        b.IconFile = Text();
        if (!Number(n)) return false;
        b.IconIndex = n;
        b.WorkDir = Text();
        b.Params = Text();
        if (!Number(n)) return false;
        b.ShowMode = n;
        return true;
    }

    void Items() {
        std::vector<TabData>& tabs = r_.Data.Tabs;
        while (!in_.AtEnd()) {
            const std::string_view line = in_.Line();
            // A written target never begins with a marker byte (FileLine), so this is no button.
            if (line == kTriggerSection) {
                TriggerOptions& t = r_.OldTrigger.emplace();
                if (!Trigger(t)) return;
                continue;
            }
            if (!line.empty() && line.front() == kTabMark) {
                tabs.push_back({Text(), {}});
                continue;
            }
            ButtonData button;
            button.Target = FileLine(Decode(line));
            if (!ButtonFields(button)) return;  // a button cut short by an error is not made
            // Never written by the program; such a button still needs a tab to live on.
            if (tabs.empty()) tabs.push_back({L"New", {}});
            tabs.back().Buttons.push_back(std::move(button));
        }
    }

    // The trigger: its number, and whether the click is kept from the program. Used for
    // the trigger's file and for the section after the tabs that earlier versions wrote.
    bool Trigger(TriggerOptions& t) {
        std::int32_t n = 0;
        if (!Number(n)) return false;
        // A choice this program does not offer falls back to the plain middle button.
        t.Trigger = n >= 0 && n < kMouseTriggerCount ? static_cast<MouseTrigger>(n) : MouseTrigger::Middle;
        bool swallow = false;
        if (in_.AtEnd()) return true;
        if (!Boolean(swallow)) return false;
        t.SwallowClick = swallow;
        return true;
    }

    Reader in_;
    FileCoding coding_;
    LoadResult r_;
};

// Collects the file as text; its coding is chosen once the whole is known.
class Writer {
public:
    void Line(std::wstring_view text) {
        out_.append(text);
        out_.append(L"\r\n");
    }
    void Text(std::wstring_view text) { Line(FileLine(text)); }
    void Number(std::int32_t value) { Line(std::to_wstring(value)); }
    void Boolean(bool value) { Line(value ? L"TRUE" : L"FALSE"); }
    std::string Take() { return EncodeFile(out_); }

private:
    std::wstring out_;
};

}  // namespace

std::string SerializeSettings(const SettingsData& d) {
    Writer w;
    w.Line(L"Quillbank Settings File");
    w.Line(L"\x04" L"Application Settings");
    const Options& o = d.Opt;
    w.Number(d.Top);
    w.Number(d.Left);
    w.Number(o.PanelOpacity);
    w.Boolean(o.UseMouseHook);
    w.Boolean(o.UseHotKey);
    w.Number(o.HotKeyCode);
    w.Number(o.HotKeyModifiers);
    w.Number(o.IconsPerRow);
    w.Boolean(o.ShowTrayIcon);
    w.Boolean(o.KeepOnTop);
    w.Line(L"\x04" L"Program List");
    // An empty line there is skipped by the reader: an empty entry would come back as none.
    for (const std::wstring& program : o.ExcludedPrograms)
        if (!program.empty()) w.Text(program);
    w.Line(L"\x04" L"Items List");
    for (const TabData& tab : d.Tabs) {
        w.Line(L"\x02");
        w.Text(tab.Name);
        for (const ButtonData& b : tab.Buttons) {
            w.Text(b.Target);
            w.Number(b.Kind);
            w.Text(b.Hint);
            w.Text(b.IconFile);
            w.Number(b.IconIndex);
            w.Text(b.WorkDir);
            w.Text(b.Params);
            w.Number(b.ShowMode);
        }
    }
    // Nothing follows the last button: the trigger has its own file.
    return w.Take();
}

LoadResult ParseSettings(std::string_view bytes) { return Parser(SplitFileBody(bytes)).Run(); }

std::string SerializeTrigger(const TriggerOptions& trigger) {
    Writer w;
    w.Number(static_cast<std::int32_t>(trigger.Trigger));
    w.Boolean(trigger.SwallowClick);
    return w.Take();
}

TriggerLoadResult ParseTrigger(std::string_view bytes) { return Parser(SplitFileBody(bytes)).RunTrigger(); }

}  // namespace qb

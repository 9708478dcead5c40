#include "alarm_file.h"

#include <algorithm>
#include <optional>

#include "cp1251.h"
#include "file_text.h"

namespace qb {

namespace {

class LineReader {
public:
    explicit LineReader(std::string_view bytes) : s_(bytes) {}

    size_t Position() const { return p_; }

    // True when only line ends are left: a blank line after the last alarm is no alarm.
    bool AtEnd() const { return s_.find_first_not_of("\r\n", p_) == std::string_view::npos; }

    // The next line without its end; empty past the end of the file.
    std::string_view Next() {
        if (p_ >= s_.size()) return {};
        const size_t end = std::min(s_.find_first_of("\r\n", p_), s_.size());
        const std::string_view line = s_.substr(p_, end - p_);
        p_ = end;
        if (p_ < s_.size() && s_[p_] == '\r') ++p_;
        if (p_ < s_.size() && s_[p_] == '\n') ++p_;  // LF alone, or the LF of CR LF
        return line;
    }

private:
    std::string_view s_;
    size_t p_ = 0;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal 32-bit integer with an optional sign, blanks around it allowed.
std::optional<int32_t> TextToInt(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

bool SameWord(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 32) : text[i];
        if (c != word[i]) return false;
    }
    return true;
}

// A number (zero is false; the regional decimal separator and an exponent allowed) or
// the words True and False in any letter case.
std::optional<bool> TextToBool(std::string_view text, char decimalSeparator) {
    text = Trim(text);
    if (SameWord(text, "TRUE")) return true;
    if (SameWord(text, "FALSE")) return false;
    size_t p = 0;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) ++p;
    bool digits = false, nonzero = false;
    for (bool fraction = false; p < text.size(); ++p) {
        if (IsDigit(text[p])) {
            digits = true;
            nonzero = nonzero || text[p] != '0';
        } else if (text[p] == decimalSeparator && !fraction) {
            fraction = true;
        } else {
            break;
        }
    }
    if (!digits) return std::nullopt;
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        ++p;
        if (p < text.size() && (text[p] == '-' || text[p] == '+')) ++p;
        if (p >= text.size() || !IsDigit(text[p])) return std::nullopt;
        while (p < text.size() && IsDigit(text[p])) ++p;
    }
    if (p != text.size()) return std::nullopt;
    return nonzero;
}

std::wstring Quoted(std::wstring_view line, const wchar_t* rest) { return L"'" + std::wstring(line) + L"' " + rest; }

// The settings the file's date-time text is written and read with. The file is in code
// page 1251 whatever the locale, so parts it cannot hold would come back as '?' and the
// alarm would not load: designators fall back to AM/PM, separators to ':' and '.', and a
// short date pattern with such text to its numbers joined by the date separator.
DateTimeLocale FileLocale(DateTimeLocale loc) {
    if (!FitsCp1251(loc.TimeSeparator)) loc.TimeSeparator = L":";
    if (!FitsCp1251(loc.Am) || !FitsCp1251(loc.Pm)) {
        loc.Am = L"AM";
        loc.Pm = L"PM";
    }
    if (!FitsCp1251(loc.DateSeparator)) loc.DateSeparator = L".";
    if (!FitsCp1251(loc.ShortDate)) {
        std::wstring pattern;
        bool quoted = false, gap = false;
        for (wchar_t c : loc.ShortDate) {
            const bool field = !quoted && (c == L'd' || c == L'M' || c == L'y');
            if (c == L'\'') quoted = !quoted;
            if (!field) {
                gap = true;
                continue;
            }
            if (!pattern.empty() && (gap || pattern.back() != c)) pattern += loc.DateSeparator;
            pattern += c;
            gap = false;
        }
        loc.ShortDate = pattern;
    }
    return loc;
}

// The regional decimal separator as the file's byte.
char DecimalByte(const DateTimeLocale& loc) {
    const std::string b = ToCp1251(std::wstring(1, loc.DecimalSeparator));
    return b.empty() ? '.' : b[0];
}

}  // namespace

std::wstring AlarmFilePath(std::wstring_view hostExePath) {
    const size_t slash = hostExePath.find_last_of(L"\\/");
    const std::wstring_view folder =
        slash == std::wstring_view::npos ? std::wstring_view{} : hostExePath.substr(0, slash + 1);
    return std::wstring(folder) + kAlarmFileName;
}

std::wstring InvalidDateTimeMessage(std::wstring_view line) { return Quoted(line, L"is not a valid date and time"); }
std::wstring InvalidIntegerMessage(std::wstring_view line) { return Quoted(line, L"is not a valid integer value"); }
std::wstring InvalidBooleanMessage(std::wstring_view line) { return Quoted(line, L"is not a valid boolean value"); }

AlarmFileLoad LoadAlarmFile(std::string_view file, const DateTimeLocale& regional, DateTime now,
                            TOrganizerList& list) {
    const DateTimeLocale loc = FileLocale(regional);
    AlarmFileLoad load;
    const FileBody body = SplitFileBody(file);
    const std::string_view bytes = body.Bytes;
    const auto text = [&](std::string_view line) { return DecodeText(line, body.Coding); };
    load.UnreadCoding = body.Coding;
    LineReader reader(bytes);
    while (!reader.AtEnd()) {
        const size_t start = reader.Position();
        const std::string_view time = reader.Next();
        const std::string_view activation = reader.Next();
        const std::string_view program = reader.Next();
        const std::string_view memo = reader.Next();

        const std::optional<DateTime> t = TextToDateTime(text(time), loc);
        const std::optional<int32_t> a = t ? TextToInt(activation) : std::nullopt;
        if (!t || !a) {
            load.Error = !t ? InvalidDateTimeMessage(text(time)) : InvalidIntegerMessage(text(activation));
            load.Unread.assign(bytes.substr(start));
            return load;
        }
        const int index = list.AddAlarm(*t, *a, text(program), text(memo));

        const std::string_view armed = reader.Next();
        const std::optional<bool> b = TextToBool(armed, DecimalByte(loc));
        if (!b) {
            load.Error = InvalidBooleanMessage(text(armed));
            if (!reader.AtEnd()) load.Unread.assign(bytes.substr(reader.Position()));
            return load;
        }
        if (list.SetArmed(index, *b, now) == ArmResult::RefusedPast) ++load.RefusedPast;
    }
    return load;
}

std::string SaveAlarmFile(const TOrganizerList& list, const DateTimeLocale& regional, std::string_view unread,
                          FileCoding unreadCoding) {
    const DateTimeLocale loc = FileLocale(regional);
    std::wstring out;
    for (const TOrgItem& item : list.Items()) {
        out += DateTimeToText(item.AlarmTime, loc);
        out += L"\r\n" + std::to_wstring(item.Activation) + L"\r\n";
        out += FileLine(item.Program) + L"\r\n";
        out += FileLine(item.Text) + L"\r\n";
        out += item.Armed ? L"-1\r\n" : L"0\r\n";
    }
    const std::wstring tail = DecodeText(unread, unreadCoding);
    const FileCoding coding = ChooseCoding(out + tail);
    std::string bytes(coding == FileCoding::Utf8 ? kUtf8Bom : std::string_view{});
    if (coding == unreadCoding) {
        bytes += EncodeText(out, coding);
        bytes += unread;  // as they were, damage and all
    } else {
        bytes += EncodeText(out + tail, coding);
    }
    return bytes;
}

}  // namespace qb

/*
 * Runs a plugin host in a temporary copy of the distribution and works the alarm windows from
 * outside. PluginHost starts and ends the process and reads its log; the free functions find
 * controls by class and text, read the alarm grid and answer message boxes. SetPicker enters dates
 * and times with real mouse and keyboard input, so it needs the foreground, and AddAlarmInEditor
 * builds on it. Posted messages and typed keys take effect later, so their outcome is polled with
 * WaitFor. The last functions install fixture plugins, read their logs and compare areas of the
 * screen.
 */
#include "harness_plugin.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <cwctype>

#include "harness_settings.h"

namespace qbt {

// The order matters: the distribution is copied, the test programs are added, prepare may then
// change any of these files, and only after that does the host start and find them.
PluginHost::PluginHost(const std::function<void(const TempDir&)>& prepare, bool waitShown) {
    CopyTree(DistDir(), folder_.Path());
    for (const wchar_t* exe : {L"pluginhost.exe", L"marker.exe"})
        ::CopyFileW((TestBinDir() + L"\\" + exe).c_str(), (folder_ / exe).c_str(), FALSE);
    if (prepare) prepare(folder_);
    process_ = Process::Start(Quote(folder_ / L"pluginhost.exe") + L" " + std::to_wstring(kIndex), folder_.Path());
    host_ = WaitForProcessWindow(process_.Pid(), L"QbHostWindow");
    if (waitShown) {
        // A message box ends the wait too, so a start that stops at one does not use up the whole
        // 15 seconds.
        WaitFor([&] { return (Main() && ::IsWindowVisible(Main())) || FindMessageBox(process_.Pid()); }, 15000);
    }
}

PluginHost::~PluginHost() {
    if (process_.Running()) Close();
}

// Answers whether the host ended by itself within 15 seconds of being asked to close.
bool PluginHost::Close() {
    ::PostMessageW(host_, WM_CLOSE, 0, 0);
    const bool ended = process_.WaitExit(15000);
    // Comes after the result is taken, so a host that had to be killed is still reported as not
    // ended, and none is left running.
    process_.Terminate();
    return ended;
}

// These four look the window up at each call, so the answer follows windows that are created or
// destroyed meanwhile.
HWND PluginHost::App() const { return FindProcessWindow(process_.Pid(), L"QbHostApp"); }
HWND PluginHost::Main() const { return FindProcessWindow(process_.Pid(), L"TfrmMain", L"Будильник 1.0"); }
HWND PluginHost::Editor() const { return FindProcessWindow(process_.Pid(), L"TfrmAddOrgItem"); }
HWND PluginHost::Reminder() const { return FindProcessWindow(process_.Pid(), L"TfrmShowText"); }

std::vector<std::string> PluginHost::Log() const {
    std::vector<std::string> lines;
    const std::string bytes = ReadBytes(folder_ / L"host.log");
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = bytes.find("\r\n", start);
        // Text after the last CRLF is a line still being written; it is left for a later call.
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool PluginHost::HasLogLine(const std::string& line) const {
    const auto lines = Log();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool PluginHost::WaitLogLine(const std::string& line, DWORD timeoutMs) const {
    // Each poll reads the whole log again, so a line written before this call counts as well.
    return WaitFor([&] { return HasLogLine(line); }, timeoutMs);
}

namespace {
struct Collect {
    HWND parent;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND w, LPARAM lp) {
    reinterpret_cast<Collect*>(lp)->found.push_back(w);
    return TRUE;
}

// EnumChildWindows goes down through all levels, so these are all descendants and not only the
// direct children.
std::vector<HWND> Children(HWND parent) {
    Collect c{parent, {}};
    ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&c));
    return c.found;
}
}  // namespace

HWND Grid(HWND main) {
    for (HWND w : Children(main))
        if (ClassOf(w) == L"ListBox" && WindowText(w) == L"StringGrid1") return w;
    return nullptr;
}

// Each row of the list box is one string with its cells separated by tabs.
std::vector<std::vector<std::wstring>> GridRows(HWND main) {
    std::vector<std::vector<std::wstring>> rows;
    HWND grid = Grid(main);
    const int n = static_cast<int>(::SendMessageW(grid, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // The system carries LB_GETTEXT's text between processes, so a buffer on this side is
        // enough.
        wchar_t buf[512] = {};
        const LRESULT len = ::SendMessageW(grid, LB_GETTEXTLEN, i, 0);
        // Skips a row that has gone since the count was taken (LB_ERR is negative) and one that
        // would not fit with its terminator.
        if (len < 0 || len >= 512) continue;
        ::SendMessageW(grid, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        std::vector<std::wstring> cells;
        std::wstring row = buf;
        size_t start = 0;
        // What follows the last tab is a cell too: three tabs make four cells, and an empty row
        // makes one empty cell.
        for (;;) {
            const size_t tab = row.find(L'\t', start);
            cells.push_back(row.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
            if (tab == std::wstring::npos) break;
            start = tab + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

std::vector<HWND> AlarmBoxes(HWND main) {
    std::vector<HWND> boxes;
    for (HWND w : Children(main))
        if (ClassOf(w) == L"Button" && WindowText(w) == L"Запустить/Остановить") boxes.push_back(w);
    // Enumeration follows the z-order, which may change; the control ids give an order that stays.
    std::sort(boxes.begin(), boxes.end(), [](HWND a, HWND b) {
        return ::GetWindowLongPtrW(a, GWLP_ID) < ::GetWindowLongPtrW(b, GWLP_ID);
    });
    return boxes;
}

bool Ticked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

HWND Child(HWND parent, const wchar_t* className, const std::wstring& text) {
    for (HWND w : Children(parent))
        if (ClassOf(w) == className && WindowText(w) == text) return w;
    return nullptr;
}

std::wstring OrgText(HWND control) {
    const LRESULT n = ::SendMessageW(control, WM_GETTEXTLENGTH, 0, 0);
    // One character more than the text, for the terminator that WM_GETTEXT writes.
    std::wstring s(static_cast<size_t>(n > 0 ? n : 0) + 1, L'\0');
    const LRESULT got = ::SendMessageW(control, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
    // Cut to what was really copied, which drops the terminator and allows for a text that got
    // shorter between the two messages.
    s.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return s;
}

// Sent, so it returns once the click has been handled. A click that opens a modal box would hold
// the caller until the box closes.
void Click(HWND control) { ::SendMessageW(control, BM_CLICK, 0, 0); }

std::wstring PickerText(HWND picker) { return OrgText(picker); }

namespace {

// A field of a picker's format that takes digits: the value's part it shows, how many
// digits it is typed with, and its modulus (a two-digit year).
struct PickerField {
    // A pointer to a member lets the same code read the day, the hour or any other part of a
    // SYSTEMTIME.
    WORD SYSTEMTIME::*part;
    int digits;
    // Zero means that the value is typed whole.
    int modulus;
};

bool IsTimePicker(HWND picker) {
    // DTS_TIMEFORMAT has more than one bit and shares one with DTS_UPDOWN, so all of them are
    // compared; a date picker with up and down buttons would pass a mere test for non-zero.
    return (::GetWindowLongW(picker, GWL_STYLE) & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
}

// The picker's format: the user's regional settings (the prefix's, shared with the driver).
std::wstring PickerFormat(HWND picker) {
    wchar_t format[80] = {};
    const LCTYPE kind = IsTimePicker(picker) ? LOCALE_STIMEFORMAT : LOCALE_SSHORTDATE;
    if (!::GetLocaleInfoW(LOCALE_USER_DEFAULT, kind, format, 80)) return {};
    return format;
}

// The format's fields in order; false for a format with other than digit fields.
bool PickerFields(const std::wstring& format, std::vector<PickerField>& fields) {
    fields.clear();
    // A run of one letter is one field: dd.MM.yyyy gives day and month with two digits and the
    // year with four. Separators are runs as well but add no field.
    for (size_t i = 0; i < format.size();) {
        const wchar_t c = format[i];
        if (c == L'\'') {  // quoted text
            const size_t close = format.find(L'\'', i + 1);
            if (close == std::wstring::npos) return false;
            i = close + 1;
            continue;
        }
        size_t n = 1;
        while (i + n < format.size() && format[i + n] == c) ++n;
        i += n;
        switch (c) {
        case L'd':
            if (n > 2) return false;  // the day's name
            fields.push_back({&SYSTEMTIME::wDay, 2, 0});
            break;
        case L'M':
            if (n > 2) return false;  // the month's name
            fields.push_back({&SYSTEMTIME::wMonth, 2, 0});
            break;
        case L'y':
            // A short year is typed and compared by its last two digits: 2024 as 24.
            fields.push_back(n > 2 ? PickerField{&SYSTEMTIME::wYear, 4, 0} : PickerField{&SYSTEMTIME::wYear, 2, 100});
            break;
        case L'H':
            fields.push_back({&SYSTEMTIME::wHour, 2, 0});
            break;
        case L'm':
            fields.push_back({&SYSTEMTIME::wMinute, 2, 0});
            break;
        case L's':
            fields.push_back({&SYSTEMTIME::wSecond, 2, 0});
            break;
        case L'h':
        case L't':
            return false;  // twelve hours and AM/PM
        default:
            // Any other letter stands for a field that cannot be typed here; punctuation and
            // spaces only separate.
            if (iswalpha(c)) return false;
        }
    }
    return !fields.empty();
}

// A picker's text for a message: digits and separators.
std::string Ascii(const std::wstring& s) {
    std::string a;
    for (wchar_t c : s) a += c < 128 ? static_cast<char>(c) : '?';
    return a;
}

// The runs of digits of a picker's text: its fields' values as shown.
std::vector<std::wstring> DigitRuns(const std::wstring& text) {
    std::vector<std::wstring> runs;
    bool in = false;
    for (wchar_t c : text) {
        if (c >= L'0' && c <= L'9') {
            if (!in) runs.emplace_back();
            runs.back() += c;
        }
        in = c >= L'0' && c <= L'9';
    }
    return runs;
}

// Each key pressed and released in turn, as real keyboard input.
bool TypeKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> in;
    for (WORD k : keys)
        for (DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = k;
            i.ki.dwFlags = flags;
            in.push_back(i);
        }
    // An empty list counts as sent: SetPicker passes one when the first field is already chosen.
    return in.empty() || ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT)) == in.size();
}

// The digit keys of one field's value.
std::vector<WORD> FieldKeys(const PickerField& f, const SYSTEMTIME& value) {
    int v = value.*f.part;
    if (f.modulus) v %= f.modulus;
    std::vector<WORD> digits;
    // Takes digits off the right end and puts each in front, with leading zeros: 7 becomes 0, 7.
    // The key codes of the digits equal their characters.
    for (int i = 0; i < f.digits; ++i, v /= 10) digits.insert(digits.begin(), static_cast<WORD>('0' + v % 10));
    return digits;
}

// The value field `index` shows, or -1 when the text does not show every field.
int ShownField(HWND picker, size_t index, size_t fields) {
    const auto runs = DigitRuns(PickerText(picker));
    // No field has the value -1, so a text that is incomplete for a moment just keeps the caller
    // waiting.
    return runs.size() == fields ? std::stoi(runs[index]) : -1;
}

}  // namespace

// Formats the value with the format the picker itself is taken to use, so that SetPicker can
// compare texts. An impossible date such as 31 February makes the call fail and gives an empty
// text.
std::wstring PickerTextFor(HWND picker, const SYSTEMTIME& value) {
    const std::wstring format = PickerFormat(picker);
    wchar_t text[80] = {};
    const int n = IsTimePicker(picker) ? ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &value, format.c_str(), text, 80)
                       : ::GetDateFormatW(LOCALE_USER_DEFAULT, 0, &value, format.c_str(), text, 80);
    return n > 0 ? std::wstring(text) : std::wstring();
}

::testing::AssertionResult SetPicker(HWND picker, const SYSTEMTIME& value) {
    using ::testing::AssertionFailure;
    std::vector<PickerField> fields;
    const std::wstring expected = PickerTextFor(picker, value);
    if (expected.empty() || !PickerFields(PickerFormat(picker), fields))
        return AssertionFailure() << "a picker format of other than digit fields";
    const size_t n = fields.size();

    // A real click into its first field gives it the focus. The pointer comes from aside:
    // a click without a motion before it may not reach the window.
    RECT r{};
    if (!::GetWindowRect(picker, &r)) return AssertionFailure() << "no picker";
    const std::string y = std::to_string((r.top + r.bottom) / 2);
    if (Xdotool("mousemove " + std::to_string(r.left + 16) + " " + y + " mousemove " + std::to_string(r.left + 6) +
                " " + y + " click 1") != 0)
        return AssertionFailure() << "xdotool did not run";
    // Keys go to the foreground window's focus: both must have come.
    HWND top = ::GetAncestor(picker, GA_ROOT);
    if (!WaitFor([&] { return FocusIn(picker) == picker && ::GetForegroundWindow() == top; }))
        return AssertionFailure() << "the click gave no focus; foreground " << Ascii(ClassOf(::GetForegroundWindow()))
                                  << ", focus " << Ascii(ClassOf(FocusIn(picker)));

    // Which field the click chose is found out: right arrow (no field chosen goes to the
    // first), then up arrow changes the chosen one, and down arrow puts it back.
    const std::wstring before = PickerText(picker);
    const auto shown = DigitRuns(before);
    // Fields are matched to runs of digits by position, so the two counts must agree.
    if (shown.size() != n) return AssertionFailure() << "shows " << Ascii(before) << ", not " << n << " fields";
    std::wstring changed;
    if (!TypeKeys({VK_RIGHT, VK_UP}) || !WaitFor([&] { return (changed = PickerText(picker)) != before; }))
        return AssertionFailure() << "the up arrow changed nothing in " << Ascii(before) << "; keys go to "
                                  << Ascii(ClassOf(::GetForegroundWindow())) << ", focus "
                                  << Ascii(ClassOf(FocusIn(::GetForegroundWindow())));
    const auto after = DigitRuns(changed);
    // The first field whose digits differ is the chosen one. If 12.05.2024 became 12.06.2024, that
    // is field 1 of 3, and (3 - 1) % 3 = 2 right arrows lead past the end to the first field.
    size_t chosen = 0;
    while (chosen < n && after.size() == n && after[chosen] == shown[chosen]) ++chosen;
    if (chosen == n) return AssertionFailure() << "the up arrow made " << Ascii(before) << " " << Ascii(changed);
    // The old text must be back before going on, so that the search for the field leaves no change
    // behind.
    if (!TypeKeys({VK_DOWN}) || !WaitFor([&] { return PickerText(picker) == before; }))
        return AssertionFailure() << "the down arrow left " << Ascii(PickerText(picker)) << ", not "
                                  << Ascii(before);

    // On to the first field, then every field typed, each checked as it lands before the
    // right arrow goes on to the next: typed in one burst, a digit was now and then handled
    // after the arrow that followed it and landed in the next field. A day that the month
    // shown then has not would be cut to that month's last, and a month without the day
    // shown refused: a date picker first gets a round with the first of the month, which
    // leaves only valid dates on the way.
    if (!TypeKeys(std::vector<WORD>((n - chosen) % n, VK_RIGHT)))
        return AssertionFailure() << "the keys could not be sent";
    SYSTEMTIME first = value;
    first.wDay = 1;
    std::vector<SYSTEMTIME> rounds{value};
    // With 10.02 shown and 31.03 wanted, the first round passes 01.02 and reaches 01.03, and the
    // second types 31 into March. Typed directly, the 31 would have met February.
    if (!IsTimePicker(picker)) rounds.insert(rounds.begin(), first);
    for (const SYSTEMTIME& round : rounds)
        for (size_t i = 0; i < n; ++i) {
            const PickerField& f = fields[i];
            // Reduced in the same way as the typed digits, because the picker shows the short
            // year.
            const int want = f.modulus ? round.*f.part % f.modulus : round.*f.part;
            if (!TypeKeys(FieldKeys(f, round)) || !WaitFor([&] { return ShownField(picker, i, n) == want; }))
                return AssertionFailure() << "field " << i + 1 << " typed " << want << " shows "
                                          << Ascii(PickerText(picker));
            // After the last field the arrow goes round to the first, where the next round begins.
            if (!TypeKeys({VK_RIGHT})) return AssertionFailure() << "the keys could not be sent";
        }
    // The fields were checked one at a time; this compares the whole text, separators included,
    // once the last round is over.
    if (!WaitFor([&] { return PickerText(picker) == expected; }))
        return AssertionFailure() << "shows " << Ascii(PickerText(picker)) << ", not " << Ascii(expected);
    return ::testing::AssertionSuccess();
}

size_t AlarmCount(HWND main) {
    const auto rows = GridRows(main);
    // A grid without alarms still has one row, of four cells with the second empty, and that
    // counts as none.
    return rows.size() == 1 && rows[0].size() == 4 && rows[0][1].empty() ? 0 : rows.size();
}

// The editor window must exist already, though hidden: the command shows it, and the wait is for
// this same handle. False at any step leaves the editor as it is at that point.
bool AddAlarmInEditor(HWND main, HWND editor, const SYSTEMTIME& at, const std::wstring& text) {
    // Counted before the command, so the final wait can tell the new alarm from those already
    // there.
    const size_t before = AlarmCount(main);
    ::PostMessageW(main, WM_COMMAND, 104, 0);  // "Добавить будильник"
    if (!WaitFor([&] { return ::IsWindowVisible(editor); })) return false;
    HWND panel = Child(editor, L"TPanel", L"Panel1");
    HWND date = nullptr, time = nullptr, memo = nullptr;
    for (HWND w : Children(panel)) {
        const LONG style = ::GetWindowLongW(w, GWL_STYLE);
        // The conditional picks the variable to assign: the picker with up and down buttons is the
        // time, the other the date.
        if (ClassOf(w) == L"SysDateTimePick32") (style & DTS_UPDOWN ? time : date) = w;
        if (ClassOf(w) == L"Edit" && (style & ES_MULTILINE)) memo = w;
    }
    if (!date || !time || !memo || !SetPicker(date, at) || !SetPicker(time, at)) return false;
    ::SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Click(Child(editor, L"Button", L"ОК"));
    // Exactly one alarm more is the sign that the editor's entry was accepted.
    return WaitFor([&] { return AlarmCount(main) == before + 1; });
}

HWND PanelAlarmWindow(DWORD pid) { return FindProcessWindow(pid, L"TfrmMain", L"Будильник 1.0"); }

HWND WaitForMessageBox(DWORD pid, const std::wstring& text, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitFor(
        [&] {
            HWND box = FindMessageBox(pid);
            // A box with another text does not end the wait, so null can also mean that a
            // different box is open.
            if (box && MessageBoxText(box) == text) found = box;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// Posted, so the caller goes on at once and has to wait for the effect itself.
void Answer(HWND box, int id) { ::PostMessageW(box, WM_COMMAND, id, 0); }

SYSTEMTIME LocalIn(int seconds) {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    FILETIME ft;
    ::SystemTimeToFileTime(&st, &ft);
    // Adding in FILETIME carries over minutes, midnight and the ends of months, which adding to
    // wSecond would not.
    ULARGE_INTEGER u{{ft.dwLowDateTime, ft.dwHighDateTime}};
    // The unit is 100 ns, ten million to a second. Dividing and multiplying drops the fraction:
    // 12:00:00.700 and 5 seconds give 12:00:05.000. Negative seconds go back.
    u.QuadPart = u.QuadPart / 10'000'000 * 10'000'000 + static_cast<int64_t>(seconds) * 10'000'000;
    ft.dwLowDateTime = u.LowPart;
    ft.dwHighDateTime = u.HighPart;
    ::FileTimeToSystemTime(&ft, &st);
    return st;
}

int Ahead(int seconds) {
    // Under the emulator (waits scaled) the host is up some 1.5 s after its file was
    // written, not a fraction of a second: twice the lead still leaves it many times that.
    return WaitScale() > 1 ? seconds * 2 : seconds;
}

std::string RussianDateTime(const SYSTEMTIME& t) {
    char buf[64];
    // Midnight is written as the date alone: 05.03.2024, but one second later 05.03.2024 00:00:01.
    if (t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0)
        wsprintfA(buf, "%02u.%02u.%04u", t.wDay, t.wMonth, t.wYear);
    else
        wsprintfA(buf, "%02u.%02u.%04u %02u:%02u:%02u", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute, t.wSecond);
    return buf;
}

bool SaveWindowPng(HWND window, const std::wstring& name) {
    RECT r{};
    if (!::GetWindowRect(window, &r)) return false;
    const std::wstring folder = TestBinDir() + L"\\..\\artefacts";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return !SaveScreenPng(r, folder + L"\\" + name + L".png").empty();
}

std::wstring FixturesDir() {
    wchar_t buf[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableW(L"QB_FIXTURES", buf, MAX_PATH);
    // An unset variable gives 0 and one too long gives at least MAX_PATH; both fall back to the
    // folder beside the test programs.
    return n && n < MAX_PATH ? std::wstring(buf, n) : TestBinDir() + L"\\..\\fixtures";
}

void PutFixturePlugins(const TempDir& dir, const std::vector<std::pair<std::wstring, std::wstring>>& plugins) {
    // The organizer plugin is deleted from this folder first, so the host does not find it beside
    // the fixtures.
    const std::wstring folder = dir / L"plugins";
    ::DeleteFileW((folder + L"\\qborganizer.dll").c_str());
    // The first of a pair is the file name to install, with its extension; the second is the
    // fixture's name without .dll. One fixture can thus be installed under several names.
    for (const auto& [name, fixture] : plugins)
        ASSERT_TRUE(::CopyFileW((FixturesDir() + L"\\" + fixture + L".dll").c_str(), (folder + L"\\" + name).c_str(),
                                FALSE))
            << "no fixture " << std::string(fixture.begin(), fixture.end());
}

std::vector<std::string> FixtureLog(const TempDir& dir, const std::wstring& name) {
    const std::string text = ReadBytes(dir / (L"plugins\\" + name + L".log"));
    std::vector<std::string> lines;
    size_t start = 0;
    // Like PluginHost::Log, leaves out a last line that has no CRLF yet.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string StartLine(HWND panel, int index) {
    // The handles are written in decimal, the owner's before the panel's. Window handles have 32
    // significant bits on 64-bit Windows too, so HandleToULong loses nothing.
    return "StartPlugin " + std::to_string(HandleToULong(::GetWindow(panel, GW_OWNER))) + " " +
           std::to_string(HandleToULong(panel)) + " " + std::to_string(index);
}

bool Has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

std::vector<uint32_t> ScreenArea(const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top) return {};
    std::vector<uint32_t> pixels = CaptureScreen(r);
    // Clears the byte that holds no colour, so that two captures can be compared directly.
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

std::vector<HWND> VisibleMenus(DWORD pid) {
    std::vector<HWND> shown;
    // #32768 is the system's class for popup menus. An open submenu is a window of its own and is
    // listed separately.
    for (HWND w : ProcessWindows(pid, L"#32768"))
        if (::IsWindowVisible(w)) shown.push_back(w);
    return shown;
}

}  // namespace qbt

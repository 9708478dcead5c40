// The alarm-clock plug-in in a host that loads it as the panel does: its entry and life,
// the list window, the editor, the file, and alarms firing their actions.
#include "harness_plugin.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace qbt;

namespace {

const std::wstring kPast = L"Выбранный будильник установлен на дату в прошлом.";
// The countdown column of an alarm that is not counting, also after its box is unticked.
const std::wstring kNone = L"Осталось: --:--:--";
constexpr UINT kAdd = 104, kChange = 102, kDelete = 103;  // pmuOrganizer's commands

// One alarm as "qborganizer.dat" holds it (code page 1251 bytes).
std::string Alarm(const std::string& time, int activation, const std::string& program, const std::string& text,
                  bool armed) {
    // Five lines per alarm: time, activation number, program, text and the armed flag as -1 or 0.
    // Program and text go in as given, so callers add the quotes themselves. Alarm("01.01.2098",
    // 1, "", "two", true) gives "01.01.2098", "1", an empty line, "two" and "-1", each ended by CR
    // LF.
    return time + "\r\n" + std::to_string(activation) + "\r\n" + program + "\r\n" + text + "\r\n" +
           (armed ? "-1" : "0") + "\r\n";
}

// The bytes are captured by value, because callers pass temporaries that may be gone when the
// returned function runs.
std::function<void(const TempDir&)> WithFile(const std::string& bytes) {
    return [bytes](const TempDir& dir) { WriteBytes(dir / L"qborganizer.dat", bytes); };
}

// Widens byte by byte, which is right for ASCII alone; code page 1251 letters would come out as
// other characters.
std::wstring W(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// Posted, so the test goes on at once even if the command opens a window or a box. The effect
// comes later, and callers have to wait for it before they check anything.
void Command(HWND main, UINT id) { ::PostMessageW(main, WM_COMMAND, id, 0); }

HWND Spot(HWND main, const wchar_t* hint) { return Child(main, L"TLabel3D", hint); }

// An empty list still shows one row of empty cells, which must count as 0. The second cell
// decides, since an alarm has its date there; the first cell is empty for real alarms too, as the
// check box lies over it.
size_t RowCount(HWND main) {
    const auto rows = GridRows(main);
    return rows.size() == 1 && rows[0].size() == 4 && rows[0][1].empty() ? 0 : rows.size();
}

std::wstring MemoText(HWND memo) { return OrgText(memo); }

HWND EditorPanel(HWND editor) { return Child(editor, L"TPanel", L"Panel1"); }

// The editor's one-line and multi-line edits, and its date and time pickers.
HWND EditorEdit(HWND editor, bool multiLine) {
    // Passing the previous match back to FindWindowExW continues the search after it, and null
    // starts at the first child. Both edits have the same class, so the ES_MULTILINE style tells
    // the text from the program path.
    for (HWND e = nullptr; (e = ::FindWindowExW(EditorPanel(editor), e, L"Edit", nullptr));)
        if (((::GetWindowLongW(e, GWL_STYLE) & ES_MULTILINE) != 0) == multiLine) return e;
    return nullptr;
}
// The two pickers share a class as well. DTS_UPDOWN, the style with spin arrows in place of a
// drop-down calendar, marks the one for the time.
HWND EditorPicker(HWND editor, bool time) {
    for (HWND p = nullptr; (p = ::FindWindowExW(EditorPanel(editor), p, L"SysDateTimePick32", nullptr));)
        if (((::GetWindowLongW(p, GWL_STYLE) & DTS_UPDOWN) != 0) == time) return p;
    return nullptr;
}

// Gives the first exact match, or -1 if the line is missing. A test of order must therefore also
// check that the earliest index is not negative, since -1 would pass as "before" the others.
int LogIndex(const std::vector<std::string>& log, const std::string& line) {
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i] == line) return static_cast<int>(i);
    return -1;
}

}  // namespace

// ---- entry and life

TEST(OrganizerEntry, NameIsReadWithoutStartingAnything) {
    // Works in its own copy of the distribution, so the log and any data file found there come
    // from this run.
    TempDir dir;
    CopyTree(DistDir(), dir.Path());
    ::CopyFileW((TestBinDir() + L"\\pluginhost.exe").c_str(), (dir / L"pluginhost.exe").c_str(), FALSE);
    Process p = Process::Start(Quote(dir / L"pluginhost.exe") + L" --name-only", dir.Path());
    ASSERT_TRUE(p.WaitExit(15000));
    // "Будильник 1.0" in code page 1251, and no window made by merely loading the library.
    EXPECT_EQ(ReadBytes(dir / L"host.log"), "name=\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\nwindows=0\r\nunloaded\r\n");
    // Starting and stopping the plug-in would leave an alarm file behind; asking for its name must
    // not.
    EXPECT_FALSE(FileExists(dir / L"qborganizer.dat"));
}

TEST(OrganizerEntry, WindowsBelongToTheHostApplicationAndShowAgainAfterHiding) {
    PluginHost host;
    HWND main = host.Main();
    ASSERT_TRUE(main && ::IsWindowVisible(main));
    // The editor and the reminder exist from the start and are merely hidden, so all three windows
    // can be checked before anything is opened. The other tests rely on this when they fetch a
    // handle first and wait for it to become visible later.
    for (HWND w : {main, host.Editor(), host.Reminder()}) {
        ASSERT_TRUE(w);
        EXPECT_EQ(::GetWindow(w, GW_OWNER), host.App()) << "owned by the application window: no taskbar entry";
        EXPECT_FALSE(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_APPWINDOW);
        EXPECT_TRUE(::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    }
    EXPECT_FALSE(::IsWindowVisible(host.Editor()));
    EXPECT_FALSE(::IsWindowVisible(host.Reminder()));
    RECT r;
    ::GetWindowRect(main, &r);
    EXPECT_EQ(r.right - r.left, 417);
    EXPECT_EQ(r.bottom - r.top, 200);
    // Integer division as in the window's own placing: on a screen of 1024 by 768 the corner is at
    // (1024 - 417) / 2 = 303 and (768 - 200) / 2 = 284.
    EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - 417) / 2) << "centred the first time";
    EXPECT_EQ(r.top, (::GetSystemMetrics(SM_CYSCREEN) - 200) / 2);
    const auto rows = GridRows(main);
    ASSERT_EQ(rows.size(), 1u) << "an empty list still shows one empty row";
    EXPECT_EQ(rows[0], (std::vector<std::wstring>{L"", L"", L"", L""}));

    // "Свернуть" only hides; the host's command shows the same window again, where it was.
    ::SetWindowPos(main, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Click(Spot(main, L"Свернуть"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(main); }));
    // The window was moved to 40, 50 before hiding, so centring it again on a later show would be
    // noticed below.
    host.Show();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(main); }));
    EXPECT_EQ(host.Main(), main);
    ::GetWindowRect(main, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
    EXPECT_FALSE(host.HasLogLine("notify 2 0")) << "hiding asks for no stop";
}

TEST(OrganizerEntry, ExitWritesTheFileByteForByteAndAsksToBeStopped) {
    // A far-future armed alarm, a midnight alarm with a program and a quoted comma text,
    // and a Cyrillic text: each line comes back exactly as it was read.
    const std::string file =
        Alarm("31.12.2099 23:59:59", 0, "", "\"Line, one\",two", true) +
        Alarm("01.02.2003", 7, "C:\\Program Files\\App\\app.exe", "\"\"", false) +
        Alarm("15.06.2098 07:05:09", 2, "", "\xcf\xf0\xe8\xe2\xe5\xf2,\"\xec\xe8\xf0, \xe4\xe0\"", false);
    // The second alarm lies in the past but is not armed, so loading it raises no message and the
    // list is there without a box to answer.
    PluginHost host(WithFile(file));
    HWND main = host.Main();
    ASSERT_TRUE(main);
    // The date cell repeats the file's text, without a clock time for midnight, and the activation
    // numbers 0, 7 and 2 appear as their captions.
    const auto rows = GridRows(main);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::wstring>{L"", L"31.12.2099 23:59:59", L"Показывать текст", kNone}));
    EXPECT_EQ(rows[1], (std::vector<std::wstring>{L"", L"01.02.2003", L"Запустить приложение", kNone}));
    EXPECT_EQ(rows[2], (std::vector<std::wstring>{L"", L"15.06.2098 07:05:09", L"Текст + мелодия", kNone}));
    const auto boxes = AlarmBoxes(main);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(Ticked(boxes[0]));
    EXPECT_FALSE(Ticked(boxes[1]));
    EXPECT_FALSE(Ticked(boxes[2]));

    ::DeleteFileW((host.Folder() / L"qborganizer.dat").c_str());
    // The file was deleted just before, so the bytes found afterwards must have been written by
    // this exit and are not the ones the test put there.
    Click(Spot(main, L"Выход"));
    ASSERT_TRUE(host.WaitLogLine("notify -1 0"));
    EXPECT_EQ(host.AlarmFile(), file);
    const auto log = host.Log();
    // The order matters: the plug-in asks the host, the host calls back to stop it, and the final
    // notice comes once that is done.
    const int request = LogIndex(log, "notify 2 0"), stopped = LogIndex(log, "stopped on request"),
              last = LogIndex(log, "notify -1 0");
    EXPECT_TRUE(request >= 0 && request < stopped && stopped < last)
        << "stop request with the plug-in's index, StopPlugin(false), then -1";
    EXPECT_EQ(host.Main(), nullptr) << "StopPlugin frees the windows";
    EXPECT_EQ(host.Editor(), nullptr);
    EXPECT_EQ(host.Reminder(), nullptr);
    // No temporary file may stay beside the saved one.
    EXPECT_FALSE(FileExists(host.Folder() / L"qborganizer.dat.tmp"));
}

TEST(OrganizerEntry, AlarmAddedWhileHiddenSurvivesTheHostsExit) {
    PluginHost host;
    HWND main = host.Main();
    ASSERT_TRUE(main);
    Command(main, kAdd);
    HWND editor = host.Editor();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    ::SetWindowTextW(EditorEdit(editor, true), L"remember");
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 1; }));
    Click(Spot(main, L"Свернуть"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(main); }));
    // "Выход" is never clicked here. The list is hidden when the host ends, so the saving has to
    // come from the host's own stop call.
    ASSERT_TRUE(host.Close());
    EXPECT_TRUE(host.HasLogLine("stopped by host"));
    const std::string saved = host.AlarmFile();
    // The date is whatever the editor offered, so the match starts at the line break after it:
    // activation 0, no program, the text, not armed.
    EXPECT_NE(saved.find("\r\n0\r\n\r\nremember\r\n0\r\n"), std::string::npos) << saved;
}

TEST(OrganizerEntry, DamagedFileIsReportedAndNothingIsLost) {
    const std::string good = Alarm("31.12.2099 23:59:59", 1, "", "a", false);
    // A damaged file, the message it must raise, how many alarms still reach the list, and what
    // the file holds after the plug-in has stopped itself.
    struct Case {
        std::string file, message;
        size_t rows;
        std::string saved;  // empty: the file comes back unchanged
    };
    // The second alarm lacks its fifth line. The missing flag is reported as an empty boolean, but
    // the alarm itself is kept unarmed: it makes the second row, and saving adds the "0" line that
    // was not there.
    const std::string cut = good + "01.01.2098 10:00:00\r\n0\r\n\r\ncut\r\n";
    // In the first two cases reading ends at the bad alarm, so one row appears, even though a good
    // alarm follows in the first; saving still writes the unread rest back. In the second,
    // position 12 is the activation digit: ten characters of date and two of line break come
    // before it, and "0" becomes "x1".
    const Case cases[] = {
        {good + Alarm("32.13.2099", 0, "", "x", true) + good, "'32.13.2099' is not a valid date and time", 1, ""},
        {good + Alarm("01.01.2099", 0, "", "x", true).replace(12, 1, "x1"), "'x1' is not a valid integer value", 1,
         ""},
        {cut, "'' is not a valid boolean value", 2, cut + "0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        PluginHost host(WithFile(c.file));
        HWND box = WaitForMessageBox(host.Pid(), W(c.message));
        ASSERT_TRUE(box);
        // The list window is looked for after the answer, as the message comes up while the file
        // is being loaded.
        Answer(box, IDOK);
        ASSERT_TRUE(WaitFor([&] { return host.Main() && ::IsWindowVisible(host.Main()); }));
        EXPECT_EQ(RowCount(host.Main()), c.rows);
        // The plug-in can still stop itself, and the file keeps what could not be read.
        Click(Spot(host.Main(), L"Выход"));
        ASSERT_TRUE(host.WaitLogLine("notify -1 0"));
        EXPECT_TRUE(host.HasLogLine("notify 2 0"));
        EXPECT_EQ(host.AlarmFile(), c.saved.empty() ? c.file : c.saved);
    }
}

// ---- the list window

TEST(OrganizerList, ArmedAlarmWhoseTimePassedIsLoadedUnarmed) {
    // The file says armed, but the moment is long gone. The alarm must neither fire late nor
    // vanish: it is reported, unticked and kept.
    PluginHost host(WithFile(Alarm("01.01.2020 10:00:00", 0, "", "late", true)));
    HWND box = WaitForMessageBox(host.Pid(), kPast);
    ASSERT_TRUE(box);
    Answer(box, IDOK);
    ASSERT_TRUE(WaitFor([&] { return host.Main() && ::IsWindowVisible(host.Main()); }));
    const auto boxes = AlarmBoxes(host.Main());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(Ticked(boxes[0]));
    EXPECT_EQ(GridRows(host.Main())[0][3], kNone);
    Click(Spot(host.Main(), L"Выход"));
    ASSERT_TRUE(host.WaitLogLine("notify -1 0"));
    // The flag is now "0" in the file too, so the next start has nothing to report about this
    // alarm.
    EXPECT_EQ(host.AlarmFile(), Alarm("01.01.2020 10:00:00", 0, "", "late", false));
}

TEST(OrganizerList, TickingRefusesThePastAndCountsDownTheFuture) {
    // The future alarm is 2 days, 3 hours and 30 seconds away. The spare 30 seconds cover the
    // start and the first clicks, so the countdown still begins with "2.03:00:" when it is read.
    const SYSTEMTIME past = LocalIn(-60), future = LocalIn(2 * 86400 + 3 * 3600 + 30);
    PluginHost host(WithFile(Alarm(RussianDateTime(past), 0, "", "", false) +
                             Alarm(RussianDateTime(future), 0, "", "", false)));
    HWND main = host.Main();
    ASSERT_TRUE(main);
    auto boxes = AlarmBoxes(main);
    ASSERT_EQ(boxes.size(), 2u);
    ::PostMessageW(boxes[0], BM_CLICK, 0, 0);
    // The click before this was posted, as a sent one would not return until the box it raises is
    // closed.
    HWND box = WaitForMessageBox(host.Pid(), kPast);
    ASSERT_TRUE(box);
    // The tick is already taken back while the message is still open, not just after the answer.
    EXPECT_FALSE(Ticked(boxes[0]));
    Answer(box, IDOK);
    EXPECT_EQ(RowCount(main), 2u) << "the refused alarm stays in the list";

    Click(boxes[1]);
    EXPECT_TRUE(Ticked(boxes[1]));
    ASSERT_TRUE(WaitFor([&] { return GridRows(main)[1][3].starts_with(L"Осталось: 2.03:00:"); }))
        << std::string(GridRows(main)[1][3].begin(), GridRows(main)[1][3].end());
    EXPECT_EQ(GridRows(main)[0][3], kNone);
    // A second click on the same box disarms the alarm, which needs no question and no message.
    Click(boxes[1]);
    EXPECT_FALSE(Ticked(boxes[1]));
    EXPECT_EQ(GridRows(main)[1][3], kNone) << "unticking resets the countdown";
    EXPECT_EQ(FindMessageBox(host.Pid()), nullptr);
}

TEST(OrganizerList, DeletingTheSecondOfThreeMovesTheThirdUpWithItsBox) {
    PluginHost host(WithFile(Alarm("01.01.2097", 0, "", "one", false) + Alarm("01.01.2098", 1, "", "two", false) +
                             Alarm("01.01.2099", 3, "", "three", true)));
    HWND main = host.Main();
    ASSERT_TRUE(main);
    auto boxes = AlarmBoxes(main);
    ASSERT_EQ(boxes.size(), 3u);
    RECT second;
    ::GetWindowRect(boxes[1], &second);
    // Keeping the handle from before the deletion lets the test tell a box that moved from one
    // that was made anew.
    HWND third = boxes[2];

    ::SendMessageW(Grid(main), LB_SETCURSEL, 1, 0);
    // The command works on the current row, so a row has to be selected before each deletion.
    Command(main, kDelete);
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 2; }));
    const auto rows = GridRows(main);
    EXPECT_EQ(rows[0][1], L"01.01.2097");
    EXPECT_EQ(rows[1][1], L"01.01.2099");
    EXPECT_EQ(rows[1][2], L"Отключить Интернет");
    boxes = AlarmBoxes(main);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], third) << "the third alarm's own box moved up";
    // The control id is the alarm's index. It must drop from 2 to 1 with the move, or a later
    // click on this box would concern the wrong alarm.
    EXPECT_EQ(::GetWindowLongPtrW(third, GWLP_ID), 1) << "its tag follows its index";
    EXPECT_TRUE(Ticked(third)) << "an armed alarm stays armed";
    RECT moved;
    ::GetWindowRect(third, &moved);
    EXPECT_EQ(moved.top, second.top) << "over its new row";
    EXPECT_TRUE(::IsWindowVisible(third));

    // Deleting the rest leaves one empty row; the deleted alarms are gone from the file.
    ::SendMessageW(Grid(main), LB_SETCURSEL, 1, 0);
    Command(main, kDelete);
    ::SendMessageW(Grid(main), LB_SETCURSEL, 0, 0);
    Command(main, kDelete);
    // The deletions are posted, so this waits until the last check box is gone before the rows are
    // counted.
    ASSERT_TRUE(WaitFor([&] { return AlarmBoxes(main).empty(); }));
    EXPECT_EQ(GridRows(main).size(), 1u);
    Click(Spot(main, L"Выход"));
    ASSERT_TRUE(host.WaitLogLine("notify -1 0"));
    EXPECT_EQ(host.AlarmFile(), "") << "an empty list writes an empty file";
}

TEST(OrganizerList, EditorAddsAndChangesAnAlarm) {
    PluginHost host(WithFile(Alarm("01.01.2097", 0, "", "one", false) + Alarm("01.01.2098", 1, "", "two", true)));
    HWND main = host.Main();
    ASSERT_TRUE(main);
    HWND editor = host.Editor();
    Command(main, kAdd);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    SaveWindowPng(editor, L"organizer_editor");
    // The editor is one window used again for each opening, so its controls are looked up once and
    // the handles serve the whole test.
    HWND memo = EditorEdit(editor, true), program = EditorEdit(editor, false), combo = Child(editor, L"ComboBox", L"");
    ASSERT_TRUE(memo && program && combo);
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << "\"Показывать текст\" first";
    EXPECT_EQ(::SendMessageW(combo, CB_GETCOUNT, 0, 0), 8);

    HWND date = EditorPicker(editor, false), time = EditorPicker(editor, true);
    ASSERT_TRUE(date && time);
    ASSERT_TRUE(SetPicker(date, SYSTEMTIME{2099, 7, 0, 14, 0, 0, 0, 0}));
    // Fields run year, month, weekday, day, so the date above is 14 July 2099. This picker gets 1
    // January 2001 along with its time, and that date must not reach the alarm, whose row below
    // reads 14.07.2099 21:30:15.
    ASSERT_TRUE(SetPicker(time, SYSTEMTIME{2001, 1, 0, 1, 21, 30, 15, 0}));
    ::SetWindowTextW(memo, L"First line\r\nsecond, line");
    ::SetWindowTextW(program, L"C:\\Tools\\run.exe");
    ::SendMessageW(combo, CB_SETCURSEL, 7, 0);
    // CB_SETCURSEL sends the editor no selection notice, so the editor has to read the combo box
    // itself when "ОК" is clicked.
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 3; }));
    EXPECT_FALSE(::IsWindowVisible(editor));
    // A new alarm goes to the end of the list, as the third row.
    EXPECT_EQ(GridRows(main)[2], (std::vector<std::wstring>{L"", L"14.07.2099 21:30:15", L"Запустить приложение", kNone}));
    EXPECT_FALSE(Ticked(AlarmBoxes(main)[2])) << "a new alarm is not armed";

    // "Изменить" on the second row shows its values; changing the text keeps the rest.
    ::SendMessageW(Grid(main), LB_SETCURSEL, 1, 0);
    Command(main, kChange);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    // The editor still held the values of the alarm added before; opening it for a change must
    // replace them with those of the selected row.
    EXPECT_EQ(MemoText(memo), L"two");
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(PickerText(date), L"01.01.2098");
    ::SetWindowTextW(memo, L"two changed");
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));
    // An armed alarm's countdown is filled in by the next tick, which may come first.
    std::vector<std::wstring> changed = GridRows(main)[1];
    ASSERT_EQ(changed.size(), 4u);
    EXPECT_EQ(changed[3].rfind(L"Осталось: ", 0), 0u) << changed[3];
    // The countdown cell varies with the clock, so just its beginning is checked; it is then
    // dropped and the other three cells are compared exactly.
    changed.pop_back();
    EXPECT_EQ(changed, (std::vector<std::wstring>{L"", L"01.01.2098", L"Проигрывать мелодию"}));
    EXPECT_TRUE(Ticked(AlarmBoxes(main)[1])) << "changing keeps the armed state";

    // "Отменить" stores nothing.
    Command(main, kAdd);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    EXPECT_EQ(MemoText(memo), L"") << "add mode starts empty";
    Click(Child(editor, L"Button", L"Отменить"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));
    EXPECT_EQ(RowCount(main), 3u);

    Click(Spot(main, L"Выход"));
    ASSERT_TRUE(host.WaitLogLine("notify -1 0"));
    // Editing writes the text as a quoted, comma-separated list: "two changed" is quoted for its
    // space, and two text lines become two items, so the comma inside "second, line" stays part of
    // it. The alarm that was not edited keeps its bare "one".
    EXPECT_EQ(host.AlarmFile(), Alarm("01.01.2097", 0, "", "one", false) +
                                    Alarm("01.01.2098", 1, "", "\"two changed\"", true) +
                                    Alarm("14.07.2099 21:30:15", 7, "C:\\Tools\\run.exe",
                                          "\"First line\",\"second, line\"", false));
}

// The editor does not block the list, so the alarm being changed can be deleted under it. Row 0
// then belongs to the other alarm, and storing by the old index would overwrite that one.
TEST(OrganizerList, ChangingAnAlarmThatWasDeletedMeanwhileAddsItInstead) {
    PluginHost host(WithFile(Alarm("01.01.2097", 0, "", "one", false) + Alarm("01.01.2098", 1, "", "two", false)));
    HWND main = host.Main();
    ASSERT_TRUE(main);
    HWND editor = host.Editor();
    ::SendMessageW(Grid(main), LB_SETCURSEL, 0, 0);
    Command(main, kChange);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    ::SendMessageW(Grid(main), LB_SETCURSEL, 0, 0);
    Command(main, kDelete);
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 1; }));
    // The editor still holds the values of the deleted alarm. They are appended, so the list grows
    // back from one row to two.
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 2; }));
    const auto rows = GridRows(main);
    EXPECT_EQ(rows[0][1], L"01.01.2098") << "the other alarm is untouched";
    EXPECT_EQ(rows[0][2], L"Проигрывать мелодию");
    EXPECT_EQ(rows[1][1], L"01.01.2097") << "what the editor held comes back as a new alarm";
}

// Activations no entry of the list names (a hand-edited or newer file): "Изменить" then
// "ОК" keeps them unless the user picks an entry.
TEST(OrganizerList, ChangingKeepsAnActivationTheListCannotShow) {
    // The combo box has eight entries, 0 to 7, so neither 9 nor -1 can be shown in it.
    PluginHost host(WithFile(Alarm("01.01.2097", 9, "", "nine", false) + Alarm("01.01.2098", -1, "", "minus", false)));
    HWND main = host.Main();
    ASSERT_TRUE(main);
    HWND editor = host.Editor();
    HWND memo = EditorEdit(editor, true), combo = Child(editor, L"ComboBox", L"");
    ASSERT_TRUE(memo && combo);
    // Opens the editor for a row and tells whether it appeared. It must be closed beforehand, or
    // the wait would be met at once by the earlier opening.
    const auto change = [&](int row) {
        ::SendMessageW(Grid(main), LB_SETCURSEL, row, 0);
        Command(main, kChange);
        return WaitFor([&] { return ::IsWindowVisible(editor); });
    };
    ASSERT_TRUE(change(0));
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "no entry names 9";
    ::SetWindowTextW(memo, L"nine changed");
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));

    // -1 is also what CB_GETCURSEL answers when nothing is selected, so this alarm looks the same
    // in the combo box as the one with 9.
    ASSERT_TRUE(change(1));
    ::SendMessageW(combo, CB_SETCURSEL, 1, 0);  // the user picks "Проигрывать мелодию"
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));

    Click(Spot(main, L"Выход"));
    ASSERT_TRUE(host.WaitLogLine("notify -1 0"));
    // With no entry picked, 9 survives the change of text; the picked entry replaces -1 with 1.
    EXPECT_EQ(host.AlarmFile(), Alarm("01.01.2097", 9, "", "\"nine changed\"", false) +
                                    Alarm("01.01.2098", 1, "", "minus", false));
}

TEST(OrganizerList, PopupEnablesChangeAndDeleteOnlyOverAnAlarm) {
    PluginHost host(WithFile(Alarm("01.01.2097", 0, "", "one", false) + Alarm("01.01.2098", 1, "", "two", false)));
    HWND main = host.Main();
    ASSERT_TRUE(main);
    RECT grid;
    ::GetWindowRect(Grid(main), &grid);
    // Right-clicks at a point of the grid and returns the popup menu shown for it.
    const auto popup = [&](int y) {
        HWND menu = nullptr;
        // Real pointer input in screen coordinates, hence the grid's own corner added to the
        // offsets. Button 3 is the right one, and a nonzero result means the tool failed, which
        // returns a null menu.
        if (Xdotool("mousemove " + std::to_string(grid.left + 150) + " " + std::to_string(grid.top + y) + " click 3") != 0)
            return menu;
        // "#32768" is the system's window class for popup menus. The handle is assigned anew on
        // each poll and is still null if no menu appears in time.
        WaitFor([&] { return (menu = FindProcessWindow(host.Pid(), L"#32768")) != nullptr && ::IsWindowVisible(menu); });
        return menu;
    };
    // Clicks the menu's item (0 "Добавить будильник", 1 "Изменить", 2 "Удалить будильник").
    const auto choose = [&](HWND menu, int item) {
        RECT r;
        ::GetClientRect(menu, &r);
        ::MapWindowPoints(menu, HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
        // Three entries of equal height share the client area, and the click goes to the middle of
        // one: with 60 pixels h is 20, so entry 1 is clicked 30 pixels down.
        const int h = (r.bottom - r.top) / 3;
        return Xdotool("mousemove " + std::to_string(r.left + 20) + " " + std::to_string(r.top + h * item + h / 2) +
                       " click 1") == 0;
    };
    // A menu window may be destroyed or just hidden when it closes; both count.
    const auto closed = [](HWND menu) { return !::IsWindow(menu) || !::IsWindowVisible(menu); };

    // Below the last row: "Изменить" and "Удалить будильник" are disabled, a click on
    // them leaves the menu open and changes nothing.
    HWND menu = popup(100);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(choose(menu, 2));
    ASSERT_TRUE(choose(menu, 1));
    // The next checks expect that nothing happened, so the clicks must have been handled first;
    // otherwise they would pass too early.
    ASSERT_TRUE(Settled(menu));
    EXPECT_FALSE(closed(menu)) << "a disabled item does not close the menu";
    EXPECT_EQ(RowCount(main), 2u);
    EXPECT_FALSE(::IsWindowVisible(host.Editor()));
    ASSERT_TRUE(choose(menu, 0));
    ASSERT_TRUE(WaitFor([&] { return closed(menu); }));
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(host.Editor()); })) << "\"Добавить будильник\" stays enabled";
    Click(Child(host.Editor(), L"Button", L"Отменить"));

    // Over the second row: the row becomes current, and "Удалить будильник" deletes it.
    menu = popup(15 + 7);
    // The first row is 15 pixels high, so 15 + 7 points near the middle of the second one.
    ASSERT_TRUE(menu);
    EXPECT_EQ(::SendMessageW(Grid(main), LB_GETCURSEL, 0, 0), 1);
    ASSERT_TRUE(choose(menu, 2));
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 1; }));
    EXPECT_EQ(GridRows(main)[0][1], L"01.01.2097");
}

// ---- firing

TEST(OrganizerFiring, ArmedAlarmCountsDownFiresOnceAndShowsItsText) {
    PluginHost host;
    HWND main = host.Main();
    ASSERT_TRUE(main);
    HWND editor = host.Editor();
    Command(main, kAdd);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    // The date first: only the time's typing comes between the moment and the arming.
    ASSERT_TRUE(SetPicker(EditorPicker(editor, false), LocalIn(5)));
    const SYSTEMTIME moment = LocalIn(5);
    ASSERT_TRUE(SetPicker(EditorPicker(editor, true), moment));
    ::SetWindowTextW(EditorEdit(editor, true), L"Позвонить маме\r\nв 18:00");
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 1; }));
    Click(AlarmBoxes(main)[0]);
    // Less than ten seconds are left, so everything up to the tens of seconds is already zero.
    ASSERT_TRUE(WaitFor([&] { return GridRows(main)[0][3].starts_with(L"Осталось: 0.00:00:0"); }));
    SaveWindowPng(main, L"organizer_list");

    HWND reminder = host.Reminder();
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(reminder); }, 20000));
    SYSTEMTIME fired;
    ::GetLocalTime(&fired);
    FILETIME a, b;
    ::SystemTimeToFileTime(&moment, &a);
    ::SystemTimeToFileTime(&fired, &b);
    // File times count units of 100 nanoseconds, so dividing by 10000 gives milliseconds: a
    // difference of 15,000,000 is 1500. The subtraction is signed, so an alarm that fires too
    // early comes out negative and is not a huge number.
    const int64_t late = (static_cast<int64_t>(ULARGE_INTEGER{{b.dwLowDateTime, b.dwHighDateTime}}.QuadPart) -
                          static_cast<int64_t>(ULARGE_INTEGER{{a.dwLowDateTime, a.dwHighDateTime}}.QuadPart)) /
                         10000;
    EXPECT_GE(late, 0) << "not before its moment";
    EXPECT_LT(late, 2500) << "within about a second after it";
    EXPECT_EQ(OrgText(::FindWindowExW(reminder, nullptr, L"Edit", nullptr)), L"Позвонить маме\r\nв 18:00");
    // A fired alarm leaves the list along with its check box, so it cannot fire a second time.
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 0; }));
    EXPECT_TRUE(AlarmBoxes(main).empty());
    SaveWindowPng(reminder, L"organizer_reminder");

    Click(Child(reminder, L"Button", L"Закрыть"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(reminder); }));
}

TEST(OrganizerFiring, ActivationsReachTheirDevicesInListOrder) {
    std::string file;
    PluginHost host([&](const TempDir& dir) {
        // The moment is worked out while the folder is being prepared, as close to the host's
        // start as possible, and all six alarms share it so that they come due together.
        const std::string when = RussianDateTime(LocalIn(Ahead(6)));
        // A small program that leaves a file beside itself when it runs. Its path is narrowed
        // character by character below, so the folder's name has to be plain ASCII.
        const std::wstring m = dir / L"marker.exe";
        file = Alarm(when, 1, "", "", true) + Alarm(when, 3, "", "", true) + Alarm(when, 6, "", "", true) +
               Alarm(when, 7, std::string(m.begin(), m.end()), "", true) + Alarm(when, 9, "", "", true) +
               Alarm(when, 2, "", "\"Text and tune\"", true);
        WriteBytes(dir / L"qborganizer.dat", file);
    });
    HWND main = host.Main();
    ASSERT_TRUE(main);
    ASSERT_EQ(RowCount(main), 6u);
    // The screen saver comes after the hang-ups and before the program start, so the list and the
    // marker file still need waits of their own.
    ASSERT_TRUE(host.WaitLogLine("screensave", 20000));
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 0; }));
    EXPECT_TRUE(WaitFor([&] { return FileExists(host.Folder() / L"marker.exe.ran"); }));
    HWND reminder = host.Reminder();
    EXPECT_TRUE(::IsWindowVisible(reminder));
    // Five of the six alarms have no text, and the one that has it comes last; its text is what
    // the reminder must show.
    EXPECT_EQ(OrgText(::FindWindowExW(reminder, nullptr, L"Edit", nullptr)), L"Text and tune");

    const auto log = host.Log();
    // Activation 1 plays the tune with no reminder on screen, 3 hangs up both connections and
    // waits for each to go before the next, and 6 starts the screen saver. 7 leaves a file and no
    // log line, 9 does nothing, and 2 plays the tune with the reminder already shown. The
    // structure size depends on the pointer width: 424 bytes in a 64-bit build, 412 in a 32-bit
    // one.
    const std::vector<std::string> expected = {
        "PlaySound REMIND 0x40005 host reminder hidden",
        "RasEnumConnections size " + std::to_string(sizeof(void*) == 8 ? 424 : 412) + " room 100",
        "RasHangUp 0x11", "RasGone 0x11", "RasHangUp 0x22", "RasGone 0x22", "screensave",
        "PlaySound REMIND 0x40005 host reminder shown"};
    // Only lines about actions are kept. Those starting with "Exit" are among them, so an unwanted
    // end of the session would break the comparison.
    std::vector<std::string> actions;
    for (const std::string& l : log)
        if (l.starts_with("PlaySound") || l.starts_with("Ras") || l == "screensave" || l.starts_with("Exit")) actions.push_back(l);
    EXPECT_EQ(actions, expected);
}

TEST(OrganizerFiring, ConfirmationsAskAndOnlyYesEndsTheSession) {
    // Unarmed and far in the future, this alarm is the one that must remain in the list and in the
    // file through all the answers.
    std::string keep = Alarm("01.01.2099", 0, "", "stays", false);
    PluginHost host([&](const TempDir& dir) {
        // Four confirmations come due at one moment and queue up; the later alarm comes due while
        // the first question is still open.
        const std::string when = RussianDateTime(LocalIn(Ahead(6))), later = RussianDateTime(LocalIn(Ahead(9)));
        WriteBytes(dir / L"qborganizer.dat", Alarm(when, 4, "", "", true) + Alarm(when, 5, "", "", true) +
                                                 Alarm(when, 4, "", "", true) + Alarm(when, 5, "", "", true) + keep +
                                                 Alarm(later, 0, "", "nested", true));
    });
    HWND main = host.Main();
    ASSERT_TRUE(main);
    struct Step {
        const wchar_t* question;
        int answer;
        std::vector<std::string> lines;  // what the host sees after the answer
    };
    // The answers run no, yes, yes, no, so each question is refused once and accepted once. The
    // host records the request to end the session and goes on, which lets the questions after a
    // "yes" still be asked.
    const Step steps[] = {
        {L"Выключить компьютер?", IDNO, {}},
        {L"Выйти из системы?", IDYES, {"endsession 1 0x80000000", "ExitWindows 4"}},
        {L"Выключить компьютер?", IDYES, {"endsession 1 0x0", "ExitWindows 13"}},
        {L"Выйти из системы?", IDNO, {}},
    };
    bool first = true;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.lines.empty() ? "No" : s.lines.back()));
        HWND box = WaitForMessageBox(host.Pid(), s.question, 20000);
        ASSERT_TRUE(box);
        if (first) {
            // A tick inside the box fires the later alarm, but removes none of the waiting ones.
            HWND reminder = host.Reminder();
            ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(reminder); }, 15000));
            // Of six alarms the nested one has fired and gone. The four confirmations and the one
            // that stays are left, even though the first question is already on screen.
            EXPECT_EQ(RowCount(main), 5u);
            first = false;
        }
        // Marks the end of the log before the answer, so that exactly the lines caused by this
        // answer can be compared.
        const size_t before = host.Log().size();
        Answer(box, s.answer);
        ASSERT_TRUE(WaitFor([&] { return !::IsWindow(box); }));
        if (!s.lines.empty()) {
            // Waiting for the last expected line makes sure the others are in the log before it is
            // read.
            ASSERT_TRUE(host.WaitLogLine(s.lines.back()));
            const auto log = host.Log();
            EXPECT_EQ(std::vector<std::string>(log.begin() + before, log.end()), s.lines);
            // After the first "yes" two confirmations are still waiting for their questions, yet
            // they are not in the file either.
            EXPECT_EQ(host.AlarmFile(), keep) << "the file is written first, without the fired alarms";
        }
    }
    // The confirmations leave the list after the last of them has been answered, so this can hold
    // only once the loop is done.
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 1; }));
    EXPECT_EQ(GridRows(main)[0][1], L"01.01.2099");
    const auto log = host.Log();
    // One "Exit" line for each "yes"; the two refusals must have added none.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("Exit"); }), 2);
}

TEST(OrganizerFiring, StopWhileAConfirmationWaitsCompletesAfterTheAnswer) {
    PluginHost host(WithFile(Alarm(RussianDateTime(LocalIn(Ahead(6))), 4, "", "", true)));
    HWND main = host.Main();
    ASSERT_TRUE(main);
    HWND box = WaitForMessageBox(host.Pid(), L"Выключить компьютер?", 20000);
    ASSERT_TRUE(box);
    // The stop arrives while the plug-in's own code is still waiting inside the message box.
    // Freeing the windows now would pull them from under that code, so the plug-in hides at once
    // and finishes the stop after the answer.
    host.StopByHost();
    ASSERT_TRUE(host.WaitLogLine("stopped by host"));
    EXPECT_FALSE(::IsWindowVisible(main));
    EXPECT_FALSE(host.HasLogLine("notify -1 0")) << "not stopped while the action waits";
    Answer(box, IDNO);
    ASSERT_TRUE(host.WaitLogLine("notify -1 0"));
    ASSERT_TRUE(WaitFor([&] { return host.Main() == nullptr; }));
    EXPECT_FALSE(host.HasLogLine("ExitWindows 13"));
    // The alarm had fired, so it is not saved, although its question was answered with "no".
    EXPECT_EQ(host.AlarmFile(), "");

    // The host can start the plug-in again.
    host.Show();
    // The earlier windows are gone, so this waits for a newly made list window.
    ASSERT_TRUE(WaitFor([&] { return host.Main() && ::IsWindowVisible(host.Main()); }));
    EXPECT_EQ(RowCount(host.Main()), 0u);
    ASSERT_TRUE(host.Close());
}

// ---- in the panel

namespace {

// The panel's list of plug-ins: a heading, the library and its display name in code page 1251. The
// tests add the last line, "1" to start the plug-in with the panel or "0" to leave it stopped.
const char kPluginList[] = "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n";

// Picks "Будильник 1.0", the only entry of the panel's plug-in menu.
void ChooseAlarmClock(Panel& panel) { ChooseFromPluginMenu(panel, 0, 1); }

// Searches the panel's process by class and title. The result is null once the plug-in has
// stopped, which the tests use to tell whether it runs.
HWND AlarmWindow(Panel& panel) { return FindProcessWindow(panel.Proc().Pid(), L"TfrmMain", L"Будильник 1.0"); }

}  // namespace

TEST(OrganizerInPanel, AlarmFiresInThePanelAndExitStopsThePlugInForGood) {
    // The list ends in "0", so the plug-in is not running until it is picked from the menu.
    Panel panel({}, [](const TempDir& d) { WriteBytes(d / L"qbplugins.dat", std::string(kPluginList) + "0\r\n"); });
    ASSERT_TRUE(panel.Window());
    ChooseAlarmClock(panel);
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = AlarmWindow(panel)) != nullptr && ::IsWindowVisible(main); }));
    EXPECT_EQ(::GetWindow(main, GW_OWNER), ::GetWindow(panel.Window(), GW_OWNER))
        << "owned by the panel's application window";

    const DWORD pid = panel.Proc().Pid();
    // There is no plug-in host here to hand out the windows, so the editor and the reminder are
    // found by class within the panel's process.
    HWND editor = FindProcessWindow(pid, L"TfrmAddOrgItem");
    Command(main, kAdd);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    // The date first: only the time's typing comes between the moment and the arming.
    ASSERT_TRUE(SetPicker(EditorPicker(editor, false), LocalIn(4)));
    const SYSTEMTIME moment = LocalIn(4);
    ASSERT_TRUE(SetPicker(EditorPicker(editor, true), moment));
    ::SetWindowTextW(EditorEdit(editor, true), L"Два\r\nстроки");
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 1; }));
    Click(AlarmBoxes(main)[0]);
    HWND reminder = FindProcessWindow(pid, L"TfrmShowText");
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(reminder); }, 20000));
    EXPECT_EQ(OrgText(::FindWindowExW(reminder, nullptr, L"Edit", nullptr)), L"Два\r\nстроки");
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 0; }));

    // "Выход": the file is written, the panel stops the plug-in and keeps it stopped.
    Click(Spot(main, L"Выход"));
    ASSERT_TRUE(WaitFor([&] { return AlarmWindow(panel) == nullptr; }));
    EXPECT_EQ(FindProcessWindow(pid, L"TfrmShowText"), nullptr);
    EXPECT_TRUE(FileExists(panel.Folder() / L"qborganizer.dat"));
    // The file exists but is empty: the alarm fired before the exit and was not saved again.
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qborganizer.dat"), "");
    EXPECT_EQ(panel.Close(), 0u);
    // Still "0" after the panel's exit, because the plug-in had ended itself by then; the next
    // test shows the other outcome.
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), std::string(kPluginList) + "0\r\n");
    panel.Restart();
    // The panel must have finished starting, or a plug-in that comes up late would go unnoticed by
    // the next check.
    ASSERT_TRUE(panel.Settle());
    EXPECT_EQ(AlarmWindow(panel), nullptr) << "not started at the next start";
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(OrganizerInPanel, AlarmAddedWhileHiddenSurvivesThePanelsExit) {
    Panel panel({}, [](const TempDir& d) { WriteBytes(d / L"qbplugins.dat", std::string(kPluginList) + "0\r\n"); });
    ASSERT_TRUE(panel.Window());
    ChooseAlarmClock(panel);
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = AlarmWindow(panel)) != nullptr && ::IsWindowVisible(main); }));
    HWND editor = FindProcessWindow(panel.Proc().Pid(), L"TfrmAddOrgItem");
    Command(main, kAdd);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    // The fourth field is the day, so this is 6 May 2099; the time picker then supplies 08:30.
    ASSERT_TRUE(SetPicker(EditorPicker(editor, false), SYSTEMTIME{2099, 5, 0, 6, 0, 0, 0, 0}));
    ASSERT_TRUE(SetPicker(EditorPicker(editor, true), SYSTEMTIME{2099, 5, 0, 6, 8, 30, 0, 0}));
    ::SetWindowTextW(EditorEdit(editor, true), L"kept");
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return RowCount(main) == 1; }));
    Click(Spot(main, L"Свернуть"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(main); }));

    // The plug-in is hidden but running. Closing the panel must both save its alarms and note that
    // it was running.
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qborganizer.dat"), Alarm("06.05.2099 08:30:00", 0, "", "kept", false));
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), std::string(kPluginList) + "1\r\n")
        << "stopped by the panel's exit: started again next time";
    panel.Restart();
    // The old handle went with the old process, so the window is looked up again; nothing is
    // picked from the menu this time.
    ASSERT_TRUE(WaitFor([&] { return (main = AlarmWindow(panel)) != nullptr && ::IsWindowVisible(main); }));
    EXPECT_EQ(GridRows(main)[0][1], L"06.05.2099 08:30:00");
    EXPECT_EQ(panel.Close(), 0u);
}

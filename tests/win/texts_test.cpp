// Texts from outside on the real panel: names in any script survive an exit and a restart,
// and what other programs send or drop never changes the structure of the saved files.
#include "harness_plugin.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <random>

#include "cp1251.h"
#include "settings_file.h"

using namespace qbt;

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
// The shipped plug-in listed, not started: the panel's menu starts it.
const char kPluginList[] = "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n0\r\n";
constexpr UINT kAddAlarm = 104, kChangeAlarm = 102;  // the alarm list's popup commands

// A settings file as the panel writes it when a text needs more than code page 1251:
// UTF-8 behind the mark. The source is UTF-8, so are these literals.
std::string SettingsWithExcludedProgram() {
    return std::string(kBom) +
           "Quillbank Settings File\r\n\x04" "Application Settings\r\n236\r\n433\r\n255\r\nTRUE\r\nFALSE\r\n145\r\n"
           "0\r\n7\r\nTRUE\r\nTRUE\r\n\x04" "Program List\r\nC:\\Φάκελος\\标签\\app.exe\r\n\x04" "Items List\r\n"
           "\x02\r\nNew\r\n";
}

HWND AlarmWindow(Panel& panel) { return FindProcessWindow(panel.Proc().Pid(), L"TfrmMain", L"Будильник 1.0"); }

HWND EditorEdit(HWND editor, bool multiLine) {
    HWND panel = Child(editor, L"TPanel", L"Panel1");
    for (HWND e = nullptr; (e = ::FindWindowExW(panel, e, L"Edit", nullptr));)
        if (((::GetWindowLongW(e, GWL_STYLE) & ES_MULTILINE) != 0) == multiLine) return e;
    return nullptr;
}

HWND EditorPicker(HWND editor, bool time) {
    HWND panel = Child(editor, L"TPanel", L"Panel1");
    for (HWND p = nullptr; (p = ::FindWindowExW(panel, p, L"SysDateTimePick32", nullptr));)
        if (((::GetWindowLongW(p, GWL_STYLE) & DTS_UPDOWN) != 0) == time) return p;
    return nullptr;
}

std::vector<std::wstring> Hints(HWND page) {
    std::vector<std::wstring> out;
    for (const auto& b : Buttons(page)) out.push_back(b.hint);
    return out;
}

qb::LoadResult SavedSettings(Panel& panel) { return qb::ParseSettings(ReadBytes(panel.Folder() / L"qbsettings.dat")); }

}  // namespace

// A file "Αρχείο.txt" dropped on the panel, its tab renamed in Chinese, an excluded program
// under a Greek and Chinese folder, an alarm with a Greek text and program: each comes back
// whole after an exit and a restart, and again after the next exit.
TEST(Texts, NamesInAnyScriptSurviveAnExitAndARestart) {
    TempDir files;
    const std::wstring greekFile = files / L"Αρχείο.txt";
    WriteBytes(greekFile, "x");
    Panel panel({}, [](const TempDir& d) {
        WriteBytes(d / L"qbsettings.dat", SettingsWithExcludedProgram());
        WriteBytes(d / L"qbplugins.dat", kPluginList);
    });
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    ASSERT_EQ(FindMessageBox(pid), nullptr) << "the UTF-8 file loads without a message";

    ASSERT_TRUE(DropFiles(panel.Window(), pid, {greekFile}));
    HWND page = ShownTabPage(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return Hints(page) == std::vector<std::wstring>{L"Αρχείο"}; }));

    // The tab renamed in the inline editor that a double click on the tab bar opens.
    HWND edit = FindChild(panel.Window(), L"Edit", [](const std::wstring&) { return true; });
    ASSERT_TRUE(edit);
    HWND tabBar = ::GetParent(edit);
    PostDoubleClick(tabBar, 30, 6);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(edit); }));
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"标签页"));
    ::SendMessageW(edit, WM_CHAR, 13, 0);
    ASSERT_EQ(WindowText(page), L"标签页");

    // An alarm added in the alarm plug-in's editor.
    ChooseFromPluginMenu(panel, 0, 1);
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = AlarmWindow(panel)) != nullptr && ::IsWindowVisible(main); }));
    HWND editor = FindProcessWindow(pid, L"TfrmAddOrgItem");
    ::PostMessageW(main, WM_COMMAND, kAddAlarm, 0);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    ASSERT_TRUE(SetPicker(EditorPicker(editor, false), SYSTEMTIME{2099, 5, 0, 6, 0, 0, 0, 0}));
    ASSERT_TRUE(SetPicker(EditorPicker(editor, true), SYSTEMTIME{2099, 5, 0, 6, 8, 30, 0, 0}));
    ::SetWindowTextW(EditorEdit(editor, true), L"Καλημέρα\r\nκόσμε");
    ::SetWindowTextW(EditorEdit(editor, false), L"C:\\Εφαρμογή\\a.exe");
    Click(Child(editor, L"Button", L"ОК"));
    ASSERT_TRUE(WaitFor([&] { return GridRows(main)[0][1] == L"06.05.2099 08:30:00"; }));

    EXPECT_EQ(panel.Close(), 0u);
    const std::string alarmFile = std::string(kBom) + "06.05.2099 08:30:00\r\n0\r\nC:\\Εφαρμογή\\a.exe\r\n"
                                                      "Καλημέρα,κόσμε\r\n0\r\n";
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qborganizer.dat"), alarmFile);
    const std::string settings = ReadBytes(panel.Folder() / L"qbsettings.dat");
    EXPECT_EQ(settings.substr(0, 3), kBom) << "written whole in UTF-8";
    const auto check = [&](const qb::LoadResult& r) {
        ASSERT_FALSE(r.Failed) << qb::ToCp1251(r.Error);
        EXPECT_EQ(r.Data.Opt.ExcludedPrograms, std::vector<std::wstring>{L"C:\\Φάκελος\\标签\\app.exe"});
        ASSERT_EQ(r.Data.Tabs.size(), 1u);
        EXPECT_EQ(r.Data.Tabs[0].Name, L"标签页");
        ASSERT_EQ(r.Data.Tabs[0].Buttons.size(), 1u);
        EXPECT_EQ(r.Data.Tabs[0].Buttons[0].Target, greekFile);
        EXPECT_EQ(r.Data.Tabs[0].Buttons[0].Hint, L"Αρχείο");
    };
    check(SavedSettings(panel));
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), std::string(kPluginList, sizeof(kPluginList) - 4) + "1\r\n")
        << "names in 1251 stay in 1251";

    // The next start shows everything as it was, without a message.
    panel.Restart();
    ASSERT_TRUE(WaitFor([&] { return (main = AlarmWindow(panel)) != nullptr && ::IsWindowVisible(main); }));
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr);
    page = ShownTabPage(panel.Window());
    EXPECT_EQ(WindowText(page), L"标签页");
    EXPECT_EQ(Hints(page), std::vector<std::wstring>{L"Αρχείο"});
    ASSERT_EQ(GridRows(main)[0][1], L"06.05.2099 08:30:00");
    editor = FindProcessWindow(panel.Proc().Pid(), L"TfrmAddOrgItem");
    ::SendMessageW(Grid(main), LB_SETCURSEL, 0, 0);
    ::PostMessageW(main, WM_COMMAND, kChangeAlarm, 0);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    EXPECT_EQ(OrgText(EditorEdit(editor, true)), L"Καλημέρα\r\nκόσμε");
    EXPECT_EQ(OrgText(EditorEdit(editor, false)), L"C:\\Εφαρμογή\\a.exe");
    Click(Child(editor, L"Button", L"Отменить"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));

    EXPECT_EQ(panel.Close(), 0u);
    check(SavedSettings(panel));
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat"), settings) << "the second exit writes the same file";
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qborganizer.dat"), alarmFile);
}

// A plug-in library named in Greek: the scan lists it, the list file keeps its name (in
// UTF-8; the name from GetPluginName is 1251 text), and after a restart it starts by that name.
TEST(Texts, PlugInFileNamedBeyond1251StartsAfterARestart) {
    Panel panel({}, [](const TempDir& d) {
        ASSERT_TRUE(::MoveFileW((d / L"plugins\\qborganizer.dll").c_str(), (d / L"plugins\\Ξυπνητήρι.dll").c_str()));
    });
    ASSERT_TRUE(panel.Window());
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr);
    EXPECT_EQ(panel.Close(), 0u);
    const std::string listed = std::string(kBom) + "Plugins For Quillbank\r\nΞυπνητήρι.dll\r\nБудильник 1.0\r\n";
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), listed + "0\r\n");

    panel.Restart();
    ASSERT_TRUE(panel.Window());
    ChooseFromPluginMenu(panel, 0, 1);
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (main = AlarmWindow(panel)) != nullptr && ::IsWindowVisible(main); }));
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr);
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), listed + "1\r\n");
}

namespace {

// A path as a second copy sends it: its text in code page 1251 and one NUL at the end,
// no control character, and none of the characters no Windows name may hold.
bool WellFormed(const std::string& payload) {
    if (payload.size() < 2 || payload.back() != '\0') return false;
    std::string_view text(payload.data(), payload.size() - 1);
    if (text.substr(0, 4) == "\\\\?\\") text.remove_prefix(4);
    for (char ch : text) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x20 || std::string_view("<>\"|*?").find(ch) != std::string_view::npos) return false;
    }
    return true;
}

// Payloads another program might send: crafted ones that would once have changed the
// saved file's structure, and random ones from a fixed seed.
std::vector<std::string> Payloads() {
    using namespace std::string_literals;
    std::vector<std::string> out = {
        "C:\\nowhere\\one.txt\0"s,
        "\x02" "C:\\nowhere\\tab.txt\0"s,
        "\x04" "Items List\0"s,
        "C:\\nowhere\\two\r\nlines.txt\0"s,
        "C:\\nowhere\\nul\0inside.txt\0"s,
        "C:\\nowhere\\no terminator.txt"s,
        "\0"s,
        ""s,
        "C:\\nowhere\\\xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0.txt\0"s,
        "C:\\nowhere\\two NULs.txt\0\0"s,
        "12\0"s,
        "C:\\nowhere\\*.txt\0"s,
        "\\\\?\\C:\\nowhere\\long.txt\0"s,
    };
    std::mt19937 rng(20);
    const std::string alphabet = "abcxyz019 .-_\\:\x02\x04\r\n\t\x01\x1F\x7F\x98\xC0\xFF\xE0?*\"<|";
    for (int i = 0; i < 120; ++i) {
        std::string p;
        if (rng() % 4 == 0) {
            for (int n = static_cast<int>(rng() % 40); n > 0; --n) p += static_cast<char>(rng() % 256);
        } else {
            p = "C:\\r\\";
            for (int n = 1 + static_cast<int>(rng() % 30); n > 0; --n)
                p += rng() % 10 ? static_cast<char>('a' + rng() % 26) : alphabet[rng() % alphabet.size()];
            if (rng() % 8) p += '\0';
        }
        out.push_back(p);
    }
    return out;
}

std::vector<std::wstring> SavedTargets(const qb::LoadResult& r) {
    std::vector<std::wstring> out;
    for (const auto& tab : r.Data.Tabs)
        for (const auto& b : tab.Buttons) out.push_back(b.Target);
    return out;
}

}  // namespace

// Another program sends the running panel random and crafted WM_COPYDATA payloads and
// drops names that are no paths: only the well-formed paths become buttons, and the file
// saved at exit loads at the next start without a message, holding exactly those.
TEST(ForwardedText, OnlyWellFormedPathsBecomeButtonsAndTheFileLoadsAgain) {
    TempDir files;
    const std::wstring dropped = files / L"dropped.txt";
    WriteBytes(dropped, "x");
    Panel panel;
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();

    std::vector<std::wstring> expected;
    for (std::string p : Payloads()) {
        COPYDATASTRUCT cds{};
        cds.cbData = static_cast<DWORD>(p.size());
        cds.lpData = p.empty() ? nullptr : p.data();
        DWORD_PTR answer = 0;
        ASSERT_NE(::SendMessageTimeoutW(panel.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds),
                                        SMTO_ABORTIFHUNG, 20000, &answer),
                  0)
            << "the panel answers every payload";
        if (WellFormed(p)) expected.push_back(qb::FromCp1251(std::string_view(p.data(), p.size() - 1)));
    }
    ASSERT_GT(expected.size(), 20u);
    ASSERT_LT(expected.size(), Payloads().size() - 40) << "many payloads are not paths";

    ASSERT_TRUE(DropFiles(panel.Window(), pid, {L"\x02" L"tab", dropped, L"C:\\two\r\nlines.txt", L"C:\\a*.txt"}));
    expected.push_back(dropped);
    HWND page = ShownTabPage(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return Buttons(page).size() == expected.size(); }));
    EXPECT_EQ(Hints(page).back(), L"dropped");
    EXPECT_EQ(FindMessageBox(pid), nullptr);

    EXPECT_EQ(panel.Close(), 0u);
    qb::LoadResult saved = SavedSettings(panel);
    ASSERT_FALSE(saved.Failed) << qb::ToCp1251(saved.Error);
    EXPECT_EQ(SavedTargets(saved), expected);

    panel.Restart();
    ASSERT_TRUE(panel.Window());
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr) << "the saved file loads without a message";
    EXPECT_FALSE(FileExists(panel.Folder() / L"qbsettings.dat.bak")) << "nothing was kept aside as damaged";
    EXPECT_EQ(Buttons(ShownTabPage(panel.Window())).size(), expected.size());
    EXPECT_EQ(panel.Close(), 0u);
    saved = SavedSettings(panel);
    ASSERT_FALSE(saved.Failed) << qb::ToCp1251(saved.Error);
    EXPECT_EQ(SavedTargets(saved), expected);
}

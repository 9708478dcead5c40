// Opening a button's target through the real panel, and shortcut files read into new
// buttons. The targets are the launch recorder, which writes down how it was started,
// a URL scheme registered for it, and a folder, which the shell opens in an explorer.
#include <objbase.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "../../panel/Commands.h"
#include "harness_edit.h"
#include "u_Funcs.h"

using namespace qbt;
using namespace qbt::edit;

namespace {

// Narrows character by character, which is exact only for ASCII. It is used just for the text of
// failure messages, never for a comparison.
std::string N(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Returns whatever was read last: fewer records than asked for when 15 seconds run out, or more
// when the program was started too often. Callers therefore check the exact size themselves.
std::vector<LaunchRecord> WaitForRecords(const std::wstring& folder, size_t count) {
    std::vector<LaunchRecord> records;
    WaitFor([&] { return (records = LaunchRecords(folder)).size() >= count; }, 15000);
    return records;
}

// Clicks a button as the user does: the X pointer on it and a left click.
void RealClick(HWND button) {
    RECT r;
    ::GetWindowRect(button, &r);
    const std::string at = std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
    // The pointer goes to the middle of the button in screen coordinates: edges at 100 and 132
    // give 116. ASSERT_EQ returns from this helper only, so after a failed click the calling test
    // goes on and fails at its wait for a record.
    ASSERT_EQ(Xdotool("mousemove " + at + " click 1"), 0);
}

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

}  // namespace

TEST(LaunchItems, FileButtonStartsWithItsParametersFolderAndWindowMode) {
    TempDir work;
    ::CreateDirectoryW((work / L"bin").c_str(), nullptr);
    ::CreateDirectoryW((work / L"start here").c_str(), nullptr);
    // The records are looked for in the folder of the recorder's copy, not in the folder it is
    // started in. That is why this test reads them from "bin" although the first button starts in
    // "start here".
    const std::wstring rec = CopyRecorder(work / L"bin");
    // The values are, in order: target, kind, name, icon file, icon index, working folder,
    // parameters and show mode. Both buttons run the same program, so only these settings can make
    // the two records differ.
    const std::vector<SavedButton> buttons = {
        {rec, 0, L"rec", L"", 0, work / L"start here", L"/x \"two words\" -y", 7},
        {rec, 0, L"maximised", L"", 0, work / L"bin", L"second", 3},
    };
    Panel panel({}, [&](const TempDir& dir) { WriteBytes(dir / L"qbsettings.dat", SettingsWithButtons(buttons)); });
    ASSERT_TRUE(panel.Window());
    auto shown = ShownButtons(panel);
    ASSERT_EQ(shown.size(), 2u);

    // The first button gets a real pointer click, the second a posted one, so both ways of
    // pressing a button are covered.
    RealClick(shown[0].window);
    auto records = WaitForRecords(work / L"bin", 1);
    ASSERT_EQ(records.size(), 1u) << "the button did not start its program";
    EXPECT_TRUE(Contains(records[0].CommandLine, L"launchrec.exe")) << N(records[0].CommandLine);
    const std::wstring args = L"/x \"two words\" -y";
    // The command line begins with the program's path, which changes with the temporary folder, so
    // only its tail is compared. The quotes around "two words" must arrive untouched.
    EXPECT_EQ(records[0].CommandLine.substr(records[0].CommandLine.size() - args.size()), args)
        << N(records[0].CommandLine);
    EXPECT_TRUE(SamePath(records[0].WorkDir, work / L"start here")) << N(records[0].WorkDir);
    EXPECT_EQ(records[0].Show, 7) << "ShowMode is passed to the shell unchanged";

    PostClick(shown[1].window);
    // Records add up in the folder: the first start is still there as records[0], and the new one
    // is records[1].
    records = WaitForRecords(work / L"bin", 2);
    ASSERT_EQ(records.size(), 2u);
    // The leading space makes sure that "second" stands as an argument of its own and not as part
    // of a path.
    EXPECT_TRUE(Contains(records[1].CommandLine, L" second")) << N(records[1].CommandLine);
    EXPECT_TRUE(SamePath(records[1].WorkDir, work / L"bin")) << N(records[1].WorkDir);
    EXPECT_EQ(records[1].Show, 3);
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(LaunchItems, EmptyParametersAndFolderStartInThePanelsFolder) {
    // A target without a folder keeps an empty working folder; the shell then finds the
    // program in, and starts it in, the panel's current folder.
    Panel panel({}, [&](const TempDir& dir) {
        // The recorder has to lie in the panel's folder, because the button names it without any
        // path.
        CopyRecorder(dir.Path());
        WriteBytes(dir / L"qbsettings.dat", SettingsWithButtons({{L"launchrec.exe", 0, L"rec", L"", 0, L"", L"", 1}}));
    });
    ASSERT_TRUE(panel.Window());
    auto shown = ShownButtons(panel);
    ASSERT_EQ(shown.size(), 1u);
    PostClick(shown[0].window);
    const auto records = WaitForRecords(panel.Folder().Path(), 1);
    ASSERT_EQ(records.size(), 1u) << "an empty folder and parameters must still start the program";
    EXPECT_TRUE(SamePath(records[0].WorkDir, panel.Folder().Path())) << N(records[0].WorkDir);
    EXPECT_EQ(records[0].Show, 1);
    const std::wstring& cmd = records[0].CommandLine;
    const size_t exe = cmd.find(L"launchrec.exe");
    ASSERT_NE(exe, std::wstring::npos) << N(cmd);
    // "launchrec.exe" has 13 characters, so the search starts right behind the name. A closing
    // quote and spaces are allowed there; anything else would be an argument.
    EXPECT_EQ(cmd.find_first_not_of(L"\" ", exe + 13), std::wstring::npos) << "no arguments: " << N(cmd);
    EXPECT_EQ(panel.Close(), 0u);
}

// "Добавить" > "Файл" with a file from another folder: the panel's current folder stays
// where it was, so a button without a folder still finds and starts its program there.
TEST(LaunchItems, AddingAFileFromTheDialogKeepsThePanelsFolder) {
    TempDir work;
    CopyRecorder(work.Path());  // a launchrec.exe of the same name elsewhere
    Panel panel({}, [&](const TempDir& dir) {
        CopyRecorder(dir.Path());
        // The button's target is a bare file name, and both folders hold a program of that name.
        // Which copy runs, and so where the record appears, shows the folder the panel was in.
        WriteBytes(dir / L"qbsettings.dat", SettingsWithButtons({{L"launchrec.exe", 0, L"rec", L"", 0, L"", L"", 1}}));
    });
    ASSERT_TRUE(panel.Window());
    ::PostMessageW(panel.Window(), WM_COMMAND, MAKEWPARAM(qb::kCmdAddFile, 0), 0);
    HWND dialog = WaitForOpenDialog(panel.Proc().Pid());
    ASSERT_NE(dialog, nullptr) << "no open-file dialog";
    // Into the other folder first, as a user browsing there does; it holds one file.
    HWND nameBox = ControlById(dialog, 1148);
    // The name control may wrap a combo box, which in turn may wrap an edit field. Each step goes
    // one level deeper where there is one, so the text reaches the innermost control.
    if (HWND combo = ::FindWindowExW(nameBox, nullptr, L"ComboBox", nullptr)) nameBox = combo;
    if (HWND edit = ::FindWindowExW(nameBox, nullptr, L"Edit", nullptr)) nameBox = edit;
    SetText(nameBox, work.Path());
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
    // One entry means the other folder is shown: the panel's own folder holds at least the
    // recorder and qbsettings.dat. Without this wait the name below could be taken from the folder
    // the dialog started in.
    ASSERT_TRUE(WaitFor([&] {
        HWND list = FindChild(dialog, L"SysListView32", [](const std::wstring&) { return true; });
        return list && ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1;
    })) << "the dialog did not go into the other folder";
    // A name without a path is taken from the folder the dialog is in now, so this picks the other
    // copy and not the panel's own.
    AcceptOpenDialog(dialog, L"launchrec.exe");
    ASSERT_TRUE(WaitFor([&] { return ShownButtons(panel).size() == 2; })) << "the chosen file became no button";

    HWND rec = nullptr;
    // Both buttons start a launchrec.exe, so the original one is recognised by its hint.
    for (const auto& b : ShownButtons(panel))
        if (b.hint == L"rec") rec = b.window;
    ASSERT_NE(rec, nullptr);
    PostClick(rec);
    std::vector<LaunchRecord> here, there;
    // Waits for a record in either folder. A start from the wrong one then ends the wait at once
    // and is reported as such, instead of running into the time limit.
    ASSERT_TRUE(WaitFor(
        [&] {
            here = LaunchRecords(panel.Folder().Path());
            there = LaunchRecords(work.Path());
            return !here.empty() || !there.empty();
        },
        15000))
        << "the button started nothing";
    // The message is evaluated only when the check fails, and then there is at least one record,
    // so there[0] exists.
    EXPECT_TRUE(there.empty()) << "started in the dialog's folder: " << N(there[0].WorkDir);
    ASSERT_EQ(here.size(), 1u);
    EXPECT_TRUE(SamePath(here[0].WorkDir, panel.Folder().Path())) << N(here[0].WorkDir);
    EXPECT_EQ(panel.Close(), 0u);
}

// "Добавить" > "Папку": the folder chosen in the shell's browser becomes a folder button.
// The browser opens at the desktop, which is accepted as it is.
TEST(LaunchItems, AddingAFolderFromTheBrowser) {
    wchar_t desktop[MAX_PATH] = {};
    // The desktop is a virtual folder to the shell, while the button stores a path. This is the
    // directory on disk that the saved target is compared with.
    ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, desktop)));
    const std::wstring folder = desktop;
    Panel panel({}, [&](const TempDir& dir) { WriteBytes(dir / L"qbsettings.dat", SettingsWithButtons({})); });
    ASSERT_TRUE(panel.Window());
    ::PostMessageW(panel.Window(), WM_COMMAND, MAKEWPARAM(qb::kCmdAddFolder, 0), 0);
    HWND browser = WaitForFolderBrowser(panel.Proc().Pid());
    ASSERT_NE(browser, nullptr) << "no folder browser";
    EXPECT_NE(FindChild(browser, L"Static", [](const std::wstring& t) { return t == L"Выберите директорию"; }), nullptr)
        << "the browser's caption";
    // The empty path leaves the browser's own selection in place.
    AcceptFolderBrowser(browser, L"");
    ASSERT_TRUE(WaitFor([&] { return ShownButtons(panel).size() == 1; })) << "the chosen folder became no button";
    EXPECT_EQ(panel.Close(), 0u);
    // The settings are read after the panel has ended, so nothing can still be writing to the
    // file.
    const auto saved = SavedButtons(ReadBytes(panel.Folder() / L"qbsettings.dat"));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(SamePath(saved[0].Target, folder)) << N(saved[0].Target);
    EXPECT_EQ(saved[0].Kind, 2) << "a folder button";
}

TEST(LaunchItems, LinkButtonIgnoresItsParametersAndFolder) {
    TempDir work;
    ::CreateDirectoryW((work / L"elsewhere").c_str(), nullptr);
    const std::wstring rec = CopyRecorder(work.Path());
    ClassesKey scheme(L"qbtestrec");
    // The shell takes a key under the classes for a URL scheme only when it has a value named "URL
    // Protocol"; the value's content may be empty.
    ASSERT_TRUE(scheme.SetValue(L"", L"URL Protocol", L""));
    // The shell puts the whole link in place of "%1", so the recorder's command line ends with
    // "qbtestrec:hello" in quotes.
    ASSERT_TRUE(scheme.SetValue(L"shell\\open\\command", nullptr, Quote(rec) + L" \"%1\""));
    // The folder and parameters are filled in with values that appear nowhere else in the launch.
    // If either were passed on to the link's handler, the checks below would find it in the
    // record.
    const std::vector<SavedButton> buttons = {
        {L"qbtestrec:hello", 1, L"link", L"", 0, work / L"elsewhere", L"/not-for-links", 3},
    };
    Panel panel({}, [&](const TempDir& dir) { WriteBytes(dir / L"qbsettings.dat", SettingsWithButtons(buttons)); });
    ASSERT_TRUE(panel.Window());
    auto shown = ShownButtons(panel);
    ASSERT_EQ(shown.size(), 1u);
    PostClick(shown[0].window);
    const auto records = WaitForRecords(work.Path(), 1);
    ASSERT_EQ(records.size(), 1u) << "the link was not handed to its handler";
    EXPECT_TRUE(Contains(records[0].CommandLine, L"qbtestrec:hello")) << N(records[0].CommandLine);
    EXPECT_FALSE(Contains(records[0].CommandLine, L"/not-for-links")) << "a link gets no parameters";
    EXPECT_FALSE(SamePath(records[0].WorkDir, work / L"elsewhere")) << "a link gets no folder";
    // With the button's folder ignored, the handler starts in the panel's current folder.
    EXPECT_TRUE(SamePath(records[0].WorkDir, panel.Folder().Path())) << N(records[0].WorkDir);
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(LaunchItems, FolderButtonOpensTheFolderWithoutParametersOrFolder) {
    TempDir work;
    const std::wstring target = work / L"opened";
    ::CreateDirectoryW(target.c_str(), nullptr);
    ::CreateDirectoryW((work / L"elsewhere").c_str(), nullptr);
    const std::vector<SavedButton> buttons = {{target, 2, L"folder", L"", 0, work / L"elsewhere", L"/not-for-folders", 1}};
    Panel panel({}, [&](const TempDir& dir) { WriteBytes(dir / L"qbsettings.dat", SettingsWithButtons(buttons)); });
    ASSERT_TRUE(panel.Window());
    // Explorers may be running already, so their process ids are noted before the click, and only
    // one that is not in this list can be the answer to it.
    const std::vector<DWORD> before = ProcessesNamed(L"explorer.exe");
    auto shown = ShownButtons(panel);
    ASSERT_EQ(shown.size(), 1u);
    PostClick(shown[0].window);

    // The shell opens a folder in an explorer of its own: find the new one for it.
    DWORD opened = 0;
    ProcessStart start;
    WaitFor([&] {
        for (DWORD pid : ProcessesNamed(L"explorer.exe")) {
            if (std::find(before.begin(), before.end(), pid) != before.end()) continue;
            ProcessStart s;
            // A process that has only just begun may not be readable yet. It is then passed over
            // and tried again on the next poll. The short name is enough to recognise it; the full
            // path is checked afterwards.
            if (ReadProcessStart(pid, s) && Contains(s.CommandLine, L"opened")) {
                opened = pid;
                start = s;
                return true;
            }
        }
        return false;
    });
    ASSERT_NE(opened, 0u) << "no explorer was started for the folder";
    EXPECT_TRUE(Contains(start.CommandLine, target)) << N(start.CommandLine);
    EXPECT_FALSE(Contains(start.CommandLine, L"/not-for-folders")) << N(start.CommandLine);
    EXPECT_FALSE(SamePath(start.CurrentDirectory, work / L"elsewhere")) << "a folder gets no working folder";
    EXPECT_TRUE(SamePath(start.CurrentDirectory, panel.Folder().Path())) << N(start.CurrentDirectory);
    // The explorer is a process of its own, so the test ends it and waits up to 5 seconds for it
    // to go. When it has already gone and cannot be opened, there is nothing to end.
    qb::ui::UniqueHandle explorer(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, opened));
    if (explorer) {
        ::TerminateProcess(explorer.get(), 0);
        ::WaitForSingleObject(explorer.get(), 5000);
    }
    EXPECT_EQ(panel.Close(), 0u);
}

// Kinds 0, 1 and 2 are file, link and folder. This takes the next number, 3, and a large one, 200,
// to show that any button of another kind is ignored rather than treated as a file.
TEST(LaunchItems, OtherKindsDoNothing) {
    TempDir work;
    const std::wstring rec = CopyRecorder(work.Path());
    // All three have the same valid target, so the kind alone decides whether it starts. The file
    // button comes last and marks the point by which the other two clicks have been handled.
    const std::vector<SavedButton> buttons = {
        {rec, 3, L"kind 3", L"", 0, work.Path(), L"first", 1},
        {rec, 200, L"kind 200", L"", 0, work.Path(), L"second", 1},
        {rec, 0, L"file", L"", 0, work.Path(), L"third", 1},
    };
    Panel panel({}, [&](const TempDir& dir) { WriteBytes(dir / L"qbsettings.dat", SettingsWithButtons(buttons)); });
    ASSERT_TRUE(panel.Window());
    auto shown = ShownButtons(panel);
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& b : shown) PostClick(b.window);  // handled in this order
    auto records = WaitForRecords(work.Path(), 1);
    ASSERT_FALSE(records.empty()) << "the file button did not start its program";
    // Whatever the first two clicks started would have started before the third.
    ASSERT_TRUE(WaitFor([] { return ProcessesNamed(L"launchrec.exe").empty(); }));
    // The first read returned as soon as one record was there. Now that every recorder has ended,
    // a second read finds whatever else was started.
    records = LaunchRecords(work.Path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(Contains(records[0].CommandLine, L" third")) << N(records[0].CommandLine);
    EXPECT_EQ(panel.Close(), 0u);
}

namespace {

BOOL WINAPI RecordExecute(SHELLEXECUTEINFOW* info);
SHELLEXECUTEINFOW g_request{};
std::wstring g_verb, g_file;
int g_calls = 0;

// Takes the place of the shell's execute call and reports success without opening anything. The
// request is kept in the globals above for the test to look at.
BOOL WINAPI RecordExecute(SHELLEXECUTEINFOW* info) {
    ++g_calls;
    g_request = *info;
    // The copied structure still points at the caller's strings, which need not outlive the call.
    // Verb and file name are therefore copied into strings of their own, with null turned into an
    // empty string.
    g_verb = info->lpVerb ? info->lpVerb : L"";
    g_file = info->lpFile ? info->lpFile : L"";
    return TRUE;
}

}  // namespace

// ShowFileProperties takes the function it calls as an argument, which lets the recorder stand
// where the shell's own would be.
TEST(LaunchItems, PropertiesAskTheShellForItsOwnDialog) {
    // Wine has no properties dialog for files, so the request itself is checked.
    qb::ShowFileProperties(L"C:\\Tools\\app.exe", RecordExecute);
    // The counter starts at 0 and is not reset anywhere, so another test that uses RecordExecute
    // has to clear it first.
    ASSERT_EQ(g_calls, 1);
    EXPECT_EQ(g_request.cbSize, sizeof(SHELLEXECUTEINFOW));
    // "properties" is a verb of the shell's context menu rather than one registered for the file
    // type, and the shell finds it only with this mask. The exact comparison also rules out
    // further flags.
    EXPECT_EQ(g_request.fMask, 0xCu) << "SEE_MASK_INVOKEIDLIST";
    EXPECT_EQ(g_verb, L"properties");
    EXPECT_EQ(g_file, L"C:\\Tools\\app.exe");
    EXPECT_EQ(g_request.hwnd, nullptr);
    EXPECT_EQ(g_request.lpParameters, nullptr);
    EXPECT_EQ(g_request.lpDirectory, nullptr);
    EXPECT_EQ(g_request.nShow, 0);
}

// ---- Shortcuts

namespace {

// The tests fill this with braced lists, so the order of the fields matters: target, arguments,
// working folder, icon file, icon index, show command. A show command of 1 is a normal window.
struct LinkValues {
    std::wstring target, args, workDir, iconFile;
    int iconIndex = 0;
    int show = 1;
};

// Writes a shortcut file through the system's link object. False means that the object could not
// be created, gave no IPersistFile or could not save; the results of the single setters are not
// looked at. A shortcut is thus proven to exist, but its contents only by what is read back.
bool MakeShortcut(const std::wstring& file, const LinkValues& v) {
    ::CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return false;
    link->SetPath(v.target.c_str());
    link->SetArguments(v.args.c_str());
    link->SetWorkingDirectory(v.workDir.c_str());
    link->SetIconLocation(v.iconFile.c_str(), v.iconIndex);
    link->SetShowCmd(v.show);
    IPersistFile* persist = nullptr;
    HRESULT hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(hr)) {
        hr = persist->Save(file.c_str(), TRUE);
        // Both interfaces hold a reference of their own, so each is released once, whether or not
        // the save succeeded.
        persist->Release();
    }
    link->Release();
    return SUCCEEDED(hr);
}

// The show command the system's link object reports for a shortcut (Wine always says 1).
int ShellShowCmd(const std::wstring& file) { return qb::ReadShortcutData(file).ShowCmd; }

std::wstring WindowsDir() {
    wchar_t dir[MAX_PATH] = {};
    const UINT n = ::GetWindowsDirectoryW(dir, MAX_PATH);
    return std::wstring(dir, n);
}

// The contents are written before the attributes are set, since a read-only file could no longer
// be opened for writing.
void MakeFile(const std::wstring& path, DWORD attributes) {
    WriteBytes(path, "data");
    ::SetFileAttributesW(path.c_str(), attributes);
}

}  // namespace

// Eight paths are given and eight buttons must be saved in the same order, so saved[n] belongs to
// the n-th argument. A path inserted in the middle shifts every index after it.
TEST(Shortcuts, ShortcutsGivenOnTheCommandLineBecomeButtons) {
    TempDir work;
    const std::wstring windows = WindowsDir();
    const std::wstring program = CopyRecorder(work.Path());
    ::CreateDirectoryW((work / L"v1.2").c_str(), nullptr);
    ::CreateDirectoryW((work / L"dir.lnk").c_str(), nullptr);
    ::CreateDirectoryW((work / L"target folder").c_str(), nullptr);
    MakeFile(work / L"archive.txt", FILE_ATTRIBUTE_ARCHIVE);
    // Archive is 0x20 and read-only 0x01, together 0x21. The file above has 0x20 alone, so the two
    // shortcuts differ only in the bit that decides whether the target is taken.
    MakeFile(work / L"readonly.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);

    // The extension is in capitals, so it must be recognised in any case.
    const std::wstring report = work / L"Report.LNK";
    // The variable is written in two ways, "%SystemRoot%" in the folder and "%systemroot%" in the
    // icon file, and both must be replaced by the Windows directory.
    ASSERT_TRUE(MakeShortcut(report, {program, L"/a \"b c\"", L"%SystemRoot%\\Temp",
                                      L"%systemroot%\\system32\\shell32.dll", 3, 7}));
    const std::wstring windir = work / L"v1.2\\windir.lnk";  // a dot in a folder name
    // "%windir%" names the same directory as "%SystemRoot%", yet the button must keep it
    // unexpanded in both the folder and the icon file.
    ASSERT_TRUE(MakeShortcut(windir, {program, L"", L"%windir%", L"%windir%\\notepad.exe", 0, 1}));
    const std::wstring archive = work / L"archive.lnk";
    ASSERT_TRUE(MakeShortcut(archive, {work / L"archive.txt", L"", L"", L"", 0, 1}));
    const std::wstring readonly = work / L"readonly.lnk";
    ASSERT_TRUE(MakeShortcut(readonly, {work / L"readonly.txt", L"", L"", L"", 0, 1}));
    const std::wstring folder = work / L"folder.lnk";
    ASSERT_TRUE(MakeShortcut(folder, {work / L"target folder", L"", L"", L"", 0, 1}));
    // Shortcut contents under names that are not shortcuts.
    const std::wstring notLink = work / L"report.lnk.txt";
    // Only the last extension counts: "report.lnk.txt" is a text file by name, and its button is
    // called "report.lnk", with just ".txt" taken off.
    ASSERT_TRUE(::CopyFileW(report.c_str(), notLink.c_str(), FALSE));
    const std::wstring inDotFolder = work / L"dir.lnk\\plain";
    // Here ".lnk" stands in the folder's name and the file has no extension. A search for the last
    // dot that did not stop at the backslash would take this for a shortcut.
    ASSERT_TRUE(::CopyFileW(report.c_str(), inDotFolder.c_str(), FALSE));
    const std::wstring broken = work / L"broken.lnk";
    // The reverse case: the name is a shortcut's, but the contents are not, so reading fails and
    // the file itself becomes the target.
    WriteBytes(broken, "this is no shortcut");

    Panel panel({report, windir, archive, readonly, folder, notLink, inDotFolder, broken});
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return ShownButtons(panel).size() == 8; }));
    EXPECT_EQ(panel.Close(), 0u);
    const auto saved = SavedButtons(ReadBytes(panel.Folder() / L"qbsettings.dat"));
    ASSERT_EQ(saved.size(), 8u);

    // Target, arguments, folder and icon location, "%SystemRoot%" replaced in any case.
    EXPECT_EQ(saved[0], (SavedButton{program, 0, L"Report", windows + L"\\system32\\shell32.dll", 3,
                                     windows + L"\\Temp", L"/a \"b c\"", ShellShowCmd(report)}))
        << saved[0];
    // Other variables stay as written.
    EXPECT_EQ(saved[1].Target, program);
    EXPECT_EQ(saved[1].IconFile, L"%windir%\\notepad.exe");
    EXPECT_EQ(saved[1].WorkDir, L"%windir%");
    // The attribute rule: an archive-only target is taken, a read-only one is not.
    EXPECT_EQ(saved[2].Target, work / L"archive.txt");
    EXPECT_EQ(saved[3].Target, readonly) << "0x21: the button keeps the shortcut itself";
    EXPECT_EQ(saved[3].Kind, 0);
    // The target is a directory, so it is taken although it lacks the archive attribute rule's
    // plain file, and the kind becomes 2.
    EXPECT_EQ(saved[4].Target, work / L"target folder");
    EXPECT_EQ(saved[4].Kind, 2) << "a shortcut to a folder makes a folder button";
    // Not shortcuts by name: the path exactly as received.
    EXPECT_EQ(saved[5], (SavedButton{notLink, 0, L"report.lnk", L"", 0, work.Path(), L"", 1})) << saved[5];
    EXPECT_EQ(saved[6].Target, inDotFolder);
    // The copied shortcut has both an icon file and arguments. Empty fields here show that it was
    // never opened as a shortcut.
    EXPECT_TRUE(saved[6].IconFile.empty());
    EXPECT_TRUE(saved[6].Params.empty());
    // A file the link object cannot read: the shortcut's own name, shown normally.
    EXPECT_EQ(saved[7], (SavedButton{broken, 0, L"broken", L"", 0, work.Path(), L"", 1})) << saved[7];
}

// A shortcut's arguments run to 1,024 characters: the button takes them whole.
TEST(Shortcuts, ArgumentsLongerThanAPathAreTakenWhole) {
    TempDir work;
    const std::wstring program = CopyRecorder(work.Path());
    std::wstring args;
    // Pieces with one digit have 9 characters and those with two have 10: 10 * 9 + 81 * 10 = 900,
    // where the loop stops. The quoted end adds 10, so the arguments have 910 characters, more
    // than MAX_PATH (260) and fewer than 1,024.
    for (int i = 0; args.size() < 900; ++i) args += L"/option" + std::to_wstring(i) + L" ";
    args += L"\"last one\"";
    const std::wstring link = work / L"long.lnk";
    ASSERT_TRUE(MakeShortcut(link, {program, args, work.Path(), L"", 0, 1}));

    Panel panel({link});
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return ShownButtons(panel).size() == 1; }));
    EXPECT_EQ(panel.Close(), 0u);
    const auto saved = SavedButtons(ReadBytes(panel.Folder() / L"qbsettings.dat"));
    ASSERT_EQ(saved.size(), 1u);
    // The whole string is compared, so a cut at any length, or a lost quote or space at the end,
    // fails the test.
    EXPECT_EQ(saved[0].Params, args);
    EXPECT_EQ(saved[0].Target, program);
}

TEST(Shortcuts, ReadFileInfoOfPlainFilesTouchesNothing) {
    // No panel is started and no such file is created: for a name that is not a shortcut's, the
    // path comes back as given and the other fields keep their defaults, icon index 0 and show
    // command 1.
    const qb::TMyFileInfo i = qb::ReadFileInfo(L"C:\\Tools\\app.exe");
    EXPECT_EQ(i.Path, L"C:\\Tools\\app.exe");
    EXPECT_TRUE(i.Params.empty() && i.WorkDir.empty() && i.IconFile.empty());
    EXPECT_EQ(i.IconIndex, 0);
    EXPECT_EQ(i.ShowCmd, 1);
    const qb::TMyFileInfo missing = qb::ReadFileInfo(L"C:\\nowhere\\gone.lnk");
    EXPECT_EQ(missing.Path, L"C:\\nowhere\\gone.lnk") << "a shortcut that cannot be read keeps its name";
    EXPECT_EQ(missing.ShowCmd, 1);
}

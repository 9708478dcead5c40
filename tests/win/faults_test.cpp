// Faults from outside the panel: killed in the middle of saving, its plug-in files taken
// away while it runs, a folder it cannot write to. Each must leave the user's data whole.
// (A hung panel while other programs are clicked: HookLibrary; a plug-in that fails in
// StartPlugin: the plug-in suites.)
#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace qbt;

namespace {

const char kAlarmList[] = "Plugins For Quillbank\r\nqborganizer.dll\r\n\xC1\xF3\xE4\xE8\xEB\xFC\xED\xE8\xEA 1.0\r\n0\r\n";

std::string ManyButtons(int tabs, int perTab) {
    std::string s = "Quillbank Settings File\r\n\x04" "Application Settings\r\n236\r\n433\r\n255\r\nFALSE\r\nFALSE\r\n145\r\n0\r\n7\r\n"
                    "FALSE\r\nTRUE\r\n\x04" "Program List\r\n\x04" "Items List\r\n";
    for (int t = 0; t < tabs; ++t) {
        s += "\x02\r\nTab " + std::to_string(t) + "\r\n";
        for (int b = 0; b < perTab; ++b)
            s += "C:\\Tools\\t" + std::to_string(t) + "\\tool" + std::to_string(b) + ".exe\r\n0\r\nTool " +
                 std::to_string(b) + "\r\n\r\n0\r\nC:\\Tools\r\n/q\r\n1\r\n";
    }
    return s;
}

// Another program's handle that lets the file be read and written but not deleted or
// replaced.
HANDLE HoldWithoutDelete(const std::wstring& file) {
    return qb::ui::NullIfInvalid(
        ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
}

TEST(Faults, KilledWhileSavingLeavesTheOldFileOrTheNewOneWhole) {
    // The old file as the panel itself writes it, 1,000 buttons on 10 tabs.
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", ManyButtons(10, 100)); });
    ASSERT_TRUE(panel.Window());
    const std::wstring file = panel.Folder() / L"qbsettings.dat";
    ASSERT_EQ(panel.Close(), 0u);
    const std::string original = ReadBytes(file);
    // An undisturbed run with a forwarded path saves the new file with that button
    // added; its shut-down takes `whole` milliseconds.
    panel.Restart({L"C:\\Tools\\added.exe"});
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(panel.Settle());
    const ULONGLONG start = ::GetTickCount64();
    ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(panel.Proc().WaitExit(15000));
    const DWORD whole = static_cast<DWORD>(::GetTickCount64() - start);
    const std::string saved = ReadBytes(file);
    ASSERT_NE(saved, original);
    ASSERT_NE(saved.find("C:\\Tools\\added.exe"), std::string::npos);

    // Killed at points spread over the shut-down; then, where the file turned from old
    // to new, at points a few milliseconds apart, so that some kills land in the save.
    const std::wstring temp = file + L".tmp";
    int oldSeen = 0, newSeen = 0, betweenSeen = 0;
    DWORD lastOld = 0, firstNew = whole;
    auto restart = [&] {
        ::DeleteFileW(temp.c_str());
        WriteBytes(file, original);
        panel.Restart({L"C:\\Tools\\added.exe"});
        ASSERT_TRUE(panel.Window() && ::IsWindowVisible(panel.Window()));
        ASSERT_TRUE(panel.Settle());
    };
    // What a kill left: the old file or the new one, whole; a temporary file left
    // beside the old one means the kill came after its creation and before the replace.
    auto check = [&] {
        const std::string now = ReadBytes(file);
        EXPECT_TRUE(now == original || now == saved) << "a half-written settings file";
        if (now == original && FileExists(temp)) ++betweenSeen;
        return now;
    };
    auto killAfter = [&](DWORD delay) {
        SCOPED_TRACE(delay);
        restart();
        ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
        ::Sleep(delay);
        panel.Proc().Terminate();
        const std::string now = check();
        if (now == original) ++oldSeen, lastOld = std::max(lastOld, delay);
        if (now == saved) ++newSeen, firstNew = std::min(firstNew, delay);
    };
    for (DWORD step = 0; step <= 8 && !HasFatalFailure(); ++step) killAfter(whole * step / 8);
    const DWORD from = lastOld, to = std::max(firstNew, lastOld + 10);
    for (DWORD step = 0; step <= 10 && !HasFatalFailure(); ++step) killAfter(from + (to - from) * step / 10);
    // The replace held up (another program holds the file, so it is refused and tried
    // again): a kill while the complete temporary file waits for it.
    for (int i = 0; i < 2 && !HasFatalFailure(); ++i) {
        SCOPED_TRACE(i);
        restart();
        qb::ui::UniqueHandle held(HoldWithoutDelete(file));
        ASSERT_TRUE(held);
        ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return ReadBytes(temp) == saved; }, 15000)) << "the new file complete beside";
        panel.Proc().Terminate();
        held.reset();
        EXPECT_EQ(check(), original);
    }
    std::printf("shut-down %lu ms, the file turns new between %lu and %lu ms; killed in it: %d times the old "
                "file, %d times the new one; %d kills between the temporary file's creation and the replace\n",
                static_cast<unsigned long>(whole), static_cast<unsigned long>(from), static_cast<unsigned long>(to),
                oldSeen, newSeen, betweenSeen);
    EXPECT_GE(betweenSeen, 2) << "no kill landed between the temporary file's creation and the replace";
    // Whatever is left starts without a complaint and is kept as it is.
    const std::string left = ReadBytes(file);
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr);
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(file), left);
    EXPECT_FALSE(FileExists(panel.Folder() / L"qbsettings.dat.bak")) << "no file was ever damaged";
}

TEST(Faults, PluginFilesTakenAwayWhileRunningLoseNothing) {
    Panel panel({}, [](const TempDir& d) { WriteBytes(d / L"qbplugins.dat", kAlarmList); });
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(::DeleteFileW((panel.Folder() / L"qbplugins.dat").c_str()));
    ASSERT_TRUE(::DeleteFileW((panel.Folder() / L"plugins\\qborganizer.dll").c_str()));
    // Chosen from the menu, the missing library is reported and the panel goes on.
    ChooseFromPluginMenu(panel, 0, 1);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
    EXPECT_EQ(MessageBoxText(box), L"Ошибка загрузки библиотеки qborganizer.dll");
    CloseMessageBox(box);
    DWORD_PTR answer = 0;
    EXPECT_TRUE(::SendMessageTimeoutW(panel.Window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    // The list is written again at exit, with the entry the user had.
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), kAlarmList);
}

TEST(Faults, DamagedPluginListIsKeptAsideBeforeTheExitRewritesIt) {
    const std::string damaged = std::string(kAlarmList) + "other.dll\r\nOther\r\nyes\r\nlast.dll\r\nLast\r\n1\r\n";
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbplugins.dat", damaged); });
    ASSERT_TRUE(panel.Window());
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
    const std::wstring text = MessageBoxText(box);
    EXPECT_EQ(text.rfind(L"'yes' is not a valid integer value", 0), 0u) << std::string(text.begin(), text.end());
    EXPECT_NE(text.find(L"qbplugins.dat.bak"), std::wstring::npos) << "the box names the copy";
    CloseMessageBox(box);
    EXPECT_EQ(panel.Close(), 0u);
    // What was read is written back; the entries after the damage are in the copy.
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat.bak"), damaged);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat").rfind(kAlarmList, 0), 0u);
}

TEST(Faults, UnwritableFolderIsReportedAndKeepsTheFiles) {
    Panel panel({L"C:\\Tools\\added.exe"}, [&](const TempDir& d) {
        WriteBytes(d / L"qbsettings.dat", ManyButtons(2, 3));
        WriteBytes(d / L"qbplugins.dat", kAlarmList);
    });
    ASSERT_TRUE(panel.Window());
    // The forwarded path is saved soon after it came; a second one waits for the exit.
    ASSERT_TRUE(WaitFor([&] {
        return ReadBytes(panel.Folder() / L"qbsettings.dat").find("C:\\Tools\\added.exe") != std::string::npos;
    }));
    const std::string original = ReadBytes(panel.Folder() / L"qbsettings.dat");
    const std::wstring second = panel.Folder() / L"second.txt";
    WriteBytes(second, "x");
    ImmutableFolder frozen(panel.Folder().Path());
    ASSERT_TRUE(frozen.Ok()) << "chattr +i is needed for this test";
    ASSERT_TRUE(DropFiles(panel.Window(), panel.Proc().Pid(), {second}));
    ASSERT_TRUE(WaitFor([&] { return Buttons(ShownTabPage(panel.Window())).size() == 5; }));
    ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
    // Both saves fail and are reported; the program still ends.
    std::vector<std::wstring> texts;
    while (panel.Proc().Running()) {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr || !panel.Proc().Running(); },
                     15000))
            break;
        if (!box) break;
        texts.push_back(MessageBoxText(box));
        CloseMessageBox(box);
        WaitFor([&] { return !::IsWindow(box); }, 5000);
    }
    EXPECT_TRUE(panel.Proc().WaitExit(15000));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find(L"qbsettings.dat"), std::wstring::npos) << std::string(texts[0].begin(), texts[0].end());
    EXPECT_NE(texts[1].find(L"qbplugins.dat"), std::wstring::npos);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat"), original);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbplugins.dat"), kAlarmList);
}

// The new file is complete beside the old one, but the old one cannot be replaced:
// another program holds it open without letting it be deleted. The replace is tried
// again; let go meanwhile, the save goes through; never let go, the user is told and
// the old file stays whole.
TEST(Faults, RefusedReplaceIsTriedAgainThenReported) {
    struct Case {
        const char* name;
        bool letGo;
    };
    const Case cases[] = {{"let go", true}, {"held for good", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = ManyButtons(1, 2);
        Panel panel({L"C:\\Tools\\added.exe"}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", original); });
        ASSERT_TRUE(panel.Window());
        const std::wstring file = panel.Folder() / L"qbsettings.dat";
        const std::wstring temp = file + L".tmp";
        ASSERT_TRUE(WaitFor([&] { return ReadBytes(file).find("added.exe") != std::string::npos; }));
        const std::string before = ReadBytes(file);
        qb::ui::UniqueHandle held(HoldWithoutDelete(file));
        ASSERT_TRUE(held);
        // A change for the exit to save.
        const std::wstring more = panel.Folder() / L"more.txt";
        WriteBytes(more, "x");
        ASSERT_TRUE(DropFiles(panel.Window(), panel.Proc().Pid(), {more}));
        ASSERT_TRUE(WaitFor([&] { return Buttons(ShownTabPage(panel.Window())).size() == 4; }));
        ::PostMessageW(panel.Window(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return ReadBytes(temp).find("more.txt") != std::string::npos; }, 15000))
            << "the new file complete beside the old one";
        if (c.letGo) {
            held.reset();
            EXPECT_TRUE(panel.Proc().WaitExit(15000));
            EXPECT_EQ(FindMessageBox(panel.Proc().Pid()), nullptr);
            EXPECT_NE(ReadBytes(file).find("more.txt"), std::string::npos) << "saved once let go";
        } else {
            HWND box = nullptr;
            ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }, 15000));
            const std::wstring text = MessageBoxText(box);
            EXPECT_NE(text.find(L"Не могу сохранить файл " + file), std::wstring::npos);
            CloseMessageBox(box);
            EXPECT_TRUE(panel.Proc().WaitExit(15000));
            held.reset();
            EXPECT_EQ(ReadBytes(file), before) << "the old file whole";
        }
        EXPECT_FALSE(FileExists(temp)) << "nothing left beside";
    }
}

}  // namespace

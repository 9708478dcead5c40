// The commands on tabs and buttons, driven on the real panel: drops, the inline editor,
// tab and button menus, and what reaches "qbsettings.dat".
#include "harness.h"

#include <objbase.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include "../../panel/Commands.h"

using namespace qbt;

namespace {

std::vector<std::wstring> Hints(HWND page) {
    std::vector<std::wstring> out;
    for (const auto& b : Buttons(page)) out.push_back(b.hint);
    return out;
}

HWND InlineEditor(HWND panel) {
    return FindChild(panel, L"Edit", [](const std::wstring&) { return true; });
}

void Command(HWND panel, UINT id, HWND button = nullptr) {
    ::SendMessageW(panel, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(button));
}

bool MakeShortcut(const std::wstring& lnk, const std::wstring& target, const std::wstring& args,
                  const std::wstring& dir, const std::wstring& icon, int iconIndex, int show) {
    ::CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return false;
    link->SetPath(target.c_str());
    link->SetArguments(args.c_str());
    link->SetWorkingDirectory(dir.c_str());
    link->SetIconLocation(icon.c_str(), iconIndex);
    link->SetShowCmd(show);
    IPersistFile* file = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
    if (ok) ok = SUCCEEDED(file->Save(lnk.c_str(), TRUE));
    if (file) file->Release();
    link->Release();
    return ok;
}

std::wstring SystemNotepad() {
    wchar_t dir[MAX_PATH];
    ::GetSystemDirectoryW(dir, MAX_PATH);
    return std::wstring(dir) + L"\\notepad.exe";
}

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace

TEST(Commands, DroppedFilesBecomeButtonsInDropOrder) {
    TempDir files;
    WriteBytes(files / L"report.txt", "x");
    const std::wstring folder = files / L"Plain";
    // A folder with a further attribute bit (Wine keeps no read-only bit on folders; a
    // dot-named folder is reported hidden).
    const std::wstring readOnly = files / L".Docs.ro";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    ::CreateDirectoryW(readOnly.c_str(), nullptr);
    ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(::GetFileAttributesW(readOnly.c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
    const std::wstring lnk = files / L"Notepad.lnk";
    ASSERT_TRUE(MakeShortcut(lnk, SystemNotepad(), L"/a readme.txt", L"C:\\work", L"%SystemRoot%\\system32\\shell32.dll",
                             3, SW_SHOWMAXIMIZED));

    Panel panel;
    ASSERT_TRUE(panel.Window());
    ASSERT_TRUE(DropFiles(panel.Window(), panel.Proc().Pid(), {files / L"report.txt", folder, readOnly, lnk}));
    HWND page = ShownTabPage(panel.Window());
    ASSERT_TRUE(WaitFor([&] { return Buttons(page).size() == 4; }));
    EXPECT_EQ(Hints(page), (std::vector<std::wstring>{L"report", folder, L".Docs", L"Notepad"}));
    ::SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_DIRECTORY);

    EXPECT_EQ(panel.Close(), 0u);
    const std::string saved = ReadBytes(panel.Folder() / L"qbsettings.dat");
    wchar_t windows[MAX_PATH];
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    // Target, kind, tooltip, icon file, icon index, folder, parameters, show command.
    const std::string shortcutButton = Narrow(SystemNotepad()) + "\r\n0\r\nNotepad\r\n" + Narrow(windows) +
                                       "\\system32\\shell32.dll\r\n3\r\nC:\\work\r\n/a readme.txt\r\n";
    EXPECT_NE(saved.find(shortcutButton), std::string::npos) << saved;
    EXPECT_NE(saved.find(Narrow(folder) + "\r\n2\r\n"), std::string::npos) << "a folder button";
    EXPECT_NE(saved.find(Narrow(readOnly) + "\r\n0\r\n.Docs\r\n"), std::string::npos) << "such a folder: a file";
}

TEST(Commands, InlineEditorAddsLinksAndRenamesTabs) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    HWND edit = InlineEditor(panel.Window());
    ASSERT_TRUE(edit);
    Command(panel.Window(), qb::kCmdAddLink);
    ASSERT_TRUE(::IsWindowVisible(edit));
    EXPECT_EQ(EditText(edit), L"http://");
    ::SendMessageW(edit, WM_CHAR, 13, 0);
    EXPECT_FALSE(::IsWindowVisible(edit));
    HWND page = ShownTabPage(panel.Window());
    EXPECT_EQ(Hints(page), (std::vector<std::wstring>{L"http://"})) << "a link button for http://";

    Command(panel.Window(), qb::kCmdAddLink);
    ::SendMessageW(edit, WM_CHAR, 27, 0);
    EXPECT_FALSE(::IsWindowVisible(edit));
    EXPECT_EQ(Buttons(page).size(), 1u) << "Escape adds nothing";

    // A double-click on the tab bar opens the editor on the tab's name, in mode 0.
    HWND tabBar = ::GetParent(edit);
    PostDoubleClick(tabBar, 30, 6);
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(edit); }));
    EXPECT_EQ(EditText(edit), L"New");
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Работа"));
    ::SendMessageW(edit, WM_CHAR, 13, 0);
    EXPECT_EQ(WindowText(page), L"Работа");
    EXPECT_EQ(Buttons(page).size(), 1u);

    EXPECT_EQ(panel.Close(), 0u);
    panel.Restart();
    page = ShownTabPage(panel.Window());
    EXPECT_EQ(WindowText(page), L"Работа") << "the change comes back after a restart";
    EXPECT_EQ(Hints(page), (std::vector<std::wstring>{L"http://"}));
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(Commands, TabsAreAddedAndDeleted) {
    Panel panel({L"C:\\nowhere\\one.txt", L"C:\\nowhere\\two.txt"});
    ASSERT_TRUE(panel.Window());
    HWND edit = InlineEditor(panel.Window());
    Command(panel.Window(), qb::kCmdAddTab);
    ASSERT_TRUE(::IsWindowVisible(edit));
    // A click on the tab bar drops the editor: the new tab stays, shown, without a name.
    RECT r;
    ::GetWindowRect(panel.Window(), &r);
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + 20) + " " + std::to_string(r.top + 70) + " click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(edit); }));
    EXPECT_EQ(TabPages(panel.Window()).size(), 2u);
    EXPECT_EQ(WindowText(ShownTabPage(panel.Window())), L"");
    EXPECT_TRUE(Buttons(ShownTabPage(panel.Window())).empty());

    // Deleting the shown (second) tab shows the first.
    Command(panel.Window(), qb::kCmdDeleteTab);
    EXPECT_EQ(TabPages(panel.Window()).size(), 1u);
    EXPECT_EQ(WindowText(ShownTabPage(panel.Window())), L"New");
    EXPECT_EQ(Buttons(ShownTabPage(panel.Window())).size(), 2u);

    // Deleting the only tab with its buttons leaves one empty tab "New".
    Command(panel.Window(), qb::kCmdDeleteTab);
    ASSERT_EQ(TabPages(panel.Window()).size(), 1u);
    EXPECT_EQ(WindowText(ShownTabPage(panel.Window())), L"New");
    EXPECT_TRUE(Buttons(ShownTabPage(panel.Window())).empty());
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(Commands, ButtonMenuStatesAndDelete) {
    // Five buttons on the first tab, two on the second.
    std::string s = "Quillbank Settings File\r\n\x04" "A\r\n236\r\n433\r\n255\r\nFALSE\r\nFALSE\r\n145\r\n0\r\n7\r\n"
                    "TRUE\r\nTRUE\r\n\x04" "P\r\n\x04" "I\r\n";
    auto tab = [&s](const char* name) { s += std::string("\x02\r\n") + name + "\r\n"; };
    auto button = [&s](const std::string& target, int kind) {
        s += target + "\r\n" + std::to_string(kind) + "\r\n\r\n\r\n0\r\n\r\n\r\n1\r\n";
    };
    tab("First");
    button("http://example.org/", 1);
    for (int i = 2; i <= 5; ++i) button("C:\\nowhere\\b" + std::to_string(i) + ".txt", 0);
    tab("Second");
    button("C:\\nowhere\\c1.txt", 0);
    button("C:\\nowhere\\c2.txt", 0);
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", s); });
    ASSERT_TRUE(panel.Window());
    HWND page = ShownTabPage(panel.Window());
    auto buttons = Buttons(page);
    ASSERT_EQ(buttons.size(), 5u);

    // A real right click opens the button menu; which of "Добавить", "Редактировать",
    // "Удалить", "Свойства", "Свернуть" are greyed depends on what was clicked (nothing
    // was moved or deleted, so there is nothing to undo and no row for it).
    auto greyedAt = [&](int x, int y) {
        std::vector<bool> greyed;
        EXPECT_EQ(Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 3"), 0);
        HWND menu = nullptr;
        if (!WaitFor([&] { return (menu = MenuReady(panel.Proc().Pid())) != nullptr; })) return greyed;
        EXPECT_EQ(Xdotool("mousemove 1000 700"), 0);  // off the menu, which would light an entry
        for (const auto& row : MenuRows(menu)) greyed.push_back(row.grayed);
        EXPECT_EQ(Xdotool("mousemove 1000 10 click 1"), 0);  // closes it
        EXPECT_TRUE(WaitFor([&] { return VisibleMenu(panel.Proc().Pid()) == nullptr; }));
        return greyed;
    };
    RECT b0, b1, p;
    ::GetWindowRect(buttons[0].window, &b0);
    ::GetWindowRect(buttons[1].window, &b1);
    ::GetWindowRect(page, &p);
    EXPECT_EQ(greyedAt(b0.left + 18, b0.top + 18), (std::vector<bool>{false, false, false, true, false}))
        << "a link has no properties";
    EXPECT_EQ(greyedAt(p.right - 10, p.bottom - 10), (std::vector<bool>{false, true, true, true, false}))
        << "an empty part of the page";
    // Its commands then act on the button clicked last (the menu sends its command
    // without naming the button).
    EXPECT_EQ(greyedAt(b1.left + 18, b1.top + 18), (std::vector<bool>{false, false, false, false, false}));

    // "Удалить" on the second of five: 3 to 5 move back one cell; later tags go down on every tab.
    Command(panel.Window(), qb::kCmdDeleteButton);
    buttons = Buttons(page);
    ASSERT_EQ(buttons.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons[i].tag, i);
        EXPECT_EQ(buttons[i].rect.left, i * 36 + 1);
    }
    EXPECT_EQ(buttons[1].hint, L"b3");
    // A tab not yet shown gets its button windows once the panel is idle.
    std::vector<int> secondTags;
    EXPECT_TRUE(WaitFor([&] {
        secondTags.clear();
        for (HWND p : TabPages(panel.Window()))
            if (WindowText(p) == L"Second")
                for (const auto& b : Buttons(p)) secondTags.push_back(b.tag);
        return secondTags.size() == 2;
    }));
    EXPECT_EQ(secondTags, (std::vector<int>{4, 5}));
    EXPECT_EQ(panel.Close(), 0u);
    const std::string saved = ReadBytes(panel.Folder() / L"qbsettings.dat");
    EXPECT_EQ(saved.find("b2.txt"), std::string::npos) << "the deleted button is gone from the file";
    EXPECT_NE(saved.find("b3.txt"), std::string::npos);
}

TEST(Commands, HotSpotsOpenTheirMenusAndHelp) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    RECT r;
    ::GetWindowRect(panel.Window(), &r);
    // "Меню OFF" at (54, 19) and "QB Меню" at (15, 19) open their menus at the cursor.
    for (int x : {54, 15}) {
        ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + x + 13) + " " + std::to_string(r.top + 32) +
                          " click 1"),
                  0);
        ASSERT_TRUE(WaitFor([&] { return MenuReady(panel.Proc().Pid()) != nullptr; })) << "hot spot at " << x;
        ASSERT_EQ(Xdotool("mousemove 1000 10 click 1"), 0);
        ASSERT_TRUE(WaitFor([&] { return VisibleMenu(panel.Proc().Pid()) == nullptr; }));
    }
    // "Помощь" at (217, 19).
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + 230) + " " + std::to_string(r.top + 32) + " click 1"), 0);
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindMessageBox(panel.Proc().Pid())) != nullptr; }));
    EXPECT_EQ(MessageBoxText(box), L"Помощь будет в финал версии...");
    CloseMessageBox(box);
    EXPECT_EQ(panel.Close(), 0u);
}

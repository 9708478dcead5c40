// "Отменить удаление" on the real panel: a deleted tab with its buttons, and a deleted
// button, come back whole and in their places, from the menu that deleted them or with
// Ctrl+Z, until the next change.
#include "harness.h"
#include "harness_dpi.h"
#include "harness_icons.h"
#include "harness_settings.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include "Commands.h"

using namespace qbt;

namespace {

std::string Button(const std::string& target, const std::string& hint, const std::string& iconFile, int iconIndex,
                   const std::string& dir, const std::string& params, int show) {
    return target + "\r\n0\r\n" + hint + "\r\n" + iconFile + "\r\n" + std::to_string(iconIndex) + "\r\n" + dir +
           "\r\n" + params + "\r\n" + std::to_string(show) + "\r\n";
}

// Three tabs; the middle one holds buttons with every field set and icons of their own.
std::string ThreeTabs(const std::wstring& testBin) {
    const std::string rec(testBin.begin(), testBin.end());
    std::string s = "Quillbank Settings File\r\n\x04" "A\r\n236\r\n433\r\n255\r\nFALSE\r\nFALSE\r\n145\r\n0\r\n7\r\n"
                    "FALSE\r\nTRUE\r\n\x04" "P\r\n\x04" "I\r\n";
    s += "\x02\r\nFirst\r\n" + Button("C:\\nowhere\\f1.txt", "f1", "", 0, "C:\\nowhere", "", 1);
    s += "\x02\r\nSecond\r\n" + Button(rec + "\\launchrec.exe", "Rec two", rec + "\\launchrec.exe", 2, "C:\\work",
                                       "/a /b", 3) +
         Button("C:\\nowhere\\s2.txt", "s2", "", 0, "C:\\nowhere", "-x", 6) +
         Button(rec + "\\launchrec.exe", "Rec one", rec + "\\launchrec.exe", 1, "C:\\", "", 1);
    s += "\x02\r\nThird\r\n" + Button("C:\\nowhere\\t1.txt", "t1", "", 0, "C:\\nowhere", "", 1);
    return s;
}

// Opens the tab menu with a real right click on the tab bar; its entries as drawn.
std::vector<MenuRow> OpenTabMenu(Panel& panel) {
    const POINT at = TabBarPoint(panel.Window(), 40);
    EXPECT_EQ(Xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 3"), 0);
    HWND menu = nullptr;
    if (!WaitFor([&] { return (menu = MenuReady(panel.Proc().Pid())) != nullptr; })) return {};
    EXPECT_EQ(Xdotool("mousemove 1000 700"), 0);
    return MenuRows(menu);
}

void ChooseRow(Panel& panel, const std::vector<MenuRow>& rows, size_t k) {
    HWND menu = VisibleMenu(panel.Proc().Pid());
    ASSERT_TRUE(menu);
    ASSERT_LT(k, rows.size());
    RECT m;
    ::GetWindowRect(menu, &m);
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(m.left + 30) + " " + std::to_string(rows[k].y) + " click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(panel.Proc().Pid()) == nullptr; }));
    // Off the buttons, which a resting pointer would light.
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
}

void CloseMenu(Panel& panel) {
    ASSERT_EQ(Xdotool("mousemove 1000 10 click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return VisibleMenu(panel.Proc().Pid()) == nullptr; }));
}

struct PageView {
    std::vector<std::wstring> hints;
    std::vector<int> tags;
    std::vector<LONG> lefts;
    std::vector<uint32_t> pixels;
    bool settled = false;  // every button showed its own icon, and the row held still
};

std::string Describe(const PageView& v) {
    std::string out;
    for (size_t i = 0; i < v.hints.size(); ++i)
        out += std::string(v.hints[i].begin(), v.hints[i].end()) + "#" + std::to_string(v.tags[i]) + "@" +
               std::to_string(v.lefts[i]) + " ";
    return out;
}

// An icon of a file by its index, at a size: the file's image of that size where it has one.
HICON IconAtSize(const std::wstring& file, int index, int side) {
    HICON icon = nullptr;
    const UINT n = ::PrivateExtractIconsW(file.c_str(), index, side, side, &icon, nullptr, 1, LR_DEFAULTCOLOR);
    return n == 0 || n == 0xFFFFFFFF ? nullptr : icon;
}

// The icon a button of the second tab shows at its side (32 px at 100 %, scaled with the
// DPI), taken by the test itself from the same source: a program's icon by its index, a
// document's from where the shell takes it (the shell's own large icon where it names no
// file, and the application icon for a file that is not there).
qb::ui::UniqueIcon OwnIcon(const std::wstring& hint, int side) {
    const std::wstring rec = TestBinDir() + L"\\launchrec.exe";
    if (hint == L"Rec two" || hint == L"Rec one") {
        const int index = hint == L"Rec two" ? 2 : 1;
        if (side != 32) return qb::ui::UniqueIcon(IconAtSize(rec, index, side));
        HICON icon = ::ExtractIconW(::GetModuleHandleW(nullptr), rec.c_str(), index);
        return qb::ui::UniqueIcon(icon == reinterpret_cast<HICON>(1) ? nullptr : icon);
    }
    const std::wstring target = L"C:\\nowhere\\" + hint + L".txt";
    SHFILEINFOW info{};
    if (side != 32 && ::SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICONLOCATION) &&
        info.szDisplayName[0]) {
        if (HICON icon = IconAtSize(info.szDisplayName, info.iIcon, side)) return qb::ui::UniqueIcon(icon);
    }
    if (::SHGetFileInfoW(target.c_str(), 0, &info, sizeof(info), SHGFI_ICON) && info.hIcon)
        return qb::ui::UniqueIcon(info.hIcon);
    if (side == 32) return qb::ui::UniqueIcon(::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION)));
    return qb::ui::UniqueIcon(static_cast<HICON>(::LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, side, side, 0)));
}

// Whether the button on screen shows the icon the test took itself (the panel reads
// some icons on a worker thread and shows a placeholder until then).
bool ShowsOwnIcon(const ButtonView& b) {
    const int side = AtDpi(32, StartDpi());
    return ShowsIcon(b.window, OwnIcon(b.hint, side).get(), side);
}

PageView View(HWND page) {
    PageView v;
    const std::vector<ButtonView> buttons = Buttons(page);
    for (const ButtonView& b : buttons) {
        v.hints.push_back(b.hint);
        v.tags.push_back(b.tag);
        v.lefts.push_back(b.rect.left);
    }
    RECT r;
    ::GetWindowRect(page, &r);
    r.bottom = r.top + AtDpi(40, StartDpi());  // the row of buttons
    std::vector<uint32_t> previous;
    // Drawn with the real icons, and held still.
    v.settled = WaitFor([&] {
        for (const ButtonView& b : buttons) {
            if (!ShowsOwnIcon(b)) {
                v.pixels.clear();
                return false;
            }
        }
        previous.swap(v.pixels);
        v.pixels = CaptureScreen(r);
        return v.pixels == previous;
    });
    return v;
}

}  // namespace

TEST(UndoDelete, DeletedTabComesBackWholeFromTheTabMenuAndAfterARestart) {
    // The pointer away from where the panel shows: no button is lit in any picture.
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
    Panel panel({}, [](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", ThreeTabs(TestBinDir())); });
    ASSERT_TRUE(panel.Window());
    // The file as the panel itself writes it.
    ASSERT_EQ(panel.Close(), 0u);
    const std::string original = ReadBytes(panel.Folder() / L"qbsettings.dat");
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    ::PostMessageW(panel.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    ASSERT_TRUE(WaitFor([&] { return WindowText(ShownTabPage(panel.Window())) == L"Second"; }));
    const PageView before = View(ShownTabPage(panel.Window()));
    ASSERT_TRUE(before.settled) << "each button shows its own icon";
    ASSERT_EQ(before.hints, (std::vector<std::wstring>{L"Rec two", L"s2", L"Rec one"}));
    HWND bar = TabBar(panel.Window());
    ASSERT_TRUE(bar);
    ASSERT_EQ(WindowText(bar), L"Second");

    // "Добавить закладку", "Удалить закладку", "Свойства закладки", the three tabs.
    auto rows = OpenTabMenu(panel);
    ASSERT_EQ(rows.size(), 6u);
    ChooseRow(panel, rows, 1);
    ASSERT_TRUE(WaitFor([&] { return TabPages(panel.Window()).size() == 2u; }));
    EXPECT_EQ(WindowText(ShownTabPage(panel.Window())), L"First");
    // The tab bar says how many buttons went with the tab, for a few seconds.
    const std::wstring note = WindowText(bar);
    EXPECT_NE(note.find(L"3"), std::wstring::npos) << std::string(note.begin(), note.end());
    EXPECT_NE(note, L"First");

    // Now the menu offers "Отменить удаление" after "Удалить закладку".
    rows = OpenTabMenu(panel);
    ASSERT_EQ(rows.size(), 6u) << "two tabs and the new entry";
    ChooseRow(panel, rows, 2);
    ASSERT_TRUE(WaitFor([&] { return TabPages(panel.Window()).size() == 3u; }));
    ASSERT_TRUE(WaitFor([&] { return WindowText(ShownTabPage(panel.Window())) == L"Second"; }));
    EXPECT_EQ(WindowText(bar), L"Second");
    const PageView after = View(ShownTabPage(panel.Window()));
    EXPECT_EQ(after.hints, before.hints);
    EXPECT_EQ(after.tags, before.tags);
    EXPECT_EQ(after.lefts, before.lefts);
    // Painted once the panel gets to it: wait for the look, not for the first still picture.
    EXPECT_TRUE(WaitFor([&] { return View(ShownTabPage(panel.Window())).pixels == before.pixels; }))
        << "the buttons look as they did (their icons)";
    // Put back once: the entry is gone again.
    rows = OpenTabMenu(panel);
    EXPECT_EQ(rows.size(), 6u);
    CloseMenu(panel);

    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat"), original) << "every tab, button and field as before";
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    ::PostMessageW(panel.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    ASSERT_TRUE(WaitFor([&] { return WindowText(ShownTabPage(panel.Window())) == L"Second"; }));
    EXPECT_EQ(View(ShownTabPage(panel.Window())).hints, before.hints);
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(UndoDelete, DeletedButtonComesBackWithCtrlZUntilTheNextChange) {
    // The pointer away from where the panel shows: no button is lit in any picture.
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
    Panel panel({}, [](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", ThreeTabs(TestBinDir())); });
    ASSERT_TRUE(panel.Window());
    ASSERT_EQ(panel.Close(), 0u);
    const std::string original = ReadBytes(panel.Folder() / L"qbsettings.dat");
    panel.Restart();
    ASSERT_TRUE(panel.Window());
    ::PostMessageW(panel.Window(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    ASSERT_TRUE(WaitFor([&] { return WindowText(ShownTabPage(panel.Window())) == L"Second"; }));
    HWND page = ShownTabPage(panel.Window());
    const PageView before = View(page);
    ASSERT_TRUE(before.settled) << "each button shows its own icon";

    // "Удалить" on the middle button; Ctrl+Z on the panel puts it back in its cell.
    ::SendMessageW(panel.Window(), WM_COMMAND, qb::kCmdDeleteButton, reinterpret_cast<LPARAM>(Buttons(page)[1].window));
    ASSERT_EQ(Buttons(page).size(), 2u);
    const POINT bar = TabBarPoint(panel.Window(), 200);
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(bar.x) + " " + std::to_string(bar.y) + " click 1"), 0);
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == panel.Window(); }));
    ASSERT_EQ(Xdotool("mousemove 1000 700"), 0);
    ASSERT_TRUE(PressKeys({VK_CONTROL, 'Z'}));
    // Back once it stands in its cell with its tag (the panel lays it out after making it).
    ASSERT_TRUE(WaitFor([&] {
        const PageView v = View(page);
        return v.hints == before.hints && v.tags == before.tags && v.lefts == before.lefts;
    })) << Describe(View(page)) << " instead of " << Describe(before);
    EXPECT_TRUE(WaitFor([&] { return View(page).pixels == before.pixels; }));

    // Deleted again, then a change: nothing is put back any more.
    ::SendMessageW(panel.Window(), WM_COMMAND, qb::kCmdDeleteButton, reinterpret_cast<LPARAM>(Buttons(page)[1].window));
    ASSERT_TRUE(DropFiles(panel.Window(), panel.Proc().Pid(), {L"C:\\nowhere\\new.txt"}));
    ASSERT_TRUE(WaitFor([&] { return Buttons(page).size() == 3u; }));
    ::SendMessageW(panel.Window(), WM_COMMAND, qb::kCmdUndoDelete, 0);
    EXPECT_EQ(Buttons(page).size(), 3u);
    std::vector<std::wstring> hints;
    for (const ButtonView& b : Buttons(page)) hints.push_back(b.hint);
    EXPECT_EQ(hints, (std::vector<std::wstring>{L"Rec two", L"Rec one", L"new"}));
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_NE(ReadBytes(panel.Folder() / L"qbsettings.dat"), original);
}

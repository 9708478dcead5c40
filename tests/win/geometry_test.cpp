// The sizes and places of the windows and their controls, measured on the running
// windows from outside: the panel at several widths, its header, the item editor, the
// settings window's pages and the alarm plug-in's three windows.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"
#include "harness_edit.h"
#include "harness_plugin.h"
#include "harness_settings.h"
#include "u_EditIds.h"

using namespace qbt;

namespace {



RECT ClientOf(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return r;
}

// One expected control: left and top within its reference area, and its size (a
// negative size is not checked: the place of a label is given, its size is not).
struct Expect {
    const char* name;
    HWND window;
    int left, top, width, height;
};

// Checks each control against the table, in the client coordinates of reference moved by
// origin (the 1-pixel frame of the plug-in's windows, inside which their controls lie).
void CheckRects(HWND reference, POINT origin, const std::vector<Expect>& table) {
    for (const Expect& e : table) {
        ASSERT_TRUE(e.window) << e.name << " not found";
        RECT r = RectIn(e.window, reference);
        ::OffsetRect(&r, -origin.x, -origin.y);
        EXPECT_EQ(r.left, e.left) << e.name << " at " << ShowRect(r);
        EXPECT_EQ(r.top, e.top) << e.name << " at " << ShowRect(r);
        if (e.width >= 0) {
            EXPECT_EQ(r.right - r.left, e.width) << e.name << " at " << ShowRect(r);
        }
        if (e.height >= 0) {
            EXPECT_EQ(r.bottom - r.top, e.height) << e.name << " at " << ShowRect(r);
        }
    }
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(HWND w) { return ToUtf8(ClassOf(w) + L" \"" + WindowText(w) + L"\""); }

// The visible direct children of a window.
std::vector<HWND> VisibleChildren(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (::IsWindowVisible(c)) out.push_back(c);
    return out;
}

// Every visible control of the area lies wholly inside it, and no two overlap (a group
// box holds others by design; a tooltip window is no control).
void CheckTidy(HWND area, const std::string& what) {
    const RECT client = ClientOf(area);
    std::vector<std::pair<HWND, RECT>> controls;
    for (HWND c : VisibleChildren(area)) {
        const RECT r = RectIn(c, area);
        EXPECT_TRUE(Inside(r, client)) << what << ": " << Describe(c) << " at " << ShowRect(r) << " leaves "
                                       << ShowRect(client);
        const bool group = ClassOf(c) == L"Button" && (::GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        if (!group) controls.push_back({c, r});
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            RECT both{};
            EXPECT_FALSE(::IntersectRect(&both, &controls[i].second, &controls[j].second))
                << what << ": " << Describe(controls[i].first) << " at " << ShowRect(controls[i].second) << " overlaps "
                << Describe(controls[j].first) << " at " << ShowRect(controls[j].second);
        }
}

// A settings file: hook and hotkey off, kept open, at (100, 100), one tab "Tab" with
// buttons on files that need not exist.
std::string PanelSettings(int iconsPerRow, int buttons) {
    std::string s;
    auto line = [&s](const std::string& text) { s += text + "\r\n"; };
    line("Quillbank Settings File");
    line("\x04" "Application Settings");
    for (const char* v : {"100", "100", "255", "FALSE", "FALSE", "145", "0"}) line(v);
    line(std::to_string(iconsPerRow));
    line("FALSE");
    line("TRUE");
    line("\x04" "Program List");
    line("\x04" "Items List");
    line("\x02");
    line("Tab");
    for (int i = 1; i <= buttons; ++i)
        for (const std::string& v : {"C:\\nowhere\\file" + std::to_string(i) + ".txt", std::string("0"),
                                     std::string(), std::string(), std::string("0"), std::string(), std::string(),
                                     std::string("1")})
            line(v);
    return s;
}

HWND Label(HWND root, const std::wstring& text) { return Descendant(root, L"TLabel3D", text); }

}  // namespace

// ---- the panel

TEST(Geometry, PanelLayoutFollowsIconsPerRow) {
    struct Case {
        int perRow, buttons, width, height;
    };
    // Width IconsPerRow x 36 + 8; height 78 + rows x 36 + 8 for the fullest tab.
    for (const Case c : {Case{10, 12, 368, 158}, Case{16, 17, 584, 158}, Case{12, 25, 440, 194}}) {
        SCOPED_TRACE(std::to_string(c.perRow) + " per row");
        Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", PanelSettings(c.perRow, c.buttons)); });
        HWND w = panel.Window();
        ASSERT_TRUE(w);
        RECT wr{};
        ::GetWindowRect(w, &wr);
        EXPECT_EQ(wr.right - wr.left, c.width);
        EXPECT_EQ(wr.bottom - wr.top, c.height);
        const RECT client = ClientOf(w);
        EXPECT_EQ(client.right, c.width) << "no frame around the client area";

        HWND header = Descendant(w, L"TPanel", L"Panel2");
        HWND picture = Label(w, L"Label3D1");
        HWND tabBar = Descendant(w, L"TPanel", L"Tab");
        HWND area = Descendant(w, L"TPanel", L"Panel1");
        HWND page = ShownTabPage(w);
        CheckRects(w, {0, 0},
                   {{"header Panel2", header, 0, 0, c.width, 64},
                    {"tab bar", tabBar, 0, 64, c.width, 14},
                    {"button area Panel1", area, 0, 78, c.width, c.height - 78}});
        CheckRects(header, {0, 0}, {{"title picture Label3D1", picture, 0, 0, c.width, 64}});
        CheckRects(area, {0, 0}, {{"tab page", page, 0, 0, c.width, c.height - 78}});
        HWND clock = FindChild(picture, L"TLabel3D", [](const std::wstring& t) {
            return t == L"Panel" || (t.find(L'.') != std::wstring::npos && t.find(L':') != std::wstring::npos);
        });
        // The header's spots keep their places whatever the width.
        CheckRects(picture, {0, 0},
                   {{"close box", Label(picture, L"Свернуть"), 3, 3, 8, 8},
                    {"QB Меню", Label(picture, L"QB Меню"), 15, 19, 26, 26},
                    {"Меню OFF", Label(picture, L"Меню OFF"), 54, 19, 26, 26},
                    {"CD-ROM", Label(picture, L"CD-ROM"), 94, 19, 26, 26},
                    {"Настройки", Label(picture, L"Настройки"), 137, 19, 26, 26},
                    {"Plugins", Label(picture, L"Plugins"), 174, 19, 26, 26},
                    {"Помощь", Label(picture, L"Помощь"), 217, 19, 26, 26},
                    {"clock", clock, 36, 50, 193, 14}});
        // The inline editor, hidden, lies within the tab bar.
        HWND rename = ::FindWindowExW(tabBar, nullptr, L"Edit", nullptr);
        ASSERT_TRUE(rename);
        const RECT er = RectIn(rename, tabBar);
        EXPECT_EQ(er.right - er.left, 161);
        EXPECT_EQ(er.bottom - er.top, 12);
        EXPECT_TRUE(Inside(er, ClientOf(tabBar))) << ShowRect(er);

        // Cells row by row, IconsPerRow wide; the last column still inside the page.
        const auto buttons = Buttons(page);
        ASSERT_EQ(static_cast<int>(buttons.size()), c.buttons);
        for (int i = 0; i < c.buttons; ++i) {
            const RECT& b = buttons[static_cast<size_t>(i)].rect;
            EXPECT_EQ(b.left, (i % c.perRow) * 36 + 1) << "button " << i + 1;
            EXPECT_EQ(b.top, (i / c.perRow) * 36 + 1) << "button " << i + 1;
            EXPECT_EQ(b.right - b.left, 36);
            EXPECT_EQ(b.bottom - b.top, 36);
            EXPECT_TRUE(Inside(b, ClientOf(page))) << "button " << i + 1 << " at " << ShowRect(b);
        }
        EXPECT_EQ(panel.Close(), 0u);
    }
}

TEST(Geometry, HotSpotActsOnItsWholeSquareAndNotBeyond) {
    // "QB Меню", 26 x 26 at (15, 19): its corner pixels open the menu, the pixels just
    // outside each edge fall on the title picture, which does nothing on a click.
    Panel panel({}, [](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", PanelSettings(7, 1)); });
    ASSERT_TRUE(panel.Window());
    const DWORD pid = panel.Proc().Pid();
    RECT r{};
    ::GetWindowRect(panel.Window(), &r);
    auto click = [&](int x, int y) {
        ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + x) + " " + std::to_string(r.top + y) + " click 1"), 0);
    };
    struct Point {
        int x, y;
        bool acts;
    };
    const Point points[] = {{15, 19, true},  {40, 19, true},  {15, 44, true},  {40, 44, true},
                            {14, 30, false}, {41, 30, false}, {27, 18, false}, {27, 45, false}};
    for (const Point& p : points) {
        click(p.x, p.y);
        if (p.acts) {
            EXPECT_TRUE(WaitFor([&] { return MenuReady(pid) != nullptr; })) << "(" << p.x << ", " << p.y << ")";
            ASSERT_EQ(Xdotool("mousemove 1010 10 click 1"), 0);
            ASSERT_TRUE(WaitFor([&] { return VisibleMenu(pid) == nullptr; }));
        } else {
            // A menu the click opens is up before the panel takes its next message.
            ASSERT_TRUE(panel.Settle());
            EXPECT_EQ(VisibleMenu(pid), nullptr) << "(" << p.x << ", " << p.y << ")";
            if (VisibleMenu(pid)) {
                ASSERT_EQ(Xdotool("mousemove 1010 10 click 1"), 0);
                ASSERT_TRUE(WaitFor([&] { return VisibleMenu(pid) == nullptr; }));
            }
        }
    }
    RECT now{};
    ::GetWindowRect(panel.Window(), &now);
    EXPECT_EQ(now.left, r.left) << "the clicks on the picture did not move the panel";
    EXPECT_EQ(now.top, r.top);
    EXPECT_EQ(panel.Close(), 0u);
}

// ---- the item editor

TEST(Geometry, ItemEditorControls) {
    edit::SavedButton button;
    button.Target = L"C:\\windows\\notepad.exe";
    button.IconFile = button.Target;
    button.WorkDir = L"C:\\windows";
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", edit::SettingsWithButtons({button})); });
    ASSERT_TRUE(panel.Window());
    const auto buttons = edit::ShownButtons(panel);
    ASSERT_EQ(buttons.size(), 1u);
    HWND editor = edit::OpenEditor(panel, buttons[0].window);
    ASSERT_TRUE(editor);
    auto C = [&](int id) { return edit::ControlById(editor, id); };

    const RECT client = ClientOf(editor);
    ASSERT_EQ(client.right, 251);
    ASSERT_EQ(client.bottom, 367);
    HWND strip = Descendant(editor, L"TPanel", L"Panel2");
    CheckRects(editor, {0, 0},
               {{"title strip Panel2", strip, 0, 0, 251, 15}});
    const RECT scroll = RectIn(C(qb::kIdScrollBox1), editor);
    EXPECT_EQ(scroll.right - scroll.left, 175) << "icon strip ScrollBox1";
    EXPECT_EQ(scroll.bottom - scroll.top, 57) << "icon strip ScrollBox1";
    const RECT hide = RectIn(Label(editor, L"Свернуть"), editor);
    EXPECT_EQ(hide.right - hide.left, 8);
    EXPECT_EQ(hide.bottom - hide.top, 8);
    EXPECT_TRUE(Inside(hide, RectIn(strip, editor))) << "the close glyph on the title strip, " << ShowRect(hide);
    EXPECT_TRUE(Inside(RectIn(Label(editor, L"Редактирование"), editor), RectIn(strip, editor)))
        << "the title on the strip";

    // The preview: 32 x 32, right of the strip, level with it; icons in the strip 32 high.
    const RECT box = RectIn(C(qb::kIdScrollBox1), editor), preview = RectIn(C(qb::kIdPaintBox1), editor);
    EXPECT_EQ(preview.right - preview.left, 32);
    EXPECT_EQ(preview.bottom - preview.top, 32);
    EXPECT_GE(preview.left, box.right);
    EXPECT_GE(preview.top, box.top);
    EXPECT_LE(preview.bottom, box.bottom);
    EXPECT_EQ(RectIn(C(qb::kIdImage1), editor).bottom - RectIn(C(qb::kIdImage1), editor).top, 32);

    // Top to bottom in the order of the form, each below the one before.
    const std::pair<const char*, int> order[] = {
        {"edtIconPath", qb::kIdEdtIconPath}, {"ScrollBox1", qb::kIdScrollBox1}, {"edtHint", qb::kIdEdtHint},
        {"edtPath", qb::kIdEdtPath},         {"edtWorkDir", qb::kIdEdtWorkDir}, {"edtParams", qb::kIdEdtParams},
        {"Panel1", qb::kIdPanel1},           {"cbxWinSize", qb::kIdCbxWinSize}, {"btnOk", qb::kIdBtnOk}};
    int below = RectIn(strip, editor).bottom;
    for (const auto& [name, id] : order) {
        ASSERT_TRUE(C(id)) << name;
        const RECT cr = RectIn(C(id), editor);
        EXPECT_GE(cr.top, below) << name << " at " << ShowRect(cr);
        below = cr.bottom;
    }
    // Each link "Выбрать" on the line above its edit, at its right; "Отмена" level with "Сохранить".
    for (const auto& [link, edit] : {std::pair{qb::kIdLabel3D4, qb::kIdEdtIconPath},
                                     std::pair{qb::kIdBtnChgPath, qb::kIdEdtPath},
                                     std::pair{qb::kIdSpeedButton1, qb::kIdEdtWorkDir}}) {
        const RECT l = RectIn(C(link), editor), e = RectIn(C(edit), editor);
        EXPECT_LE(l.bottom, e.top + 1) << "link " << link << " at " << ShowRect(l);
        EXPECT_GE(l.top, e.top - 20) << "link " << link << " at " << ShowRect(l);
        EXPECT_LE(l.right, e.right) << "link " << link;
        EXPECT_GT(l.left, (e.left + e.right) / 2) << "link " << link;
    }
    EXPECT_EQ(RectIn(C(qb::kIdLabel3D18), editor).top, RectIn(C(qb::kIdBtnOk), editor).top);
    // The information rows inside their white panel.
    for (int id : {qb::kIdLblName, qb::kIdLblSize, qb::kIdLblDate})
        EXPECT_TRUE(Inside(RectIn(C(id), C(qb::kIdPanel1)), ClientOf(C(qb::kIdPanel1)))) << id;
    CheckTidy(editor, "item editor");
    edit::PostClick(C(qb::kIdLabel3D18));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));
    EXPECT_EQ(panel.Close(), 0u);
}

// ---- the settings window

TEST(Geometry, SettingsWindowAndItsPages) {
    Panel panel({}, [](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", PanelSettings(7, 1)); });
    ASSERT_TRUE(panel.Window());
    HWND settings = OpenSettings(panel);
    ASSERT_TRUE(settings);
    const RECT client = ClientOf(settings);
    ASSERT_EQ(client.right, 414);
    ASSERT_EQ(client.bottom, 219);
    HWND strip = Descendant(settings, L"TPanel", L"Panel2");
    CheckRects(settings, {0, 0}, {{"title strip Panel2", strip, 0, 0, 414, 15}});
    const RECT stripRect = RectIn(strip, settings);
    for (const wchar_t* t : {L"Настройки", L"Свернуть"})
        EXPECT_TRUE(Inside(RectIn(Label(settings, t), settings), stripRect)) << ToUtf8(t) << " on the title strip";

    // The page control under the strip, the two links under it, all inside the window.
    const auto tabs = Descendants(settings, WC_TABCONTROLW);
    ASSERT_EQ(tabs.size(), 1u);
    const RECT pages = RectIn(tabs[0], settings);
    EXPECT_GE(pages.top, stripRect.bottom) << ShowRect(pages);
    EXPECT_TRUE(Inside(pages, client)) << ShowRect(pages);
    for (const wchar_t* t : {L"Сохранить", L"Закрыть"}) {
        const RECT l = RectIn(Label(settings, t), settings);
        EXPECT_GE(l.top, pages.bottom) << ToUtf8(t) << " at " << ShowRect(l);
        EXPECT_TRUE(Inside(l, client)) << ToUtf8(t) << " at " << ShowRect(l);
    }
    EXPECT_LT(RectIn(Label(settings, L"Сохранить"), settings).right, RectIn(Label(settings, L"Закрыть"), settings).left);

    // Each page lies in the page control's display area, with its controls inside it
    // and none over another.
    const wchar_t* names[] = {L"Системные", L"Программы", L"Плагины", L"О программе"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(SelectSettingsTab(settings, i), names[i]);
        HWND page = SettingsPage(settings, names[i]);
        ASSERT_TRUE(page);
        // Below the row of tabs (a tab is at least 15 high) and inside the control's frame.
        RECT display = pages;
        display.top += 15;
        ::InflateRect(&display, -1, -1);
        const RECT pr = RectIn(page, settings);
        EXPECT_TRUE(Inside(pr, display))
            << ToUtf8(names[i]) << " at " << ShowRect(pr) << ", page control " << ShowRect(pages);
        CheckTidy(page, ToUtf8(names[i]));
    }
    // The plug-in list draws 13-pixel lines; the program list's lines hold a 16 x 16 icon
    // one pixel below their top, so they are taller.
    for (const auto& [name, fits] : {std::pair{L"Программы", +[](LRESULT h) { return h >= 18; }},
                                     std::pair{L"Плагины", +[](LRESULT h) { return h == 13; }}}) {
        const auto lists = Descendants(SettingsPage(settings, name), L"ListBox");
        ASSERT_EQ(lists.size(), 1u) << ToUtf8(name);
        const LRESULT height = ::SendMessageW(lists[0], LB_GETITEMHEIGHT, 0, 0);
        EXPECT_TRUE(fits(height)) << ToUtf8(name) << ": lines " << height << " high";
    }
    PostClick(Label(settings, L"Закрыть"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(settings); }));
    EXPECT_EQ(panel.Close(), 0u);
}

// ---- the alarm plug-in's windows

TEST(Geometry, AlarmWindows) {
    // Two alarms for the list; a third, armed, fires in seconds and shows its text.
    const std::string later = RussianDateTime(LocalIn(3600));
    std::string file;
    for (const char* text : {"one", "two"}) file += later + "\r\n0\r\n\r\n" + text + "\r\n0\r\n";
    // Late enough that the list's checks are done before the reminder, centred too, covers it.
    file += RussianDateTime(LocalIn(6)) + "\r\n0\r\n\r\nnow\r\n-1\r\n";
    PluginHost host([&](const TempDir& d) { WriteBytes(d / L"qborganizer.dat", file); });
    HWND list = host.Main();
    ASSERT_TRUE(list && ::IsWindowVisible(list));

    // The list: 417 x 200 with a 1-pixel black frame; the controls lie inside the frame.
    RECT client = ClientOf(list);
    ASSERT_EQ(client.right, 417);
    ASSERT_EQ(client.bottom, 200);
    HWND grid = Grid(list);
    CheckRects(list, {1, 1},
               {{"title strip Time", Child(list, L"TLabel3D", L"Time"), 0, 0, 415, 13},
                {"Свернуть", Child(list, L"TLabel3D", L"Свернуть"), 394, 3, 8, 8},
                {"Выход", Child(list, L"TLabel3D", L"Выход"), 406, 3, 8, 8},
                {"title Label1", Child(list, L"TLabel3D", L"Будильник 1.0"), 136, 1, 156, 12},
                {"grid fills the rest", grid, 0, 13, 415, 185}});
    EXPECT_EQ(::SendMessageW(grid, LB_GETITEMHEIGHT, 0, 0), 15) << "rows 15 pixels high";
    // Each check box over its row's first cell: 4 right of it and 2 down, the cell's
    // width less 2 (20 - 2) and the row's height.
    ASSERT_TRUE(WaitFor([&] { return AlarmBoxes(list).size() >= 2; }));
    POINT gridOrigin{0, 0};
    ::ClientToScreen(grid, &gridOrigin);
    ::ScreenToClient(list, &gridOrigin);
    const auto boxes = AlarmBoxes(list);
    for (int row = 0; row < 2; ++row)
        CheckRects(list, gridOrigin,
                   {{row == 0 ? "check box of row 1" : "check box of row 2", boxes[static_cast<size_t>(row)], 4,
                     row * 15 + 2, 18, 15}});

    // The first row as the screen shows it: the grid lines right of columns 1 and 2 (20 +
    // 110 and + 120 from the left; the check box covers column 0's line) and the text
    // colours, black, navy, teal.
    const RECT gridClient = ClientOf(grid);
    POINT screenOrigin{0, 0};
    ::ClientToScreen(grid, &screenOrigin);
    const RECT row0{screenOrigin.x, screenOrigin.y, screenOrigin.x + gridClient.right, screenOrigin.y + 15};
    const int width = gridClient.right;
    std::vector<uint32_t> px;
    ASSERT_FALSE(host.Reminder() && ::IsWindowVisible(host.Reminder())) << "the row is to be read uncovered";
    ASSERT_TRUE(WaitFor([&] {
        px = CaptureScreen(row0);
        return std::count(px.begin(), px.end(), 0x008080u) > 0;  // painted, teal included
    }));
    std::vector<int> lines;
    for (int x = 24; x < width; ++x) {
        bool line = true;
        for (int y = 0; y < 15 && line; ++y) line = (px[static_cast<size_t>(y * width + x)] & 0xFFFFFF) == 0xC0C0C0;
        if (line) lines.push_back(x);
    }
    EXPECT_EQ(lines, (std::vector<int>{129, 249}));
    auto has = [&](int from, int to, uint32_t colour) {
        for (int y = 0; y < 15; ++y)
            for (int x = from; x < std::min(to, width); ++x)
                if ((px[static_cast<size_t>(y * width + x)] & 0xFFFFFF) == colour) return true;
        return false;
    };
    EXPECT_TRUE(has(24, 129, 0x000000)) << "the moment in black";
    EXPECT_FALSE(has(24, 129, 0x000080) || has(24, 129, 0x008080));
    EXPECT_TRUE(has(130, 249, 0x000080)) << "the activation in navy";
    EXPECT_FALSE(has(130, 249, 0x000000) || has(130, 249, 0x008080));
    EXPECT_TRUE(has(250, width, 0x008080)) << "the time left in teal";
    EXPECT_FALSE(has(250, width, 0x000000) || has(250, width, 0x000080));

    // The reminder: 266 x 228, a 1-pixel black frame.
    HWND reminder = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (reminder = host.Reminder()) != nullptr && ::IsWindowVisible(reminder); }, 20000));
    client = ClientOf(reminder);
    ASSERT_EQ(client.right, 266);
    ASSERT_EQ(client.bottom, 228);
    CheckRects(reminder, {1, 1},
               {{"title strip Time", Child(reminder, L"TLabel3D", L"Time"), 0, 0, 264, 13},
                {"lblCaption", Child(reminder, L"TLabel3D", L"Напоминание..."), 100, 0, 78, 12},
                {"bHide", Child(reminder, L"TLabel3D", L"Свернуть"), 3, 3, 8, 8},
                {"memText", ::FindWindowExW(reminder, nullptr, L"Edit", nullptr), 12, 20, 245, 169},
                {"Закрыть", Child(reminder, L"Button", L"Закрыть"), 92, 196, 75, 25}});
    RECT wr{};
    ::GetWindowRect(reminder, &wr);
    EXPECT_EQ(wr.left, (::GetSystemMetrics(SM_CXSCREEN) - 266) / 2) << "centred the first time";
    EXPECT_EQ(wr.top, (::GetSystemMetrics(SM_CYSCREEN) - 228) / 2);
    Click(Child(reminder, L"Button", L"Закрыть"));

    // The editor: 253 x 311, first at (594, 231); its controls on Panel1, which fills
    // the window inside the frame.
    HWND editor = host.Editor();
    ASSERT_TRUE(editor);
    ::PostMessageW(list, WM_COMMAND, 104, 0);  // "Добавить будильник"
    ASSERT_TRUE(WaitFor([&] { return ::IsWindowVisible(editor); }));
    client = ClientOf(editor);
    ASSERT_EQ(client.right, 253);
    ASSERT_EQ(client.bottom, 311);
    ::GetWindowRect(editor, &wr);
    EXPECT_EQ(wr.left, 594);
    EXPECT_EQ(wr.top, 231);
    HWND p = Child(editor, L"TPanel", L"Panel1");
    CheckRects(editor, {0, 0}, {{"Panel1", p, 1, 1, 251, 309}});
    HWND pickerTime = nullptr, pickerDate = nullptr, edit = nullptr, memo = nullptr;
    for (HWND c = nullptr; (c = ::FindWindowExW(p, c, L"SysDateTimePick32", nullptr));)
        (::GetWindowLongW(c, GWL_STYLE) & DTS_UPDOWN ? pickerTime : pickerDate) = c;
    for (HWND c = nullptr; (c = ::FindWindowExW(p, c, L"Edit", nullptr));)
        (::GetWindowLongW(c, GWL_STYLE) & ES_MULTILINE ? memo : edit) = c;
    CheckRects(p, {0, 0},
               {{"title strip Time", Child(p, L"TLabel3D", L"Time"), 0, 0, 251, 13},
                {"Label1", Child(p, L"TLabel3D", L"Добавить напоминание"), 80, 1, -1, -1},
                {"close spot Image1", Child(p, L"TLabel3D", L"Свернуть"), 240, 3, 8, 8},
                {"Текущее время:", Child(p, L"TLabel3D", L"Текущее время:"), 8, 16, -1, -1},
                {"Время:", Child(p, L"TLabel3D", L"Время:"), 8, 40, -1, -1},
                {"Дата:", Child(p, L"TLabel3D", L"Дата:"), 144, 40, -1, -1},
                {"dtpTime", pickerTime, 8, 60, 97, 22},
                {"dtpDate", pickerDate, 140, 60, 101, 22},
                {"Активизация:", Child(p, L"TLabel3D", L"Активизация:"), 8, 88, -1, -1},
                {"cbxActivate", ::FindWindowExW(p, nullptr, L"ComboBox", nullptr), 8, 104, 145, -1},
                {"Приложение:", Child(p, L"TLabel3D", L"Приложение:"), 8, 140, -1, -1},
                {"edtProgram", edit, 8, 156, 153, 19},
                {"Выбрать!", Child(p, L"Button", L"Выбрать!"), 168, 152, 75, 25},
                {"Текст:", Child(p, L"TLabel3D", L"Текст:"), 8, 184, -1, -1},
                {"memText", memo, 8, 200, 237, 69},
                {"ОК", Child(p, L"Button", L"ОК"), 12, 271, 75, 25},
                {"Отменить", Child(p, L"Button", L"Отменить"), 124, 271, 75, 25}});
    // The two clock labels, filled by the tick, sit at their places right of "Текущее время:".
    std::vector<RECT> clocks;
    for (HWND c : Descendants(p, L"TLabel3D")) {
        const RECT r = RectIn(c, p);
        if (r.top == 16 && r.left > 8) clocks.push_back(r);
    }
    ASSERT_EQ(clocks.size(), 2u) << "lblTime and lblDate";
    std::sort(clocks.begin(), clocks.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    EXPECT_EQ(clocks[0].left, 96);
    EXPECT_EQ(clocks[1].left, 144);
    const RECT combo = RectIn(::FindWindowExW(p, nullptr, L"ComboBox", nullptr), p);
    EXPECT_GE(combo.bottom - combo.top, 19) << "the closed list shows a whole line";
    EXPECT_LE(combo.bottom, 140) << "and stays above the caption under it";
    Click(Child(p, L"Button", L"Отменить"));
    ASSERT_TRUE(host.Close());
}

// The windows at 150 % and 200 %: the display's DPI is set through the registry value
// that Wine reads at a program's start (LogPixels), the program is started after it, and
// its windows are measured from outside. At 96 DPI the Geometry suite holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>

#include "harness.h"
#include "harness_dpi.h"
#include "harness_edit.h"
#include "harness_plugin.h"
#include "harness_settings.h"
#include "u_EditIds.h"

using namespace qbt;

namespace {

int Scaled(int px, int dpi) { return (px * dpi + 48) / 96; }



// An icon file with one image each of 32, 48 and 64 pixels, each all of one colour, so
// a picture of a button tells which image it shows and at what size.
struct IconImage {
    int size;
    COLORREF color;
};
const IconImage kImages[] = {{32, RGB(200, 30, 30)}, {48, RGB(30, 160, 30)}, {64, RGB(30, 30, 200)}};

std::string IconFile() {
    std::string dir, images;
    auto put16 = [](std::string& s, uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
    auto put32 = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    const uint32_t first = 6 + 16 * static_cast<uint32_t>(std::size(kImages));
    put16(dir, 0);
    put16(dir, 1);
    put16(dir, static_cast<uint16_t>(std::size(kImages)));
    for (const IconImage& im : kImages) {
        const uint32_t n = static_cast<uint32_t>(im.size);
        std::string img;
        put32(img, 40);
        put32(img, n);
        put32(img, n * 2);
        put16(img, 1);
        put16(img, 32);
        for (int i = 0; i < 6; ++i) put32(img, 0);
        for (uint32_t p = 0; p < n * n; ++p) {
            img += static_cast<char>(GetBValue(im.color));
            img += static_cast<char>(GetGValue(im.color));
            img += static_cast<char>(GetRValue(im.color));
            img += static_cast<char>(0xFF);
        }
        img.append(n * ((n + 31) / 32 * 4), '\0');  // the AND mask: all shown
        dir += static_cast<char>(im.size);
        dir += static_cast<char>(im.size);
        dir += '\0';
        dir += '\0';
        put16(dir, 1);
        put16(dir, 32);
        put32(dir, static_cast<uint32_t>(img.size()));
        put32(dir, first + static_cast<uint32_t>(images.size()));
        images += img;
    }
    return dir + images;
}

// The settings file: hook and hotkey off, kept open at (100, 100), 7 a row, one tab
// "Tab" with `buttons` buttons whose icon is taken from iconFile.
std::string DpiSettings(int buttons, const std::wstring& iconFile) {
    std::string s;
    auto line = [&s](const std::string& text) { s.append(text).append("\r\n"); };
    std::string icon(iconFile.begin(), iconFile.end());  // an ASCII path
    line("Quillbank Settings File");
    line("\x04" "Application Settings");
    for (const char* v : {"100", "100", "255", "FALSE", "FALSE", "145", "0", "7", "FALSE", "TRUE"}) line(v);
    line("\x04" "Program List");
    line("\x04" "Items List");
    line("\x02");
    line("Tab");
    for (int i = 1; i <= buttons; ++i) {
        const std::string n = std::to_string(i);
        std::string target = "C:\\nowhere\\file", hint = "b";
        target.append(n).append(".txt");
        hint.append(n);
        for (const std::string& v : {target, std::string("0"), hint, icon, std::string("0"), std::string(),
                                     std::string(), std::string("1")})
            line(v);
    }
    return s;
}

// The square of one colour in a picture of a button: its bounding box.
RECT ColourBox(HWND button, COLORREF colour) {
    RECT r{};
    ::GetWindowRect(button, &r);
    const int w = r.right - r.left;
    const std::vector<uint32_t> px = CaptureScreen(r);
    const uint32_t want = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    RECT box{w, r.bottom - r.top, -1, -1};
    for (int y = 0; y < r.bottom - r.top; ++y)
        for (int x = 0; x < w; ++x)
            if ((px[static_cast<size_t>(y * w + x)] & 0xFFFFFF) == want) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    if (box.right < 0) return RECT{};
    return box;
}

}  // namespace

// The panel, its header and tab bar, its cells and the icons at 150 % and 200 %, with
// the picture at 100 % as the reference the others are scaled from.
TEST(Dpi, PanelScalesWithTheDisplay) {
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " DPI");
        DisplayDpi display(static_cast<DWORD>(dpi));
        ASSERT_TRUE(display.Ok());
        Panel panel({}, [](const TempDir& d) {
            WriteBytes(d / L"three.ico", IconFile());
            WriteBytes(d / L"qbsettings.dat", DpiSettings(8, d / L"three.ico"));
        });
        HWND w = panel.Window();
        ASSERT_TRUE(w);
        const auto S = [dpi](int px) { return Scaled(px, dpi); };
        // 7 a row and 8 buttons: two rows.
        const int width = 7 * S(36) + S(8), height = S(64) + S(14) + 2 * S(36) + S(8);
        ASSERT_TRUE(WaitFor([&] {
            RECT r{};
            ::GetWindowRect(w, &r);
            return r.right - r.left == width && r.bottom - r.top == height;
        })) << "the panel should be " << width << " x " << height;

        HWND picture = Descendant(w, L"TLabel3D", L"Label3D1");
        HWND tabBar = Descendant(w, L"TPanel", L"Tab");
        HWND area = Descendant(w, L"TPanel", L"Panel1");
        ASSERT_TRUE(picture && tabBar && area);
        struct Expect {
            const char* name;
            HWND window, reference;
            int left, top, width, height;
        };
        const Expect table[] = {
            {"title picture", picture, w, 0, 0, width, S(64)},
            {"tab bar", tabBar, w, 0, S(64), width, S(14)},
            {"button area", area, w, 0, S(64) + S(14), width, height - S(64) - S(14)},
            {"QB Меню", Descendant(picture, L"TLabel3D", L"QB Меню"), picture, S(15), S(19), S(26), S(26)},
            {"Помощь", Descendant(picture, L"TLabel3D", L"Помощь"), picture, S(217), S(19), S(26), S(26)},
            {"close box", Descendant(picture, L"TLabel3D", L"Свернуть"), picture, S(3), S(3), S(8), S(8)},
        };
        for (const Expect& e : table) {
            ASSERT_TRUE(e.window) << e.name;
            const RECT r = RectIn(e.window, e.reference);
            EXPECT_EQ(r.left, e.left) << e.name << " at " << ShowRect(r);
            EXPECT_EQ(r.top, e.top) << e.name << " at " << ShowRect(r);
            EXPECT_EQ(r.right - r.left, e.width) << e.name << " at " << ShowRect(r);
            EXPECT_EQ(r.bottom - r.top, e.height) << e.name << " at " << ShowRect(r);
        }

        HWND page = ShownTabPage(w);
        std::vector<ButtonView> buttons;
        ASSERT_TRUE(WaitFor([&] { return (buttons = Buttons(page)).size() == 8; }));
        for (int i = 0; i < 8; ++i) {
            const RECT& b = buttons[static_cast<size_t>(i)].rect;
            EXPECT_EQ(b.left, (i % 7) * S(36) + S(1)) << "button " << i + 1;
            EXPECT_EQ(b.top, (i / 7) * S(36) + S(1)) << "button " << i + 1;
            EXPECT_EQ(b.right - b.left, S(36)) << "button " << i + 1;
            EXPECT_EQ(b.bottom - b.top, S(36)) << "button " << i + 1;
        }

        // The icon: the file's own image of the size that fits, whole and centred.
        const IconImage& want = dpi == 96 ? kImages[0] : dpi == 144 ? kImages[1] : kImages[2];
        RECT box{};
        ASSERT_TRUE(WaitFor([&] {
            box = ColourBox(buttons[0].window, want.color);
            return box.right - box.left == want.size && box.bottom - box.top == want.size;
        })) << "the " << want.size << "-pixel image of the icon file, found " << ShowRect(box);
        EXPECT_EQ(box.left, (S(36) - want.size) / 2);
        EXPECT_EQ(box.top, (S(36) - want.size) / 2);
        EXPECT_EQ(panel.Close(), 0u);
    }
}

namespace {

// The font a control of the settings window shows its text in, at a DPI: fonts are not
// readable from another process, so these are the faces the window is laid out in.
LOGFONTW SettingsFont(HWND control, const std::wstring& productName, int dpi) {
    const std::wstring text = ControlText(control);
    const auto font = [dpi](const wchar_t* face, int points, bool bold, bool underline) {
        LOGFONTW lf{};
        lf.lfHeight = -((points * dpi + 36) / 72);
        lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        lf.lfUnderline = underline;
        lf.lfCharSet = DEFAULT_CHARSET;
        wcscpy_s(lf.lfFaceName, face);
        return lf;
    };
    if (ClassOf(control) == L"TLabel3D")
        return text == L"Настройки" ? font(L"Verdana", 7, true, false) : font(L"Verdana", 8, false, true);
    if (text == productName) return font(L"Verdana", 10, true, false);  // the title on "О программе"
    return font(L"Tahoma", 8, false, false);
}

// By how many pixels the text of a label, check box or button does not fit its control in
// its font (0: it fits), and a description for the report.
int CutText(HWND control, const LOGFONTW& lf, int dpi, std::string& what) {
    const std::wstring text = ControlText(control);
    if (text.empty() || !::IsWindowVisible(control)) return 0;
    const std::wstring cls = ClassOf(control);
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    RECT box{};
    ::GetClientRect(control, &box);
    int room = box.right;
    bool wraps = false;
    if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP) return 0;
        if (style & (SS_ENDELLIPSIS | SS_PATHELLIPSIS | SS_WORDELLIPSIS)) return 0;  // shortened by design
        wraps = type != SS_LEFTNOWORDWRAP;
    } else if (_wcsicmp(cls.c_str(), L"Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (type == BS_GROUPBOX) {
            room -= Scaled(16, dpi);
        } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                   type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
            room -= Scaled(16, dpi);  // the box and the gap after it
        } else {
            room -= Scaled(4, dpi);  // the button's edges
        }
        wraps = (style & BS_MULTILINE) != 0;
    } else if (cls != L"TLabel3D") {
        return 0;
    }
    HFONT mine = ::CreateFontIndirectW(&lf);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, mine);
    RECT need{0, 0, std::max(room, 1), 0};
    ::DrawTextW(dc, text.c_str(), -1, &need,
                DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    ::SelectObject(dc, old);
    ::DeleteObject(mine);
    ::DeleteDC(dc);
    std::ostringstream o;
        o << ToUtf8(cls) << " \"" << ToUtf8(text) << "\" needs " << need.right << " x " << need.bottom << ", has "
          << room << " x " << box.bottom << " (" << ToUtf8(lf.lfFaceName) << " " << lf.lfHeight << ")";
    what = o.str();
    return std::max<int>(0, std::max<int>(need.right - room, need.bottom - box.bottom));
}

}  // namespace

// Every label, check box and button of the settings window's four pages shows its whole
// text at 150 % and 200 %: the controls grow with the fonts. (A text that the window's
// 96-DPI layout itself cannot hold may fall short at the larger scales by no more than
// it does at 100 %, scaled.)
TEST(Dpi, SettingsWindowTextIsNotCut) {
    std::map<std::wstring, int> shortAt96;
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " DPI");
        DisplayDpi display(static_cast<DWORD>(dpi));
        ASSERT_TRUE(display.Ok());
        Panel panel({}, [](const TempDir& d) {
            WriteBytes(d / L"qbsettings.dat", DpiSettings(1, L""));
        });
        ASSERT_TRUE(panel.Window());
        HWND settings = OpenSettings(panel);
        ASSERT_TRUE(settings);
        RECT client{};
        ::GetClientRect(settings, &client);
        EXPECT_EQ(client.right, Scaled(414, dpi));
        EXPECT_EQ(client.bottom, Scaled(219, dpi));
        const std::wstring product = WindowText(panel.Window());
        int checked = 0;
        for (int page = 0; page < 4; ++page) {
            const std::wstring name = SelectSettingsTab(settings, page);
            SCOPED_TRACE(ToUtf8(name));
            for (const wchar_t* cls : {L"Static", L"Button", L"TLabel3D"})
                for (HWND c : Descendants(settings, cls)) {
                    if (!::IsWindowVisible(c) || ControlText(c).empty()) continue;
                    // Hot spots that show a picture instead of their text.
                    if (ControlText(c) == L"Свернуть" || ControlText(c) == product) continue;
                    ++checked;
                    std::string what;
                    const int cut = CutText(c, SettingsFont(c, product, dpi), dpi, what);
                    if (dpi == 96) {
                        shortAt96[ControlText(c)] = cut;
                        if (cut > 0) std::cout << "cut at 100 % already: " << what << "\n";
                    } else {
                        EXPECT_LE(cut, Scaled(shortAt96[ControlText(c)], dpi)) << what;
                    }
                }
        }
        EXPECT_GT(checked, 20) << "the pages' labels were found";
        EXPECT_EQ(panel.Close(), 0u);
    }
}

// One monitor under Wine: a move to a monitor of another DPI is given to the panel as the
// system gives it, WM_DPICHANGED with the new DPI and the suggested place; the panel lays
// itself out again at that DPI, with icons of its size, and back again.
TEST(Dpi, PanelFollowsAMoveToAMonitorOfAnotherDpi) {
    Panel panel({}, [](const TempDir& d) {
        WriteBytes(d / L"three.ico", IconFile());
        WriteBytes(d / L"qbsettings.dat", DpiSettings(8, d / L"three.ico"));
    });
    HWND w = panel.Window();
    ASSERT_TRUE(w);
    for (const int dpi : {192, 144, 96}) {
        SCOPED_TRACE(std::to_string(dpi) + " DPI");
        const auto S = [dpi](int px) { return Scaled(px, dpi); };
        // The system's guess of the place and size: the panel takes the place, its buttons give the size.
        const RECT suggested{120, 110, 120 + 300, 110 + 200};
        // A copy in the panel's memory: the system hands WM_DPICHANGED's rectangle to the
        // window in its own process, and Wine carries no pointer of a message it does not
        // know across processes.
        RemoteBuffer remote(panel.Proc().Pid(), &suggested, sizeof(suggested));
        ASSERT_TRUE(remote);
        DWORD_PTR r = 0;
        ASSERT_TRUE(::SendMessageTimeoutW(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote.Get()),
                                          SMTO_ABORTIFHUNG, 5000, &r));
        const int width = 7 * S(36) + S(8), height = S(64) + S(14) + 2 * S(36) + S(8);
        RECT wr{};
        ::GetWindowRect(w, &wr);
        EXPECT_EQ(wr.left, 120);
        EXPECT_EQ(wr.top, 110);
        EXPECT_EQ(wr.right - wr.left, width);
        EXPECT_EQ(wr.bottom - wr.top, height);
        HWND picture = Descendant(w, L"TLabel3D", L"Label3D1");
        HWND spot = Descendant(picture, L"TLabel3D", L"Настройки");
        ASSERT_TRUE(spot);
        const RECT sr = RectIn(spot, picture);
        EXPECT_EQ(sr.left, S(137));
        EXPECT_EQ(sr.top, S(19));
        EXPECT_EQ(sr.right - sr.left, S(26));
        const RECT tr = RectIn(Descendant(w, L"TPanel", L"Tab"), w);
        EXPECT_EQ(tr.top, S(64));
        EXPECT_EQ(tr.bottom - tr.top, S(14));
        const auto buttons = Buttons(ShownTabPage(w));
        ASSERT_EQ(buttons.size(), 8u);
        EXPECT_EQ(buttons[7].rect.left, S(1));
        EXPECT_EQ(buttons[7].rect.top, S(36) + S(1));
        EXPECT_EQ(buttons[7].rect.right - buttons[7].rect.left, S(36));
        const IconImage& want = dpi == 96 ? kImages[0] : dpi == 144 ? kImages[1] : kImages[2];
        RECT box{};
        EXPECT_TRUE(WaitFor([&] {
            box = ColourBox(buttons[0].window, want.color);
            return box.right - box.left == want.size && box.bottom - box.top == want.size;
        })) << "the " << want.size << "-pixel image, found " << ShowRect(box);
    }
    EXPECT_EQ(panel.Close(), 0u);
}

namespace {

// Every control's place in the window, for comparing one scale with another.
std::map<std::wstring, RECT> ControlPlaces(HWND window) {
    std::map<std::wstring, RECT> places;
    for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // The alarm rows' check boxes go with their rows (checked against the rows).
        if (!::IsWindowVisible(c) || WindowText(c) == L"Запустить/Остановить") continue;
        const std::wstring key = ClassOf(c) + L"|" + WindowText(c) + L"|" +
                                 std::to_wstring(::GetWindowLongPtrW(c, GWLP_ID));
        places[key] = RectIn(c, window);
    }
    return places;
}

// The window and each of its controls at this DPI are those at 96 DPI, scaled.
void ExpectScaled(HWND window, const RECT& client96, const std::map<std::wstring, RECT>& places96, int dpi,
                  const char* what) {
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, Scaled(client96.right, dpi)) << what;
    EXPECT_EQ(client.bottom, Scaled(client96.bottom, dpi)) << what;
    const auto places = ControlPlaces(window);
    int compared = 0;
    for (const auto& [key, r96] : places96) {
        auto it = places.find(key);
        if (it == places.end()) continue;
        ++compared;
        RECT want{Scaled(r96.left, dpi), Scaled(r96.top, dpi), Scaled(r96.right, dpi), Scaled(r96.bottom, dpi)};
        // A closed drop-down list is as high as its font makes it.
        if (key.rfind(L"ComboBox|", 0) == 0) want.bottom = want.top + (it->second.bottom - it->second.top);
        EXPECT_TRUE(::EqualRect(&it->second, &want))
            << what << ": " << ToUtf8(key) << " at " << ShowRect(it->second) << ", scaled from " << ShowRect(r96) << " "
            << ShowRect(want);
    }
    EXPECT_GE(compared, 3) << what << ": its controls were found";
}

}  // namespace

// The item editor and the alarm plug-in's list and editor at 150 % and 200 %: each window
// and every control of it is its 100 % figure scaled, and the alarm grid's rows and their
// check boxes follow.
TEST(Dpi, EditorAndAlarmWindowsScale) {
    RECT editor96{}, list96{};
    std::map<std::wstring, RECT> editorPlaces96, listPlaces96;
    const std::string later = RussianDateTime(LocalIn(3600));
    const std::string alarms = later + "\r\n0\r\n\r\none\r\n0\r\n" + later + "\r\n0\r\n\r\ntwo\r\n0\r\n";
    for (const int dpi : {96, 144, 192}) {
        SCOPED_TRACE(std::to_string(dpi) + " DPI");
        DisplayDpi display(static_cast<DWORD>(dpi));
        ASSERT_TRUE(display.Ok());
        {
            edit::SavedButton button;
            button.Target = L"C:\\windows\\notepad.exe";
            button.WorkDir = L"C:\\windows";
            Panel panel({}, [&](const TempDir& d) {
                WriteBytes(d / L"qbsettings.dat", edit::SettingsWithButtons({button}));
            });
            ASSERT_TRUE(panel.Window());
            const auto buttons = edit::ShownButtons(panel);
            ASSERT_EQ(buttons.size(), 1u);
            HWND editor = edit::OpenEditor(panel, buttons[0].window);
            ASSERT_TRUE(editor);
            if (dpi == 96) {
                ::GetClientRect(editor, &editor96);
                editorPlaces96 = ControlPlaces(editor);
            } else {
                ExpectScaled(editor, editor96, editorPlaces96, dpi, "item editor");
            }
            edit::PostClick(edit::ControlById(editor, qb::kIdLabel3D18));
            ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(editor); }));
            EXPECT_EQ(panel.Close(), 0u);
        }
        {
            PluginHost host([&](const TempDir& d) { WriteBytes(d / L"qborganizer.dat", alarms); });
            HWND list = host.Main();
            ASSERT_TRUE(list && ::IsWindowVisible(list));
            ASSERT_TRUE(WaitFor([&] { return AlarmBoxes(list).size() >= 2; }));
            HWND grid = Grid(list);
            EXPECT_EQ(::SendMessageW(grid, LB_GETITEMHEIGHT, 0, 0), Scaled(15, dpi)) << "the grid's rows";
            // The second row's check box: 4 right of its cell and 2 down, as high as the row.
            RECT cell{};
            ::SendMessageW(grid, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&cell));
            ::MapWindowPoints(grid, list, reinterpret_cast<POINT*>(&cell), 2);
            const RECT box = RectIn(AlarmBoxes(list)[1], list);
            EXPECT_EQ(box.left, cell.left + Scaled(4, dpi)) << ShowRect(box);
            EXPECT_EQ(box.top, cell.top + Scaled(2, dpi)) << ShowRect(box);
            EXPECT_EQ(box.bottom - box.top, Scaled(15, dpi)) << ShowRect(box);
            if (dpi == 96) {
                ::GetClientRect(list, &list96);
                listPlaces96 = ControlPlaces(list);
            } else {
                ExpectScaled(list, list96, listPlaces96, dpi, "alarm list");
            }
            EXPECT_TRUE(host.Close());
        }
    }
}

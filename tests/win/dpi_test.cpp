// The windows at 150 % and 200 %: the display's DPI is set through the registry value
// that Wine reads at a program's start (LogPixels), the program is started after it, and
// its windows are measured from outside. At 96 DPI the Geometry suite holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "harness.h"
#include "harness_settings.h"

using namespace qbt;

namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

// The display's DPI for the programs started while it lives; the value before is put
// back at the end (and removed when there was none).
class DisplayDpi {
public:
    explicit DisplayDpi(DWORD dpi) {
        ::RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                          &key_, nullptr);
        DWORD size = sizeof(old_);
        had_ = ::RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
               ERROR_SUCCESS;
        ok_ = ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi)) ==
              ERROR_SUCCESS;
    }
    ~DisplayDpi() {
        if (had_)
            ::RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof(old_));
        else
            ::RegDeleteValueW(key_, L"LogPixels");
        ::RegCloseKey(key_);
    }
    DisplayDpi(const DisplayDpi&) = delete;
    DisplayDpi& operator=(const DisplayDpi&) = delete;
    bool Ok() const { return ok_; }

private:
    HKEY key_ = nullptr;
    DWORD old_ = 0;
    bool had_ = false, ok_ = false;
};

int Scaled(int px, int dpi) { return (px * dpi + 48) / 96; }

std::string Show(const RECT& r) {
    std::ostringstream o;
    o << "(" << r.left << ", " << r.top << ") " << r.right - r.left << " x " << r.bottom - r.top;
    return o.str();
}

RECT RectIn(HWND window, HWND reference) {
    RECT r{};
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(HWND_DESKTOP, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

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
    auto line = [&s](const std::string& text) { s += text + "\r\n"; };
    std::string icon(iconFile.begin(), iconFile.end());  // an ASCII path
    line("Quillbank Settings File");
    line("\x04" "Application Settings");
    for (const char* v : {"100", "100", "255", "FALSE", "FALSE", "145", "0", "7", "FALSE", "TRUE"}) line(v);
    line("\x04" "Program List");
    line("\x04" "Items List");
    line("\x02");
    line("Tab");
    for (int i = 1; i <= buttons; ++i)
        for (const std::string& v : {"C:\\nowhere\\file" + std::to_string(i) + ".txt", std::string("0"),
                                     "b" + std::to_string(i), icon, std::string("0"), std::string(), std::string(),
                                     std::string("1")})
            line(v);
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
            EXPECT_EQ(r.left, e.left) << e.name << " at " << Show(r);
            EXPECT_EQ(r.top, e.top) << e.name << " at " << Show(r);
            EXPECT_EQ(r.right - r.left, e.width) << e.name << " at " << Show(r);
            EXPECT_EQ(r.bottom - r.top, e.height) << e.name << " at " << Show(r);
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
        })) << "the " << want.size << "-pixel image of the icon file, found " << Show(box);
        EXPECT_EQ(box.left, (S(36) - want.size) / 2);
        EXPECT_EQ(box.top, (S(36) - want.size) / 2);
        EXPECT_EQ(panel.Close(), 0u);
    }
}

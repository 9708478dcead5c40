// The faces the windows are laid out in, as the Wine environment gives them, and the
// drawing that depends on them: text placed where the layout puts it, strips painted
// edge to edge.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "harness_plugin.h"
#include "harness_settings.h"

using namespace qbt;

namespace {

const wchar_t kSample[] = L"Добавить напоминание: Hello, World! 0123456789 Ёё";

struct Measure {
    std::wstring face;
    std::vector<int> widths;  // advance of each sample character
    int height = 0, ascent = 0;
};

Measure MeasureFace(const wchar_t* face, int pixels, bool bold) {
    Measure m;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HFONT font = ::CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ old = ::SelectObject(dc, font);
    wchar_t name[LF_FACESIZE] = {};
    ::GetTextFaceW(dc, LF_FACESIZE, name);
    m.face = name;
    for (const wchar_t* c = kSample; *c; ++c) {
        SIZE s{};
        ::GetTextExtentPoint32W(dc, c, 1, &s);
        m.widths.push_back(s.cx);
    }
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    m.height = tm.tmHeight;
    m.ascent = tm.tmAscent;
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::DeleteDC(dc);
    return m;
}

// Where text drawn black on white at (0, 0) puts its first ink: the leftmost column and
// the topmost row that are not white.
POINT InkOrigin(const std::wstring& text, const wchar_t* face, int pixels) {
    const int w = 400, h = 40;
    BITMAPINFO bi = TopDownDib(w, h);
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bmp = ::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ oldBmp = ::SelectObject(dc, bmp);
    HFONT font = ::CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
    HGDIOBJ oldFont = ::SelectObject(dc, font);
    RECT all{0, 0, w, h};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::TextOutW(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    ::GdiFlush();
    const auto* px = static_cast<const uint32_t*>(bits);
    POINT ink{w, h};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((px[y * w + x] & 0xFFFFFF) != 0xFFFFFF) {
                ink.x = std::min<LONG>(ink.x, x);
                ink.y = std::min<LONG>(ink.y, y);
            }
    ::SelectObject(dc, oldFont);
    ::DeleteObject(font);
    ::SelectObject(dc, oldBmp);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    return ink;
}

}  // namespace

// Windows' faces are there under their own names, with the advance widths of the fonts
// made to match them, so labels sized for Windows hold their text.
TEST(WindowFonts, WindowsFacesHaveMetricCompatibleFonts) {
    const struct {
        const wchar_t* windows;
        const wchar_t* metricTwin;
    } faces[] = {
        {L"Arial", L"Liberation Sans"},
        {L"Times New Roman", L"Liberation Serif"},
        {L"Courier New", L"Liberation Mono"},
        {L"Verdana", L"DejaVu Sans"},
    };
    for (const auto& f : faces) {
        for (const int pixels : {9, 11, 13, 16}) {
            for (const bool bold : {false, true}) {
                SCOPED_TRACE(ToUtf8(f.windows) + " " + std::to_string(pixels) + " px" + (bold ? " bold" : ""));
                const Measure windows = MeasureFace(f.windows, pixels, bold);
                const Measure twin = MeasureFace(f.metricTwin, pixels, bold);
                EXPECT_EQ(windows.face, f.windows) << "found under its own name, not a fallback";
                EXPECT_EQ(twin.face, f.metricTwin);
                EXPECT_EQ(windows.widths, twin.widths);
                EXPECT_EQ(windows.height, twin.height);
                EXPECT_EQ(windows.ascent, twin.ascent);
            }
        }
    }
}

// The alarm grid writes each cell's text from the cell's left edge, 2 pixels below its top.
TEST(WindowFonts, AlarmGridTextStartsAtTheCellEdge) {
    const std::string later = RussianDateTime(LocalIn(3 * 3600));
    PluginHost host([&](const TempDir& d) {
        WriteBytes(d / L"qborganizer.dat", later + "\r\n7\r\nC:\\windows\\notepad.exe\r\n\r\n0\r\n");
    });
    HWND list = host.Main();
    ASSERT_TRUE(list && ::IsWindowVisible(list));
    HWND grid = Grid(list);
    ASSERT_TRUE(grid);
    const RECT gridClient = [&] {
        RECT r{};
        ::GetClientRect(grid, &r);
        return r;
    }();
    POINT origin{0, 0};
    ::ClientToScreen(grid, &origin);
    const int width = gridClient.right;
    const RECT row0{origin.x, origin.y, origin.x + width, origin.y + 15};
    std::vector<uint32_t> px;
    ASSERT_TRUE(WaitFor([&] {
        px = CaptureScreen(row0);
        return std::count(px.begin(), px.end(), 0x008080u) > 0;  // painted, the teal column included
    }));
    const auto rows = GridRows(list);
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows[0].size(), 4u);

    // Columns 1 to 3 start at 20, 130 and 250; each ends with its grey grid line.
    const int lefts[] = {20, 130, 250};
    const int rights[] = {129, 249, width};
    for (int c = 0; c < 3; ++c) {
        const std::wstring& text = rows[0][static_cast<size_t>(c + 1)];
        SCOPED_TRACE("column " + std::to_string(c + 1) + ": " + ToUtf8(text));
        ASSERT_FALSE(text.empty());
        const uint32_t background = px[static_cast<size_t>(lefts[c])] & 0xFFFFFF;
        POINT ink{width, 15};
        for (int y = 0; y < 14; ++y)  // the last line is the grid's
            for (int x = lefts[c]; x < rights[c]; ++x) {
                const uint32_t p = px[static_cast<size_t>(y * width + x)] & 0xFFFFFF;
                if (p != background && p != 0xC0C0C0) {
                    ink.x = std::min<LONG>(ink.x, x);
                    ink.y = std::min<LONG>(ink.y, y);
                }
            }
        // The last column's text changes by the second; its first character does not,
        // and only that one decides where the ink starts.
        const POINT expected = InkOrigin(c == 2 ? text.substr(0, 1) : text, L"MS Sans Serif", 11);
        EXPECT_EQ(ink.x - lefts[c], expected.x) << "text from the cell's left edge";
        if (c < 2) {
            EXPECT_EQ(ink.y, 2 + expected.y) << "text 2 pixels below the cell's top";
        }
    }
    EXPECT_TRUE(host.Close());
}

// The settings window's title strip is one gradient from edge to edge: the close glyph
// sits on it, with no patch of another colour around it.
TEST(WindowFonts, SettingsStripRunsUnderTheCloseGlyph) {
    Panel panel;
    ASSERT_TRUE(panel.Window());
    HWND settings = OpenSettings(panel);
    ASSERT_TRUE(settings);
    HWND glyph = Descendant(settings, L"TLabel3D", L"Свернуть");
    ASSERT_TRUE(glyph);
    RECT window{}, g{};
    ::GetWindowRect(settings, &window);
    ::GetWindowRect(glyph, &g);
    const RECT strip{window.left, window.top, window.right, window.top + 15};
    const int width = strip.right - strip.left;
    // The panel, always on top, must not lie over the strip being read.
    ::SetWindowPos(panel.Window(), nullptr, 0, strip.bottom + 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (const int x : {width / 2, width - 30, width - 1}) {
        const POINT at{strip.left + x, strip.top + 1};
        ASSERT_EQ(::GetAncestor(::WindowFromPoint(at), GA_ROOT), settings) << "the strip is covered at x " << x;
    }
    // What the panel uncovered is painted again.
    ::RedrawWindow(settings, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::vector<uint32_t> px, before;
    // Painted: the strip's top row is neither white nor the black of an unpainted area,
    // and the picture holds still.
    ASSERT_TRUE(WaitFor([&] {
        before = px;
        px = CaptureScreen(strip);
        const uint32_t top = px.empty() ? 0 : px[static_cast<size_t>(width / 2)] & 0xFFFFFF;
        return top != 0xFFFFFF && top != 0 && px == before;
    }));
    // The gradient runs top to bottom, so each row has one colour: the one it has in the
    // middle of the strip, where nothing lies on it.
    const int glyphLeft = g.left - window.left, glyphRight = g.right - window.left;
    const int glyphTop = g.top - window.top, glyphBottom = g.bottom - window.top;
    int wrong = 0;
    std::string first;
    for (int y = 0; y < 15; ++y) {
        const uint32_t row = px[static_cast<size_t>(y * width + width / 2)] & 0xFFFFFF;
        for (int x = width - 30; x < width; ++x) {
            if (x >= glyphLeft && x < glyphRight && y >= glyphTop && y < glyphBottom) continue;
            const uint32_t p = px[static_cast<size_t>(y * width + x)] & 0xFFFFFF;
            if (p != row && wrong++ == 0) {
                std::ostringstream text;
                text << "(" << x << ", " << y << ") is " << std::hex << p << ", the row is " << row;
                first = text.str();
            }
        }
    }
    EXPECT_EQ(wrong, 0) << first;
    PostClick(Descendant(settings, L"TLabel3D", L"Закрыть"));
    ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(settings); }));
    EXPECT_EQ(panel.Close(), 0u);
}

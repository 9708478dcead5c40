// A button whose icon cannot be read yet (a large file another program holds without
// sharing, as a copy in progress does) does not hold the panel: it shows a placeholder,
// the panel shows and hides meanwhile, and the real icon appears once the file is free.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "quillbank.h"

using namespace qbt;

namespace {

// A 32 x 32 icon file of one colour, padded to the given size.
std::string IconFile(uint32_t colour, size_t padTo = 0) {
    const uint32_t w = 32, h = 32, xorBytes = w * h * 4, andBytes = h * 4, image = 40 + xorBytes + andBytes;
    std::string b;
    auto u16 = [&b](uint32_t v) { b += static_cast<char>(v & 0xFF); b += static_cast<char>((v >> 8) & 0xFF); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    u16(0), u16(1), u16(1);
    b += static_cast<char>(w), b += static_cast<char>(h), b += '\0', b += '\0';
    u16(1), u16(32), u32(image), u32(6 + 16);
    u32(40), u32(w), u32(h * 2), u16(1), u16(32), u32(0), u32(xorBytes + andBytes), u32(0), u32(0), u32(0), u32(0);
    for (uint32_t i = 0; i < w * h; ++i) u32(0xFF000000u | colour);
    b.append(andBytes, '\0');
    if (b.size() < padTo) b.append(padTo - b.size(), '\0');
    return b;
}

// Tabs of buttons, each a hint and the icon file it shows.
using TabOfIcons = std::pair<std::string, std::vector<std::pair<std::string, std::wstring>>>;
std::string Settings(const std::vector<TabOfIcons>& tabs) {
    auto narrow = [](const std::wstring& w) { return std::string(w.begin(), w.end()); };
    std::string s = "Quillbank Settings File\r\n\x04" "Application Settings\r\n236\r\n433\r\n255\r\nFALSE\r\nFALSE\r\n"
                    "145\r\n0\r\n7\r\nFALSE\r\nTRUE\r\n\x04" "Program List\r\n\x04" "Items List\r\n";
    for (const auto& [name, buttons] : tabs) {
        s.append("\x02\r\n").append(name).append("\r\n");
        for (const auto& [hint, icon] : buttons)
            for (const std::string& line : {std::string("C:\\nowhere\\a.txt"), std::string("0"), hint, narrow(icon),
                                            std::string("0"), std::string(), std::string(), std::string("1")})
                s.append(line).append("\r\n");
    }
    return s;
}

std::string Settings(const std::wstring& slowIcon, const std::wstring& quickIcon) {
    return Settings({{"Icons", {{"slow", slowIcon}, {"quick", quickIcon}}}});
}

// How many pixels of the middle of a button have the colour.
int PixelsOf(HWND button, uint32_t colour) {
    RECT r;
    ::GetWindowRect(button, &r);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const RECT middle{cx - 4, cy - 4, cx + 4, cy + 4};
    int n = 0;
    for (uint32_t p : CaptureScreen(middle)) n += (p & 0xFFFFFF) == colour;
    return n;
}

constexpr uint32_t kRed = 0xD02020, kGreen = 0x20A040;

}  // namespace

TEST(SlowIcons, PanelShowsAndHidesWhileAnIconWaitsAndTheIconComesWhenTheFileIsFree) {
    // A large file is read off the panel's thread from the start; a small one once its
    // first read found it held.
    for (const size_t size : {size_t{20} * 1024 * 1024, size_t{0}}) {
        SCOPED_TRACE(size ? "large icon file" : "small icon file");
        TempDir icons;
        const std::wstring slow = icons / L"held.ico", quick = icons / L"free.ico";
        WriteBytes(slow, IconFile(kRed, size));
        WriteBytes(quick, IconFile(kGreen));
        // Held without sharing, as a copy in progress holds it: nothing can read it yet.
        qb::ui::UniqueHandle held(qb::ui::NullIfInvalid(::CreateFileW(
            slow.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
        ASSERT_TRUE(held);
        Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", Settings(slow, quick)); });
        ASSERT_TRUE(panel.Window());
        ASSERT_TRUE(::IsWindowVisible(panel.Window()));
        std::vector<ButtonView> buttons;
        ASSERT_TRUE(WaitFor([&] { return (buttons = Buttons(ShownTabPage(panel.Window()))).size() == 2; }));
        ASSERT_EQ(buttons[0].hint, L"slow");
        HWND slowButton = buttons[0].window, quickButton = buttons[1].window;
        // The free file's icon is drawn; the held one shows its placeholder, not the file's colour.
        ASSERT_TRUE(WaitFor([&] { return PixelsOf(quickButton, kGreen) == 64; }));
        EXPECT_EQ(PixelsOf(slowButton, kRed), 0);

        // The panel hides and shows meanwhile, each answered at once.
        DWORD_PTR result = 0;
        ASSERT_TRUE(::SendMessageTimeoutW(panel.Window(), WM_HIDEPANEL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result));
        EXPECT_FALSE(::IsWindowVisible(panel.Window()));
        ::SetCursorPos(500, 400);
        ASSERT_TRUE(
            ::SendMessageTimeoutW(panel.Window(), WM_SHOWPANEL, WM_MBUTTONDOWN, 0, SMTO_ABORTIFHUNG, 5000, &result));
        EXPECT_TRUE(::IsWindowVisible(panel.Window()));
        ASSERT_TRUE(WaitFor([&] { return PixelsOf(quickButton, kGreen) == 64; })) << "painted where it was shown";
        EXPECT_EQ(PixelsOf(slowButton, kRed), 0) << "still waiting for the file";

        // Once the file is free, its icon replaces the placeholder without any action.
        held.reset();
        EXPECT_TRUE(WaitFor([&] { return PixelsOf(slowButton, kRed) == 64; }));
        EXPECT_EQ(PixelsOf(quickButton, kGreen), 64);
        EXPECT_EQ(panel.Close(), 0u);
    }
}

// The icons of a tab are read when it is first shown (until then its buttons hold a
// placeholder): the shown tab's right after the panel is up, another's when it is chosen,
// and an icon file shared with the shown tab is read once.
TEST(SlowIcons, ATabShowsItsOwnIconsOnceChosen) {
    TempDir icons;
    const std::wstring red = icons / L"red.ico", green = icons / L"green.ico";
    WriteBytes(red, IconFile(kRed));
    WriteBytes(green, IconFile(kGreen));
    Panel panel({}, [&](const TempDir& d) {
        WriteBytes(d / L"qbsettings.dat", Settings({{"One", {{"g1", green}, {"g2", green}}},
                                                    {"Two", {{"r", red}, {"g3", green}}}}));
    });
    ASSERT_TRUE(panel.Window());
    std::vector<HWND> pages;
    ASSERT_TRUE(WaitFor([&] {
        pages = TabPages(panel.Window());
        return pages.size() == 2 && Buttons(pages[0]).size() == 2 && Buttons(pages[1]).size() == 2;
    })) << "every tab's buttons are made";
    ASSERT_EQ(ShownTabPage(panel.Window()), pages[0]);
    const auto one = Buttons(pages[0]);
    for (const ButtonView& b : one) EXPECT_TRUE(WaitFor([&] { return PixelsOf(b.window, kGreen) == 64; })) << b.hint;

    // The wheel over the panel goes on to the next tab.
    RECT r;
    ::GetWindowRect(panel.Window(), &r);
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + 40) + " " + std::to_string(r.top + 90) + " click 5"), 0);
    ASSERT_TRUE(WaitFor([&] { return ShownTabPage(panel.Window()) == pages[1]; })) << "the wheel chose tab Two";
    const auto two = Buttons(pages[1]);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(WaitFor([&] { return PixelsOf(two[0].window, kRed) == 64; })) << "its own file's icon";
    EXPECT_TRUE(WaitFor([&] { return PixelsOf(two[1].window, kGreen) == 64; })) << "the file it shares with tab One";
    EXPECT_EQ(panel.Close(), 0u);
}

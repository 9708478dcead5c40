// The tabs and buttons read from the file on the real panel: every tab's buttons become
// real windows (text = hint, tag = index among all buttons, in their cells), also on the
// tabs not shown, and buttons of one icon source show one shared icon.
#include "harness.h"

#include <gtest/gtest.h>

#include <map>

using namespace qbt;

namespace {

std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

int Height(HWND w) {
    RECT r;
    ::GetWindowRect(w, &r);
    return r.bottom - r.top;
}

// prefix + n, built by appending (a literal before a temporary trips a false warning of GCC 12).
std::string Numbered(const char* prefix, int n, const char* suffix = "") {
    std::string s = prefix;
    s += std::to_string(n);
    s += suffix;
    return s;
}

std::string Head() {
    return "Quillbank Settings File\r\n\x04" "Application Settings\r\n236\r\n433\r\n255\r\nFALSE\r\nFALSE\r\n145\r\n"
           "0\r\n7\r\nFALSE\r\nTRUE\r\n\x04" "Program List\r\n\x04" "Items List\r\n";
}

std::string Tab(const std::string& name) { return std::string("\x02\r\n") + name + "\r\n"; }

// Every field as the panel stores it, so the file it writes back is the same.
std::string Button(const std::string& target, int kind, const std::string& hint, const std::string& dir = "") {
    std::string lines;
    for (const std::string& line : {target, std::to_string(kind), hint, std::string(), std::string("0"), dir,
                                    std::string(), std::string("1")})
        lines.append(line).append("\r\n");
    return lines;
}

HICON IconOf(HWND button) {
    DWORD_PTR r = 0;
    if (!::SendMessageTimeoutW(button, BM_GETIMAGE, IMAGE_ICON, 0, SMTO_ABORTIFHUNG, 5000, &r)) return nullptr;
    return reinterpret_cast<HICON>(r);
}

// Every tab page by name, once each holds the given number of buttons.
std::map<std::wstring, std::vector<ButtonView>> WaitForTabs(HWND panel, const std::map<std::wstring, size_t>& counts) {
    std::map<std::wstring, std::vector<ButtonView>> tabs;
    WaitFor([&] {
        tabs.clear();
        for (HWND p : TabPages(panel)) tabs[WindowText(p)] = Buttons(p);
        if (tabs.size() != counts.size()) return false;
        for (const auto& [name, n] : counts)
            if (!tabs.count(name) || tabs[name].size() != n) return false;
        return true;
    });
    return tabs;
}

}  // namespace

TEST(TabWindows, EveryTabsButtonsAreWindowsWithHintTagAndCell) {
    std::string s = Head() + Tab("One");
    for (int b = 0; b < 9; ++b) s += Button(Numbered("C:\\nowhere\\one", b, ".txt"), 0, Numbered("o", b), "C:\\nowhere");
    s += Tab("Two") + Button("http://example.org/", 1, "http://example.org/") + Button("C:\\nowhere", 2, "dir");
    s += Tab("Three");
    for (int b = 0; b < 3; ++b)
        s += Button(Numbered("C:\\nowhere\\t", b, ".txt"), 0, Numbered("t", b), "C:\\nowhere");
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", s); });
    ASSERT_TRUE(panel.Window());
    auto tabs = WaitForTabs(panel.Window(), {{L"One", 9}, {L"Two", 2}, {L"Three", 3}});
    ASSERT_EQ(tabs.size(), 3u);
    ASSERT_EQ(tabs[L"One"].size(), 9u);
    for (int b = 0; b < 9; ++b) {
        const ButtonView& v = tabs[L"One"][static_cast<size_t>(b)];
        EXPECT_EQ(v.hint, L"o" + std::to_wstring(b));
        EXPECT_EQ(v.tag, b);
        EXPECT_EQ(v.rect.left, (b % 7) * 36 + 1);
        EXPECT_EQ(v.rect.top, (b / 7) * 36 + 1);
    }
    ASSERT_EQ(tabs[L"Two"].size(), 2u);
    EXPECT_EQ(tabs[L"Two"][0].hint, L"http://example.org/");
    EXPECT_EQ(tabs[L"Two"][0].tag, 9);
    EXPECT_EQ(tabs[L"Two"][1].tag, 10);
    ASSERT_EQ(tabs[L"Three"].size(), 3u);
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(tabs[L"Three"][static_cast<size_t>(b)].hint, L"t" + std::to_wstring(b));
        EXPECT_EQ(tabs[L"Three"][static_cast<size_t>(b)].tag, 11 + b);
    }
    // Two rows of the fullest tab: 78 + 2 x 36 + 8.
    EXPECT_EQ(Height(panel.Window()), 158);
    for (const auto& [name, buttons] : tabs)
        for (const ButtonView& v : buttons) EXPECT_TRUE(IconOf(v.window)) << Narrow(name);
    EXPECT_EQ(panel.Close(), 0u);
    EXPECT_EQ(ReadBytes(panel.Folder() / L"qbsettings.dat"), s) << "the file is written back byte for byte";
}

TEST(TabWindows, ButtonsOfOneIconSourceShareOneIcon) {
    // A program's buttons on two tabs take their icon from the program file itself.
    const std::string program = "C:\\windows\\notepad.exe";
    std::string s = Head() + Tab("A") + Button(program, 0, "n1") + Button(program, 0, "n2") +
                    Button("http://example.org/", 1, "l1") + Button("http://example.com/", 1, "l2");
    s += Tab("B") + Button(program, 0, "n3") + Button("C:\\windows\\regedit.exe", 0, "r");
    Panel panel({}, [&](const TempDir& d) { WriteBytes(d / L"qbsettings.dat", s); });
    ASSERT_TRUE(panel.Window());
    auto tabs = WaitForTabs(panel.Window(), {{L"A", 4}, {L"B", 2}});
    ASSERT_EQ(tabs[L"A"].size(), 4u);
    ASSERT_EQ(tabs[L"B"].size(), 2u);
    const HICON notepad = IconOf(tabs[L"A"][0].window);
    ASSERT_TRUE(notepad);
    EXPECT_EQ(IconOf(tabs[L"A"][1].window), notepad);
    EXPECT_EQ(IconOf(tabs[L"B"][0].window), notepad) << "one icon for the file, on every tab";
    const HICON link = IconOf(tabs[L"A"][2].window);
    EXPECT_TRUE(link);
    EXPECT_EQ(IconOf(tabs[L"A"][3].window), link) << "every link shows the one link icon";
    EXPECT_NE(link, notepad);
    EXPECT_NE(IconOf(tabs[L"B"][1].window), notepad) << "another file has its own icon";
    EXPECT_EQ(panel.Close(), 0u);
}

// The CD-ROM menu's logic against a seam for the drives and MCI.
#include "harness.h"

#include <gtest/gtest.h>

#include "CdMenu.h"

using namespace qbt;

namespace {

// The state is global because the API functions are plain function pointers with no room for a
// context argument. Tests assign a new Fake first, so nothing recorded by an earlier one remains.
struct Fake {
    // One bit for each letter, as GetLogicalDrives returns them: bit 0 is A, bit 2 is C.
    DWORD drives = 0;
    std::wstring cdroms;  // letters that are CD-ROM drives
    std::vector<std::wstring> sent;
};
Fake g_fake;

DWORD WINAPI FakeLogicalDrives() { return g_fake.drives; }
UINT WINAPI FakeDriveType(LPCWSTR root) {
    return g_fake.cdroms.find(root[0]) != std::wstring::npos ? DRIVE_CDROM : DRIVE_FIXED;
}
// Writes each open, set and close down as text, so that a test can compare their order and
// arguments. The parameter block is read only for MCI_OPEN, the one command whose layout is known
// here.
MCIERROR WINAPI FakeSend(MCIDEVICEID id, UINT msg, DWORD_PTR flags, DWORD_PTR parms) {
    if (msg == MCI_OPEN) {
        auto* p = reinterpret_cast<MCI_OPEN_PARMSW*>(parms);
        g_fake.sent.push_back(L"open " + std::wstring(p->lpstrDeviceType) + L" " + p->lpstrElementName + L" " +
                              std::to_wstring(flags));
        // The menu has to pass this id on, which is why the later commands are expected to read
        // "set 42" and "close 42".
        p->wDeviceID = 42;
    } else if (msg == MCI_SET) {
        // The flags are compared as a whole, so anything other than exactly MCI_SET_DOOR_OPEN is
        // recorded as closed.
        g_fake.sent.push_back(L"set " + std::to_wstring(id) + (flags == MCI_SET_DOOR_OPEN ? L" open" : L" closed"));
    } else if (msg == MCI_CLOSE) {
        g_fake.sent.push_back(L"close " + std::to_wstring(id));
    }
    // Zero is MCI's success code, so the menu sees every command succeed.
    return 0;
}

qb::CdApi FakeApi() {
    qb::CdApi api;
    api.GetLogicalDrives = FakeLogicalDrives;
    api.GetDriveType = FakeDriveType;
    api.SendCommand = FakeSend;
    return api;
}

std::wstring Caption(HMENU menu, int pos) {
    wchar_t buf[64] = {};
    ::GetMenuStringW(menu, pos, buf, 64, MF_BYPOSITION);
    return buf;
}

}  // namespace

TEST(CdRomMenu, OneDriveTogglesAtOnce) {
    g_fake = Fake{(1u << 2) | (1u << 4), L"E", {}};  // C: fixed, E: CD-ROM
    qb::ui::CommandRegistry registry;
    qb::ui::TMyExtPopupMenu menu(registry);
    qb::CdMenu cd(menu, FakeApi());
    cd.BuildCdMenu();
    ASSERT_EQ(cd.Count(), 1);
    EXPECT_EQ(Caption(menu.Handle(), 0), L"Открыть E:");
    cd.Label3D4Click(nullptr, POINT{0, 0});
    EXPECT_EQ(g_fake.sent, (std::vector<std::wstring>{L"open CDAudio E: " + std::to_wstring(MCI_OPEN_TYPE | MCI_OPEN_ELEMENT),
                                                       L"set 42 open", L"close 42"}));
    EXPECT_EQ(Caption(menu.Handle(), 0), L"Закрыть E:");
    // Emptied so that index 1 below is the second click's set command, between its open and close.
    g_fake.sent.clear();
    cd.Label3D4Click(nullptr, POINT{0, 0});
    EXPECT_EQ(g_fake.sent[1], L"set 42 closed");
    EXPECT_EQ(Caption(menu.Handle(), 0), L"Открыть E:");
}

TEST(CdRomMenu, SeveralDrivesEachToggleTheirOwn) {
    g_fake = Fake{(1u << 3) | (1u << 5), L"DF", {}};
    qb::ui::CommandRegistry registry;
    qb::ui::TMyExtPopupMenu menu(registry);
    qb::CdMenu cd(menu, FakeApi());
    cd.BuildCdMenu();
    ASSERT_EQ(cd.Count(), 2);
    EXPECT_EQ(Caption(menu.Handle(), 0), L"Открыть D:");
    EXPECT_EQ(Caption(menu.Handle(), 1), L"Открыть F:");
    // Running the entry's command id stands in for the pick, so no popup has to be opened.
    ASSERT_TRUE(registry.Run(cd.MenuId(1)));  // the user picks the second entry
    EXPECT_EQ(g_fake.sent.size(), 3u);
    // The spaces match the drive name as its own word in "open CDAudio F: ...", which proves that
    // the second drive was addressed and not D.
    EXPECT_NE(g_fake.sent[0].find(L" F: "), std::wstring::npos);
    EXPECT_EQ(Caption(menu.Handle(), 0), L"Открыть D:");
    EXPECT_EQ(Caption(menu.Handle(), 1), L"Закрыть F:");
}

TEST(CdRomMenu, NoDriveNothingHappens) {
    g_fake = Fake{(1u << 2), L"", {}};
    qb::ui::CommandRegistry registry;
    qb::ui::TMyExtPopupMenu menu(registry);
    qb::CdMenu cd(menu, FakeApi());
    cd.BuildCdMenu();
    EXPECT_EQ(cd.Count(), 0);
    EXPECT_EQ(menu.Count(), 0);
    // With no entries the click has neither a drive to toggle nor a menu to offer, and it must
    // send no command.
    cd.Label3D4Click(nullptr, POINT{0, 0});
    EXPECT_TRUE(g_fake.sent.empty());
}

TEST(CdRomMenu, AtMostTwentyFiveDrives) {
    // The mask sets the low 26 bits, A to Z, and all are CD-ROM drives. The limit of 25 drops Z,
    // so the last entry, at position 24, is Y.
    g_fake = Fake{0x03FFFFFF, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {}};
    qb::ui::CommandRegistry registry;
    qb::ui::TMyExtPopupMenu menu(registry);
    qb::CdMenu cd(menu, FakeApi());
    cd.BuildCdMenu();
    EXPECT_EQ(cd.Count(), 25);
    EXPECT_EQ(Caption(menu.Handle(), 24), L"Открыть Y:");
}

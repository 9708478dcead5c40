/*
 * Finds the CD-ROM drives, gives each a menu entry and moves trays through MCI. BuildCdMenu must
 * run first, as it sets the count that clicks and toggles check. A click toggles a lone drive or
 * opens the menu, whose entries lead to the same toggle.
 */
#include "CdMenu.h"

#include "ui_texts.h"

namespace qb {

namespace {
std::wstring Caption(const CdDrive& d) { return texts::CdEntryCaption(d.Drive, d.DoorOpen != 0); }
}  // namespace

void CdMenu::BuildCdMenu() {
    const DWORD mask = api_.GetLogicalDrives();
    for (int bit = 0; bit < 26 && count_ < kMaxDrives; ++bit) {
        if (!(mask & (1u << bit))) continue;
        // Bit 0 is A, so bit 3 gives "D:".
        const std::wstring drive{static_cast<wchar_t>(L'A' + bit), L':'};
        if (api_.GetDriveType(drive.c_str()) != DRIVE_CDROM) continue;
        const int k = count_++;
        CdDrives[k] = CdDrive{drive, 0};
        // The entry captures k by value and passes k + 1, since ToggleCdDoor counts from 1.
        ids_[k] = menu_.AddItem(Caption(CdDrives[k]), [this, k] { ToggleCdDoor(k + 1); });
    }
}

void CdMenu::ToggleCdDoor(int n) {
    if (n < 1 || n > count_) return;
    CdDrive& e = CdDrives[n - 1];
    SetDoor(e.Drive, !e.DoorOpen);
    // The state and caption switch whether or not the drive obeyed.
    e.DoorOpen = e.DoorOpen ? 0 : 1;
    menu_.SetCaption(ids_[n - 1], Caption(e));
}

void CdMenu::SetDoor(const std::wstring& drive, bool open) {
    MCI_OPEN_PARMSW parms{};
    parms.lpstrDeviceType = L"CDAudio";
    parms.lpstrElementName = drive.c_str();
    if (api_.SendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&parms)) != 0)
        return;
    // MCI_OPEN filled in wDeviceID; the door command and the close both need it.
    api_.SendCommand(parms.wDeviceID, MCI_SET, open ? MCI_SET_DOOR_OPEN : MCI_SET_DOOR_CLOSED, 0);
    api_.SendCommand(parms.wDeviceID, MCI_CLOSE, 0, 0);
}

void CdMenu::Label3D4Click(HWND owner, POINT at) {
    if (count_ == 0) return;
    if (count_ == 1) {
        ToggleCdDoor(1);
        return;
    }
    menu_.Popup(owner, at.x, at.y);
}

}  // namespace qb

// The CD-ROM menu: one entry per CD-ROM drive found at start, each opening or closing
// its drive's tray through MCI. The system calls go through a seam so tests can check
// what is sent without a drive.
#pragma once
#include <windows.h>
#include <mmsystem.h>

#include <string>

#include "Menu.h"

namespace qb {

struct CdApi {
    DWORD(WINAPI* GetLogicalDrives)() = ::GetLogicalDrives;
    UINT(WINAPI* GetDriveType)(LPCWSTR) = ::GetDriveTypeW;
    MCIERROR(WINAPI* SendCommand)(MCIDEVICEID, UINT, DWORD_PTR, DWORD_PTR) = ::mciSendCommandW;
};

struct CdDrive {
    std::wstring Drive;  // "D:"
    BYTE DoorOpen = 0;   // what the panel last did; the real tray is never asked
};

class CdMenu {
public:
    static constexpr int kMaxDrives = 25;
    CdMenu(ui::TMyExtPopupMenu& menu, CdApi api = {}) : menu_(menu), api_(api) {}

    void BuildCdMenu();
    void ToggleCdDoor(int n);  // n counted from 1
    // The hot spot: nothing without drives, one drive toggles at once, else the menu.
    void Label3D4Click(HWND owner, POINT at);
    int Count() const { return count_; }
    const CdDrive& Drive(int k) const { return CdDrives[k]; }
    UINT MenuId(int k) const { return ids_[k]; }

private:
    void SetDoor(const std::wstring& drive, bool open);
    ui::TMyExtPopupMenu& menu_;
    CdApi api_;
    CdDrive CdDrives[kMaxDrives];
    UINT ids_[kMaxDrives] = {};
    int count_ = 0;
};

}  // namespace qb

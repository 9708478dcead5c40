// The plug-in's life: what StartPlugin received and the three windows it made.
#pragma once
#include <windows.h>

namespace qb::org {

class TfrmMain;
class TfrmAddOrgItem;
class TfrmShowText;

HWND AppWindow();  // the host's application window: owner of the three windows
HWND HostWindow();
int PluginIndex();

TfrmMain& MainForm();
TfrmAddOrgItem& Editor();
TfrmShowText& Reminder();

// Posted to the main window when a StopPlugin that came during a nested loop can finish.
constexpr UINT WM_FINISHSTOP = WM_APP + 0x51;

// Called when the last nested message loop has ended.
void ResumePendingStop();
// The main window's answer to WM_FINISHSTOP.
void FinishPendingStop();

}  // namespace qb::org

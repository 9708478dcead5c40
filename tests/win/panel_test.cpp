// qbpanel.exe as a user starts it.
#include <gtest/gtest.h>

#include "harness.h"

using namespace qbt;

TEST(PanelStart, ShowsItsWindowAndEndsCleanly) {
    Panel panel;
    ASSERT_TRUE(panel.Window()) << "no window titled \"Quillbank 2 beta\"";
    EXPECT_TRUE(::IsWindowVisible(panel.Window()));
    EXPECT_EQ(panel.Close(), 0u);
}

TEST(PanelStart, DoesNotStartWithoutTheHookLibrary) {
    TempDir dir;
    CopyTree(DistDir(), dir.Path());
    ASSERT_TRUE(::DeleteFileW((dir / L"quillbank.dll").c_str()));
    Process p = Process::Start(Quote(dir / L"qbpanel.exe"), dir.Path());
    DWORD code = 0;
    ASSERT_TRUE(p.WaitExit(15000, &code)) << "the panel ran without quillbank.dll";
    EXPECT_NE(code, 0u);
    EXPECT_EQ(FindProcessWindow(p.Pid(), L"TfrmMain"), nullptr);
}

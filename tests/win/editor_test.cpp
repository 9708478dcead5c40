// The item editor on the real panel, driven from outside: the fields it shows, the
// icon strip, Save's checks and messages, Cancel, the window modes, the choosers,
// dragging, the opacity, and what reaches the button and "qbsettings.dat".
#include <gtest/gtest.h>

#include "DialogForm.h"
#include "harness_edit.h"
#include "u_EditIds.h"

using namespace qbt;
using namespace qbt::edit;
using namespace qb;

namespace {

// Cuts each wide character down to one byte, which is enough for the digits and plain paths in
// failure messages. Cyrillic text would come out garbled, so compare the wide strings themselves
// and use this only for printing.
std::string N(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// A folder with the files the editor is pointed at.
struct Files {
    // Declared first because members are built in declaration order and the constructor body
    // builds every path below from it.
    TempDir work;
    std::wstring rec, report, notes, docs;
    Files() {
        rec = CopyRecorder(work.Path());  // red, green, blue icons
        report = work / L"report.dat";
        // The 5 spare bytes matter. The size label is expected to read "2,5", that is 2 whole
        // megabytes, a comma and the 5 left over, where a decimal fraction would give "2,0".
        WriteBytes(report, std::string(2097157, 'x'));  // 2 * 1024 * 1024 + 5 bytes
        // The fields run year, month, day of week, day, hour, so this is noon on 5 March 2004
        // local time. The conversion ignores the day of week. File times are kept in UTC, so going
        // through local time keeps the date the 5th in whatever time zone the test runs.
        SYSTEMTIME local{2004, 3, 0, 5, 12, 0, 0, 0}, utc{};
        FILETIME ft{};
        ::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
        ::SystemTimeToFileTime(&utc, &ft);
        // Setting the time has to follow WriteBytes, since writing the content would stamp the
        // file with the current time. FILE_WRITE_ATTRIBUTES is all the access SetFileTime needs,
        // and OPEN_EXISTING keeps the content.
        HANDLE f = ::CreateFileW(report.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ::SetFileTime(f, nullptr, nullptr, &ft);
        ::CloseHandle(f);
        notes = work / L"notes.txt";
        // Exists and can be read but holds no icon, so it reaches the loader's "не содержит
        // иконок" message instead of the "не найден" one.
        WriteBytes(notes, "no icons here");
        docs = work / L"docs";
        ::CreateDirectoryW(docs.c_str(), nullptr);
    }
};

// Each test gets a fresh fixture. Start must come first, then Open, which sets the handle that C,
// T and the waiting helpers work on. Exit comes last: it closes the panel and returns the buttons
// read back from the settings file, to be compared with what Start wrote.
class ItemEditor : public ::testing::Test {
protected:
    // Declared before the panel so that it is destroyed after it: the files the buttons point at
    // outlive the Panel object.
    Files files;
    // The buttons exactly as Start wrote them. A button's position here is also the tag given to
    // Button and Open, and its position in the list Exit returns.
    std::vector<SavedButton> stored;
    std::unique_ptr<Panel> panel;
    // Null until Open succeeds, and replaced by each later Open. It is not cleared when the editor
    // closes.
    HWND editor = nullptr;

    // The buttons are moved into the member before the panel is made, because the callback writes
    // the settings file from that member. The function returns void because the ASSERT macros can
    // only be used in such a function.
    void Start(std::vector<SavedButton> buttons, int opacity = 255) {
        stored = std::move(buttons);
        panel = std::make_unique<Panel>(std::vector<std::wstring>{}, [&](const TempDir& dir) {
            WriteBytes(dir / L"qbsettings.dat", SettingsWithButtons(stored, opacity));
        });
        ASSERT_TRUE(panel->Window());
        // Tests index the shown buttons by tag, so a button that failed to appear is reported
        // here, before the tags stop matching.
        ASSERT_EQ(ShownButtons(*panel).size(), stored.size());
    }
    // A file button with every field filled: target, kind 0, hint, icon file, icon 0, working
    // folder, parameters and show command 3 (maximised). In these tests kind 0 is a file, 1 a link
    // and 2 a folder.
    SavedButton FileButton() const {
        return {files.report, 0, L"Old hint", files.rec, 0, files.work.Path(), L"/p 1", 3};
    }
    // Looks the window up anew on each call, so a test does not hold on to an old handle after an
    // edit. The tag is not range-checked.
    HWND Button(int tag) { return ShownButtons(*panel)[tag].window; }
    bool Open(int tag) {
        editor = OpenEditor(*panel, Button(tag));
        return editor != nullptr;
    }
    HWND C(int id) { return ControlById(editor, id); }
    std::wstring T(int id) { return GetText(C(id)); }
    // IsWindowVisible is also false for a window that no longer exists, so this works whether the
    // editor is hidden or destroyed on closing.
    bool EditorShown() { return ::IsWindowVisible(editor) != FALSE; }
    bool WaitClosed() { return WaitFor([&] { return !EditorShown(); }); }
    // The box's text, after which it is closed with OK.
    std::wstring TakeMessage() { return TakeBox(panel->Proc().Pid()); }
    // The preview's window text is the number of the chosen icon, and is empty when none is
    // chosen. Clicks are posted and handled later, so the text has to be waited for.
    bool WaitPreview(const std::wstring& index) {
        return WaitFor([&] { return T(kIdPaintBox1) == index; });
    }
    // The file is read after the program has ended, so that it holds the final state. The exit
    // code is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::vector<SavedButton> Exit() {
        EXPECT_EQ(panel->Close(), 0u);
        return SavedButtons(ReadBytes(panel->Folder() / L"qbsettings.dat"));
    }
};

}  // namespace

TEST_F(ItemEditor, ShowsTheStoredValuesAndTheFileInformation) {
    Start({FileButton()});
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    EXPECT_EQ(T(kIdEdtIconPath), files.rec);
    EXPECT_EQ(T(kIdEdtHint), L"Old hint");
    EXPECT_EQ(T(kIdEdtPath), files.report);
    EXPECT_EQ(T(kIdEdtWorkDir), files.work.Path());
    EXPECT_EQ(T(kIdEdtParams), L"/p 1");
    // Stored show command 3 selects the "maximised" entry.
    EXPECT_EQ(T(kIdCbxWinSize), L"Развернутое на весь экран");
    EXPECT_EQ(T(kIdLblName), L"report.dat");
    EXPECT_EQ(T(kIdLblSize), L"2,5");
    EXPECT_EQ(T(kIdLblDate), L"5.3.2004") << "the last-write date, day.month.year without leading zeros";
    EXPECT_TRUE(::IsWindowEnabled(C(kIdEdtPath)));
    EXPECT_TRUE(::IsWindowEnabled(C(kIdBtnChgPath)));

    // The strip holds the three icons of the file, 34 pixels each; the stored one is chosen.
    HWND strip = C(kIdImage1);
    // GetWindowRect also answers for a hidden window, so visibility is checked separately from the
    // size.
    EXPECT_TRUE(::IsWindowVisible(strip));
    RECT r;
    ::GetWindowRect(strip, &r);
    EXPECT_EQ(r.right - r.left, 3 * 34);
    EXPECT_EQ(r.bottom - r.top, 32);
    EXPECT_EQ(T(kIdPaintBox1), L"0");
    // What is painted reaches the screen after the windows say so: wait for it.
    EXPECT_TRUE(WaitFor([&] { return IsReddish(ScreenPixel(C(kIdPaintBox1), 16, 16)); })) << "the preview shows icon 0";
    EXPECT_TRUE(WaitFor([&] { return IsReddish(ScreenPixel(strip, 16, 16)); }));
    // The sample points lie in the middle of each column: 16 in the first, 34 + 16 = 50 in the
    // second (34 to 67), and 68 + 16 = 84 in the third (68 to 101).
    EXPECT_TRUE(WaitFor([&] { return IsGreenish(ScreenPixel(strip, 34 + 16, 16)); }));
    EXPECT_TRUE(WaitFor([&] { return IsBluish(ScreenPixel(strip, 68 + 16, 16)); }));

    // The window: 251 x 367, no caption, centred, opaque, with the strip's title and glyph.
    RECT client;
    ::GetClientRect(editor, &client);
    EXPECT_EQ(client.right, 251);
    EXPECT_EQ(client.bottom, 367);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so this expects neither of them.
    EXPECT_FALSE(::GetWindowLongW(editor, GWL_STYLE) & WS_CAPTION);
    EXPECT_FALSE(::GetWindowLongW(editor, GWL_EXSTYLE) & WS_EX_LAYERED) << "opacity 255: no blending";
    ::GetWindowRect(editor, &r);
    // One pixel is allowed for rounding. On a screen 1024 wide, a window 251 wide placed at 386
    // ends at 637; half of 1023 is 511, while half the screen is 512.
    EXPECT_LE(std::abs((r.left + r.right) / 2 - ::GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) / 2 - ::GetSystemMetrics(SM_CYSCREEN) / 2), 1);
    EXPECT_EQ(GetText(C(qb::ui::TDialogForm::kIdTitle)), L"Редактирование");
    EXPECT_EQ(GetText(C(qb::ui::TDialogForm::kIdHide)), L"Свернуть");
    for (int id : {kIdLabel3D4, kIdBtnChgPath, kIdSpeedButton1}) EXPECT_EQ(T(id), L"Выбрать");
    EXPECT_EQ(T(kIdBtnOk), L"Сохранить");
    EXPECT_EQ(T(kIdLabel3D18), L"Отмена");
    EXPECT_TRUE(SaveWindowBitmap(editor, ArtifactDir() + L"\\editor.bmp"));

    PostClick(C(qb::ui::TDialogForm::kIdHide));
    EXPECT_TRUE(WaitClosed()) << "the close glyph closes the editor";
    // Exit ends the program, so this also shows that closing by the glyph left the saved button as
    // it was.
    EXPECT_EQ(Exit()[0], stored[0]);
}

TEST_F(ItemEditor, ChosenIconAndTooltipReachTheButtonAtOnceAndTheFile) {
    Start({FileButton()});
    // Seeing red first makes the later green a proof of change, not just of the starting state.
    EXPECT_TRUE(WaitFor([&] { return IsReddish(ScreenPixel(Button(0), 18, 18)); })) << "the button starts with icon 0";
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    // 40 / 34 = 1 in whole numbers, so this click falls in the second column and chooses icon 1.
    PostMouseClick(C(kIdImage1), 40, 10);
    ASSERT_TRUE(WaitPreview(L"1"));
    EXPECT_TRUE(WaitFor([&] { return IsGreenish(ScreenPixel(C(kIdPaintBox1), 16, 16)); }));
    SetText(C(kIdEdtHint), L"New hint");
    // "Сохранить" clicked with the real pointer.
    RECT r;
    ::GetWindowRect(C(kIdBtnOk), &r);
    // The pointer works in screen coordinates, hence the button's window rectangle plus a small
    // offset to land inside it. Unlike a posted click, this also needs the button to be really
    // reachable on the screen.
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(r.left + 10) + " " + std::to_string(r.top + 6) + " click 1"), 0);
    ASSERT_TRUE(WaitClosed());
    // Applied once the window has closed.
    EXPECT_TRUE(WaitFor([&] { return WindowText(Button(0)) == L"New hint"; }));
    EXPECT_TRUE(WaitFor([&] { return IsGreenish(ScreenPixel(Button(0), 18, 18)); })) << "the button shows icon 1";
    // Starts as a copy of the stored button with two fields changed, so the comparison also proves
    // that Save left the target, folder, parameters and show command alone.
    SavedButton expected = stored[0];
    expected.Hint = L"New hint";
    expected.IconIndex = 1;
    EXPECT_EQ(Exit()[0], expected);
}

TEST_F(ItemEditor, CancelAfterChangingEveryFieldLeavesTheItemUntouched) {
    Start({FileButton()});
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    // Typed without Enter, so nothing is loaded and the strip still holds the three icons of the
    // old file. That is why the click at 70 (70 / 34 = 2) can still choose icon 2.
    SetText(C(kIdEdtIconPath), files.notes);
    PostMouseClick(C(kIdImage1), 70, 10);
    ASSERT_TRUE(WaitPreview(L"2"));
    SetText(C(kIdEdtHint), L"Changed");
    SetText(C(kIdEdtPath), files.rec);
    SetText(C(kIdEdtWorkDir), L"C:\\");
    SetText(C(kIdEdtParams), L"--changed");
    ::SendMessageW(C(kIdCbxWinSize), CB_SETCURSEL, 2, 0);
    EXPECT_FALSE(::IsWindowEnabled(panel->Window())) << "the panel waits while the editor is open";
    PostClick(C(kIdLabel3D18));
    ASSERT_TRUE(WaitClosed());
    EXPECT_TRUE(WaitFor([&] { return ::IsWindowEnabled(panel->Window()) != FALSE; }));
    EXPECT_EQ(WindowText(Button(0)), L"Old hint");
    EXPECT_TRUE(WaitFor([&] { return IsReddish(ScreenPixel(Button(0), 18, 18)); })) << "the icon is unchanged";

    // The next edit shows the stored values again; Esc closes it, as "Отмена" does.
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    EXPECT_EQ(T(kIdEdtIconPath), files.rec);
    EXPECT_EQ(T(kIdEdtHint), L"Old hint");
    EXPECT_EQ(T(kIdEdtPath), files.report);
    EXPECT_EQ(T(kIdEdtWorkDir), files.work.Path());
    EXPECT_EQ(T(kIdEdtParams), L"/p 1");
    EXPECT_EQ(T(kIdCbxWinSize), L"Развернутое на весь экран");
    EXPECT_EQ(T(kIdPaintBox1), L"0");
    ::PostMessageW(C(kIdEdtHint), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::PostMessageW(C(kIdEdtHint), WM_KEYUP, VK_ESCAPE, 0xC0010001);
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(Exit()[0], stored[0]);
}

TEST_F(ItemEditor, EndingTheProgramWhileTheEditorIsOpenSavesNothingOfIt) {
    Start({FileButton()});
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    SetText(C(kIdEdtHint), L"Never saved");
    PostMouseClick(C(kIdImage1), 40, 10);
    ASSERT_TRUE(WaitPreview(L"1"));
    // Exit is called with the editor still open, so closing the panel has to end the editor too
    // and drop both the typed hint and the chosen icon.
    EXPECT_EQ(Exit()[0], stored[0]) << "the program ends normally, the open edit not applied";
}

TEST_F(ItemEditor, SaveRefusesAMissingFileOrAFolderAndAMissingFolder) {
    // One button of each kind, as Save checks them differently: tag 0 is a file, 1 a folder, 2 a
    // link.
    Start({FileButton(),
           {files.docs, 2, L"Docs", L"", 0, L"", L"", 1},
           {L"http://example.org/", 1, L"Example", L"", 0, L"", L"", 1}});
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    const std::wstring missing = files.work / L"missing.dat";
    // The second path exists but is a folder, so for a file button it is refused with the same
    // message as a path that does not exist.
    for (const std::wstring& path : {missing, files.docs}) {
        SetText(C(kIdEdtPath), path);
        PostClick(C(kIdBtnOk));
        EXPECT_EQ(TakeMessage(), L"Файл " + path + L" не найден") << "no full stop in Save's message";
        EXPECT_TRUE(EditorShown()) << "the editor stays open";
        EXPECT_EQ(WindowText(Button(0)), L"Old hint");
    }
    // A valid path in the same editor session: the two refusals must not keep a later Save from
    // going through.
    SetText(C(kIdEdtPath), files.rec);
    PostClick(C(kIdBtnOk));
    ASSERT_TRUE(WaitClosed());

    ASSERT_TRUE(Open(1)) << "the editor did not open";
    const std::wstring gone = files.work / L"gone";
    SetText(C(kIdEdtPath), gone);
    // Typed to show that a refused Save followed by Cancel keeps nothing; the saved folder button
    // is compared with the stored one below.
    SetText(C(kIdEdtHint), L"Not saved");
    PostClick(C(kIdBtnOk));
    EXPECT_EQ(TakeMessage(), L"Папка " + gone + L" не найдена");
    EXPECT_TRUE(EditorShown());
    PostClick(C(kIdLabel3D18));
    ASSERT_TRUE(WaitClosed());

    // A link's address cannot be changed here; Save closes at once.
    ASSERT_TRUE(Open(2)) << "the editor did not open";
    EXPECT_FALSE(::IsWindowEnabled(C(kIdEdtPath)));
    EXPECT_FALSE(::IsWindowEnabled(C(kIdBtnChgPath)));
    EXPECT_EQ(T(kIdEdtPath), L"http://example.org/");
    SetText(C(kIdEdtHint), L"Link hint");
    PostClick(C(kIdBtnChgPath));  // disabled: does nothing
    PostClick(C(kIdBtnOk));
    ASSERT_TRUE(WaitClosed());
    // With the editor closed, no message box may be left: the address is not looked up as a file
    // or a folder.
    EXPECT_EQ(WaitForBox(panel->Proc().Pid(), 0), nullptr);
    EXPECT_TRUE(WaitFor([&] { return WindowText(Button(2)) == L"Link hint"; }));

    // Opening the file button again: the path box is enabled again.
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    EXPECT_TRUE(::IsWindowEnabled(C(kIdEdtPath)));
    EXPECT_TRUE(::IsWindowEnabled(C(kIdBtnChgPath)));
    PostClick(C(kIdLabel3D18));
    ASSERT_TRUE(WaitClosed());

    const auto saved = Exit();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].Target, files.rec);
    // Cancelled, so this button keeps its stored icon number 0 although it has no icon file. The
    // link below went through Save and gets -1 instead.
    EXPECT_EQ(saved[1], stored[1]);
    SavedButton link = stored[2];
    link.Hint = L"Link hint";
    link.IconIndex = -1;  // no icon file, so no icon chosen
    EXPECT_EQ(saved[2], link);
}

TEST_F(ItemEditor, IconLoaderMessagesLeaveNoIconChosen) {
    Start({FileButton(), {files.docs, 2, L"Docs", L"", 0, L"", L"", 1}});
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    const std::wstring nothere = files.work / L"nothere.ico";
    SetText(C(kIdEdtIconPath), nothere);
    // Enter is what makes the editor load the typed icon file; setting the text alone does not.
    PressEnter(C(kIdEdtIconPath));
    EXPECT_EQ(TakeMessage(), L"Файл " + nothere + L" не найден.");
    EXPECT_EQ(T(kIdPaintBox1), L"") << "no icon chosen";
    RECT r;
    ::GetWindowRect(C(kIdImage1), &r);
    EXPECT_EQ(r.right - r.left, 3 * 34) << "the previous icons stay in the strip";
    PostMouseClick(C(kIdImage1), 40, 10);
    ASSERT_TRUE(WaitPreview(L"1")) << "and can still be chosen";

    SetText(C(kIdEdtIconPath), files.notes);
    PressEnter(C(kIdEdtIconPath));
    // This failure goes further than the missing file above: there the old icons could still be
    // clicked, here the strip stops reacting.
    EXPECT_EQ(TakeMessage(), L"Файл " + files.notes + L" не содержит иконок.");
    EXPECT_EQ(T(kIdPaintBox1), L"");
    // If this click still chose icon 1, the saved number checked at the end would be 1 and not -1.
    PostMouseClick(C(kIdImage1), 40, 10);  // no longer reacts
    PostClick(C(kIdBtnOk));
    ASSERT_TRUE(WaitClosed());

    // Enter in a folder button's path box copies the folder into the icon file box.
    ASSERT_TRUE(Open(1)) << "the editor did not open";
    EXPECT_FALSE(::IsWindowVisible(C(kIdImage1))) << "no icon file: nothing loaded";
    EXPECT_EQ(T(kIdPaintBox1), L"");
    PressEnter(C(kIdEdtPath));
    EXPECT_EQ(TakeMessage(), L"Файл " + files.docs + L" не найден.");
    EXPECT_EQ(T(kIdEdtIconPath), files.docs);
    // Save goes through because the folder itself exists; the icon file that could not be loaded
    // does not hold it up.
    PostClick(C(kIdBtnOk));
    ASSERT_TRUE(WaitClosed());

    const auto saved = Exit();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].IconFile, files.notes) << "the typed icon file is saved as it stands";
    EXPECT_EQ(saved[0].IconIndex, -1) << "no icon chosen";
    EXPECT_EQ(saved[1].IconFile, files.docs);
    EXPECT_EQ(saved[1].IconIndex, -1);
}

TEST_F(ItemEditor, StripClicksChooseByColumnsOf34Pixels) {
    Start({FileButton()});
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    // The points are the first and last pixels of the columns: 0 and 33, 34 and 67, 68 and 101.
    // They are ordered so that each click chooses a different icon from the one before, starting
    // from the stored 0, so a wait cannot be satisfied by the old text.
    const std::pair<int, const wchar_t*> clicks[] = {{34, L"1"}, {33, L"0"}, {67, L"1"},
                                                     {68, L"2"}, {0, L"0"},  {101, L"2"}};
    for (const auto& [x, index] : clicks) {
        PostMouseClick(C(kIdImage1), x, 16);
        EXPECT_TRUE(WaitPreview(index)) << "x " << x << " chose " << N(T(kIdPaintBox1));
    }
    EXPECT_TRUE(WaitFor([&] { return IsBluish(ScreenPixel(C(kIdPaintBox1), 16, 16)); })) << "the preview shows icon 2";
    PostClick(C(kIdBtnOk));
    ASSERT_TRUE(WaitClosed());
    EXPECT_EQ(Exit()[0].IconIndex, 2);
}

TEST_F(ItemEditor, WindowModeListFollowsTheStoredShowCommand) {
    struct Case {
        int stored;
        const wchar_t* shown;
        int saved;
    };
    // Show commands 1, 3 and 6 have entries of their own. Others, such as 0, 2 and 7, are shown as
    // the normal window, and a Save with nothing touched then writes 1 over them.
    const Case cases[] = {{1, L"Обычное", 1},
                          {3, L"Развернутое на весь экран", 3},
                          {6, L"Свернутое в значок", 6},
                          {0, L"Обычное", 1},
                          {2, L"Обычное", 1},
                          {7, L"Обычное", 1}};
    std::vector<SavedButton> buttons;
    // The target must be an existing file, or Save would refuse it and the editor would not close
    // in the loop below.
    for (const Case& c : cases) buttons.push_back({files.rec, 0, L"b", files.rec, 0, files.work.Path(), L"", c.stored});
    Start(buttons);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        ASSERT_TRUE(Open(i)) << "the editor did not open";
        EXPECT_EQ(T(kIdCbxWinSize), cases[i].shown) << "stored " << cases[i].stored;
        PostClick(C(kIdBtnOk));
        ASSERT_TRUE(WaitClosed());
    }
    // A chosen entry is saved as its show command.
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    ::SendMessageW(C(kIdCbxWinSize), CB_SETCURSEL, 2, 0);
    // Entry 2, counted from 0, is "Свернутое в значок", so button 0 must now be saved with 6 in
    // place of its stored 1.
    PostClick(C(kIdBtnOk));
    ASSERT_TRUE(WaitClosed());
    const auto saved = Exit();
    ASSERT_EQ(saved.size(), std::size(cases));
    EXPECT_EQ(saved[0].ShowMode, 6);
    // Starts at 1 because button 0 was edited a second time and has been checked above.
    for (size_t i = 1; i < std::size(cases); ++i) EXPECT_EQ(saved[i].ShowMode, cases[i].saved) << cases[i].stored;
}

TEST_F(ItemEditor, ChoosersAndEnterFillTheBoxes) {
    const std::wstring other = files.work / L"sub\\other.dat";
    ::CreateDirectoryW((files.work / L"sub").c_str(), nullptr);
    // 1024 + 1 bytes, for a size label of "1,1": one whole kilobyte and 1 left over.
    WriteBytes(other, std::string(1025, 'x'));
    Start({FileButton()});
    ASSERT_TRUE(Open(0)) << "the editor did not open";

    // "Выбрать" beside the icon file: the chosen file's first icon.
    SetText(C(kIdEdtIconPath), L"");
    // Moves the choice away from icon 0, so that its return to 0 shows the chooser at work. The
    // strip still holds the old icons, since emptying the box loads nothing.
    PostMouseClick(C(kIdImage1), 40, 10);
    ASSERT_TRUE(WaitPreview(L"1"));
    PostClick(C(kIdLabel3D4));
    HWND dialog = WaitForOpenDialog(panel->Proc().Pid());
    ASSERT_NE(dialog, nullptr) << "no open-file dialog";
    AcceptOpenDialog(dialog, files.rec);
    ASSERT_TRUE(WaitPreview(L"0"));
    EXPECT_EQ(T(kIdEdtIconPath), files.rec);

    // "Выбрать" beside the path: the file, its information and its folder; the icon file stays.
    PostClick(C(kIdBtnChgPath));
    dialog = WaitForOpenDialog(panel->Proc().Pid());
    ASSERT_NE(dialog, nullptr);
    AcceptOpenDialog(dialog, other);
    // The folder is the last thing the chooser fills in.
    ASSERT_TRUE(WaitFor([&] { return T(kIdEdtWorkDir) == files.work / L"sub"; }));
    EXPECT_EQ(T(kIdEdtPath), other);
    EXPECT_EQ(T(kIdLblName), L"other.dat");
    EXPECT_EQ(T(kIdLblSize), L"1,1");
    EXPECT_EQ(T(kIdEdtIconPath), files.rec) << "a chosen path never replaces an icon file";

    // With the icon file empty, the chosen target becomes it and its first icon is chosen.
    SetText(C(kIdEdtIconPath), L"");
    // As before, the choice is moved off icon 0 first, so that the 0 expected below can only come
    // from loading the new file.
    PostMouseClick(C(kIdImage1), 70, 10);
    ASSERT_TRUE(WaitPreview(L"2"));
    PostClick(C(kIdBtnChgPath));
    dialog = WaitForOpenDialog(panel->Proc().Pid());
    ASSERT_NE(dialog, nullptr);
    AcceptOpenDialog(dialog, files.rec);
    // The working folder was "sub" after the previous choice, so its change back again marks the
    // end of the chooser's work.
    ASSERT_TRUE(WaitFor([&] { return T(kIdEdtWorkDir) == files.work.Path(); }));
    EXPECT_EQ(T(kIdEdtPath), files.rec);
    EXPECT_EQ(T(kIdEdtIconPath), files.rec);
    EXPECT_EQ(T(kIdPaintBox1), L"0");

    // Enter in the path box: the path becomes the icon file in every case.
    SetText(C(kIdEdtPath), other);
    PressEnter(C(kIdEdtPath));
    EXPECT_EQ(TakeMessage(), L"Файл " + other + L" не содержит иконок.");
    EXPECT_EQ(T(kIdEdtIconPath), other);
    EXPECT_TRUE(WaitFor([&] { return T(kIdEdtWorkDir) == files.work / L"sub"; })) << "filled after the message";
    EXPECT_EQ(T(kIdLblName), L"other.dat");
    PostClick(C(kIdLabel3D18));
    ASSERT_TRUE(WaitClosed());
    // Everything the choosers and Enter filled in was only in the editor; Cancel leaves the stored
    // button as it was.
    EXPECT_EQ(Exit()[0], stored[0]);
}

TEST_F(ItemEditor, FolderBrowsersStartAtTheFolderInTheBox) {
    const std::wstring other = files.work / L"other";
    const std::wstring sub = files.work / L"sub";
    ::CreateDirectoryW(other.c_str(), nullptr);
    ::CreateDirectoryW(sub.c_str(), nullptr);
    Start({{files.docs, 2, L"Docs", L"", 0, L"", L"", 1}, FileButton()});
    const DWORD pid = panel->Proc().Pid();
    ASSERT_TRUE(Open(0)) << "the editor did not open";

    // Accepted as it opens: the folder in the path box is the one selected. With the icon
    // file empty, the folder becomes it, and loading a folder as an icon file fails.
    SettleFolderTimes(files.docs);
    PostClick(C(kIdBtnChgPath));
    HWND browser = WaitForFolderBrowser(pid);
    ASSERT_NE(browser, nullptr) << "no folder browser";
    EXPECT_NE(FindChild(browser, L"Static", [](const std::wstring& t) { return t == L"Выберите директорию"; }),
              nullptr)
        << "the browser's caption";
    EXPECT_TRUE(WaitFor([&] { return FolderBrowserSelection(browser) == L"docs"; }))
        << "selected: " << N(FolderBrowserSelection(browser));
    AcceptFolderBrowser(browser, L"");
    EXPECT_EQ(TakeMessage(), L"Файл " + files.docs + L" не найден.");
    // Paths that come back from the browser are compared with SamePath, not character by
    // character.
    EXPECT_TRUE(SamePath(T(kIdEdtPath), files.docs)) << N(T(kIdEdtPath));
    EXPECT_TRUE(SamePath(T(kIdEdtIconPath), files.docs));

    // Another folder chosen: the icon file, no longer empty, stays.
    PostClick(C(kIdBtnChgPath));
    browser = WaitForFolderBrowser(pid);
    ASSERT_NE(browser, nullptr);
    AcceptFolderBrowser(browser, other);
    ASSERT_TRUE(WaitFor([&] { return SamePath(T(kIdEdtPath), other); })) << N(T(kIdEdtPath));
    EXPECT_TRUE(SamePath(T(kIdEdtIconPath), files.docs));
    // No message this time: the folder was not taken as the icon file, so no load was tried.
    EXPECT_EQ(WaitForBox(pid, 0), nullptr);

    // Cancelled: nothing changes.
    PostClick(C(kIdBtnChgPath));
    browser = WaitForFolderBrowser(pid);
    ASSERT_NE(browser, nullptr);
    CancelDialog(browser);
    EXPECT_TRUE(SamePath(T(kIdEdtPath), other));
    PostClick(C(kIdBtnOk));
    ASSERT_TRUE(WaitClosed());

    // The working folder's chooser starts at the working folder.
    ASSERT_TRUE(Open(1)) << "the editor did not open";
    // Differs from the stored working folder, so the browser opening at "sub" shows that it starts
    // from the text in the box, not from the saved value.
    SetText(C(kIdEdtWorkDir), sub);
    SettleFolderTimes(sub);
    PostClick(C(kIdSpeedButton1));
    browser = WaitForFolderBrowser(pid);
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(WaitFor([&] { return FolderBrowserSelection(browser) == L"sub"; }))
        << "selected: " << N(FolderBrowserSelection(browser));
    AcceptFolderBrowser(browser, L"");
    EXPECT_TRUE(SamePath(T(kIdEdtWorkDir), sub)) << N(T(kIdEdtWorkDir));
    PostClick(C(kIdSpeedButton1));
    browser = WaitForFolderBrowser(pid);
    ASSERT_NE(browser, nullptr);
    AcceptFolderBrowser(browser, other);
    ASSERT_TRUE(WaitFor([&] { return SamePath(T(kIdEdtWorkDir), other); })) << N(T(kIdEdtWorkDir));
    PostClick(C(kIdBtnOk));
    ASSERT_TRUE(WaitClosed());

    const auto saved = Exit();
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_TRUE(SamePath(saved[0].Target, other));
    EXPECT_EQ(saved[0].Kind, 2);
    EXPECT_TRUE(SamePath(saved[1].WorkDir, other));
}

TEST_F(ItemEditor, DraggedByItsTitleStripAndSnappedToTheEdges) {
    Start({FileButton()});
    ASSERT_TRUE(Open(0)) << "the editor did not open";
    RECT before;
    ::GetWindowRect(editor, &before);
    HWND strip = C(qb::ui::TDialogForm::kIdTime);
    RECT s;
    ::GetWindowRect(strip, &s);
    const int x = s.right - 40, y = s.top + 7;  // on the strip, right of the title
    // Moves through the halfway point with the button held down, so that the window sees a drag in
    // steps and not a single jump.
    auto drag = [&](int fromX, int fromY, int toX, int toY) {
        return Xdotool("mousemove " + std::to_string(fromX) + " " + std::to_string(fromY) + " mousedown 1 mousemove " +
                       std::to_string((fromX + toX) / 2) + " " + std::to_string((fromY + toY) / 2) + " mousemove " +
                       std::to_string(toX) + " " + std::to_string(toY) + " mouseup 1");
    };
    ASSERT_EQ(drag(x, y, x + 30, y + 20), 0);
    RECT after{};
    // The rectangle is read inside the wait, so on a timeout the message shows the last position
    // seen.
    EXPECT_TRUE(WaitFor([&] {
        ::GetWindowRect(editor, &after);
        return after.left == before.left + 30 && after.top == before.top + 20;
    })) << "moved to " << after.left << "," << after.top << " from " << before.left << "," << before.top;

    // Within 10 pixels of the work area's left edge, the window goes onto it.
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ::GetWindowRect(strip, &s);
    ::GetWindowRect(editor, &before);
    // The distance that would leave the window 6 pixels inside the work area. With the window at
    // 386 and the work area starting at 0, this is -380; the window would land at 6, and snapping
    // takes it to 0.
    const int dx = work.left + 6 - before.left;
    ASSERT_EQ(drag(s.right - 40, s.top + 7, s.right - 40 + dx, s.top + 7), 0);
    EXPECT_TRUE(WaitFor([&] {
        ::GetWindowRect(editor, &after);
        return after.left == work.left;
    })) << "left at " << after.left;
    PostClick(C(kIdLabel3D18));
    ASSERT_TRUE(WaitClosed());
}

TEST_F(ItemEditor, TakesThePanelsOpacity) {
    Start({FileButton()}, 200);
    HWND w = nullptr;
    // Open is not called: the editor's window already exists in the running panel, and its opacity
    // is set without its ever being shown.
    ASSERT_TRUE(WaitFor([&] { return (w = EditorWindow(panel->Proc().Pid())) != nullptr; }));
    // The window is made a moment before its creation steps have run.
    EXPECT_TRUE(WaitFor([&] { return (::GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }));
    BYTE alpha = 0;
    DWORD flags = 0;
    // The layered style comes a moment before its attributes.
    ASSERT_TRUE(WaitFor([&] { return ::GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) != FALSE; }));
    // The stored opacity is used directly as the alpha value on the 0 to 255 scale.
    EXPECT_EQ(alpha, 200);
    EXPECT_TRUE(flags & LWA_ALPHA);
}

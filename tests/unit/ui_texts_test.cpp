/*
 * Pins down the wording of the texts the user sees and the form of the filter string handed to
 * file dialogs. Expected texts are written out here instead of being taken from the constants, so
 * a change of wording has to be made in both places. The order of the alarm captions and the
 * platform named on the about page are checked as well.
 */
#include "file_text.h"
#include "ui_texts.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "alarm_list.h"
#include "settings_save.h"

namespace qb::texts {
namespace {

// Compared as UTF-8 so a difference prints readably.
std::string Utf8(std::wstring_view w) { return qb::ToUtf8(w); }

// Each text the program shows, next to the text the user is meant to read, written out
// by hand (the misspellings "ловушкку" and "Интренет" are the program's own).
TEST(UiTexts, PromptsFiltersAndMessagesReadAsDocumented) {
    // Shown owns its string because some entries are put together by functions at run time, while
    // Expected can be a view since literals last as long as the program. A CD entry's caption
    // names the next action, so false gives "Открыть" and true "Закрыть". HotKeyErrorText gets a
    // virtual key code, and 0x91 has to come out as the key's name, ScrollLock.
    struct Case {
        std::wstring Shown;
        std::wstring_view Expected;
    } cases[] = {
        {std::wstring(kHookError), L"Не могу установить ловушкку на события мыши!"},
        {std::wstring(kHelp), L"Помощь будет в финал версии..."},
        {std::wstring(kAddFileFilter),
         L"Все файлы (*.*)|*.*|Программы (*.exe, *.com, *.bat, *.cmd)|*.exe;*.com;*.bat;*.cmd"},
        {std::wstring(kChooseFolder), L"Выберите директорию"},
        {std::wstring(kLinkPrompt), L"Введите Интренет-ссылку и нажмите Enter"},
        {std::wstring(kNewTabPrompt), L"Введите название для новой закладки"},
        {std::wstring(kRenameTabPrompt), L"Введите новое название закладки и нажмите Enter"},
        {std::wstring(kNewLinkText), L"http://"},
        {StartHotKeyError(L"ScrollLock"), L"Не могу зарегистрировать горячую клавишу ScrollLock.\r\nИзмените ее!"},
        {CdEntryCaption(L"E:", false), L"Открыть E:"},
        {CdEntryCaption(L"E:", true), L"Закрыть E:"},
        {std::wstring(kIconFileFilter),
         L"Все файлы со значками|*.exe;*.dll;*.ico;*.icl;*.cpl|*.exe|*.exe|*.dll|*.dll|*.ico|*.ico|*.icl|*.icl|*.cpl|"
         L"*.cpl"},
        {std::wstring(kTargetFileFilter), L"Все файлы|*.*|Программы (*.exe;*.com;*.bat;*.cmd)|*.exe;*.com;*.bat;*.cmd"},
        {IconFileMissing(L"C:\\a.ico"), L"Файл C:\\a.ico не найден."},
        {NoIconsIn(L"C:\\a.txt"), L"Файл C:\\a.txt не содержит иконок."},
        {TargetFileMissing(L"C:\\a.exe"), L"Файл C:\\a.exe не найден"},
        {TargetFolderMissing(L"C:\\dir"), L"Папка C:\\dir не найдена"},
        {std::wstring(kProgramFilter), L"Application Files (*.exe)|*.exe"},
        {std::wstring(kHotKeyHint), L"Нажмите нужную комбинацию клавиш"},
        {std::wstring(kTriggerHint), L"Как показывать окно мышью"},
        {std::wstring(kSwallowTriggerClick), L"Не передавать щелчок вызова программе под курсором"},
        {std::wstring(MouseTriggerCaption(MouseTrigger::Middle)), L"Средняя кнопка"},
        {std::wstring(MouseTriggerCaption(MouseTrigger::CtrlMiddle)), L"Ctrl + средняя кнопка"},
        {std::wstring(MouseTriggerCaption(MouseTrigger::ShiftMiddle)), L"Shift + средняя кнопка"},
        {std::wstring(MouseTriggerCaption(MouseTrigger::AltMiddle)), L"Alt + средняя кнопка"},
        {std::wstring(MouseTriggerCaption(MouseTrigger::HoldMiddle)), L"Удержание средней кнопки"},
        {std::wstring(kRestartQuestion),
         L"Настройки вступят в силу после перезагрузки программы. Выполнить ее сейчас?"},
        {HotKeyErrorText(0, 0x91), L"Не могу зарегистрировать горячую клавишу ScrollLock.\r\nИзмените ее, пожалуйста!"},
        {LibraryLoadError(L"x.dll"), L"Ошибка загрузки библиотеки x.dll"},
        {MissingExport(L"GetPluginName"), L"Ошибка: функция GetPluginName не найдена"},
        {MissingExport(L"StartPlugin"), L"Ошибка: функция StartPlugin не найдена"},
        {MissingExport(L"ShowForm"), L"Ошибка: функция ShowForm не найдена"},
        {MissingExport(L"StopPlugin"), L"Ошибка: функция StopPlugin не найдена"},
        {MissingExport(L"ShowPluginInfo"), L"Ошибка: функция ShowPluginInfo не найдена"},
        {std::wstring(kAskPowerOff), L"Выключить компьютер?"},
        {std::wstring(kAskLogOff), L"Выйти из системы?"},
        {std::wstring(kAlarmProgramFilter), L"Программы (*.exe)|*.exe|Все файлы|*.*"},
        {kPastAlarmMessage, L"Выбранный будильник установлен на дату в прошлом."},
    };
    // Both sides are converted, so the comparison stays exact while a mismatch shows letters
    // instead of character codes.
    for (const Case& c : cases) EXPECT_EQ(Utf8(c.Shown), Utf8(c.Expected));
}

// The position of a caption matters as much as its wording: swapping two entries fails here even
// if both texts are right.
TEST(UiTexts, AlarmActivationCaptionsInOrder) {
    const std::wstring_view expected[] = {L"Показывать текст",   L"Проигрывать мелодию", L"Текст + мелодия",
                                          L"Отключить Интернет", L"Выключить компьютер", L"Выйти из системы",
                                          L"Запустить ScreenSaver", L"Запустить приложение"};
    // This has to stop the test, because the loop below takes its bound from expected and would
    // read past the end of a shorter kActivationCaptions.
    ASSERT_EQ(kActivationCaptions.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(Utf8(kActivationCaptions[i]), Utf8(expected[i])) << i;
}

TEST(UiTexts, AboutPageNamesTheBuildsPlatform) {
    // The platform is passed in, so a build for either one checks both texts.
    EXPECT_EQ(Utf8(AboutVersion(Platform::X86)), "version 2 (x86) beta version");
    EXPECT_EQ(Utf8(AboutVersion(Platform::X64)), "version 2 (x64) beta version");
    // The native build runs these tests: its pointers tell which one it is.
    EXPECT_EQ(BuildPlatform(), sizeof(void*) == 8 ? Platform::X64 : Platform::X86);
}

TEST(UiTexts, DialogFilterSeparatesByNulAndEndsWithTwo) {
    const std::wstring f = DialogFilter(L"Программы (*.exe)|*.exe|Все файлы|*.*");
    // The length is given because a constructor taking only the pointer would stop at the first
    // NUL, after 17 characters. The 39 are 17 + 1, 5 + 1, 9 + 1 and 3 + 1 for the four texts with
    // their NULs, plus the closing NUL.
    const std::wstring expected(L"Программы (*.exe)\0*.exe\0Все файлы\0*.*\0\0", 39);
    EXPECT_EQ(f, expected);
    // What the dialog reads: pairs of NUL-ended texts until an empty one.
    std::vector<std::wstring> parts;
    // Each step skips a text and its NUL, so p visits offsets 0, 18, 24 and 34 and stops at 38,
    // where the closing NUL reads as an empty text. With only one NUL at the end, the list would
    // have no such mark of its own.
    for (const wchar_t* p = f.c_str(); *p; p += wcslen(p) + 1) parts.emplace_back(p);
    // Four texts make two pairs, each a label followed by its pattern.
    EXPECT_EQ(parts.size(), 4u);
    // An empty filter still yields both NULs, so a reader finds an empty first text and stops at
    // once.
    EXPECT_EQ(DialogFilter(L""), std::wstring(2, L'\0'));
}

}  // namespace
}  // namespace qb::texts

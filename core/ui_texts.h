// The program's own prompts, file filters and message texts, in one place, so each is
// written once and checked against what the user is meant to read.
#pragma once
#include <string>
#include <string_view>

#include "mouse_trigger.h"

namespace qb::texts {

// Panel
inline constexpr std::wstring_view kHookError = L"Не могу установить ловушкку на события мыши!";
inline constexpr std::wstring_view kHelp = L"Помощь будет в финал версии...";
inline constexpr std::wstring_view kAddFileFilter =
    L"Все файлы (*.*)|*.*|Программы (*.exe, *.com, *.bat, *.cmd)|*.exe;*.com;*.bat;*.cmd";
inline constexpr std::wstring_view kChooseFolder = L"Выберите директорию";
inline constexpr std::wstring_view kLinkPrompt = L"Введите Интренет-ссылку и нажмите Enter";
inline constexpr std::wstring_view kNewTabPrompt = L"Введите название для новой закладки";
inline constexpr std::wstring_view kRenameTabPrompt = L"Введите новое название закладки и нажмите Enter";
inline constexpr std::wstring_view kNewLinkText = L"http://";
// The hotkey refused at start (the settings window's Save words it more politely).
std::wstring StartHotKeyError(std::wstring_view keyName);
// An entry of the CD menu: what choosing it does next, and the drive.
std::wstring CdEntryCaption(std::wstring_view drive, bool doorOpen);

// Item editor
inline constexpr std::wstring_view kIconFileFilter =
    L"Все файлы со значками|*.exe;*.dll;*.ico;*.icl;*.cpl|*.exe|*.exe|*.dll|*.dll|*.ico|*.ico|*.icl|*.icl|*.cpl|*.cpl";
inline constexpr std::wstring_view kTargetFileFilter =
    L"Все файлы|*.*|Программы (*.exe;*.com;*.bat;*.cmd)|*.exe;*.com;*.bat;*.cmd";
std::wstring IconFileMissing(std::wstring_view path);  // loading icons: ends with a full stop
std::wstring NoIconsIn(std::wstring_view path);
std::wstring TargetFileMissing(std::wstring_view path);  // on Save: no full stop
std::wstring TargetFolderMissing(std::wstring_view path);

// Settings window
inline constexpr std::wstring_view kProgramFilter = L"Application Files (*.exe)|*.exe";
inline constexpr std::wstring_view kHotKeyHint = L"Нажмите нужную комбинацию клавиш";
inline constexpr std::wstring_view kTriggerHint = L"Как показывать окно мышью";
// The choices of what shows the panel from the mouse, as the settings window lists them.
std::wstring_view MouseTriggerCaption(MouseTrigger trigger);
inline constexpr std::wstring_view kSwallowTriggerClick = L"Не передавать щелчок вызова программе под курсором";
enum class Platform { X86, X64 };
std::wstring_view AboutVersion(Platform platform);
Platform BuildPlatform();  // the platform this copy of the program was built for

// Plug-in host
std::wstring LibraryLoadError(std::wstring_view fileName);
// A plug-in export that is missing, by name: "StartPlugin", "ShowForm", ...
std::wstring MissingExport(std::wstring_view function);

// Alarm plug-in
inline constexpr std::wstring_view kAskPowerOff = L"Выключить компьютер?";
inline constexpr std::wstring_view kAskLogOff = L"Выйти из системы?";
inline constexpr std::wstring_view kAlarmProgramFilter = L"Программы (*.exe)|*.exe|Все файлы|*.*";

// A filter in the '|' form above as the common file dialog takes it: NUL-separated,
// ended by two NULs.
std::wstring DialogFilter(std::wstring_view pipes);

}  // namespace qb::texts

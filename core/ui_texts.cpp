/*
 * Builds messages by joining fixed text around a path, drive, key or function name, and picks
 * fixed captions by platform or mouse trigger. Functions that return a view point at string
 * literals, so their results stay valid; the others return a string of their own.
 */
#include "ui_texts.h"

namespace qb::texts {

namespace {
// Reserving the full length first lets the three appends run without growing the buffer again.
std::wstring Join(std::wstring_view a, std::wstring_view b, std::wstring_view c = {}) {
    std::wstring s;
    s.reserve(a.size() + b.size() + c.size());
    s.append(a).append(b).append(c);
    return s;
}
}  // namespace

std::wstring StartHotKeyError(std::wstring_view keyName) {
    return Join(L"Не могу зарегистрировать горячую клавишу ", keyName, L".\r\nИзмените ее!");
}

std::wstring CdEntryCaption(std::wstring_view drive, bool doorOpen) {
    return Join(doorOpen ? L"Закрыть " : L"Открыть ", drive);
}

std::wstring IconFileMissing(std::wstring_view path) { return Join(L"Файл ", path, L" не найден."); }
std::wstring NoIconsIn(std::wstring_view path) { return Join(L"Файл ", path, L" не содержит иконок."); }
std::wstring TargetFileMissing(std::wstring_view path) { return Join(L"Файл ", path, L" не найден"); }
std::wstring TargetFolderMissing(std::wstring_view path) { return Join(L"Папка ", path, L" не найдена"); }

std::wstring_view AboutVersion(Platform platform) {
    return platform == Platform::X64 ? L"version 2 (x64) beta version" : L"version 2 (x86) beta version";
}

// Pointer size tells the build, not the system: a 32-bit copy on 64-bit Windows still gives X86.
Platform BuildPlatform() { return sizeof(void*) == 8 ? Platform::X64 : Platform::X86; }

std::wstring_view MouseTriggerCaption(MouseTrigger trigger) {
    switch (trigger) {
    case MouseTrigger::Middle: return L"Средняя кнопка";
    case MouseTrigger::CtrlMiddle: return L"Ctrl + средняя кнопка";
    case MouseTrigger::ShiftMiddle: return L"Shift + средняя кнопка";
    case MouseTrigger::AltMiddle: return L"Alt + средняя кнопка";
    case MouseTrigger::HoldMiddle: return L"Удержание средней кнопки";
    }
    // Reached only by a value outside the listed cases, such as a number cast to the enum.
    return {};
}

std::wstring LibraryLoadError(std::wstring_view fileName) { return Join(L"Ошибка загрузки библиотеки ", fileName); }

std::wstring MissingExport(std::wstring_view function) {
    return Join(L"Ошибка: функция ", function, L" не найдена");
}

std::wstring DialogFilter(std::wstring_view pipes) {
    std::wstring s(pipes);
    for (wchar_t& c : s)
        if (c == L'|') c = L'\0';
    // The first NUL ends the last pattern, the second the list: "A|*.*" has 5 characters and comes
    // back with 7, both NULs counted in its size.
    s.push_back(L'\0');
    s.push_back(L'\0');
    return s;
}

}  // namespace qb::texts

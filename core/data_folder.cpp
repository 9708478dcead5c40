/*
 * Works out which folder holds the data files and which files should be copied into it. It touches
 * no disk itself: whether the program's folder can be written and what each folder contains come
 * in as arguments.
 */
#include "data_folder.h"

#include <algorithm>

#include "alarm_file.h"
#include "plugin_list_file.h"
#include "settings_file.h"

namespace qb {

namespace {

std::wstring WithSlash(std::wstring folder) {
    // An empty name stays empty, because a lone backslash would mean the root of the current
    // drive.
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

// File names compare as Windows compares them: without regard to ASCII case.
bool SameName(const std::wstring& a, const std::wstring& b) {
    // With both ends given, names of different lengths compare unequal and neither is read past
    // its end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
        auto low = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
        return low(x) == low(y);
    });
}

}  // namespace

std::vector<std::wstring> DataFileNames() {
    return {kSettingsFileName, kTriggerFileName, kPluginListFileName, kAlarmFileName};
}

DataFolderChoice ChooseDataFolder(const std::wstring& programFolder, bool programFolderWritable,
                                  const std::wstring& appData) {
    if (programFolderWritable || appData.empty()) return {WithSlash(programFolder), false};
    // The inner call puts the separator between the two names, the outer one ends the result with
    // a backslash.
    return {WithSlash(WithSlash(appData) + kDataFolderName), true};
}

std::vector<std::wstring> FilesToCarry(const std::vector<std::wstring>& besideProgram,
                                       const std::vector<std::wstring>& inUserFolder) {
    std::vector<std::wstring> carry;
    for (const auto& name : besideProgram) {
        const bool there = std::any_of(inUserFolder.begin(), inUserFolder.end(),
                                       [&](const std::wstring& n) { return SameName(n, name); });
        // A name differing just in ASCII case counts as present, since copying it would overwrite
        // the user's file on Windows.
        if (!there) carry.push_back(name);
    }
    return carry;
}

}  // namespace qb

// A second process that loads quillbank.dll. Usage:
//   hookctl <dll> check <PanelWindow> <HookHandle> <OnTop>
//                               exit code 0 when the block holds these values, 10 when not
//   hookctl <dll> temp <0|1>    calls SetTempOnTopValue
//   hookctl <dll> ontop <0|1>   calls SetOnTopValue
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "quillbank.h"

// Each setup step that fails has its own exit code, 2 to 6, so a caller can tell them from 10, the
// mismatch.
int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    HMODULE dll = LoadLibraryW(argv[1]);
    if (!dll) return 3;
    // Both exports are looked up whatever the command, so even a check ends with 4 if either is
    // absent.
    auto temp = reinterpret_cast<SetTempOnTopValueFn>(reinterpret_cast<void*>(GetProcAddress(dll, "SetTempOnTopValue")));
    auto ontop = reinterpret_cast<SetOnTopValueFn>(reinterpret_cast<void*>(GetProcAddress(dll, "SetOnTopValue")));
    if (!temp || !ontop) return 4;
    // _wtoi gives 0 for text that is not a number, so such an argument counts as FALSE.
    if (argc > 3 && wcscmp(argv[2], L"temp") == 0) temp(static_cast<BOOLEAN>(_wtoi(argv[3])));
    if (argc > 3 && wcscmp(argv[2], L"ontop") == 0) ontop(static_cast<BOOLEAN>(_wtoi(argv[3])));
    // This opens an existing mapping and never creates one; temp and ontop need it too, or they
    // exit with 5.
    HANDLE map = OpenFileMappingA(FILE_MAP_READ, FALSE, QB_HOOK_MAPPING_NAME);
    if (!map) return 5;
    auto* block = static_cast<const TSharedHookData*>(MapViewOfFile(map, FILE_MAP_READ, 0, 0, sizeof(TSharedHookData)));
    if (!block) return 6;
    int rc = 0;
    // Program, library, command and three values make argc 6. The values are read as decimal.
    if (argc > 5 && wcscmp(argv[2], L"check") == 0) {
        const bool same = block->PanelWindow == wcstoul(argv[3], nullptr, 10) &&
                          block->HookHandle == wcstoul(argv[4], nullptr, 10) &&
                          block->OnTop == wcstoul(argv[5], nullptr, 10);
        if (!same) {
            fprintf(stderr, "block holds %lu %lu %u\n", static_cast<unsigned long>(block->PanelWindow),
                    static_cast<unsigned long>(block->HookHandle), static_cast<unsigned>(block->OnTop));
            rc = 10;
        }
    }
    UnmapViewOfFile(block);
    CloseHandle(map);
    FreeLibrary(dll);
    return rc;
}

// The settings file codec alone: writing and reading "qbsettings.dat" with 10,000
// buttons on 20 tabs. Prints rows of the benchmark table.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "settings_file.h"

namespace {

// Takes a copy, so sorting leaves the caller's times in round order. v must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Row(const char* name, double value, const char* unit, const std::string& note = {}) {
    printf("| %-52s | %12.3f %-4s | %s\n", name, value, unit, note.c_str());
}

qb::SettingsData TenThousandButtons() {
    qb::SettingsData d;
    for (int t = 0; t < 20; ++t) {
        qb::TabData tab;
        // A \x escape takes in every hex digit after it, so each one here must be followed by a
        // backslash or a space.
        tab.Name = L"\x0417\x0430\x043A\x043B\x0430\x0434\x043A\x0430 " + std::to_wstring(t);  // Cyrillic name
        // Buttons differ by b alone and repeat in every tab; b % 40 stays within 0 to 39, so
        // button 85 gets 5.
        for (int b = 0; b < 500; ++b)
            tab.Buttons.push_back({L"C:\\Program Files\\Tools " + std::to_wstring(b) + L"\\tool.exe", 0,
                                   L"\x041A\x043D\x043E\x043F\x043A\x0430 " + std::to_wstring(b),
                                   L"C:\\Windows\\system32\\shell32.dll", b % 40, L"C:\\Work", L"/quiet", 1});
        d.Tabs.push_back(std::move(tab));
    }
    return d;
}

}  // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    const qb::SettingsData data = TenThousandButtons();
    std::vector<double> save, load;
    // Declared outside the loop because the note needs the size of the last file.
    std::string bytes;
    size_t buttons = 0;
    for (int round = 0; round < 15; ++round) {
        auto t0 = Clock::now();
        bytes = qb::SerializeSettings(data);
        save.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        t0 = Clock::now();
        const qb::LoadResult r = qb::ParseSettings(bytes);
        load.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        // Compared after both clocks have stopped, so the check costs no measured time. One
        // mismatch ends the run with exit code 1 before any row is printed.
        if (r.Failed || !(r.Data == data)) {
            fprintf(stderr, "the codec did not read back what it wrote\n");
            return 1;
        }
        // Reset each round, or 15 rounds would add up to 150,000.
        buttons = 0;
        for (const auto& t : r.Data.Tabs) buttons += t.Buttons.size();
    }
    char note[96];
    // 1048576 is the bytes in one MiB, so 3,145,728 bytes print as 3.0.
    snprintf(note, sizeof(note), "%zu buttons, %.1f MiB file, read back equal", buttons, bytes.size() / 1048576.0);
    Row("qbsettings.dat save, 10,000 buttons (codec, native)", Median(save) * 1e3, "ms", note);
    Row("qbsettings.dat load, 10,000 buttons (codec, native)", Median(load) * 1e3, "ms");
    return 0;
}

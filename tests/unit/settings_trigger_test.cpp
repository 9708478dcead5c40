// The mouse trigger in "qbsettings.dat": a section after the tabs, written only when the
// trigger is not the default, so every file of the default stays as it always was.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "settings_file.h"
#include "text_rules.h"

using namespace qb;

namespace {

const std::string kHead =
    "Quillbank Settings File\r\n\004Application Settings\r\n"
    "236\r\n433\r\n255\r\nTRUE\r\nTRUE\r\n145\r\n0\r\n7\r\nTRUE\r\nTRUE\r\n"
    "\004Program List\r\nC:\\Games\\game.exe\r\n\004Items List\r\n";
const std::string kTabs =
    "\x02\r\nWork\r\nC:\\Apps\\prog.exe\r\n0\r\nEditor\r\nC:\\Apps\\prog.exe\r\n0\r\nC:\\Apps\r\n\r\n1\r\n"
    "\x02\r\nEmpty\r\n";

SettingsData WorkPanel() {
    SettingsData d;
    d.ExcludedPrograms = {L"C:\\Games\\game.exe"};
    d.Tabs = {{L"Work", {{L"C:\\Apps\\prog.exe", kKindFile, L"Editor", L"C:\\Apps\\prog.exe", 0, L"C:\\Apps", L"", 1}}},
              {L"Empty", {}}};
    return d;
}

}  // namespace

TEST(SettingsTrigger, DefaultTriggerWritesTheFileAsItWasAndItsFileLoadsTheDefault) {
    const SettingsData d = WorkPanel();
    ASSERT_EQ(d.Trigger, TriggerOptions{});
    EXPECT_EQ(SerializeSettings(d), kHead + kTabs) << "nothing is added for the default";
    const LoadResult r = ParseSettings(kHead + kTabs);
    EXPECT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(r.Data, d);
}

TEST(SettingsTrigger, EveryChoiceIsWrittenAfterTheTabsAndComesBack) {
    for (int trigger = 0; trigger < kMouseTriggerCount; ++trigger) {
        for (bool swallow : {false, true}) {
            SettingsData d = WorkPanel();
            d.Trigger = {static_cast<MouseTrigger>(trigger), swallow};
            const std::string bytes = SerializeSettings(d);
            const std::string expected =
                trigger == 0 && !swallow
                    ? kHead + kTabs
                    : kHead + kTabs + "\004Mouse Trigger\r\n" + std::to_string(trigger) + "\r\n" +
                          (swallow ? "TRUE" : "FALSE") + "\r\n";
            EXPECT_EQ(bytes, expected) << trigger << " " << swallow;
            const LoadResult r = ParseSettings(bytes);
            EXPECT_FALSE(r.Failed) << r.Error;
            EXPECT_EQ(r.Data, d) << trigger << " " << swallow;
        }
    }
    // Also with no tab at all, and in a file that needs UTF-8.
    SettingsData d;
    d.Trigger = {MouseTrigger::HoldMiddle, true};
    d.Tabs = {{L"\u4e2d", {}}};
    EXPECT_EQ(ParseSettings(SerializeSettings(d)).Data, d);
    d.Tabs.clear();
    EXPECT_EQ(ParseSettings(SerializeSettings(d)).Data, d);
}

TEST(SettingsTrigger, SectionIsReadAsTheFileHasIt) {
    struct Case {
        std::string section;
        TriggerOptions expected;
        std::wstring error;
    };
    const Case cases[] = {
        {"\004Mouse Trigger\r\n3\r\ntrue\r\n", {MouseTrigger::AltMiddle, true}, L""},
        {"\004Mouse Trigger\r\n4\r\n0\r\n", {MouseTrigger::HoldMiddle, false}, L""},
        {"\004Mouse Trigger\n 2 \nFALSE", {MouseTrigger::ShiftMiddle, false}, L""},
        // Cut short: what is missing keeps its default.
        {"\004Mouse Trigger\r\n1\r\n", {MouseTrigger::CtrlMiddle, false}, L""},
        {"\004Mouse Trigger\r\n", {}, L""},
        // A choice this program does not know (a later version's) is the plain middle button.
        {"\004Mouse Trigger\r\n9\r\nTRUE\r\n", {MouseTrigger::Middle, true}, L""},
        {"\004Mouse Trigger\r\n-1\r\nTRUE\r\n", {MouseTrigger::Middle, true}, L""},
        // Damaged values are reported as the other values of the file are.
        {"\004Mouse Trigger\r\nhold\r\nTRUE\r\n", {}, L"Invalid numeric input"},
        {"\004Mouse Trigger\r\n4\r\nyes\r\n", {MouseTrigger::HoldMiddle, false}, L"'yes' is not a valid boolean value"},
    };
    for (const Case& c : cases) {
        const LoadResult r = ParseSettings(kHead + kTabs + c.section);
        EXPECT_EQ(r.Data.Trigger, c.expected) << c.section;
        EXPECT_EQ(r.Error, c.error) << c.section;
        EXPECT_EQ(r.Data.Tabs, WorkPanel().Tabs) << "the tabs before it stay: " << c.section;
    }
}

TEST(SettingsTrigger, NoButtonIsMadeOfTheSectionAndNothingAfterItIsLost) {
    // Buttons written after the section by hand still load, onto the last tab.
    const std::string bytes = kHead + "\x02\r\nWork\r\n\004Mouse Trigger\r\n1\r\nTRUE\r\n" +
                              "C:\\late.exe\r\n0\r\nLate\r\n\r\n0\r\n\r\n\r\n1\r\n";
    const LoadResult r = ParseSettings(bytes);
    EXPECT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(r.Data.Trigger, (TriggerOptions{MouseTrigger::CtrlMiddle, true}));
    ASSERT_EQ(r.Data.Tabs.size(), 1u);
    ASSERT_EQ(r.Data.Tabs[0].Buttons.size(), 1u);
    EXPECT_EQ(r.Data.Tabs[0].Buttons[0].Target, L"C:\\late.exe");
    // A target can never read as the section: its marker byte is written as a blank.
    SettingsData d = WorkPanel();
    d.Tabs[0].Buttons[0].Target = L"\x04Mouse Trigger";
    const LoadResult back = ParseSettings(SerializeSettings(d));
    EXPECT_EQ(back.Data.Trigger, TriggerOptions{});
    EXPECT_EQ(back.Data.Tabs[0].Buttons[0].Target, L" Mouse Trigger");
}

TEST(SettingsTrigger, DamagedFilesWithTheSectionSurviveARoundTrip) {
    SettingsData d = WorkPanel();
    d.Trigger = {MouseTrigger::HoldMiddle, true};
    const std::string file = SerializeSettings(d);
    std::mt19937 random(20261213);
    const char interesting[] = {'\r', '\n', '\x02', '\x04', ' ', '-', '0', '4', '9', 'x', 'T'};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = file;
        const std::size_t from = bytes.size() - 40;  // the section and the last button's lines
        for (int e = 0; e < 1 + static_cast<int>(random() % 4) && bytes.size() > from; ++e) {
            const std::size_t at = from + random() % (bytes.size() - from);
            if (random() % 2)
                bytes[at] = interesting[random() % sizeof interesting];
            else
                bytes.erase(at, 1 + random() % 4);
        }
        const LoadResult first = ParseSettings(bytes);
        const LoadResult second = ParseSettings(SerializeSettings(first.Data));
        ASSERT_FALSE(second.Failed) << second.Error;
        ASSERT_EQ(second.Data, first.Data) << ::testing::PrintToString(bytes);
    }
}

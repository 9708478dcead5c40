// The mouse trigger in "qbtrigger.dat", never in "qbsettings.dat", whose readers would take
// it for a button; and the section after the tabs that earlier versions wrote there.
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
    d.Opt.ExcludedPrograms = {L"C:\\Games\\game.exe"};
    d.Tabs = {{L"Work", {{L"C:\\Apps\\prog.exe", kKindFile, L"Editor", L"C:\\Apps\\prog.exe", 0, L"C:\\Apps", L"", 1}}},
              {L"Empty", {}}};
    return d;
}

std::string Section(int trigger, const std::string& swallow) {
    return "\004Mouse Trigger\r\n" + std::to_string(trigger) + "\r\n" + swallow + "\r\n";
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(SettingsTrigger, NoChoiceAddsAnythingToTheSettingsFileAndEachComesBackFromItsOwn) {
    for (int trigger = 0; trigger < kMouseTriggerCount; ++trigger) {
        for (bool swallow : {false, true}) {
            SCOPED_TRACE(std::to_string(trigger) + (swallow ? " kept" : ""));
            SettingsData d = WorkPanel();
            d.Opt.Trigger = {static_cast<MouseTrigger>(trigger), swallow};
            EXPECT_EQ(SerializeSettings(d), kHead + kTabs) << "nothing after the last button";
            const std::string bytes = SerializeTrigger(d.Opt.Trigger);
            EXPECT_EQ(bytes, std::to_string(trigger) + "\r\n" + (swallow ? "TRUE" : "FALSE") + "\r\n");
            const TriggerLoadResult r = ParseTrigger(bytes);
            EXPECT_FALSE(r.Failed) << r.Error;
            EXPECT_EQ(r.Trigger, d.Opt.Trigger);
        }
    }
    // Also with no tab at all, and in a file that needs UTF-8: the file ends with its last tab.
    SettingsData d;
    d.Opt.Trigger = {MouseTrigger::HoldMiddle, true};
    d.Tabs = {{L"\u4e2d", {}}};
    const std::string utf8 = SerializeSettings(d);
    EXPECT_TRUE(EndsWith(utf8, "\x02\r\n\xE4\xB8\xAD\r\n")) << utf8;
    d.Tabs.clear();
    EXPECT_TRUE(EndsWith(SerializeSettings(d), "\004Items List\r\n"));
}

// A file of an earlier version: its trigger is handed over, nothing else of it changes,
// and the settings file is written back without the section.
TEST(SettingsTrigger, OldSectionIsTakenOverAndLeftOutOfTheNextSave) {
    const LoadResult r = ParseSettings(kHead + kTabs + Section(1, "TRUE"));
    EXPECT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(r.OldTrigger, (TriggerOptions{MouseTrigger::CtrlMiddle, true}));
    EXPECT_EQ(r.Data, WorkPanel()) << "no button is made of it, the options stay as the head has them";
    EXPECT_EQ(SerializeSettings(r.Data), kHead + kTabs);
    // A file without the section has no old trigger: the trigger file, or the default, rules.
    EXPECT_EQ(ParseSettings(kHead + kTabs).OldTrigger, std::nullopt);
}

TEST(SettingsTrigger, BothPlacesAreReadAsTheFileHasThem) {
    struct Case {
        std::string values;
        TriggerOptions expected;
        std::wstring error;
    };
    const Case cases[] = {
        {"3\r\ntrue\r\n", {MouseTrigger::AltMiddle, true}, L""},
        {"4\r\n0\r\n", {MouseTrigger::HoldMiddle, false}, L""},
        {" 2 \nFALSE", {MouseTrigger::ShiftMiddle, false}, L""},
        // Cut short: what is missing keeps its default.
        {"1\r\n", {MouseTrigger::CtrlMiddle, false}, L""},
        {"", {}, L""},
        // A choice this program does not know (a later version's) is the plain middle button.
        {"9\r\nTRUE\r\n", {MouseTrigger::Middle, true}, L""},
        {"-1\r\nTRUE\r\n", {MouseTrigger::Middle, true}, L""},
        // Damaged values are reported as the other values of the files are.
        {"hold\r\nTRUE\r\n", {}, L"Invalid numeric input"},
        {"4\r\nyes\r\n", {MouseTrigger::HoldMiddle, false}, L"'yes' is not a valid boolean value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values);
        const TriggerLoadResult own = ParseTrigger(c.values);
        EXPECT_EQ(own.Trigger, c.expected);
        EXPECT_EQ(own.Error, c.error);
        EXPECT_EQ(own.Failed, !c.error.empty());

        const LoadResult old = ParseSettings(kHead + kTabs + "\004Mouse Trigger" + (c.values.empty() ? "" : "\n") +
                                             c.values);
        EXPECT_EQ(old.OldTrigger, c.expected);
        EXPECT_EQ(old.Error, c.error);
        EXPECT_EQ(old.Data.Tabs, WorkPanel().Tabs) << "the tabs before it stay";
    }
}

TEST(SettingsTrigger, NoButtonIsMadeOfTheOldSectionAndNothingAfterItIsLost) {
    // Buttons written after the section by hand still load, onto the last tab.
    const std::string bytes = kHead + "\x02\r\nWork\r\n" + Section(1, "TRUE") +
                              "C:\\late.exe\r\n0\r\nLate\r\n\r\n0\r\n\r\n\r\n1\r\n";
    const LoadResult r = ParseSettings(bytes);
    EXPECT_FALSE(r.Failed) << r.Error;
    EXPECT_EQ(r.OldTrigger, (TriggerOptions{MouseTrigger::CtrlMiddle, true}));
    ASSERT_EQ(r.Data.Tabs.size(), 1u);
    ASSERT_EQ(r.Data.Tabs[0].Buttons.size(), 1u);
    EXPECT_EQ(r.Data.Tabs[0].Buttons[0].Target, L"C:\\late.exe");
    // A target can never read as the section: its marker byte is written as a blank.
    SettingsData d = WorkPanel();
    d.Tabs[0].Buttons[0].Target = L"\x04Mouse Trigger";
    const LoadResult back = ParseSettings(SerializeSettings(d));
    EXPECT_EQ(back.OldTrigger, std::nullopt);
    EXPECT_EQ(back.Data.Tabs[0].Buttons[0].Target, L" Mouse Trigger");
}

TEST(SettingsTrigger, DamagedOldFilesSurviveARoundTripWithoutTheSection) {
    const std::string file = kHead + kTabs + Section(4, "TRUE");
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
        const std::string saved = SerializeSettings(first.Data);
        ASSERT_EQ(saved.find("\x04" "Mouse Trigger"), std::string::npos) << ::testing::PrintToString(bytes);
        const LoadResult second = ParseSettings(saved);
        ASSERT_FALSE(second.Failed) << second.Error;
        ASSERT_EQ(second.Data, first.Data) << ::testing::PrintToString(bytes);
    }
}

#include "settings_save.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qb;

namespace {

// Records every effect in order; answers as configured.
struct Recorder {
    std::vector<std::string> log;
    bool autostartOk = true, explorerOk = true, registerOk = true, answerYes = false;
    std::wstring error, question;

    SaveEffects Effects() {
        SaveEffects e;
        e.WriteAutostart = [this](bool on) {
            log.push_back(on ? "autostart+" : "autostart-");
            return autostartOk;
        };
        e.WriteExplorerEntry = [this](bool on) {
            log.push_back(on ? "explorer+" : "explorer-");
            return explorerOk;
        };
        e.ApplyOpacity = [this](int v) { log.push_back("opacity " + std::to_string(v)); };
        e.UnregisterHotKey = [this] { log.push_back("unregister"); };
        e.RegisterHotKey = [this](unsigned m, unsigned c) {
            log.push_back("register " + std::to_string(m) + "/" + std::to_string(c));
            return registerOk;
        };
        e.ShowError = [this](const std::wstring& t) {
            log.push_back("error");
            error = t;
        };
        e.SetMouseHook = [this] { log.push_back("hook+"); };
        e.RemoveMouseHook = [this] { log.push_back("hook-"); };
        e.ApplyTrigger = [this](const TriggerOptions& t) {
            log.push_back("trigger " + std::to_string(static_cast<int>(t.Trigger)) + (t.SwallowClick ? " kept" : ""));
        };
        e.RemoveTrayIcon = [this] { log.push_back("tray-"); };
        e.AddTrayIcon = [this] { log.push_back("tray+"); };
        e.SetOnTopValue = [this](bool v) { log.push_back(v ? "ontop 1" : "ontop 0"); };
        e.AskYesNo = [this](const std::wstring& q) {
            log.push_back("ask");
            question = q;
            return answerYes;
        };
        e.Restart = [this] { log.push_back("restart"); };
        return e;
    }
};

using Log = std::vector<std::string>;

// The choices exactly as the options stand: nothing changed.
SystemChoices Unchanged(const SystemOptions& o) {
    SystemChoices c;
    c.UseHotKey = o.UseHotKey;
    c.HotKeyCode = o.HotKeyCode;
    c.HotKeyModifiers = o.HotKeyModifiers;
    c.UseMouseHook = o.UseMouseHook;
    c.ShowTrayIcon = o.ShowTrayIcon;
    c.KeepOnTop = o.KeepOnTop;
    c.IconsPerRow = o.IconsPerRow;
    c.Opacity = o.PanelOpacity;
    c.Trigger = o.Trigger;
    return c;
}

}  // namespace

TEST(RunSave, NothingChangedRewritesEntriesOpacityTrayAndOnTopOnly) {
    SystemOptions o;
    const SystemOptions before = o;
    Recorder r;
    EXPECT_EQ(RunSave(o, Unchanged(o), r.Effects()), SaveOutcome::Done);
    EXPECT_EQ(r.log, (Log{"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1"}));
    EXPECT_EQ(o.IconsPerRow, before.IconsPerRow);
    EXPECT_EQ(o.HotKeyCode, before.HotKeyCode);
}

TEST(RunSave, EachChangeTakesItsStepInOrder) {
    struct Case {
        const char* name;
        void (*change)(SystemOptions& o, SystemChoices& c);
        bool answerYes;
        Log log;
    };
    const Case cases[] = {
        {"entries and opacity",
         [](SystemOptions&, SystemChoices& c) {
             c.AutoLoad = c.Explorer = true;
             c.Opacity = 120;
         },
         false, {"autostart+", "explorer+", "opacity 120", "tray-", "tray+", "ontop 1"}},
        {"new hotkey",
         [](SystemOptions&, SystemChoices& c) {
             c.HotKeyCode = 65;
             c.HotKeyModifiers = 3;
         },
         false, {"autostart-", "explorer-", "opacity 255", "unregister", "register 3/65", "tray-", "tray+", "ontop 1"}},
        {"hotkey switched off: unregistered, not registered",
         [](SystemOptions&, SystemChoices& c) { c.UseHotKey = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "unregister", "tray-", "tray+", "ontop 1"}},
        {"hotkey switched on again: the kept pair",
         [](SystemOptions& o, SystemChoices& c) {
             o.UseHotKey = false;
             c.UseHotKey = true;
         },
         false,
         {"autostart-", "explorer-", "opacity 255", "unregister", "register 0/145", "tray-", "tray+", "ontop 1"}},
        {"hook off", [](SystemOptions&, SystemChoices& c) { c.UseMouseHook = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "hook-", "tray-", "tray+", "ontop 1"}},
        {"hook on",
         [](SystemOptions& o, SystemChoices& c) {
             o.UseMouseHook = false;
             c.UseMouseHook = true;
         },
         false, {"autostart-", "explorer-", "opacity 255", "hook+", "tray-", "tray+", "ontop 1"}},
        {"mouse trigger held", [](SystemOptions&, SystemChoices& c) { c.Trigger.Trigger = MouseTrigger::HoldMiddle; },
         false, {"autostart-", "explorer-", "opacity 255", "trigger 4", "tray-", "tray+", "ontop 1"}},
        {"the showing click kept from the program",
         [](SystemOptions& o, SystemChoices& c) {
             o.Trigger.Trigger = c.Trigger.Trigger = MouseTrigger::CtrlMiddle;
             c.Trigger.SwallowClick = true;
         },
         false, {"autostart-", "explorer-", "opacity 255", "trigger 1 kept", "tray-", "tray+", "ontop 1"}},
        {"mouse trigger back to the default after the hook went off",
         [](SystemOptions& o, SystemChoices& c) {
             o.Trigger = {MouseTrigger::AltMiddle, true};
             c.UseMouseHook = false;
         },
         false, {"autostart-", "explorer-", "opacity 255", "hook-", "trigger 0", "tray-", "tray+", "ontop 1"}},
        {"tray icon off", [](SystemOptions&, SystemChoices& c) { c.ShowTrayIcon = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "tray-", "ontop 1"}},
        {"tray icon on",
         [](SystemOptions& o, SystemChoices& c) {
             o.ShowTrayIcon = false;
             c.ShowTrayIcon = true;
         },
         false, {"autostart-", "explorer-", "opacity 255", "tray+", "ontop 1"}},
        {"tray icon stays off",
         [](SystemOptions& o, SystemChoices& c) { o.ShowTrayIcon = c.ShowTrayIcon = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "ontop 1"}},
        {"keep on top off", [](SystemOptions&, SystemChoices& c) { c.KeepOnTop = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 0"}},
        {"icons per row, answered No", [](SystemOptions&, SystemChoices& c) { c.IconsPerRow = 9; }, false,
         {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1", "ask"}},
        {"icons per row, answered Yes", [](SystemOptions&, SystemChoices& c) { c.IconsPerRow = 9; }, true,
         {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1", "ask", "restart"}},
        {"a stored count outside the slider's range is a change",
         [](SystemOptions& o, SystemChoices& c) {
             o.IconsPerRow = 20;
             c.IconsPerRow = 16;
         },
         false, {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1", "ask"}},
        {"everything at once",
         [](SystemOptions&, SystemChoices& c) {
             c.AutoLoad = true;
             c.HotKeyCode = 116;
             c.UseMouseHook = false;
             c.ShowTrayIcon = false;
             c.KeepOnTop = false;
             c.IconsPerRow = 16;
             c.Opacity = 50;
         },
         true,
         {"autostart+", "explorer-", "opacity 50", "unregister", "register 0/116", "hook-", "tray-", "ontop 0",
          "ask", "restart"}},
    };
    for (const auto& c : cases) {
        SystemOptions o;
        SystemChoices ch = Unchanged(o);
        c.change(o, ch);
        Recorder r;
        r.answerYes = c.answerYes;
        EXPECT_EQ(RunSave(o, ch, r.Effects()), SaveOutcome::Done) << c.name;
        EXPECT_EQ(r.log, c.log) << c.name;
        // Afterwards the options are what the tab showed.
        EXPECT_EQ(o.UseHotKey, ch.UseHotKey) << c.name;
        EXPECT_EQ(o.HotKeyCode, ch.HotKeyCode) << c.name;
        EXPECT_EQ(o.HotKeyModifiers, ch.HotKeyModifiers) << c.name;
        EXPECT_EQ(o.UseMouseHook, ch.UseMouseHook) << c.name;
        EXPECT_EQ(o.ShowTrayIcon, ch.ShowTrayIcon) << c.name;
        EXPECT_EQ(o.KeepOnTop, ch.KeepOnTop) << c.name;
        EXPECT_EQ(o.IconsPerRow, ch.IconsPerRow) << c.name;
        EXPECT_EQ(o.PanelOpacity, ch.Opacity) << c.name;
        EXPECT_EQ(o.Trigger, ch.Trigger) << c.name;
        if (c.log.back() == "ask" || c.log.back() == "restart") {
            EXPECT_EQ(r.question, kRestartQuestion);
        }
    }
}

TEST(RunSave, RefusedHotKeyStopsSaveAndTheNextSaveFinishesTheRest) {
    SystemOptions o;
    SystemChoices c = Unchanged(o);
    c.HotKeyCode = 19;
    c.HotKeyModifiers = 2;
    c.UseMouseHook = false;
    c.KeepOnTop = false;
    c.IconsPerRow = 8;
    Recorder r;
    r.registerOk = false;
    EXPECT_EQ(RunSave(o, c, r.Effects()), SaveOutcome::HotKeyFailed);
    EXPECT_EQ(r.log, (Log{"autostart-", "explorer-", "opacity 255", "unregister", "register 2/19", "error"}));
    EXPECT_EQ(r.error, L"Не могу зарегистрировать горячую клавишу Ctrl+NumLock.\r\nИзмените ее, пожалуйста!");
    // The hotkey options hold the refused pair; the later steps did not run.
    EXPECT_EQ(o.HotKeyCode, 19u);
    EXPECT_EQ(o.HotKeyModifiers, 2u);
    EXPECT_TRUE(o.UseMouseHook);
    EXPECT_TRUE(o.KeepOnTop);
    EXPECT_EQ(o.IconsPerRow, 7);

    Recorder again;
    again.registerOk = false;
    EXPECT_EQ(RunSave(o, c, again.Effects()), SaveOutcome::Done);
    EXPECT_EQ(again.log, (Log{"autostart-", "explorer-", "opacity 255", "hook-", "tray-", "tray+", "ontop 0", "ask"}));
}

TEST(RunSave, HotKeyErrorWithoutAKeyNameNamesNothing) {
    EXPECT_EQ(HotKeyErrorText(6, 3), L"Не могу зарегистрировать горячую клавишу .\r\nИзмените ее, пожалуйста!");
    EXPECT_EQ(HotKeyErrorText(0, 145), L"Не могу зарегистрировать горячую клавишу ScrollLock.\r\nИзмените ее, пожалуйста!");
}

TEST(RunSave, FailedRegistryEntryStopsBeforeAnythingElse) {
    struct Case {
        bool autostartOk, explorerOk;
        Log log;
    };
    const Case cases[] = {
        {false, true, {"autostart+"}},
        {true, false, {"autostart+", "explorer+"}},
    };
    for (const auto& k : cases) {
        SystemOptions o;
        SystemChoices c = Unchanged(o);
        c.AutoLoad = c.Explorer = true;
        c.Opacity = 100;
        c.UseMouseHook = false;
        Recorder r;
        r.autostartOk = k.autostartOk;
        r.explorerOk = k.explorerOk;
        EXPECT_EQ(RunSave(o, c, r.Effects()), SaveOutcome::RegistryFailed);
        EXPECT_EQ(r.log, k.log);
        EXPECT_EQ(o.PanelOpacity, 255);
        EXPECT_TRUE(o.UseMouseHook);
    }
}

/*
 * Checks which effects RunSave triggers, in what order, and what it leaves in Options when it
 * stops early. Each test sets up the current options and the chosen ones, runs the save with
 * callbacks from a Recorder and compares its log with the expected steps. The callbacks only take
 * notes and return preset answers. The order under test is registry entries, opacity, hotkey,
 * mouse hook, tray icon, on-top value, question and restart.
 */
#include "settings_save.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qb;

namespace {

// Records every effect in order; answers as configured.
struct Recorder {
    // Compared as a whole, so a missing, extra or misplaced step fails the test.
    std::vector<std::string> log;
    // By default all writes succeed and the restart question is answered No, so a test sets only
    // the answer it is about.
    bool autostartOk = true, explorerOk = true, registerOk = true, answerYes = false;
    std::wstring error, question;

    // The callbacks capture this, so the Recorder must outlive the returned effects and stay where
    // it is while they are in use.
    SaveEffects Effects() {
        SaveEffects e;
        e.WriteAutostart = [this](bool on) {
            // The step is logged before the answer is given, so a refused write still appears in
            // the log.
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
            // Modifiers come first, then the key code: "register 3/65" means modifiers 3 and code
            // 65.
            log.push_back("register " + std::to_string(m) + "/" + std::to_string(c));
            return registerOk;
        };
        e.ShowError = [this](const std::wstring& t) {
            // Only the fact goes into the log; the text is kept apart so that a test can check it
            // separately.
            log.push_back("error");
            error = t;
        };
        e.SetMouseHook = [this] { log.push_back("hook+"); };
        e.RemoveMouseHook = [this] { log.push_back("hook-"); };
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
SystemChoices Unchanged(const Options& o) {
    // AutoLoad and Explorer keep their initial values, which the logs show as "autostart-" and
    // "explorer-".
    SystemChoices c;
    c.Chosen = o;
    return c;
}

}  // namespace

TEST(RunSave, NothingChangedRewritesEntriesOpacityTrayAndOnTopOnly) {
    Options o;
    const Options before = o;
    Recorder r;
    EXPECT_EQ(RunSave(o, Unchanged(o), r.Effects()), SaveOutcome::Done);
    // These steps run on each full save without comparing anything. The hotkey, the hook and the
    // question are absent because they need a difference between the old options and the chosen
    // ones.
    EXPECT_EQ(r.log, (Log{"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1"}));
    EXPECT_EQ(o.IconsPerRow, before.IconsPerRow);
    EXPECT_EQ(o.HotKeyCode, before.HotKeyCode);
}

TEST(RunSave, EachChangeTakesItsStepInOrder) {
    struct Case {
        const char* name;
        // Receives both sides because some cases need a different starting state. The lambdas
        // capture nothing, which is what lets them convert to a plain function pointer.
        void (*change)(Options& o, SystemChoices& c);
        bool answerYes;
        Log log;
    };
    const Case cases[] = {
        {"entries and opacity",
         [](Options&, SystemChoices& c) {
             c.AutoLoad = c.Explorer = true;
             c.Chosen.PanelOpacity = 120;
         },
         false, {"autostart+", "explorer+", "opacity 120", "tray-", "tray+", "ontop 1"}},
        {"new hotkey",
         [](Options&, SystemChoices& c) {
             c.Chosen.HotKeyCode = 65;
             c.Chosen.HotKeyModifiers = 3;
         },
         false, {"autostart-", "explorer-", "opacity 255", "unregister", "register 3/65", "tray-", "tray+", "ontop 1"}},
        {"hotkey switched off: unregistered, not registered",
         [](Options&, SystemChoices& c) { c.Chosen.UseHotKey = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "unregister", "tray-", "tray+", "ontop 1"}},
        {"hotkey switched on again: the kept pair",
         [](Options& o, SystemChoices& c) {
             // The pair itself is unchanged at 0/145, so the switch alone is enough to register
             // it. The unregister step comes first even though the hotkey was off.
             o.UseHotKey = false;
             c.Chosen.UseHotKey = true;
         },
         false,
         {"autostart-", "explorer-", "opacity 255", "unregister", "register 0/145", "tray-", "tray+", "ontop 1"}},
        {"hook off", [](Options&, SystemChoices& c) { c.Chosen.UseMouseHook = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "hook-", "tray-", "tray+", "ontop 1"}},
        {"hook on",
         [](Options& o, SystemChoices& c) {
             o.UseMouseHook = false;
             c.Chosen.UseMouseHook = true;
         },
         false, {"autostart-", "explorer-", "opacity 255", "hook+", "tray-", "tray+", "ontop 1"}},
        {"mouse trigger held", [](Options&, SystemChoices& c) { c.Chosen.Trigger.Trigger = MouseTrigger::HoldMiddle; },
         false, {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1"}},
        {"the showing click kept from the program",
         [](Options& o, SystemChoices& c) {
             // Both sides start with the same trigger, so only SwallowClick differs. Changes to
             // the trigger have no effect of their own, and the log equals that of an unchanged
             // save.
             o.Trigger.Trigger = c.Chosen.Trigger.Trigger = MouseTrigger::CtrlMiddle;
             c.Chosen.Trigger.SwallowClick = true;
         },
         false, {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1"}},
        {"mouse trigger back to the default after the hook went off",
         [](Options& o, SystemChoices& c) {
             // The chosen trigger was copied before this line and still holds the default, so both
             // the trigger and the hook differ here.
             o.Trigger = {MouseTrigger::AltMiddle, true};
             c.Chosen.UseMouseHook = false;
         },
         false, {"autostart-", "explorer-", "opacity 255", "hook-", "tray-", "tray+", "ontop 1"}},
        {"tray icon off", [](Options&, SystemChoices& c) { c.Chosen.ShowTrayIcon = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "tray-", "ontop 1"}},
        {"tray icon on",
         [](Options& o, SystemChoices& c) {
             // Removing depends on the old setting and adding on the new one. On to on gives both
             // steps, on to off only "tray-", off to on only "tray+", and off to off neither.
             o.ShowTrayIcon = false;
             c.Chosen.ShowTrayIcon = true;
         },
         false, {"autostart-", "explorer-", "opacity 255", "tray+", "ontop 1"}},
        {"tray icon stays off",
         [](Options& o, SystemChoices& c) { o.ShowTrayIcon = c.Chosen.ShowTrayIcon = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "ontop 1"}},
        {"keep on top off", [](Options&, SystemChoices& c) { c.Chosen.KeepOnTop = false; }, false,
         {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 0"}},
        {"icons per row, answered No", [](Options&, SystemChoices& c) { c.Chosen.IconsPerRow = 9; }, false,
         {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1", "ask"}},
        {"icons per row, answered Yes", [](Options&, SystemChoices& c) { c.Chosen.IconsPerRow = 9; }, true,
         {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1", "ask", "restart"}},
        {"a stored count outside the slider's range is a change",
         [](Options& o, SystemChoices& c) {
             // The stored 20 is compared as it is with the chosen 16, so the question is asked
             // although the user may not have moved the slider.
             o.IconsPerRow = 20;
             c.Chosen.IconsPerRow = 16;
         },
         false, {"autostart-", "explorer-", "opacity 255", "tray-", "tray+", "ontop 1", "ask"}},
        {"everything at once",
         [](Options&, SystemChoices& c) {
             // Explorer stays off, the tray icon is removed without being added again, and the one
             // Yes leads to the restart as the last step.
             c.AutoLoad = true;
             c.Chosen.HotKeyCode = 116;
             c.Chosen.UseMouseHook = false;
             c.Chosen.ShowTrayIcon = false;
             c.Chosen.KeepOnTop = false;
             c.Chosen.IconsPerRow = 16;
             c.Chosen.PanelOpacity = 50;
         },
         true,
         {"autostart+", "explorer-", "opacity 50", "unregister", "register 0/116", "hook-", "tray-", "ontop 0",
          "ask", "restart"}},
    };
    for (const auto& c : cases) {
        Options o;
        // The choices are copied before the case's change runs. A case that alters only o
        // therefore also creates a difference, because Chosen keeps the default.
        SystemChoices ch = Unchanged(o);
        c.change(o, ch);
        Recorder r;
        r.answerYes = c.answerYes;
        EXPECT_EQ(RunSave(o, ch, r.Effects()), SaveOutcome::Done) << c.name;
        EXPECT_EQ(r.log, c.log) << c.name;
        // Afterwards the options are what the tab showed.
        EXPECT_EQ(o, ch.Chosen) << c.name;
        // The new icon count is stored even when the answer is No; only the restart is left out.
        // The question's text is checked just for the cases that ask it.
        if (c.log.back() == "ask" || c.log.back() == "restart") {
            EXPECT_EQ(r.question, kRestartQuestion);
        }
    }
}

TEST(RunSave, RefusedHotKeyStopsSaveAndTheNextSaveFinishesTheRest) {
    Options o;
    SystemChoices c = Unchanged(o);
    c.Chosen.HotKeyCode = 19;
    c.Chosen.HotKeyModifiers = 2;
    c.Chosen.UseMouseHook = false;
    c.Chosen.KeepOnTop = false;
    c.Chosen.IconsPerRow = 8;
    // Differs from the default so that the check further down can show whether the trigger's step
    // was reached.
    c.Chosen.Trigger = {MouseTrigger::HoldMiddle, false};
    Recorder r;
    r.registerOk = false;
    EXPECT_EQ(RunSave(o, c, r.Effects()), SaveOutcome::HotKeyFailed);
    // The entries and the opacity are already applied and the old hotkey is already released when
    // the new one is refused. Nothing is rolled back.
    EXPECT_EQ(r.log, (Log{"autostart-", "explorer-", "opacity 255", "unregister", "register 2/19", "error"}));
    EXPECT_EQ(r.error, L"Не могу зарегистрировать горячую клавишу Ctrl+NumLock.\r\nИзмените ее, пожалуйста!");
    // The hotkey options hold the refused pair; the later steps did not run.
    EXPECT_EQ(o.HotKeyCode, 19u);
    EXPECT_EQ(o.HotKeyModifiers, 2u);
    EXPECT_TRUE(o.UseMouseHook);
    EXPECT_TRUE(o.KeepOnTop);
    EXPECT_EQ(o.IconsPerRow, 7);
    EXPECT_EQ(o.Trigger, TriggerOptions{}) << "the trigger's step comes after the hotkey's";

    // The options already hold the pair 2/19, so this save sees no hotkey change and skips that
    // step. That is why registerOk = false does not matter and the outcome is Done. The hook,
    // tray, on-top and question steps left over from the first save now run.
    Recorder again;
    again.registerOk = false;
    EXPECT_EQ(RunSave(o, c, again.Effects()), SaveOutcome::Done);
    EXPECT_EQ(again.log, (Log{"autostart-", "explorer-", "opacity 255", "hook-", "tray-", "tray+", "ontop 0", "ask"}));
    EXPECT_EQ(o, c.Chosen);
}

TEST(RunSave, HotKeyErrorWithoutAKeyNameNamesNothing) {
    // Without a name for code 3 the modifiers are left out as well, so the sentence has nothing
    // before its full stop. Code 145 with no modifiers gives the key name alone.
    EXPECT_EQ(HotKeyErrorText(6, 3), L"Не могу зарегистрировать горячую клавишу .\r\nИзмените ее, пожалуйста!");
    EXPECT_EQ(HotKeyErrorText(0, 145), L"Не могу зарегистрировать горячую клавишу ScrollLock.\r\nИзмените ее, пожалуйста!");
}

TEST(RunSave, FailedRegistryEntryStopsBeforeAnythingElse) {
    struct Case {
        bool autostartOk, explorerOk;
        Log log;
    };
    // Autostart is written first, and its failure keeps the Explorer entry from being tried. If
    // the Explorer entry fails, the autostart entry stays written, as no "autostart-" follows in
    // the log.
    const Case cases[] = {
        {false, true, {"autostart+"}},
        {true, false, {"autostart+", "explorer+"}},
    };
    for (const auto& k : cases) {
        Options o;
        SystemChoices c = Unchanged(o);
        c.AutoLoad = c.Explorer = true;
        c.Chosen.PanelOpacity = 100;
        c.Chosen.UseMouseHook = false;
        Recorder r;
        r.autostartOk = k.autostartOk;
        r.explorerOk = k.explorerOk;
        EXPECT_EQ(RunSave(o, c, r.Effects()), SaveOutcome::RegistryFailed);
        EXPECT_EQ(r.log, k.log);
        // The choices asked for opacity 100 and no hook, so the old values show that the options
        // are not touched before both entries succeed.
        EXPECT_EQ(o.PanelOpacity, 255);
        EXPECT_TRUE(o.UseMouseHook);
    }
}

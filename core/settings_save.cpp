/*
 * Applies the chosen settings to the live options step by step, comparing old and new values to
 * decide which effects run. A failed registry write or a refused hotkey returns at once: steps
 * already taken stay in force and later ones are skipped.
 */
#include "settings_save.h"

#include "hotkey_text.h"

namespace qb {

const wchar_t kRestartQuestion[] = L"Настройки вступят в силу после перезагрузки программы. Выполнить ее сейчас?";

std::wstring HotKeyErrorText(unsigned modifiers, unsigned code) {
    return L"Не могу зарегистрировать горячую клавишу " +
           HotKeyToText(static_cast<uint8_t>(modifiers), static_cast<uint8_t>(code)) +
           L".\r\nИзмените ее, пожалуйста!";
}

SaveOutcome RunSave(Options& o, const SystemChoices& choices, const SaveEffects& e) {
    const Options& c = choices.Chosen;
    if (!e.WriteAutostart(choices.AutoLoad)) return SaveOutcome::RegistryFailed;
    if (!e.WriteExplorerEntry(choices.Explorer)) return SaveOutcome::RegistryFailed;

    o.PanelOpacity = c.PanelOpacity;
    e.ApplyOpacity(c.PanelOpacity);

    if (c.UseHotKey != o.UseHotKey || c.HotKeyCode != o.HotKeyCode || c.HotKeyModifiers != o.HotKeyModifiers) {
        o.UseHotKey = c.UseHotKey;
        o.HotKeyCode = c.HotKeyCode;
        o.HotKeyModifiers = c.HotKeyModifiers;
        // Runs on any hotkey change, even when none was in use before, so this effect must cope
        // with having nothing to release.
        e.UnregisterHotKey();
        if (o.UseHotKey && !e.RegisterHotKey(o.HotKeyModifiers, o.HotKeyCode)) {
            e.ShowError(HotKeyErrorText(o.HotKeyModifiers, o.HotKeyCode));
            return SaveOutcome::HotKeyFailed;
        }
    }

    if (c.UseMouseHook != o.UseMouseHook) {
        o.UseMouseHook = c.UseMouseHook;
        if (o.UseMouseHook)
            e.SetMouseHook();
        else
            e.RemoveMouseHook();
    }

    o.Trigger = c.Trigger;

    // Tests the old setting before it is overwritten, so an icon that stays on is removed and
    // added again.
    if (o.ShowTrayIcon) e.RemoveTrayIcon();
    o.ShowTrayIcon = c.ShowTrayIcon;
    if (o.ShowTrayIcon) e.AddTrayIcon();

    o.KeepOnTop = c.KeepOnTop;
    e.SetOnTopValue(o.KeepOnTop);

    if (c.IconsPerRow != o.IconsPerRow) {
        o.IconsPerRow = c.IconsPerRow;
        // The new value is already stored, so answering no keeps it and still ends in Done.
        if (e.AskYesNo(kRestartQuestion)) e.Restart();
    }
    return SaveOutcome::Done;
}

}  // namespace qb

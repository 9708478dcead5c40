// The settings window: the options of the tab "Системные" applied by Save, the
// excluded programs of the tab "Программы" applied at once, the tab "Плагины" and the
// about page. Created once at start, hidden until used.
#pragma once
#include <string>
#include <vector>

#include "Controls.h"
#include "DialogForm.h"
#include "Menu.h"
#include "NativeControls.h"
#include "TabPages.h"
#include "hotkey_text.h"

namespace qb {

class TfrmMain;

class TfrmSettings : public ui::TDialogForm {
public:
    static constexpr const wchar_t* kClass = L"TfrmSettings";
    static constexpr int kClientWidth = 414;
    static constexpr int kClientHeight = 219;
    // Tall enough for the 16 x 16 icon of each entry.
    static constexpr int kProgramItemHeight = 18;
    static constexpr int kPluginItemHeight = 13;

    void Create(HWND owner, TfrmMain& main);
    // The two "Настройки" commands: shows the window with the current options, or only
    // brings it to the front when it is open already.
    void ShowSettings();

protected:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The window, its life and the about page (u_Settings.cpp).
    void CreateControls();
    void CreateAboutPage(ui::TTabSheet& page);
    HWND MakeControl(HWND parent, const wchar_t* cls, const std::wstring& text, DWORD style, int x, int y, int w,
                     int h, int id, DWORD exStyle = 0);
    void FormCreate();
    void FormClose();
    void FormDestroy();
    void btnOkClick();     // "Закрыть"
    void bHideClick() override;  // the close glyph, Esc and Alt+F4
    void Label3D4Click();  // the about page's link
    bool OnNotify(NMHDR& hdr);

    // The tab "Системные" (u_SettingsSystem.cpp).
    void CreateSystemPage(ui::TTabSheet& page);
    void FormShow() override;  // fills the controls; ShowSettings calls it
    void Label3D6Click();  // "Сохранить"
    void trbBlendValueChange();
    void EnableTriggerChoices();  // as far as the hook and the chosen trigger give them meaning
    void edtHotKeyKeyDown(unsigned key);
    void ShowHotKey();
    static LRESULT CALLBACK HotKeyEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR self);

    // The tab "Программы" (u_SettingsPrograms.cpp).
    void CreateProgramsPage(ui::TTabSheet& page);
    void ProgramsCreateStep();
    void ProgramsShowStep();
    void ProgramsCloseStep();
    void lbxProgramsClick();
    void lbxProgramsDrawItem(const DRAWITEMSTRUCT& item);
    void pmuProgramsPopup();
    void btmAddProgClick();
    void mniChgProgClick();
    void btnDelProgClick();
    bool dlgAddProgramExecute(std::wstring& path);
    int SelectedProgram() const;

    // The tab "Плагины" (u_SettingsPlugins.cpp).
    void CreatePluginsPage(ui::TTabSheet& page);
    void PluginsCreateStep();
    void PluginsDestroyStep();
    void FillPluginLines();
    int PluginLineAt(POINT screen) const;  // -1 when no line is there
    void ListBox1Click();
    void ListBox1DrawItem(const DRAWITEMSTRUCT& item);
    void ListBox1ContextMenu(POINT screen);
    void pmuPluginPopup();
    void N2Click();  // "Запустить"
    void N3Click();  // "Остановить"
    void N5Click();  // "Описание"
    void ListBox1DblClick();
    void Button1Click();  // "Поиск плагинов"

    TfrmMain* main_ = nullptr;
    ui::CommandRegistry commands_;
    UniqueIcon appIcon_, logoIcon_;

    ui::TLabel3D Label3D6, btnOk, imgLogo, Label3D4;
    ui::TPageControl PageControl1;
    HWND chbAutoLoad = nullptr, chbOnTop = nullptr, chbExplorer = nullptr, chbTrayIcon = nullptr,
         chbUseKey = nullptr;
    ui::TButton chbUseHook;
    ui::TDropDownList cbxTrigger;     // what shows the panel from the mouse
    HWND chbSwallowClick = nullptr;  // that click does not reach the program under the pointer
    ui::TTrackBar trbBlendValue;
    HWND TrackBar1 = nullptr, edtHotKey = nullptr;
    ui::TListBox lbxPrograms;
    HWND lblProgPath = nullptr;
    ui::TButton btmAddProg, btnDelProg;
    ui::PopupMenu pmuPrograms{commands_};
    ui::TListBox ListBox1;
    HWND lblPluginPath = nullptr;
    ui::TButton Button1;
    ui::PopupMenu pmuPlugin{commands_};
    POINT pluginMenuAt_{};   // where the plug-in menu was opened, on the screen
    int pluginMenuLine_ = -1;  // the line it acts on

    uint8_t PendingHotKeyCode = 0;
    uint8_t PendingHotKeyModifiers = 0;
    std::vector<UniqueIcon> ProgramIcons;
};

}  // namespace qb

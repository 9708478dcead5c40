/*
 * Builds the reminder window's controls and refills them for each alarm that shows text. Create
 * has to come before ShowReminder, which writes into the memo made there. The button, Enter and
 * Esc arrive as WM_COMMAND and end in Close.
 */
#include "u_ShowText.h"

#include "OrgCommon.h"
#include "comma_text.h"

namespace qb::org {

namespace {
constexpr int kWidth = 266, kHeight = 228;
// Equals IDOK, the id dialog key handling sends for Enter when no other default button is set;
// another value would cut that route to the button.
constexpr int kButton1Id = 1;
}  // namespace

void TfrmShowText::Create(HWND owner) {
    ui::DialogFrame frame;
    frame.strip = ui::DialogFrame::Strip::Marked;
    // The host's loop gives it the dialog keys: Enter and Esc close it.
    frame.modeless = true;
    frame.titleRect = {100, 0, 178, 12};
    frame.titleFont = PxFont(L"Verdana", 9);
    frame.hideSpotX = 3;
    CreateForm(owner, kClass, L"Напоминание...", kWidth, kHeight, frame);
    const int b = BodyInset();

    ui::TLabel3D::Style back;
    back.gradient = true;
    back.from = RGB(255, 255, 255);
    back.to = RGB(240, 241, 244);
    back.border = true;
    // The backdrop stops b short of the right and bottom edges: its top b + 13 plus its height
    // gives 228 - b.
    Label3D1.Create(hwnd_, L"", b, b + 13, kWidth - 2 * b, kHeight - 2 * b - 13, back);

    memText = ::CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY |
                                                    ES_AUTOVSCROLL | WS_BORDER,
                                b + 12, b + 20, 245, 169, hwnd_, nullptr, ui::Instance(), nullptr);
    ::SendMessageW(memText, WM_SETFONT, reinterpret_cast<WPARAM>(PxFont(L"MS Sans Serif", 13, true)), FALSE);
    ui::LeaveTabAndEscToForm(memText);
    Button1 = ::CreateWindowExW(0, L"Button", L"Закрыть", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                b + 92, b + 196, 75, 25, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButton1Id)),
                                ui::Instance(), nullptr);
    ::SendMessageW(Button1, WM_SETFONT, reinterpret_cast<WPARAM>(PxFont(L"MS Sans Serif", 11)), FALSE);
    StackStrip({memText, Button1, Label3D1.Handle()});
    ScaleToDpi();  // laid out at 96 DPI
}

void TfrmShowText::ShowReminder(const std::wstring& commaText) {
    std::wstring text;
    const std::vector<std::wstring> lines = FromCommaText(commaText);
    // The break goes before each line but the first, so "a" and "b" give "a\r\nb" with none
    // trailing; no lines at all clear the previous reminder.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? L"\r\n" : L"") + lines[i];
    ::SetWindowTextW(memText, text.c_str());
    ShowModeless();
}

LRESULT TfrmShowText::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (LOWORD(wParam) == kButton1Id && HIWORD(wParam) == BN_CLICKED) Button1Click();
        if (LOWORD(wParam) == IDCANCEL) Close();
        // Memo notifications end here too; the base class sees no WM_COMMAND.
        return 0;
    // A read-only edit control asks for its colours with this message, not WM_CTLCOLOREDIT.
    case WM_CTLCOLORSTATIC:  // the read-only memo keeps a white background
        return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    }
    return TDialogForm::HandleMessage(msg, wParam, lParam);
}

}  // namespace qb::org

/*
 * Runs the modal window in which one panel button is edited. Create builds the controls once;
 * EditItem then fills them from a copy of the button's data, waits in ShowModal and writes the
 * fields back through the panel's Change when the window was closed with a save. The handlers in
 * between touch only the window's own fields. IconHandles, IconCount and SelectedIcon together
 * describe the icon strip, and LoadIconFile, SelectIcon and ClearStrip must keep them in step,
 * because the focus marker is drawn and erased by them.
 */
#include "u_Edit.h"

#include <shellapi.h>

#include "FileKind.h"
#include "MessageBoxes.h"
#include "edit_info.h"
#include "text_rules.h"
#include "ui_texts.h"
#include "u_main.h"

namespace qb {

namespace {

constexpr int kLineHeight = 14;
constexpr int kEditHeight = 20;
constexpr int kLeft = 8;
// Leaves the same 8 pixel margin on the right as kLeft does on the left.
constexpr int kWidth = TfrmEdit::kClientWidth - 2 * kLeft;
constexpr int kLinkLeft = 190, kLinkWidth = 53;

HFONT EditFont() { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace

// main is kept by pointer and must outlive this form. It is stored first because FormCreate
// already reads the options through it.
void TfrmEdit::Create(HWND owner, TfrmMain& main) {
    main_ = &main;
    CreateForm(owner, kClass, L"Редактирование", kClientWidth, kClientHeight);
    CreateControls();
    FormCreate();
    // The icon strip is sized to the icons it shows (32 pixels high, as they are drawn).
    PlacedByForm(Image1.Handle());
    // Comes after CreateControls, whose coordinates are plain unscaled numbers.
    ScaleToDpi();
}

void TfrmEdit::FormCreate() { SetOpacity(main_->CurrentOptions().PanelOpacity); }

void TfrmEdit::Caption(HWND parent, const std::wstring& text, int x, int y, int width, COLORREF from, COLORREF to) {
    ui::TLabel3D::Style s;
    s.gradient = true;
    s.from = from;
    s.to = to;
    s.font = ui::GetFont(L"Verdana", 7);
    auto label = std::make_unique<ui::TLabel3D>();
    label->Create(parent, text, x, y, width, kLineHeight, s);
    // captions_ owns the label objects; no other member refers to them, so they last as long as
    // the list keeps them.
    captions_.push_back(std::move(label));
}

void TfrmEdit::Caption(const std::wstring& text, int x, int y, int width) {
    Caption(hwnd_, text, x, y, width, BackgroundAt(y), BackgroundAt(y + kLineHeight));
}

void TfrmEdit::CreateControls() {
    // Both gradient colours are taken from the form's background at the label's top and bottom
    // edge, so the label blends into it. A link that is moved needs its y passed here, not changed
    // afterwards.
    auto link = [this](ui::TLinkLabel& l, const wchar_t* text, int x, int y, int width, int id) {
        l.Create(hwnd_, text, x, y, width, kLineHeight, BackgroundAt(y), BackgroundAt(y + kLineHeight), id);
    };
    // The edit rows repeat every 39 pixels: a 14 pixel caption, 1 pixel of space, a 20 pixel edit
    // and 4 pixels before the next row. From 120 this gives 159, 198, 237 and 276.
    int y = 20;
    Caption(L"Файл со значком", kLeft, y, 150);
    link(Label3D4, L"Выбрать", kLinkLeft, y, kLinkWidth, kIdLabel3D4);
    // The handlers capture this, so the form must stay at its address while its controls exist.
    Label3D4.OnClick = [this] { Label3D4Click(); };
    edtIconPath.Create(hwnd_, kIdEdtIconPath, kLeft, y + 15, kWidth, kEditHeight, EditFont());
    edtIconPath.OnEnter = [this] { edtIconPathKeyPress(); };

    y = 59;
    ScrollBox1.Create(hwnd_, L"ScrollBox1", kLeft, y, 175, 57, kIdScrollBox1);
    // One scroll step moves the strip by exactly one icon. Image1 is a child of the scroll box, so
    // it can grow wider than the 175 pixels that show.
    ScrollBox1.LineStep = kStripPitch;
    Image1.Create(ScrollBox1.Handle(), L"TImage", L"Image1", 0, 0, kStripPitch, kStripIconSize, false, kIdImage1);
    Image1.OnClick = [this](POINT pt) { Image1Click(pt); };
    PaintBox1.Create(hwnd_, L"TPaintBox", L"", 203, y + 12, kStripIconSize, kStripIconSize, true, kIdPaintBox1);

    y = 120;
    Caption(L"Всплывающая подсказка:", kLeft, y, kWidth);
    edtHint.Create(hwnd_, kIdEdtHint, kLeft, y + 15, kWidth, kEditHeight, EditFont());

    y = 159;
    Caption(L"Размещение:", kLeft, y, 150);
    link(btnChgPath, L"Выбрать", kLinkLeft, y, kLinkWidth, kIdBtnChgPath);
    btnChgPath.OnClick = [this] { Label3D9Click(); };
    edtPath.Create(hwnd_, kIdEdtPath, kLeft, y + 15, kWidth, kEditHeight, EditFont());
    edtPath.OnEnter = [this] { edtPathKeyPress(); };

    y = 198;
    Caption(L"Рабочая папка:", kLeft, y, 150);
    link(SpeedButton1, L"Выбрать", kLinkLeft, y, kLinkWidth, kIdSpeedButton1);
    SpeedButton1.OnClick = [this] { Label3D11Click(); };
    edtWorkDir.Create(hwnd_, kIdEdtWorkDir, kLeft, y + 15, kWidth, kEditHeight, EditFont());

    y = 237;
    Caption(L"Параметры запуска файла", kLeft, y, kWidth);
    edtParams.Create(hwnd_, kIdEdtParams, kLeft, y + 15, kWidth, kEditHeight, EditFont());

    y = 276;
    Panel1.Create(hwnd_, L"TPanel", L"Panel1", kLeft, y, kWidth, 44, ui::TMyPanel::Frame::Single, RGB(255, 255, 255));
    Panel1.SetTag(kIdPanel1);
    const COLORREF white = RGB(255, 255, 255);
    ui::TLabel3D::Style info;
    info.font = ui::GetFont(L"Verdana", 7);
    const struct {
        const wchar_t* caption;
        ui::TLabel3D* value;
        int id;
    } rows[] = {{L"Имя:", &lblName, kIdLblName}, {L"Размер:", &lblSize, kIdLblSize},
                {L"Дата создания:", &lblDate, kIdLblDate}};
    // The table's order is the order on screen. The third row starts at 1 + 2 * 14 = 29 and ends
    // at 43, just inside the panel's height of 44; a fourth would need a taller panel.
    for (int i = 0; i < 3; ++i) {
        Caption(Panel1.Handle(), rows[i].caption, 4, 1 + i * kLineHeight, 86, white, white);
        rows[i].value->Create(Panel1.Handle(), L"", 92, 1 + i * kLineHeight, kWidth - 96, kLineHeight, info,
                              rows[i].id);
    }

    y = 326;
    Caption(L"Окно", kLeft, y + 3, 40);
    cbxWinSize.Create(hwnd_, kIdCbxWinSize, 50, y, kWidth - 42, 120, EditFont());
    // Only the position in this list is used later: WinSizeIndexOf and ShowModeOfWinSize translate
    // between it and the show mode, so the captions must keep the order those two expect.
    for (const wchar_t* c : kWinSizeCaptions) cbxWinSize.Add(c);

    y = 351;
    link(btnOk, L"Сохранить", kLeft, y, 80, kIdBtnOk);
    btnOk.OnClick = [this] { btnOkClick(); };
    link(Label3D18, L"Отмена", kLinkLeft, y, kLinkWidth, kIdLabel3D18);
    Label3D18.OnClick = [this] { Label3D18Click(); };
}

void TfrmEdit::Message(const std::wstring& text) {
    ShowMessageBox(hwnd_, text, MB_OK | MB_TOPMOST);
}

void TfrmEdit::EditItem(int index) {
    PanelContent& panel = main_->Panel();
    const PanelModel& model = panel.Model();
    if (!model.ValidItem(index)) return;
    if (editing_) {
        // One pass at a time (a loader message before the window shows runs a loop of its
        // own): a second request only brings the open one forward.
        if (Visible()) ::SetForegroundWindow(hwnd_);
        return;
    }
    // Clears editing_ on every way out, an exception included; left set, it would turn away all
    // later requests.
    struct Pass {
        bool& flag;
        explicit Pass(bool& f) : flag(f) { flag = true; }
        ~Pass() { flag = false; }
    } pass(editing_);
    // Set only after the check above, so a second request cannot turn the open pass to another
    // button.
    EditedIndex = index;
    // Id and data are copied, not referenced, because the model can change while the window is
    // open. The id later tells whether the index still means the same button.
    const uint64_t id = model.Item(index).Id;
    const ButtonData item = model.Item(index).Data;
    EditedKind = item.Kind;
    IsFileItem = item.Kind == kKindFile;
    if (IsFileItem) ShowFileInfo(item.Target);
    const bool pathEditable = item.Kind != kKindLink;
    edtPath.SetEnabled(pathEditable);
    btnChgPath.SetEnabled(pathEditable);
    edtIconPath.SetText(item.IconFile);
    SelectedIcon = -1;
    IconCount = 0;
    // The stored index can be selected only after loading, which sets IconCount and fills the
    // handles. If loading fails, SelectedIcon stays -1, and a save stores that.
    if (!item.IconFile.empty() && LoadIconFile(item.IconFile)) SelectIcon(item.IconIndex);
    edtPath.SetText(item.Target);
    edtHint.SetText(item.Hint);
    edtParams.SetText(item.Params);
    edtWorkDir.SetText(item.WorkDir);
    cbxWinSize.SetItemIndex(WinSizeIndexOf(item.ShowMode));

    const bool saved = ShowModal();

    // The list may have changed under the window (a path forwarded by a second copy is
    // appended, which leaves the index valid; anything else is not applied).
    if (saved && model.ValidItem(EditedIndex) && model.Item(EditedIndex).Id == id) {
        const int32_t showMode = ShowModeOfWinSize(cbxWinSize.ItemIndex());
        panel.Change(PanelChange::Edit, [&](PanelModel& m) {
            // The working folder and the parameters are handed on for file items only.
            if (IsFileItem)
                m.UpdateFileItem(EditedIndex, edtPath.Text(), edtHint.Text(), edtIconPath.Text(), edtWorkDir.Text(),
                                 edtParams.Text(), SelectedIcon, showMode);
            else
                m.UpdateLinkOrFolderItem(EditedIndex, edtPath.Text(), edtHint.Text(), edtIconPath.Text(),
                                         SelectedIcon, showMode);
        });
    }
    // Runs after a cancel too, but must follow the update above, which still reads SelectedIcon.
    ClearStrip();
}

void TfrmEdit::ClearStrip() {
    Image1.FillWhite();
    PaintBox1.FillWhite();
    PaintBox1.SetText(L"");
    Image1.Show(false);
    IconHandles.clear();
    IconCount = 0;
    SelectedIcon = -1;
}

bool TfrmEdit::LoadIconFile(const std::wstring& path) {
    // The old marker goes with the choice, so the strip never shows a choice that is not made.
    if (SelectedIcon >= 0 && SelectedIcon < IconCount) DrawFocus(SelectedIcon);
    // Cleared before the checks below, so a missing file or one without icons also ends with no
    // icon chosen.
    SelectedIcon = -1;
    PaintBox1.FillWhite();
    PaintBox1.SetText(L"");
    edtIconPath.SetText(path);
    if (!IsFile(path)) {
        Message(texts::IconFileMissing(path));
        return false;
    }
    // With index -1 the call extracts nothing and answers the number of icons in the file.
    const int n = static_cast<int>(::ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0));
    IconCount = n;
    if (n <= 0) {
        Message(texts::NoIconsIn(path));
        return false;
    }
    Image1.Show(true);
    IconHandles.clear();
    std::vector<HICON> large(static_cast<size_t>(n), nullptr);
    ::ExtractIconExW(path.c_str(), 0, large.data(), nullptr, static_cast<UINT>(n));
    // Some shells fill only the first handle of a multi-icon request: fetch the rest singly.
    for (int i = 1; i < n; ++i)
        if (!large[i]) ::ExtractIconExW(path.c_str(), i, &large[i], nullptr, 1);
    // Null handles are kept as well, so that the position in the list stays the icon's index. If
    // icon 2 of 5 cannot be fetched, its place stays blank and icon 3 is still drawn at 3 *
    // kStripPitch.
    for (HICON h : large) IconHandles.emplace_back(h);
    const int width = StripWidth(n);
    Image1.SetPictureSize(width, kStripIconSize);
    Image1.SetBounds(0, 0, width, kStripIconSize);
    for (int i = 0; i < n; ++i)
        if (IconHandles[i]) ::DrawIcon(Image1.Canvas(), kStripPitch * i, 0, IconHandles[i].get());
    Image1.Invalidate();
    ScrollBox1.Reset();
    return true;
}

// DrawFocusRect inverts pixels, so a second call for the same icon removes the marker. Callers
// must therefore pair the calls: once to mark, once to unmark before SelectedIcon changes.
void TfrmEdit::DrawFocus(int i) {
    const StripRect f = StripFocusRect(i);
    RECT r{f.Left, f.Top, f.Right, f.Bottom};
    ::DrawFocusRect(Image1.Canvas(), &r);
    Image1.Invalidate();
}

void TfrmEdit::SelectIcon(int i) {
    // Unmarks the former icon while SelectedIcon still names it. After LoadIconFile it is -1, so
    // nothing is inverted on the freshly drawn strip.
    if (SelectedIcon >= 0 && SelectedIcon < IconCount) DrawFocus(SelectedIcon);
    SelectedIcon = StripSelection(i, IconCount);
    PaintBox1.FillWhite();
    PaintBox1.SetText(SelectedIcon >= 0 ? std::to_wstring(SelectedIcon) : L"");
    if (SelectedIcon < 0) return;
    DrawFocus(SelectedIcon);
    // An icon that could not be fetched can still be chosen: its number is shown, but no picture.
    if (HICON icon = IconHandles[SelectedIcon].get()) ::DrawIcon(PaintBox1.Canvas(), 0, 0, icon);
    PaintBox1.Invalidate();
}

void TfrmEdit::Image1Click(POINT pt) {
    if (IconCount <= 0) return;
    SelectIcon(StripIndexAt(pt.x, IconCount));
}

void TfrmEdit::ShowFileInfo(const std::wstring& path) {
    lblName.SetText(FileNamePart(path));
    WIN32_FILE_ATTRIBUTE_DATA d{};
    if (!IsFile(path) || !::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return;
    // Widened before the shift, since a 32-bit value cannot be shifted by 32. A high part of 1 and
    // a low part of 0 give 4294967296 bytes.
    lblSize.SetText(FileSizeText((static_cast<uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow));
    SYSTEMTIME utc{}, local{};
    if (::FileTimeToSystemTime(&d.ftLastWriteTime, &utc) && ::SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        lblDate.SetText(FileDateText(local.wDay, local.wMonth, local.wYear));
}

void TfrmEdit::IconFromPath() {
    // An icon file already entered is kept when a new target is browsed for, whereas
    // edtPathKeyPress replaces it.
    if (!edtIconPath.Text().empty()) return;
    edtIconPath.SetText(edtPath.Text());
    if (LoadIconFile(edtIconPath.Text())) SelectIcon(0);
}

void TfrmEdit::edtIconPathKeyPress() {
    if (LoadIconFile(edtIconPath.Text())) SelectIcon(0);
}

void TfrmEdit::edtPathKeyPress() {
    edtIconPath.SetText(edtPath.Text());
    if (LoadIconFile(edtIconPath.Text())) SelectIcon(0);
    if (EditedKind == kKindFile) {
        ShowFileInfo(edtPath.Text());
        edtWorkDir.SetText(FolderOf(edtPath.Text()));
    }
}

void TfrmEdit::Label3D4Click() {
    // dlgOpen is shared with Label3D9Click, so each handler sets its own filter before opening it.
    dlgOpen.Filter = texts::kIconFileFilter;
    dlgOpen.FileName = edtIconPath.Text();
    if (dlgOpen.Execute(hwnd_) && LoadIconFile(dlgOpen.FileName)) SelectIcon(0);
}

void TfrmEdit::Label3D9Click() {
    if (EditedKind != kKindFile) {
        if (auto folder = ui::BrowseForFolder(hwnd_, std::wstring(texts::kChooseFolder), edtPath.Text())) {
            edtPath.SetText(*folder);
            IconFromPath();
        }
        return;
    }
    dlgOpen.Filter = texts::kTargetFileFilter;
    if (!dlgOpen.Execute(hwnd_)) return;
    // Must come first: IconFromPath, the file details and the working folder are all derived from
    // this field.
    edtPath.SetText(dlgOpen.FileName);
    IconFromPath();
    ShowFileInfo(edtPath.Text());
    edtWorkDir.SetText(FolderOf(edtPath.Text()));
}

void TfrmEdit::Label3D11Click() {
    if (auto folder = ui::BrowseForFolder(hwnd_, std::wstring(texts::kChooseFolder), edtWorkDir.Text())) edtWorkDir.SetText(*folder);
}

void TfrmEdit::btnOkClick() {
    // A failed check returns before CloseModal, so the window stays open with everything typed.
    // Links pass unchecked; their path field is disabled.
    const std::wstring path = edtPath.Text();
    if (EditedKind == kKindFile && !IsFile(path)) {
        Message(texts::TargetFileMissing(path));
        return;
    }
    if (EditedKind == kKindFolder && !IsFolder(path)) {
        Message(texts::TargetFolderMissing(path));
        return;
    }
    CloseModal(true);
}

void TfrmEdit::Label3D18Click() { CloseModal(false); }

void TfrmEdit::bHideClick() { CloseModal(false); }

}  // namespace qb

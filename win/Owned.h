// Move-only owners for Win32 handles: one template, one closer per handle kind; and the
// guards that put back what a borrowed device context had selected.
#pragma once
#include <windows.h>

#include <utility>

namespace qb {

template <class H, class Closer, H Invalid = H{}>
class Owned {
public:
    Owned() = default;
    explicit Owned(H h) : h_(h) {}
    ~Owned() { reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& o) noexcept : h_(std::exchange(o.h_, Invalid)) {}
    Owned& operator=(Owned&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, Invalid);
        }
        return *this;
    }
    H get() const { return h_; }
    explicit operator bool() const { return h_ != Invalid; }
    H release() { return std::exchange(h_, Invalid); }
    void reset(H h = Invalid) {
        if (h_ != Invalid) Closer{}(h_);
        h_ = h;
    }

private:
    H h_ = Invalid;
};

struct CloseHandleFn { void operator()(HANDLE h) const { ::CloseHandle(h); } };
struct FreeLibraryFn { void operator()(HMODULE h) const { ::FreeLibrary(h); } };
struct DestroyIconFn { void operator()(HICON h) const { ::DestroyIcon(h); } };
struct DeleteObjectFn { void operator()(HGDIOBJ h) const { ::DeleteObject(h); } };
struct DeleteDCFn { void operator()(HDC h) const { ::DeleteDC(h); } };
struct RegCloseKeyFn { void operator()(HKEY h) const { ::RegCloseKey(h); } };
struct DestroyWindowFn { void operator()(HWND h) const { ::DestroyWindow(h); } };
struct DestroyMenuFn { void operator()(HMENU h) const { ::DestroyMenu(h); } };
struct UnmapViewFn { void operator()(void* p) const { ::UnmapViewOfFile(p); } };

using UniqueHandle = Owned<HANDLE, CloseHandleFn>;
// CreateFile and CreateToolhelp32Snapshot fail with INVALID_HANDLE_VALUE, not null:
// normalise before handing the result to an owner.
inline HANDLE NullIfInvalid(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }
using UniqueModule = Owned<HMODULE, FreeLibraryFn>;
using UniqueIcon = Owned<HICON, DestroyIconFn>;
using UniquePen = Owned<HPEN, DeleteObjectFn>;
using UniqueBitmap = Owned<HBITMAP, DeleteObjectFn>;
using UniqueFont = Owned<HFONT, DeleteObjectFn>;
using UniqueBrush = Owned<HBRUSH, DeleteObjectFn>;
using UniqueDC = Owned<HDC, DeleteDCFn>;
using UniqueKey = Owned<HKEY, RegCloseKeyFn>;
using UniqueWindow = Owned<HWND, DestroyWindowFn>;
using UniqueMenu = Owned<HMENU, DestroyMenuFn>;
using UniqueView = Owned<void*, UnmapViewFn>;

// Selects an object into a device context for a scope and then puts back what was
// selected before, so a borrowed context leaves as it came.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// WM_PAINT's BeginPaint and EndPaint as one scope: the paint always ends, whatever the
// painting code returns or throws.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window), dc_(::BeginPaint(window, &ps_)) {}
    ~PaintScope() { ::EndPaint(window_, &ps_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    HDC Dc() const { return dc_; }
    const RECT& Dirty() const { return ps_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT ps_{};
    HDC dc_;
};

}  // namespace qb

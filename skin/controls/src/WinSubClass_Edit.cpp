/*
 * Skins edit boxes and combo boxes from the skin's colours and ComboButton element. An edit gets a
 * two-ring frame over its border, both on normal paints and on WM_PRINT. The first up-down or spin
 * child found gets its own skinner, which Notification forgets when that skinner is freed. A
 * non-simple combo box has its first child window subclassed through a shared TComboEditHook,
 * whose thunk passes each message to the old procedure and then reports it to the skinner, so
 * presses and paints there redraw the drop button. A simple combo box instead gets a scroll bar
 * skinner on its list. RestoreEdit must run before the skinner goes: it unhooks the edit, or, when
 * another procedure was installed later on top, leaves the hook alive with no skinner so it only
 * passes messages on.
 */
#include "skin_controls/WinSubClass_Edit.h"

#include <framework/sysutils.h>
#include <framework/wndthunk.h>

#include "skin_controls/SkinFactories.h"
#include "skin_controls/WinSubClass_Scroll.h"
#include "skin_data/SkinDraw.h"
#include "skin_data/WinSkinData.h"

// The hook on a combo box's edit child. It outlives the skinner when a later subclasser of the
// edit keeps our procedure; it then passes messages straight on.
struct TComboEditHook : std::enable_shared_from_this<TComboEditHook> {
    // Release clears this, after which Proc only forwards messages.
    TSkinComBox* Skinner = nullptr;
    HWND Window = nullptr;
    WNDPROC OldProc = nullptr;
    bool Unicode = false;
    // Its Proc is the address installed as the edit's window procedure. Hooked compares against
    // it.
    std::unique_ptr<TWndProcThunk> Thunk;

    // The old procedure runs first, so the skinner repaints after the edit has painted itself. On
    // WM_NCDESTROY the hook lets go once the window has finished with it.
    void Proc(TMessage& m) {
        // The copy keeps the hook, and with it the running thunk, alive even if RestoreEdit drops
        // the skinner's reference during the call.
        auto keep = shared_from_this(); // the skinner may unhook while the edit handles this
        // Window is copied because a Release during the call resets it to null.
        const HWND window = Window;
        m.Result = Unicode ? CallWindowProcW(OldProc, window, m.Msg, m.WParam, m.LParam)
                           : CallWindowProcA(OldProc, window, m.Msg, m.WParam, m.LParam);
        if (m.Msg == WM_NCDESTROY) {
            Release();
            return;
        }
        try {
            if (Skinner) Skinner->EditMessage(m.Msg);
        } catch (...) {
            ReportCurrentException(nullptr);
        }
    }
    bool Hooked() const {
        // This is true only while the edit's current procedure is still this thunk. A destroyed
        // window or a procedure installed later gives false.
        if (!Window || !IsWindow(Window)) return false;
        const LONG_PTR now =
            Unicode ? GetWindowLongPtrW(Window, GWLP_WNDPROC) : GetWindowLongPtrA(Window, GWLP_WNDPROC);
        return reinterpret_cast<WNDPROC>(now) == Thunk->Proc();
    }
    // Gives the edit its procedure back; false when a later subclasser still calls ours.
    bool Release() {
        // A still-hooked edit gets OldProc back and returns true. A live window now running
        // someone else's procedure returns false and keeps Window, so forwarding goes on. A null
        // or destroyed window returns true.
        Skinner = nullptr;
        if (Hooked()) {
            const auto old = reinterpret_cast<LONG_PTR>(OldProc);
            Unicode ? SetWindowLongPtrW(Window, GWLP_WNDPROC, old)
                    : SetWindowLongPtrA(Window, GWLP_WNDPROC, old);
        } else if (Window && IsWindow(Window)) {
            return false;
        }
        Window = nullptr;
        return true;
    }
};

namespace {

std::wstring LowerClassName(HWND window) {
    // A name longer than the buffer is cut short, and a failed lookup leaves the name empty.
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return LowerCase(name);
}

void FrameColour(HDC dc, const RECT& r, TColor colour) {
    TBrushHandle brush(CreateSolidBrush(ColorToRGB(colour)));
    // FrameRect draws a one-unit outline without filling the inside.
    FrameRect(dc, &r, brush.Get());
}

} // namespace

// --- TSkinEdit ---------------------------------------------------------------------------------------

void TSkinEdit::AfterMessage(TMessage& m) {
    switch (m.Msg) {
    case WM_PAINT:
        // Only paints without a supplied DC are followed by a repaint of the frame.
        if (m.WParam == 0) PaintSkin(nullptr);
        break;
    case WM_PRINT:
        PrintFrame(reinterpret_cast<HDC>(m.WParam));
        break;
    default:
        TSkinControl::AfterMessage(m);
        break;
    }
}

void TSkinEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TSkinControl::Notification(AComponent, Operation);
    // Clearing the pointer makes the next DrawSkin search for an up-down child again.
    if (Operation == opRemove && AComponent == UpDownSkinner) UpDownSkinner = nullptr;
}

void TSkinEdit::AttachUpDown() {
    // The first child whose class is the common up-down class, or whose class name contains "spin"
    // or "updown", gets the one skinner. Later matches are ignored.
    for (HWND child = GetTopWindow(Handle); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::wstring name = LowerClassName(child);
        if (name != L"msctls_updown32" && name.find(L"spin") == std::wstring::npos &&
            name.find(L"updown") == std::wstring::npos)
            continue;
        UpDownSkinner = new TSkinUpDown(Owner());
        UpDownSkinner->FreeNotification(this);
        UpDownSkinner->AttachWindow(child, SkinData, FormCanvas, SkinForm);
        UpDownSkinner->Inset = true;
        return;
    }
}

void TSkinEdit::DrawSkin(HDC dc, const RECT& rect) {
    // An edit without such a child rescans its children on every paint.
    if (!UpDownSkinner) AttachUpDown();
    RECT client;
    GetClientRect(Handle, &client);
    // No border on an axis: no frame.
    if (client.right == rect.right || client.bottom == rect.bottom) return;
    RECT r = rect;
    // The outer ring uses the skin's button shadow colour, and a second ring sits one pixel inside
    // it.
    FrameColour(dc, r, SkinData->Colours.ButtonShadow);
    InflateRect(&r, -1, -1);
    FrameColour(dc, r, static_cast<TColor>(0xFFFFFF));
}

void TSkinEdit::PrintFrame(HDC dc) {
    RECT r;
    if (!GetWindowRect(Handle, &r)) return;
    // WindowRect keeps the screen rectangle. Drawing then uses the same size moved to 0,0, as
    // window DCs expect.
    WindowRect = r;
    OffsetRect(&r, -r.left, -r.top);
    // Without a supplied DC, the window's own DC is taken here and released at the end.
    HDC target = dc ? dc : GetWindowDC(Handle);
    if (!target) return;
    // The edit's own print may leave the DC clipped to its text.
    const int saved = SaveDC(target);
    SelectClipRgn(target, nullptr);
    try {
        DrawPrintFrame(target, r);
    } catch (...) {
        // the printed picture keeps the system's frame
    }
    RestoreDC(target, saved);
    if (!dc) ReleaseDC(Handle, target);
}

void TSkinEdit::DrawPrintFrame(HDC dc, const RECT& rect) {
    RECT client;
    GetClientRect(Handle, &client);
    // The frame needs more than one pixel of border on each side. A window 100 wide with a 96-wide
    // client draws, while a 98-wide client returns.
    if (client.right + 2 >= rect.right || client.bottom + 2 >= rect.bottom) return;
    RECT inner = rect;
    InflateRect(&inner, -1, -1);
    // The inner ring takes whatever brush is selected in the DC. The outer ring uses the skin's
    // button shadow.
    FrameRect(dc, &inner, static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH)));
    FrameColour(dc, rect, SkinData->Colours.ButtonShadow);
}

// --- TSkinComBox -------------------------------------------------------------------------------------

TSkinComBox::~TSkinComBox() {
    // The edit gets its procedure back before the list's scroll skinner is freed. That pointer may
    // already be null after Notification.
    RestoreEdit();
    delete ListScrollSkinner;
}

void TSkinComBox::Notification(TComponent* AComponent, TOperation Operation) {
    TSkinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == ListScrollSkinner) ListScrollSkinner = nullptr;
}

void TSkinComBox::AttachControl(TSkinFormLink* form, TSkinData* skinData, TCanvas* formCanvas,
                                bool setColor) {
    // Attaching twice does nothing, and a failed base attach stops here.
    if (Attached) return;
    TSkinControl::AttachControl(form, skinData, formCanvas, setColor);
    if (!Attached) return;
    ComboStyle = WindowStyle();
    ListScrollSkinner = nullptr;
    // The low two style bits give the combo type. A simple combo box's list is a permanent child,
    // so its scroll bar gets a skinner of its own instead of an edit hook.
    if ((ComboStyle & 3) == CBS_SIMPLE) {
        ComboInfo = COMBOBOXINFO{};
        ComboInfo.cbSize = sizeof(ComboInfo);
        if (!GetComboBoxInfo(Handle, &ComboInfo)) return;
        ListHandle = ComboInfo.hwndList;
        // ComboStyle holds the list's style here; DrawSkin reads the combo's own style again on
        // each paint.
        ComboStyle = static_cast<DWORD>(GetWindowLongPtrW(ListHandle, GWL_STYLE));
        if (!IsTopLevelWindow(ListHandle) && (ComboStyle & WS_CHILD)) {
            ListScrollSkinner = new TSkinScrollbarH(Owner());
            ListScrollSkinner->FreeNotification(this);
            ListScrollSkinner->AttachWindow(ListHandle, SkinData, nullptr, SkinForm);
        }
    } else {
        SubclassEdit();
        ListHandle = nullptr;
    }
}

void TSkinComBox::SubclassEdit() {
    // The first child window is taken as the edit.
    EditHandle = GetTopWindow(Handle);
    if (!EditHandle) return;
    EditHook = std::make_shared<TComboEditHook>();
    EditHook->Skinner = this;
    EditHook->Window = EditHandle;
    EditHook->Unicode = IsWindowUnicode(EditHandle);
    // The thunk calls Proc on this hook object, which EditHook keeps alive.
    EditHook->Thunk = TWndProcThunk::Make<&TComboEditHook::Proc>(EditHook.get());
    const auto proc = reinterpret_cast<LONG_PTR>(EditHook->Thunk->Proc());
    EditHook->OldProc =
        reinterpret_cast<WNDPROC>(EditHook->Unicode ? SetWindowLongPtrW(EditHandle, GWLP_WNDPROC, proc)
                                                    : SetWindowLongPtrA(EditHandle, GWLP_WNDPROC, proc));
}

void TSkinComBox::RestoreEdit() {
    // When Release fails, a heap copy of the shared pointer is made and never deleted. The hook
    // and its thunk therefore live on for the later procedure that still calls them.
    if (EditHook && !EditHook->Release())
        new std::shared_ptr<TComboEditHook>(EditHook); // kept for the later subclasser
    EditHook.reset();
    EditHandle = nullptr;
}

void TSkinComBox::Unskin() {
    // The base unskinning runs first, then the edit is unhooked.
    TSkinControl::Unskin();
    RestoreEdit();
}

bool TSkinComBox::PressMessage(UINT msg) {
    // This returns true only for press and release messages. Both the combo's own messages and
    // those relayed from the edit go through it.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)
        ButtonState.Include(sbPressed);
    else if (msg == WM_LBUTTONUP)
        ButtonState.Exclude(sbPressed);
    else
        return false;
    Redraw();
    return true;
}

void TSkinComBox::EditMessage(UINT msg) {
    // A paint in the edit is followed by a repaint of the combo's skin, since the edit may have
    // drawn over it.
    if (msg == WM_PAINT)
        PaintSkin(nullptr);
    else
        PressMessage(msg);
}

void TSkinComBox::AfterMessage(TMessage& m) {
    if (PressMessage(m.Msg)) return;
    switch (m.Msg) {
    case CN_COMMAND:
        // The release that closes a dropped list goes to the list, not to the combo box.
        if (HIWORD(m.WParam) == CBN_CLOSEUP && ButtonState.Contains(sbPressed)) {
            ButtonState.Exclude(sbPressed);
            Redraw();
        }
        break;
    case WM_DRAWITEM:
    case WM_NCPAINT:
        Redraw();
        break;
    case CM_MOUSEENTER:
        // Hot changes do not redraw here. They show at the next paint.
        if (Enabled) ButtonState.Include(sbHot);
        break;
    case CM_MOUSELEAVE:
        if (Enabled) ButtonState.Exclude(sbHot);
        break;
    default:
        TSkinControl::AfterMessage(m);
        break;
    }
}

int TSkinComBox::FrameIndex() const {
    // Order decides: pressed gives 2 even when disabled, hot or focused gives 4, and only an idle
    // button shows 3 when disabled.
    if (ButtonState.Contains(sbPressed)) return 2;
    if (ButtonState.Contains(sbHot) || Focused) return 4;
    return Enabled ? 1 : 3;
}

void TSkinComBox::DrawSkin(HDC dc, const RECT& rect) {
    TDataSkinBorder* button = SkinData->ComboButton.get();
    if (!button || button->Bitmap.Empty()) return;
    ComboStyle = WindowStyle();
    ComboExStyle = static_cast<DWORD>(GetWindowLongPtrW(Handle, GWL_EXSTYLE));
    ComboInfo = COMBOBOXINFO{};
    ComboInfo.cbSize = sizeof(ComboInfo);
    // The style and combo info are refreshed on every paint. A drop button reported invisible
    // leaves the whole control unskinned.
    GetComboBoxInfo(Handle, &ComboInfo);
    if (ComboInfo.stateButton & STATE_SYSTEM_INVISIBLE) return;
    if (button->Style == 1) {
        DrawSimple(dc, rect);
        return;
    }
    RECT r = rect;
    OffsetRect(&r, -r.left, -r.top);
    const HWND focus = GetFocus();
    // Focus in the edit child counts as the combo box being focused.
    Focused = focus && (focus == Handle || focus == EditHandle);
    Enabled = !(ComboStyle & WS_DISABLED);
    const int d = FrameIndex();
    // The system scroll-arrow width is used as the drop button's width.
    const int e = GetSystemMetrics(SM_CXHSCROLL);
    const bool left = ComboExStyle & WS_EX_LEFTSCROLLBAR;
    if (button->Style == 2) {
        TDataSkinObject* element =
            left && SkinData->SunkEdge ? static_cast<TDataSkinObject*>(SkinData->SunkEdge.get()) : button;
        // A mirrored strip holds its frames in reverse order.
        const int frame = element == button ? d : element->FrameCount + 1 - d;
        DrawSkinFrame(dc, r, element->Bitmap, element->Margins(), frame, element->FrameCount, true, false,
                      false);
        return;
    }
    // The DC state is saved so the clip exclusions below are undone at the end.
    const int saved = SaveDC(dc);
    RECT b, g;
    TBitmap* strip;
    if (!left) {
        // For a 120x22 control with e = 17, the inner 2..99 by 2..20 area is excluded. The button
        // takes x 101..120, and the glyph area takes 101..118.
        ExcludeClipRect(dc, r.left + 2, r.top + 2, r.right - e - 4, r.bottom - 2);
        b = RECT{r.right - e - 2, r.top, r.right, r.bottom};
        g = RECT{r.right - e - 2, r.top, r.right - 2, r.bottom};
        strip = &button->Bitmap;
    } else {
        ExcludeClipRect(dc, r.left + e + 4, r.top + 2, r.right - 2, r.bottom - 2);
        b = RECT{r.left, r.top, r.left + e + 2, r.bottom};
        g = RECT{2, r.top, e + 2, r.bottom};
        strip = &button->Bitmap2;
    }
    if (SkinData->SunkEdge)
        DrawElementFrame(dc, r, SkinData->SunkEdge.get(), d, SkinData->SunkEdge->FrameCount);
    // A left-hand button uses the second bitmap with its frames reversed.
    DrawStripFrameMasked(dc, b, *strip, left ? button->FrameCount + 1 - d : d, button->FrameCount);
    TDataSkinObject* extra = SkinData->ExtraImages.get();
    if (extra && !extra->Bitmap.Empty() && extra->FrameCount > 0) {
        const int w = extra->Bitmap.Width() / extra->FrameCount, h = extra->Bitmap.Height();
        // The extra image's cell for the current frame is centred in the glyph area.
        const int x = g.left + (g.right - g.left - w) / 2, y = g.top + (g.bottom - g.top - h) / 2;
        DrawStripFrameDC(dc, RECT{x, y, x + w, y + h}, extra->Bitmap, d, extra->FrameCount);
    }
    RestoreDC(dc, saved);
}

void TSkinComBox::DrawSimple(HDC dc, const RECT& rect) {
    TDataSkinBorder& button = *SkinData->ComboButton;
    RECT r = rect;
    OffsetRect(&r, -r.left, -r.top);
    const HWND focus = GetFocus();
    Focused = focus && (focus == Handle || focus == EditHandle);
    Enabled = !(WindowStyle() & WS_DISABLED);
    const int d = FrameIndex();
    // Both the frame ring and the button area are painted with whatever brush the DC currently
    // holds.
    const auto brush = static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
    RECT b = r;
    InflateRect(&b, -1, -1);
    FrameRect(dc, &b, brush);
    InflateRect(&b, -1, -1);
    // The button area is the inner rectangle's right edge minus the system thumb size.
    b.left = b.right - GetSystemMetrics(SM_CYVTHUMB);
    FillRect(dc, &b, brush);
    if (button.FrameCount > 0) {
        const int w = button.Bitmap.Width() / button.FrameCount;
        const int mode = SetStretchBltMode(dc, COLORONCOLOR);
        // Cell d of the strip is stretched to fit the area. For example, 20-wide cells with d = 4
        // copy from source x 60.
        StretchBlt(dc, b.left, b.top, b.right - b.left, b.bottom - b.top, button.Bitmap.Canvas()->Handle(),
                   w * (d - 1), 0, w, button.Bitmap.Height(), SRCCOPY);
        SetStretchBltMode(dc, mode);
    }
    FrameColour(dc, r, SkinData->Colours.ButtonShadow);
}

// --- factories ---------------------------------------------------------------------------------------

TSkinControl* NewEditSkinner(TComponent* owner) {
    return new TSkinEdit(owner);
}

TSkinControl* NewComboSkinner(TComponent* owner) {
    return new TSkinComBox(owner);
}

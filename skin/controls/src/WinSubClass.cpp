/*
 * Each skinner sits between a control or bare window and its message procedure, then paints over
 * what that procedure drew. For a framework control, the control's WindowProc is replaced by a
 * TControlHook. For a bare window, the window procedure is replaced by a thunk. Both lead to a
 * shared TSkinHookLink, whose Dispatch hands messages to SkinWndProc while a skinner is set and to
 * the saved procedure afterwards. SkinWndProc runs BeforeMessage, then the original procedure,
 * then AfterMessage, but only if the skinner survived the original procedure. A paint goes through
 * PaintSkin into the virtual DrawSkin, with a zero-based window rectangle, and the strip helpers
 * cut numbered frames out of skin bitmaps for it.
 */
#include "skin_controls/WinSubClass.h"
#include "skin_data/WindowText.h"

#include <framework/forms.h>

#include <framework/wndthunk.h>
#include "skin_data/SkinDraw.h"
#include "skin_data/WinSkinData.h"

// The hook's far end. A framework control's WindowProc holds a TControlHook that shares it; a bare
// window's procedure is a thunk onto it. While the skinner lives, messages go to SkinWndProc;
// afterwards straight to what the hook replaced.
struct TSkinHookLink : std::enable_shared_from_this<TSkinHookLink> {
    // Cleared by Unhook, and by Notification when the hooked control is freed; from then on
    // Dispatch passes every message straight to CallSaved.
    TSkinControl* Skinner = nullptr;
    // Framework control: the WindowProc before ours.
    TWndMethod SavedWindowProc;
    // Bare window: the procedure before ours, and our thunk.
    HWND Window = nullptr;
    // The value SetWindowLongPtr returned when the thunk was installed; CallSaved calls it and
    // ReleaseWindow writes it back.
    WNDPROC OldWndProc = nullptr;
    // Chosen once at attach; it picks the W or A functions both for calling and for setting the
    // procedure, so the pair always matches.
    bool Unicode = false;
    std::unique_ptr<TWndProcThunk> WndProcInstance;

    // The thunk's presence decides the path. A control whose saved WindowProc is empty runs
    // nothing, and Result keeps whatever value it had.
    void CallSaved(TMessage& m) const {
        if (WndProcInstance) {
            m.Result = Unicode ? CallWindowProcW(OldWndProc, Window, m.Msg, m.WParam, m.LParam)
                               : CallWindowProcA(OldWndProc, Window, m.Msg, m.WParam, m.LParam);
        } else if (SavedWindowProc) {
            SavedWindowProc(m);
        }
    }

    void Dispatch(TMessage& m) {
        auto keep = shared_from_this(); // the skinner may be freed by what this message does
        // Exceptions are reported and swallowed here so that none leaves the window procedure and
        // unwinds through system code.
        try {
            if (Skinner)
                Skinner->SkinWndProc(m);
            else
                CallSaved(m);
        } catch (...) {
            ReportCurrentException(nullptr);
        }
        // WM_NCDESTROY is a window's last message, so the old procedure goes back now and Window
        // is cleared; a later Unhook then finds nothing to release.
        if (m.Msg == WM_NCDESTROY && WndProcInstance) ReleaseWindow();
    }

    // The window procedure is ours: put the old one back.
    bool WindowHooked() const {
        // A window that was destroyed, or a link whose Window was cleared, has no procedure left
        // to put back.
        if (!Window || !IsWindow(Window)) return false;
        const LONG_PTR now =
            Unicode ? GetWindowLongPtrW(Window, GWLP_WNDPROC) : GetWindowLongPtrA(Window, GWLP_WNDPROC);
        // If another subclass was installed above ours, the current procedure differs from the
        // thunk, and writing the old one back would cut that subclass out.
        return reinterpret_cast<WNDPROC>(now) == WndProcInstance->Proc();
    }
    void ReleaseWindow() {
        if (WindowHooked()) {
            const auto old = reinterpret_cast<LONG_PTR>(OldWndProc);
            Unicode ? SetWindowLongPtrW(Window, GWLP_WNDPROC, old)
                    : SetWindowLongPtrA(Window, GWLP_WNDPROC, old);
        }
        Window = nullptr; // gone or given back: nothing reaches the thunk any more
    }
};

namespace {

// What a hooked framework control's WindowProc holds.
struct TControlHook {
    // Every copy of the std::function holds a share, so the link outlives the skinner for as long
    // as the control still calls through it.
    std::shared_ptr<TSkinHookLink> Link;
    void operator()(TMessage& m) const { Link->Dispatch(m); }
};

// target<TControlHook>() gives nullptr when WindowProc holds anything else, so the saved procedure
// is restored only while our own hook is still the one installed.
bool IsOurHook(const TControl* control, const TSkinHookLink* link) {
    const TControlHook* hook = control->WindowProc.target<TControlHook>();
    return hook && hook->Link.get() == link;
}

// Empty rectangles do not count as inverted: {0,0,0,5} passes this test and is caught later by an
// empty bitmap or a size check.
bool Inverted(const RECT& r) {
    return r.right < r.left || r.bottom < r.top;
}

// Frame `frame` of a count-frame horizontal strip, stretched into a new bitmap of rect's size.
std::unique_ptr<TBitmap> StripFrameBitmap(const RECT& rect, TBitmap& strip, int frame, int count) {
    // count <= 0 is rejected here because the frame width below divides by it.
    if (Inverted(rect) || strip.Empty() || count <= 0) return nullptr;
    // The frames are of equal width, and integer division drops any leftover columns. For example,
    // a 100-wide strip with 3 frames gives w = 33, and frame 2 copies columns 33 to 66.
    const int w = strip.Width() / count;
    auto out = std::make_unique<TBitmap>(rect.right - rect.left, rect.bottom - rect.top, pf24bit);
    // A bitmap that came out empty yields nullptr, so the callers draw nothing.
    if (out->Empty()) return nullptr;
    // frame counts from 1: frame 1 covers columns 0 to w.
    const RECT source{w * (frame - 1), 0, w * frame, strip.Height()};
    out->Canvas()->CopyRect(RECT{0, 0, out->Width(), out->Height()}, strip.Canvas(), source);
    // When the cell is drawn, pixels in the skin's key colour are left out.
    out->SetTransparentColor(SkinKeyColour);
    out->SetTransparent(true);
    return out;
}

} // namespace

TSkinControl::TSkinControl(TComponent* AOwner) : TComponent(AOwner) {}

// Unhook runs first, so no message reaches the skinner while it is being torn down; only then does
// the skinner leave the form's list.
TSkinControl::~TSkinControl() {
    Unhook();
    if (SkinForm) SkinForm->RemoveSkinControl(this);
}

void TSkinControl::Unhook() {
    // Calling this twice is harmless: the second call finds no link.
    if (!Link) return;
    // Cleared first, so messages that arrive during the restore go to the saved procedure through
    // Dispatch.
    Link->Skinner = nullptr;
    // Assigning WindowProc destroys the TControlHook copy, but Link still holds the link at this
    // point.
    if (HookedControl && IsOurHook(HookedControl, Link.get()))
        HookedControl->WindowProc = Link->SavedWindowProc;
    HookedControl = nullptr;
    if (Link->WndProcInstance) {
        if (Link->WindowHooked() || !Link->Window || !IsWindow(Link->Window)) {
            Link->ReleaseWindow();
        } else {
            // Someone subclassed the window after us and still calls our procedure: keep the
            // thunk alive, passing messages on, for as long as the program runs.
            new std::shared_ptr<TSkinHookLink>(Link);
        }
    }
    // This drops only the skinner's share; the link stays alive while a hook, a thunk or the kept
    // pointer above still holds it.
    Link.reset();
}

void TSkinControl::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // A control freed before its skinner: nothing of it may be touched any more.
    if (AComponent == HookedControl) {
        // The control is gone, so its WindowProc is not touched; only the dispatch to this skinner
        // is cut.
        if (Link) Link->Skinner = nullptr;
        HookedControl = nullptr;
    }
    if (AComponent == Control) Control = nullptr;
    if (AComponent == GraphicControl) GraphicControl = nullptr;
}

// The previous WindowProc is saved before it is replaced, so CallSaved can chain to it.
void TSkinControl::HookControlProc(TControl* control) {
    Link = std::make_shared<TSkinHookLink>();
    Link->Skinner = this;
    Link->SavedWindowProc = control->WindowProc;
    control->WindowProc = TControlHook{Link};
    HookedControl = control;
    // The owner frees this skinner together with itself; only a foreign control needs
    // FreeNotification to report its own removal.
    if (control != Owner()) control->FreeNotification(this);
}

// This works only when the owner is a TWinControl; otherwise no field is set and nullptr is
// returned.
TWinControl* TSkinControl::TakeControl(TSkinData* skinData, TCanvas* formCanvas, bool setColor) {
    auto* control = dynamic_cast<TWinControl*>(Owner());
    if (!control) return nullptr;
    SetColor = setColor;
    SkinData = skinData;
    FormCanvas = formCanvas;
    Control = control;
    Handle = control->Handle();
    return control;
}

// The old colour is saved before it is overwritten, so Unskin can put it back.
void TSkinControl::TakeSkinColour() {
    if (!SetColor || !Control) return;
    SavedColor = Control->Color();
    Control->SetColor(SkinData->Colours.ButtonFace);
}

void TSkinControl::Register(TSkinFormLink* form) {
    SkinForm = form;
    if (form) form->AddSkinControl(this);
}

// With no handle this gives 0, which RefreshFocusAndEnabled reads as enabled.
DWORD TSkinControl::WindowStyle() const {
    return Handle ? static_cast<DWORD>(GetWindowLongPtrW(Handle, GWL_STYLE)) : 0;
}

void TSkinControl::RefreshFocusAndEnabled() {
    Focused = Handle && GetFocus() == Handle;
    Enabled = !(WindowStyle() & WS_DISABLED);
}

// TakeControl must come first, because it sets Handle, which the caption and focus reads below
// use. The Attached guard makes a repeated call do nothing.
void TSkinControl::AttachControl(TSkinFormLink* form, TSkinData* skinData, TCanvas* formCanvas,
                                 bool setColor) {
    if (Attached) return;
    TWinControl* control = TakeControl(skinData, formCanvas, setColor);
    if (!control) return;
    HookControlProc(control);
    Register(form);
    RefreshFocusAndEnabled();
    Caption = GetWindowTextString(Handle);
    TakeSkinColour();
    control->Invalidate();
    Attached = true;
    State = 1;
}

// Unlike AttachControl, this has no Attached guard; the Link check keeps one skinner from
// installing a second thunk.
void TSkinControl::AttachWindow(HWND window, TSkinData* skinData, TCanvas* formCanvas, TSkinFormLink* form) {
    SkinData = skinData;
    FormCanvas = formCanvas;
    Handle = window;
    Enabled = true;
    Register(form);
    Caption = GetWindowTextString(window);
    if (window && !Link) {
        Link = std::make_shared<TSkinHookLink>();
        Link->Skinner = this;
        Link->Window = window;
        // Unicode windows keep the wide procedure, so that no text is squeezed through a code page.
        Link->Unicode = IsWindowUnicode(window);
        // The thunk holds the raw link pointer; the link's life is carried by Link, by Dispatch's
        // keep and by the kept pointer in Unhook.
        Link->WndProcInstance = TWndProcThunk::Make<&TSkinHookLink::Dispatch>(Link.get());
        const auto proc = reinterpret_cast<LONG_PTR>(Link->WndProcInstance->Proc());
        Link->OldWndProc =
            reinterpret_cast<WNDPROC>(Link->Unicode ? SetWindowLongPtrW(window, GWLP_WNDPROC, proc)
                                                    : SetWindowLongPtrA(window, GWLP_WNDPROC, proc));
        // Erases and repaints the window so the skin shows at once.
        InvalidateRect(window, nullptr, TRUE);
    }
    Attached = true;
    State = 1;
}

// The base only restores the colour; the hook stays in place until Unhook or the destructor.
void TSkinControl::Unskin() {
    if (SetColor && Control) Control->SetColor(SavedColor);
}

void TSkinControl::SkinChanged() {
    if (SetColor && Control) Control->SetColor(SkinData->Colours.ButtonFace);
    // The form skinner repaints its whole window after a skin change, this control with it.
    if (SkinForm && SkinForm->SkinChanging) return;
    Redraw();
}

// While the skin is disabled, every message passes through unchanged except SKM_SKINENABLE. That
// message is consumed, and a WParam above 0 turns the skin back on and repaints.
void TSkinControl::SkinWndProc(TMessage& Message) {
    if (!SkinEnabled) {
        if (Message.Msg == SKM_SKINENABLE) {
            SkinEnabled = Message.WParam > 0;
            if (SkinEnabled) Redraw();
            return;
        }
        CallOriginalProc(Message);
        return;
    }
    // A false result means the message was fully dealt with, or the skinner is gone; the original
    // procedure is then not called here.
    if (!BeforeMessage(Message)) return;
    // The local copy keeps the link alive through the call and shows afterwards whether Skinner
    // was cleared.
    const std::shared_ptr<TSkinHookLink> link = Link;
    CallOriginalProc(Message);
    // The control's own handling may have freed this skinner (a click that closes the form).
    if (!link || link->Skinner != this) return;
    AfterMessage(Message);
}

void TSkinControl::CallOriginalProc(TMessage& Message) {
    if (Link) {
        Link->CallSaved(Message);
    } else if (Handle) {
        Message.Result = DefWindowProcW(Handle, Message.Msg, Message.WParam, Message.LParam);
    }
}

bool TSkinControl::CallOriginalProcAndLive(TMessage& Message) {
    const std::shared_ptr<TSkinHookLink> link = Link;
    CallOriginalProc(Message);
    // A skinner that was never hooked counts as alive.
    return !link || link->Skinner == this;
}

bool TSkinControl::BeforeMessage(TMessage& Message) {
    // On WM_NCDESTROY, the control's own handling runs first, then the skinner restores its
    // colour. The false result keeps SkinWndProc from calling the original procedure a second
    // time.
    if (Message.Msg != WM_NCDESTROY) return true;
    const std::shared_ptr<TSkinHookLink> link = Link;
    CallOriginalProc(Message);
    if (link && link->Skinner != this) return false;
    State = 6;
    Unskin();
    return false;
}

void TSkinControl::AfterMessage(TMessage& Message) {
    switch (Message.Msg) {
    // AfterMessage runs after the control has painted itself, so the skin is drawn over the
    // control's own paint.
    case WM_PAINT:
        // WParam is the paint DC when one is passed; 0 makes PaintSkin use the window DC.
        PaintSkin(reinterpret_cast<HDC>(Message.WParam));
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case CM_ENABLEDCHANGED:
        Redraw();
        break;
    case WM_SETTEXT:
        if (Message.LParam) {
            // Only a bare window hooked with the ANSI procedure receives char strings; framework
            // controls and Unicode windows receive wide ones.
            const bool wide = !Link || !Link->WndProcInstance || Link->Unicode;
            Caption = wide ? std::wstring(reinterpret_cast<const wchar_t*>(Message.LParam))
                           : AnsiToWide(reinterpret_cast<const char*>(Message.LParam));
        } else {
            Caption.clear();
        }
        Redraw();
        break;
    case SKM_SKINENABLE:
        SkinEnabled = Message.WParam > 0;
        break;
    default:
        break;
    }
}

void TSkinControl::PaintSkin(HDC dc) {
    try {
        RECT r;
        if (!Handle || !GetWindowRect(Handle, &r)) return;
        WindowRect = r;
        // The rectangle is made zero-based because the window DC starts at the window's top-left.
        // A window at (100,50,300,80) gives (0,0,200,30).
        OffsetRect(&r, -r.left, -r.top);
        HDC target = dc ? dc : GetWindowDC(Handle);
        if (!target) return;
        try {
            DrawSkin(target, r);
        } catch (...) {
            // The DC is released before rethrowing; the outer catch then ends the paint quietly.
            if (!dc) ReleaseDC(Handle, target);
            throw;
        }
        if (!dc) ReleaseDC(Handle, target);
    } catch (...) {
        // A paint that fails leaves the control as it painted itself.
    }
}

void TSkinControl::DrawSkin(HDC, const RECT&) {}

void TSkinControl::SendMouseLeave() {
    if (Handle) SendMessageW(Handle, CM_MOUSELEAVE, 0, 0);
}

// Framework controls are only invalidated and repaint later; a bare window is repainted at once
// through UpdateWindow.
void TSkinControl::Redraw() {
    if (Control) {
        Control->Invalidate();
    } else if (GraphicControl) {
        GraphicControl->Invalidate();
    } else if (Handle) {
        InvalidateRect(Handle, nullptr, TRUE);
        UpdateWindow(Handle);
    }
}

TColor TSkinControl::ParentColor(TColor def) const {
    return Control && Control->Parent() ? Control->Parent()->Color() : def;
}

void TSkinControl::FillSkinColor(HDC dc, const RECT& rect) {
    TBrushHandle brush(CreateSolidBrush(SkinColour(SkinData->Colours.ButtonFace)));
    FillRect(dc, &rect, brush.Get());
}

void TSkinControl::FillParentColor(HDC dc, const RECT& rect) {
    TBrushHandle brush(CreateSolidBrush(SkinColour(ParentColor(SkinData->Colours.ButtonFace))));
    FillRect(dc, &rect, brush.Get());
}

void TSkinControl::PaintOnBeginPaint(TMessage& Message) {
    PAINTSTRUCT ps{};
    // With no DC in WParam, the whole paint happens between BeginPaint and EndPaint, which
    // validates the update region.
    HDC dc = Message.WParam ? reinterpret_cast<HDC>(Message.WParam) : BeginPaint(Handle, &ps);
    RECT r;
    if (GetWindowRect(Handle, &r)) {
        WindowRect = r;
        OffsetRect(&r, -r.left, -r.top);
        try {
            DrawSkin(dc, r);
        } catch (...) {
            // as in PaintSkin: the paint ends
        }
    }
    if (!Message.WParam) EndPaint(Handle, &ps);
}

void TSkinControl::DrawElementFrame(HDC dc, const RECT& rect, TDataSkinObject* element, int frame,
                                    int count) {
    // The element's bitmap is built at the target size from its margins, tiled when Tile is 1.
    // When Trans is 1 it is drawn with the key colour masked out; otherwise it is copied opaque.
    if (Inverted(rect) || !element || element->Bitmap.Empty() || count <= 0) return;
    const RECT size{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    if (size.right == 0 || size.bottom == 0) return;
    auto bitmap =
        BuildSkinBitmap(size, element->Bitmap, element->Margins(), frame, count, element->Tile == 1, false);
    if (element->Trans == 1)
        DrawTransparentBitmap(dc, rect, *bitmap, SkinKeyColour);
    else
        BitBlt(dc, rect.left, rect.top, size.right, size.bottom, bitmap->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void TSkinControl::DrawStripFrameDC(HDC dc, const RECT& rect, TBitmap& bitmap, int frame, int count) {
    TCanvas canvas;
    // The canvas only borrows the DC: the handle is detached before the canvas goes out of scope,
    // and the DC stays the caller's.
    canvas.SetHandle(dc);
    DrawStripFrameCanvas(canvas, rect, bitmap, frame, count);
    canvas.SetHandle(nullptr);
}

void TSkinControl::DrawStripFrameCanvas(TCanvas& canvas, const RECT& rect, TBitmap& bitmap, int frame,
                                        int count) {
    if (auto cell = StripFrameBitmap(rect, bitmap, frame, count))
        canvas.Draw(rect.left, rect.top, cell.get());
}

void TSkinControl::DrawStripFrameMasked(HDC dc, const RECT& rect, TBitmap& bitmap, int frame, int count) {
    // Unlike DrawStripFrameCanvas, the key colour is masked here with DrawTransparentBitmap.
    if (auto cell = StripFrameBitmap(rect, bitmap, frame, count))
        DrawTransparentBitmap(dc, rect, *cell, SkinKeyColour);
}

bool TSkinControl::IsTopLevelWindow(HWND window) {
    // A window with WS_POPUP counts as top level.
    return (GetWindowLongPtrW(window, GWL_STYLE) & WS_POPUP) ||
           GetParent(window) == reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x10014));
}

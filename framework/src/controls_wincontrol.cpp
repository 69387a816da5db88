#include <framework/childcreation.h>
#include <framework/controls.h>
#include <framework/forms.h>
#include <framework/sysutils.h>

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <unordered_map>

namespace {

// Which control owns which window. Asked for every message, so kept in the process: a window
// property costs a round trip to the window system (wineserver) on every lookup.
class WindowOwners {
public:
    // Replaces any earlier entry for the same window, so a window maps to one control at a time.
    void Add(HWND window, TWinControl* control) {
        std::lock_guard<std::mutex> guard(lock_);
        owners_[window] = control;
    }
    // Erasing a window that is not in the map does nothing.
    void Remove(HWND window) {
        std::lock_guard<std::mutex> guard(lock_);
        owners_.erase(window);
    }
    // Null for windows that no control has attached, which FrameworkWindowProc takes as the sign
    // to try the control being created.
    TWinControl* Find(HWND window) {
        std::lock_guard<std::mutex> guard(lock_);
        auto it = owners_.find(window);
        return it == owners_.end() ? nullptr : it->second;
    }

private:
    // Guards the map, since windows on different threads may look it up or change it at the same
    // time.
    std::mutex lock_;
    std::unordered_map<HWND, TWinControl*> owners_;
};

// Reached through a function, so the map exists before the first message whatever the order of
// static initialisation.
WindowOwners& Owners() {
    static auto* owners = new WindowOwners; // never destroyed: windows may go during exit
    return *owners;
}

// The control whose window CreateWindowExW is making on this thread: windows of the framework's own
// classes attach to it at their first message.
thread_local TWinControl* creatingControl = nullptr;

// Hands out child window IDs, passed as the Menu parameter of CreateWindowExW. The first call
// returns 101; after 65535 the WORD wraps to 0, which is below 100, so the sequence restarts at
// 100.
WORD NextChildId() {
    static WORD next = 100;
    if (++next < 100) next = 100;
    return next;
}

// Registers the common control window classes once per process before the first window is made;
// call_once makes concurrent first callers wait for that one initialisation.
void EnsureCommonControls() {
    static std::once_flag once;
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                                 ICC_TAB_CLASSES | ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&icc);
    });
}

// Tells the child-creation seam when the outermost making of child windows on this thread starts and
// ends, also when it ends by an exception.
class TChildCreationScope {
public:
    // Only the step from depth 0 to 1 calls Begin, so nested scopes from children making their own
    // children report one outer span; an unset Begin is skipped.
    TChildCreationScope() {
        if (depth_++ == 0 && ChildCreationSeam().Begin) ChildCreationSeam().Begin();
    }
    // End runs only when the outermost scope closes, and the destructor also runs during exception
    // unwinding.
    ~TChildCreationScope() {
        if (--depth_ == 0 && ChildCreationSeam().End) ChildCreationSeam().End();
    }
    TChildCreationScope(const TChildCreationScope&) = delete;
    TChildCreationScope& operator=(const TChildCreationScope&) = delete;

private:
    // Per thread, since each thread makes its own windows and the nesting counts must not mix.
    static thread_local int depth_;
};
thread_local int TChildCreationScope::depth_ = 0;

// The framework's private ranges: 0x40 codes from CM_BASE and 0x400 from CN_BASE, wide enough for
// CN_BASE plus any of the standard messages ReflectNotification reflects. DefaultHandler keeps
// these from the previous window procedure.
bool IsFrameworkPrivate(UINT msg) {
    return (msg >= CM_BASE && msg < CM_BASE + 0x40) || (msg >= CN_BASE && msg < CN_BASE + 0x400);
}

// The wheel is left out because its coordinates are in screen space and cannot be hit-tested
// against child bounds.
bool IsMouseMessage(UINT msg) {
    return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL;
}

} // namespace

// Function-local static, so the seam exists on first use; TChildCreationScope reads its Begin and
// End, which may be left empty.
TChildCreationSeam& ChildCreationSeam() {
    static TChildCreationSeam seam;
    return seam;
}

// Window procedure for every framework window: own-class windows registered with it and
// system-class windows subclassed to it.
LRESULT CALLBACK FrameworkWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* control = Owners().Find(window);
    // An unknown window is either the one CreateWindowExW is making for creatingControl on this
    // thread, attached at its first message before CreateWindowExW returns, or a window no control
    // owns.
    if (!control) {
        control = creatingControl;
        // A control that already has a handle is not the one being made, so the message gets plain
        // default handling.
        if (!control || control->handle_) return DefWindowProcW(window, msg, wParam, lParam);
        // DefWindowProcW as the previous procedure is how WndProc later tells own-class windows
        // apart.
        control->AttachHandle(window, DefWindowProcW);
    }
    // Result starts at 0, which is what the message returns unless a handler sets it.
    TMessage m{msg, wParam, lParam, 0};
    // No exception may go back into the system's message dispatch: it is reported against the
    // control and the current Result is returned.
    try {
        // A WindowProc hook, when set, takes the message instead of WndProc.
        if (control->WindowProc)
            control->WindowProc(m);
        else
            control->WndProc(m);
    } catch (...) {
        ReportCurrentException(control);
    }
    // WM_NCDESTROY is a window's last message, so the map entry and handle go only after the
    // control has seen it; DestroyWnd checks handle_ afterwards to know whether detaching is still
    // needed.
    if (msg == WM_NCDESTROY) control->DetachHandle();
    return m.Result;
}

// ---------------------------------------------------------------------------------------------------

const TClassInfo* TWinControl::StaticClassInfo() {
    // Built once on first call, on top of TControl's properties. TabOrder reads through
    // TabOrder(), so it yields the position among siblings rather than the stored value.
    static const TClassInfo info(
        L"TWinControl", TControl::StaticClassInfo(),
        {
            BoolProp<TWinControl>(L"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop),
            IntProp<TWinControl>(L"TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder),
            EventProp<TWinControl>(L"OnEnter", &TWinControl::OnEnter),
            EventProp<TWinControl>(L"OnExit", &TWinControl::OnExit),
        });
    return &info;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    // Reached without BeforeDestruction only for objects not made with new: clean up the same way,
    // but let no message reach this half-destroyed object.
    while (!controls_.empty()) {
        // Children are taken from the back. The loop ends only if deleting an owned child takes it
        // out of controls_; unowned children are only unlinked, not deleted.
        TControl* child = controls_.back();
        if (child->Owner())
            delete child;
        else
            RemoveControl(child);
    }
    if (handle_) {
        // The map entry and handle_ are cleared before DestroyWindow, so messages sent during
        // destruction find no control and get DefWindowProcW instead of this partly destroyed
        // object.
        HWND window = handle_;
        Owners().Remove(window);
        handle_ = nullptr;
        DestroyWindow(window);
    }
}

void TWinControl::BeforeDestruction() {
    // Children go first, while this control is still whole: their teardown may ask their parent.
    while (!controls_.empty()) {
        TControl* child = controls_.back();
        // Unlike in the destructor, every child is deleted whether or not it has an owner; the
        // loop relies on each deletion taking the child out of controls_.
        delete child;
    }
    // Windows go after the children but before TControl's own teardown, so messages during
    // destruction still reach a whole control.
    DestroyHandle();
    TControl::BeforeDestruction();
}

// Only attached windows are found; a null window returns null without taking the lock.
TWinControl* TWinControl::FromHandle(HWND window) {
    return window ? Owners().Find(window) : nullptr;
}

// With orParents, walks up through GetParent until an attached window is found, so a window inside
// a framework control that is not attached itself resolves to that control.
TWinControl* TWinControl::FindControl(HWND window, bool orParents) {
    for (HWND w = window; w; w = orParents ? GetParent(w) : nullptr)
        if (TWinControl* c = FromHandle(w)) return c;
    return nullptr;
}

// Throws EListError outside 0..ControlCount()-1; with three children, index 3 throws.
TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError(L"List index out of bounds (" + IntToStr(index) + L")");
    return controls_[static_cast<size_t>(index)];
}

int TWinControl::IndexOfControl(const TControl* control) const {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    // -1 when the control is not a child of this one.
    return it == controls_.end() ? -1 : static_cast<int>(it - controls_.begin());
}

TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled) const {
    // Searches from the last child backwards, so of overlapping children the later one, painted
    // last by PaintControls, wins. p is in this control's client coordinates, the space of
    // BoundsRect.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        RECT r = c->BoundsRect();
        if (c->Visible() && (allowDisabled || c->Enabled()) && PtInRect(&r, p)) return c;
    }
    return nullptr;
}

// Sets the back link and appends, making the control last in paint and hit-test order; Realign
// runs only when the new child is aligned.
void TWinControl::InsertControl(TControl* control) {
    control->parent_ = this;
    controls_.push_back(control);
    if (control->Align() != alNone) Realign();
}

void TWinControl::RemoveControl(TControl* control) {
    auto it = std::find(controls_.begin(), controls_.end(), control);
    // Nothing happens for a control that is not a child.
    if (it == controls_.end()) return;
    // A child that leaves while holding the mouse capture must not keep receiving routed mouse
    // messages.
    if (mouseCapture_ == control) mouseCapture_ = nullptr;
    bool aligned = control->Align() != alNone;
    controls_.erase(it);
    control->parent_ = nullptr;
    // A windowless child was drawn on this window's surface, so its old rectangle is repainted to
    // make it vanish.
    if (!dynamic_cast<TWinControl*>(control) && handle_) {
        RECT r = control->BoundsRect();
        InvalidateRect(handle_, &r, TRUE);
    }
    // No realign during this control's own destruction.
    if (aligned && !IsDestroying()) Realign();
}

// --- window creation -------------------------------------------------------------------------------

HWND TWinControl::Handle() const {
    // Reading the handle makes the window, and the parent's windows, on demand; const_cast because
    // that creation changes state.
    if (!handle_) const_cast<TWinControl*>(this)->CreateHandleNow();
    return handle_;
}

void TWinControl::CreateHandleNow() {
    // creating_ stops nested creation while CreateWnd runs, for code that asks Handle() before
    // handle_ is set.
    if (handle_ || creating_) return;
    if (parent_) parent_->HandleNeeded(); // may create this window too, with the parent's children
    // The parent's creation makes its visible children, so this window may exist now and must not
    // be made twice.
    if (handle_) return;
    creating_ = true;
    try {
        CreateWnd();
    } catch (...) {
        // Reset on failure so a later Handle() can try again.
        creating_ = false;
        throw;
    }
    creating_ = false;
    // Only now: a control that sets itself up in CreateWnd (tabs, sizes) does so before its children
    // are placed, so that they are placed once.
    CreateChildHandles();
}

// Base settings: a clipping child window with visibility, enablement and tab stop from the
// control's state and text from the stored caption. With OwnClass false no class is registered and
// WinClassName must already exist.
void TWinControl::CreateParams(TCreateParams& p) {
    p.Caption = StoredText();
    p.Style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (Visible()) p.Style |= WS_VISIBLE;
    if (!Enabled()) p.Style |= WS_DISABLED;
    if (tabStop_) p.Style |= WS_TABSTOP;
    WindowPlacement(p);
    // A fresh ID on every creation, so a recreated window gets a new one; WM_MEASUREITEM finds the
    // child again through GetDlgItem with it.
    p.Menu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(NextChildId()));
    // The framework class name is used as the window class name, so one window class is registered
    // per control class.
    p.WinClassName = ClassName();
    p.OwnClass = true;
}

void TWinControl::WindowPlacement(TCreateParams& p) {
    p.X = Left();
    p.Y = Top();
    p.Width = Width();
    p.Height = Height();
    // Asking the parent's Handle() makes the parent window first if needed; without a parent,
    // CreateWnd rejects the WS_CHILD style.
    p.WndParent = parent_ ? parent_->Handle() : nullptr;
}

void TWinControl::CreateWindowHandle(const TCreateParams& p) {
    // Saved and restored so a window made inside another's CreateWindowExW on this thread does not
    // lose the outer control.
    TWinControl* previous = creatingControl;
    creatingControl = this;
    HWND window = CreateWindowExW(p.ExStyle, p.WinClassName.c_str(), p.Caption.c_str(), p.Style, p.X, p.Y,
                                  p.Width, p.Height, p.WndParent, p.Menu, GetModuleHandleW(nullptr), nullptr);
    // Restored before the error check, so a failed creation leaves no stale creatingControl.
    creatingControl = previous;
    if (!window) RaiseLastOSError(L"Error creating window " + p.WinClassName);
    // handle_ is set here only if FrameworkWindowProc attached the window during CreateWindowExW,
    // which happens for own-class windows; a system-class window is subclassed now.
    if (!handle_) {
        // A system class: take its messages from now on, passing on to its own procedure.
        auto old = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameworkWindowProc)));
        // The old procedure becomes defWndProc_, so DefaultHandler forwards unhandled messages to
        // the system class.
        AttachHandle(window, old);
    }
}

void TWinControl::CreateWnd() {
    EnsureCommonControls();
    TCreateParams p;
    CreateParams(p);
    // createHidden_ is set by ApplyState to build the window invisible and show it once its
    // children exist.
    if (createHidden_) p.Style &= ~WS_VISIBLE;
    // CreateWindowExW would fail on a child style with no parent; this error names the control
    // instead.
    if (!p.WndParent && (p.Style & WS_CHILD))
        throw EInvalidOperation(L"Control '" + Name() + L"' has no parent window");
    if (p.OwnClass) {
        // Registration is tracked per process under a lock; the set is never destroyed, like the
        // owner map.
        static std::mutex lock;
        static auto* registered = new std::set<String>;
        std::lock_guard<std::mutex> guard(lock);
        // Cursor, brush, icons and class style come from the first control of a class name to be
        // created; later controls of that class cannot change them.
        if (!registered->count(p.WinClassName)) {
            WNDCLASSEXW wc{};
            wc.cbSize = sizeof wc;
            wc.style = p.ClassStyle;
            wc.lpfnWndProc = &FrameworkWindowProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.hCursor = p.Cursor ? p.Cursor : LoadCursorW(nullptr, IDC_ARROW);
            wc.hbrBackground = p.Background;
            wc.hIcon = p.Icon;
            wc.hIconSm = p.SmallIcon;
            wc.lpszClassName = p.WinClassName.c_str();
            // A class that other code already registered is accepted and recorded as registered.
            if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
                RaiseLastOSError(L"Cannot register window class " + p.WinClassName);
            registered->insert(p.WinClassName);
        }
    }
    CreateWindowHandle(p);
    // windowFont_ keeps the shared font alive for as long as the window uses it.
    windowFont_ = Font()->SharedHandle();
    // No redraw is asked for: the new window paints anyway.
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(windowFont_.get()), FALSE);
    PlaceInZOrder();
}

void TWinControl::PlaceInZOrder() {
    if (!parent_) return;
    // Windows made later than their siblings (a page shown for the first time) still take their place
    // in the z-order, which follows the tab order.
    auto siblings = parent_->ZOrderedChildren();
    auto me = std::find(siblings.begin(), siblings.end(), this);
    if (me == siblings.end()) return;
    // A new window already lies beneath those made before it, which is right when no sibling after
    // it in the order has a window yet.
    bool laterHasWindow =
        std::any_of(me + 1, siblings.end(), [](TWinControl* c) { return c->HandleAllocated(); });
    if (!laterHasWindow) return;
    // It goes right below the last earlier sibling with a window, or to the top if none has one.
    // With order A, B, C where A and C have windows, B lands after A, between A and C.
    HWND after = HWND_TOP;
    for (auto it = siblings.begin(); it != me; ++it)
        if ((*it)->HandleAllocated()) after = (*it)->handle_;
    SetWindowPos(handle_, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

std::vector<TWinControl*> TWinControl::TabOrderedChildren() const {
    std::vector<TWinControl*> out;
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c)) out.push_back(w);
    // Children with tabOrder_ set sort by it; those below 0 use their position in out as key, and
    // stable_sort keeps child order on ties.
    std::stable_sort(out.begin(), out.end(), [&](TWinControl* a, TWinControl* b) {
        auto key = [&](TWinControl* w) {
            return w->tabOrder_ >= 0 ? w->tabOrder_
                                     : static_cast<int>(std::find(out.begin(), out.end(), w) - out.begin());
        };
        return key(a) < key(b);
    });
    return out;
}

std::vector<TWinControl*> TWinControl::ZOrderedChildren() const {
    auto out = TabOrderedChildren();
    // Children that stay behind their siblings move to the end, each group keeping its tab order,
    // so they are made last and lie at the bottom.
    std::stable_partition(out.begin(), out.end(), [](TWinControl* w) { return !w->StaysBehindSiblings(); });
    return out;
}

void TWinControl::CreateChildHandles() {
    // Hidden children (pages not shown yet) get their windows when they are shown or asked for.
    std::vector<TWinControl*> children;
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Visible()) children.push_back(w);
    // A single child needs no ordering.
    if (children.size() > 1) {
        // Each new child window goes beneath those made before it.
        auto ordered = ZOrderedChildren();
        children.clear();
        for (TWinControl* w : ordered)
            if (w->Visible()) children.push_back(w);
    }
    // Nothing to make, so no creation span is reported to the seam.
    if (std::all_of(children.begin(), children.end(), [](TWinControl* w) { return w->HandleAllocated(); }))
        return;
    // One span around making every missing child window; nested creation inside it reports nothing
    // more.
    TChildCreationScope scope;
    for (TWinControl* w : children)
        if (!w->HandleAllocated()) w->CreateHandleNow();
}

// The map entry lets FrameworkWindowProc find this control; previous is where DefaultHandler
// forwards unhandled messages.
void TWinControl::AttachHandle(HWND window, WNDPROC previous) {
    handle_ = window;
    defWndProc_ = previous;
    Owners().Add(window, this);
}

// Clears every per-window field so a later creation starts fresh; the font is released only now
// because the window may use it until its last message.
void TWinControl::DetachHandle() {
    if (handle_) Owners().Remove(handle_);
    handle_ = nullptr;
    defWndProc_ = nullptr;
    windowFont_.reset();
    mouseInside_ = false;
}

// Children's windows go first, depth first, so DestroyWnd stores each child's text; DestroyWindow
// on the parent would take them down without it.
void TWinControl::DestroyHandle() {
    if (!handle_) return;
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    DestroyWnd();
}

void TWinControl::DestroyWnd() {
    if (!handle_) return;
    StoreText(GetText()); // the window's text outlives the window
    HWND window = handle_;
    DestroyWindow(window);
    if (handle_ == window) DetachHandle(); // a window that saw no WM_NCDESTROY through us
}

// Rebuilds the window and its children's windows from current CreateParams, and gives focus back
// if it had it and can still take it.
void TWinControl::RecreateWnd() {
    if (!handle_) return;
    bool hadFocus = Focused();
    DestroyHandle();
    // CreateHandleNow also remakes the visible children, since DestroyHandle took all of them.
    CreateHandleNow();
    if (hadFocus && CanFocus()) ::SetFocus(handle_);
}

// --- state -----------------------------------------------------------------------------------------

void TWinControl::StoreText(const String& value) {
    // Stored first, so the text survives if the window is destroyed later.
    TControl::StoreText(value);
    if (handle_) SetWindowTextW(handle_, value.c_str());
}

String TWinControl::GetText() const {
    // Without a window the stored text is returned; with one, the window's text is read, since it
    // can change without going through StoreText.
    if (!handle_) return TControl::GetText();
    int n = GetWindowTextLengthW(handle_);
    // One extra character for the terminator GetWindowTextW writes, then trimmed to the count
    // copied; a failed read returning 0 gives an empty string.
    String s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(handle_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

// Mirrors a changed property onto the window; without a window, CreateParams applies the state at
// creation.
void TWinControl::ApplyState(UINT change) {
    switch (change) {
    case CM_VISIBLECHANGED:
        if (handle_) {
            // SW_SHOWNA shows without activating, so making a control visible does not take
            // activation.
            ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
        } else if (Visible() && parent_ && parent_->HandleAllocated()) {
            // Windows made inside a hidden window cost Wine about half as much: build, then show.
            createHidden_ = true;
            try {
                CreateHandleNow();
            } catch (...) {
                // Cleared on every path so later creations are visible as usual.
                createHidden_ = false;
                throw;
            }
            createHidden_ = false;
            // handle_ can still be null if creation was skipped while creating_ was set.
            if (handle_) ShowWindow(handle_, SW_SHOWNA);
        }
        break;
    case CM_ENABLEDCHANGED:
        if (handle_) EnableWindow(handle_, Enabled());
        break;
    case CM_FONTCHANGED:
        if (handle_) {
            auto font = Font()->SharedHandle();
            // The new font is sent before windowFont_ is replaced, so the old one stays alive
            // until the window stops using it.
            SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
            windowFont_ = std::move(font);
        }
        break;
    case CM_COLORCHANGED:
        // Colour is read at paint time, so a repaint is enough.
        Invalidate();
        break;
    default:
        break;
    }
}

// The WM_WINDOWPOSCHANGED this causes feeds the same bounds back through BoundsFromWindow.
void TWinControl::BoundsChanged(const RECT&) {
    if (handle_)
        SetWindowPos(handle_, nullptr, Left(), Top(), Width(), Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

int TWinControl::ClientWidth() const {
    // Without a window the full width stands in; a client rect starts at 0,0, so right is the
    // width.
    if (!handle_) return Width();
    RECT r;
    GetClientRect(handle_, &r);
    return r.right;
}

int TWinControl::ClientHeight() const {
    if (!handle_) return Height();
    RECT r;
    GetClientRect(handle_, &r);
    return r.bottom;
}

void TWinControl::SetClientSize(int w, int h) {
    if (!handle_) {
        TControl::SetClientSize(w, h);
        return;
    }
    // Adds the frame size measured on the window. Width 200 with client 184 and w 300 gives 200 +
    // 300 - 184 = 316.
    SetBounds(Left(), Top(), Width() + w - ClientWidth(), Height() + h - ClientHeight());
}

bool TWinControl::Showing() const {
    // Visible all the way up to the top control, whose window must itself be shown; a parentless
    // control without a window is not showing.
    if (!Visible()) return false;
    if (Parent()) return Parent()->Showing();
    return handle_ && IsWindowVisible(handle_);
}

// Handle() makes the window if needed before focus is set.
void TWinControl::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation(L"Cannot focus a disabled or invisible window");
    ::SetFocus(Handle());
}

bool TWinControl::Focused() const {
    return handle_ && GetFocus() == handle_;
}

bool TWinControl::CanFocus() const {
    // Every control up the parent chain must be visible and enabled, and the containing form, if
    // any, must be showing.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    TCustomForm* form = GetParentForm(this);
    return !form || form->Showing();
}

void TWinControl::SetTabStop(bool value) {
    if (value == tabStop_) return;
    tabStop_ = value;
    if (handle_) {
        // The style bit is changed on the live window so dialog navigation sees it at once.
        LONG_PTR style = GetWindowLongPtrW(handle_, GWL_STYLE);
        SetWindowLongPtrW(handle_, GWL_STYLE,
                          value ? style | WS_TABSTOP : style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    }
}

int TWinControl::TabOrder() const {
    // With a parent, the position among windowed siblings in tab order rather than tabOrder_;
    // without one, the stored value with "none" (below 0) read as 0.
    if (!Parent()) return tabOrder_ < 0 ? 0 : tabOrder_;
    auto siblings = Parent()->TabOrderedChildren();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return static_cast<int>(it - siblings.begin());
}

void TWinControl::SetTabOrder(int value) {
    // Negative values become 0, so this setter always leaves an explicit order.
    tabOrder_ = std::max(value, 0);
}

void TWinControl::EnableAlign() {
    // Undoes one disable; only the last one realigns, and calls at zero do nothing.
    if (alignDisabled_ > 0 && --alignDisabled_ == 0) Realign();
}

void TWinControl::Realign() {
    // Skipped while alignment is disabled, while already aligning (child SetBounds calls can come
    // back here), during destruction, and when no child is aligned.
    if (alignDisabled_ || aligning_ || IsDestroying()) return;
    bool any =
        std::any_of(controls_.begin(), controls_.end(), [](TControl* c) { return c->Align() != alNone; });
    if (!any) return;
    aligning_ = true;
    try {
        RECT r = ClientRect();
        AlignControls(r);
    } catch (...) {
        // Reset on failure so later realigns are not blocked.
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

void TWinControl::AlignControls(RECT& r) {
    // Top and bottom bands take the full width first, then left and right bands, then the client.
    auto take = [&](TAlign align, auto less) {
        std::vector<TControl*> list;
        for (TControl* c : controls_)
            if (c->Align() == align && c->Visible()) list.push_back(c);
        // Within a band, controls go by where they stand now, so moving a top band below another
        // reorders them.
        std::stable_sort(list.begin(), list.end(), less);
        for (TControl* c : list) {
            int w = c->Width(), h = c->Height();
            switch (align) {
            case alTop:
                // With client 0,0,400,300 and top bands of heights 20 and 30, they land at y 0 and
                // 20 and r.top ends at 50.
                c->SetBounds(r.left, r.top, r.right - r.left, h);
                r.top += h;
                break;
            case alBottom:
                // Bottom bands stack upward from the current bottom edge, the lowest-placed one
                // first.
                c->SetBounds(r.left, r.bottom - h, r.right - r.left, h);
                r.bottom -= h;
                break;
            case alLeft:
                c->SetBounds(r.left, r.top, w, r.bottom - r.top);
                r.left += w;
                break;
            case alRight:
                c->SetBounds(r.right - w, r.top, w, r.bottom - r.top);
                r.right -= w;
                break;
            case alClient:
                // Every client control fills the rest, clamped at 0 when bands overrun it; r is
                // not shrunk, so several client controls overlap.
                c->SetBounds(r.left, r.top, std::max<int>(r.right - r.left, 0),
                             std::max<int>(r.bottom - r.top, 0));
                break;
            default:
                break;
            }
        }
    };
    take(alTop, [](TControl* a, TControl* b) { return a->Top() < b->Top(); });
    take(alBottom, [](TControl* a, TControl* b) { return a->Top() + a->Height() > b->Top() + b->Height(); });
    take(alLeft, [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    take(alRight, [](TControl* a, TControl* b) { return a->Left() + a->Width() > b->Left() + b->Width(); });
    // A comparator that never orders keeps client controls in child order.
    take(alClient, [](TControl*, TControl*) { return false; });
}

void TWinControl::Invalidate() {
    // A window that is not on the screen has nothing to paint (its showing paints it whole), and the
    // asking costs a round trip to the window system all the same: a form skinned before it first
    // shows repaints every control.
    if (handle_ && IsWindowVisible(handle_)) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Update() {
    // Paints any pending invalid area now instead of waiting for a queued WM_PAINT.
    if (handle_) UpdateWindow(handle_);
}

// --- messages --------------------------------------------------------------------------------------

bool TWinControl::HasGraphicChildren() const {
    // Only visible windowless children count; with none, WM_PAINT goes straight to default
    // handling.
    return std::any_of(controls_.begin(), controls_.end(),
                       [](TControl* c) { return !dynamic_cast<TWinControl*>(c) && c->Visible(); });
}

void TWinControl::PaintControls(HDC dc) {
    // Each visible graphic child touching the clip region is clipped to its rectangle with the
    // origin moved to its top-left, so it draws in its own coordinates; SaveDC and RestoreDC undo
    // both, also on an exception.
    for (TControl* c : controls_) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible()) continue;
        RECT r = g->BoundsRect();
        if (!RectVisible(dc, &r)) continue;
        int saved = SaveDC(dc);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        POINT origin;
        OffsetViewportOrgEx(dc, r.left, r.top, &origin);
        try {
            // Through the control's WindowProc, so that a hook on it (a skinner) paints it.
            TMessage paint{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
            g->WindowProc(paint);
        } catch (...) {
            RestoreDC(dc, saved);
            throw;
        }
        RestoreDC(dc, saved);
    }
}

void TWinControl::PaintHandler(TMessage& m) {
    PAINTSTRUCT ps{};
    // A DC passed in WParam is used as is; otherwise BeginPaint supplies one and EndPaint is
    // called on every path.
    HDC dc = m.WParam ? reinterpret_cast<HDC>(m.WParam) : BeginPaint(handle_, &ps);
    try {
        TMessage own{WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, 0};
        // The window's own painting runs first, so windowless children draw over it.
        DefaultHandler(own);
        PaintControls(dc);
    } catch (...) {
        if (!m.WParam) EndPaint(handle_, &ps);
        throw;
    }
    if (!m.WParam) EndPaint(handle_, &ps);
    m.Result = 0;
}

// True when a windowless child took the message: a captured child gets every mouse message,
// otherwise the child under the point, and only if it is windowless.
bool TWinControl::RouteMouseToGraphic(TMessage& m) {
    POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
    TControl* target = mouseCapture_;
    if (!target) {
        TControl* hit = ControlAtPos(p);
        if (hit && !dynamic_cast<TWinControl*>(hit)) target = hit;
    }
    if (!target) return false;
    // A left press on a child with csCaptureMouse captures the mouse for this window, so moves and
    // the release outside still reach that child.
    if (m.Msg == WM_LBUTTONDOWN && target->ControlStyle().Contains(csCaptureMouse)) {
        mouseCapture_ = target;
        SetCapture(handle_);
    }
    // Coordinates become child-relative: point 50,40 over a child at 30,10 arrives as 20,30.
    TMessage child{m.Msg, m.WParam, MAKELPARAM(p.x - target->Left(), p.y - target->Top()), 0};
    // Capture ends on the left release, before the child is sent that release.
    if (m.Msg == WM_LBUTTONUP && mouseCapture_) {
        mouseCapture_ = nullptr;
        if (GetCapture() == handle_) ReleaseCapture();
    }
    target->Perform(child.Msg, child.WParam, child.LParam);
    m.Result = 0;
    return true;
}

// Sends notifications a child window raises to its parent back to that child as CN_BASE plus the
// message; menu messages go to the menu seam. False means nobody took it and default handling
// follows.
bool TWinControl::ReflectNotification(TMessage& m) {
    TWinControl* child = nullptr;
    switch (m.Msg) {
    case WM_COMMAND:
        // An lParam of 0 means a menu or accelerator command rather than a control's.
        if (m.LParam) {
            child = FromHandle(reinterpret_cast<HWND>(m.LParam));
        } else if (MenuSeam().Dispatch && MenuSeam().Dispatch(this, m)) {
            return true;
        }
        break;
    case WM_NOTIFY:
        child = FromHandle(reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom);
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (m.LParam) child = FromHandle(reinterpret_cast<HWND>(m.LParam));
        break;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam);
        if (dis->CtlType == ODT_MENU) return MenuSeam().Dispatch && MenuSeam().Dispatch(this, m);
        child = FromHandle(dis->hwndItem);
        break;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(m.LParam);
        if (mis->CtlType == ODT_MENU) return MenuSeam().Dispatch && MenuSeam().Dispatch(this, m);
        // WM_MEASUREITEM carries only the control ID, so the child is found through the ID given
        // at creation.
        if (handle_) child = FromHandle(GetDlgItem(handle_, static_cast<int>(mis->CtlID)));
        break;
    }
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
    case WM_MENUSELECT:
    case WM_UNINITMENUPOPUP:
        return MenuSeam().Dispatch && MenuSeam().Dispatch(this, m);
    default:
        return false;
    }
    if (!child) return false;
    // The child's answer becomes the parent's reply, such as a brush for the WM_CTLCOLOR messages.
    m.Result = child->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
    return true;
}

// Handles what this level understands, then routes mouse input to windowless children, and passes
// the rest to TControl::WndProc.
void TWinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
    case WM_MENUSELECT:
    case WM_UNINITMENUPOPUP:
        if (ReflectNotification(m)) return;
        break;
    // Reflected colour requests: the child answers with its font colour, its background colour and
    // a brush of that colour.
    case CN_CTLCOLOREDIT:
    case CN_CTLCOLORLISTBOX:
    case CN_CTLCOLORBTN:
    case CN_CTLCOLORSTATIC:
    case CN_CTLCOLORSCROLLBAR: {
        auto dc = reinterpret_cast<HDC>(m.WParam);
        SetTextColor(dc, ColorToRGB(Font()->Color()));
        SetBkColor(dc, ColorToRGB(Color()));
        m.Result = reinterpret_cast<LRESULT>(ColorBrush(Color()));
        return;
    }
    case WM_CONTEXTMENU: {
        POINT p{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)};
        // -1,-1 means the menu was opened from the keyboard; it then appears at this control's
        // centre.
        bool keyboard = p.x == -1 && p.y == -1;
        TControl* target = this;
        if (!keyboard) {
            TControl* hit = ControlAtPos(ScreenToClient(p));
            // A windowless child under the pointer with its own popup menu takes over; otherwise
            // this control's menu is used.
            if (hit && !dynamic_cast<TWinControl*>(hit) && hit->PopupMenu()) target = hit;
        } else {
            p = ClientToScreen(POINT{Width() / 2, Height() / 2});
        }
        if (target->PopupMenu() && MenuSeam().Popup) {
            MenuSeam().Popup(target->PopupMenu(), p.x, p.y, target);
            m.Result = 0;
            return;
        }
        break;
    }
    case WM_ERASEBKGND:
        // Only own-class windows are filled with Color; system classes erase themselves.
        if (defWndProc_ == DefWindowProcW && handle_) {
            RECT r;
            GetClientRect(handle_, &r);
            FillRect(reinterpret_cast<HDC>(m.WParam), &r, ColorBrush(Color()));
            m.Result = 1;
            return;
        }
        break;
    case WM_GETFONT:
        if (defWndProc_ == DefWindowProcW) { // windows of our own classes keep no font of their own
            m.Result = reinterpret_cast<LRESULT>(windowFont_.get());
            return;
        }
        break;
    case WM_PAINT:
        if (HasGraphicChildren()) {
            PaintHandler(m);
            return;
        }
        break;
    case WM_WINDOWPOSCHANGED: {
        // Default handling first, then the window's real position, in parent client coordinates
        // for child windows, is written back, so moves made outside SetBounds keep the control's
        // bounds in step.
        DefaultHandler(m);
        auto* wp = reinterpret_cast<WINDOWPOS*>(m.LParam);
        if (!(wp->flags & SWP_NOSIZE) || !(wp->flags & SWP_NOMOVE)) {
            RECT r;
            GetWindowRect(handle_, &r);
            if (HWND parent = GetParent(handle_);
                parent && (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_CHILD))
                MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
            BoundsFromWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        return;
    }
    case WM_SETFOCUS:
        DefaultHandler(m);
        // The form learns of the new active control before OnEnter runs.
        if (TCustomForm* form = GetParentForm(this); form && form != this) form->SetActiveControl(this);
        if (OnEnter) OnEnter(this);
        return;
    case WM_KILLFOCUS:
        DefaultHandler(m);
        if (OnExit) OnExit(this);
        return;
    case WM_MOUSEMOVE:
        // The first move after entering asks for one WM_MOUSELEAVE; mouseInside_ stops further
        // requests until it arrives.
        if (!mouseInside_ && handle_) {
            mouseInside_ = true;
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, handle_, 0};
            TrackMouseEvent(&tme);
            Perform(CM_MOUSEENTER);
        }
        break;
    case WM_MOUSELEAVE:
        mouseInside_ = false;
        Perform(CM_MOUSELEAVE);
        break;
    case WM_SYSCHAR:
        // Alt-key characters go to the form as CM_DIALOGCHAR first, and a nonzero answer consumes
        // them.
        if (TCustomForm* form = GetParentForm(this);
            form && form->Perform(CM_DIALOGCHAR, m.WParam, m.LParam)) {
            m.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    // Mouse messages other than moves stop at a windowless child that takes them; moves are routed
    // only when a child holds capture or windowless children exist, and still get default
    // handling.
    if (IsMouseMessage(m.Msg) && m.Msg != WM_MOUSEMOVE && RouteMouseToGraphic(m)) return;
    if (m.Msg == WM_MOUSEMOVE && (mouseCapture_ || HasGraphicChildren()) && RouteMouseToGraphic(m)) {
        DefaultHandler(m);
        return;
    }
    TControl::WndProc(m);
}

namespace {

// A child whose window is all client area: its frame painting has nothing to draw.
bool IsFramelessChild(HWND window) {
    // Outer size equals client size only for a child with no border, caption or scroll bar.
    if (!(GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD)) return false;
    RECT outer, inner;
    if (!GetWindowRect(window, &outer) || !GetClientRect(window, &inner)) return false;
    return outer.right - outer.left == inner.right && outer.bottom - outer.top == inner.bottom;
}

} // namespace

void TWinControl::DefaultHandler(TMessage& m) {
    // Without a window or a previous procedure, or for a framework-private message, nothing is
    // forwarded and Result keeps its value.
    if (!handle_ || !defWndProc_ || IsFrameworkPrivate(m.Msg)) return;
    // The default frame painting takes a window DC even when there is no frame, which costs Wine a
    // visible-region round trip per control each time a form full of them is shown.
    if (m.Msg == WM_NCPAINT && IsFramelessChild(handle_)) {
        m.Result = 0;
        return;
    }
    m.Result = CallWindowProcW(defWndProc_, handle_, m.Msg, m.WParam, m.LParam);
}

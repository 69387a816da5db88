/*
 * Implements top-level form windows on Win32. Property setters store fields and, once a handle
 * exists, either recreate the window or call Win32 directly. Before a handle exists, client size
 * is worked out by measuring the frame with AdjustWindowRectEx. A change to Visible goes through
 * ApplyState to ShowOrHideWindow, which fires OnShow, applies Position and shows the window in its
 * WindowState. Closing runs CloseQuery, then OnClose, then the chosen action; ShowModal pumps
 * messages until modalResult_ survives CloseModal, and Release posts CM_RELEASE so that WndProc
 * deletes the form only after the current handler has returned.
 */
#include <framework/forms.h>
#include <framework/sysutils.h>

#include <framework/menus.h>
#include <framework/showseam.h>

#include <algorithm>

namespace {

// Posted by Release and handled in WndProc by deleting the form, so the deletion waits until the
// message that asked for it has been handled.
constexpr UINT CM_RELEASE = CM_BASE + 33;

// Name tables that the property entries in StaticClassInfo use to read and write enum and set
// values as text identifiers.
const TIdentMap PositionIdents{{L"poDesigned", poDesigned},
                               {L"poDefault", poDefault},
                               {L"poDefaultPosOnly", poDefaultPosOnly},
                               {L"poDefaultSizeOnly", poDefaultSizeOnly},
                               {L"poScreenCenter", poScreenCenter},
                               {L"poDesktopCenter", poDesktopCenter},
                               {L"poMainFormCenter", poMainFormCenter},
                               {L"poOwnerFormCenter", poOwnerFormCenter}};
const TIdentMap BorderIconIdents{{L"biSystemMenu", biSystemMenu},
                                 {L"biMinimize", biMinimize},
                                 {L"biMaximize", biMaximize},
                                 {L"biHelp", biHelp}};
const TIdentMap BorderStyleIdents{
    {L"bsNone", bsNone},     {L"bsSingle", bsSingle},         {L"bsSizeable", bsSizeable},
    {L"bsDialog", bsDialog}, {L"bsToolWindow", bsToolWindow}, {L"bsSizeToolWin", bsSizeToolWin}};
const TIdentMap FormStyleIdents{{L"fsNormal", fsNormal},
                                {L"fsMDIChild", fsMDIChild},
                                {L"fsMDIForm", fsMDIForm},
                                {L"fsStayOnTop", fsStayOnTop}};
const TIdentMap WindowStateIdents{
    {L"wsNormal", wsNormal}, {L"wsMinimized", wsMinimized}, {L"wsMaximized", wsMaximized}};

// Returns the work area of the monitor nearest the window, or of the primary monitor when window
// is null; if GetMonitorInfoW fails, it falls back to the full primary screen size.
RECT WorkAreaNear(HWND window) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    HMONITOR monitor = window ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                              : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (GetMonitorInfoW(monitor, &mi)) return mi.rcWork;
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return r;
}

} // namespace

// Function-local static, built on first use; ShowOrHideWindow calls its BeforeShow hook only when
// one is set.
TFormShowSeam& FormShowSeam() {
    static TFormShowSeam seam;
    return seam;
}

// Built once on first call, with TWinControl's table as base; each entry pairs a getter with a
// setter, and the enum and set entries use the name tables above.
const TClassInfo* TCustomForm::StaticClassInfo() {
    static const TClassInfo info(
        L"TCustomForm", TWinControl::StaticClassInfo(),
        {
            StrProp<TCustomForm>(L"Caption", &TCustomForm::Caption, &TCustomForm::SetCaption),
            IntProp<TCustomForm>(L"ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth),
            IntProp<TCustomForm>(L"ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight),
            EnumProp<TCustomForm>(L"Position", &TCustomForm::Position, &TCustomForm::SetPosition,
                                  PositionIdents),
            SetProp<TCustomForm>(L"BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons,
                                 BorderIconIdents),
            EnumProp<TCustomForm>(L"BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle,
                                  BorderStyleIdents),
            EnumProp<TCustomForm>(L"FormStyle", &TCustomForm::FormStyle, &TCustomForm::SetFormStyle,
                                  FormStyleIdents),
            EnumProp<TCustomForm>(L"WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState,
                                  WindowStateIdents),
            RefProp<TCustomForm, TMainMenu>(L"Menu", &TCustomForm::Menu, &TCustomForm::SetMenu),
            RefProp<TCustomForm, TWinControl>(L"ActiveControl", &TCustomForm::ActiveControl,
                                              &TCustomForm::SetActiveControl),
            BoolProp<TCustomForm>(L"KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview),
            IntProp<TCustomForm>(L"PixelsPerInch", &TCustomForm::PixelsPerInch,
                                 &TCustomForm::SetPixelsPerInch),
            IntProp<TCustomForm>(L"TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight),
            BoolProp<TCustomForm>(L"OldCreateOrder", &TCustomForm::OldCreateOrder,
                                  &TCustomForm::SetOldCreateOrder),
            BoolProp<TCustomForm>(L"Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled),
            EventProp<TCustomForm>(L"OnCreate", &TCustomForm::OnCreate),
            EventProp<TCustomForm>(L"OnShow", &TCustomForm::OnShow),
            EventProp<TCustomForm>(L"OnHide", &TCustomForm::OnHide),
            EventProp<TCustomForm>(L"OnDestroy", &TCustomForm::OnDestroy),
            EventProp<TCustomForm>(L"OnActivate", &TCustomForm::OnActivate),
            EventProp<TCustomForm>(L"OnDeactivate", &TCustomForm::OnDeactivate),
            EventProp<TCustomForm>(L"OnClose", &TCustomForm::OnClose),
            EventProp<TCustomForm>(L"OnCloseQuery", &TCustomForm::OnCloseQuery),
            EventProp<TCustomForm>(L"OnClick", &TCustomForm::OnClick),
            EventProp<TCustomForm>(L"OnDblClick", &TCustomForm::OnDblClick),
            EventProp<TCustomForm>(L"OnResize", &TCustomForm::OnResize),
        });
    return &info;
}

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csClickEvents});
    SetColor(clBtnFace);
    SetParentColor(false);
    // Starts hidden, so that setting Visible later goes through ApplyState and ShowOrHideWindow.
    SetVisible(false);
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() = default;

void TCustomForm::BeforeDestruction() {
    // OnDestroy runs before TWinControl's own BeforeDestruction steps.
    if (OnDestroy) OnDestroy(this);
    TWinControl::BeforeDestruction();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    // menu_ and activeControl_ are registered with FreeNotification; clearing them when their
    // component is removed keeps both from pointing at a freed object.
    if (Operation != opRemove) return;
    if (AComponent == menu_) menu_ = nullptr;
    if (AComponent == activeControl_) activeControl_ = nullptr;
}

String TCustomForm::FormResourceName() const {
    // For example, a class named TMainForm reads the resource "TMAINFORM".
    return UpperCase(ClassName());
}

void TCustomForm::LoadDescription() {
    String name = FormResourceName();
    if (!name.empty()) ReadComponentResource(this, name);
}

void TCustomForm::LoadDescriptionText(std::string_view utf8, const TResourceResolver& resolver) {
    // An empty resolver falls back to ModuleResources(nullptr).
    ReadComponentText(this, utf8, FormResourceName(), resolver ? resolver : ModuleResources(nullptr));
}

void TCustomForm::DoCreate() {
    // The created_ guard makes OnCreate fire at most once, however often DoCreate is called.
    if (created_) return;
    created_ = true;
    if (OnCreate) OnCreate(this);
}

// --- window style ----------------------------------------------------------------------------------

DWORD TCustomForm::WindowStyle() const {
    // For example, bsSizeable with {biSystemMenu, biMinimize} yields WS_CLIPCHILDREN | WS_CAPTION
    // | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX.
    DWORD style = WS_CLIPCHILDREN;
    bool minMax = false;
    switch (borderStyle_) {
    case bsNone:
        style |= WS_POPUP;
        break;
    case bsSingle:
        style |= WS_CAPTION | WS_BORDER;
        minMax = true;
        break;
    case bsSizeable:
        style |= WS_CAPTION | WS_THICKFRAME;
        minMax = true;
        break;
    // Dialog and tool styles leave minMax false, so they never get minimize or maximize boxes.
    case bsDialog:
        style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        break;
    case bsToolWindow:
        style |= WS_CAPTION;
        break;
    case bsSizeToolWin:
        style |= WS_CAPTION | WS_THICKFRAME;
        break;
    }
    // bsNone never gets a system menu, and the min/max boxes appear only together with the system
    // menu.
    if (borderStyle_ != bsNone && borderIcons_.Contains(biSystemMenu)) {
        style |= WS_SYSMENU;
        if (minMax && borderIcons_.Contains(biMinimize)) style |= WS_MINIMIZEBOX;
        if (minMax && borderIcons_.Contains(biMaximize)) style |= WS_MAXIMIZEBOX;
    }
    if (!Enabled()) style |= WS_DISABLED;
    return style;
}

DWORD TCustomForm::WindowExStyle() const {
    DWORD ex = 0;
    if (borderStyle_ == bsDialog) ex |= WS_EX_DLGMODALFRAME;
    if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) ex |= WS_EX_TOOLWINDOW;
    if (formStyle_ == fsStayOnTop) ex |= WS_EX_TOPMOST;
    // The help button needs the system menu plus either the dialog style or no min/max icon; for
    // example, {biSystemMenu, biHelp, biMaximize} on bsSizeable gets no WS_EX_CONTEXTHELP.
    if (borderIcons_.Contains(biHelp) && borderIcons_.Contains(biSystemMenu) &&
        (borderStyle_ == bsDialog ||
         !(borderIcons_.Contains(biMinimize) || borderIcons_.Contains(biMaximize))))
        ex |= WS_EX_CONTEXTHELP;
    return ex;
}

HMENU TCustomForm::MenuHandle() const {
    // Null when the form has no menu or the MainMenuHandle hook is not installed.
    return menu_ && MenuSeam().MainMenuHandle ? MenuSeam().MainMenuHandle(menu_) : nullptr;
}

SIZE TCustomForm::FrameSize() const {
    // Inflates a 100x100 client rect by the frame, with a menu bar counted when menu_ is set; the
    // growth is the frame, e.g. an adjusted rect of -8,-31,108,108 gives {16, 39}.
    RECT r{0, 0, 100, 100};
    AdjustWindowRectEx(&r, WindowStyle(), menu_ != nullptr, WindowExStyle());
    return SIZE{(r.right - r.left) - 100, (r.bottom - r.top) - 100};
}

int TCustomForm::ClientWidth() const {
    if (HandleAllocated() || Parent()) return TWinControl::ClientWidth();
    // With no handle and no parent, the width is derived: Width 320 with frame 16 gives 304,
    // clamped to 0 if the frame is larger.
    return std::max<int>(Width() - FrameSize().cx, 0);
}

int TCustomForm::ClientHeight() const {
    if (HandleAllocated() || Parent()) return TWinControl::ClientHeight();
    return std::max<int>(Height() - FrameSize().cy, 0);
}

void TCustomForm::SetClientSize(int w, int h) {
    // Remembers the requested client size; SetBorderStyle and SetMenu test these for >= 0 to keep
    // the client area when the frame changes before the handle exists.
    clientWidthSet_ = w;
    clientHeightSet_ = h;
    if (HandleAllocated() || Parent()) {
        TWinControl::SetClientSize(w, h);
        return;
    }
    SIZE frame = FrameSize();
    // Keeps Left and Top and grows the outer size by the current frame.
    SetBounds(Left(), Top(), w + frame.cx, h + frame.cy);
}

void TCustomForm::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    if (Parent()) return; // a form placed inside another control is an ordinary child window
    p.Style = WindowStyle();
    p.ExStyle = WindowExStyle();
    p.Menu = MenuHandle();
    // Each form class registers its own window class, named after the class.
    p.WinClassName = ClassName();
    p.OwnClass = true;
    p.Icon = ApplicationIcon(false);
    p.SmallIcon = ApplicationIcon(true);
}

void TCustomForm::WindowPlacement(TCreateParams& p) {
    TWinControl::WindowPlacement(p);
    if (Parent()) return;
    p.WndParent = nullptr;
    // Secondary windows belong to the main window: no taskbar button of their own, kept above it.
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    // The main form itself, or any form created while the main form has no handle, stays unowned.
    if (main && main != this && main->HandleAllocated()) p.WndParent = main->Handle();
    // CW_USEDEFAULT lets the system choose the position.
    if (position_ == poDefault || position_ == poDefaultPosOnly) p.X = p.Y = CW_USEDEFAULT;
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    if (Parent()) return;
    RECT r;
    // Reads back the real window rect, so the stored bounds match what the system chose, such as a
    // CW_USEDEFAULT position.
    GetWindowRect(Handle(), &r);
    BoundsFromWindow(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (Application && !Application->Title().empty() && this == Application->MainForm()) {
        // nothing more: the taskbar shows the main window's own caption
    }
}

void TCustomForm::DestroyWnd() {
    // The menu belongs to its component, not to the window.
    if (HandleAllocated() && menu_) ::SetMenu(Handle(), nullptr);
    TWinControl::DestroyWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    if (value == borderIcons_) return;
    borderIcons_ = value;
    // Border icons change style bits that only take effect at creation, so a top-level window is
    // recreated; a parented form does not use these bits in CreateParams.
    if (HandleAllocated() && !Parent()) RecreateWnd();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    if (value == borderStyle_) return;
    // The client size is read with the old frame; without a handle, SetClientSize then rebuilds
    // the outer size with the new frame, so switching to bsNone shrinks the bounds and keeps the
    // client area.
    int cw = ClientWidth(), ch = ClientHeight();
    borderStyle_ = value;
    if (!HandleAllocated() && clientWidthSet_ >= 0) SetClientSize(cw, ch);
    if (HandleAllocated() && !Parent()) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle value) {
    if (value == formStyle_) return;
    formStyle_ = value;
    // Topmost can be switched live without recreating; the SWP flags keep position, size and
    // activation.
    if (HandleAllocated() && !Parent())
        SetWindowPos(Handle(), value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState value) {
    if (value == windowState_) return;
    windowState_ = value;
    // Applied at once only while the form is showing; otherwise ShowOrHideWindow uses windowState_
    // when it shows the form.
    if (HandleAllocated() && Showing())
        ShowWindow(Handle(), value == wsMaximized   ? SW_MAXIMIZE
                             : value == wsMinimized ? SW_MINIMIZE
                                                    : SW_RESTORE);
}

void TCustomForm::SetMenu(TMainMenu* menu) {
    if (menu == menu_) return;
    int cw = ClientWidth(), ch = ClientHeight();
    // Only before the handle exists and only when a client size was requested: a new menu bar then
    // enlarges the outer height instead of shrinking the client area.
    bool keepClient = !HandleAllocated() && (clientWidthSet_ >= 0 || clientHeightSet_ >= 0);
    // Moves the free notification from the old menu to the new one.
    if (menu_) RemoveFreeNotification(menu_);
    menu_ = menu;
    if (menu_) FreeNotification(menu_);
    if (keepClient) SetClientSize(cw, ch); // a description gives the client size it wants
    // With a live top-level window, attaches the new menu handle (null when the menu is removed)
    // and redraws the menu bar.
    if (HandleAllocated() && !Parent()) {
        ::SetMenu(Handle(), MenuHandle());
        DrawMenuBar(Handle());
    }
}

void TCustomForm::SetActiveControl(TWinControl* control) {
    // A form is never its own active control.
    if (control == activeControl_ || control == this) return;
    if (activeControl_) RemoveFreeNotification(activeControl_);
    activeControl_ = control;
    if (control) FreeNotification(control);
    // Focus moves at once only when the form is showing and not loading and the control can take
    // focus; otherwise WM_ACTIVATE focuses it later.
    if (control && !IsLoading() && Showing() && control->CanFocus() && !control->Focused())
        control->SetFocus();
}

// --- showing and closing ---------------------------------------------------------------------------

bool TCustomForm::Showing() const {
    // A top-level form counts as showing only when its handle exists and the system reports it
    // visible.
    if (Parent()) return TWinControl::Showing();
    return HandleAllocated() && IsWindowVisible(Handle());
}

void TCustomForm::ApplyState(UINT change) {
    // Only visibility changes of a top-level form are routed here; every other change goes to
    // TWinControl.
    if (change == CM_VISIBLECHANGED && !Parent()) {
        ShowOrHideWindow();
        return;
    }
    TWinControl::ApplyState(change);
}

void TCustomForm::ApplyPosition() {
    // Only the centering positions move the form; any other Position returns without changing the
    // bounds.
    TCustomForm* reference = nullptr;
    switch (position_) {
    case poMainFormCenter:
        reference = Application ? Application->MainForm() : nullptr;
        break;
    case poOwnerFormCenter:
        reference = dynamic_cast<TCustomForm*>(Owner());
        // An owner that is not a form falls back to the main form.
        if (!reference) reference = Application ? Application->MainForm() : nullptr;
        break;
    case poScreenCenter:
    case poDesktopCenter:
        break;
    default:
        return;
    }
    // A reference that is this form or has no handle is dropped, so the form centers on the screen
    // instead.
    if (reference == this || (reference && !reference->HandleAllocated())) reference = nullptr;
    RECT area;
    if (reference) {
        GetWindowRect(reference->Handle(), &area);
    } else if (position_ == poDesktopCenter) {
        // The virtual screen spans every monitor.
        area = RECT{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
        area.right = area.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
        area.bottom = area.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    } else {
        // poScreenCenter and the reference fallbacks use the work area of the main form's monitor,
        // or of the primary monitor.
        area =
            WorkAreaNear(Application && Application->MainForm() && Application->MainForm()->HandleAllocated()
                             ? Application->MainForm()->Handle()
                             : nullptr);
    }
    // For example, an area of 0..1920 with Width 320 gives x = (1920 - 320) / 2 = 800.
    int x = area.left + ((area.right - area.left) - Width()) / 2;
    int y = area.top + ((area.bottom - area.top) - Height()) / 2;
    // Never place the caption out of reach.
    RECT work = WorkAreaNear(HandleAllocated() ? Handle() : nullptr);
    // If the form is wider than the work area, e.g. 1200 in 0..1024, min gives -176 and max pulls
    // it back to 0, so the left edge and caption stay on screen.
    x = std::max<int>(work.left, std::min<int>(x, work.right - Width()));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - Height()));
    SetBounds(x, y, Width(), Height());
}

void TCustomForm::ShowOrHideWindow() {
    if (IsLoading()) return; // NewForm shows it once the description is read
    if (Visible()) {
        // OnShow runs before positioning and showing, so a handler can still change size or state.
        if (OnShow) OnShow(this);
        HWND window = Handle();
        ApplyPosition();
        int command = windowState_ == wsMaximized   ? SW_SHOWMAXIMIZED
                      : windowState_ == wsMinimized ? SW_SHOWMINIMIZED
                                                    : SW_SHOWNORMAL;
        // Tested before ShowWindow; the BeforeShow hook runs only for a window that newly appears
        // in the normal state.
        const bool appearing = !IsWindowVisible(window);
        if (appearing && command == SW_SHOWNORMAL && FormShowSeam().BeforeShow)
            FormShowSeam().BeforeShow(window);
        ShowWindow(window, command);
        // A window that appears is painted whole at once, before anything queued meanwhile runs.
        if (appearing) UpdateWindow(window);
    } else if (HandleAllocated()) {
        ShowWindow(Handle(), SW_HIDE);
        // OnHide fires after the window is hidden.
        if (OnHide) OnHide(this);
    }
}

void TCustomForm::Show() {
    if (Visible())
        ShowOrHideWindow(); // e.g. shown before its description was complete
    else
        SetVisible(true);
    // Only a top-level form with a handle is raised and brought to the foreground.
    if (HandleAllocated() && !Parent()) {
        BringWindowToTop(Handle());
        SetForegroundWindow(Handle());
    }
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    // canClose starts true; the handler may set it false to refuse.
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose) OnClose(this, Action);
}

void TCustomForm::Close() {
    // Inside a modal loop Close only sets mrCancel; ShowModal then calls CloseModal, which asks
    // CloseQuery and OnClose.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the program, whatever action other than caNone OnClose chose.
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    switch (action) {
    case caHide:
        Hide();
        break;
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

// A refusal, from CloseQuery or from caNone, resets modalResult_ to mrNone so ShowModal keeps
// looping; caHide and caMinimize keep the result, so the loop ends.
void TCustomForm::CloseModal() {
    TCloseAction action = caHide;
    if (!CloseQuery())
        action = caNone;
    else
        DoClose(action);
    if (action == caNone) modalResult_ = mrNone;
    if (action == caFree) Release();
}

void TCustomForm::Release() {
    // Deletion is posted so that the form outlives the handler that is running on it; without a
    // handle nothing is posted and the form stays.
    if (HandleAllocated()) PostMessageW(Handle(), CM_RELEASE, 0, 0);
}

int TCustomForm::ShowModal() {
    if (Visible() || modal_ || !Enabled() || Parent())
        throw EInvalidOperation(L"Cannot make a visible window modal");
    // Releases any mouse capture so the modal form receives mouse input.
    if (GetCapture()) ReleaseCapture();
    HWND self = Handle();
    // Reactivated after the form closes, if it still exists.
    HWND previousActive = GetActiveWindow();
    // The rest of the program waits for this window.
    std::vector<HWND> disabled;
    // Passes the form and the list to the capture-free callback through LPARAM.
    struct Ctx {
        HWND self;
        std::vector<HWND>* list;
    } ctx{self, &disabled};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lp) CALLBACK -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            // Only visible, enabled windows of this thread are disabled and recorded, so windows
            // that were already disabled stay disabled after restore.
            if (w != c->self && IsWindowVisible(w) && IsWindowEnabled(w)) {
                EnableWindow(w, FALSE);
                c->list->push_back(w);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    // Windows destroyed while the form was modal fail IsWindow and are skipped.
    auto restore = [&] {
        for (HWND w : disabled)
            if (IsWindow(w)) EnableWindow(w, TRUE);
        disabled.clear();
    };
    modal_ = true;
    modalResult_ = mrNone;
    // HandleMessage reads modalLevel_ to post WM_QUIT again for the outer loops.
    if (Application) ++Application->modalLevel_;
    try {
        Show();
        for (;;) {
            // For example, a button sets mrOk; CloseModal with caHide leaves mrOk, so the loop
            // breaks and ShowModal returns mrOk.
            if (Application->Terminated()) break;
            if (modalResult_ != mrNone) {
                CloseModal();
                if (modalResult_ != mrNone) break;
            }
            Application->HandleMessage();
        }
    } catch (...) {
        // On an exception, undoes the disabling, the modal flag and level and the showing, then
        // rethrows.
        restore();
        modal_ = false;
        if (Application) --Application->modalLevel_;
        if (HandleAllocated()) Hide();
        throw;
    }
    // Enable the others before hiding so that activation returns to the window below.
    restore();
    // Hidden after restore, as the comment above says, so activation lands on a re-enabled window.
    if (HandleAllocated()) Hide();
    modal_ = false;
    if (Application) --Application->modalLevel_;
    if (previousActive && IsWindow(previousActive)) SetActiveWindow(previousActive);
    return modalResult_;
}

void TCustomForm::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_CLOSE:
        // The close button goes through Close, so CloseQuery and OnClose apply.
        Close();
        m.Result = 0;
        return;
    case CM_RELEASE:
        // Returns at once: nothing may touch the form's members after it is deleted.
        delete this;
        return;
    case WM_ACTIVATE: {
        // Default handling runs first; focus is then placed over it.
        DefaultHandler(m);
        bool active = LOWORD(m.WParam) != WA_INACTIVE;
        if (active) {
            // Focus goes back to the control that had it, or to the first that takes it.
            HWND target = nullptr;
            if (activeControl_ && activeControl_->CanFocus()) target = activeControl_->Handle();
            // Passing null asks for the first tab stop of the form.
            if (!target && HandleAllocated()) target = GetNextDlgTabItem(Handle(), nullptr, FALSE);
            // The high word of WParam is nonzero when the window is minimized, and then no focus
            // is set.
            if (target && !HIWORD(m.WParam)) ::SetFocus(target);
            if (OnActivate) OnActivate(this);
        } else if (OnDeactivate) {
            OnDeactivate(this);
        }
        return;
    }
    case CM_MENUCHANGED:
        // Attaches the menu's current handle again after the menu reports a change.
        if (menu_ && !Parent()) ::SetMenu(Handle(), MenuHandle());
        return;
    case WM_QUERYENDSESSION:
        // Lets OnCloseQuery refuse the end of the session.
        m.Result = CloseQuery();
        return;
    case WM_ENDSESSION:
        // The system ends the process once this returns; end it here instead, with the forms freed.
        if (m.WParam && Application) Application->EndProgram(0);
        // Zero answers WM_ENDSESSION when the session is not ending or there is no Application.
        m.Result = 0;
        return;
    default:
        break;
    }
    TWinControl::WndProc(m);
}

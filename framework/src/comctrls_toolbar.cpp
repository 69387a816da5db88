/*
 * Wraps the common-controls toolbar window with buttons that show text only. TToolBar keeps its
 * TToolButton objects in buttons_, in the same order as the window's buttons. It gives each one a
 * command id from a running counter, used to find the button again for commands, custom drawing
 * and state messages. Button changes reach the window only while it has a handle, and CreateWnd
 * rebuilds every button from the list. Bar and buttons point at each other, and each side clears
 * the link when it goes so neither calls into a freed object.
 */
#include <framework/comctrls.h>

#include <algorithm>

// Collects each listed CDIS_ bit into the set and ignores any other bit; CDIS_HOT together with
// CDIS_CHECKED gives {cdsChecked, cdsHot}.
TCustomDrawState CustomDrawStateFromItemState(UINT itemState) {
    static constexpr struct {
        UINT bit;
        TCustomDrawStateItem item;
    } map[] = {
        {CDIS_SELECTED, cdsSelected}, {CDIS_GRAYED, cdsGrayed}, {CDIS_DISABLED, cdsDisabled},
        {CDIS_CHECKED, cdsChecked},   {CDIS_FOCUS, cdsFocused}, {CDIS_DEFAULT, cdsDefault},
        {CDIS_HOT, cdsHot},           {CDIS_MARKED, cdsMarked}, {CDIS_INDETERMINATE, cdsIndeterminate},
    };
    TCustomDrawState state;
    for (const auto& m : map)
        if (itemState & m.bit) state.Include(m.item);
    return state;
}

// ---------------------------------------------------------------------------------------------------
// TToolButton

const TClassInfo* TToolButton::StaticClassInfo() {
    static const TClassInfo info(
        L"TToolButton", TComponent::StaticClassInfo(),
        {
            StrProp<TToolButton>(L"Caption", &TToolButton::Caption, &TToolButton::SetCaption),
            BoolProp<TToolButton>(L"Enabled", &TToolButton::Enabled, &TToolButton::SetEnabled),
            BoolProp<TToolButton>(L"Down", &TToolButton::Down, &TToolButton::SetDown),
            EventProp<TToolButton>(L"OnClick", &TToolButton::OnClick),
        });
    return &info;
}

// The bar is both the component owner and the bar the button reports to.
TToolButton::TToolButton(TToolBar* AOwner) : TComponent(AOwner), toolBar_(AOwner) {}

TToolButton::~TToolButton() {
    // Null once the bar is being destroyed or has already removed this button.
    if (toolBar_) toolBar_->RemoveButton(this);
}

void TToolButton::SetCaption(const String& value) {
    caption_ = value;
    if (!toolBar_ || !toolBar_->HandleAllocated()) return;
    // The bar keeps a button's text by index: the button is made again with the new one.
    const int index = Index();
    SendMessageW(toolBar_->Handle(), TB_DELETEBUTTON, static_cast<WPARAM>(index), 0);
    toolBar_->AddButtonWindow(this);
}

void TToolButton::SetEnabled(bool value) {
    enabled_ = value;
    PushState();
}

void TToolButton::SetDown(bool value) {
    down_ = value;
    PushState();
}

int TToolButton::Index() const {
    if (!toolBar_) return -1;
    const auto& all = toolBar_->buttons_;
    const auto it = std::find(all.begin(), all.end(), this);
    // Position in buttons_, which is also the window's order; -1 once detached.
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

RECT TToolButton::BoundsRect() const {
    RECT r{};
    if (toolBar_ && toolBar_->HandleAllocated())
        SendMessageW(toolBar_->Handle(), TB_GETRECT, command_, reinterpret_cast<LPARAM>(&r));
    return r;
}

void TToolButton::PushState() {
    if (!toolBar_ || !toolBar_->HandleAllocated()) return;
    // Built from both flags so setting one does not clear the other.
    BYTE state = 0;
    if (enabled_) state |= TBSTATE_ENABLED;
    if (down_) state |= TBSTATE_CHECKED;
    SendMessageW(toolBar_->Handle(), TB_SETSTATE, command_, MAKELPARAM(state, 0));
}

// ---------------------------------------------------------------------------------------------------
// TToolBar

const TClassInfo* TToolBar::StaticClassInfo() {
    static const TClassInfo info(L"TToolBar", TWinControl::StaticClassInfo(), {});
    return &info;
}

TToolBar::TToolBar(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 150, 29);
}

TToolBar::~TToolBar() {
    // Detaches the canvas from any device context left from custom drawing.
    canvas_.SetHandle(nullptr);
    // Buttons still here are freed after this object's members are gone: they must not look back.
    for (TToolButton* b : buttons_) b->toolBar_ = nullptr;
    buttons_.clear();
}

void TToolBar::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    p.WinClassName = TOOLBARCLASSNAMEW;
    p.OwnClass = false;
    // Placed by the framework like any control, not by the bar itself.
    p.Style |= TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
}

void TToolBar::CreateWnd() {
    TWinControl::CreateWnd();
    // The control needs the TBBUTTON size before any button is added.
    SendMessageW(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // No images: the buttons are as high as their text.
    SendMessageW(Handle(), TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    // Rebuilds the window's buttons from the list, also each time the window is made again.
    for (TToolButton* b : buttons_) AddButtonWindow(b);
}

TToolButton* TToolBar::AddButton(const String& caption) {
    auto* button = new TToolButton(this);
    button->caption_ = caption;
    // Ids grow by one per button and are not reused after a removal, so an id names at most one
    // button.
    button->command_ = nextCommand_++;
    buttons_.push_back(button);
    if (HandleAllocated()) AddButtonWindow(button);
    return button;
}

void TToolBar::RemoveButton(TToolButton* button) {
    const auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end()) return;
    // Taken before the erase, while it still matches the button's place in the window.
    const auto index = static_cast<WPARAM>(it - buttons_.begin());
    buttons_.erase(it);
    button->toolBar_ = nullptr;
    // The window holds the buttons by place, in the list's order: it loses the same one.
    if (HandleAllocated() && !IsDestroying()) {
        SendMessageW(Handle(), TB_DELETEBUTTON, index, 0);
        SendMessageW(Handle(), TB_AUTOSIZE, 0, 0);
    }
}

TToolButton* TToolBar::FindButton(UINT command) const {
    for (TToolButton* b : buttons_)
        if (b->command_ == command) return b;
    return nullptr;
}

void TToolBar::AddButtonWindow(TToolButton* button) {
    const String text = button->caption_;
    TBBUTTON tb{};
    tb.iBitmap = I_IMAGENONE;
    tb.idCommand = static_cast<int>(button->command_);
    tb.fsState =
        static_cast<BYTE>((button->enabled_ ? TBSTATE_ENABLED : 0) | (button->down_ ? TBSTATE_CHECKED : 0));
    tb.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    // Points into the local copy, which lives until the insert message returns.
    tb.iString = reinterpret_cast<INT_PTR>(text.c_str());
    // Inserted at the button's list position so the window order follows buttons_.
    SendMessageW(Handle(), TB_INSERTBUTTONW, static_cast<WPARAM>(button->Index()),
                 reinterpret_cast<LPARAM>(&tb));
    // Lets the BTNS_AUTOSIZE buttons take their widths from their text.
    SendMessageW(Handle(), TB_AUTOSIZE, 0, 0);
}

LRESULT TToolBar::CustomDraw(NMTBCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Per-button notifications are asked for only when a handler is set.
        return OnCustomDrawButton ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT: {
        TToolButton* button = FindButton(static_cast<UINT>(draw.nmcd.dwItemSpec));
        if (!button || !OnCustomDrawButton) return CDRF_DODEFAULT;
        canvas_.SetHandle(draw.nmcd.hdc);
        canvas_.Font()->Assign(Font());
        // Kept to learn afterwards whether the handler changed the text colour.
        const TColor before = canvas_.Font()->Color();
        bool defaultDraw = true;
        // Detaches the canvas on every way out, an exception from the handler included.
        struct TRelease {
            TCanvas& c;
            ~TRelease() { c.SetHandle(nullptr); }
        } release{canvas_};
        OnCustomDrawButton(this, button, CustomDrawStateFromItemState(draw.nmcd.uItemState), defaultDraw);
        // The handler drew the whole button; the bar paints nothing more.
        if (!defaultDraw) return CDRF_SKIPDEFAULT;
        // The handler painted the background: the bar adds the text, in the colour it chose.
        if (canvas_.Font()->Color() != before) {
            draw.clrText = ColorToRGB(canvas_.Font()->Color());
            draw.clrTextHighlight = draw.clrText;
        }
        // No edge, no pressed offset and no background, so the handler's painting stays and only
        // the text is added.
        return CDRF_DODEFAULT | TBCDRF_NOEDGES | TBCDRF_NOOFFSET | TBCDRF_NOBACKGROUND;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

void TToolBar::WndProc(TMessage& m) {
    switch (m.Msg) {
    case CN_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(m.LParam);
        // Custom-draw notifications arrive as CN_NOTIFY; any other notification goes on to the
        // base.
        if (header->code == static_cast<UINT>(NM_CUSTOMDRAW)) {
            m.Result = CustomDraw(*reinterpret_cast<NMTBCUSTOMDRAW*>(m.LParam));
            return;
        }
        break;
    }
    case CN_COMMAND:
        // The command id is in the low word; ids that match no button go on to the base handling.
        if (TToolButton* button = FindButton(LOWORD(m.WParam))) {
            if (button->OnClick) button->OnClick(button);
            m.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    TWinControl::WndProc(m);
}

/*
 * Draws a horizontal row of text tabs itself and lets the user pick one with the mouse. Captions
 * live in a string list; changes to it, the margins, size, font or enabled state go through
 * Changed, which lays the tabs out again and repaints. Layout measures each caption with the
 * control's font, and PlaceTabs turns the widths into boxes, leaving empty boxes for tabs before
 * FirstIndex or without room. A horizontal up-down shown at the right end moves FirstIndex by one,
 * and Paint and ItemAtPos read the same boxes.
 */
#include <framework/comctrls.h>

#include <windowsx.h>

#include <algorithm>

#include <framework/handles.h>

#include "stdctrls_internal.h"

namespace {

// A tab is as wide as its text and a little air on both sides.
constexpr int kTabAir = 9;
// Kept free at the end of the row while the scroller shows.
constexpr int kScrollerRoom = 12;
// Width of the up-down placed against the right edge of the client area.
constexpr int kScrollerWidth = 24;

} // namespace

const TClassInfo* TTabSet::StaticClassInfo() {
    static const TClassInfo info(
        L"TTabSet", TWinControl::StaticClassInfo(),
        {
            ObjProp<TTabSet>(L"Tabs", &TTabSet::Tabs),
            IntProp<TTabSet>(L"TabIndex", &TTabSet::TabIndex, &TTabSet::SetTabIndex),
            IntProp<TTabSet>(L"StartMargin", &TTabSet::StartMargin, &TTabSet::SetStartMargin),
            IntProp<TTabSet>(L"EndMargin", &TTabSet::EndMargin, &TTabSet::SetEndMargin),
            IntProp<TTabSet>(L"FirstIndex", &TTabSet::FirstIndex, &TTabSet::SetFirstIndex),
            EventProp<TTabSet>(L"OnChange", &TTabSet::OnChange),
            EventProp<TTabSet>(L"OnClick", &TTabSet::OnClick),
        });
    return &info;
}

TTabSet::TTabSet(TComponent* AOwner) : TWinControl(AOwner) {
    auto tabs = std::make_unique<TStringList>();
    // Keeps the indexes inside the new list: with five tabs and TabIndex 4, deleting two leaves
    // TabIndex 2; an empty list leaves TabIndex -1 and FirstIndex 0.
    tabs->OnChange = [this](TObject*) {
        tabIndex_ = std::min(tabIndex_, tabs_->Count() - 1);
        firstIndex_ = std::clamp(firstIndex_, 0, std::max(tabs_->Count() - 1, 0));
        Changed();
    };
    tabs_ = std::move(tabs);
    SetControlStyle(ControlStyle() + TControlStyle{csClickEvents, csOpaque});
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 21);
    scroller_ = new TUpDown(this);
    scroller_->SetVisible(false);
    scroller_->SetOrientation(udHorizontal);
    scroller_->OnClick = [this](TObject*, TUDBtnType button) {
        // btNext shows later tabs; SetFirstIndex clamps, so pressing past either end changes
        // nothing.
        SetFirstIndex(firstIndex_ + (button == btNext ? 1 : -1));
    };
    scroller_->SetParent(this);
}

TTabSet::~TTabSet() = default;

TStrings* TTabSet::Tabs() const {
    return tabs_.get();
}

void TTabSet::SetTabIndex(int value) {
    // -1 means no tab is selected. Only the fill changes, so a repaint suffices and the boxes
    // stay; OnChange is fired by the mouse press, not here.
    value = std::clamp(value, -1, tabs_->Count() - 1);
    if (value == tabIndex_) return;
    tabIndex_ = value;
    Invalidate();
}

void TTabSet::SetStartMargin(int value) {
    value = std::max(value, 0);
    if (value == startMargin_) return;
    startMargin_ = value;
    Changed();
}

void TTabSet::SetEndMargin(int value) {
    value = std::max(value, 0);
    if (value == endMargin_) return;
    endMargin_ = value;
    Changed();
}

void TTabSet::SetFirstIndex(int value) {
    // With no tabs the range is 0 to 0.
    value = std::clamp(value, 0, std::max(tabs_->Count() - 1, 0));
    if (value == firstIndex_) return;
    firstIndex_ = value;
    Changed();
}

TCanvas* TTabSet::Canvas() {
    // The font is copied in on each call so the canvas follows later font changes.
    canvas_.SetFont(Font());
    return &canvas_;
}

void TTabSet::CreateParams(TCreateParams& p) {
    TWinControl::CreateParams(p);
    // CS_DBLCLKS lets the window receive double-click messages; the redraw styles repaint the
    // whole face when its size changes.
    p.ClassStyle = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
}

void TTabSet::CreateWnd() {
    TWinControl::CreateWnd();
    // Text can only be measured once a handle exists, so the first layout happens here.
    Layout();
}

void TTabSet::Resize() {
    TWinControl::Resize();
    Changed();
}

void TTabSet::ApplyState(UINT change) {
    TWinControl::ApplyState(change);
    if (change == CM_FONTCHANGED || change == CM_ENABLEDCHANGED) Changed();
}

void TTabSet::Changed() {
    // Without a handle there is nothing to measure; CreateWnd does the layout later.
    if (!HandleAllocated() || IsDestroying()) return;
    Layout();
    Invalidate();
}

std::vector<RECT> TTabSet::PlaceTabs(const std::vector<int>& textWidths, int first, int startMargin,
                                     int limit, bool scrollerShown, int height) {
    // Uses no member state; a box stays empty unless its tab is placed, so hidden tabs keep
    // zero-width rectangles.
    std::vector<RECT> boxes(textWidths.size(), RECT{});
    if (scrollerShown) limit -= kScrollerRoom;
    int x = startMargin;
    for (std::size_t i = static_cast<std::size_t>(std::max(first, 0)); i < textWidths.size(); ++i) {
        const int w = textWidths[i] + kTabAir;
        // Widths 40, 50 and 20 with limit 100 from margin 0 give tabs 49, 59 and 29 wide: the
        // first spans 0 to 49, the second would end at 108 and is skipped, and the third spans 49
        // to 78.
        if (x + w > limit) continue; // a narrower one further on may still fit
        boxes[i] = RECT{x, 0, x + w, height};
        x += w;
    }
    return boxes;
}

void TTabSet::Layout() {
    const int count = tabs_->Count();
    // Sized to the tab count before the handle check, so ItemRect and ItemAtPos always see one
    // entry per tab.
    boxes_.assign(static_cast<size_t>(count), RECT{});
    if (!HandleAllocated()) return;
    HDC dc = GetDC(Handle());
    HGDIOBJ oldFont = SelectObject(dc, Font()->Handle());
    std::vector<int> widths(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const String text = tabs_->Strings(i);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widths[static_cast<size_t>(i)] = size.cx;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(Handle(), dc);

    const int height = ClientHeight();
    const int limit = ClientWidth() - endMargin_;
    boxes_ = PlaceTabs(widths, firstIndex_, startMargin_, limit, false, height);
    // min keeps begin plus FirstIndex inside the vector; an empty range counts as all shown.
    const bool allShown = std::all_of(boxes_.begin() + std::min(firstIndex_, count), boxes_.end(),
                                      [](const RECT& r) { return r.right > r.left; });
    // The scroller also shows when tabs are scrolled past the start, so the user can scroll back.
    const bool scroll = !allShown || firstIndex_ > 0;
    // The second pass reserves kScrollerRoom, which may push out further tabs.
    if (scroll) boxes_ = PlaceTabs(widths, firstIndex_, startMargin_, limit, true, height);
    scroller_->SetBounds(ClientWidth() - kScrollerWidth, 1, kScrollerWidth, std::max(height - 2, 1));
    scroller_->SetMax(std::max(count - 1, 0));
    scroller_->SetPosition(firstIndex_);
    scroller_->SetVisible(scroll);
}

RECT TTabSet::ItemRect(int index) {
    // Indexes out of range and tabs without room give an empty rectangle.
    if (index < 0 || index >= static_cast<int>(boxes_.size())) return RECT{};
    return boxes_[static_cast<size_t>(index)];
}

int TTabSet::ItemAtPos(POINT point) {
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (!IsRectEmpty(&boxes_[i]) && PtInRect(&boxes_[i], point)) return static_cast<int>(i);
    return -1;
}

void TTabSet::Paint(HDC dc) {
    RECT client{0, 0, ClientWidth(), ClientHeight()};
    FillRect(dc, &client, ColorBrush(Color()));
    const int saved = SaveDC(dc);
    // The edge the tabs hang from.
    TOwnedHandle<HPEN, DeleteObject> edge(CreatePen(PS_SOLID, 1, ColorToRGB(clBtnShadow)));
    SelectObject(dc, edge.Get());
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, client.right, 0);
    TOwnedHandle<HPEN, DeleteObject> outlinePen(CreatePen(PS_SOLID, 1, ColorToRGB(clWindowText)));
    SelectObject(dc, outlinePen.Get());
    SelectObject(dc, Font()->Handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Enabled() ? Font()->Color() : clGrayText));
    for (int i = 0; i < static_cast<int>(boxes_.size()); ++i) {
        RECT box = boxes_[static_cast<size_t>(i)];
        if (IsRectEmpty(&box)) continue;
        // A trapezoid hanging from the top edge, 3 pixels narrower on each side near the bottom.
        const POINT outline[] = {{box.left, box.top},
                                 {box.left + 3, box.bottom - 2},
                                 {box.right - 3, box.bottom - 2},
                                 {box.right, box.top}};
        // The selected tab is filled with the window colour, the others with the control colour;
        // the brushes come from the shared ColorBrush cache and are not freed here.
        SelectObject(dc, ColorBrush(i == tabIndex_ ? clWindow : Color()));
        Polygon(dc, outline, 4);
        const String text = tabs_->Strings(i);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    RestoreDC(dc, saved); // the pens are freed after they are deselected
}

void TTabSet::WndProc(TMessage& m) {
    switch (m.Msg) {
    case WM_ERASEBKGND: // Paint covers the whole face
        m.Result = 1;
        return;
    case WM_PAINT:
        ctl_detail::PaintOwnWindow(Handle(), m, [this](HDC dc) { Paint(dc); });
        return;
    case WM_LBUTTONDOWN: {
        const int index = ItemAtPos(POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)});
        // Only a press on a different tab changes the selection and fires OnChange; the message
        // still goes on to TWinControl::WndProc.
        if (index >= 0 && index != tabIndex_) {
            SetTabIndex(index);
            if (OnChange) OnChange(this);
        }
        break;
    }
    default:
        break;
    }
    TWinControl::WndProc(m);
}

// Native tab controls (the consoles' page controls): the header with its tab buttons drawn lying
// down for vertical tabs and turned afterwards, the page border, and the scroll arrows. Tab sets:
// their string tabs hanging from the top edge.
#include <framework/comctrls.h>

#include <algorithm>

#include "WinSubClass_Internal.h"
#include "skin_controls/WinSubClass.h"
#include "skin_data/WindowText.h"
#include "skin_data/ImgUtil.h"
#include "skin_data/SkinDraw.h"
#include "skin_data/WinSkinData.h"

namespace {

using namespace skin_controls_detail;

// True only when there is skin data with a Tabs element whose bitmap holds something and has at
// least one frame; each painter here checks this before it reads SkinData->Tabs.
bool HasTabs(TSkinData* data) {
    return data && data->Tabs && !data->Tabs->Bitmap.Empty() && data->Tabs->FrameCount > 0;
}

// A 24-bit copy of a bitmap.
void CopyBitmap(TBitmap& to, TBitmap& from) {
    to.Assign(&from);
    to.SetPixelFormat(pf24bit);
}

// The Tabs strip upside down, for tabs that hang from an edge; empty without one.
void TakeTurnedStrip(TBitmap& strip, TSkinData* data) {
    // Freed first, so a skin without tabs leaves the strip empty instead of keeping the previous
    // skin's strip; the tab-set DrawSkin then draws nothing.
    strip.FreeImage();
    if (!HasTabs(data)) return;
    CopyBitmap(strip, data->Tabs->Bitmap);
    FlipBitmap(strip);
}

} // namespace

TSkinTab::TSkinTab(TComponent* AOwner) : TSkinControl(AOwner) {}

void TSkinTab::AttachWindow(HWND window, TSkinData* skinData, TCanvas* formCanvas, TSkinFormLink* form) {
    TSkinControl::AttachWindow(window, skinData, formCanvas, form);
    // Order matters: PrepareTabBitmaps reads the window style for the tab side, and FindUpDown
    // needs SkinData, FormCanvas and SkinForm, which the base AttachWindow has just set.
    RefreshFocusAndEnabled();
    Caption = GetWindowTextString(window);
    PrepareTabBitmaps();
    FindUpDown();
}

bool TSkinTab::BeforeMessage(TMessage& Message) {
    // Only the private SKM_SKINPAGES message is handled here; AfterMessage posts it. Handling it
    // skins the whole form again, which reaches the controls on the page just shown.
    if (Message.Msg != SKM_SKINPAGES) return TSkinControl::BeforeMessage(Message);
    if (SkinForm && SkinForm->Form) SkinForm->SkinComponents(SkinForm->Form);
    return false;
}

void TSkinTab::AfterMessage(TMessage& Message) {
    switch (Message.Msg) {
    case TCM_SETCURSEL:
    case WM_LBUTTONDOWN:
    // Each of these can change the shown page: a selection set in code, a click on a tab, or an
    // arrow key.
    case WM_KEYDOWN:
        // Posted: the walk runs once the change has gone round the form. A page whose controls
        // all have their skinners costs no walk, which goes over every control of the form.
        if (Handle && ShownPageNeedsSkinning()) PostMessageW(Handle, SKM_SKINPAGES, 0, 0);
        break;
    default:
        break;
    }
    TSkinControl::AfterMessage(Message);
}

bool TSkinTab::ShownPageNeedsSkinning() {
    if (!SkinForm || !SkinForm->Form || !SkinData) return false; // the walk would have nothing to go over
    // FindControl maps the native window back to its framework control. A native tab control with
    // no page control behind it gets the walk each time.
    auto* pages = dynamic_cast<TPageControl*>(TWinControl::FindControl(Handle));
    if (!pages) return true; // what such a control shows is not known here
    // With no active page there is nothing new to skin.
    return pages->ActivePage() && HoldsUnskinnedControl(*pages->ActivePage());
}

bool TSkinTab::HoldsUnskinnedControl(const TWinControl& parent) {
    // Windowed controls only: the walk leaves just those for later, while their page is hidden.
    for (int i = 0; i < parent.ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(parent.Controls(i));
        if (!child || !child->Visible()) continue; // the walk leaves a hidden one alone as well
        // A control is left out when the last two digits of its Tag equal DisableTag, e.g. Tag 199
        // with DisableTag 99. The search still descends into every visible windowed child, whether
        // the child itself is skinned or not.
        if (child->Tag() % 100 != SkinData->DisableTag() && !SkinForm->IsSkinned(child)) return true;
        if (HoldsUnskinnedControl(*child)) return true;
    }
    return false;
}

void TSkinTab::SkinChanged() {
    TSkinControl::SkinChanged();
    PrepareTabBitmaps();
}

void TSkinTab::ReadTabPosition() {
    const DWORD style = WindowStyle();
    const bool bottom = style & TCS_BOTTOM, vertical = style & TCS_VERTICAL;
    // 0 top, 1 bottom, 2 left (vertical only), 3 right (vertical and bottom); e.g.
    // TCS_VERTICAL|TCS_BOTTOM gives 3.
    TabPosition = bottom && vertical ? 3 : bottom ? 1 : vertical ? 2 : 0;
}

void TSkinTab::PrepareTabBitmaps() {
    ReadTabPosition();
    // Without tabs, TabStrip and TabBorder keep what they held. DrawSkin makes the same check and
    // returns before it uses them.
    if (!HasTabs(SkinData)) return;
    // The tabs are drawn also when the skin has no page border.
    CopyBitmap(TabStrip, SkinData->Tabs->Bitmap);
    if (SkinData->Tabs->Bitmap2.Empty())
        TabBorder.FreeImage();
    else
        CopyBitmap(TabBorder, SkinData->Tabs->Bitmap2);
    // Bottom tabs flip both bitmaps. Vertical tabs turn only the page border, because the tab
    // strip is drawn into a header laid flat and the whole header is turned afterwards.
    if (TabPosition == 1) {
        FlipBitmap(TabStrip);
        if (!TabBorder.Empty()) FlipBitmap(TabBorder);
    } else if (TabPosition == 2 && !TabBorder.Empty()) {
        RotateBitmapLeft(TabBorder);
    } else if (TabPosition == 3 && !TabBorder.Empty()) {
        RotateBitmapRight(TabBorder);
    }
}

bool TSkinTab::FindUpDown() {
    HWND child = FindWindowExW(Handle, nullptr, UPDOWN_CLASSW, nullptr);
    if (!child) return false;
    // At most one up-down skinner is made. FreeNotification makes Notification clear the pointer
    // when that skinner is freed, so it never dangles.
    if (!UpDownSkinner) {
        UpDownSkinner = new TSkinUpDown(Owner());
        UpDownSkinner->FreeNotification(this);
        UpDownSkinner->AttachWindow(child, SkinData, FormCanvas, SkinForm);
    }
    // The result is whether the arrows are visible now, even when the skinner already existed;
    // DrawSkin uses it to decide whether to clip them out.
    return GetWindowLongPtrW(child, GWL_STYLE) & WS_VISIBLE;
}

void TSkinTab::Notification(TComponent* AComponent, TOperation Operation) {
    TSkinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == UpDownSkinner) UpDownSkinner = nullptr;
}

void TSkinTab::DrawTabItem(HDC dc, const RECT& rect, int frame) {
    TDataSkinBorder& tabs = *SkinData->Tabs;
    // Falls back to the skin's own strip when no prepared copy exists.
    TBitmap& strip = TabStrip.Empty() ? tabs.Bitmap : TabStrip;
    DrawSkinFrame(dc, rect, strip, tabs.Margins(), frame, tabs.FrameCount, tabs.Trans == 1, tabs.Tile == 1,
                  false);
}

void TSkinTab::DrawHeaderClipped(HDC dc, const RECT& headerRect) {
    RECT own, arrows;
    GetWindowRect(Handle, &own);
    HWND child = FindWindowExW(Handle, nullptr, UPDOWN_CLASSW, nullptr);
    // The clip starts as the whole window in window coordinates. The arrows' screen rectangle is
    // moved into the same space and cut out with RGN_DIFF, so the header copy never paints over
    // the arrows.
    TRegionHandle clip(CreateRectRgn(0, 0, Width(own), Height(own)));
    if (child && GetWindowRect(child, &arrows)) {
        OffsetRect(&arrows, -own.left, -own.top);
        TRegionHandle hole(CreateRectRgnIndirect(&arrows));
        CombineRgn(clip.Get(), clip.Get(), hole.Get(), RGN_DIFF);
    }
    SelectClipRgn(dc, clip.Get());
    BitBlt(dc, headerRect.left, headerRect.top, Width(headerRect), Height(headerRect),
           HeaderBitmap.Canvas()->Handle(), 0, 0, SRCCOPY);
    // The clip is removed so the page border drawn afterwards is not clipped.
    SelectClipRgn(dc, nullptr);
}

void TSkinControl::DrawIconAndText(TCanvas& canvas, const RECT& rect, HIMAGELIST images, int imageIndex,
                                   const std::wstring& text, int align) {
    int cx = 0, cy = 0;
    if (images) ImageList_GetIconSize(images, &cx, &cy);
    // The icon is drawn only when there is an image list, a real index and the icon is narrower
    // than the box.
    const bool icon = images && imageIndex != -1 && cx < Width(rect);
    if (!icon) cx = 0;
    const UINT flags = DT_END_ELLIPSIS | DT_SINGLELINE | DT_EXPANDTABS;
    RECT textBox = rect;
    if (images && imageIndex != -1) textBox.right += cx + 2;
    if (text.empty()) {
        textBox.right = textBox.left;
    } else {
        // DT_CALCRECT only measures: it shrinks textBox to the text's extent and draws nothing.
        canvas.DrawText(text, textBox, flags | DT_CALCRECT | DT_NOCLIP);
    }
    const int textWidth = Width(textBox), textHeight = Height(textBox);
    // Align 0 is left, 1 centred and anything else right. E.g. a box 100 wide with a 16-wide icon
    // and 40-wide text, centred, gives dx = (100-16-40)/2 = 22.
    int dx = align == 0   ? 2
             : align == 1 ? (Width(rect) - cx - textWidth) / 2
                          : Width(rect) - cx - textWidth - 2;
    // At least 2, so content wider than the box starts at its left edge instead of left of it.
    dx = std::max(dx, 2);
    const POINT iconAt{rect.left + dx, rect.top + (Height(rect) - cy) / 2};
    // The text starts one pixel after the icon and is centred vertically on its own height.
    textBox = RECT{rect.left + dx + cx + 1, rect.top + (Height(rect) - textHeight) / 2, 0, 0};
    textBox.right = textBox.left + textWidth;
    textBox.bottom = textBox.top + textHeight;
    if (icon) ImageList_Draw(images, imageIndex, canvas.Handle(), iconAt.x, iconAt.y, ILD_TRANSPARENT);
    if (text.empty()) return;
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetStyle({});
    if (!Enabled) canvas.Font()->SetColor(clBtnShadow);
    // The text is clipped to the box horizontally, so DT_END_ELLIPSIS shortens a long caption
    // instead of letting it overflow.
    textBox.left = std::max(textBox.left, rect.left);
    textBox.right = std::min(textBox.right, rect.right);
    canvas.DrawText(text, textBox, flags);
}

void TSkinTab::DrawSkin(HDC dc, const RECT& rect) {
    if (!HasTabs(SkinData)) return;
    ReadTabPosition();
    RECT page = rect;
    // With FALSE, TCM_ADJUSTRECT turns the window rectangle into the display area. Growing it by 4
    // on each side gives the rectangle the page border is drawn around.
    SendMessageW(Handle, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    InflateRect(&page, 4, 4);
    const int count = static_cast<int>(SendMessageW(Handle, TCM_GETITEMCOUNT, 0, 0));
    // The focused tab, not the selected one, gets the selected frame.
    const int current = static_cast<int>(SendMessageW(Handle, TCM_GETCURFOCUS, 0, 0));
    auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(Handle, TCM_GETIMAGELIST, 0, 0));
    RECT header = rect;
    // The header is the part of the control on the tab side of the page edge.
    switch (TabPosition) {
    case 0:
        page.top += 1;
        header.bottom = page.top;
        break;
    case 1:
        page.bottom -= 1;
        header.top = page.bottom;
        break;
    case 2:
        page.left += 1;
        header.right = page.left;
        break;
    default:
        page.right -= 1;
        header.left = page.right;
        break;
    }
    const bool vertical = TabPosition >= 2;
    // Vertical headers are drawn laid flat, so width and height swap; the rotation below stands
    // them up again.
    const int w = vertical ? Height(header) : Width(header), h = vertical ? Width(header) : Height(header);
    if (w <= 0 || h <= 0) return;
    HeaderBitmap.SetPixelFormat(pf24bit);
    HeaderBitmap.SetSize(w, h);
    TCanvas& canvas = *HeaderBitmap.Canvas();
    // The parent's colour fills the gaps between and beside the tabs.
    FillParentColor(canvas.Handle(), RECT{0, 0, w, h});
    TakeFont(canvas, reinterpret_cast<HFONT>(SendMessageW(Handle, WM_GETFONT, 0, 0)));
    TDataSkinBorder& tabs = *SkinData->Tabs;
    for (int i = 0; i < count; ++i) {
        wchar_t text[80] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_STATE;
        item.pszText = text;
        item.cchTextMax = 80;
        SendMessageW(Handle, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        RECT box;
        // A tab whose rectangle the control cannot give is skipped.
        if (!SendMessageW(Handle, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&box)))
            continue;
        switch (TabPosition) {
        case 0:
            OffsetRect(&box, 0, 1);
            break;
        case 1:
            OffsetRect(&box, 0, -(page.bottom + 1));
            break;
        case 2:
            // Left tabs: the control's vertical span becomes a horizontal span counted from the
            // far end. RotateBitmapLeft then brings each tab back onto its own rectangle.
            box = RECT{w - box.bottom, box.left, w - box.top, box.right};
            break;
        default:
            // Right tabs are laid flat the mirror way, ready for RotateBitmapRight.
            box = RECT{box.top - 1, rect.right - box.right, box.bottom - 1, rect.right - box.left};
            break;
        }
        // Frame 2 marks the focused tab and frame 1 every other tab.
        const int frame = i == current ? 2 : 1;
        DrawTabItem(canvas.Handle(), box, frame);
        canvas.Font()->SetColor(frame == 1 ? tabs.NormalColour2 : tabs.MouseOverColour2);
        DrawIconAndText(canvas, box, images, item.iImage, text, 1);
    }
    if (TabPosition == 3)
        RotateBitmapRight(HeaderBitmap);
    else if (TabPosition == 2)
        RotateBitmapLeft(HeaderBitmap);
    // FindUpDown also attaches a skinner to arrows that appeared after AttachWindow.
    if (FindUpDown())
        DrawHeaderClipped(dc, header);
    else
        BitBlt(dc, header.left, header.top, Width(header), Height(header), HeaderBitmap.Canvas()->Handle(), 0,
               0, SRCCOPY);
    // The border is drawn only when the skin has a page-border bitmap and it was prepared; the
    // edges use fixed margins of 4, 5, 4, 4.
    if (!tabs.Bitmap2.Empty() && !TabBorder.Empty())
        DrawSkinEdges(dc, page, TabBorder, RECT{4, 5, 4, 4}, 1, 1, false);
}

// --- tab sets ---

void TSkinTab31::AttachControl(TSkinFormLink* form, TSkinData* skinData, TCanvas* formCanvas, bool) {
    // The owner is the control being skinned; an owner that is not a windowed control attaches
    // nothing.
    auto* control = dynamic_cast<TWinControl*>(Owner());
    if (!control) return;
    Control = control;
    Handle = control->Handle();
    TSkinControl::AttachWindow(Handle, skinData, formCanvas, form);
    TakeTurnedStrip(TabStrip, SkinData);
}

bool TSkinTab31::BeforeMessage(TMessage& Message) {
    switch (Message.Msg) {
    case WM_PAINT:
        PaintOnBeginPaint(Message);
        return true; // the control paints as well, and AfterMessage paints the skin over it
    case WM_ERASEBKGND:
        // Reports the background as erased, so nothing wipes the area between the control's paint
        // and the skin's.
        Message.Result = 1;
        return false;
    default:
        return TSkinControl::BeforeMessage(Message);
    }
}

void TSkinTab31::SkinChanged() {
    // Another skin: the turned strip is taken from it again.
    TakeTurnedStrip(TabStrip, SkinData);
    TSkinControl::SkinChanged();
}

void TSkinTab31::DrawSkin(HDC dc, const RECT& rect) {
    if (!HasTabs(SkinData) || TabStrip.Empty() || !Control) return;
    const int width = Width(rect), height = Height(rect);
    if (width <= 0 || height <= 0) return;
    // Everything is drawn into this picture and copied to the screen in one BitBlt at the end.
    TBitmap picture(width, height, pf24bit);
    TCanvas& canvas = *picture.Canvas();
    FillSkinColor(canvas.Handle(), RECT{0, 0, width, height});
    auto* tabSet = dynamic_cast<TTabSet*>(Control);
    // A TTabSet measures and draws with its canvas font, so the tab widths here match the
    // control's own.
    canvas.SetFont(tabSet ? tabSet->Canvas()->Font() : Control->Font());

    // These values are read by property name; a control without a Tabs list counts as having no
    // tabs.
    auto* tabs = GetObjectPropByName<TStrings>(Control, L"Tabs");
    const int selected = static_cast<int>(GetOrdPropByName(Control, L"TabIndex"));
    const int limit = width - static_cast<int>(GetOrdPropByName(Control, L"EndMargin"));
    const int first = static_cast<int>(GetOrdPropByName(Control, L"FirstIndex"));
    // A tab set without a scroller is measured as one whose scroller is hidden.
    auto* scroller =
        Control->ComponentCount() > 0 ? dynamic_cast<TControl*>(Control->Components(0)) : nullptr;
    const bool scrolling = scroller && scroller->Visible();
    TDataSkinBorder& element = *SkinData->Tabs;
    const bool enabled = !(WindowStyle() & WS_DISABLED);
    const int count = tabs ? tabs->Count() : 0;
    std::vector<int> textWidths(static_cast<std::size_t>(count));
    // A negative FirstIndex starts at 0. Widths of tabs before the first stay 0, and those tabs
    // are not drawn.
    for (int i = std::max(first, 0); i < count; ++i)
        textWidths[static_cast<std::size_t>(i)] = canvas.TextWidth(tabs->Strings(i));
    // The control places its click boxes by the same rule.
    const std::vector<RECT> boxes =
        TTabSet::PlaceTabs(textWidths, first, static_cast<int>(GetOrdPropByName(Control, L"StartMargin")),
                           limit, scrolling, height);
    for (int i = std::max(first, 0); i < count; ++i) {
        const RECT& box = boxes[static_cast<std::size_t>(i)];
        // A box with no width, such as one past the end margin, is skipped.
        if (box.right <= box.left) continue;
        const int frame = i == selected ? 2 : 1;
        DrawSkinFrame(canvas.Handle(), box, TabStrip, element.Margins(), frame, element.FrameCount,
                      element.Trans == 1, element.Tile == 1, false);
        canvas.Font()->SetColor(frame == 1 ? element.NormalColour2 : element.MouseOverColour2);
        DrawControlText(canvas, box, tabs->Strings(i), enabled, DT_CENTER);
    }
    BitBlt(dc, rect.left, rect.top, width, height, canvas.Handle(), 0, 0, SRCCOPY);
}

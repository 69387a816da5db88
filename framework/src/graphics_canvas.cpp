/*
 * Wraps GDI drawing: TMemoryDC owns a screen-compatible memory device context, TBrush and TPen
 * build their GDI handles lazily from their properties and drop them on every change, and TCanvas
 * selects those tools into its device context only when a drawing call needs them. Each tool's
 * OnChange clears the matching bit of the canvas's valid_ mask, so the next Require reselects just
 * that tool. Objects replaced in the DC are remembered on first selection and put back by Deselect
 * or the destructor before the DC is released. Every drawing call ends with Changed so observers
 * learn of the new content.
 */
#include <framework/graphics.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

// ---------------------------------------------------------------------------------------------------
// TMemoryDC

TMemoryDC::TMemoryDC() : dc_(CreateCompatibleDC(nullptr)) {
    // CreateCompatibleDC with no DC makes a memory DC compatible with the current screen; a null
    // result becomes an exception, so dc_ is never null after construction.
    if (!dc_) throw EOutOfResources(L"Out of system resources");
}

TMemoryDC::~TMemoryDC() {
    // Puts the DC's own bitmap, brush, pen and font back before DeleteDC, so the objects chosen
    // through Select are no longer held by the DC when it goes away.
    for (HGDIOBJ original : original_)
        if (original) SelectObject(dc_, original);
    DeleteDC(dc_);
}

// Each of the four object types has its own slot in original_, and only the first replacement per
// slot is kept, so after several selections the slot still holds the object the DC started with.
// Objects of any other type are ignored and not selected.
void TMemoryDC::Select(HGDIOBJ object) {
    int slot = 0;
    switch (GetObjectType(object)) {
    case OBJ_BITMAP: slot = 0; break;
    case OBJ_BRUSH: slot = 1; break;
    case OBJ_PEN: slot = 2; break;
    case OBJ_FONT: slot = 3; break;
    default: return;
    }
    HGDIOBJ previous = SelectObject(dc_, object);
    if (!original_[slot]) original_[slot] = previous;
}

// ---------------------------------------------------------------------------------------------------
// Brushes and pens

const TIdentMap BrushStyleIdents{{L"bsSolid", bsSolid},         {L"bsClear", bsClear},
                                 {L"bsHorizontal", bsHorizontal}, {L"bsVertical", bsVertical},
                                 {L"bsFDiagonal", bsFDiagonal},   {L"bsBDiagonal", bsBDiagonal},
                                 {L"bsCross", bsCross},           {L"bsDiagCross", bsDiagCross}};
const TIdentMap PenStyleIdents{{L"psSolid", psSolid},           {L"psDash", psDash},
                               {L"psDot", psDot},               {L"psDashDot", psDashDot},
                               {L"psDashDotDot", psDashDotDot}, {L"psClear", psClear},
                               {L"psInsideFrame", psInsideFrame}};
const TIdentMap PenModeIdents{{L"pmBlack", pmBlack},
                              {L"pmWhite", pmWhite},
                              {L"pmNop", pmNop},
                              {L"pmNot", pmNot},
                              {L"pmCopy", pmCopy},
                              {L"pmNotCopy", pmNotCopy},
                              {L"pmMergePenNot", pmMergePenNot},
                              {L"pmMaskPenNot", pmMaskPenNot},
                              {L"pmMergeNotPen", pmMergeNotPen},
                              {L"pmMaskNotPen", pmMaskNotPen},
                              {L"pmMerge", pmMerge},
                              {L"pmNotMerge", pmNotMerge},
                              {L"pmMask", pmMask},
                              {L"pmNotMask", pmNotMask},
                              {L"pmXor", pmXor},
                              {L"pmNotXor", pmNotXor}};

// The info object is built once, on first call, and shared by all brushes; it publishes Color and
// Style as streamed properties.
const TClassInfo* TBrush::StaticClassInfo() {
    static const TClassInfo info(L"TBrush", TPersistent::StaticClassInfo(),
                                 {
                                     IntProp<TBrush>(L"Color", &TBrush::Color, &TBrush::SetColor, &ColorIdents),
                                     EnumProp<TBrush>(L"Style", &TBrush::Style, &TBrush::SetStyle, BrushStyleIdents),
                                 });
    return &info;
}

void TBrush::SetColor(TColor color) {
    // A borrowed handle bypasses the equality test: setting the same color still goes through
    // Changed, which drops the borrowed handle so the brush is rebuilt from color_ and style_.
    if (color == color_ && !borrowed_) return;
    color_ = color;
    Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
    if (style == style_ && !borrowed_) return;
    style_ = style;
    Changed();
}

// Clearing both handles makes the next Handle call build a fresh brush from the current
// properties; OnChange lets an owning canvas mark its brush as unselected.
void TBrush::Changed() {
    borrowed_ = nullptr;
    owned_.Reset();
    if (OnChange) OnChange(this);
}

// Order of precedence: a handle given through SetHandle, then the stock null brush for bsClear
// (never created or owned here), then a cached brush built on first request and kept until
// Changed, SetHandle or Assign resets it.
HBRUSH TBrush::Handle() const {
    if (borrowed_) return borrowed_;
    if (style_ == bsClear) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    if (!owned_) {
        // Indexed by the style value; only hatch styles read it, since bsClear returns above and
        // bsSolid takes CreateSolidBrush.
        static const int hatches[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
        COLORREF rgb = ColorToRGB(color_);
        owned_.Reset(style_ == bsSolid ? CreateSolidBrush(rgb) : CreateHatchBrush(hatches[style_], rgb));
        if (!owned_) throw EOutOfResources(L"Out of system resources");
    }
    return owned_.Get();
}

// Adopts an outside brush without owning it and reads its LOGBRUSH to bring color_ and style_ in
// line; style is updated only for null and solid brushes, other kinds keep the previous style_. A
// null handle just returns the brush to its own properties.
void TBrush::SetHandle(HBRUSH brush) {
    owned_.Reset();
    borrowed_ = brush;
    LOGBRUSH lb{};
    if (brush && GetObjectW(brush, sizeof lb, &lb) == sizeof lb) {
        if (lb.lbStyle == BS_NULL) style_ = bsClear;
        else if (lb.lbStyle == BS_SOLID) style_ = bsSolid;
        color_ = static_cast<TColor>(lb.lbColor);
    }
    if (OnChange) OnChange(this);
}

void TBrush::Assign(const TPersistent* Source) {
    if (auto* other = dynamic_cast<const TBrush*>(Source)) {
        color_ = other->color_;
        style_ = other->style_;
        // Changed clears borrowed_, so the source's borrowed handle is copied after it; both
        // brushes then draw with the same outside handle, which neither owns.
        Changed();
        borrowed_ = other->borrowed_;
        return;
    }
    TPersistent::Assign(Source);
}

const TClassInfo* TPen::StaticClassInfo() {
    static const TClassInfo info(L"TPen", TPersistent::StaticClassInfo(),
                                 {
                                     IntProp<TPen>(L"Color", &TPen::Color, &TPen::SetColor, &ColorIdents),
                                     IntProp<TPen>(L"Width", &TPen::Width, &TPen::SetWidth),
                                     EnumProp<TPen>(L"Style", &TPen::Style, &TPen::SetStyle, PenStyleIdents),
                                     EnumProp<TPen>(L"Mode", &TPen::Mode, &TPen::SetMode, PenModeIdents),
                                 });
    return &info;
}

void TPen::SetColor(TColor color) {
    if (color == color_) return;
    color_ = color;
    Changed();
}
void TPen::SetWidth(int width) {
    // Negative widths become 0: SetWidth(-3) stores 0, and fires no change if width_ was already
    // 0.
    width = std::max(width, 0);
    if (width == width_) return;
    width_ = width;
    Changed();
}
void TPen::SetStyle(TPenStyle style) {
    if (style == style_) return;
    style_ = style;
    Changed();
}
void TPen::SetMode(TPenMode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    Changed();
}

void TPen::Changed() {
    owned_.Reset();
    if (OnChange) OnChange(this);
}

// The mode is not part of the pen handle; TCanvas::Require applies it with SetROP2. styles lists
// the GDI styles in the same order as PenStyleIdents lists the pen styles.
HPEN TPen::Handle() const {
    if (!owned_) {
        static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        owned_.Reset(CreatePen(styles[style_], width_, ColorToRGB(color_)));
        if (!owned_) throw EOutOfResources(L"Out of system resources");
    }
    return owned_.Get();
}

void TPen::Assign(const TPersistent* Source) {
    if (auto* other = dynamic_cast<const TPen*>(Source)) {
        color_ = other->color_;
        width_ = other->width_;
        style_ = other->style_;
        mode_ = other->mode_;
        // Changed drops the cached pen, so the copied properties take effect on the next Handle
        // call.
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas() {
    // The tools are members of the canvas, so these callbacks never outlive the this they capture;
    // each clears only its own valid_ bit, leaving the other selections in place.
    font_.OnChange = [this](TObject*) {
        valid_ &= ~kFont;
        Changed();
    };
    pen_.OnChange = [this](TObject*) {
        valid_ &= ~kPen;
        Changed();
    };
    brush_.OnChange = [this](TObject*) {
        valid_ &= ~kBrush;
        Changed();
    };
}

// Restores the DC's original objects while the pen, brush and font, and their handles, still
// exist.
TCanvas::~TCanvas() { Deselect(); }

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

// CreateHandle gets a chance to obtain a DC on first use; a canvas that still has none cannot draw
// and throws, so code that reaches dc_ after Handle or Require sees a non-null DC.
HDC TCanvas::Handle() {
    if (!dc_) CreateHandle();
    if (!dc_) throw EInvalidOperation(L"Canvas does not allow drawing");
    return dc_;
}

void TCanvas::SetHandle(HDC dc) {
    // Setting the same DC keeps the current selections; a different DC is only taken after
    // Deselect has restored the old one while dc_ still names it.
    if (dc == dc_) return;
    Deselect();
    dc_ = dc;
}

void TCanvas::ReleaseContext() {
    Deselect();
    // The next Handle call goes through CreateHandle again.
    dc_ = nullptr;
}

// Puts back each object replaced by Require, forgets the remembered originals and the held font
// handle, and zeroes valid_ so the next Require selects every tool again. With no DC only this
// bookkeeping is reset.
void TCanvas::Deselect() {
    if (dc_) {
        if (oldFont_) SelectObject(dc_, oldFont_);
        if (oldPen_) SelectObject(dc_, oldPen_);
        if (oldBrush_) SelectObject(dc_, oldBrush_);
    }
    oldFont_ = oldPen_ = oldBrush_ = nullptr;
    selectedFont_.reset();
    valid_ = 0;
}

// Forces all tools to be reselected on the next drawing call, for when the DC's selections may
// have been changed outside the canvas.
void TCanvas::Refresh() { Deselect(); }

namespace {

// The raster operation of each pen mode. The two orders differ: pmCopy is R2_COPYPEN, not the
// fifth code.
int PenRop2(TPenMode mode) {
    static constexpr int rop[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                  R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                  R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                  R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
    const auto i = static_cast<std::size_t>(mode);
    // A mode past the table falls back to plain copy.
    return i < std::size(rop) ? rop[i] : R2_COPYPEN;
}

} // namespace

// Selects only the requested tools whose valid_ bit is clear: with valid_ = kFont, Require(kPen |
// kBrush) selects pen and brush and leaves all three bits set. Handle() runs first, so a canvas
// without a DC throws before any state changes.
void TCanvas::Require(unsigned parts) {
    HDC dc = Handle();
    unsigned missing = parts & ~valid_;
    if (missing & kFont) {
        // Holding the font's shared handle keeps it alive while the DC has it selected, even if
        // the font makes a new one; Deselect releases it.
        selectedFont_ = font_.SharedHandle();
        HGDIOBJ previous = SelectObject(dc, font_.Handle());
        // Only the first replacement is remembered, so Deselect restores the DC's own object
        // rather than an earlier tool.
        if (!oldFont_) oldFont_ = previous;
        SetTextColor(dc, ColorToRGB(font_.Color()));
    }
    if (missing & kPen) {
        HGDIOBJ previous = SelectObject(dc, pen_.Handle());
        if (!oldPen_) oldPen_ = previous;
        SetROP2(dc, PenRop2(pen_.Mode()));
    }
    if (missing & kBrush) {
        HGDIOBJ previous = SelectObject(dc, brush_.Handle());
        if (!oldBrush_) oldBrush_ = previous;
        // The brush color becomes the GDI background color, used in the gaps of styled pens,
        // behind hatches and behind opaque text; bsClear makes that background transparent.
        SetBkColor(dc, ColorToRGB(brush_.Color()));
        SetBkMode(dc, brush_.Style() == bsClear ? TRANSPARENT : OPAQUE);
    }
    valid_ |= parts;
}

POINT TCanvas::PenPos() {
    POINT p{};
    GetCurrentPositionEx(Handle(), &p);
    return p;
}

RECT TCanvas::ClipRect() {
    RECT r{};
    GetClipBox(Handle(), &r);
    return r;
}

void TCanvas::MoveTo(int x, int y) { MoveToEx(Handle(), x, y, nullptr); }

void TCanvas::LineTo(int x, int y) {
    // The brush is selected along with the pen so that the background color and mode for dashed
    // lines follow the brush.
    Require(kPen | kBrush);
    ::LineTo(dc_, x, y);
    Changed();
}

void TCanvas::Polyline(const POINT* points, int count) {
    Require(kPen | kBrush);
    ::Polyline(dc_, points, count);
    Changed();
}

void TCanvas::Polygon(const POINT* points, int count) {
    // GDI outlines these shapes with the pen and fills them with the selected brush, so both are
    // needed.
    Require(kPen | kBrush);
    ::Polygon(dc_, points, count);
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Require(kPen | kBrush);
    ::Rectangle(dc_, x1, y1, x2, y2);
    Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int w, int h) {
    Require(kPen | kBrush);
    ::RoundRect(dc_, x1, y1, x2, y2, w, h);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Require(kPen | kBrush);
    ::Ellipse(dc_, x1, y1, x2, y2);
    Changed();
}

void TCanvas::FillRect(const RECT& r) {
    Require(kBrush);
    ::FillRect(dc_, &r, brush_.Handle());
    Changed();
}

void TCanvas::FrameRect(const RECT& r) {
    Require(kBrush);
    ::FrameRect(dc_, &r, brush_.Handle());
    Changed();
}

void TCanvas::TextOut(int x, int y, const String& text) {
    Require(kFont | kBrush);
    // Options 0: no clipping rectangle, and the background follows the mode set by Require.
    ExtTextOutW(dc_, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    // Moves the current position to the text's right edge, so PenPos afterwards reflects it: at x
    // = 10 with an extent of 42, the position becomes (52, y).
    MoveToEx(dc_, x + size.cx, y, nullptr);
    Changed();
}

void TCanvas::TextRect(const RECT& r, int x, int y, const String& text) {
    Require(kFont | kBrush);
    // ETO_CLIPPED keeps the text inside r; ETO_OPAQUE first fills r with the background color,
    // which is the brush color, unless the brush is clear.
    UINT options = ETO_CLIPPED | (brush_.Style() == bsClear ? 0 : ETO_OPAQUE);
    ExtTextOutW(dc_, x, y, options, &r, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    Changed();
}

SIZE TCanvas::TextExtent(const String& text) {
    Require(kFont);
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

int TCanvas::DrawText(const String& text, RECT& r, UINT format) {
    Require(kFont | kBrush);
    int result = ::DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, format);
    // DT_CALCRECT only measures and updates r, so nothing is drawn and no change is reported.
    if (!(format & DT_CALCRECT)) Changed();
    return result;
}

TColor TCanvas::Pixels(int x, int y) {
    COLORREF c = GetPixel(Handle(), x, y);
    // GetPixel reports CLR_INVALID for a point outside the clipping region; that maps to clNone.
    return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    ::SetPixel(Handle(), x, y, ColorToRGB(color));
    Changed();
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    // The target keeps the graphic's own size: at (5, 7) a 20 by 10 graphic fills {5, 7, 25, 17}.
    graphic->Draw(*this, RECT{x, y, x + graphic->Width(), y + graphic->Height()});
    Changed();
}

void TCanvas::StretchDraw(const RECT& r, TGraphic* graphic) {
    if (!graphic || graphic->Empty()) return;
    graphic->Draw(*this, r);
    Changed();
}

void TCanvas::CopyRect(const RECT& dest, TCanvas* source, const RECT& sourceRect) {
    if (!source) return;
    // The selected brush is the pattern that brush-using raster operations in copyMode_ combine
    // with. The source's Handle may throw if it has no DC.
    Require(kBrush);
    HDC from = source->Handle();
    ::StretchBlt(dc_, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, from, sourceRect.left,
                 sourceRect.top, sourceRect.right - sourceRect.left, sourceRect.bottom - sourceRect.top, copyMode_);
    Changed();
}

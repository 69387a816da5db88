// Glyph buttons and speed buttons, read by the skinners through published properties only: the
// frame of every state, where the glyph goes, and which glyph cell is shown.
#include "controls3.h"

#include <framework/imglist.h>

#include <algorithm>

namespace {

// The four glyph placements the tests set through the published Layout property; the cases below
// give each one's glyph position on a 100 x 40 button.
enum TTestLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// Maps each layout to the identifier under which the published Layout property is read and written
// by name.
const TIdentMap TestLayoutIdents{{L"blGlyphLeft", blGlyphLeft},
                                 {L"blGlyphRight", blGlyphRight},
                                 {L"blGlyphTop", blGlyphTop},
                                 {L"blGlyphBottom", blGlyphBottom}};

// What glyph buttons of other libraries publish.
struct TGlyphProps {
    TBitmap Glyph;
    int NumGlyphs = 1, Margin = -1, Spacing = -1;
    TTestLayout Layout = blGlyphLeft;
    TAlignment Alignment = taLeftJustify;
    TCustomImageList* Images = nullptr;
    int ImageIndex = -1, DisabledIndex = -1;
};

} // namespace

// A push button that also publishes the glyph properties, so a glyph-button skinner can read them
// by name through its class info.
class TTestBitBtn : public TButton {
    DECLARE_PUBLISHED
public:
    using TButton::TButton;
    TGlyphProps Props;
};

// A graphic control with the glyph properties plus Caption, Flat and Down; when no skinner paints
// it, it fills its client area with OwnColour.
class TTestSpeedButton : public TGraphicControl {
    DECLARE_PUBLISHED
public:
    using TGraphicControl::TGraphicControl;
    TGlyphProps Props;
    String CaptionText;
    bool Flat = false, Down = false;
    // Its own look, which the skin replaces.
    static constexpr TColor OwnColour = 0x0F0E0D;
    // A pixel of OwnColour in a picture therefore means that the control painted itself rather
    // than the skin.
    void Paint(HDC dc) override {
        TBrushHandle brush(CreateSolidBrush(static_cast<COLORREF>(OwnColour)));
        const RECT r = ClientRect();
        FillRect(dc, &r, brush.Get());
    }
};

namespace {

// Builds one property entry per TGlyphProps field for class C, each reading and writing c->Props;
// Glyph and Images are given only a getter, and Layout and Alignment are read as enums through
// their identifier maps.
template <class C> std::vector<TPropInfo> GlyphPropInfos() {
    return {
        ObjProp<C>(L"Glyph", [](C* c) { return &c->Props.Glyph; }),
        IntProp<C>(
            L"NumGlyphs", [](C* c) { return c->Props.NumGlyphs; },
            [](C* c, int v) { c->Props.NumGlyphs = v; }),
        IntProp<C>(
            L"Margin", [](C* c) { return c->Props.Margin; }, [](C* c, int v) { c->Props.Margin = v; }),
        IntProp<C>(
            L"Spacing", [](C* c) { return c->Props.Spacing; }, [](C* c, int v) { c->Props.Spacing = v; }),
        EnumProp<C>(
            L"Layout", [](C* c) { return c->Props.Layout; }, [](C* c, TTestLayout v) { c->Props.Layout = v; },
            TestLayoutIdents),
        EnumProp<C>(
            L"Alignment", [](C* c) { return c->Props.Alignment; },
            [](C* c, TAlignment v) { c->Props.Alignment = v; }, AlignmentIdents),
        ObjProp<C>(L"Images", [](C* c) { return c->Props.Images; }),
        IntProp<C>(
            L"ImageIndex", [](C* c) { return c->Props.ImageIndex; },
            [](C* c, int v) { c->Props.ImageIndex = v; }),
        IntProp<C>(
            L"DisabledIndex", [](C* c) { return c->Props.DisabledIndex; },
            [](C* c, int v) { c->Props.DisabledIndex = v; }),
    };
}

} // namespace

// Built once on first call and chained to TButton's class info, so inherited properties stay
// visible alongside the glyph set.
const TClassInfo* TTestBitBtn::StaticClassInfo() {
    static const TClassInfo info(L"TTestBitBtn", TButton::StaticClassInfo(), GlyphPropInfos<TTestBitBtn>());
    return &info;
}

const TClassInfo* TTestSpeedButton::StaticClassInfo() {
    // The speed button's table is the shared glyph set with Caption, Flat and Down appended; the
    // static below takes the table the first time only.
    auto props = GlyphPropInfos<TTestSpeedButton>();
    props.push_back(StrProp<TTestSpeedButton>(
        L"Caption", [](TTestSpeedButton* b) { return b->CaptionText; },
        [](TTestSpeedButton* b, const String& v) { b->CaptionText = v; }));
    props.push_back(BoolProp<TTestSpeedButton>(
        L"Flat", [](TTestSpeedButton* b) { return b->Flat; },
        [](TTestSpeedButton* b, bool v) { b->Flat = v; }));
    props.push_back(BoolProp<TTestSpeedButton>(
        L"Down", [](TTestSpeedButton* b) { return b->Down; },
        [](TTestSpeedButton* b, bool v) { b->Down = v; }));
    static const TClassInfo info(L"TTestSpeedButton", TGraphicControl::StaticClassInfo(), std::move(props));
    return &info;
}

namespace {

constexpr TColor KeyColour = 0x0000FE; // a glyph cell's bottom-left pixel: transparent
// Cells are numbered from 1: cell 1 gives 0x108050 and cell 2 gives 0x108080, so each cell's
// colour is different and a pixel shows which cell was drawn.
TColor GlyphCell(int cell) {
    return static_cast<TColor>(0x108020 + 0x30 * cell);
}

// cells glyph cells of 10 x 10, each its own colour but for its transparent bottom-left pixel.
void MakeGlyph(TGlyphProps& props, int cells) {
    // x / 10 picks the cell and x % 10 == 0 with y == 9 picks its bottom-left pixel; for example x
    // = 25, y = 3 lies in cell 3, while x = 20, y = 9 is the key colour.
    auto glyph = MakeBitmap(10 * cells, 10, [](int x, int y) {
        return x % 10 == 0 && y == 9 ? KeyColour : GlyphCell(x / 10 + 1);
    });
    props.Glyph.Assign(glyph.get());
    props.NumGlyphs = cells;
}

// The caption's colour by frame: the skin's normal, hot and pressed text colours, grey when
// disabled. Only the expected one of them is in the picture.
constexpr TColor NormalText = 0x030201, HotText = 0x060504, PressedText = 0x090807;
// ColorToRGB turns the system shadow colour into the plain RGB value that a painted pixel holds,
// so it can be compared with PixelAt results.
TColor GreyText() {
    return static_cast<TColor>(ColorToRGB(clBtnShadow));
}
// Checks all four candidate caption colours on the whole picture: the expected one must appear at
// least once and each of the other three not at all.
void ExpectOnlyTextColour(TBitmap& picture, TColor colour) {
    const RECT all{0, 0, picture.Width(), picture.Height()};
    for (TColor c : {NormalText, HotText, PressedText, GreyText()}) {
        if (c == colour)
            EXPECT_GT(FindColour(picture, all, c).Count, 0) << std::hex << c;
        else
            EXPECT_EQ(FindColour(picture, all, c).Count, 0) << std::hex << c;
    }
}

// The smallest rectangle round the pixels of one colour.
RECT InkBox(TBitmap& picture, TColor colour) {
    // Starts inverted, with left and top at the far edges and right and bottom at 0, so when no
    // pixel matches the result has left >= right, which callers test for.
    RECT box{picture.Width(), picture.Height(), 0, 0};
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (PixelAt(picture, x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

class ButtonsTest : public LookTest {
protected:
    // Every bit button sits at (8, 8) with size 100 x 40, and its window is created at once so
    // that Handle() can be painted and sent messages.
    TTestBitBtn* NewBitBtn() {
        auto* b = Add<TTestBitBtn>(8, 8, 100, 40);
        b->HandleNeeded();
        return b;
    }
};

// Frame numbers as these cases use them: 1 idle, 2 pressed, 3 disabled, 4 hot or focused, 5
// default.
TEST_F(ButtonsTest, BitButtonFramesFollowItsState) {
    const struct Case {
        const char* name;
        std::function<void(TTestBitBtn*, TSkinBitButton*)> set;
        int frame;
    } cases[] = {
        {"idle", [](TTestBitBtn*, TSkinBitButton*) {}, 1},
        {"default", [](TTestBitBtn* b, TSkinBitButton*) { b->SetDefault(true); }, 5},
        {"default and focused: focus wins",
         [](TTestBitBtn* b, TSkinBitButton*) {
             b->SetDefault(true);
             SetFocus(b->Handle());
         },
         4},
        {"hot", [](TTestBitBtn* b, TSkinBitButton*) { b->Perform(CM_MOUSEENTER); }, 4},
        {"pressed",
         [](TTestBitBtn* b, TSkinBitButton*) {
             SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
         },
         2},
        {"hot and pressed: pressed wins",
         [](TTestBitBtn* b, TSkinBitButton*) {
             b->Perform(CM_MOUSEENTER);
             SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
         },
         2},
        {"disabled", [](TTestBitBtn* b, TSkinBitButton*) { b->SetEnabled(false); }, 3},
    };
    // A new button is made for each case and deleted at its end, so no state carries over from one
    // case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = NewBitBtn();
        auto* s = Skin<TSkinBitButton>(b);
        c.set(b, s);
        auto p = PaintPicture(b->Handle());
        // One pixel on the top edge and one near the bottom-left corner must both show the frame
        // chosen for the case.
        EXPECT_EQ(PixelAt(*p, 50, 1), ButtonFrame(c.frame));
        EXPECT_EQ(PixelAt(*p, 2, 38), ButtonFrame(c.frame));
        delete b;
    }
}

TEST_F(ButtonsTest, BitButtonCaptionTakesTheTextColourOfItsFrame) {
    const struct Case {
        const char* name;
        std::function<void(TTestBitBtn*)> set;
        TColor colour;
    } cases[] = {
        {"idle", [](TTestBitBtn*) {}, NormalText},
        {"hot", [](TTestBitBtn* b) { b->Perform(CM_MOUSEENTER); }, HotText},
        {"pressed",
         [](TTestBitBtn* b) { SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); },
         PressedText},
        {"disabled", [](TTestBitBtn* b) { b->SetEnabled(false); }, GreyText()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = NewBitBtn();
        // Four wide letters leave enough ink for the colour count in ExpectOnlyTextColour.
        b->SetCaption(L"MMMM");
        Skin<TSkinBitButton>(b);
        c.set(b);
        ExpectOnlyTextColour(*PaintPicture(b->Handle()), c.colour);
        delete b;
    }
}

TEST_F(ButtonsTest, BitButtonGlyphGoesWhereLayoutMarginAndSpacingSay) {
    TBitmap measure(10, 10, pf24bit);
    const struct Case {
        TTestLayout layout;
        int margin, spacing;
        const wchar_t* caption;
        // x gives the glyph's left column and y its top row, so the glyph covers x..x+9 and
        // y..y+9.
        int x, y; // the glyph's top-left; -1 x: the three-way split of the free width
        // Defaults equal NewBitBtn's size; SetBounds below applies them, so only the last two
        // cases change the size.
        int width = 100, height = 40;
    } cases[] = {
        {blGlyphLeft, 4, -1, L"", 4, 15},
        {blGlyphRight, 4, -1, L"", 86, 15},
        {blGlyphTop, 4, -1, L"", 45, 4},
        {blGlyphBottom, 4, -1, L"", 45, 26},
        {blGlyphLeft, -1, -1, L"", 45, 15},
        {blGlyphLeft, -1, -1, L"Go", -1, 15},
        // An odd free height or width: the odd pixel goes above (left of) the glyph.
        {blGlyphLeft, 4, -1, L"", 4, 16, 100, 41},
        {blGlyphTop, 4, -1, L"", 46, 4, 101, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " margin " << c.margin << " caption "
                                        << std::wcslen(c.caption) << " size " << c.width << "x" << c.height);
        auto* b = NewBitBtn();
        b->SetBounds(8, 8, c.width, c.height);
        b->SetCaption(c.caption);
        MakeGlyph(b->Props, 1);
        b->Props.Layout = c.layout;
        b->Props.Margin = c.margin;
        b->Props.Spacing = c.spacing;
        Skin<TSkinBitButton>(b);
        int x = c.x;
        // The caption is measured in the button's font, and each of the three gaps is a third of
        // what remains; for example a 20-pixel caption gives (100-10-20)/3 = 23.
        if (x < 0) { // margin, spacing and margin share what glyph and text leave
            measure.Canvas()->SetFont(b->Font());
            RECT t{0, 0, 100, 40};
            measure.Canvas()->DrawText(c.caption, t, DT_WORDBREAK | DT_CALCRECT);
            x = (100 - 10 - (t.right - t.left)) / 3;
        }
        auto p = PaintPicture(b->Handle());
        // The two opposite corners must be glyph cell 1, and the pixel just outside each edge must
        // not, so both position and size are pinned.
        EXPECT_EQ(PixelAt(*p, x, c.y), GlyphCell(1));
        EXPECT_EQ(PixelAt(*p, x + 9, c.y + 9), GlyphCell(1));
        EXPECT_NE(PixelAt(*p, x - 1, c.y), GlyphCell(1));
        EXPECT_NE(PixelAt(*p, x + 10, c.y + 9), GlyphCell(1));
        EXPECT_NE(PixelAt(*p, x, c.y - 1), GlyphCell(1));
        EXPECT_NE(PixelAt(*p, x + 9, c.y + 10), GlyphCell(1));
        // The glyph's key-coloured pixel is not drawn, so the idle frame beneath shows through it.
        EXPECT_EQ(PixelAt(*p, x, c.y + 9), ButtonFrame(1)) << "the transparent corner";
        delete b;
    }
}

TEST_F(ButtonsTest, BitButtonCaptionStandsWhereLayoutMarginSpacingAndAlignmentPutIt) {
    // A caption of two lines of unequal length, on a button tall enough for it: the caption's ink
    // drawn at (0, 0) on the idle frame shows where a text box at (x, y) puts it, and its short
    // second line how the lines are aligned in the box.
    constexpr int H = 60;
    // The caption's "||" is expected to break lines where the reference text has CRLF.
    const wchar_t* const caption = L"MMMM||M";
    const wchar_t* const lines = L"MMMM\r\nM";
    auto* probe = NewBitBtn();
    TBitmap measure(100, H, pf24bit);
    measure.Canvas()->SetFont(probe->Font());
    RECT t{0, 0, 100, H};
    // The two-line box size, tw x th, is measured in the button's font with the same flags the
    // reference drawing uses.
    measure.Canvas()->DrawText(lines, t, DT_WORDBREAK | DT_CALCRECT);
    const int tw = t.right - t.left, th = t.bottom - t.top;
    // Draws the caption in the box at (0, 0) over the idle frame colour with a clear brush, so
    // only the caption's pixels are NormalText and InkBox finds exactly them.
    auto reference = [&](UINT align) {
        auto r = SolidBitmap(100, H, ButtonFrame(1));
        r->Canvas()->SetFont(probe->Font());
        r->Canvas()->Font()->SetColor(NormalText);
        r->Canvas()->Brush()->SetStyle(bsClear);
        RECT box = t;
        r->Canvas()->DrawText(lines, box, DT_WORDBREAK | align);
        return r;
    };
    const RECT ink = InkBox(*reference(0), NormalText);
    // Stops the test if no caption ink was found; otherwise every later rectangle would be empty.
    ASSERT_LT(ink.left, ink.right);
    // The lower half of the box holds only the short second line, whose span shows how the lines
    // are aligned.
    const RECT secondLine{0, th / 2, 100, th};
    const TColourSpan shortLine[] = {FindColour(*reference(0), secondLine, NormalText),
                                     FindColour(*reference(DT_RIGHT), secondLine, NormalText),
                                     FindColour(*reference(DT_CENTER), secondLine, NormalText)};
    // If left and right alignment placed the short line at the same column, the lineAlign checks
    // below could not tell them apart.
    ASSERT_LT(shortLine[0].Left, shortLine[1].Left);
    delete probe;

    // Both round up: with H 60 and th 33, middle is (60-33+1)/2 = 14, and centre is (100-tw+1)/2.
    const int middle = (H - th + 1) / 2, centre = (101 - tw) / 2;
    const struct Case {
        const char* name;
        TTestLayout layout;
        int margin, spacing;
        TAlignment alignment;
        POINT text;    // the text box's top-left
        int lineAlign; // 0 left, 1 right, 2 centre
    } cases[] = {
        {"left", blGlyphLeft, 4, 6, taLeftJustify, {4 + 10 + 6, middle}, 0},
        {"right", blGlyphRight, 4, 6, taLeftJustify, {100 - 4 - 10 - 6 - tw, middle}, 1},
        {"top", blGlyphTop, 4, 3, taLeftJustify, {centre, 4 + 10 + 3}, 2},
        {"bottom", blGlyphBottom, 4, 3, taLeftJustify, {centre, H - 4 - 10 - 3 - th}, 2},
        {"automatic spacing", blGlyphLeft, 4, -1, taLeftJustify, {14 + (100 - 14 - tw) / 2, middle}, 0},
        {"automatic margin", blGlyphLeft, -1, 6, taLeftJustify, {(100 - 16 - tw) / 2 + 16, middle}, 0},
        {"centred: the margin given gives way to the three-way split",
         blGlyphLeft,
         4,
         -1,
         taCenter,
         {(100 - 10 - tw) / 3 * 2 + 10, middle},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = NewBitBtn();
        b->SetHeight(H);
        b->SetCaption(caption);
        MakeGlyph(b->Props, 1);
        b->Props.Layout = c.layout;
        b->Props.Margin = c.margin;
        b->Props.Spacing = c.spacing;
        b->Props.Alignment = c.alignment;
        Skin<TSkinBitButton>(b);
        // The reference ink box moved by the expected text origin is where the skinned caption's
        // ink must lie, pixel for pixel.
        RECT wanted = ink;
        OffsetRect(&wanted, c.text.x, c.text.y);
        auto picture = PaintPicture(b->Handle());
        const RECT seen = InkBox(*picture, NormalText);
        EXPECT_TRUE(EqualRect(&seen, &wanted))
            << "ink at " << seen.left << "," << seen.top << " - " << seen.right << "," << seen.bottom
            << ", wanted " << wanted.left << "," << wanted.top << " - " << wanted.right << ","
            << wanted.bottom;
        // The short line is searched in the lower half of the text box at its expected height, and
        // must match the reference span for that alignment, moved by the text's x.
        const TColourSpan line =
            FindColour(*picture, RECT{0, c.text.y + th / 2, 100, c.text.y + th}, NormalText);
        EXPECT_EQ(line.Left, shortLine[c.lineAlign].Left + c.text.x) << "the short line";
        EXPECT_EQ(line.Right, shortLine[c.lineAlign].Right + c.text.x) << "the short line";
        delete b;
    }
}

TEST_F(ButtonsTest, BitButtonShowsTheGlyphCellOfItsState) {
    // Four cells: normal, disabled (greyed), pressed.
    auto* b = NewBitBtn();
    // Margin 4 places the glyph at (4, 15) to (13, 24), so (8, 20) lies inside whichever cell is
    // drawn.
    MakeGlyph(b->Props, 4);
    b->Props.Margin = 4;
    auto* s = Skin<TSkinBitButton>(b);
    (void)s;
    auto glyphPixel = [&] {
        auto p = PaintPicture(b->Handle());
        return PixelAt(*p, 8, 20);
    };
    EXPECT_EQ(glyphPixel(), GlyphCell(1));
    // The press stays in force for the next paint, which shows cell 3.
    SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(glyphPixel(), GlyphCell(3));
    b->Perform(CM_MOUSELEAVE);
    b->SetEnabled(false);
    // The grey expected is the integer mean of the three bytes: cell 2 is 0x108080, so
    // (128+128+16)/3 = 90, giving 0x5A5A5A.
    const TColor c2 = GlyphCell(2);
    const int mean = ((c2 & 0xFF) + ((c2 >> 8) & 0xFF) + ((c2 >> 16) & 0xFF)) / 3;
    EXPECT_EQ(glyphPixel(), static_cast<TColor>(mean | (mean << 8) | (mean << 16))) << "cell 2 in grey";
    b->SetEnabled(true);
    // The press is made again, so cell 1 at a count below four means the pressed cell is not used.
    SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    for (int n : {2, 1, 0}) { // short of four cells, the first serves every state; no count reads as one
        SCOPED_TRACE(n);
        b->Props.NumGlyphs = n;
        EXPECT_EQ(glyphPixel(), GlyphCell(1));
    }
}

// An image list in place of a glyph: the image, the disabled image or the image greyed.
TEST_F(ButtonsTest, BitButtonDrawsItsImageListImageOfTheState) {
    constexpr TColor First = 0x2040C0, Second = 0xC04020;
    TImageList images(nullptr);
    images.SetSize(10, 10);
    // One 20 x 10 strip yields two 10 x 10 images: index 0 all First, index 1 all Second.
    images.AddMasked(*MakeBitmap(20, 10, [](int x, int) { return x < 10 ? First : Second; }), Magenta);
    const struct Case {
        const char* name;
        int index, disabledIndex;
        bool enabled;
        // clNone marks a case where no exact colour is expected, only that it is none of the plain
        // ones.
        TColor colour; // clNone: the image greyed
    } cases[] = {
        {"enabled", 0, 1, true, First},
        {"disabled: its own image", 0, 1, false, Second},
        {"disabled without one: the image greyed", 0, -1, false, clNone},
        {"no image", -1, 1, true, ButtonFrame(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = NewBitBtn();
        b->Props.Images = &images;
        b->Props.ImageIndex = c.index;
        b->Props.DisabledIndex = c.disabledIndex;
        b->Props.Margin = 4;
        b->SetEnabled(c.enabled);
        Skin<TSkinBitButton>(b);
        // Margin 4 places a 10 x 10 image at (4, 15), so (8, 20) lies inside it.
        const TColor seen = PixelAt(*PaintPicture(b->Handle()), 8, 20);
        if (c.colour == clNone) {
            // A greyed image must differ from both plain images and from the disabled frame around
            // it.
            for (TColor no : {First, Second, ButtonFrame(3)}) EXPECT_NE(seen, no);
        } else {
            EXPECT_EQ(seen, c.colour);
        }
        delete b;
    }
}

// A caption too long for its button breaks into lines at its spaces, on push and glyph buttons.
TEST_F(ButtonsTest, ALongCaptionIsBrokenIntoLines) {
    const wchar_t* const caption = L"MMMM MMMM MMMM";
    TBitmap measure(10, 10, pf24bit);
    SIZE line{};
    // The height of one "M" in the bitmap's font is the height of one line of caption.
    GetTextExtentPoint32W(measure.Canvas()->Handle(), L"M", 1, &line);
    for (bool glyphButton : {false, true}) {
        SCOPED_TRACE(glyphButton ? "glyph button" : "push button");
        // TTestBitBtn derives from TButton, so both kinds go through the same pointer and the same
        // checks.
        TButton* b = glyphButton ? NewBitBtn() : Add<TButton>(8, 8, 100, 40);
        // A 60 x 60 button cannot fit the three words on one line, so they must wrap, and the ink
        // must also stay within 60 columns.
        b->SetBounds(8, 8, 60, 60);
        b->SetCaption(caption);
        if (glyphButton)
            Skin<TSkinBitButton>(b);
        else
            Skin<TSkinButton>(b);
        const RECT ink = InkBox(*PaintPicture(b->Handle()), NormalText);
        EXPECT_GT(ink.bottom - ink.top, line.cy) << "more than one line";
        EXPECT_LE(ink.right - ink.left, 60);
        delete b;
    }
}

// The caption's place: centred (lifted by one), or from the left edge.
TEST_F(ButtonsTest, ButtonCaptionIsCentredOrLeftAndLiftedByOne) {
    constexpr TColor Ink = 0x102030;
    auto* s = Skin<TSkinButton>(Add<TButton>(8, 8, 100, 40));
    TBitmap measure(10, 10, pf24bit);
    RECT t{0, 0, 100, 40};
    // The "MM" box size is measured in the default font; its ink drawn in the box at (0, 0) on
    // white is the reference for both cases.
    measure.Canvas()->DrawText(L"MM", t, DT_WORDBREAK | DT_CALCRECT);
    const int tw = t.right - t.left, th = t.bottom - t.top;
    auto reference = SolidBitmap(120, 60, 0xFFFFFF);
    reference->Canvas()->Font()->SetColor(Ink);
    reference->Canvas()->Brush()->SetStyle(bsClear);
    reference->Canvas()->DrawText(L"MM", t, DT_WORDBREAK);
    const TColourSpan refInk = FindColour(*reference, RECT{0, 0, 120, 60}, Ink);
    // Returns the first row holding Ink, or 60 when there is none.
    auto firstRow = [&](TBitmap& b) {
        int y = 0;
        while (y < 60 && FindColour(b, RECT{0, y, 120, y + 1}, Ink).Count == 0) ++y;
        return y;
    };
    const struct {
        UINT align;
        int left, top;
    } cases[] = {{DT_CENTER, 10 + (100 - tw) / 2, 10 + (40 - th) / 2 - 1},
                 {DT_LEFT, 10, 10 + (40 - th) / 2 - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.align);
        auto picture = SolidBitmap(120, 60, 0xFFFFFF);
        picture->Canvas()->Font()->SetColor(Ink);
        s->Caption = L"MM";
        // The skinner's caption drawing is called directly on a white bitmap, with no button paint
        // around it.
        s->DrawButtonCaption(*picture->Canvas(), RECT{10, 10, 110, 50}, c.align);
        EXPECT_EQ(FindColour(*picture, RECT{0, 0, 120, 60}, Ink).Left, refInk.Left + c.left);
        EXPECT_EQ(firstRow(*picture), firstRow(*reference) + c.top);
    }
}

// Push buttons: what each input does to the frame, and that the control never sees the press.
TEST_F(ButtonsTest, PushButtonInputsAndTheirFrames) {
    const struct Case {
        const char* name;
        std::function<void(TButton*)> set;
        int frame;
        bool pressSeen = false;
    } cases[] = {
        {"default", [](TButton* b) { b->SetDefault(true); }, 5},
        {"default and focused: default wins",
         [](TButton* b) {
             b->SetDefault(true);
             SetFocus(b->Handle());
         },
         5},
        {"focused", [](TButton* b) { SetFocus(b->Handle()); }, 4},
        {"space held", [](TButton* b) { b->Perform(WM_KEYDOWN, VK_SPACE, 0); }, 2},
        {"space released",
         [](TButton* b) {
             b->Perform(WM_KEYDOWN, VK_SPACE, 0);
             b->Perform(WM_KEYUP, VK_SPACE, 0);
         },
         1},
        {"another key", [](TButton* b) { b->Perform(WM_KEYDOWN, 'A', 0); }, 1},
        {"double click",
         [](TButton* b) { SendMessageW(b->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5)); }, 2},
        {"mouse moved over", [](TButton* b) { b->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5)); }, 4},
        {"pressed, then the mouse left",
         [](TButton* b) {
             SendMessageW(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
             b->Perform(CM_MOUSELEAVE);
             // Taking the focus away too leaves nothing but the idle frame.
             SetFocus(nullptr);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = Add<TButton>(8, 8, 100, 40);
        b->HandleNeeded();
        // Declared before b is wrapped and outlives it, since b is deleted within the same
        // iteration, so the recorder never writes to a vector that is gone.
        std::vector<UINT> seen;
        // The recorder wraps the WindowProc the control had before the skinner is attached, and
        // counting presses there shows whether any reached the control.
        const TWndMethod own = b->WindowProc;
        b->WindowProc = [&seen, own](TMessage& m) {
            seen.push_back(m.Msg);
            own(m);
        };
        Skin<TSkinButton>(b);
        c.set(b);
        auto p = PaintPicture(b->Handle());
        EXPECT_EQ(PixelAt(*p, 50, 1), ButtonFrame(c.frame));
        for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK})
            EXPECT_EQ(std::count(seen.begin(), seen.end(), press), 0) << "the control saw a press";
        delete b;
    }
}

// Only one button is hot: the mouse moving over a second one sends the first its leave. Bare
// windows: a framework control makes itself hot on its own mouse enter first.
TEST_F(ButtonsTest, TheMouseOverAnotherButtonTakesTheHotStateOver) {
    HWND windows[2];
    TSkinButton* skinners[2];
    for (int i = 0; i < 2; ++i) {
        // Plain system button windows, one above the other 50 pixels apart, each with its own
        // push-button skinner attached to the fixture's skin and canvas.
        windows[i] = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 8, 8 + 50 * i,
                                     100, 40, form->Handle(), nullptr, nullptr, nullptr);
        skinners[i] = new TSkinButton(form.get());
        skinners[i]->AttachWindow(windows[i], skin.get(), skinForm->ControlCanvas(), skinForm.get());
    }
    SendMessageW(windows[0], WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(skinForm->HotControlSkinner, skinners[0]);
    EXPECT_EQ(PixelAt(*PaintPicture(windows[0]), 50, 1), ButtonFrame(4));
    // Moving over the second button must make it the hot skinner and repaint the first with the
    // idle frame.
    SendMessageW(windows[1], WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(skinForm->HotControlSkinner, skinners[1]);
    EXPECT_EQ(PixelAt(*PaintPicture(windows[0]), 50, 1), ButtonFrame(1));
    EXPECT_EQ(PixelAt(*PaintPicture(windows[1]), 50, 1), ButtonFrame(4));
    for (int i = 0; i < 2; ++i) {
        // Each skinner is deleted before its window is destroyed.
        delete skinners[i];
        DestroyWindow(windows[i]);
    }

    // A button disabled when it last painted does not become hot.
    auto* b = Add<TButton>(8, 8, 100, 40);
    Skin<TSkinButton>(b);
    b->SetEnabled(false);
    PaintPicture(b->Handle());
    // Cleared so that the check below sees only what the enter does, not the hot skinner left from
    // earlier.
    skinForm->HotControlSkinner = nullptr;
    b->Perform(CM_MOUSEENTER);
    EXPECT_EQ(skinForm->HotControlSkinner, nullptr);
}

// A bare "button" window: the skinner's click is a WM_COMMAND posted to the parent.
TEST_F(ButtonsTest, ABareButtonWindowIsClickedThroughItsParent) {
    HWND h = CreateWindowExW(0, L"BUTTON", L"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 8, 8, 100, 40,
                             form->Handle(), reinterpret_cast<HMENU>(77), nullptr, nullptr);
    auto* s = new TSkinButton(form.get());
    s->AttachWindow(h, skin.get(), skinForm->ControlCanvas(), skinForm.get());
    MSG msg;
    // Drains any WM_COMMAND already queued for the form, so the one peeked below can only come
    // from the click.
    while (PeekMessageW(&msg, form->Handle(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // The button-up is far outside the 100 x 40 window, yet the click is still expected to be
    // posted.
    SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    ASSERT_TRUE(PeekMessageW(&msg, form->Handle(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // The command's wParam carries the control id 77 given as the HMENU, with a zero high word,
    // which is the BN_CLICKED notification; lParam is the button window.
    EXPECT_EQ(msg.wParam, 77u);
    EXPECT_EQ(reinterpret_cast<HWND>(msg.lParam), h);
    delete s;
    DestroyWindow(h);
}

// A bare "button" window has no Font to read: its caption is in the font the window was given,
// whichever button skinner draws it.
TEST_F(ButtonsTest, ABareButtonWindowWritesInTheFontItWasGiven) {
    TFontHandle big(CreateFontW(-28, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                DEFAULT_PITCH, nullptr));
    TBitmap measure(10, 10, pf24bit);
    SIZE bigSize{}, plainSize{};
    GetTextExtentPoint32W(measure.Canvas()->Handle(), L"MM", 2, &plainSize);
    SelectObject(measure.Canvas()->Handle(), big.Get());
    GetTextExtentPoint32W(measure.Canvas()->Handle(), L"MM", 2, &bigSize);
    // The bold 28-pixel font must be clearly wider than the plain one, or the width check below
    // could not tell them apart.
    ASSERT_GT(bigSize.cx, plainSize.cx + 10);

    for (bool glyphSkinner : {false, true}) {
        SCOPED_TRACE(glyphSkinner ? "glyph button skinner" : "push button skinner");
        HWND h = CreateWindowExW(0, L"BUTTON", L"MM", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 8, 8, 100, 40,
                                 form->Handle(), nullptr, nullptr, nullptr);
        SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(big.Get()), FALSE);
        TSkinButton* s = glyphSkinner ? new TSkinBitButton(form.get()) : new TSkinButton(form.get());
        s->AttachWindow(h, skin.get(), skinForm->ControlCanvas(), skinForm.get());
        auto p = PaintPicture(h);
        const TColourSpan ink = FindColour(*p, RECT{0, 0, 100, 40}, NormalText);
        ASSERT_GT(ink.Count, 0);
        // The caption's ink width, counted as Right - Left + 1, must be past the midpoint of the
        // plain and big widths of "MM".
        EXPECT_GT(ink.Right - ink.Left + 1, (plainSize.cx + bigSize.cx) / 2)
            << "the caption is not in the big font";
        delete s;
        DestroyWindow(h);
    }
}

// The caption's colour by frame: a framework button keeps its font colour where the skin gives
// none; a bare window always takes the skin's colours, and its own grey.
TEST_F(ButtonsTest, PushButtonCaptionColours) {
    constexpr TColor FontColour = 0x0A0B0C, BareGrey = 0x808080;
    // Which colours the skin gives: 1 normal, 2 hot, 4 pressed.
    constexpr int All = 7, Normal = 1, Hot = 2, Pressed = 4;
    const struct Case {
        const char* name;
        bool bare;
        int given;
        int state; // 0 idle, 1 hot, 2 pressed, 3 disabled
        TColor colour;
    } cases[] = {
        {"idle", false, All, 0, NormalText},
        {"idle, no colour in the skin", false, 0, 0, FontColour},
        {"idle, all colours but its own", false, Hot | Pressed, 0, FontColour},
        {"hot", false, All, 1, HotText},
        {"hot, no colour in the skin", false, 0, 1, FontColour},
        {"hot, only its own colour", false, Hot, 1, HotText},
        {"hot, all colours but its own", false, Normal | Pressed, 1, FontColour},
        {"pressed", false, All, 2, PressedText},
        {"pressed, no colour in the skin", false, 0, 2, FontColour},
        {"pressed, only its own colour", false, Pressed, 2, PressedText},
        {"pressed, all colours but its own", false, Normal | Hot, 2, FontColour},
        {"disabled", false, All, 3, GreyText()},
        {"bare idle", true, 0, 0, NormalText},
        {"bare hot", true, 0, 1, HotText},
        {"bare pressed", true, 0, 2, PressedText},
        {"bare disabled", true, 0, 3, BareGrey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The skin's button data is shared by every case, and each case writes all three flags, so
        // no case inherits the previous one's.
        TDataSkinButton& b = *skin->Buttons;
        b.HasNormalColour2 = c.given & Normal;
        b.HasMouseOverColour2 = c.given & Hot;
        b.HasPressedColour2 = c.given & Pressed;
        HWND h = nullptr;
        TButton* control = nullptr;
        TSkinButton* s = nullptr;
        if (c.bare) {
            h = CreateWindowExW(0, L"BUTTON", L"MMMM", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 8, 8, 100, 40,
                                form->Handle(), nullptr, nullptr, nullptr);
            s = new TSkinButton(form.get());
            s->AttachWindow(h, skin.get(), skinForm->ControlCanvas(), skinForm.get());
        } else {
            control = Add<TButton>(8, 8, 100, 40);
            control->SetCaption(L"MMMM");
            // A colour none of the skin's text colours use, so its pixels show the framework
            // button's font colour was kept.
            control->Font()->SetColor(FontColour);
            h = control->Handle();
            s = Skin<TSkinButton>(control);
        }
        if (c.state == 1) SendMessageW(h, CM_MOUSEENTER, 0, 0);
        if (c.state == 2) SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        if (c.state == 3) EnableWindow(h, FALSE);
        auto p = PaintPicture(h);
        const RECT all{0, 0, 100, 40};
        // Every candidate other than the expected one must be absent, which also catches a caption
        // drawn in two colours.
        for (TColor other : {NormalText, HotText, PressedText, GreyText(), FontColour, BareGrey}) {
            if (other != c.colour) {
                EXPECT_EQ(FindColour(*p, all, other).Count, 0) << std::hex << other;
            }
        }
        EXPECT_GT(FindColour(*p, all, c.colour).Count, 0);
        if (c.bare) {
            delete s;
            DestroyWindow(h);
        } else {
            delete control;
        }
    }
}

class SpeedButtonsTest : public LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        button = Add<TTestSpeedButton>(8, 8, 100, 40);
        // The skinner is created with the button as its owner, which is why the freeing test below
        // deletes only the button.
        skinner = new TSkinSpeedButton(button);
        skinner->AttachGraphicControl(skinForm.get(), skin.get(), skinForm->ControlCanvas());
    }
    // What the button paints through its WindowProc.
    std::unique_ptr<TBitmap> Picture() {
        // Painted through Perform onto a green 100 x 40 bitmap the size of the button, so the
        // picture's coordinates are the button's own.
        auto p = SolidBitmap(100, 40, 0x00FF00);
        button->Perform(WM_PAINT, reinterpret_cast<WPARAM>(p->Canvas()->Handle()));
        return p;
    }
    TTestSpeedButton* button = nullptr;
    TSkinSpeedButton* skinner = nullptr;
};

TEST_F(SpeedButtonsTest, FramesFollowTheStateAndDownWinsEvenWhenDisabled) {
    const struct Case {
        const char* name;
        bool flat, down, enabled, hot, pressed;
        TColor colour;
    } cases[] = {
        {"idle", false, false, true, false, false, ButtonFrame(1)},
        {"hot", false, false, true, true, false, ButtonFrame(4)},
        {"pressed", false, false, true, true, true, ButtonFrame(2)},
        {"disabled", false, false, false, false, false, ButtonFrame(3)},
        {"down", false, true, true, false, false, ButtonFrame(2)},
        {"down and disabled", false, true, false, false, false, ButtonFrame(2)},
        {"flat and idle: only the face", true, false, true, false, false, TestFace},
        {"flat and hot", true, false, true, true, false, ButtonFrame(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->Flat = c.flat;
        button->Down = c.down;
        button->SetEnabled(c.enabled);
        // Each case starts with a leave, so the hot state of an earlier case does not carry into
        // it.
        button->Perform(CM_MOUSELEAVE);
        if (c.hot) button->Perform(CM_MOUSEENTER);
        if (c.pressed) button->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        auto p = Picture();
        EXPECT_EQ(PixelAt(*p, 50, 1), c.colour);
        // The bottom-right check at (98, 38) matters for the flat case, where only the face is
        // expected.
        EXPECT_EQ(PixelAt(*p, 98, 38), c.colour);
    }
    // After the last case the mouse is still entered; releasing with flat, down and enabled reset
    // must show the hot frame.
    button->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    button->Flat = false;
    button->Down = false;
    button->SetEnabled(true);
    EXPECT_EQ(PixelAt(*Picture(), 50, 1), ButtonFrame(4)) << "released: hot again";
}

TEST_F(SpeedButtonsTest, CaptionTakesTheTextColourOfItsFrameWithOrWithoutAGlyph) {
    button->CaptionText = L"MMMM";
    const struct Case {
        bool down, enabled, hot;
        TColor colour;
    } cases[] = {
        {false, true, false, NormalText},
        {false, true, true, HotText},
        {true, true, false, PressedText},
        {false, false, false, GreyText()},
    };
    // The first pass runs with no glyph; the second makes a one-cell glyph, which stays for all
    // its cases.
    for (int cells : {0, 1}) {
        if (cells) MakeGlyph(button->Props, cells);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (cells ? "glyph" : "no glyph") << " down " << c.down
                                            << " enabled " << c.enabled << " hot " << c.hot);
            button->Down = c.down;
            button->SetEnabled(c.enabled);
            button->Perform(CM_MOUSELEAVE);
            if (c.hot) button->Perform(CM_MOUSEENTER);
            ExpectOnlyTextColour(*Picture(), c.colour);
        }
    }
}

TEST_F(SpeedButtonsTest, AButtonFreedByItsOwnPressIsNotTouchedAfterwards) {
    // The control's own handling of the press frees it, and the skinner it owns, as a handler
    // that closes the form does.
    delete skinner;
    skinner = nullptr;
    TTestSpeedButton* victim = button;
    button = nullptr;
    bool freed = false;
    const TWndMethod own = victim->WindowProc;
    // On button-down the replacement frees the control instead of handling the press, and every
    // other message goes to the old WindowProc.
    victim->WindowProc = [&freed, victim, own](TMessage& m) {
        if (m.Msg != WM_LBUTTONDOWN) return own(m);
        freed = true;
        delete victim;
    };
    auto* s = new TSkinSpeedButton(victim);
    s->AttachGraphicControl(skinForm.get(), skin.get(), skinForm->ControlCanvas());
    victim->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(freed);
    // Freeing the button must also have taken its skinner off the skin form's list.
    EXPECT_TRUE(skinForm->SkinControlList.empty());
}

// The space key presses a speed button; a leave while it is hidden paints nothing; a release of
// the control takes the skinner off it.
TEST_F(SpeedButtonsTest, SpaceKeyHiddenLeaveAndRelease) {
    button->Perform(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(PixelAt(*Picture(), 50, 1), ButtonFrame(2));
    button->Perform(WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(PixelAt(*Picture(), 50, 1), ButtonFrame(1));

    ShowQuietly(*form);
    // The form is shown and pending messages are processed, so the paints below go to a visible
    // window.
    Pump();
    constexpr TColor Scribble = 0x00FF00;
    // Paints green over the button's area of the form and validates the whole form, so any colour
    // that appears afterwards was painted by the input itself.
    auto scribble = [&] {
        HDC dc = GetDC(form->Handle());
        TBrushHandle brush(CreateSolidBrush(static_cast<COLORREF>(Scribble)));
        const RECT area{8, 8, 108, 48};
        FillRect(dc, &area, brush.Get());
        ReleaseDC(form->Handle(), dc);
        ValidateRect(form->Handle(), nullptr);
    };
    // The button sits at (8, 8), so form point (58, 9) is the button's (50, 1), on its top edge.
    POINT at{58, 9};
    ClientToScreen(form->Handle(), &at);
    // Each input paints the shown button at once, with no paint message to wait for.
    const struct {
        const char* name;
        UINT msg;
        WPARAM wParam;
        int frame;
    } inputs[] = {{"space down", WM_KEYDOWN, VK_SPACE, 2}, {"space up", WM_KEYUP, VK_SPACE, 1},
                  {"mouse enter", CM_MOUSEENTER, 0, 4},    {"press", WM_LBUTTONDOWN, MK_LBUTTON, 2},
                  {"release", WM_LBUTTONUP, 0, 4},         {"mouse leave", CM_MOUSELEAVE, 0, 1}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        scribble();
        button->Perform(input.msg, input.wParam);
        EXPECT_EQ(FormPixel(form->Handle(), at), ButtonFrame(input.frame));
    }

    button->SetVisible(false);
    Pump();
    scribble();
    button->Perform(CM_MOUSELEAVE);
    EXPECT_EQ(FormPixel(form->Handle(), at), Scribble) << "nothing painted for a hidden button";
    button->SetVisible(true);

    // After the release, the skinner must report it is not hooked and the control must paint
    // OwnColour again.
    button->Perform(CM_RELEASE);
    EXPECT_FALSE(skinner->Hooked());
    EXPECT_EQ(PixelAt(*Picture(), 50, 1), TTestSpeedButton::OwnColour) << "the control paints itself again";
}

// The parent's own paint reaches the button through its WindowProc: the skin shows without a hover.
TEST_F(SpeedButtonsTest, TheParentsPaintShowsTheSkinnedButton) {
    auto p = PaintPicture(form->Handle());
    // The button is at (8, 8) on the form, so these are its (50, 1) and (98, 38).
    EXPECT_EQ(PixelAt(*p, 8 + 50, 8 + 1), ButtonFrame(1));
    EXPECT_EQ(PixelAt(*p, 8 + 98, 8 + 38), ButtonFrame(1));
}

TEST_F(SpeedButtonsTest, GlyphPlacementAndCells) {
    MakeGlyph(button->Props, 4);
    const struct Case {
        TTestLayout layout;
        int margin, spacing, x, y;
    } cases[] = {
        {blGlyphLeft, 4, -1, 4, 15},
        {blGlyphBottom, 4, -1, 45, 26},
        {blGlyphLeft, -1, 0, 46, 15}, // an automatic margin is one further
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " margin " << c.margin);
        button->Props.Layout = c.layout;
        button->Props.Margin = c.margin;
        button->Props.Spacing = c.spacing;
        auto p = Picture();
        EXPECT_EQ(PixelAt(*p, c.x, c.y), GlyphCell(1));
        EXPECT_EQ(PixelAt(*p, c.x + 9, c.y + 9), GlyphCell(1));
        EXPECT_NE(PixelAt(*p, c.x - 1, c.y), GlyphCell(1));
        EXPECT_NE(PixelAt(*p, c.x, c.y - 1), GlyphCell(1));
    }
    button->Props.Layout = blGlyphLeft;
    button->Props.Margin = 4;
    button->Props.Alignment = taCenter;
    // With centred alignment the glyph stays at the margin, where the bit button would use the
    // three-way split.
    EXPECT_EQ(PixelAt(*Picture(), 4, 15), GlyphCell(1)) << "a speed button knows no centring";
    button->Down = true;
    // (8, 20) lies inside the glyph at (4, 15), and Down alone selects cell 3.
    EXPECT_EQ(PixelAt(*Picture(), 8, 20), GlyphCell(3)) << "down shows the pressed cell";
}

} // namespace

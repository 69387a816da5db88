// Status bars (size grip, the last panel, panel styles, right to left, OnDrawPanel), progress bars
// of both orientations, the track bar's custom draw and the up-down's pressed arrows.
#include "controls3.h"

#include <commctrl.h>

namespace {

const char* const kBars = R"(object BarsForm: TForm
  ClientWidth = 420
  ClientHeight = 300
  object Grip: TStatusBar
    Panels = <
      item
        Width = 100
        Text = 'grip'
      end>
  end
  object NoGrip: TStatusBar
    SizeGrip = False
    Panels = <
      item
        Width = 100
        Text = 'plain'
      end>
  end
  object Styled: TStatusBar
    SizeGrip = False
    Panels = <
      item
        Width = 80
        Text = 'ab'
      end
      item
        Width = 80
        Text = 'ab'
        BiDiMode = bdRightToLeft
      end
      item
        Width = 80
        Text = 'ab'
        Alignment = taRightJustify
      end
      item
        Width = 80
        Text = 'ab'
        Alignment = taRightJustify
        BiDiMode = bdRightToLeft
      end
      item
        Width = 80
        Text = 'ab'
        Style = psOwnerDraw
      end>
  end
  object Horz: TProgressBar
    Left = 8
    Top = 8
    Width = 200
    Height = 16
  end
  object Vert: TProgressBar
    Left = 220
    Top = 8
    Width = 16
    Height = 200
    Orientation = pbVertical
  end
  object Track: TTrackBar
    Left = 8
    Top = 40
    Width = 200
    Height = 40
  end
  object TrackV: TTrackBar
    Left = 360
    Top = 8
    Width = 40
    Height = 200
    Orientation = trVertical
  end
  object Bevels: TStatusBar
    SizeGrip = False
    Panels = <
      item
        Width = 80
      end
      item
        Width = 80
        Bevel = pbRaised
      end
      item
        Width = 80
        Bevel = pbNone
      end
      item
        Width = 80
      end>
  end
  object UpDownV: TUpDown
    Left = 260
    Top = 8
    Width = 20
    Height = 40
  end
  object UpDownH: TUpDown
    Left = 300
    Top = 8
    Width = 40
    Height = 20
    Orientation = udHorizontal
  end
end
)";

class BarsTest : public LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        form = LoadForm(kBars);
        form->SetColor(FormColour);
    }
    template <class T> T* Get(const wchar_t* name) { return Find<T>(*form, name); }
    static RECT PanelRect(HWND bar, int i) {
        RECT r{};
        SendMessageW(bar, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
};

// The grip is checked as a 12 by 12 cell whose pixels all show frame 5, with every pixel just
// outside it showing something else; the width and height come from the window rectangle because
// the painted picture covers the whole window.
TEST_F(BarsTest, TheSizeGripIsFrame5OfTheExtraImagesInTheBottomRightCorner) {
    const HWND grip = Skin<TSkinStatusBar>(Get<TStatusBar>(L"Grip"))->Handle;
    RECT r;
    GetWindowRect(grip, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    auto p = PaintPicture(grip);
    // A 12 x 12 cell whose bottom-right pixel is (w - 2, h - 2).
    EXPECT_EQ(PixelAt(*p, w - 2, h - 2), GripFrame(5));
    // The cell's top-left pixel: the bottom-right pixel (w - 2) minus 11 gives w - 13, so the cell
    // spans columns w - 13 to w - 2.
    EXPECT_EQ(PixelAt(*p, w - 13, h - 13), GripFrame(5));
    // One pixel past the cell on each side: right, below, left and above, so the cell is no larger
    // than 12 by 12.
    EXPECT_NE(PixelAt(*p, w - 1, h - 2), GripFrame(5));
    EXPECT_NE(PixelAt(*p, w - 2, h - 1), GripFrame(5));
    EXPECT_NE(PixelAt(*p, w - 14, h - 2), GripFrame(5));
    EXPECT_NE(PixelAt(*p, w - 2, h - 14), GripFrame(5));

    // Reuses w and h measured on the Grip bar, so the check relies on both bars having the same
    // size on this form.
    const HWND plain = Skin<TSkinStatusBar>(Get<TStatusBar>(L"NoGrip"))->Handle;
    p = PaintPicture(plain);
    EXPECT_NE(PixelAt(*p, w - 2, h - 2), GripFrame(5)) << "no grip without SBARS_SIZEGRIP";
}

// The bar is given five parts ending at 300, narrower than the window (more than 340 wide), so a
// native bar would leave the strip past 300 outside any part.
TEST_F(BarsTest, TheLastPanelReachesTheEdgeWhereTheNativeOneStopsShort) {
    const HWND bar = Skin<TSkinStatusBar>(Get<TStatusBar>(L"Styled"))->Handle;
    int edges[] = {60, 120, 180, 240, 300};
    // SB_SETPARTS takes the count in wParam and an array of right edges in lParam; these override
    // the widths streamed from the form.
    SendMessageW(bar, SB_SETPARTS, 5, reinterpret_cast<LPARAM>(edges));
    RECT r;
    GetWindowRect(bar, &r);
    const int w = r.right - r.left;
    ASSERT_GT(w, 340);
    auto p = PaintPicture(bar);
    // Column 290 lies inside the last part (240 to 300); columns w - 30 and w - 3 lie past 300,
    // yet still show the panel frame because the skin stretches the last panel to the edge.
    EXPECT_EQ(PixelAt(*p, 290, 3), StatusFrame(1));
    EXPECT_EQ(PixelAt(*p, w - 30, 3), StatusFrame(1));
    EXPECT_EQ(PixelAt(*p, w - 3, 3), StatusFrame(1));
}

// Panels 0 to 3 of the Styled bar combine left or right alignment with left-to-right or
// right-to-left reading order; panel 4 is owner-drawn.
TEST_F(BarsTest, PanelsFollowTheirStyleAlignmentAndReadingOrder) {
    auto* bar = Get<TStatusBar>(L"Styled");
    const HWND h = Skin<TSkinStatusBar>(bar)->Handle;
    auto p = PaintPicture(h);
    // Where the text ("ab" in black) lies in each panel: left, right, right, left, none.
    const struct {
        int panel;
        bool right; // near the panel's right edge rather than its left
    } texts[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.panel);
        const RECT box = PanelRect(h, t.panel);
        // The span gives how many black pixels lie in the box and the leftmost and rightmost
        // columns among them.
        const TColourSpan span = FindColour(*p, box, 0x000000);
        ASSERT_GT(span.Count, 0);
        // The panel's middle column; for example, a panel from 80 to 160 has mid 120, and
        // right-placed text must start past it.
        const int mid = (box.left + box.right) / 2;
        if (t.right)
            EXPECT_GT(span.Left, mid);
        else
            EXPECT_LT(span.Right, mid);
    }
    EXPECT_EQ(FindColour(*p, PanelRect(h, 4), 0x000000).Count, 0) << "an owner-drawn panel shows no text";
    // Column left + 5 is inside the owner-drawn panel, where the skin's frame still shows even
    // though no text is drawn.
    EXPECT_EQ(PixelAt(*p, PanelRect(h, 4).left + 5, 3), StatusFrame(1)) << "but its background";
}

// The handler records each call, and fills only the owner-drawn panel with a marker colour so it
// can be seen on top of the skin.
TEST_F(BarsTest, OnDrawPanelIsCalledForEveryPanelAfterTheSkinOnTheBarsCanvas) {
    auto* bar = Get<TStatusBar>(L"Styled");
    constexpr TColor mark = 0x4080F0;
    std::vector<std::pair<int, RECT>> calls;
    bar->OnDrawPanel = [&](TCustomStatusBar* sender, TStatusPanel* panel, const RECT& rect) {
        EXPECT_EQ(sender, bar);
        calls.emplace_back(panel->Index(), rect);
        if (panel->Style() != psOwnerDraw) return;
        sender->Canvas()->Brush()->SetColor(mark);
        sender->Canvas()->FillRect(rect);
    };
    const HWND h = Skin<TSkinStatusBar>(bar)->Handle;
    auto p = PaintPicture(h);
    // Five calls means the skinned bar asks the handler for every panel, not only the owner-drawn
    // one, and in panel order.
    ASSERT_EQ(calls.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        RECT expected = PanelRect(h, i);
        // The rectangle handed to the handler is the part shrunk by one pixel on each side; for
        // example, a part {0, 0, 80, 20} gives {1, 1, 79, 19}.
        InflateRect(&expected, -1, -1);
        EXPECT_EQ(calls[i].first, i);
        EXPECT_TRUE(EqualRect(&calls[i].second, &expected));
    }
    const RECT owner = PanelRect(h, 4);
    // The marker in the middle of panel 4 shows that the handler drew after the skin had painted
    // the background.
    EXPECT_EQ(PixelAt(*p, owner.left + 5, (owner.top + owner.bottom) / 2), mark);
    // Panel 0 keeps the skin frame because the handler returns before filling for panels that are
    // not owner-drawn.
    EXPECT_EQ(PixelAt(*p, PanelRect(h, 0).left + 5, 3), StatusFrame(1));

    // A simple bar shows no panels: the handler is not asked.
    calls.clear();
    bar->SetSimplePanel(true);
    PaintPicture(h);
    EXPECT_TRUE(calls.empty());
}

// With no skinner attached, the native bar asks only for owner-drawn parts, so the handler fills
// whatever rectangle it is given.
TEST_F(BarsTest, WithoutASkinTheBarItselfAsksOnDrawPanelForOwnerDrawnPanels) {
    auto* bar = Get<TStatusBar>(L"Styled");
    constexpr TColor mark = 0x4080F0;
    std::vector<int> drawn;
    bar->OnDrawPanel = [&](TCustomStatusBar* sender, TStatusPanel* panel, const RECT& rect) {
        drawn.push_back(panel->Index());
        sender->Canvas()->Brush()->SetColor(mark);
        sender->Canvas()->FillRect(rect);
    };
    ShowQuietly(*form);
    // Calls made while the form was being shown are discarded, so only the paint below is counted.
    drawn.clear();
    auto p = PaintPicture(bar->Handle());
    // Only panel 4, the single owner-drawn panel, reaches the handler.
    ASSERT_EQ(drawn, std::vector<int>{4});
    const RECT owner = PanelRect(bar->Handle(), 4);
    EXPECT_EQ(PixelAt(*p, (owner.left + owner.right) / 2, (owner.top + owner.bottom) / 2), mark);
}

TEST_F(BarsTest, ProgressBarsOfBothOrientations) {
    auto* horz = Get<TProgressBar>(L"Horz");
    auto* vert = Get<TProgressBar>(L"Vert");
    const HWND hh = Skin<TSkinProgress>(horz)->Handle;
    const HWND vh = Skin<TSkinProgress>(vert)->Handle;
    // Range and position go to the windows straight, as any program may set them: a range that
    // ends at 0 fills nothing, whatever position the control keeps.
    const struct {
        int position, max;
        TColor low, high; // at the start and the end of the bar
    } cases[] = {{0, 100, ProgressFrame(1), ProgressFrame(1)},
                 {50, 100, ProgressFrame(2), ProgressFrame(1)},
                 {100, 100, ProgressFrame(2), ProgressFrame(2)},
                 {50, 0, ProgressFrame(1), ProgressFrame(1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " of " << c.max);
        for (HWND bar : {hh, vh}) {
            // PBM_SETRANGE32 takes the low end in wParam and the high end in lParam; the position
            // is sent after it so that it is set against the new range.
            SendMessageW(bar, PBM_SETRANGE32, 0, c.max);
            SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(c.position), 0);
        }
        auto p = PaintPicture(hh);
        // Columns 2 and 197 lie near the two ends of the 200-wide bar, and row 8 lies in the
        // middle of its 16 rows.
        EXPECT_EQ(PixelAt(*p, 2, 8), c.low);
        EXPECT_EQ(PixelAt(*p, 197, 8), c.high);
        // Row 15, the last of the 16, keeps the picture's starting colour, so the skin draws
        // nothing there.
        EXPECT_EQ(PixelAt(*p, 100, 15), 0x00FF00) << "the bottom row is left as it was";
        // A vertical bar fills from the bottom.
        p = PaintPicture(vh);
        // Row 197 is near the bottom, where a vertical bar starts filling, and row 2 is near the
        // top, where it ends.
        EXPECT_EQ(PixelAt(*p, 8, 197), c.low);
        EXPECT_EQ(PixelAt(*p, 8, 2), c.high);
        EXPECT_EQ(PixelAt(*p, 8, 199), 0x00FF00);
    }

    // Restores a range of 100 after the last case left both bars with a range ending at 0.
    for (HWND bar : {hh, vh}) SendMessageW(bar, PBM_SETRANGE32, 0, 100);

    // Blocks: a vertical bar is drawn as a horizontal one, blocks from the left, in the middle.
    TTestSkinParts blocks;
    // A skin whose progress element uses blocks; every skinner is pointed at it because each keeps
    // its own SkinData pointer rather than reading the fixture's skin.
    blocks.ProgressStyle = 1;
    skin = MakeTestSkin(blocks);
    for (auto* s : skinForm->SkinControlList) s->SkinData = skin.get();
    vert->SetPosition(50); // 8 of the 16 columns
    auto p = PaintPicture(vh);
    // Columns 1 and 7 fall within the 8 filled columns and column 13 does not; rows 20 and 180 lie
    // outside the middle band that holds the blocks.
    EXPECT_EQ(PixelAt(*p, 1, 100), ChunkColour);
    EXPECT_EQ(PixelAt(*p, 7, 100), ChunkColour);
    EXPECT_NE(PixelAt(*p, 13, 100), ChunkColour);
    EXPECT_NE(PixelAt(*p, 1, 20), ChunkColour);
    EXPECT_NE(PixelAt(*p, 1, 180), ChunkColour);

    // The blocks start past the bar's left edge: 100 of the 200 columns, from column 4 on.
    skin->Progress->LeftWidth = 4;
    horz->SetPosition(50);
    p = PaintPicture(hh);
    EXPECT_NE(PixelAt(*p, 3, 8), ChunkColour);
    EXPECT_EQ(PixelAt(*p, 4, 8), ChunkColour);
    EXPECT_EQ(PixelAt(*p, 103, 8), ChunkColour);
    EXPECT_NE(PixelAt(*p, 104, 8), ChunkColour);
    // The trough is the whole strip stretched: its second half shows at the bar's far end.
    EXPECT_EQ(PixelAt(*p, 190, 8), ProgressFrame(2));
    // The least position shows a block too.
    horz->SetPosition(1);
    p = PaintPicture(hh);
    EXPECT_EQ(PixelAt(*p, 4, 8), ChunkColour);
}

// A tab text wider than its tab: it starts 2 pixels in (and 1 more past the empty icon) and is cut
// at the tab's right edge.
TEST_F(BarsTest, ATabTextWiderThanItsTabStaysInside) {
    const wchar_t* const text = L"MMMMMMMMMMMMMMMM";
    // Draws the same text at the origin of a plain bitmap to learn how far its first ink lies from
    // the point where the text starts.
    auto reference = SolidBitmap(200, 30, 0xFFFFFF);
    reference->Canvas()->Brush()->SetStyle(bsClear);
    RECT whole{0, 0, 200, 30};
    reference->Canvas()->DrawText(text, whole, DT_SINGLELINE);
    const TColourSpan refInk = FindColour(*reference, RECT{0, 0, 200, 30}, 0x000000);
    // A skinner with no owner, made only to call its text helper; Enabled is set so the text is
    // drawn in the font colour rather than greyed.
    TSkinControl helper(nullptr);
    helper.Enabled = true;
    auto picture = SolidBitmap(100, 30, 0xFFFFFF);
    picture->Canvas()->Font()->SetColor(0x000000);
    // A box from column 10 to column 50 with no image list and image index -1.
    helper.DrawIconAndText(*picture->Canvas(), RECT{10, 0, 50, 30}, nullptr, -1, text, 1);
    const TColourSpan ink = FindColour(*picture, RECT{0, 0, 100, 30}, 0x000000);
    ASSERT_GT(ink.Count, 0);
    // Ink starts 10 (the box) + 3 (2 pixels in and 1 past the empty icon) + the reference's own
    // offset.
    EXPECT_EQ(ink.Left, 10 + 3 + refInk.Left);
    // The sixteen letters need far more than 40 columns, so ink stopping before 50 shows the text
    // is clipped at the box.
    EXPECT_LT(ink.Right, 50);
}

TEST_F(BarsTest, TrackBarDrawsOnlyTheThumbAndLeavesChannelAndTicsToTheControl) {
    // The vertical thumb strip in colours of its own: each bar shows which strip it took.
    constexpr TColor VertThumb = 0x5A4B3C;
    // Replaces the vertical thumb strip with one solid colour, so any thumb drawn from it is
    // exactly that colour.
    skin->TrackbarThumbVert->Bitmap.Assign(SolidBitmap(100, 11, VertThumb).get());
    const struct Case {
        const wchar_t* name;
        int w, h;
        TColor thumbColour;
    } cases[] = {{L"Track", 200, 40, ThumbFrame(2)}, {L"TrackV", 40, 200, VertThumb}};
    for (const Case& c : cases) {
        // Index 5 is the 'V' of "TrackV"; in "Track" it is the terminating zero.
        SCOPED_TRACE(testing::Message() << (c.name[5] == 'V' ? "vertical" : "horizontal"));
        auto* track = Get<TTrackBar>(c.name);
        const HWND h = Skin<TSkinTrackBar>(track)->Handle;
        RECT thumb;
        // TBM_GETTHUMBRECT gives the thumb's rectangle in client coordinates, which are also the
        // picture's coordinates.
        SendMessageW(h, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        auto picture = SolidBitmap(c.w, c.h, 0x00FF00);
        // Builds a custom-draw notification aimed at the picture's DC and delivers it as the
        // reflected CN_NOTIFY, returning the control's answer for that stage and item.
        auto draw = [&](DWORD stage, DWORD_PTR item) {
            NMCUSTOMDRAW cd{};
            cd.hdr.hwndFrom = h;
            cd.hdr.code = static_cast<UINT>(NM_CUSTOMDRAW);
            cd.dwDrawStage = stage;
            cd.dwItemSpec = item;
            cd.hdc = picture->Canvas()->Handle();
            return track->Perform(CN_NOTIFY, 0, reinterpret_cast<LPARAM>(&cd));
        };
        const RECT all{0, 0, c.w, c.h};
        // Prepaint must ask for per-item notifications; channel and tics return CDRF_DODEFAULT so
        // the native control draws them itself.
        EXPECT_EQ(draw(CDDS_PREPAINT, 0), CDRF_NOTIFYITEMDRAW);
        EXPECT_EQ(draw(CDDS_ITEMPREPAINT, TBCD_CHANNEL), CDRF_DODEFAULT);
        EXPECT_EQ(draw(CDDS_ITEMPREPAINT, TBCD_TICS), CDRF_DODEFAULT);
        // After the channel and tic stages every pixel is still the starting colour, so those
        // stages drew nothing.
        EXPECT_EQ(FindColour(*picture, all, 0x00FF00).Count, c.w * c.h) << "nothing drawn yet";
        EXPECT_EQ(draw(CDDS_ITEMPREPAINT, TBCD_THUMB), CDRF_SKIPDEFAULT);
        const TColourSpan span = FindColour(*picture, all, c.thumbColour);
        // The count equals the thumb's area and the span matches its left and right columns, so
        // the thumb fills exactly its rectangle and nothing else.
        EXPECT_EQ(span.Count, (thumb.right - thumb.left) * (thumb.bottom - thumb.top));
        EXPECT_EQ(span.Left, thumb.left);
        EXPECT_EQ(span.Right, thumb.right - 1);
    }
}

TEST_F(BarsTest, AnUpDownFreedByItsOwnPressOrReleaseIsNotTouchedAfterwards) {
    // The control's own handling frees it, and the skinner it owns, as a handler that closes the
    // form does.
    for (UINT msg : {WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        SCOPED_TRACE(msg);
        // A fresh up-down parented to the form and given a window handle, so messages can reach
        // it.
        auto* victim = new TUpDown(form.get());
        victim->SetParent(form.get());
        victim->SetBounds(260, 60, 20, 40);
        victim->HandleNeeded();
        bool freed = false;
        // The original WindowProc is kept so every other message is forwarded unchanged.
        const TWndMethod own = victim->WindowProc;
        // For the chosen message the replacement deletes the control inside its own message
        // handling, as a handler that closes the form would.
        victim->WindowProc = [&freed, victim, own, msg](TMessage& m) {
            if (m.Msg != msg) return own(m);
            freed = true;
            delete victim;
        };
        Skin<TSkinUpDown>(victim);
        // Point (10, 30) lies in the lower half of the 20 by 40 control; MK_LBUTTON is passed only
        // with the press.
        victim->Perform(msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(10, 30));
        EXPECT_TRUE(freed);
        // The empty list shows that the skinner was removed together with the control it skinned.
        EXPECT_TRUE(skinForm->SkinControlList.empty());
    }
}

TEST_F(BarsTest, PressingAnUpDownPressesTheHalfUnderTheCursorArrowAndAll) {
    TTestSkinParts parts;
    // A skin that also carries arrow glyph frames, so both the button and the arrow on it can be
    // checked.
    parts.UpDownGlyphs = true;
    skin = MakeTestSkin(parts);
    const struct Case {
        const wchar_t* name;
        POINT cursor;        // client point pressed: the middle line belongs to the second button
        POINT first, second; // centres of the two buttons
    } cases[] = {{L"UpDownV", {10, 20}, {10, 10}, {10, 30}}, {L"UpDownH", {20, 10}, {10, 10}, {30, 10}}};
    for (const Case& c : cases) {
        // Index 6 is the 'V' of "UpDownV" or the 'H' of "UpDownH".
        SCOPED_TRACE(testing::Message() << (c.name[6] == 'V' ? "vertical" : "horizontal"));
        auto* control = Get<TUpDown>(c.name);
        const HWND h = Skin<TSkinUpDown>(control)->Handle;
        // Paints the control and samples 6 pixels left of a button's centre for the button face
        // and the centre itself for the arrow.
        auto look = [&](POINT at) {
            auto p = PaintPicture(h);
            return std::pair{PixelAt(*p, at.x - 6, at.y), PixelAt(*p, at.x, at.y)}; // button, arrow
        };
        EXPECT_EQ(look(c.first), std::pair(UpDownFrame(1), UpDownGlyphFrame(1)));
        // Before any press, the second button already shows frame 5 while the first shows frame 1.
        EXPECT_EQ(look(c.second), std::pair(UpDownFrame(5), UpDownGlyphFrame(5)));
        POINT screen = c.cursor;
        ClientToScreen(h, &screen);
        // The real cursor is moved to the same point as the message's coordinates, so both agree
        // on which half is pressed.
        SetCursorPos(screen.x, screen.y);
        // A double click must press the second half just as a plain press does.
        for (UINT press : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
            SCOPED_TRACE(press);
            SendMessageW(h, press, MK_LBUTTON, MAKELPARAM(c.cursor.x, c.cursor.y));
            EXPECT_EQ(look(c.first), std::pair(UpDownFrame(1), UpDownGlyphFrame(1)));
            EXPECT_EQ(look(c.second), std::pair(UpDownFrame(6), UpDownGlyphFrame(6)));
            // After release the second button returns to frame 5, both face and arrow.
            SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(c.cursor.x, c.cursor.y));
            EXPECT_EQ(look(c.second), std::pair(UpDownFrame(5), UpDownGlyphFrame(5)));
        }
    }
}

// The shared text helpers: where the text goes in its box, and grey when disabled.
TEST_F(BarsTest, TextHelpersPlaceTheTextAndGreyItWhenDisabled) {
    constexpr TColor Ink = 0x102030;
    // The disabled colour the helpers are expected to use.
    const TColor grey = ColorToRGB(clBtnShadow);
    const RECT box{10, 5, 110, 45}; // 100 x 40
    TBitmap measure(10, 10, pf24bit);
    RECT t{0, 0, 100, 40};
    // DT_CALCRECT only measures: t becomes the size of the single-line text without drawing
    // anything.
    measure.Canvas()->DrawText(L"MM", t, DT_SINGLELINE | DT_CALCRECT);
    const int tw = t.right - t.left, th = t.bottom - t.top;
    using THelper = void (*)(TCanvas&, const RECT&, const std::wstring&, bool, UINT);
    const struct Case {
        const char* name;
        THelper helper;
        UINT align;
        bool enabled;
        int left, top; // where the measured text box goes
    } cases[] = {
        {"centred text, lifted by one", &DrawControlText, DT_CENTER, true, 10 + (100 - tw) / 2,
         5 + (40 - th) / 2 - 1},
        {"left text, lifted by one", &DrawControlText, DT_LEFT, true, 10, 5 + (40 - th) / 2 - 1},
        {"disabled", &DrawControlText, DT_LEFT, false, 10, 5 + (40 - th) / 2 - 1},
        {"centred both ways", &DrawCenteredText, DT_CENTER, true, 10 + (100 - tw) / 2, 5 + (40 - th) / 2},
        {"centred and disabled", &DrawCenteredText, DT_CENTER, false, 10 + (100 - tw) / 2, 5 + (40 - th) / 2},
    };
    // The ink of the text drawn at a known place, to compare with.
    auto reference = SolidBitmap(120, 50, 0xFFFFFF);
    reference->Canvas()->Font()->SetColor(Ink);
    reference->Canvas()->Brush()->SetStyle(bsClear);
    // The reference text is drawn at the origin, so its ink offsets are relative to where a text
    // box starts.
    RECT at{0, 0, tw, th};
    reference->Canvas()->DrawText(L"MM", at, DT_SINGLELINE);
    const TColourSpan refInk = FindColour(*reference, RECT{0, 0, 120, 50}, Ink);
    ASSERT_GT(refInk.Count, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = SolidBitmap(120, 50, 0xFFFFFF);
        TCanvas& canvas = *picture->Canvas();
        canvas.Font()->SetColor(Ink);
        canvas.Brush()->SetColor(TestFace);
        c.helper(canvas, box, L"MM", c.enabled, c.align);
        const TColor colour = c.enabled ? Ink : grey;
        // No pixel in the other colour: enabled text is not greyed and disabled text uses only
        // grey.
        EXPECT_EQ(FindColour(*picture, RECT{0, 0, 120, 50}, c.enabled ? grey : Ink).Count, 0);
        const TColourSpan ink = FindColour(*picture, RECT{0, 0, 120, 50}, colour);
        // The same number of ink pixels as the reference, so the glyphs are neither clipped nor
        // drawn twice.
        EXPECT_EQ(ink.Count, refInk.Count);
        // The brush colour is set to TestFace, so finding none of it proves the helper does not
        // fill the background.
        EXPECT_EQ(FindColour(*picture, RECT{0, 0, 120, 50}, TestFace).Count, 0) << "no background";
        EXPECT_EQ(ink.Left, refInk.Left + c.left);
        // Finds the first row holding the text colour in each picture; the difference must equal
        // the expected top of the text box.
        int top = 0;
        while (top < 50 && FindColour(*picture, RECT{0, top, 120, top + 1}, colour).Count == 0) ++top;
        int refTop = 0;
        while (refTop < 50 && FindColour(*reference, RECT{0, refTop, 120, refTop + 1}, Ink).Count == 0)
            ++refTop;
        EXPECT_EQ(top, refTop + c.top);
    }
}

// Each bevel with and without the skin's edges, and a bar in simple mode: one lowered panel over
// the whole bar with its simple text in the skin's text colour.
TEST_F(BarsTest, PanelBevelsAndTheSimpleBar) {
    constexpr TColor SkinText = 0x0C0D0E;
    // The skin's edge colour is used as the simple bar's text colour, checked in the last part of
    // this test.
    skin->StatusBarEdges->NormalColour2 = SkinText;
    const HWND bevels = Skin<TSkinStatusBar>(Get<TStatusBar>(L"Bevels"))->Handle;
    const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
    const struct {
        int panel;
        TColor withEdges, top, bottom; // without edges: top-left and bottom-right lines
    } cases[] = {{0, StatusFrame(1), shadow, light},
                 {1, StatusFrame(2), light, shadow},
                 {2, StatusFrame(3), TestFace, TestFace}};
    auto p = PaintPicture(bevels);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        const RECT box = PanelRect(bevels, c.panel);
        // Row 3 near the top, 5 columns into the panel, where the frame for that bevel shows.
        EXPECT_EQ(PixelAt(*p, box.left + 5, 3), c.withEdges);
    }
    TTestSkinParts parts;
    // A skin without status bar edges, so bevels are drawn as plain lines; every skinner is
    // pointed at it.
    parts.StatusBarEdges = false;
    auto plain = MakeTestSkin(parts);
    for (auto* s : skinForm->SkinControlList) s->SkinData = plain.get();
    p = PaintPicture(bevels);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        RECT box = PanelRect(bevels, c.panel);
        // The bottom-right line lies just past the part's reported right edge; for example, a
        // right edge of 80 becomes 82 and column 81 is checked.
        box.right += 2;
        const int y = (box.top + box.bottom) / 2;
        EXPECT_EQ(PixelAt(*p, box.left, y), c.top);
        EXPECT_EQ(PixelAt(*p, box.right - 1, y), c.bottom);
    }
    // Puts the original skin back before the simple-bar checks.
    for (auto* s : skinForm->SkinControlList) s->SkinData = skin.get();

    // A simple bar, and a bar without panels, which shows as one too.
    for (bool withPanels : {true, false}) {
        SCOPED_TRACE(withPanels ? "simple" : "no panels");
        auto* simple = Get<TStatusBar>(withPanels ? L"Styled" : L"Grip");
        if (withPanels)
            simple->SetSimplePanel(true);
        else
            simple->Panels()->Clear();
        simple->SetSimpleText(L"MMMM");
        const HWND h = Skin<TSkinStatusBar>(simple)->Handle;
        RECT r;
        GetWindowRect(h, &r);
        const int w = r.right - r.left, height = r.bottom - r.top;
        p = PaintPicture(h);
        EXPECT_EQ(PixelAt(*p, 3, 3), StatusFrame(1));
        // Column w - 30 still shows the frame, so the single panel spans the whole bar.
        EXPECT_EQ(PixelAt(*p, w - 30, 3), StatusFrame(1)) << "one panel over the whole bar";
        const TColourSpan ink = FindColour(*p, RECT{0, 0, w, height}, SkinText);
        EXPECT_GT(ink.Count, 0);
        auto reference = SolidBitmap(100, 30, 0xFFFFFF);
        // The reference uses the bar's own font so its ink offset matches the skinned text.
        reference->Canvas()->SetFont(simple->Font());
        reference->Canvas()->Font()->SetColor(SkinText);
        reference->Canvas()->Brush()->SetStyle(bsClear);
        RECT at{0, 0, 100, 30};
        reference->Canvas()->DrawText(L"MMMM", at, DT_LEFT);
        // The skinned text's first ink lies 2 columns further right than the reference drawn at
        // column 0.
        EXPECT_EQ(ink.Left, FindColour(*reference, RECT{0, 0, 100, 30}, SkinText).Left + 2)
            << "at the left, 2 in";
        // No black pixels: none of the panels' own texts is drawn in simple mode.
        EXPECT_EQ(FindColour(*p, RECT{0, 0, w, height}, 0x000000).Count, 0) << "no panel's text";
    }
}

// The small arrows of the plain up-down: each tip at the point given, nothing beyond it, and the
// sideways arrows' long edge on the side opposite the tip.
TEST_F(BarsTest, ArrowGlyphsPointTheirWay) {
    // Each case lists pixels that must be inked and pixels that must stay white around the point
    // (10, 10); case 0 has its tip at the point and widens downward, case 1 is its mirror, cases 2
    // and 3 point sideways, and case 4 draws nothing.
    constexpr int X = 10, Y = 10;
    const struct Case {
        int direction;
        std::vector<POINT> ink, blank;
    } cases[] = {
        {0, {{X, Y}, {X - 3, Y + 3}, {X + 3, Y + 3}}, {{X, Y - 1}, {X, Y + 4}}},
        {1, {{X, Y + 3}, {X - 3, Y}, {X + 3, Y}}, {{X, Y + 4}, {X, Y - 1}}},
        {2, {{X - 1, Y}, {X + 1, Y - 2}, {X + 1, Y + 2}}, {{X - 1, Y - 2}, {X - 2, Y}}},
        {3, {{X + 1, Y}, {X - 1, Y - 2}, {X - 1, Y + 2}}, {{X + 1, Y - 2}, {X + 2, Y}}},
        {4, {}, {{X, Y}, {X - 1, Y}, {X + 1, Y}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto picture = SolidBitmap(20, 20, 0xFFFFFF);
        picture->Canvas()->Pen()->SetColor(0x000000);
        DrawArrowGlyph(*picture->Canvas(), X, Y, c.direction);
        for (POINT at : c.ink) EXPECT_EQ(PixelAt(*picture, at.x, at.y), 0x000000) << at.x << "," << at.y;
        for (POINT at : c.blank) EXPECT_EQ(PixelAt(*picture, at.x, at.y), 0xFFFFFF) << at.x << "," << at.y;
    }
}

// The thumb strip by orientation, with a fallback to the horizontal one, and without any a plain
// rectangle outlined in the shadow colour.
TEST_F(BarsTest, TheThumbStripFollowsTheOrientationAndFallsBackToAPlainOutline) {
    constexpr TColor VertThumb = 0x5A4B3C;
    const struct Case {
        const char* name;
        const wchar_t* control;
        bool vert, horz;
        TColor edge, inside; // on the thumb's outline, and in its middle
    } cases[] = {
        {"vertical", L"TrackV", true, true, VertThumb, VertThumb},
        {"vertical without its own strip", L"TrackV", false, true, ThumbFrame(2), ThumbFrame(2)},
        {"horizontal", L"Track", true, true, ThumbFrame(2), ThumbFrame(2)},
        {"no strips", L"Track", false, false, TestShadow, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh skin for each case, because an earlier case may have freed a strip's image.
        skin = MakeTestSkin();
        skin->TrackbarThumbVert->Bitmap.Assign(SolidBitmap(100, 11, VertThumb).get());
        // Freeing the image removes that strip, so the vertical case falls back to the horizontal
        // strip and, with neither, to an outlined rectangle.
        if (!c.vert) skin->TrackbarThumbVert->Bitmap.FreeImage();
        if (!c.horz) skin->TrackbarThumbHorz->Bitmap.FreeImage();
        auto* track = Get<TTrackBar>(c.control);
        auto* s = Skin<TSkinTrackBar>(track);
        RECT thumb;
        SendMessageW(s->Handle, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        auto picture = SolidBitmap(200, 200, 0x00FF00);
        NMCUSTOMDRAW cd{};
        cd.hdr.hwndFrom = s->Handle;
        cd.hdr.code = static_cast<UINT>(NM_CUSTOMDRAW);
        cd.dwDrawStage = CDDS_ITEMPREPAINT;
        cd.dwItemSpec = TBCD_THUMB;
        cd.hdc = picture->Canvas()->Handle();
        // A notification that reaches the control itself is handled as the reflected one.
        EXPECT_EQ(track->Perform(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&cd)), CDRF_SKIPDEFAULT);
        // Samples the thumb's left edge and its centre; in the no-strips case they differ, outline
        // against a white interior.
        EXPECT_EQ(PixelAt(*picture, thumb.left, (thumb.top + thumb.bottom) / 2), c.edge);
        EXPECT_EQ(PixelAt(*picture, (thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2),
                  c.inside);
        // Deleting the skinner lets the next case attach a new one that uses the new skin.
        delete s;
    }
}

// Another skin: a shown track bar takes the focus, a hidden one does not.
TEST_F(BarsTest, ASkinChangeFocusesAShownTrackBar) {
    // The form is shown so that its controls can take the focus.
    form->Show();
    auto* shown = Get<TTrackBar>(L"Track");
    auto* hidden = Get<TTrackBar>(L"TrackV");
    hidden->SetVisible(false);
    auto* s1 = Skin<TSkinTrackBar>(shown);
    auto* s2 = Skin<TSkinTrackBar>(hidden);
    // The focus is put on the form first, so any move onto a track bar is caused by the skin
    // change.
    SetFocus(form->Handle());
    // The hidden bar's skin change leaves the focus where it was.
    s2->SkinChanged();
    EXPECT_NE(GetFocus(), hidden->Handle());
    s1->SkinChanged();
    EXPECT_EQ(GetFocus(), shown->Handle());
}

// Without the up-down elements: plain boxes in the face colour (the pressed one in the shadow
// colour), outlined and with an arrow in the dark shadow colour.
TEST_F(BarsTest, AnUpDownWithoutItsElementsIsDrawnPlain) {
    TTestSkinParts parts;
    parts.UpDown = false;
    skin = MakeTestSkin(parts);
    // The dark shadow colour taken from the skin's own colours, used for outlines and arrows.
    const TColor dark = ColorToRGB(skin->Colours.ButtonDkShadow);
    auto* control = Get<TUpDown>(L"UpDownV");
    auto* s = Skin<TSkinUpDown>(control);
    RECT client;
    GetClientRect(s->Handle, &client);
    ASSERT_EQ(client.bottom, 40);
    // Half the client width; in a 20-wide control, x is 10.
    const int x = client.right / 2; // boxes of 20 rows, centres at rows 10 and 30
    auto p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 3, 3), TestFace);
    EXPECT_EQ(PixelAt(*p, 3, 23), TestFace);
    // Column 0 on row 10 is the upper box's outline.
    EXPECT_EQ(PixelAt(*p, 0, 10), dark) << "the outline";
    // The up arrow's tip is 2 rows above the upper box's centre row 10, and row 12 below it is
    // plain face.
    EXPECT_EQ(PixelAt(*p, x, 8), dark) << "the up arrow's tip, 2 above the centre";
    EXPECT_EQ(PixelAt(*p, x, 12), TestFace);
    EXPECT_EQ(PixelAt(*p, x, 31), dark) << "the down arrow's tip";
    EXPECT_EQ(PixelAt(*p, x, 27), TestFace);
    POINT screen{x, 30};
    ClientToScreen(s->Handle, &screen);
    SetCursorPos(screen.x, screen.y);
    // A press at row 30 falls in the lower box, which then turns the shadow colour while the upper
    // box stays the face colour.
    SendMessageW(s->Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 30));
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 3, 3), TestFace);
    EXPECT_EQ(PixelAt(*p, 3, 23), TestShadow);
    SendMessageW(s->Handle, WM_LBUTTONUP, 0, MAKELPARAM(x, 30));

    // Drawn 1 pixel in (an edit's spin): the rim is the face colour.
    s->Inset = true;
    skin = MakeTestSkin();
    s->SkinData = skin.get();
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 0, 10), TestFace);
    EXPECT_EQ(PixelAt(*p, 1, 10), UpDownFrame(1));
    s->Inset = false;

    // Forced side by side: a left and a right box.
    skin = MakeTestSkin();
    s->SkinData = skin.get();
    // Forces the boxes side by side: column x / 2 (5) lies in the left box and x + x / 2 (15) in
    // the right one, both on row 20.
    s->ForceHorizontal = 1;
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, x / 2, 20), UpDownFrame(1));
    EXPECT_EQ(PixelAt(*p, x + x / 2, 20), UpDownFrame(5));
}

// A bare up-down window (a tab control's arrows) is erased white; a framework one is not erased.
TEST_F(BarsTest, OnlyABareUpDownIsErasedWhite) {
    auto* control = Get<TUpDown>(L"UpDownV");
    // The framework control gets its handle before its skinner is attached below.
    control->HandleNeeded();
    // A bare up-down made straight from the window class, with no framework object, skinned
    // through AttachWindow.
    HWND bare = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE, 300, 100, 20, 40,
                                form->Handle(), nullptr, nullptr, nullptr);
    auto* windowSkinner = new TSkinUpDown(form.get());
    windowSkinner->AttachWindow(bare, skin.get(), skinForm->ControlCanvas(), skinForm.get());
    Skin<TSkinUpDown>(control);
    for (HWND h : {bare, control->Handle()}) {
        SCOPED_TRACE(h == bare ? "bare" : "framework");
        auto picture = SolidBitmap(20, 40, 0x00FF00);
        // Both windows report the background as erased, but only the bare one paints it.
        EXPECT_EQ(SendMessageW(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(picture->Canvas()->Handle()), 0),
                  1);
        // The bare window's centre turns white; the framework one keeps the starting colour.
        EXPECT_EQ(PixelAt(*picture, 10, 20), h == bare ? 0xFFFFFF : 0x00FF00);
    }
    delete windowSkinner;
    DestroyWindow(bare);
}

// Without a Progress element the bar paints itself as it would unskinned.
TEST_F(BarsTest, AProgressBarWithoutItsElementPaintsItself) {
    TTestSkinParts parts;
    parts.Progress = false;
    skin = MakeTestSkin(parts);
    auto* skinned = Get<TProgressBar>(L"Horz");
    // An unskinned bar of the same size and position value, to compare with.
    auto* own = Add<TProgressBar>(8, 250, 200, 16);
    for (auto* bar : {skinned, own}) bar->SetPosition(50);
    Skin<TSkinProgress>(skinned);
    auto a = PaintPicture(skinned->Handle()), b = PaintPicture(own->Handle());
    // Compares every second column along row 8; ASSERT stops at the first column that differs and
    // reports it.
    for (int x = 0; x < 200; x += 2) ASSERT_EQ(PixelAt(*a, x, 8), PixelAt(*b, x, 8)) << x;
}

} // namespace

// A bare status bar window has no panels or Font to read: its parts, their texts and its font come
// from the window. Parts with and without text, the last reaching the edge; in simple mode, one
// panel with the simple text.
TEST_F(BarsTest, ABareStatusBarWindowIsReadFromTheWindow) {
    // A 24-pixel bold font without antialiasing, large enough to tell apart from the default font
    // by the width of its text.
    TFontHandle big(CreateFontW(-24, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                DEFAULT_PITCH, nullptr));
    HWND h = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, form->Handle(),
                             nullptr, nullptr, nullptr);
    // The font is given only to the window, which is where the skinner must read it from.
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(big.Get()), FALSE);
    // WM_SIZE lets the bar size itself to its parent, giving the width over 340 checked below.
    SendMessageW(h, WM_SIZE, 0, 0);
    int edges[] = {100, 200, 300};
    // Three parts ending at 100, 200 and 300; only parts 0 and 2 get text.
    SendMessageW(h, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    SendMessageW(h, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"MM"));
    SendMessageW(h, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(L"MM"));
    auto* s = new TSkinStatusBar(form.get());
    s->AttachWindow(h, skin.get(), skinForm->ControlCanvas(), skinForm.get());
    RECT r;
    GetWindowRect(h, &r);
    const int w = r.right - r.left, height = r.bottom - r.top;
    ASSERT_GT(w, 340);
    TBitmap measure(10, 10, pf24bit);
    SelectObject(measure.Canvas()->Handle(), big.Get());
    SIZE bigSize{};
    // The width of "MM" in the big font, used to tell this font's text from smaller text.
    GetTextExtentPoint32W(measure.Canvas()->Handle(), L"MM", 2, &bigSize);

    auto p = PaintPicture(h);
    EXPECT_EQ(PixelAt(*p, 150, 3), StatusFrame(1)) << "a part without text";
    EXPECT_EQ(PixelAt(*p, w - 3, 3), StatusFrame(1)) << "the last part reaches the edge";
    const struct {
        RECT part;
        bool text;
    } parts[] = {{{0, 0, 100, height}, true}, {{102, 0, 200, height}, false}, {{202, 0, 300, height}, true}};
    for (const auto& c : parts) {
        SCOPED_TRACE(c.part.left);
        const TColourSpan ink = FindColour(*p, c.part, 0x000000);
        if (!c.text) {
            EXPECT_EQ(ink.Count, 0);
            continue;
        }
        ASSERT_GT(ink.Count, 0);
        // The ink must be wider than three quarters of the big font's "MM"; for example, with a
        // width of 40 it must exceed 30 columns.
        EXPECT_GT(ink.Right - ink.Left + 1, bigSize.cx * 3 / 4) << "in the window's font";
    }

    SendMessageW(h, SB_SIMPLE, TRUE, 0);
    // SB_SIMPLEID sets the text shown in simple mode.
    SendMessageW(h, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(L"MMMM"));
    p = PaintPicture(h);
    EXPECT_EQ(PixelAt(*p, 150, 3), StatusFrame(1));
    const TColourSpan ink = FindColour(*p, RECT{0, 0, w, height}, 0x000000);
    ASSERT_GT(ink.Count, 0) << "the simple text";
    // Ink wider than one and a half times the two-letter width shows the four-letter simple text,
    // not a part's "MM".
    EXPECT_GT(ink.Right - ink.Left + 1, bigSize.cx * 3 / 2) << "four letters, not the two of a part";
    delete s;
    DestroyWindow(h);
}

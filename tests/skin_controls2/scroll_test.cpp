/*
 * Tests that the scroll-bar skinner covers the system's scroll bars with overlay windows, paints
 * them with the test skin's parts and passes presses back to the control. It covers memos, rich
 * edits, a bare edit window, scroll-bar controls and list views. SetUp loads a small form with a
 * memo and a rich edit and fills the memo so it has both bars. Each test attaches a skinner
 * through Skin() or an attach call, then reads form pixels at screen points and compares them with
 * the part frames the skin should show. Along turns a distance along a bar into a screen point
 * inside the rectangle GetScrollBarInfo reports. Press queues the moves and the release before it
 * sends the press, so the system's tracking loop finds them and returns.
 */
#include <string>
#include <vector>

#include "fixture2.h"

#include <commctrl.h>
#include <windowsx.h>
#include <screen.h>

#include "skin_controls/WinSubClass_Header.h"
#include "skin_data/SkinDraw.h"
#include "skin_controls/WinSubClass_Scroll.h"

namespace {

// A memo with both bars and no word wrap, so long lines also need a horizontal bar, and a rich
// edit of the same size beside it.
const char* const kForm = R"(object ScrollForm: TForm
  Caption = 'Scrolling'
  ClientWidth = 480
  ClientHeight = 360
  object Memo1: TMemo
    Left = 10
    Top = 10
    Width = 220
    Height = 200
    ScrollBars = ssBoth
    WordWrap = False
  end
  object RichEdit1: TRichEdit
    Left = 240
    Top = 10
    Width = 220
    Height = 200
    ScrollBars = ssBoth
  end
end
)";

// Builds count lines, each width copies of one letter, cycling a to z, each ended by CRLF;
// Lines(2, 3) gives "aaa\r\nbbb\r\n". SetUp's 60 lines of 80 overflow the 220 by 200 memo both
// ways.
std::wstring Lines(int count, int width) {
    std::wstring text;
    for (int i = 0; i < count; ++i) text += std::wstring(width, L'a' + i % 26) + L"\r\n";
    return text;
}

// Where a part of a bar lies on the screen.
POINT Along(const SCROLLBARINFO& info, bool vertical, int offset) {
    // The offset runs from the bar's top edge when vertical and its left edge otherwise, along the
    // bar's middle line; for a vertical bar spanning (100,20)-(117,220), offset 8 gives (108,28).
    const RECT& r = info.rcScrollBar;
    return vertical ? POINT{(r.left + r.right) / 2, r.top + offset}
                    : POINT{r.left + offset, (r.top + r.bottom) / 2};
}

// cbSize must be set before the call. rcScrollBar comes back in screen coordinates, which is why
// the tests work on screen points throughout; the thumb offsets are measured from the bar's start,
// which is what Along expects.
SCROLLBARINFO BarInfo(HWND window, bool vertical) {
    SCROLLBARINFO info{};
    info.cbSize = sizeof(info);
    GetScrollBarInfo(window, vertical ? OBJID_VSCROLL : OBJID_HSCROLL, &info);
    return info;
}

int ScrollPos(HWND window, bool vertical) {
    return GetScrollPos(window, vertical ? SB_VERT : SB_HORZ);
}

// Pumps first so pending paints have landed, then widens each COLORREF to TColor so a column read
// before a repaint can be compared with one read after it.
std::vector<TColor> BarColumn(HWND window) {
    Pump();
    const std::vector<COLORREF> column = VerticalBarColumn(window);
    return std::vector<TColor>(column.begin(), column.end());
}

// Adds lines one at a time, a few of them between two paints, as a log does.
void AddLines(TCustomMemo& box, int count) {
    for (int i = 0; i < count; ++i) {
        box.Lines()->Add(L"line " + std::to_wstring(i));
        if (i % 7 == 0) Pump();
    }
    Pump();
}

// Each test gets a fresh skin, form and skin form; pointers to the memo and rich edit are looked
// up by name and stay owned by the form.
class ScrollTest : public SkinControlTest {
protected:
    // The skin is made before the form so Skin() can use it, and the memo's text is set after the
    // form is shown and then pumped, so both memo bars exist before any test attaches a skinner.
    void SetUp() override {
        SkinControlTest::SetUp();
        skin = MakePartSkin();
        form = LoadForm(kForm);
        memo = Find<TMemo>(*form, L"Memo1");
        rich = Find<TRichEdit>(*form, L"RichEdit1");
        ShowQuietly(*form);
        memo->SetText(Lines(60, 80));
        Pump();
    }
    // The form, and with it its controls, is freed before the base fixture tears down.
    void TearDown() override {
        form.reset();
        SkinControlTest::TearDown();
    }
    // Builds a skinner for the control and attaches it with the fixture's current skin, skin form
    // and that form's canvas. The pump lets the overlays be placed and painted before the caller
    // reads pixels. Replacing skin first gives the next skinner a different skin.
    TSkinScrollbar* Skin(TWinControl* control) {
        auto* s = new TSkinScrollbar(control);
        s->AttachScrollControl(control, skin.get(), &skinForm, skinForm.ControlCanvas());
        Pump();
        return s;
    }
    // A press on the overlay at a screen point, with the moves and the release that the system's
    // tracking loop will find waiting (client points of the target).
    void Press(TWScrollbar& bar, POINT screen, std::initializer_list<POINT> movesTo = {}) {
        // Moves and the release are posted to the target control in its client coordinates. They
        // are queued before the press so the tracking loop the press starts finds them waiting and
        // ends instead of waiting for the real mouse.
        for (POINT to : movesTo) {
            ScreenToClient(bar.Target, &to);
            PostMessageW(bar.Target, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        }
        // With no moves the release lands where the press was.
        POINT last = movesTo.size() ? *(movesTo.end() - 1) : screen;
        ScreenToClient(bar.Target, &last);
        PostMessageW(bar.Target, WM_LBUTTONUP, 0, MAKELPARAM(last.x, last.y));
        // The press itself is sent to the overlay in the overlay's own client coordinates and
        // returns only after the queued release has been handled.
        POINT local = screen;
        ScreenToClient(bar.Handle(), &local);
        SendMessageW(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(local.x, local.y));
        Pump();
    }
    TColor At(POINT screen) { return FormPixel(form->Handle(), screen); }
    std::unique_ptr<TSkinData> skin;
    std::unique_ptr<TForm> form;
    TMemo* memo = nullptr;
    TRichEdit* rich = nullptr;
    // The skin form every attach call registers with; SkinControlList counts the skinners still
    // attached.
    TWinSkinForm skinForm{nullptr};
};

TEST_F(ScrollTest, OverlaysLieOverBothBarsAndPaintArrowsTrackThumbAndSizeBox) {
    TSkinScrollbar* s = Skin(memo);
    ASSERT_TRUE(s->VertScrollbar && s->HorzScrollbar);
    // SM_CXHSCROLL is used as the arrow length on both bars, and the checks sample half an arrow
    // in from each end.
    const int a = GetSystemMetrics(SM_CXHSCROLL);
    for (bool vertical : {true, false}) {
        TWScrollbar& bar = vertical ? *s->VertScrollbar : *s->HorzScrollbar;
        const SCROLLBARINFO info = BarInfo(memo->Handle(), vertical);
        ASSERT_TRUE(bar.Placed) << vertical;
        RECT overlay;
        GetWindowRect(bar.Handle(), &overlay);
        // The overlay must cover exactly the rectangle the system reports for the bar.
        EXPECT_TRUE(EqualRect(&overlay, &info.rcScrollBar)) << vertical;
        EXPECT_EQ(GetParent(bar.Handle()), GetParent(memo->Handle()));
        bool above = false;
        // GW_HWNDPREV walks up the z-order from the memo, so finding the overlay among the memo's
        // earlier siblings means it is drawn above the memo.
        for (HWND w = GetWindow(memo->Handle(), GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV))
            above = above || w == bar.Handle();
        EXPECT_TRUE(above) << vertical;
        const int length = vertical ? info.rcScrollBar.bottom - info.rcScrollBar.top
                                    : info.rcScrollBar.right - info.rcScrollBar.left;
        // Arrow frames: 9 and 13 are the vertical up and down arrows, 1 and 5 the horizontal left
        // and right arrows; thumbs and tracks use frame 1 when enabled.
        EXPECT_EQ(At(Along(info, vertical, a / 2)), PartFrame(pkArrow, vertical ? 9 : 1));
        EXPECT_EQ(At(Along(info, vertical, length - a / 2)), PartFrame(pkArrow, vertical ? 13 : 5));
        EXPECT_EQ(At(Along(info, vertical, (info.xyThumbTop + info.xyThumbBottom) / 2)),
                  PartFrame(vertical ? pkVertThumb : pkHorzThumb, 1));
        // Two pixels before the last arrow is track, since at position 0 the thumb sits at the
        // bar's start.
        EXPECT_EQ(At(Along(info, vertical, length - a - 2)),
                  PartFrame(vertical ? pkVertTrack : pkHorzTrack, 1));
    }
    // The size box between the bars.
    const SCROLLBARINFO v = BarInfo(memo->Handle(), true), h = BarInfo(memo->Handle(), false);
    // The size box lies where the vertical bar's column meets the horizontal bar's row, and the
    // face colour must show there.
    EXPECT_EQ(At(POINT{(v.rcScrollBar.left + v.rcScrollBar.right) / 2,
                       (h.rcScrollBar.top + h.rcScrollBar.bottom) / 2}),
              TestFace);
}

// The parts lie in a band as thick as the arrow strip, unless the strip is more than 3 pixels
// thinner than the bar: then they are stretched across the whole bar.
TEST_F(ScrollTest, AThinArrowStripIsStretchedAcrossTheBarOnlyWhenMuchThinner) {
    // With a 17-pixel arrow length the cases are 15 (2 thinner, kept in a band) and 12 (5 thinner,
    // stretched). The right edge at mid-arrow height shows the arrow only when stretched and the
    // face otherwise.
    const int a = GetSystemMetrics(SM_CXHSCROLL);
    const struct {
        int height;
        bool stretched;
    } cases[] = {{a - 2, false}, {a - 5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        skin = MakePartSkin({.ArrowHeight = c.height});
        TSkinScrollbar* s = Skin(memo);
        ASSERT_TRUE(s->VertScrollbar->Placed);
        const SCROLLBARINFO info = BarInfo(memo->Handle(), true);
        const POINT edge{info.rcScrollBar.right - 1, info.rcScrollBar.top + a / 2};
        // The check needs the bar at least as wide as the arrow length, or the edge pixel would
        // fall inside the band either way.
        ASSERT_GE(info.rcScrollBar.right - info.rcScrollBar.left, a);
        EXPECT_EQ(At(edge), c.stretched ? PartFrame(pkArrow, 9) : TestFace);
        // Each case unskins and frees its skinner before the next attaches a new one with the next
        // skin.
        s->Unskin();
        delete s;
    }
}

// A see-through track lets the bar's face show where its frame is magenta.
TEST_F(ScrollTest, ASeeThroughTrackShowsTheFaceWhereItIsMagenta) {
    const int a = GetSystemMetrics(SM_CXHSCROLL);
    // A frame that is all magenta, so the transparency flag alone decides what the track shows.
    skin->VertScroll->Bitmap.Assign(SolidBitmap(4 * a, 20, 0xFF00FF).get());
    for (int trans : {1, 0}) {
        SCOPED_TRACE(trans);
        skin->VertScroll->Trans = trans;
        TSkinScrollbar* s = Skin(memo);
        ASSERT_TRUE(s->VertScrollbar->Placed);
        const SCROLLBARINFO info = BarInfo(memo->Handle(), true);
        const int length = info.rcScrollBar.bottom - info.rcScrollBar.top;
        // Trans 1 lets the face through, trans 0 paints the magenta as it is.
        EXPECT_EQ(At(Along(info, true, length - a - 2)), trans ? TestFace : static_cast<TColor>(0xFF00FF));
        s->Unskin();
        delete s;
    }
}

// The vertical track is laid with the horizontal track's tile mode: tiled or stretched, a frame whose
// rows all differ shows which.
TEST_F(ScrollTest, BothTracksTakeTheHorizontalTracksTileMode) {
    const int a = GetSystemMetrics(SM_CXHSCROLL);
    // Every row of this frame differs in red and blue, so a tiled and a stretched track give
    // different pixels down the bar.
    TDataSkinObject& track = *skin->VertScroll;
    track.Bitmap.Assign(MakeBitmap(4 * a, 20, [](int, int y) {
                            return static_cast<TColor>(RGB(12 * y, 40, 230 - 11 * y));
                        }).get());
    for (int tile : {1, 0}) {
        SCOPED_TRACE(tile);
        // The vertical track's own Tile is set opposite to the horizontal one's, so a bar that
        // used its own flag would match the wrong reference.
        skin->HorzScroll->Tile = tile;
        track.Tile = 1 - tile;
        TSkinScrollbar* s = Skin(memo);
        ASSERT_TRUE(s->VertScrollbar->Placed);
        const SCROLLBARINFO info = BarInfo(memo->Handle(), true);
        const int length = info.rcScrollBar.bottom - info.rcScrollBar.top;
        // The track's extent between the two arrows, at the origin, a pixels wide.
        const RECT laid{0, 0, a, length - 2 * a};
        TBitmap tiled(laid.right, laid.bottom, pf24bit), stretched(laid.right, laid.bottom, pf24bit);
        // Both references use the same frame and margins and differ only in the eighth argument,
        // giving the tiled and the stretched laying.
        DrawSkinFrame(tiled.Canvas()->Handle(), laid, track.Bitmap, track.Margins(), 1, 4, false, true,
                      false);
        DrawSkinFrame(stretched.Canvas()->Handle(), laid, track.Bitmap, track.Margins(), 1, 4, false, false,
                      false);
        const int x = (info.rcScrollBar.right - info.rcScrollBar.left) / 2;
        int differ = 0, wrong = 0;
        // Samples every third pixel from just past the thumb to the track's end; d is in track
        // coordinates, so a + d is the bar offset. With thumb bottom 40 and a 17, d starts at 25,
        // offset 42.
        for (int d = info.xyThumbBottom - a + 2; d < laid.bottom - 1; d += 3) {
            const TColor t = PixelAt(tiled, x, d), st = PixelAt(stretched, x, d);
            differ += t != st ? 1 : 0;
            wrong += At(Along(info, true, a + d)) != (tile ? t : st) ? 1 : 0;
        }
        // More than three differing samples prove this stretch of track tells the two layings
        // apart, so no wrong sample means the right mode.
        EXPECT_GT(differ, 3);
        EXPECT_EQ(wrong, 0);
        s->Unskin();
        delete s;
    }
}

// A press and a release on a window bar's overlay reach the control as the system's own non-client
// messages on that bar, at the screen point pressed.
TEST_F(ScrollTest, PressesReachTheControlAsItsOwnBarPresses) {
    TSkinScrollbar* s = Skin(memo);
    struct TSeen {
        UINT msg;
        WPARAM hit;
        POINT at;
    };
    std::vector<TSeen> seen;
    // The memo's handler is wrapped to record the non-client button messages it receives, then
    // passes every message on; it is put back at the end of the test.
    TWndMethod own = memo->WindowProc;
    memo->WindowProc = [&seen, own](TMessage& m) {
        if (m.Msg == WM_NCLBUTTONDOWN || m.Msg == WM_NCLBUTTONUP)
            seen.push_back({m.Msg, m.WParam, POINT{GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)}});
        own(m);
    };
    for (bool vertical : {true, false}) {
        SCOPED_TRACE(vertical);
        TWScrollbar& bar = vertical ? *s->VertScrollbar : *s->HorzScrollbar;
        const SCROLLBARINFO info = BarInfo(memo->Handle(), vertical);
        const int length = vertical ? info.rcScrollBar.bottom - info.rcScrollBar.top
                                    : info.rcScrollBar.right - info.rcScrollBar.left;
        // Three pixels before the end lies on the last arrow.
        const POINT at = Along(info, vertical, length - 3);
        seen.clear();
        Press(bar, at);
        ASSERT_FALSE(seen.empty());
        // Non-client mouse messages carry screen coordinates, so the recorded point must equal the
        // pressed screen point, with HTVSCROLL or HTHSCROLL as the hit code.
        EXPECT_EQ(seen.front().msg, static_cast<UINT>(WM_NCLBUTTONDOWN));
        EXPECT_EQ(seen.front().hit, static_cast<WPARAM>(vertical ? HTVSCROLL : HTHSCROLL));
        EXPECT_EQ(seen.front().at.x, at.x);
        EXPECT_EQ(seen.front().at.y, at.y);

        // A release that reaches the overlay itself is handed on too.
        seen.clear();
        POINT local = at;
        ScreenToClient(bar.Handle(), &local);
        // Sent straight to the overlay, not through Press, so exactly one WM_NCLBUTTONUP must
        // result.
        SendMessageW(bar.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(local.x, local.y));
        Pump();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].msg, static_cast<UINT>(WM_NCLBUTTONUP));
        EXPECT_EQ(seen[0].hit, static_cast<WPARAM>(vertical ? HTVSCROLL : HTHSCROLL));
        EXPECT_EQ(seen[0].at.x, at.x);
        EXPECT_EQ(seen[0].at.y, at.y);
    }
    memo->WindowProc = own;
}

// A control skinned while it is hidden shows no overlay until it is shown.
TEST_F(ScrollTest, AControlSkinnedWhileHiddenShowsItsOverlaysOnlyOnceShown) {
    // Hidden before the skinner is attached.
    memo->Hide();
    TSkinScrollbar* s = Skin(memo);
    EXPECT_FALSE(IsWindowVisible(s->VertScrollbar->Handle()));
    EXPECT_FALSE(IsWindowVisible(s->HorzScrollbar->Handle()));
    memo->Show();
    Pump();
    EXPECT_TRUE(IsWindowVisible(s->VertScrollbar->Handle()));
}

TEST_F(ScrollTest, ArrowsPagesAndThumbDraggingMoveTheScrollPosition) {
    TSkinScrollbar* s = Skin(memo);
    HWND window = memo->Handle();
    TWScrollbar& vert = *s->VertScrollbar;
    const int a = GetSystemMetrics(SM_CXHSCROLL);
    SCROLLBARINFO info = BarInfo(window, true);
    const int length = info.rcScrollBar.bottom - info.rcScrollBar.top;
    // The memo starts at the top, so each arrow press below changes the position by exactly one
    // line.
    ASSERT_EQ(ScrollPos(window, true), 0);

    Press(vert, Along(info, true, length - a / 2)); // down arrow
    EXPECT_EQ(ScrollPos(window, true), 1);
    // After the press returns, the overlay's press state is cleared back to SB_ENDSCROLL and not
    // pressed.
    EXPECT_EQ(vert.PressedPart, SB_ENDSCROLL);
    EXPECT_FALSE(vert.Pressed);
    Press(vert, Along(info, true, a / 2)); // up arrow
    EXPECT_EQ(ScrollPos(window, true), 0);

    // Re-read because the thumb moved with the position.
    info = BarInfo(window, true);
    // Just before the down arrow and below the thumb, so this is a page step and moves more than
    // one line.
    Press(vert, Along(info, true, length - a - 3)); // page after the thumb
    const int afterPage = ScrollPos(window, true);
    EXPECT_GT(afterPage, 1);

    // Dragging the thumb to the bar's end scrolls to the last page; the overlay paints it there.
    info = BarInfo(window, true);
    const int thumb = (info.xyThumbTop + info.xyThumbBottom) / 2;
    // Presses mid-thumb, moves 20 pixels down, then to the bar's very end, beyond the track; the
    // thumb is expected to stop where the last arrow begins, at length - a.
    Press(vert, Along(info, true, thumb), {Along(info, true, thumb + 20), Along(info, true, length)});
    info = BarInfo(window, true);
    EXPECT_GT(ScrollPos(window, true), afterPage);
    EXPECT_EQ(info.xyThumbBottom, length - a);
    EXPECT_EQ(At(Along(info, true, info.xyThumbBottom - 2)), PartFrame(pkVertThumb, 1));
    // With the thumb at the end, just below the up arrow is track.
    EXPECT_EQ(At(Along(info, true, a + 2)), PartFrame(pkVertTrack, 1));

    // The horizontal bar too.
    TWScrollbar& horz = *s->HorzScrollbar;
    info = BarInfo(window, false);
    const int width = info.rcScrollBar.right - info.rcScrollBar.left;
    Press(horz, Along(info, false, width - a / 2));
    EXPECT_GT(ScrollPos(window, false), 0);
}

TEST_F(ScrollTest, ScrollMessagesMarkThePressedPartAndTheThumbFollowsTheCursor) {
    TSkinScrollbar* s = Skin(memo);
    TWScrollbar& vert = *s->VertScrollbar;
    const SCROLLBARINFO info = BarInfo(memo->Handle(), true);
    const int length = info.rcScrollBar.bottom - info.rcScrollBar.top;
    const int a = GetSystemMetrics(SM_CXHSCROLL);

    // Pressed arrows show their pressed frames while the system's loop runs.
    vert.Pressed = true;
    SendMessageW(memo->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(vert.PressedPart, SB_LINEDOWN);
    // Pressed arrows use the frame after their normal one: 13 becomes 14, 9 becomes 10, 5 becomes
    // 6.
    EXPECT_EQ(At(Along(info, true, length - a / 2)), PartFrame(pkArrow, 14));
    SendMessageW(memo->Handle(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_EQ(At(Along(info, true, a / 2)), PartFrame(pkArrow, 10));
    // The horizontal bar's own messages mark its own overlay.
    TWScrollbar& horz = *s->HorzScrollbar;
    const SCROLLBARINFO across = BarInfo(memo->Handle(), false);
    const int width = across.rcScrollBar.right - across.rcScrollBar.left;
    horz.Pressed = true;
    SendMessageW(memo->Handle(), WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(horz.PressedPart, SB_LINEDOWN);
    EXPECT_EQ(At(Along(across, false, width - a / 2)), PartFrame(pkArrow, 6));
    EXPECT_EQ(At(Along(info, true, a / 2)), PartFrame(pkArrow, 10)) << "the vertical bar keeps its part";
    horz.Pressed = false;
    SendMessageW(memo->Handle(), WM_HSCROLL, SB_ENDSCROLL, 0);

    // A dragged thumb is painted under the cursor, pressed, and clamped between the arrows.
    const SCROLLBARINFO now = BarInfo(memo->Handle(), true);
    const int size = now.xyThumbBottom - now.xyThumbTop;
    // Fakes a thumb drag: the press began with the thumb where it is now, and the cursor is made
    // to sit 1000 pixels below the press point, so the thumb is pushed far past the track and must
    // be clamped to end at length - a, its middle at length - a - size / 2.
    vert.PressThumbStart = now.xyThumbTop;
    vert.ThumbStart = now.xyThumbTop;
    vert.ThumbEnd = now.xyThumbBottom;
    GetCursorPos(&vert.PressCursor);
    vert.PressCursor.y -= 1000; // the cursor is far below where the press was
    SendMessageW(memo->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    EXPECT_EQ(vert.PressedPart, SB_THUMBTRACK);
    EXPECT_EQ(At(Along(info, true, length - a - size / 2)), PartFrame(pkVertThumb, 2));
    vert.Pressed = false;
    SendMessageW(memo->Handle(), WM_VSCROLL, SB_ENDSCROLL, 0);
    // Once tracking ends the down arrow returns to its normal frame.
    EXPECT_EQ(At(Along(info, true, length - a / 2)), PartFrame(pkArrow, 13));
}

TEST_F(ScrollTest, DisabledShortHiddenAndUnskinnedBars) {
    TSkinScrollbar* s = Skin(memo);
    TWScrollbar& vert = *s->VertScrollbar;
    const int a = GetSystemMetrics(SM_CXHSCROLL);

    // Disabled (the text needs no scrolling): track frame 3, no thumb.
    memo->SetText(L"x");
    Pump();
    SCROLLBARINFO info = BarInfo(memo->Handle(), true);
    ASSERT_TRUE(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE);
    const int length = info.rcScrollBar.bottom - info.rcScrollBar.top;
    for (int y = a + 1; y < length - a; y += 7)
        EXPECT_EQ(At(Along(info, true, y)), PartFrame(pkVertTrack, 3)) << y;
    memo->SetText(Lines(60, 80));

    // Shorter than two arrows: two half arrows, no track.
    memo->SetHeight(a + a / 2 + 8);
    Pump();
    info = BarInfo(memo->Handle(), true);
    const int shortLength = info.rcScrollBar.bottom - info.rcScrollBar.top;
    ASSERT_LT(shortLength, 2 * a);
    ASSERT_TRUE(vert.Placed);
    // Each end shows its own half arrow: the first pixel is the up arrow, the second-last the down
    // arrow.
    EXPECT_EQ(At(Along(info, true, 1)), PartFrame(pkArrow, 9));
    EXPECT_EQ(At(Along(info, true, shortLength - 2)), PartFrame(pkArrow, 13));

    // Hidden with the control, shown again with it.
    memo->Hide();
    EXPECT_FALSE(IsWindowVisible(vert.Handle()));
    // Hiding the control also clears Placed on the overlay.
    EXPECT_FALSE(vert.Placed);
    memo->Show();
    Pump();
    EXPECT_TRUE(IsWindowVisible(vert.Handle()));

    // Unskinning frees both overlay windows and gives the control its WindowProc back.
    const HWND v = vert.Handle(), h = s->HorzScrollbar->Handle();
    s->Unskin();
    EXPECT_FALSE(IsWindow(v));
    EXPECT_FALSE(IsWindow(h));
    delete s;
    // Runs through the memo's WindowProc after the skinner is gone, which must again be the memo's
    // own.
    memo->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
}

TEST_F(ScrollTest, ABarTheSystemHidesLosesItsOverlayAndAWindowThatGoesLeavesNone) {
    TSkinScrollbar* s = Skin(rich);
    // A rich edit shows its bars only when the text needs them.
    EXPECT_FALSE(s->VertScrollbar->Placed);
    rich->SetText(Lines(80, 10));
    Pump();
    EXPECT_TRUE(s->VertScrollbar->Placed);
    EXPECT_TRUE(IsWindowVisible(s->VertScrollbar->Handle()));
    rich->SetText(L"");
    Pump();
    EXPECT_FALSE(s->VertScrollbar->Placed);
    EXPECT_FALSE(IsWindowVisible(s->VertScrollbar->Handle()));

    // Freeing the control frees its skinner and the overlays with it.
    memo->SetText(Lines(60, 80));
    // A second skinner on the memo; freeing the memo must remove it and its overlays, leaving only
    // the rich edit's skinner in the list.
    TSkinScrollbar* m = Skin(memo);
    const HWND overlay = m->VertScrollbar->Handle();
    ASSERT_TRUE(IsWindowVisible(overlay));
    delete memo;
    EXPECT_FALSE(IsWindow(overlay));
    EXPECT_EQ(skinForm.SkinControlList.size(), 1u);
}

TEST_F(ScrollTest, LinesAddedToASkinnedRichEditShowTheNewestLineAndTheThumbWhereTheSystemHasIt) {
    TSkinScrollbar* s = Skin(rich);
    AddLines(*rich, 120);
    HWND window = rich->Handle();
    ASSERT_TRUE(s->VertScrollbar->Placed);
    ASSERT_EQ(rich->Lines()->Count(), 120);
    EXPECT_EQ(rich->Lines()->Strings(119), L"line 119");
    POINTL at{};
    SendMessageW(window, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at),
                 SendMessageW(window, EM_LINEINDEX, 119, 0));
    RECT client;
    GetClientRect(window, &client);
    EXPECT_GE(at.y, 0);
    EXPECT_LT(at.y, client.bottom);

    const SCROLLBARINFO info = BarInfo(window, true);
    // The thumb must have moved past the up arrow, so the check on the track just above it is
    // meaningful.
    ASSERT_GT(info.xyThumbTop, GetSystemMetrics(SM_CXHSCROLL) + 2);
    EXPECT_EQ(At(Along(info, true, (info.xyThumbTop + info.xyThumbBottom) / 2)), PartFrame(pkVertThumb, 1));
    EXPECT_EQ(At(Along(info, true, info.xyThumbTop - 2)), PartFrame(pkVertTrack, 1));
    // Just what the bar shows when everything is painted anew.
    const std::vector<TColor> shown = BarColumn(window);
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    s->VertScrollbar->Repaint();
    EXPECT_EQ(BarColumn(window), shown);
}

TEST_F(ScrollTest, ARichEditWithoutOverlaysHasItsBarDrawnByTheSystem) {
    Skin(rich);
    // A skinned rich edit with a placed overlay exists elsewhere on the form while the unskinned
    // one is checked.
    rich->SetText(Lines(80, 10)); // a placed overlay over another rich edit
    auto* plain = new TRichEdit(form.get());
    plain->SetBounds(10, 220, 220, 130);
    plain->SetScrollBars(ssVertical);
    plain->SetParent(form.get());
    AddLines(*plain, 80);
    const std::vector<TColor> shown = BarColumn(plain->Handle());
    // The unskinned bar must look the same before and after the system redraws its frame.
    RedrawWindow(plain->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(BarColumn(plain->Handle()), shown);
}

TEST_F(ScrollTest, ABarEnabledAgainShowsItsEnabledTrack) {
    TSkinScrollbar* s = Skin(memo);
    const int a = GetSystemMetrics(SM_CXHSCROLL);
    // Disabled, enabled, disabled again, so both changes of state are checked; the track before
    // the last arrow uses frame 3 when disabled and frame 1 when enabled.
    for (bool enabled : {false, true, false}) {
        memo->SetText(enabled ? Lines(60, 80) : L"x");
        Pump();
        const SCROLLBARINFO info = BarInfo(memo->Handle(), true);
        ASSERT_EQ(!(info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE), enabled);
        const int length = info.rcScrollBar.bottom - info.rcScrollBar.top;
        EXPECT_EQ(At(Along(info, true, length - a - 2)), PartFrame(pkVertTrack, enabled ? 1 : 3)) << enabled;
    }
    ASSERT_TRUE(s->VertScrollbar->Placed);
}

TEST_F(ScrollTest, ASkinWithoutScrollbarBitmapLeavesTheOverlaysUnpainted) {
    skin = MakePartSkin({.Scroll = false});
    TSkinScrollbar* s = Skin(memo);
    auto picture = SolidBitmap(40, 40, 0x00FF00);
    // The picture's DC rides in wParam; it keeping its green means the overlay drew nothing.
    SendMessageW(s->VertScrollbar->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(picture->Canvas()->Handle()),
                 0);
    EXPECT_EQ(PixelAt(*picture, 5, 5), 0x00FF00);
}

TEST_F(ScrollTest, ASkinnerFreedWhileTheSystemTracksThePressLeavesNothingDangling) {
    TSkinScrollbar* s = Skin(memo);
    TWndMethod own = memo->WindowProc;
    bool freed = false;
    // The wrapper runs the memo's handler first and only then, on the first WM_VSCROLL, frees the
    // skinner, while the press is still being tracked.
    memo->WindowProc = [&, own](TMessage& m) {
        own(m);
        if (m.Msg == WM_VSCROLL && !freed) {
            freed = true;
            delete s; // puts the WindowProc it replaced back: ours stays in front
        }
    };
    const SCROLLBARINFO info = BarInfo(memo->Handle(), true);
    const int length = info.rcScrollBar.bottom - info.rcScrollBar.top;
    TWScrollbar& vert = *s->VertScrollbar;
    const HWND overlay = vert.Handle();
    Press(vert, Along(info, true, length - 3));
    EXPECT_TRUE(freed);
    EXPECT_FALSE(IsWindow(overlay));
    EXPECT_TRUE(skinForm.SkinControlList.empty());
    // The line step still reached the memo, moving it one line.
    EXPECT_EQ(ScrollPos(memo->Handle(), true), 1);
}

TEST_F(ScrollTest, BareWindowsAndScrollBarControlsAndListViews) {
    // A native multi-line edit.
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", Lines(50, 60).c_str(),
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE, 10, 220, 200,
                                120, form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    auto* bare = new TSkinScrollbarH(&skinForm);
    bare->AttachWindow(edit, skin.get(), skinForm.ControlCanvas(), &skinForm);
    Pump();
    auto* h = static_cast<TSkinScrollbarH*>(bare);
    ASSERT_TRUE(h->VertScrollbar->Placed);
    SCROLLBARINFO info = BarInfo(edit, true);
    const int length = info.rcScrollBar.bottom - info.rcScrollBar.top;
    Press(*h->VertScrollbar, Along(info, true, length - 3));
    EXPECT_EQ(ScrollPos(edit, true), 1);
    // After one line down, three pixels into the bar is the up arrow's frame.
    EXPECT_EQ(At(Along(info, true, 3)), PartFrame(pkArrow, 9));
    // Resized, the window's bars move: the overlays follow.
    SetWindowPos(edit, nullptr, 0, 0, 180, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    for (bool vertical : {true, false}) {
        RECT overlay;
        GetWindowRect((vertical ? h->VertScrollbar : h->HorzScrollbar)->Handle(), &overlay);
        const SCROLLBARINFO now = BarInfo(edit, vertical);
        EXPECT_TRUE(EqualRect(&overlay, &now.rcScrollBar)) << vertical;
    }
    ShowWindow(edit, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(h->VertScrollbar->Handle()));
    EXPECT_FALSE(IsWindowVisible(h->HorzScrollbar->Handle()));
    const HWND overlay = h->VertScrollbar->Handle();
    DestroyWindow(edit);
    // Once the window is destroyed the skinner's State reads 6 and the overlay is hidden, but it
    // still exists until the skin form purges its skinners.
    EXPECT_EQ(bare->State, 6);
    EXPECT_FALSE(IsWindowVisible(overlay));
    skinForm.PurgeSkinControls();
    EXPECT_FALSE(IsWindow(overlay));
}

} // namespace

namespace {

// Names for the two values of the published Kind property.
const TIdentMap ScrollKindIdents{{L"sbHorizontal", 0}, {L"sbVertical", 1}};

// A scroll-bar control as a foreign library would have it: its "Kind" is published.
class TTestScrollBar : public TWinControl {
    DECLARE_PUBLISHED
public:
    using TWinControl::TWinControl;
    // Read in CreateParams, so it must be set before the handle is created.
    int Kind = 0;
    int GetKind() const { return Kind; }
    void SetKind(int v) { Kind = v; }

protected:
    // Creates a system SCROLLBAR window; Kind 1 adds SBS_VERT, any other value leaves the
    // horizontal style.
    void CreateParams(TCreateParams& p) override {
        TWinControl::CreateParams(p);
        p.WinClassName = L"SCROLLBAR";
        p.OwnClass = false;
        if (Kind == 1) p.Style |= SBS_VERT;
    }
};

// A report-style list view.
class TTestListView : public TWinControl {
public:
    using TWinControl::TWinControl;

protected:
    // A system list view in report style, so it has a header control.
    void CreateParams(TCreateParams& p) override {
        TWinControl::CreateParams(p);
        p.WinClassName = WC_LISTVIEWW;
        p.OwnClass = false;
        p.Style |= LVS_REPORT;
    }
};

} // namespace

// Registers Kind as an enumerated property named "Kind" with its getter, setter and the idents
// above, chained to TWinControl's class info.
const TClassInfo* TTestScrollBar::StaticClassInfo() {
    static const TClassInfo info(L"TTestScrollBar", TWinControl::StaticClassInfo(),
                                 {EnumProp<TTestScrollBar>(L"Kind", &TTestScrollBar::GetKind,
                                                           &TTestScrollBar::SetKind, ScrollKindIdents)});
    return &info;
}

namespace {

TEST_F(ScrollTest, AScrollBarControlIsCoveredWholeAndPressesReachIt) {
    for (int kind : {0, 1}) {
        auto* bar = new TTestScrollBar(form.get());
        // Set before SetParent so CreateParams sees it when the handle is made.
        bar->Kind = kind;
        bar->SetBounds(10, 230, kind ? 17 : 200, kind ? 120 : 17);
        bar->SetParent(form.get());
        // Range 0 to 100, page 10, position 0.
        SCROLLINFO si{sizeof(si), SIF_ALL, 0, 100, 10, 0, 0};
        SetScrollInfo(bar->Handle(), SB_CTL, &si, TRUE);
        std::vector<int> codes;
        TWndMethod own = bar->WindowProc;
        // Records the scroll codes the control receives as CN_HSCROLL or CN_VSCROLL.
        bar->WindowProc = [&codes, own](TMessage& m) {
            if (m.Msg == CN_HSCROLL || m.Msg == CN_VSCROLL) codes.push_back(LOWORD(m.WParam));
            own(m);
        };
        auto* s = new TSkinScControl(bar);
        s->AttachScrollBarControl(bar, skin.get(), &skinForm, skinForm.ControlCanvas());
        Pump();
        TWScrollbar& overlay = *s->Scrollbar;
        EXPECT_EQ(overlay.Orientation, kind);
        ASSERT_TRUE(overlay.Placed);
        RECT covered, client;
        GetWindowRect(overlay.Handle(), &covered);
        GetClientRect(bar->Handle(), &client);
        MapWindowPoints(bar->Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
        EXPECT_TRUE(EqualRect(&covered, &client));
        const int a = GetSystemMetrics(SM_CXHSCROLL);
        const int length = kind ? client.bottom - client.top : client.right - client.left;
        SCROLLBARINFO info{};
        // Only the rectangle is filled, so Along can walk the covered client area.
        info.rcScrollBar = client;
        EXPECT_EQ(At(Along(info, kind, 2)), PartFrame(pkArrow, kind ? 9 : 1));
        EXPECT_EQ(At(Along(info, kind, a + 2)), PartFrame(kind ? pkVertThumb : pkHorzThumb, 1));
        // The thumb is the track's length times (page - 1) / maximum long.
        const int thumbEnd = a + MulDiv(length - 2 * a, 10 - 1, 100);
        EXPECT_EQ(At(Along(info, kind, thumbEnd - 1)), PartFrame(kind ? pkVertThumb : pkHorzThumb, 1));
        EXPECT_EQ(At(Along(info, kind, thumbEnd)), PartFrame(kind ? pkVertTrack : pkHorzTrack, 1));

        // A press on the last arrow reaches the control as its own press.
        Press(overlay, Along(info, kind, length - 2));
        EXPECT_EQ(overlay.PressedPart, spLastArrow);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), SB_LINEDOWN);

        // A new position moves the painted thumb.
        si.fMask = SIF_POS;
        si.nPos = 100;
        SendMessageW(bar->Handle(), SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
        EXPECT_EQ(At(Along(info, kind, length - a - 2)), PartFrame(kind ? pkVertThumb : pkHorzThumb, 1));
        EXPECT_EQ(At(Along(info, kind, a + 2)), PartFrame(kind ? pkVertTrack : pkHorzTrack, 1));

        // Without a page the thumb is one arrow long.
        si.fMask = SIF_POS | SIF_PAGE;
        si.nPos = 0;
        si.nPage = 0;
        SendMessageW(bar->Handle(), SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
        EXPECT_EQ(At(Along(info, kind, 2 * a - 2)), PartFrame(kind ? pkVertThumb : pkHorzThumb, 1));
        EXPECT_EQ(At(Along(info, kind, 2 * a + 2)), PartFrame(kind ? pkVertTrack : pkHorzTrack, 1));
        // At the end without a page it ends where the last arrow starts.
        si.fMask = SIF_POS;
        si.nPos = 100;
        SendMessageW(bar->Handle(), SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
        EXPECT_EQ(At(Along(info, kind, length - a - 2)), PartFrame(kind ? pkVertThumb : pkHorzThumb, 1));
        EXPECT_EQ(At(Along(info, kind, length - 2 * a - 2)), PartFrame(kind ? pkVertTrack : pkHorzTrack, 1));
        si.nPos = 0;
        SendMessageW(bar->Handle(), SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
        // A disabled control shows its disabled track and no thumb.
        EnableWindow(bar->Handle(), FALSE);
        overlay.Repaint();
        EXPECT_EQ(At(Along(info, kind, 2 * a - 2)), PartFrame(kind ? pkVertTrack : pkHorzTrack, 3));
        EnableWindow(bar->Handle(), TRUE);

        // A control the system hides gives up its overlay when placed again.
        ShowWindow(bar->Handle(), SW_HIDE);
        // PlaceOverlay is called directly after the system hides or shows the control; it follows
        // the control's visibility.
        overlay.PlaceOverlay(bar->Handle());
        EXPECT_FALSE(overlay.Placed);
        EXPECT_FALSE(IsWindowVisible(overlay.Handle()));
        ShowWindow(bar->Handle(), SW_SHOW);
        overlay.PlaceOverlay(bar->Handle());
        EXPECT_TRUE(overlay.Placed);

        // Hidden with the control.
        bar->Hide();
        EXPECT_FALSE(IsWindowVisible(overlay.Handle()));

        const HWND window = overlay.Handle();
        // Unskin destroys the overlay window; the control itself is then freed.
        s->Unskin();
        EXPECT_FALSE(IsWindow(window));
        delete bar;
    }
}

TEST_F(ScrollTest, AListViewsHeaderIsSkinnedBesideItsScrollBars) {
    auto* list = new TTestListView(form.get());
    list->SetBounds(10, 220, 300, 130);
    list->SetParent(form.get());
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    // A 400-pixel column in a 300-pixel view and 30 rows in 130 pixels make the list need both
    // bars.
    column.cx = 400;
    column.pszText = const_cast<wchar_t*>(L"Column");
    SendMessageW(list->Handle(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 30; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<wchar_t*>(L"row");
        SendMessageW(list->Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    auto* s = new TSkinListView(list);
    s->AttachScrollControl(list, skin.get(), &skinForm, skinForm.ControlCanvas());
    Pump();
    ASSERT_NE(s->Header, nullptr);
    const auto header = reinterpret_cast<HWND>(SendMessageW(list->Handle(), LVM_GETHEADER, 0, 0));
    EXPECT_EQ(s->Header->Handle, header);
    EXPECT_EQ(s->Header->Owner(), list);
    // The list view and its header each add a skinner to the list.
    EXPECT_EQ(skinForm.SkinControlList.size(), 2u);
    InvalidateRect(header, nullptr, TRUE);
    EXPECT_EQ(ScreenPixel(header, 150, 3), PartFrame(pkHeader, 1));
    EXPECT_TRUE(s->VertScrollbar->Placed);
    EXPECT_TRUE(s->HorzScrollbar->Placed);
    // Freeing the list must remove both skinners from the skin form's list.
    delete list; // frees both skinners
    EXPECT_TRUE(skinForm.SkinControlList.empty());
}

} // namespace

// The skinned menu bar as it reaches the screen: its captions in the skin's colours, and the frame
// round a button under the mouse or with its menu open.
#include <cstdlib>

#include "form_fixture.h"
#include "skin_data/SkinDraw.h"
#include "skin_fixtures.h"

namespace {

constexpr COLORREF kBarText = RGB(200, 0, 0), kShadow = RGB(0, 0, 210), kFrame = RGB(0, 230, 120);

bool Near(COLORREF a, COLORREF b, int tolerance = 60) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

class MenuBarLookTest : public SkinnedFormTest {
protected:
    void SetUp() override {
        SkinnedFormTest::SetUp();
        TSkinColours& c = data_->Colours;
        c.MenuBarText = static_cast<TColor>(kBarText);
        c.ButtonShadow = static_cast<TColor>(kShadow);
        c.ButtonHilight = static_cast<TColor>(kFrame);
        menu_->Items()->Items(2)->SetEnabled(false); // Help
        GetCursorPos(&cursor_);
        skinner_ = ShowSkinned();
        ASSERT_NE(skinner_, nullptr);
        ASSERT_TRUE(skinner_->MenuBar);
        ASSERT_EQ(skinner_->MenuBar->Buttons.size(), 3u);
        RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }

    void TearDown() override {
        SetCursorPos(cursor_.x, cursor_.y);
        SkinnedFormTest::TearDown();
    }

    TMenuBtn& Button(int i) const { return *skinner_->MenuBar->Buttons[static_cast<std::size_t>(i)]; }

    // A pixel of the window as it is on the screen, in window coordinates.
    COLORREF OnScreen(POINT p) const {
        HDC dc = GetWindowDC(form_->Handle());
        const COLORREF c = GetPixel(dc, p.x, p.y);
        ReleaseDC(form_->Handle(), dc);
        return c;
    }

    // The bar's background without captions at a point of the window.
    COLORREF Clean(POINT p) const {
        const TWinSkinMenu& bar = *skinner_->MenuBar;
        return GetPixel(const_cast<TBitmap&>(bar.CleanBar).Canvas()->Handle(), p.x - bar.BarRect.left,
                        p.y - bar.BarRect.top);
    }

    // Pixels of button i's inside near colour.
    int Ink(int i, COLORREF colour) const {
        const RECT r = Button(i).Rect;
        int n = 0;
        for (int y = r.top + 1; y < r.bottom - 1; ++y)
            for (int x = r.left + 1; x < r.right - 1; ++x) n += Near(OnScreen(POINT{x, y}), colour) ? 1 : 0;
        return n;
    }

    // The middles of a button's four edges.
    static std::vector<POINT> Edges(const RECT& r) {
        const POINT c = Centre(r);
        return {{r.left, c.y}, {r.right - 1, c.y}, {c.x, r.top}, {c.x, r.bottom - 1}};
    }

    // Button i is framed in the ButtonHilight colour, or shows the bar's background at its edges;
    // either way its inside keeps the background.
    void ExpectFramed(int i, bool framed) const {
        SCOPED_TRACE(testing::Message() << "button " << i);
        const RECT r = Button(i).Rect;
        ASSERT_GT(r.right - r.left, 2);
        for (POINT p : Edges(r)) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
            ASSERT_NE(Clean(p), kFrame) << "the bar itself has the frame's colour";
            EXPECT_EQ(OnScreen(p), framed ? kFrame : Clean(p));
        }
        const POINT inside{r.left + 2, r.top + 2};
        EXPECT_EQ(OnScreen(inside), Clean(inside)) << "no other hot look";
    }

    // The mouse moves to a point of the window, as the system reports it.
    void MoveTo(POINT p) const {
        const POINT s = ScreenPoint(p);
        SetCursorPos(s.x, s.y);
        SendNC(WM_NCMOUSEMOVE, p, HTMENU);
    }

    TWinSkinForm* skinner_ = nullptr;
    POINT cursor_{};
};

TEST_F(MenuBarLookTest, CaptionsAreWrittenInTheSkinsColours) {
    const struct {
        int button;
        COLORREF ink, not_;
    } cases[] = {{0, kBarText, kShadow}, {1, kBarText, kShadow}, {2, kShadow, kBarText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        const RECT r = Button(c.button).Rect;
        int ink = 0, other = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF p = OnScreen(POINT{x, y});
                ink += Near(p, c.ink) ? 1 : 0;
                other += Near(p, c.not_) ? 1 : 0;
            }
        EXPECT_GT(ink, 4);
        EXPECT_EQ(other, 0);
    }
    // The buttons follow each other from the bar's left margin, each its caption's width and 10.
    const TDataSkinObject* element = data_->MenuBar.get();
    const int offset = element && !element->Bitmap.Empty() ? element->LeftWidth + 4 : 6;
    EXPECT_EQ(Button(0).Rect.left, skinner_->MenuBar->BarRect.left + offset);
    EXPECT_EQ(Button(1).Rect.left, Button(0).Rect.right);
    EXPECT_EQ(Button(2).Rect.left, Button(1).Rect.right);
    TBitmap measure(1, 1, pf24bit);
    AssignMenuFont(*measure.Canvas()->Font());
    const RECT bar = skinner_->MenuBar->BarRect;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "button " << i);
        const RECT r = Button(i).Rect;
        EXPECT_EQ(r.right - r.left, measure.Canvas()->TextWidth(Button(i).Caption) + 10);
        EXPECT_EQ(r.top, bar.top);
        EXPECT_EQ(r.bottom, bar.bottom - 1) << "the bar's last row is no button's";
    }
}

// The bar's background: the first frame of the skin's menu-bar strip while the window is active,
// the second while it is not, the Menubar colour without the element.
TEST_F(MenuBarLookTest, TheBarShowsItsFrameForTheWindowsStateOrTheMenubarColour) {
    constexpr COLORREF kActive = RGB(10, 120, 30), kInactive = RGB(140, 20, 90), kPlain = RGB(30, 40, 170);
    data_->Colours.Menubar = static_cast<TColor>(kPlain);
    auto strip = std::make_unique<TBitmap>(40, 20, pf24bit);
    for (int f = 0; f < 2; ++f) {
        TBrushHandle brush(CreateSolidBrush(f ? kInactive : kActive));
        RECT half{20 * f, 0, 20 * f + 20, 20};
        FillRect(strip->Canvas()->Handle(), &half, brush.Get());
    }
    ASSERT_TRUE(data_->MenuBar);
    data_->MenuBar->Bitmap.Assign(strip.get());
    data_->MenuBar->LeftWidth = data_->MenuBar->RightWidth = 0;
    // The first button starts 4 pixels right of the strip's left margin, 12 pixels in when that
    // would lie past the bar's end, 6 pixels in without the element.
    const struct {
        const char* what;
        bool element, active;
        int leftMargin;
        COLORREF colour; // beside the last button; 0: not looked at
        int offset;
    } cases[] = {{"active", true, true, 0, kActive, 4},
                 {"inactive", true, false, 0, kInactive, 4},
                 {"a left margin wider than the bar", true, true, 5000, 0, 12},
                 {"without the element", false, true, 0, kPlain, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.element) data_->MenuBar.reset();
        if (c.element) data_->MenuBar->LeftWidth = c.leftMargin;
        SendMessageW(form_->Handle(), WM_NCACTIVATE, c.active, 0);
        RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const RECT bar = skinner_->MenuBar->BarRect;
        EXPECT_EQ(Button(0).Rect.left, bar.left + c.offset);
        if (!c.colour) continue;
        const POINT past{(Button(2).Rect.right + bar.right) / 2, (bar.top + bar.bottom) / 2};
        ASSERT_LT(Button(2).Rect.right + 4, bar.right);
        EXPECT_EQ(OnScreen(past), c.colour);
    }
}

// Tile mode 1 lays the strip's frame over the bar through the nine-slice, any other mode repeats
// its middle along the bar: with columns that all differ, the two show.
TEST_F(MenuBarLookTest, TheBarsTileModeChoosesHowItsFrameIsLaid) {
    ASSERT_TRUE(data_->MenuBar);
    TDataSkinObject& e = *data_->MenuBar;
    e.Bitmap.Assign(MakeBitmap(40, 20, [](int x, int) {
                        return static_cast<TColor>(RGB(12 * (x % 20), 90, 240 - 11 * (x % 20)));
                    }).get());
    e.LeftWidth = e.RightWidth = e.TopHeight = e.BottomHeight = 0;
    SendMessageW(form_->Handle(), WM_NCACTIVATE, TRUE, 0);
    for (int tile : {1, 0}) {
        SCOPED_TRACE(tile);
        e.Tile = tile;
        RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        const RECT bar = skinner_->MenuBar->BarRect;
        const RECT whole{0, 0, bar.right - bar.left, bar.bottom - bar.top};
        TBitmap stretched(whole.right, whole.bottom, pf24bit), repeated(whole.right, whole.bottom, pf24bit);
        DrawSkinFrame(stretched.Canvas()->Handle(), whole, e.Bitmap, e.Margins(), 1, 2, false, false, false);
        DrawSkinFrameCanvas(*repeated.Canvas(), whole, e.Bitmap, e.Margins(), 1, 2, false, false);
        int differ = 0, wrong = 0;
        for (int x = Button(2).Rect.right + 2; x < bar.right; x += 3) {
            const int y = (bar.top + bar.bottom) / 2;
            const COLORREF s = GetPixel(stretched.Canvas()->Handle(), x - bar.left, y - bar.top);
            const COLORREF r = GetPixel(repeated.Canvas()->Handle(), x - bar.left, y - bar.top);
            differ += s != r ? 1 : 0;
            wrong += OnScreen(POINT{x, y}) != (tile == 1 ? s : r) ? 1 : 0;
        }
        ASSERT_GT(differ, 3);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(MenuBarLookTest, TheButtonUnderTheMouseIsFramedAndLetGoWhenTheMouseLeaves) {
    const POINT caption{skinner_->WindowWidth / 2, skinner_->BorderTop / 2};
    const struct {
        const char* name;
        POINT to;
        int hot; // -1: none
    } steps[] = {
        {"over File", Centre(Button(0).Rect), 0},
        {"over Edit", Centre(Button(1).Rect), 1},
        {"over the disabled Help", Centre(Button(2).Rect), 2},
        {"over the caption", caption, -1},
    };
    ExpectFramed(0, false);
    ExpectFramed(1, false);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        MoveTo(s.to);
        for (int i = 0; i < 3; ++i) {
            ExpectFramed(i, i == s.hot);
            EXPECT_EQ(Button(i).State, i == s.hot ? nsHot : nsNormal);
        }
        if (s.hot >= 0) {
            // The framed button's caption keeps its colour: the disabled Help's is the shadow's.
            const bool enabled = s.hot != 2;
            EXPECT_GT(Ink(s.hot, enabled ? kBarText : kShadow), 4);
            EXPECT_EQ(Ink(s.hot, enabled ? kShadow : kBarText), 0);
        }
    }
}

TEST_F(MenuBarLookTest, TheButtonWhoseMenuIsOpenIsFramed) {
    bool seen = false;
    int state = 0;
    RECT placed{};
    InMenu = [&](HWND popup) {
        if (popup) {
            seen = true;
            state = Button(0).State;
            GetWindowRect(popup, &placed);
            ExpectFramed(0, true);
            ExpectFramed(1, false);
        }
        EndMenu();
    };
    MoveTo(Centre(Button(0).Rect));
    QueueMenuKeys({});
    SendNC(WM_NCLBUTTONDOWN, Centre(Button(0).Rect), HTMENU);
    EXPECT_TRUE(seen) << "File's menu opened";
    EXPECT_EQ(state, nsPressed);
    // The menu hangs from the button's lower left corner.
    const POINT corner = ScreenPoint(POINT{Button(0).Rect.left, Button(0).Rect.bottom});
    EXPECT_EQ(placed.left, corner.x);
    EXPECT_EQ(placed.top, corner.y);
}

} // namespace

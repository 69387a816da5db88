// Tool buttons painted by the form skinner: the frame of the Buttons element for each state and the
// text colour that goes with it.
#include "form_fixture.h"

#include <framework/comctrls.h>

#include "skin_data/SkinDraw.h"
#include "skin_fixtures.h"

namespace {

// Fills every target first, so any point the skinner leaves unpainted reads back as this colour.
constexpr COLORREF kUntouched = RGB(1, 2, 3);
// A distinct text colour per state, so the font colour after a draw shows which state's colour was
// used.
constexpr TColor kNormalText = 0x000011, kOverText = 0x002200, kPressedText = 0x330000;

class ToolButtonTest : public SkinnedFormTest {
protected:
    void SetUp() override {
        SkinnedFormTest::SetUp();
        // Gives each state its own text colour and turns all three on. The bar and its two buttons
        // exist before ShowSkinned, so the skinner finds them when the form is skinned.
        TDataSkinButton& b = *data_->Buttons;
        b.NormalColour2 = kNormalText;
        b.MouseOverColour2 = kOverText;
        b.PressedColour2 = kPressedText;
        b.HasNormalColour2 = b.HasMouseOverColour2 = b.HasPressedColour2 = true;
        bar_ = new TToolBar(form_.get());
        bar_->SetParent(form_.get());
        bar_->SetBounds(0, 0, 300, 30);
        button_ = bar_->AddButton(L"Tool");
        bar_->AddButton(L"Other");
        skinner_ = ShowSkinned();
    }

    // The picture of frame n of the Buttons element over the button, on kUntouched.
    std::unique_ptr<TBitmap> Picture(int frame) {
        // Frame 0 draws no frame and leaves the bitmap plain kUntouched. Any other frame is drawn
        // inside the button rectangle shrunk by one pixel on each side: (0,0)-(24,22) becomes
        // (1,1)-(23,21).
        auto bitmap = std::make_unique<TBitmap>(bar_->Width(), bar_->Height(), pf24bit);
        bitmap->Canvas()->Brush()->SetColor(static_cast<TColor>(kUntouched));
        bitmap->Canvas()->FillRect(RECT{0, 0, bitmap->Width(), bitmap->Height()});
        if (frame) {
            RECT r = button_->BoundsRect();
            InflateRect(&r, -1, -1);
            TDataSkinButton& b = *data_->Buttons;
            DrawSkinFrame(bitmap->Canvas()->Handle(), r, b.Bitmap, b.Margins(), frame, b.FrameCount,
                          b.Trans != 0, false, false);
        }
        return bitmap;
    }

    // Points of the button: the middle, the middle of the top and left margins.
    std::vector<POINT> Probes() const {
        const RECT r = button_->BoundsRect();
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        // Four probes: the middle, 2 pixels below the top, 2 pixels right of the left edge and 3
        // pixels above the bottom.
        return {POINT{cx, cy}, POINT{cx, r.top + 2}, POINT{r.left + 2, cy}, POINT{cx, r.bottom - 3}};
    }

    TToolBar* bar_ = nullptr;
    TToolButton* button_ = nullptr;
    TWinSkinForm* skinner_ = nullptr;
};

TEST_F(ToolButtonTest, EachStateDrawsItsFrameAndTextColour) {
    ASSERT_NE(skinner_, nullptr);
    ASSERT_FALSE(data_->Buttons->Bitmap.Empty());
    // Frame 2 is pressed, 4 is hot or focused, and 1 is default. A selected state wins over hot.
    // Frame 0 with clNone means nothing is drawn and the font colour stays as it was set below.
    const struct {
        const char* name;
        TCustomDrawState state;
        int frame;
        TColor text;
    } cases[] = {
        {"pressed", {cdsSelected}, 2, kPressedText},
        {"pressed and hot", {cdsSelected, cdsHot}, 2, kPressedText},
        {"hot", {cdsHot}, 4, kOverText},
        {"focused", {cdsFocused}, 4, kOverText},
        {"default", {cdsDefault}, 1, kNormalText},
        {"default, disabled", {cdsDefault, cdsDisabled}, 0, clNone},
        {"default, grayed", {cdsDefault, cdsGrayed}, 0, clNone},
        {"checked only", {cdsChecked}, 0, clNone},
        {"no state", {}, 0, clNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = Picture(0);
        const auto wanted = Picture(c.frame);
        // Points the bar's canvas at the target bitmap so the skinner draws there; the handle is
        // taken back before the next pass.
        bar_->Canvas()->SetHandle(target->Canvas()->Handle());
        // With clNone set first, a draw that changes no colour reads back as clNone.
        bar_->Canvas()->Font()->SetColor(clNone);
        bool defaultDraw = true;
        skinner_->DrawToolButton(bar_, button_, c.state, defaultDraw);
        const TColor text = bar_->Canvas()->Font()->Color();
        bar_->Canvas()->SetHandle(nullptr);
        // defaultDraw stays true in every case, so the bar still draws the text over the frame.
        EXPECT_TRUE(defaultDraw) << "the bar draws the text";
        EXPECT_EQ(text, c.text);
        for (POINT p : Probes())
            EXPECT_EQ(GetPixel(target->Canvas()->Handle(), p.x, p.y),
                      GetPixel(wanted->Canvas()->Handle(), p.x, p.y))
                << "at " << p.x << "," << p.y;
    }
    // A window whose skinning is not done (or is being redone) keeps the bar's own look.
    for (TSkinFormState state : {fsHooked, fsReskinning}) {
        SCOPED_TRACE(state);
        // The state is saved and put back, so the later tests see the skinner as fully skinned.
        const int skinned = skinner_->State;
        skinner_->State = state;
        auto target = Picture(0);
        bar_->Canvas()->SetHandle(target->Canvas()->Handle());
        bool defaultDraw = true;
        skinner_->DrawToolButton(bar_, button_, TCustomDrawState{cdsHot}, defaultDraw);
        bar_->Canvas()->SetHandle(nullptr);
        skinner_->State = skinned;
        const POINT mid = Probes()[0];
        EXPECT_EQ(GetPixel(target->Canvas()->Handle(), mid.x, mid.y), kUntouched);
    }
    // The frames differ where the probes look, or the table would prove nothing.
    auto normal = Picture(1), hot = Picture(4), pressed = Picture(2);
    const POINT mid = Probes()[0];
    EXPECT_NE(GetPixel(normal->Canvas()->Handle(), mid.x, mid.y),
              GetPixel(hot->Canvas()->Handle(), mid.x, mid.y));
    EXPECT_NE(GetPixel(hot->Canvas()->Handle(), mid.x, mid.y),
              GetPixel(pressed->Canvas()->Handle(), mid.x, mid.y));
}

TEST_F(ToolButtonTest, WithoutItsUseFlagTheTextKeepsItsColour) {
    ASSERT_NE(skinner_, nullptr);
    TDataSkinButton& b = *data_->Buttons;
    const struct {
        const char* name;
        TCustomDrawState state;
        // A pointer to the flag that turns on this state's colour. All flags are reset to true
        // each pass, then only this one is cleared.
        bool TDataSkinButton::*flag;
    } cases[] = {{"pressed", {cdsSelected}, &TDataSkinButton::HasPressedColour2},
                 {"hot", {cdsHot}, &TDataSkinButton::HasMouseOverColour2},
                 {"default", {cdsDefault}, &TDataSkinButton::HasNormalColour2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        b.HasNormalColour2 = b.HasMouseOverColour2 = b.HasPressedColour2 = true;
        b.*c.flag = false;
        auto target = Picture(0);
        bar_->Canvas()->SetHandle(target->Canvas()->Handle());
        // clWindowText is set first and must survive a draw whose colour flag is off.
        bar_->Canvas()->Font()->SetColor(clWindowText);
        bool defaultDraw = true;
        skinner_->DrawToolButton(bar_, button_, c.state, defaultDraw);
        EXPECT_EQ(bar_->Canvas()->Font()->Color(), clWindowText);
        bar_->Canvas()->SetHandle(nullptr);
    }
}

// Where a see-through element's frame is magenta the bar's own background stays.
TEST_F(ToolButtonTest, ASeeThroughElementLetsTheBarShowThrough) {
    ASSERT_NE(skinner_, nullptr);
    TDataSkinButton& b = *data_->Buttons;
    // Five 30-pixel frames; in each, columns 9 to 21 are magenta and the rest dark grey, so the
    // middle of the drawn frame falls on magenta.
    b.Bitmap.Assign(MakeBitmap(5 * 30, 20, [](int x, int) {
                        return x % 30 > 8 && x % 30 < 22 ? Magenta : static_cast<TColor>(0x404040);
                    }).get());
    b.FrameCount = 5;
    b.LeftWidth = b.RightWidth = b.TopHeight = b.BottomHeight = 3;
    const POINT mid = Probes()[0];
    // With Trans 1 the magenta is left undrawn and kUntouched shows; with 0 the magenta is
    // painted.
    for (int trans : {1, 0}) {
        SCOPED_TRACE(trans);
        b.Trans = trans;
        auto target = Picture(0);
        bar_->Canvas()->SetHandle(target->Canvas()->Handle());
        bool defaultDraw = true;
        skinner_->DrawToolButton(bar_, button_, TCustomDrawState{cdsHot}, defaultDraw);
        bar_->Canvas()->SetHandle(nullptr);
        EXPECT_EQ(GetPixel(target->Canvas()->Handle(), mid.x, mid.y),
                  trans ? kUntouched : static_cast<COLORREF>(Magenta));
    }
}

TEST_F(ToolButtonTest, TheBarsCustomDrawPaintsTheHotButtonFromTheSkin) {
    ASSERT_NE(skinner_, nullptr);
    TWinSkinForm* skinner = skinner_;
    int calls = 0;
    // Counts the calls, so a print that never reaches custom draw fails on its own check.
    bar_->OnCustomDrawButton = [skinner, &calls](TToolBar* bar, TToolButton* b, TCustomDrawState s, bool& d) {
        ++calls;
        skinner->DrawToolButton(bar, b, s, d);
    };
    // Index 0 makes the first button, button_, the hot item.
    SendMessageW(bar_->Handle(), TB_SETHOTITEM, 0, 0);
    TBitmap shot(bar_->Width(), bar_->Height(), pf24bit);
    // Printing the client area into the bitmap runs the bar's custom draw.
    SendMessageW(bar_->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(shot.Canvas()->Handle()),
                 PRF_CLIENT | PRF_ERASEBKGND);
    EXPECT_GT(calls, 0);
    const auto wanted = Picture(4);
    // The top probe is in the frame's top margin, where the hot frame's pixels are compared.
    const POINT top = Probes()[1];
    EXPECT_EQ(GetPixel(shot.Canvas()->Handle(), top.x, top.y),
              GetPixel(wanted->Canvas()->Handle(), top.x, top.y))
        << "the hot frame of the Buttons element";
    // Removed because the handler keeps a reference to the local calls, which is gone once the
    // test ends.
    bar_->OnCustomDrawButton = nullptr;
}

} // namespace

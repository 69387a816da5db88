/*
 * Tests the concrete painters (push button, check box, radio button, group box, status bar,
 * progress bar, up-down, panel box) by painting each control into a picture and reading pixels.
 * Each expected value is a frame colour of the test skin, such as ButtonFrame(n) or CheckFrame(n),
 * so a pixel shows which strip frame was chosen for a given control state. Skin<S> finds a control
 * on the loaded form and attaches a new skinner of type S through the shared form skinner. The
 * form skinner is freed before the form.
 */
#include "fixture.h"

#include <commctrl.h>

namespace {

// Sample points follow from these sizes. Button1 is 90 wide, so its middle column is 45. The
// status bar panels are 80 wide, so x 3 falls in the first panel and x 83 in the second, which has
// no bevel.
const char* const kForm = R"(object PaintForm: TForm
  Caption = 'Paint'
  ClientWidth = 420
  ClientHeight = 300
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 90
    Height = 30
    Caption = 'Go'
  end
  object Button2: TButton
    Left = 110
    Top = 8
    Width = 90
    Height = 30
    Caption = 'Default'
    Default = True
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 50
    Width = 100
    Height = 20
    Caption = 'Check'
    AllowGrayed = True
  end
  object Radio1: TRadioButton
    Left = 8
    Top = 80
    Width = 100
    Height = 20
    Caption = 'Radio'
  end
  object GroupBox1: TGroupBox
    Left = 220
    Top = 8
    Width = 180
    Height = 80
    Caption = 'Mode'
  end
  object Progress1: TProgressBar
    Left = 8
    Top = 110
    Width = 200
    Height = 16
  end
  object UpDown1: TUpDown
    Left = 220
    Top = 100
    Width = 20
    Height = 40
  end
  object StatusBar1: TStatusBar
    Panels = <
      item
        Width = 80
        Text = 'one'
      end
      item
        Width = 80
        Bevel = pbNone
      end
      item
        Width = 80
        Text = 'three'
      end>
  end
end
)";

class PaintersTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        skin = MakeTestSkin();
        form = LoadForm(kForm);
        skinForm = std::make_unique<TWinSkinForm>(nullptr);
    }
    void TearDown() override {
        skinForm.reset();
        form.reset();
        SkinControlTest::TearDown();
    }
    // Lookup failures are reported without stopping the test. setColor is passed straight to
    // AttachControl.
    template <class S> S* Skin(const wchar_t* name, bool setColor = false) {
        auto* control = dynamic_cast<TWinControl*>(form->FindComponent(name));
        EXPECT_NE(control, nullptr) << "no control";
        auto* s = new S(control);
        s->AttachControl(skinForm.get(), skin.get(), skinForm->ControlCanvas(), setColor);
        return s;
    }
    TWinControl* Get(const wchar_t* name) { return dynamic_cast<TWinControl*>(form->FindComponent(name)); }
    std::unique_ptr<TSkinData> skin;
    std::unique_ptr<TForm> form;
    std::unique_ptr<TWinSkinForm> skinForm;
};

// Samples row 5 at the horizontal centre of a fresh paint, for example x 45 for a 90-wide button.
TColor Middle(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    auto p = PaintPicture(window);
    return PixelAt(*p, (r.right - r.left) / 2, 5);
}

// Expected frames: 1 normal, 5 default, 4 hot or focused, 2 pressed, 3 disabled. The mouse enter
// also makes this skinner the form skinner's hot one.
TEST_F(PaintersTest, PushButtonFramesFollowTheButtonsState) {
    auto* s = Skin<TSkinButton>(L"Button1");
    HWND h = s->Handle;
    EXPECT_EQ(Middle(h), ButtonFrame(1));
    EXPECT_EQ(Middle(Skin<TSkinButton>(L"Button2")->Handle), ButtonFrame(5)); // default
    Get(L"Button1")->Perform(CM_MOUSEENTER);
    EXPECT_EQ(Middle(h), ButtonFrame(4));
    EXPECT_EQ(skinForm->HotControlSkinner, s);
    SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(Middle(h), ButtonFrame(2));
    EXPECT_EQ(GetFocus(), h);
    s->SendMouseLeave(); // a leave before the release cancels the click
    EXPECT_EQ(skinForm->HotControlSkinner, nullptr);
    EXPECT_EQ(Middle(h), ButtonFrame(4)); // focused
    Get(L"Button1")->SetEnabled(false);
    EXPECT_EQ(Middle(h), ButtonFrame(3));
}

// A release clicks if the press started on the button, even at (500,500) far outside it. A mouse
// leave between press and release cancels the click.
TEST_F(PaintersTest, ReleasingAPressedButtonClicksItWhereverTheMouseIs) {
    auto* button = dynamic_cast<TButton*>(Get(L"Button1"));
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    auto* s = Skin<TSkinButton>(L"Button1");
    SendMessageW(s->Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(s->Handle, WM_LBUTTONUP, 0, MAKELPARAM(500, 500));
    EXPECT_EQ(clicks, 1);
    SendMessageW(s->Handle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    Get(L"Button1")->Perform(CM_MOUSELEAVE);
    SendMessageW(s->Handle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(clicks, 1);
}

// Drawing a caption turns "||" into CRLF in Caption itself.
TEST_F(PaintersTest, ACaptionWithTwoBarsIsDrawnOnTwoLines) {
    auto* s = Skin<TSkinButton>(L"Button1");
    TBitmap b(100, 60, pf24bit);
    s->Caption = L"One||Two";
    s->DrawButtonCaption(*b.Canvas(), RECT{0, 0, 100, 60}, DT_CENTER);
    EXPECT_EQ(s->Caption, L"One\r\nTwo");
}

// Frame mapping of the check and radio strips: the cell's centre shows which frame was drawn.
TEST_F(PaintersTest, CheckAndRadioCellsMapTheirStates) {
    auto* check = Skin<TSkinCheckBox>(L"CheckBox1");
    auto* radio = Skin<TSkinRadioButton>(L"Radio1");
    auto* box = dynamic_cast<TCheckBox*>(Get(L"CheckBox1"));
    auto* rb = dynamic_cast<TRadioButton*>(Get(L"Radio1"));
    auto cell = [](TSkinControl* s) {
        auto p = PaintPicture(s->Handle);
        return PixelAt(*p, 2 + 6, 10); // a 13-pixel cell at left + 2 (check) or + 0 (radio)
    };
    const struct {
        TCheckBoxState state;
        bool enabled;
        int frame;
    } checks[] = {{cbUnchecked, true, 1}, {cbChecked, true, 5}, {cbUnchecked, false, 4},
                  {cbChecked, false, 8},  {cbGrayed, true, 9},  {cbGrayed, false, 12}};
    box->SetAllowGrayed(true);
    for (const auto& c : checks) {
        SCOPED_TRACE(c.frame);
        box->SetState(c.state);
        box->SetEnabled(c.enabled);
        EXPECT_EQ(cell(check), CheckFrame(c.frame));
    }
    const struct {
        bool checked, enabled;
        int frame;
    } radios[] = {{false, true, 1}, {true, true, 5}, {false, false, 4}, {true, false, 8}};
    for (const auto& c : radios) {
        SCOPED_TRACE(c.frame);
        rb->SetChecked(c.checked);
        rb->SetEnabled(c.enabled);
        EXPECT_EQ(cell(radio), RadioFrame(c.frame));
    }
}

// With 4-frame strips, a grayed check and a checked disabled radio both fall back to frame 4. The
// check cell's centre is at x 8 and the radio's at x 6.
TEST_F(PaintersTest, FourFrameStripsUseTheBasicStates) {
    TTestSkinParts parts;
    parts.CheckFrames = 4;
    parts.RadioFrames = 4;
    skin = MakeTestSkin(parts);
    auto* check = Skin<TSkinCheckBox>(L"CheckBox1");
    auto* radio = Skin<TSkinRadioButton>(L"Radio1");
    auto* box = dynamic_cast<TCheckBox*>(Get(L"CheckBox1"));
    box->SetAllowGrayed(true);
    box->SetState(cbGrayed);
    auto p = PaintPicture(check->Handle);
    EXPECT_EQ(PixelAt(*p, 8, 10), CheckFrame(4));
    auto* rb = dynamic_cast<TRadioButton*>(Get(L"Radio1"));
    rb->SetChecked(true);
    rb->SetEnabled(false);
    p = PaintPicture(radio->Handle);
    EXPECT_EQ(PixelAt(*p, 6, 10), RadioFrame(4));
}

// setColor is true, so the box takes the face colour. The frame is drawn in the shadow colour, and
// the native edge next to it is wiped to the face colour.
TEST_F(PaintersTest, GroupBoxFrameIsRoundedInTheShadowColour) {
    auto* s = Skin<TSkinGroupBox>(L"GroupBox1", true);
    EXPECT_EQ(Get(L"GroupBox1")->Color(), TestFace);
    auto p = PaintPicture(s->Handle);
    // The left line in the shadow colour, the wiped native edge beside it in the face colour.
    EXPECT_EQ(PixelAt(*p, 1, 50), TestShadow);
    EXPECT_EQ(PixelAt(*p, 0, 50), TestFace);
    EXPECT_EQ(PixelAt(*p, 178, 50), TestShadow);
    EXPECT_EQ(PixelAt(*p, 90, 78), TestShadow);
    // The top line runs at half the height of "0"; the caption cuts it.
    int top = 0;
    while (top < 20 && PixelAt(*p, 90, top) != TestShadow) ++top;
    // The group box's font is measured on a screen DC and the old object put back. For example, a
    // "0" 16 pixels high puts the top line at row 7.
    HDC screen = GetDC(nullptr);
    const HGDIOBJ was = SelectObject(screen, Get(L"GroupBox1")->Font()->Handle());
    SIZE zero{};
    GetTextExtentPoint32W(screen, L"0", 1, &zero);
    SelectObject(screen, was);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(top, zero.cy / 2 - 1);
    // A rounded corner: the top line starts one column past the left line.
    EXPECT_NE(PixelAt(*p, 1, top), TestShadow);
    EXPECT_EQ(PixelAt(*p, 2, top), TestShadow);
    EXPECT_EQ(PixelAt(*p, 1, top + 1), TestShadow);
    // The caption starts 9 pixels in; before it, the line.
    EXPECT_EQ(PixelAt(*p, 8, top), TestShadow);
    // The caption's background cuts the line; the native edge below the line is wiped.
    for (int x = 10; x < 25; ++x) EXPECT_NE(PixelAt(*p, x, top), TestShadow) << "column " << x;
    EXPECT_EQ(PixelAt(*p, 90, top + 1), TestFace);
    EXPECT_NE(PixelAt(*p, 20, top), TestShadow);
    // Without a caption, nothing cuts the top line at x 20.
    SetWindowTextW(s->Handle, L"");
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 20, top), TestShadow);
}

// The third panel is last and runs to the right edge, so x w-3 shows its bevel. Without the
// StatusBarEdges parts, the no-bevel panel gets no frame, and the first panel gets a plain 3D
// frame instead of the skin's.
TEST_F(PaintersTest, StatusBarPanelsGetTheirBevelsAndTheLastReachesTheEdge) {
    auto* s = Skin<TSkinStatusBar>(L"StatusBar1");
    RECT r;
    GetWindowRect(s->Handle, &r);
    const int w = r.right - r.left;
    auto p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 3, 3), StatusFrame(1));
    EXPECT_EQ(PixelAt(*p, 83, 3), StatusFrame(3)); // no bevel
    EXPECT_EQ(PixelAt(*p, w - 3, 3), StatusFrame(1));

    TTestSkinParts parts;
    parts.StatusBarEdges = false;
    skin = MakeTestSkin(parts);
    s->SkinData = skin.get();
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 83, 1), TestFace); // a panel without bevel gets no frame
    EXPECT_NE(PixelAt(*p, 0, 3), TestFace);  // the first one a plain 3D frame
}

// The bar is 200 wide. At position 50 the fill covers x 10 but not x 190, and at 100 it reaches
// the last column, 199.
TEST_F(PaintersTest, ProgressBarTroughAndFill) {
    auto* s = Skin<TSkinProgress>(L"Progress1");
    auto* bar = dynamic_cast<TProgressBar*>(Get(L"Progress1"));
    auto p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 190, 8), ProgressFrame(1));
    EXPECT_EQ(PixelAt(*p, 10, 8), ProgressFrame(1));
    bar->SetPosition(50);
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 10, 8), ProgressFrame(2));
    EXPECT_EQ(PixelAt(*p, 190, 8), ProgressFrame(1));
    bar->SetPosition(100);
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 199, 8), ProgressFrame(2));

    // In block style, the fill is drawn in chunks of ChunkColour, while the trough is the whole
    // strip stretched.
    TTestSkinParts blocks;
    blocks.ProgressStyle = 1;
    skin = MakeTestSkin(blocks);
    s->SkinData = skin.get();
    bar->SetPosition(50);
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 20, 8), ChunkColour);
    EXPECT_NE(PixelAt(*p, 190, 8), ChunkColour); // the trough: the whole strip stretched
}

// The control is 40 high, so y 5 is in the up half and y 35 in the down half. With sbPressed set
// and the cursor over the down half, only that half switches from frame 5 to 6. Disabled uses 3
// and 7.
TEST_F(PaintersTest, UpDownPressesTheHalfUnderTheMouse) {
    auto* s = Skin<TSkinUpDown>(L"UpDown1");
    auto p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 10, 5), UpDownFrame(1));
    EXPECT_EQ(PixelAt(*p, 10, 35), UpDownFrame(5));
    RECT r;
    GetWindowRect(s->Handle, &r);
    SetCursorPos(r.left + 10, r.top + 35);
    s->ButtonState.Include(sbPressed);
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 10, 5), UpDownFrame(1));
    EXPECT_EQ(PixelAt(*p, 10, 35), UpDownFrame(6));
    s->ButtonState.Exclude(sbPressed);
    Get(L"UpDown1")->SetEnabled(false);
    p = PaintPicture(s->Handle);
    EXPECT_EQ(PixelAt(*p, 10, 5), UpDownFrame(3));
    EXPECT_EQ(PixelAt(*p, 10, 35), UpDownFrame(7));
}

// The box skinner only sets the face colour and installs no hook. The test expects State 0 after
// attaching and 2 after Unskin, which takes the face colour away again.
TEST_F(PaintersTest, PanelSkinnerOnlyTakesTheFaceColour) {
    auto* control = Get(L"GroupBox1");
    auto* s = new TSkinBox(control);
    s->AttachControl(skinForm.get(), skin.get(), nullptr, true);
    EXPECT_EQ(control->Color(), TestFace);
    EXPECT_FALSE(s->Hooked());
    EXPECT_EQ(s->State, 0);
    s->Unskin();
    EXPECT_EQ(s->State, 2);
    EXPECT_NE(control->Color(), TestFace);
}

} // namespace

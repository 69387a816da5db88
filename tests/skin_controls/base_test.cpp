/*
 * Tests the base skinner: how it hooks a control or a native window, how messages flow through it,
 * what its frame-drawing helpers paint, and how it copes with windows and controls freed under it.
 * Before any skinner exists, the fixture wraps the button's WindowProc with a recorder that stands
 * for the control's own procedure. A skinner attached afterwards therefore sits outside that
 * recorder, and each test can tell what reached the skinner (TProbeSkinner's Before and After)
 * from what reached the control (TSeen). Painting is checked by reading pixels, which the probe's
 * single fill colour makes easy to tell apart from native drawing.
 */
#include "fixture.h"

#include <framework/sysutils.h>

#include <vector>

#include "skin_forms/WinSkinDlg.h"

namespace {

// One 90x30 button at (8,8). The pixel probes at (45,15) in its window pictures are the button's
// centre.
const char* const kForm = R"(object ProbeForm: TForm
  Caption = 'Probe'
  ClientWidth = 300
  ClientHeight = 200
  object Button1: TButton
    Left = 8
    Top = 8
    Width = 90
    Height = 30
    Caption = 'Go'
  end
end
)";

// A colour no native drawing of this form produces, so a pixel equal to it proves the skinner
// painted there.
constexpr TColor Painted = 0x123456;

// Records what reaches the skinner and paints one colour over the whole window.
class TProbeSkinner : public TSkinControl {
public:
    using TSkinControl::TSkinControl;
    // Message ids in the order they arrived before and after the control's own procedure. Pass
    // lets a test veto a message.
    std::vector<UINT> Before, After;
    bool Pass = true;
    int Paints = 0;
    // The base class is called first, and && evaluates it before Pass, so its bookkeeping runs
    // even when the test vetoes. A false result keeps the message from the control and from
    // AfterMessage.
    bool BeforeMessage(TMessage& m) override {
        Before.push_back(m.Msg);
        return TSkinControl::BeforeMessage(m) && Pass;
    }
    void AfterMessage(TMessage& m) override {
        After.push_back(m.Msg);
        TSkinControl::AfterMessage(m);
    }
    // Fills the whole given rectangle, so any sampled pixel inside it shows Painted. Paints counts
    // calls so a test can check that a redraw painted synchronously.
    void DrawSkin(HDC dc, const RECT& r) override {
        ++Paints;
        TBrushHandle brush(CreateSolidBrush(static_cast<COLORREF>(Painted)));
        FillRect(dc, &r, brush.Get());
    }
    // Linear search. The lists only grow during a test unless the test clears them.
    bool Saw(const std::vector<UINT>& list, UINT msg) const {
        return std::find(list.begin(), list.end(), msg) != list.end();
    }
};

// Messages the control's own procedure received (a WindowProc set before the skinner came).
struct TSeen {
    // Every message id that reached the button's own procedure, unless swallow was set.
    std::vector<UINT> Messages;
    bool Has(UINT msg) const { return std::find(Messages.begin(), Messages.end(), msg) != Messages.end(); }
};

class BaseTest : public SkinControlTest {
protected:
    // The wrapper is installed here, before any test attaches a skinner, so the skinner's hook
    // always lands outside it. The wrapper keeps the previous WindowProc by value and calls it
    // last.
    void SetUp() override {
        SkinControlTest::SetUp();
        skin = MakeTestSkin();
        form = LoadForm(kForm);
        button = dynamic_cast<TButton*>(form->FindComponent(L"Button1"));
        ASSERT_NE(button, nullptr);
        TWndMethod own = button->WindowProc;
        button->WindowProc = [this, own](TMessage& m) {
            // With swallow set, the message is neither recorded nor passed to the button's own
            // handling.
            if (swallow) return;
            seen.Messages.push_back(m.Msg);
            // Records the colour at the moment the control sees its destruction, to check that
            // unskinning comes after this.
            if (m.Msg == WM_NCDESTROY) colourAtDestruction = button->Color();
            own(m);
        };
    }
    void TearDown() override {
        form.reset(); // while what the hooks record into still exists
        SkinControlTest::TearDown();
    }
    std::unique_ptr<TSkinData> skin;
    std::unique_ptr<TForm> form;
    TButton* button = nullptr;
    TSeen seen;
    // clNone means no WM_NCDESTROY has been seen.
    TColor colourAtDestruction = clNone;
    bool swallow = false; // the button's own procedure sees nothing
};

// Full life of a control skinner: attach, message flow, caption tracking, skin change, painting,
// then unskin and free. After the free, messages and painting must be the plain control's again.
TEST_F(BaseTest, AttachHooksTheControlAndFreeingGivesItsWindowProcBack) {
    TWinSkinForm skinForm(nullptr);
    auto* probe = new TProbeSkinner(button);
    probe->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), true);
    EXPECT_EQ(probe->State, 1);
    EXPECT_EQ(probe->Control, button);
    EXPECT_EQ(probe->Handle, button->Handle());
    EXPECT_EQ(probe->Caption, L"Go");
    EXPECT_TRUE(probe->Enabled);
    EXPECT_EQ(button->Color(), TestFace);
    EXPECT_EQ(skinForm.SkinControlList, std::vector<TSkinControl*>{probe});

    // A second attach changes nothing.
    probe->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), false);
    EXPECT_EQ(skinForm.SkinControlList.size(), 1u);
    // SetColor keeps the value from the first attach even though the second passed false, which
    // shows the second call was ignored.
    EXPECT_TRUE(probe->SetColor);

    // A user message must pass BeforeMessage, the control's own procedure and AfterMessage.
    button->Perform(WM_USER + 5);
    EXPECT_TRUE(probe->Saw(probe->Before, WM_USER + 5));
    EXPECT_TRUE(probe->Saw(probe->After, WM_USER + 5));
    EXPECT_TRUE(seen.Has(WM_USER + 5));

    // The caption follows WM_SETTEXT sent to the window, whether it arrives through SetWindowTextW
    // or directly. A null text pointer leaves an empty caption.
    SetWindowTextW(button->Handle(), L"Again");
    EXPECT_EQ(probe->Caption, L"Again");
    SendMessageW(button->Handle(), WM_SETTEXT, 0, 0);
    EXPECT_EQ(probe->Caption, L"") << "no text is an empty caption";

    // Another skin: the control takes its face colour.
    constexpr TColor OtherFace = 0x0A1B2C;
    skin->Colours.ButtonFace = OtherFace;
    // SkinChanged rereads the skin data, so the new ButtonFace becomes the control's colour.
    probe->SkinChanged();
    EXPECT_EQ(button->Color(), OtherFace);

    // The skin is painted over what the button painted.
    auto picture = PaintPicture(button->Handle());
    EXPECT_EQ(PixelAt(*picture, 45, 15), Painted);

    // Unskin restores the stock face colour. Deleting the skinner takes it off the form skinner's
    // list and unhooks it, so the recorder sees messages again and the native paint shows.
    probe->Unskin();
    EXPECT_EQ(button->Color(), clBtnFace);
    delete probe;
    EXPECT_TRUE(skinForm.SkinControlList.empty());
    seen.Messages.clear();
    button->Perform(WM_USER + 6);
    EXPECT_TRUE(seen.Has(WM_USER + 6));
    picture = PaintPicture(button->Handle());
    EXPECT_NE(PixelAt(*picture, 45, 15), Painted);
}

// SKM_SKINENABLE with 0 switches skinning off but still reaches the control. While off, a paint
// bypasses the skinner's filter entirely. Switching on with 1 is consumed by the skinner and
// invalidates the control.
TEST_F(BaseTest, SwitchedOffTheControlGetsEveryMessageAndSwitchingOnRepaints) {
    auto* probe = new TProbeSkinner(button);
    probe->AttachControl(nullptr, skin.get(), nullptr, false);
    button->Perform(SKM_SKINENABLE, 0);
    EXPECT_FALSE(probe->SkinEnabled);
    EXPECT_TRUE(seen.Has(SKM_SKINENABLE)); // the "off" passes through the control

    probe->Before.clear();
    seen.Messages.clear();
    // Before is cleared first, so an empty list after the paint shows the skinner filtered nothing
    // while off.
    auto picture = PaintPicture(button->Handle());
    EXPECT_NE(PixelAt(*picture, 45, 15), Painted);
    EXPECT_TRUE(probe->Before.empty());
    EXPECT_TRUE(seen.Has(WM_PAINT));

    seen.Messages.clear();
    // The form is shown and everything validated, so any update region found afterwards can only
    // come from switching skinning on.
    form->Show();
    UpdateWindow(form->Handle());
    ValidateRect(button->Handle(), nullptr);
    button->Perform(SKM_SKINENABLE, 1);
    EXPECT_TRUE(probe->SkinEnabled);
    EXPECT_FALSE(seen.Has(SKM_SKINENABLE));
    RECT update;
    EXPECT_TRUE(GetUpdateRect(button->Handle(), &update, FALSE)); // Redraw invalidated it
    picture = PaintPicture(button->Handle());
    EXPECT_EQ(PixelAt(*picture, 45, 15), Painted);
}

// Each listed message must leave an update region on the button, and the user message must not.
// Each case starts from a validated window so the regions cannot carry over.
TEST_F(BaseTest, FocusEnableAndTextChangesRepaintTheControl) {
    auto* probe = new TProbeSkinner(button);
    probe->AttachControl(nullptr, skin.get(), nullptr, false);
    form->Show();
    UpdateWindow(form->Handle());
    // The button's own handling of these would repaint it too: only the skinner's counts here.
    swallow = true;
    const struct {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
        bool repaints;
    } cases[] = {
        {WM_SETFOCUS, 0, 0, true},
        {WM_KILLFOCUS, 0, 0, true},
        {WM_ENABLE, 1, 0, true},
        {CM_ENABLEDCHANGED, 0, 0, true},
        {WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"New"), true},
        {WM_USER + 8, 0, 0, false},
    };
    for (const auto& c : cases) {
        // Tags a failure with the message id in hex.
        SCOPED_TRACE(testing::Message() << std::hex << c.msg);
        ValidateRect(button->Handle(), nullptr);
        button->Perform(c.msg, c.wParam, c.lParam);
        RECT update;
        // GetUpdateRect returns nonzero when an update region exists, so this compares "was
        // invalidated" against the expected flag.
        EXPECT_EQ(GetUpdateRect(button->Handle(), &update, FALSE) != FALSE, c.repaints);
    }
    swallow = false;
}

// On DestroyHandle, the control's procedure handles WM_NCDESTROY while still skinned. The skinner
// sees the message in BeforeMessage but not in AfterMessage, and the control ends with the stock
// face colour.
TEST_F(BaseTest, TheControlSeesItsDestructionBeforeTheSkinnerUnskins) {
    auto* probe = new TProbeSkinner(button);
    probe->AttachControl(nullptr, skin.get(), nullptr, true);
    seen.Messages.clear();
    button->DestroyHandle();
    EXPECT_TRUE(seen.Has(WM_NCDESTROY));
    EXPECT_EQ(colourAtDestruction, TestFace); // not unskinned yet
    EXPECT_EQ(probe->State, 6);
    EXPECT_TRUE(probe->Saw(probe->Before, WM_NCDESTROY));
    EXPECT_FALSE(probe->Saw(probe->After, WM_NCDESTROY));
    EXPECT_EQ(button->Color(), clBtnFace);
}

// With Pass false, the message reaches neither the control nor AfterMessage.
TEST_F(BaseTest, AFilterThatSaysNoKeepsTheMessageFromTheControl) {
    auto* probe = new TProbeSkinner(button);
    probe->AttachControl(nullptr, skin.get(), nullptr, false);
    probe->Pass = false;
    seen.Messages.clear();
    button->Perform(WM_USER + 7);
    EXPECT_FALSE(seen.Has(WM_USER + 7));
    EXPECT_FALSE(probe->Saw(probe->After, WM_USER + 7));
}

// The probe is created with the button as its owner, so deleting the button frees the probe, and
// the form skinner's list empties. The form is then freed with the button already gone.
TEST_F(BaseTest, FreeingTheControlFreesItsSkinnerAndTheFormSkinnerForgetsIt) {
    TWinSkinForm skinForm(nullptr);
    auto* probe = new TProbeSkinner(button);
    probe->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), true);
    delete button;
    EXPECT_TRUE(skinForm.SkinControlList.empty());
    form.reset();
}

// The skinner's owner is the form skinner, not the button. It is hooked by hand, without
// AttachControl. Freeing the button must clear the skinner's Control, so that freeing the skinner
// later does not touch the freed control.
TEST_F(BaseTest, AControlFreedBeforeASkinnerItDoesNotOwnLeavesNothingDangling) {
    TWinSkinForm skinForm(nullptr);
    // A skinner owned elsewhere (as OnSkinControl may hand one), hooked onto the button.
    struct THooker : TProbeSkinner {
        using TProbeSkinner::TProbeSkinner;
        // Sets only what the hook needs: the control, its handle and the hooked window procedure.
        void HookOnto(TWinControl* c) {
            Control = c;
            Handle = c->Handle();
            HookControlProc(c);
        }
    };
    auto* hooker = new THooker(&skinForm);
    hooker->HookOnto(button);
    delete button;
    EXPECT_EQ(hooker->Control, nullptr);
    delete hooker; // must not write into the freed control
}

// The skinner is attached after this wrapper, so it is outermost and is freed while it is still
// dispatching WM_USER + 9. The test passes if nothing touches the freed skinner afterwards.
TEST_F(BaseTest, ASkinnerFreedByTheMessageItPassesOnIsNotTouchedAfterwards) {
    // The control's own handling frees the control, and with it the skinner, as a click that
    // closes a form does.
    bool killed = false;
    TButton* victim = button;
    TWndMethod own = victim->WindowProc;
    victim->WindowProc = [&killed, victim, own](TMessage& m) {
        if (m.Msg == WM_USER + 9) {
            killed = true;
            delete victim;
            return;
        }
        own(m);
    };
    auto* probe = new TProbeSkinner(victim);
    probe->AttachControl(nullptr, skin.get(), nullptr, false);
    victim->Perform(WM_USER + 9);
    EXPECT_TRUE(killed);
    // The fixture's pointer now refers to a freed button.
    button = nullptr;
}

// A native window, subclassed through its window procedure.
struct TNativeWindow {
    HWND Handle;
    explicit TNativeWindow(HWND parent)
        : Handle(CreateWindowExW(0, L"BUTTON", L"Native", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 120, 8, 80,
                                 30, parent, nullptr, nullptr, nullptr)) {}
    // Tests may destroy the window themselves, so it is destroyed here only if it still exists.
    ~TNativeWindow() {
        if (IsWindow(Handle)) DestroyWindow(Handle);
    }
    WNDPROC Proc() const { return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(Handle, GWLP_WNDPROC)); }
};

// AttachWindow replaces the native window procedure and registers the skinner with the form
// skinner. Deleting the skinner puts the exact original procedure back and removes the
// registration, after which the native drawing shows again.
TEST_F(BaseTest, AWindowSkinnerSubclassesAndGivesTheOldProcedureBack) {
    TWinSkinForm skinForm(nullptr);
    TNativeWindow native(form->Handle());
    const WNDPROC before = native.Proc();
    auto* probe = new TProbeSkinner(&skinForm);
    probe->AttachWindow(native.Handle, skin.get(), skinForm.ControlCanvas(), &skinForm);
    EXPECT_EQ(probe->State, 1);
    EXPECT_TRUE(probe->Attached);
    EXPECT_EQ(probe->Caption, L"Native");
    EXPECT_NE(native.Proc(), before);
    EXPECT_EQ(skinForm.FindSkinControl(native.Handle), probe);

    SendMessageW(native.Handle, WM_USER + 3, 0, 0);
    EXPECT_TRUE(probe->Saw(probe->After, WM_USER + 3));
    // Non-ASCII text must reach the caption unchanged.
    SendMessageW(native.Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"读卡"));
    EXPECT_EQ(probe->Caption, L"读卡");
    auto picture = PaintPicture(native.Handle);
    EXPECT_EQ(PixelAt(*picture, 40, 15), Painted);

    delete probe;
    EXPECT_EQ(native.Proc(), before);
    EXPECT_EQ(skinForm.FindSkinControl(native.Handle), nullptr);
    picture = PaintPicture(native.Handle);
    EXPECT_NE(PixelAt(*picture, 40, 15), Painted);
}

// When the window is destroyed under the skinner, the skinner drops out of the form skinner's
// lookup but is not freed until PurgeSkinControls.
TEST_F(BaseTest, AWindowDestroyedUnderItsSkinnerIsLeftAlone) {
    TWinSkinForm skinForm(nullptr);
    TNativeWindow native(form->Handle());
    auto* probe = new TProbeSkinner(&skinForm);
    probe->AttachWindow(native.Handle, skin.get(), nullptr, &skinForm);
    DestroyWindow(native.Handle);
    EXPECT_EQ(probe->State, 6);
    EXPECT_EQ(skinForm.FindSkinControl(native.Handle), nullptr);
    skinForm.PurgeSkinControls(); // frees it
    EXPECT_TRUE(skinForm.SkinControlList.empty());
}

// A second subclasser installs itself over the skinner's procedure and keeps calling it. When the
// skinner is freed while not outermost, the procedure the later subclasser holds must pass
// messages straight on.
TEST_F(BaseTest, ALaterSubclasserKeepsAWorkingChainWhenTheSkinnerGoes) {
    TNativeWindow native(form->Handle());
    auto* probe = new TProbeSkinner(form.get());
    probe->AttachWindow(native.Handle, skin.get(), nullptr, nullptr);
    // Static, because the replacement is a captureless lambda converted with unary + to a plain
    // function pointer, and so cannot capture.
    static WNDPROC skinnerProc;
    static int laterCalls;
    laterCalls = 0;
    skinnerProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(native.Handle, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                              ++laterCalls;
                              return CallWindowProcW(skinnerProc, h, m, w, l);
                          })));
    delete probe;
    // The later subclasser still calls what it replaced; that now passes straight on.
    EXPECT_EQ(SendMessageW(native.Handle, WM_GETTEXTLENGTH, 0, 0), 6);
    EXPECT_GT(laterCalls, 0);
    DestroyWindow(native.Handle);
}

// FreeSkinControls frees the button's skinner, which leaves the button with no components,
// restores its colour and lets messages reach its own procedure.
TEST_F(BaseTest, FreeSkinControlsUnskinsLiveSkinnersOnly) {
    auto skinForm = std::make_unique<TWinSkinForm>(nullptr);
    auto* probe = new TProbeSkinner(button);
    probe->AttachControl(skinForm.get(), skin.get(), skinForm->ControlCanvas(), true);
    skinForm->FreeSkinControls();
    EXPECT_EQ(button->Color(), clBtnFace);
    EXPECT_EQ(button->ComponentCount(), 0);
    seen.Messages.clear();
    button->Perform(WM_USER + 4);
    EXPECT_TRUE(seen.Has(WM_USER + 4));
}

// Helpers used without a control. The element frame covers columns 0 to 39, so (50,15) keeps the
// face colour until the strip helpers draw over 40 to 59.
TEST_F(BaseTest, PaintHelpersDrawFramesAndSkipWhatIsMissing) {
    TSkinControl helper(nullptr);
    helper.SkinData = skin.get();
    auto target = std::make_unique<TBitmap>(60, 30, pf24bit);
    HDC dc = target->Canvas()->Handle();
    const RECT all{0, 0, 60, 30};
    helper.FillSkinColor(dc, all);
    EXPECT_EQ(PixelAt(*target, 5, 5), TestFace);
    helper.FillParentColor(dc, all); // no control: the face colour
    EXPECT_EQ(PixelAt(*target, 5, 5), TestFace);

    helper.DrawElementFrame(dc, RECT{0, 0, 40, 30}, skin->Buttons.get(), 4, 5);
    EXPECT_EQ(PixelAt(*target, 20, 15), ButtonFrame(4));
    EXPECT_EQ(PixelAt(*target, 50, 15), TestFace);
    helper.DrawStripFrameDC(dc, RECT{40, 0, 60, 30}, skin->Buttons->CheckButton, 2, 12);
    EXPECT_EQ(PixelAt(*target, 50, 15), CheckFrame(2));
    helper.DrawStripFrameMasked(dc, RECT{40, 0, 60, 30}, skin->Buttons->RadioButton, 3, 8);
    EXPECT_EQ(PixelAt(*target, 50, 15), RadioFrame(3));

    // Nothing for an inverted rectangle, a missing element or a strip without frames.
    helper.FillSkinColor(dc, all);
    // Left 40 is greater than right 0.
    helper.DrawElementFrame(dc, RECT{40, 0, 0, 30}, skin->Buttons.get(), 1, 5);
    helper.DrawElementFrame(dc, all, nullptr, 1, 5);
    // A frame count of 0.
    helper.DrawElementFrame(dc, all, skin->Buttons.get(), 1, 0);
    helper.DrawStripFrameDC(dc, all, skin->Buttons->CheckButton, 1, 0);
    TBitmap empty;
    helper.DrawStripFrameMasked(dc, all, empty, 1, 4);
    EXPECT_EQ(PixelAt(*target, 20, 15), TestFace);
}

// A strip cell is taken whole and no more: each 10-pixel cell of a 3-frame strip has its edge
// columns in colours of their own, and frame 2 drawn 1:1 shows both of its edges.
TEST_F(BaseTest, StripHelpersTakeTheWholeCellAndNoMore) {
    // For frame 2 the left edge is 0x400000 + 0x20 = 0x400020 and the right edge 0x400040, so
    // every edge column is unique.
    auto edge = [](int frame, bool right) {
        return static_cast<TColor>(0x200000 * frame + (right ? 0x40 : 0x20));
    };
    auto strip = SolidBitmap(30, 8, 0x303030);
    for (int f = 1; f <= 3; ++f)
        for (bool right : {false, true}) {
            // Frame 2's right edge: 10 * 1 + 9 = 19.
            const int x = 10 * (f - 1) + (right ? 9 : 0);
            TBrushHandle brush(CreateSolidBrush(static_cast<COLORREF>(edge(f, right))));
            const RECT column{x, 0, x + 1, 8};
            FillRect(strip->Canvas()->Handle(), &column, brush.Get());
        }
    TSkinControl helper(nullptr);
    helper.SkinData = skin.get();
    using TStripDraw = void (TSkinControl::*)(HDC, const RECT&, TBitmap&, int, int);
    // Both helpers get the same test through member pointers. A 10-wide destination at x 1 to 10
    // maps one-to-one onto frame 2 (x 10 to 19). Column 11 must keep the target's fill, proving
    // nothing past the cell was drawn.
    for (TStripDraw draw : {&TSkinControl::DrawStripFrameDC, &TSkinControl::DrawStripFrameMasked}) {
        auto target = SolidBitmap(12, 8, 0x0000FF);
        (helper.*draw)(target->Canvas()->Handle(), RECT{1, 0, 11, 8}, *strip, 2, 3);
        EXPECT_EQ(PixelAt(*target, 1, 4), edge(2, false));
        EXPECT_EQ(PixelAt(*target, 10, 4), edge(2, true));
        EXPECT_EQ(PixelAt(*target, 11, 4), 0x0000FF);
    }
}

// With Trans set, magenta pixels of an element are skipped. With Trans 0 the same bitmap is copied
// as it is.
TEST_F(BaseTest, ATransparentElementLeavesWhatIsBelowWhereItIsMagenta) {
    TSkinControl helper(nullptr);
    helper.SkinData = skin.get();
    TDataSkinObject element("probe");
    element.Bitmap.Assign(SolidBitmap(10, 10, Magenta).get());
    element.Trans = 1;
    auto target = SolidBitmap(10, 10, 0x0000FF);
    helper.DrawElementFrame(target->Canvas()->Handle(), RECT{0, 0, 10, 10}, &element, 1, 1);
    EXPECT_EQ(PixelAt(*target, 5, 5), 0x0000FF);
    element.Trans = 0;
    helper.DrawElementFrame(target->Canvas()->Handle(), RECT{0, 0, 10, 10}, &element, 1, 1);
    EXPECT_EQ(PixelAt(*target, 5, 5), Magenta);

    // The strip helpers always leave magenta out.
    using TStripDraw = void (TSkinControl::*)(HDC, const RECT&, TBitmap&, int, int);
    // The strip helpers skip magenta without any flag.
    for (TStripDraw draw : {&TSkinControl::DrawStripFrameDC, &TSkinControl::DrawStripFrameMasked}) {
        target = SolidBitmap(10, 10, 0x0000FF);
        (helper.*draw)(target->Canvas()->Handle(), RECT{0, 0, 10, 10}, element.Bitmap, 1, 1);
        EXPECT_EQ(PixelAt(*target, 5, 5), 0x0000FF);
    }
}

// The button is a child window, so it is not top-level. A parentless WS_POPUP window is.
TEST_F(BaseTest, TopLevelTest) {
    EXPECT_FALSE(TSkinControl::IsTopLevelWindow(button->Handle()));
    HWND popup =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(TSkinControl::IsTopLevelWindow(popup));
    DestroyWindow(popup);
}

// Repaint must put the skinner's paint on the actual screen, and that paint records the window's
// screen rectangle in WindowRect.
TEST_F(BaseTest, WholeWindowPaintReachesTheScreen) {
    auto* probe = new TProbeSkinner(button);
    probe->AttachControl(nullptr, skin.get(), nullptr, false);
    form->Show();
    button->Repaint();
    EXPECT_EQ(ScreenPixel(button->Handle(), 45, 15), Painted);
    RECT r;
    GetWindowRect(button->Handle(), &r);
    EXPECT_TRUE(EqualRect(&r, &probe->WindowRect));
}

// The form skinner's hover timer tests the cursor against the rectangle of the last paint, also of
// a skinner that takes the paint over.
TEST_F(BaseTest, APaintTakenOverRecordsTheWindowRectangleToo) {
    auto* s = new TSkinButton(button);
    s->AttachControl(nullptr, skin.get(), nullptr, false);
    // Cleared so that equality afterwards proves the paint itself set the rectangle.
    s->WindowRect = RECT{};
    PaintPicture(button->Handle());
    RECT r;
    GetWindowRect(button->Handle(), &r);
    EXPECT_TRUE(EqualRect(&r, &s->WindowRect));
}

// A bare window repaints as soon as it is hooked, and again, at once, on a redraw.
TEST_F(BaseTest, AWindowSkinnerRepaintsOnAttachAndRedrawsAtOnce) {
    // The native window is validated just before attaching, so an update region afterwards comes
    // from AttachWindow. Redraw must paint before returning, which Paints, reset to 0, shows.
    form->Show();
    TNativeWindow native(form->Handle());
    UpdateWindow(form->Handle());
    auto* probe = new TProbeSkinner(form.get());
    ValidateRect(native.Handle, nullptr);
    probe->AttachWindow(native.Handle, skin.get(), nullptr, nullptr);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(native.Handle, &update, FALSE));
    UpdateWindow(native.Handle);
    ValidateRect(native.Handle, nullptr);
    probe->Paints = 0;
    probe->Redraw();
    EXPECT_EQ(probe->Paints, 1) << "painted before Redraw returns";
    delete probe;
}

// A paint that fails ends quietly: nothing reaches the program's error report.
TEST_F(BaseTest, AFailingPaintIsDroppedWithoutAReport) {
    // DrawSkin always throws.
    struct TFailing : TProbeSkinner {
        using TProbeSkinner::TProbeSkinner;
        void DrawSkin(HDC, const RECT&) override { throw Exception(L"paint failed"); }
    };
    std::vector<String> reports;
    // The previous reporter is kept and put back before the check, so the reporter never outlives
    // the local list it writes into.
    const TExceptionReporter before =
        Application->SetExceptionReporter([&](const String& text) { reports.push_back(text); });
    auto* probe = new TFailing(button);
    probe->AttachControl(nullptr, skin.get(), nullptr, false);
    PaintPicture(button->Handle());
    // The same failing DrawSkin, reached through PaintSkin with a null DC.
    probe->PaintSkin(nullptr);
    // The same in the paint of skinners that take WM_PAINT over.
    auto picture = SolidBitmap(20, 20, 0x00FF00);
    TMessage paint{};
    paint.Msg = WM_PAINT;
    // PaintOnBeginPaint takes the target DC from WParam, here a bitmap's.
    paint.WParam = reinterpret_cast<WPARAM>(picture->Canvas()->Handle());
    probe->PaintOnBeginPaint(paint);
    Application->SetExceptionReporter(before);
    EXPECT_TRUE(reports.empty());
}

} // namespace

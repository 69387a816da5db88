// Check-box and radio cells: where the cell goes on either side of the text, the wipe of the native
// box around it, and the cell of a grey box whose window does not say so.
#include "controls3.h"

#include "skin_forms/WinSkinDlg.h"

namespace {

class CellsTest : public LookTest {};

TEST_F(CellsTest, CellsSitBesideTheTextOnEitherSideAndTheBoxAreaIsWiped) {
    // A 100 x 20 control; the cell is 13 high, rows 3 to 15.
    const struct Case {
        bool radio, textLeft;
        int cellWidth, left, right; // the cell's columns: left .. right - 1
    } cases[] = {
        {false, false, 13, 1, 14}, {false, false, 18, 2, 20}, {false, true, 13, 86, 99},
        {false, true, 18, 81, 99}, {true, false, 13, 0, 13},  {true, false, 18, 0, 18},
        {true, true, 13, 87, 100}, {true, true, 18, 81, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.radio ? "radio" : "check") << (c.textLeft ? " text left" : "")
                                        << " cell " << c.cellWidth);
        TTestSkinParts parts;
        parts.CellWidth = c.cellWidth;
        skin = MakeTestSkin(parts);
        TSkinControl* s = nullptr;
        if (c.radio) {
            auto* radio = Add<TRadioButton>(8, 8, 100, 20);
            radio->SetAlignment(c.textLeft ? taLeftJustify : taRightJustify);
            radio->SetCaption(L"Radio");
            s = Skin<TSkinRadioButton>(radio);
        } else {
            auto* check = Add<TCheckBox>(8, 8, 100, 20);
            check->SetAlignment(c.textLeft ? taLeftJustify : taRightJustify);
            check->SetCaption(L"Check");
            s = Skin<TSkinCheckBox>(check);
        }
        const TColor frame = c.radio ? RadioFrame(1) : CheckFrame(1);
        auto p = PaintPicture(s->Handle);
        EXPECT_EQ(PixelAt(*p, c.left, 9), frame);
        EXPECT_EQ(PixelAt(*p, c.right - 1, 9), frame);
        EXPECT_EQ(PixelAt(*p, c.left + 2, 3), frame);
        EXPECT_EQ(PixelAt(*p, c.left + 2, 15), frame);
        // Above and below the cell, and beside it within the 16 (18) columns of the box area: the
        // parent's colour.
        EXPECT_EQ(PixelAt(*p, c.left + 2, 1), FormColour);
        EXPECT_EQ(PixelAt(*p, c.left + 2, 17), FormColour);
        const int wipeLeft = c.textLeft ? 100 - 18 : 0, wipeRight = c.textLeft ? 100 : 16;
        if (c.left - 1 >= wipeLeft) {
            EXPECT_EQ(PixelAt(*p, c.left - 1, 9), FormColour);
        }
        if (c.right < wipeRight) {
            EXPECT_EQ(PixelAt(*p, c.right, 9), FormColour);
        }
        delete s->Owner();
    }
}

// A control of its own colour shows where the wipe ends: the wipe is in the parent's colour.
TEST_F(CellsTest, TheWipeTakesTheBoxAreaOnTheBoxSideAndNoMore) {
    constexpr TColor BoxColour = 0x0C0B0A;
    const struct Case {
        bool radio, textLeft;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.radio ? "radio" : "check") << (c.textLeft ? " text left" : ""));
        TButtonControl* box = nullptr;
        if (c.radio) {
            auto* radio = Add<TRadioButton>(8, 8, 100, 20);
            radio->SetAlignment(c.textLeft ? taLeftJustify : taRightJustify);
            box = radio;
        } else {
            auto* check = Add<TCheckBox>(8, 8, 100, 20);
            check->SetAlignment(c.textLeft ? taLeftJustify : taRightJustify);
            box = check;
        }
        box->SetColor(BoxColour);
        auto* s = c.radio ? static_cast<TSkinControl*>(Skin<TSkinRadioButton>(box))
                          : static_cast<TSkinControl*>(Skin<TSkinCheckBox>(box));
        auto p = PaintPicture(s->Handle);
        // Row 1: above the cell and the text.
        const int wipeLeft = c.textLeft ? 100 - 18 : 0, wipeRight = c.textLeft ? 100 : 16;
        for (int x = wipeLeft; x < wipeRight; ++x) EXPECT_EQ(PixelAt(*p, x, 1), FormColour) << "column " << x;
        EXPECT_EQ(PixelAt(*p, c.textLeft ? wipeLeft - 1 : wipeRight, 1), BoxColour);
        EXPECT_EQ(PixelAt(*p, 50, 1), BoxColour);
        delete box;
    }
}

// A framework box whose State reads grey while its window is a two-state box (AllowGrayed off)
// takes state 4, which a disabled box does not leave.
TEST_F(CellsTest, AGreyStateTheWindowDoesNotKnowIsState4) {
    const struct Case {
        int frames;
        bool enabled;
        int frame;
    } cases[] = {{12, true, 8}, {12, false, 8}, {4, true, 4}, {4, false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, enabled " << c.enabled);
        TTestSkinParts parts;
        parts.CheckFrames = c.frames;
        skin = MakeTestSkin(parts);
        auto* box = Add<TCheckBox>(8, 8, 100, 20);
        box->HandleNeeded();
        box->SetState(cbGrayed);
        ASSERT_EQ(SendMessageW(box->Handle(), BM_GETSTATE, 0, 0) & BST_INDETERMINATE, 0);
        box->SetEnabled(c.enabled);
        auto* s = Skin<TSkinCheckBox>(box);
        auto p = PaintPicture(s->Handle);
        EXPECT_EQ(PixelAt(*p, 7, 9), CheckFrame(c.frame));
        delete box;
    }
}

// Bare box windows have no properties: their state is the window's own. A grey box takes the grey
// cells of a 12-frame strip, and frame 4 of any other.
TEST_F(CellsTest, ABareBoxWindowShowsTheStateOfTheWindow) {
    const struct Case {
        bool radio;
        int frames;
        WPARAM check;
        bool enabled;
        int frame;
    } cases[] = {
        {false, 12, BST_UNCHECKED, true, 1},       {false, 12, BST_CHECKED, true, 5},
        {false, 12, BST_CHECKED, false, 8},        {false, 12, BST_INDETERMINATE, true, 9},
        {false, 12, BST_INDETERMINATE, false, 12}, {false, 4, BST_CHECKED, true, 2},
        {false, 4, BST_INDETERMINATE, true, 4},    {false, 4, BST_INDETERMINATE, false, 4},
        {true, 8, BST_CHECKED, true, 5},           {true, 8, BST_UNCHECKED, false, 4},
        {true, 4, BST_CHECKED, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.radio ? "radio " : "check ") << c.frames << " frames, check "
                                        << c.check << ", enabled " << c.enabled);
        TTestSkinParts parts;
        parts.CheckFrames = parts.RadioFrames = c.frames;
        skin = MakeTestSkin(parts);
        const DWORD style = WS_CHILD | WS_VISIBLE | (c.radio ? BS_RADIOBUTTON : BS_3STATE);
        HWND h = CreateWindowExW(0, L"BUTTON", L"Box", style, 8, 8, 100, 20, form->Handle(), nullptr, nullptr,
                                 nullptr);
        SendMessageW(h, BM_SETCHECK, c.check, 0);
        EnableWindow(h, c.enabled);
        std::unique_ptr<TSkinControl> s;
        if (c.radio)
            s = std::make_unique<TSkinRadioButton>(nullptr);
        else
            s = std::make_unique<TSkinCheckBox>(nullptr);
        s->AttachWindow(h, skin.get(), skinForm->ControlCanvas(), nullptr);
        auto p = PaintPicture(h);
        EXPECT_EQ(PixelAt(*p, 7, 9), c.radio ? RadioFrame(c.frame) : CheckFrame(c.frame));
        s.reset();
        DestroyWindow(h);
    }
}

// Where a control publishes Checked (and no State), Checked wins over what the window says.
TEST_F(CellsTest, ThePublishedCheckedWinsOverTheWindow) {
    for (bool radioSkinner : {false, true}) {
        for (bool checked : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (radioSkinner ? "radio" : "check") << " skinner, Checked " << checked);
            auto* control = Add<TRadioButton>(8, 8, 100, 20);
            control->SetChecked(checked);
            SendMessageW(control->Handle(), BM_SETCHECK, checked ? BST_UNCHECKED : BST_CHECKED, 0);
            TSkinControl* s = radioSkinner ? static_cast<TSkinControl*>(Skin<TSkinRadioButton>(control))
                                           : Skin<TSkinCheckBox>(control);
            auto p = PaintPicture(s->Handle);
            const int frame = checked ? 5 : 1;
            EXPECT_EQ(PixelAt(*p, 7, 9), radioSkinner ? RadioFrame(frame) : CheckFrame(frame));
            delete control;
        }
    }
}

// Some messages make the native control paint its box straight away, others change what the box
// should show: after each the skinner repaints the cell.
TEST_F(CellsTest, MessagesThatChangeTheBoxRepaintTheCell) {
    constexpr TColor Scribble = 0x00FF00;
    const struct Case {
        const char* name;
        UINT msg;
        WPARAM wParam;
        bool repaints;
    } cases[] = {
        {"BM_SETCHECK", BM_SETCHECK, BST_CHECKED, true},
        {"press", WM_LBUTTONDOWN, MK_LBUTTON, true},
        {"release", WM_LBUTTONUP, 0, true},
        {"double click", WM_LBUTTONDBLCLK, MK_LBUTTON, true},
        {"CM_EXIT", CM_EXIT, 0, true},
        {"SKM_CHECKREPAINT", SKM_CHECKREPAINT, 0, true},
        {"another message", WM_USER + 1, 0, false},
    };
    ShowQuietly(*form);
    for (bool radio : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (radio ? "radio " : "check ") << c.name);
            TButtonControl* box = radio ? static_cast<TButtonControl*>(Add<TRadioButton>(8, 8, 100, 20))
                                        : static_cast<TButtonControl*>(Add<TCheckBox>(8, 8, 100, 20));
            if (radio)
                Skin<TSkinRadioButton>(box);
            else
                Skin<TSkinCheckBox>(box);
            const HWND h = box->Handle();
            Pump();
            // Paint over the cell where nothing will repaint it by itself.
            HDC dc = GetDC(h);
            TBrushHandle brush(CreateSolidBrush(static_cast<COLORREF>(Scribble)));
            const RECT cell{0, 0, 20, 20};
            FillRect(dc, &cell, brush.Get());
            ReleaseDC(h, dc);
            ValidateRect(h, nullptr);
            SendMessageW(h, c.msg, c.wParam, MAKELPARAM(5, 10));
            ReleaseCapture();
            const TColor seen = ScreenPixel(h, 7, 9);
            bool stripColour = false;
            for (int f = 1; f <= 12; ++f) stripColour |= seen == (radio ? RadioFrame(f) : CheckFrame(f));
            if (c.repaints)
                EXPECT_TRUE(stripColour) << std::hex << seen;
            else
                EXPECT_EQ(seen, Scribble);
            delete box;
        }
    }
}

} // namespace

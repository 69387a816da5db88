#include "fixture2.h"

#include <commctrl.h>

#include "skin_controls/SkinFactories.h"
#include "skin_controls/WinSubClass_Edit.h"
#include "skin_controls/WinSubClass_Scroll.h"

namespace {

const char* const kForm = R"(object EditForm: TForm
  Caption = 'Edits'
  ClientWidth = 420
  ClientHeight = 300
  object Edit1: TEdit
    Left = 10
    Top = 10
    Width = 150
    Height = 24
    Text = 'text'
  end
  object Edit2: TEdit
    Left = 10
    Top = 40
    Width = 150
    Height = 24
    BorderStyle = bsNone
  end
  object Combo1: TComboBox
    Left = 200
    Top = 10
    Width = 160
    Height = 24
    Style = csDropDown
  end
  object Combo2: TComboBox
    Left = 200
    Top = 50
    Width = 160
    Height = 24
    Style = csDropDownList
  end
  object Combo3: TComboBox
    Left = 200
    Top = 90
    Width = 160
    Height = 120
    Style = csSimple
  end
end
)";

class EditTest : public SkinControlTest {
protected:
    void SetUp() override {
        SkinControlTest::SetUp();
        form = LoadForm(kForm);
        ShowQuietly(*form);
        for (const wchar_t* name : {L"Combo1", L"Combo2", L"Combo3"}) {
            auto* combo = Find<TComboBox>(*form, name);
            for (int i = 0; i < 30; ++i) combo->Items()->Add(L"item " + std::to_wstring(i));
        }
        Pump();
    }
    void TearDown() override {
        form.reset();
        SkinControlTest::TearDown();
    }
    TSkinComBox* SkinCombo(const wchar_t* name) {
        auto* s = static_cast<TSkinComBox*>(NewComboSkinner(Find<TComboBox>(*form, name)));
        s->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), false);
        Pump();
        return s;
    }
    // Inside the drop-down button, away from its glyph.
    TColor ButtonPixel(HWND combo) {
        RECT r;
        GetWindowRect(combo, &r);
        return ScreenPixel(combo, r.right - r.left - 3, 4);
    }
    std::unique_ptr<TSkinData> skin = MakePartSkin();
    std::unique_ptr<TForm> form;
    TWinSkinForm skinForm{nullptr};
};

TEST_F(EditTest, AnEditWithABorderGetsTheTwoLineFrameAndOneWithoutNone) {
    for (const wchar_t* name : {L"Edit1", L"Edit2"}) {
        auto* edit = Find<TEdit>(*form, name);
        const bool border = edit->BorderStyle() != bsNone;
        auto before = PaintPicture(edit->Handle());
        TSkinControl* s = NewEditSkinner(edit);
        s->AttachWindow(edit->Handle(), skin.get(), skinForm.ControlCanvas(), &skinForm);
        Pump();
        if (border) {
            EXPECT_EQ(ScreenPixel(edit->Handle(), 0, 0), TestShadow);
            EXPECT_EQ(ScreenPixel(edit->Handle(), 149, 12), TestShadow);
            EXPECT_EQ(ScreenPixel(edit->Handle(), 1, 1), 0xFFFFFF);
            EXPECT_EQ(ScreenPixel(edit->Handle(), 148, 22), 0xFFFFFF);
        } else {
            auto after = PaintPicture(edit->Handle());
            EXPECT_EQ(PixelAt(*after, 0, 0), PixelAt(*before, 0, 0));
        }
        // The frame stays through typing and focus changes.
        if (border) {
            SendMessageW(edit->Handle(), WM_SETFOCUS, 0, 0);
            SendMessageW(edit->Handle(), WM_CHAR, L'x', 0);
            Pump();
            EXPECT_EQ(ScreenPixel(edit->Handle(), 0, 0), TestShadow);
            EXPECT_EQ(edit->Text(), L"xtext");
        }
    }
}

TEST_F(EditTest, AnEditWithoutABorderOnOneAxisGetsNoFrame) {
    // No border, but a scroll bar: the client area is as wide as the window but not as high (a
    // horizontal bar), or as high but not as wide (a vertical one).
    for (DWORD bar : {DWORD(WS_HSCROLL | ES_AUTOHSCROLL), DWORD(WS_VSCROLL | ES_MULTILINE)}) {
        HWND edit = CreateWindowExW(0, L"EDIT", L"5", WS_CHILD | WS_VISIBLE | bar, 10, 100, 150, 40,
                                    form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        RECT client;
        GetClientRect(edit, &client);
        ASSERT_NE(client.right == 150, client.bottom == 40);
        TSkinControl* s = NewEditSkinner(&skinForm);
        s->AttachWindow(edit, skin.get(), skinForm.ControlCanvas(), &skinForm);
        Pump();
        EXPECT_NE(ScreenPixel(edit, 0, 0), TestShadow);
        EXPECT_NE(ScreenPixel(edit, 0, 20), TestShadow);
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, APrintedEditGetsTheFrameOnThePrintersPictureWhenItsBorderIsThick) {
    const int vbar = GetSystemMetrics(SM_CXVSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
    const struct {
        const wchar_t* cls;
        DWORD ex, style;
        int dx, dy; // window less client size on each axis; -1: not checked
        bool framed;
    } cases[] = {
        {L"EDIT", WS_EX_CLIENTEDGE, 0, 4, 4, true},
        {L"EDIT", 0, WS_BORDER, -1, -1, false},
        // One pixel on each side: client + 2 reaches the window's width and height, so no frame.
        {L"STATIC", 0, WS_BORDER, 2, 2, false},
        // Each axis alone: one pixel on each side across, a scroll bar's more down; and the other way.
        {L"STATIC", 0, WS_BORDER | WS_HSCROLL, 2, 2 + hbar, false},
        {L"STATIC", 0, WS_BORDER | WS_VSCROLL, 2 + vbar, 2, false},
        // No border, a vertical scroll bar: narrower than the window, but as high.
        {L"EDIT", 0, WS_VSCROLL | ES_MULTILINE, -1, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_wstring(c.style) + L" " + c.cls);
        HWND edit = CreateWindowExW(c.ex, c.cls, L"5", WS_CHILD | WS_VISIBLE | c.style, 10, 100, 150, 24,
                                    form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        RECT client;
        GetClientRect(edit, &client);
        if (c.dx >= 0) {
            ASSERT_EQ(client.right, 150 - c.dx);
        }
        if (c.dy >= 0) {
            ASSERT_EQ(client.bottom, 24 - c.dy);
        }
        TSkinControl* s = NewEditSkinner(&skinForm);
        s->AttachWindow(edit, skin.get(), skinForm.ControlCanvas(), &skinForm);
        auto picture = SolidBitmap(150, 24, 0x00FF00);
        HDC dc = picture->Canvas()->Handle();
        // The inner line is drawn with the brush the printer's DC holds.
        TBrushHandle brush(CreateSolidBrush(0x0000FF));
        const HGDIOBJ oldBrush = SelectObject(dc, brush.Get());
        SendMessageW(edit, WM_PRINT, reinterpret_cast<WPARAM>(dc), PRF_NONCLIENT | PRF_CLIENT);
        SelectObject(dc, oldBrush);
        // A one-pixel border keeps the printed system frame.
        EXPECT_EQ(PixelAt(*picture, 0, 0) == TestShadow, c.framed);
        EXPECT_EQ(PixelAt(*picture, 149, 23) == TestShadow, c.framed);
        EXPECT_EQ(PixelAt(*picture, 1, 1) == 0x0000FF, c.framed);
        EXPECT_EQ(PixelAt(*picture, 148, 22) == 0x0000FF, c.framed);
        DestroyWindow(edit);
    }
}

// A window class whose name says spin in mixed case.
LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, m, wp, lp);
}

TEST_F(EditTest, ASpinChildOfAnEditGetsAnInsetUpDownSkinner) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MySpinBox";
    RegisterClassW(&wc);
    wc.lpszClassName = L"TUpDownArrows";
    RegisterClassW(&wc);
    for (const wchar_t* cls : {UPDOWN_CLASSW, L"MySpinBox", L"TUpDownArrows"}) {
        HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"5", WS_CHILD | WS_VISIBLE, 10, 100, 120, 24,
                                    form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        auto* s = new TSkinEdit(&skinForm);
        s->AttachWindow(edit, skin.get(), skinForm.ControlCanvas(), &skinForm);
        s->PaintSkin(nullptr);
        EXPECT_EQ(s->UpDownSkinner, nullptr);
        // A spin child that comes later is found at the next draw.
        HWND spin = CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE, 96, 0, 18, 20, edit, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        s->PaintSkin(nullptr);
        ASSERT_NE(s->UpDownSkinner, nullptr) << cls;
        EXPECT_EQ(s->UpDownSkinner->Handle, spin);
        EXPECT_TRUE(s->UpDownSkinner->Inset);
        EXPECT_EQ(s->UpDownSkinner->Owner(), &skinForm);
        DestroyWindow(edit);
        skinForm.PurgeSkinControls();
        EXPECT_TRUE(skinForm.SkinControlList.empty());
    }
    UnregisterClassW(L"MySpinBox", GetModuleHandleW(nullptr));
    UnregisterClassW(L"TUpDownArrows", GetModuleHandleW(nullptr));
}

TEST_F(EditTest, ADropDownComboShowsItsFourStatesAndItsEditChildPassesPressesOn) {
    auto* combo = Find<TComboBox>(*form, L"Combo1");
    const HWND edit = GetTopWindow(combo->Handle());
    const LONG_PTR ownProc = GetWindowLongPtrW(edit, GWLP_WNDPROC);
    TSkinComBox* s = SkinCombo(L"Combo1");
    EXPECT_EQ(s->EditHandle, edit);
    EXPECT_EQ(s->ListHandle, nullptr);
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 1));

    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(s->ButtonState.Contains(sbPressed));
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 2));
    SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(s->ButtonState.Contains(sbPressed));
    // The click gave the edit child the focus, which shows the hot frame too.
    ASSERT_EQ(GetFocus(), edit);
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 4));

    // A double click presses as well, on the edit child and on the combo box itself.
    for (HWND target : {edit, combo->Handle()}) {
        SendMessageW(target, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 2));
        SendMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        EXPECT_FALSE(s->ButtonState.Contains(sbPressed));
        SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    }

    SendMessageW(combo->Handle(), CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(s->ButtonState.Contains(sbHot));
    combo->Invalidate();
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 4));
    // Pressed wins over hot.
    SendMessageW(combo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 2));
    SendMessageW(combo->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    SendMessageW(combo->Handle(), CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(s->ButtonState.Contains(sbHot));
    combo->SetEnabled(false);
    Pump();
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 3));
    // A disabled combo box does not follow the mouse in or out.
    SendMessageW(combo->Handle(), CM_MOUSEENTER, 0, 0);
    EXPECT_FALSE(s->ButtonState.Contains(sbHot));
    // The hot (or focused) frame whatever the enabled state.
    s->ButtonState.Include(sbHot);
    combo->Invalidate();
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 4));
    SendMessageW(combo->Handle(), CM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(s->ButtonState.Contains(sbHot));
    combo->SetEnabled(true);
    // A repaint of the frame repaints the skin.
    UpdateWindow(combo->Handle());
    s->ButtonState.Exclude(sbHot);
    s->ButtonState.Include(sbPressed);
    SendMessageW(combo->Handle(), WM_NCPAINT, 1, 0);
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 2));
    s->ButtonState.Exclude(sbPressed);
    // So does an item's owner-draw notice.
    combo->Invalidate();
    ASSERT_NE(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 2));
    s->ButtonState.Include(sbPressed);
    TMemoryDC itemDC;
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = static_cast<UINT>(-1);
    item.hwndItem = combo->Handle();
    item.hDC = itemDC.Get();
    SendMessageW(combo->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 2));
    s->ButtonState.Exclude(sbPressed);

    // Unskinning gives the edit child its procedure back.
    s->Unskin();
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), ownProc);
    EXPECT_EQ(s->EditHandle, nullptr);
    delete s;
    SendMessageW(edit, WM_LBUTTONUP, 0, 0);
    // A skinner freed while still attached gives it back too.
    s = SkinCombo(L"Combo1");
    EXPECT_NE(GetWindowLongPtrW(edit, GWLP_WNDPROC), ownProc);
    delete s;
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), ownProc);
    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // A second attach keeps the one hook: the edit still works, and Unskin gives its procedure back.
    s = SkinCombo(L"Combo1");
    s->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), false);
    s->Unskin();
    ASSERT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), ownProc);
    delete s;
    SendMessageW(edit, WM_CHAR, L'y', 0);
    EXPECT_NE(combo->Text().find(L'y'), std::wstring::npos);
}

TEST_F(EditTest, ADropDownListHasNoChildItsOwnPressOpensTheListAndClosingItReleases) {
    auto* combo = Find<TComboBox>(*form, L"Combo2");
    TSkinComBox* s = SkinCombo(L"Combo2");
    EXPECT_EQ(s->EditHandle, nullptr);
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 1));
    SendMessageW(combo->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 10));
    EXPECT_TRUE(SendMessageW(combo->Handle(), CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 2));
    SendMessageW(combo->Handle(), CB_SHOWDROPDOWN, FALSE, 0);
    Pump();
    EXPECT_FALSE(s->ButtonState.Contains(sbPressed));
    EXPECT_NE(ButtonPixel(combo->Handle()), PartFrame(pkCombo, 2));
}

TEST_F(EditTest, ButtonOnTheLeftRightToLeft) {
    auto* combo = Find<TComboBox>(*form, L"Combo2");
    SetWindowLongPtrW(combo->Handle(), GWL_EXSTYLE,
                      GetWindowLongPtrW(combo->Handle(), GWL_EXSTYLE) | WS_EX_LEFTSCROLLBAR);
    SkinCombo(L"Combo2");
    combo->Invalidate();
    EXPECT_EQ(ScreenPixel(combo->Handle(), 3, 4), PartFrame(pkCombo, 1));
}

TEST_F(EditTest, SkinsWithoutASunkEdgeDrawTheButtonAloneOrTheSimpleLook) {
    struct Case {
        int style;
        bool left;
    };
    for (Case c : {Case{0, false}, Case{0, true}, Case{1, false}}) {
        skin = MakePartSkin({.Sunk = false});
        skin->ComboButton->Style = c.style; // no skin key gives it: the element readers set it
        auto* combo = Find<TComboBox>(*form, L"Combo2");
        LONG_PTR ex = GetWindowLongPtrW(combo->Handle(), GWL_EXSTYLE) & ~WS_EX_LEFTSCROLLBAR;
        SetWindowLongPtrW(combo->Handle(), GWL_EXSTYLE, c.left ? ex | WS_EX_LEFTSCROLLBAR : ex);
        TSkinComBox* s = SkinCombo(L"Combo2");
        auto picture = PaintPicture(combo->Handle());
        const int w = picture->Width(), h = picture->Height();
        // Each state's frame: normal, pressed, disabled.
        for (int frame : {1, 2, 3}) {
            if (frame == 2) s->ButtonState.Include(sbPressed);
            if (frame == 3) {
                s->ButtonState.Exclude(sbPressed);
                combo->SetEnabled(false);
            }
            if (frame > 1) picture = PaintPicture(combo->Handle());
            if (c.style == 1) {
                EXPECT_EQ(PixelAt(*picture, 0, 0), TestShadow);
                // The button fills the list's scroll bar place, inside the brush's frame.
                const int thumb = GetSystemMetrics(SM_CYVTHUMB);
                EXPECT_EQ(PixelAt(*picture, w - 4, h / 2), PartFrame(pkCombo, frame));
                EXPECT_EQ(PixelAt(*picture, w - 2 - thumb, h / 2), PartFrame(pkCombo, frame));
                EXPECT_NE(PixelAt(*picture, w - 3 - thumb, h / 2), PartFrame(pkCombo, frame));
            } else {
                EXPECT_EQ(PixelAt(*picture, c.left ? 2 : w - 3, 3), PartFrame(pkCombo, frame)) << c.left;
                // The glyph's frame (7 by 5), centred in the button's glyph box.
                const int e = GetSystemMetrics(SM_CXHSCROLL);
                const int glyphLeft = c.left ? 2 : w - e - 2;
                EXPECT_EQ(PixelAt(*picture, glyphLeft + e / 2, h / 2), PartFrame(pkGlyph, frame)) << c.left;
                const int x0 = glyphLeft + (e - 7) / 2, y0 = (h - 5) / 2;
                EXPECT_EQ(PixelAt(*picture, x0, y0), PartFrame(pkGlyph, frame)) << c.left;
                EXPECT_EQ(PixelAt(*picture, x0 + 6, y0 + 4), PartFrame(pkGlyph, frame)) << c.left;
                for (POINT p :
                     {POINT{x0 - 1, y0}, POINT{x0, y0 - 1}, POINT{x0 + 7, y0 + 4}, POINT{x0 + 6, y0 + 5}})
                    EXPECT_NE(PixelAt(*picture, p.x, p.y), PartFrame(pkGlyph, frame)) << c.left << " " << p.x;
            }
        }
        if (c.style == 1) {
            // The inner line is drawn with the brush the DC holds.
            auto held = SolidBitmap(w, h, 0x00FF00);
            HDC dc = held->Canvas()->Handle();
            TBrushHandle brush(CreateSolidBrush(0x0000FF));
            const HGDIOBJ oldBrush = SelectObject(dc, brush.Get());
            s->DrawSkin(dc, RECT{0, 0, w, h});
            SelectObject(dc, oldBrush);
            EXPECT_EQ(PixelAt(*held, 1, 1), 0x0000FF);
            EXPECT_EQ(PixelAt(*held, w - 2, h - 2), 0x0000FF);
            EXPECT_EQ(PixelAt(*held, 0, 0), TestShadow);
        }
        combo->SetEnabled(true);
        delete s;
    }
}

TEST_F(EditTest, ASimpleComboGetsItsListsScrollBarsAndNoButton) {
    auto* combo = Find<TComboBox>(*form, L"Combo3");
    auto before = PaintPicture(combo->Handle());
    TSkinComBox* s = SkinCombo(L"Combo3");
    ASSERT_NE(s->ListHandle, nullptr);
    ASSERT_NE(s->ListScrollSkinner, nullptr);
    EXPECT_EQ(s->ListScrollSkinner->Handle, s->ListHandle);
    EXPECT_TRUE(s->ListScrollSkinner->VertScrollbar->Placed);
    // Its button is invisible, so the skin paints nothing of the box: edge, inside or button place.
    auto after = PaintPicture(combo->Handle());
    const int w = after->Width();
    for (POINT p : {POINT{2, 2}, POINT{0, 0}, POINT{w - 3, 4}})
        EXPECT_EQ(PixelAt(*after, p.x, p.y), PixelAt(*before, p.x, p.y)) << p.x << "," << p.y;
    // A second attach leaves the one overlay it made.
    TSkinScrollbarH* const listSkinner = s->ListScrollSkinner;
    s->AttachControl(&skinForm, skin.get(), skinForm.ControlCanvas(), false);
    EXPECT_EQ(s->ListScrollSkinner, listSkinner);
    const HWND overlay = s->ListScrollSkinner->VertScrollbar->Handle();
    delete s; // frees the list's skinner and its overlays
    EXPECT_FALSE(IsWindow(overlay));
    EXPECT_TRUE(skinForm.SkinControlList.empty());
}

TEST_F(EditTest, ASkinWithoutComboButtonLeavesCombosAsTheSystemDrawsThem) {
    // No ComboButton section, or one whose picture the skin does not hold (the glyphs are there).
    for (bool section : {false, true}) {
        skin = MakePartSkin({.Combo = section, .Sunk = !section});
        if (section) skin->ComboButton->Bitmap.FreeImage();
        auto* combo = Find<TComboBox>(*form, L"Combo2");
        auto before = PaintPicture(combo->Handle());
        TSkinComBox* s = SkinCombo(L"Combo2");
        auto after = PaintPicture(combo->Handle());
        for (int y : {5, after->Height() / 2})
            for (int x : {2, 80, 150})
                EXPECT_EQ(PixelAt(*after, x, y), PixelAt(*before, x, y)) << x << "," << y;
        delete s;
    }
}

} // namespace

// Tab controls with the tabs on top or at the bottom (the strip flipped), the text colours of the
// selected and the other tabs, and tab sets: the framework's own and their skinner.
#include "controls3.h"

#include <commctrl.h>

#include <framework/imglist.h>

#include <functional>

namespace {

// Native tab controls, skinned as the walk skins a page control (attach by window).
class TabsTest : public LookTest {
protected:
    void TearDown() override {
        skinForm->FreeSkinControls();
        for (HWND w : windows) DestroyWindow(w);
        LookTest::TearDown();
    }
    HWND NewTabControl(DWORD style) {
        HWND w = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | style, 8, 8, 300, 120,
                                 form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
        windows.push_back(w);
        SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        for (const wchar_t* text : {L"MMMM", L"MMMM"}) {
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<wchar_t*>(text);
            SendMessageW(w, TCM_INSERTITEMW, SendMessageW(w, TCM_GETITEMCOUNT, 0, 0),
                         reinterpret_cast<LPARAM>(&item));
        }
        auto* s = new TSkinTab(form.get());
        s->AttachWindow(w, skin.get(), skinForm->ControlCanvas(), skinForm.get());
        return w;
    }
    static RECT ItemRect(HWND w, int i) {
        RECT r{};
        SendMessageW(w, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    std::vector<HWND> windows;
};

TEST_F(TabsTest, TabsAtTheBottomHangFromTheFlippedStrip) {
    TTestSkinParts parts;
    parts.TabEdge = true;    // the strip's top rows in their own colour
    parts.TabBorder = false; // the page border would cover the tabs' lower rows
    skin = MakeTestSkin(parts);
    const struct Case {
        DWORD style;
        bool edgeAtTop;
    } cases[] = {{0, true}, {TCS_BOTTOM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edgeAtTop ? "top" : "bottom");
        HWND w = NewTabControl(c.style);
        auto p = PaintPicture(w);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const RECT box = ItemRect(w, i);
            // The header copy moves the tabs one row down on top, one up at the bottom.
            const int top = c.edgeAtTop ? box.top + 1 : box.top - 1, bottom = top + (box.bottom - box.top);
            const int x = (box.left + box.right) / 2;
            const TColor frame = TabFrame(i == 0 ? 2 : 1);
            // The three edge rows at the tab's outer side, the frame's colour inside them, and no
            // edge beyond the tab: a tab one row off shows.
            const int edge = c.edgeAtTop ? top : bottom - 3, inner = c.edgeAtTop ? top + 3 : bottom - 4;
            for (int row = edge; row < edge + 3; ++row) {
                EXPECT_EQ(PixelAt(*p, box.left + 1, row), TabEdgeColour) << "row " << row;
                EXPECT_EQ(PixelAt(*p, x, row), TabEdgeColour) << "row " << row;
            }
            EXPECT_EQ(PixelAt(*p, box.left + 1, inner), frame);
            EXPECT_NE(PixelAt(*p, x, c.edgeAtTop ? top - 1 : bottom), TabEdgeColour);
        }
        // The header reaches one row into the page: beyond the tabs it is the parent's colour.
        RECT page{0, 0, 300, 120};
        SendMessageW(w, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
        InflateRect(&page, 4, 4);
        EXPECT_EQ(PixelAt(*p, 290, c.edgeAtTop ? page.top : page.bottom - 1), TestFace);
    }
}

TEST_F(TabsTest, ThePageBorderIsTurnedWithTheTabs) {
    // The border's five top rows in a colour of their own: they lie along the tabs' side.
    constexpr TColor TabSide = 0x3070B0;
    skin->Tabs->Bitmap2.Assign(
        MakeBitmap(20, 20, [](int, int y) { return y < 5 ? TabSide : TabBorderColour; }).get());
    const struct Case {
        const char* name;
        DWORD style;
        int side; // 0 top, 1 bottom, 2 left, 3 right
    } cases[] = {{"top", 0, 0},
                 {"bottom", TCS_BOTTOM, 1},
                 {"left", TCS_VERTICAL | TCS_MULTILINE, 2},
                 {"right", TCS_VERTICAL | TCS_BOTTOM | TCS_MULTILINE, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = NewTabControl(c.style);
        RECT page{0, 0, 300, 120};
        SendMessageW(w, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
        InflateRect(&page, 4, 4);
        LONG* grows[] = {&page.top, &page.bottom, &page.left, &page.right};
        *grows[c.side] += c.side % 2 ? -1 : 1;
        auto p = PaintPicture(w);
        const int x = (page.left + page.right) / 2, y = (page.top + page.bottom) / 2;
        const TColor edges[] = {PixelAt(*p, x, page.top + 2), PixelAt(*p, x, page.bottom - 2),
                                PixelAt(*p, page.left + 2, y), PixelAt(*p, page.right - 2, y)};
        const int opposite = c.side ^ 1;
        EXPECT_EQ(edges[c.side], TabSide);
        EXPECT_EQ(edges[opposite], TabBorderColour);
        if (c.side == 0) {
            // The border's top margin is 5 rows, drawn as they are.
            EXPECT_EQ(PixelAt(*p, x, page.top + 4), TabSide);
            EXPECT_NE(PixelAt(*p, x, page.top + 5), TabSide);
        }
    }
}

TEST_F(TabsTest, SelectedAndOtherTabsHaveTheirOwnTextColours) {
    const TColor normal = 0x1E140A, selected = 0x3C3228; // NormalColour2, MouseOverColour2
    HWND w = NewTabControl(0);
    SendMessageW(w, TCM_SETCURSEL, 1, 0);
    auto p = PaintPicture(w);
    const RECT first = ItemRect(w, 0), second = ItemRect(w, 1);
    EXPECT_GT(FindColour(*p, first, normal).Count, 0);
    EXPECT_EQ(FindColour(*p, first, selected).Count, 0);
    EXPECT_GT(FindColour(*p, second, selected).Count, 0);
    EXPECT_EQ(FindColour(*p, second, normal).Count, 0);
}

// Tabs on the left or right are drawn lying down and turned: the strip's top rows (the tab's
// outer edge) end up on the outer side, and each tab in its frame where the control has it.
TEST_F(TabsTest, TabsOnTheLeftOrRightAreTurnedOutwards) {
    TTestSkinParts parts;
    parts.TabEdge = true;
    parts.TabBorder = false;
    skin = MakeTestSkin(parts);
    const struct Case {
        const char* name;
        DWORD style;
        bool left;
    } cases[] = {{"left", TCS_VERTICAL | TCS_MULTILINE, true},
                 {"right", TCS_VERTICAL | TCS_BOTTOM | TCS_MULTILINE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND w = NewTabControl(c.style);
        auto p = PaintPicture(w);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const RECT box = ItemRect(w, i);
            ASSERT_GT(box.bottom - box.top, box.right - box.left) << "a vertical tab";
            const int y = (box.top + box.bottom) / 2;
            const int outer = c.left ? box.left + 1 : box.right - 2,
                      inner = c.left ? box.right - 2 : box.left + 1;
            EXPECT_EQ(PixelAt(*p, outer, y), TabEdgeColour);
            EXPECT_EQ(PixelAt(*p, inner, y), TabFrame(i == 0 ? 2 : 1));
            // The rows the tab's frame takes: the item's own, one higher on the right.
            const TColor frame = TabFrame(i == 0 ? 2 : 1);
            const int shift = c.left ? 0 : -1;
            int first = 0;
            while (first < 120 && PixelAt(*p, inner, first) != frame) ++first;
            int end = first;
            while (end < 120 && PixelAt(*p, inner, end) == frame) ++end;
            EXPECT_EQ(first, box.top + shift);
            EXPECT_EQ(end, box.bottom + shift);
        }
    }
}

// More tabs than fit: the scroll arrows get their own skinner, once, and the header is copied
// around them.
TEST_F(TabsTest, ScrollArrowsGetTheirSkinnerOnceAndTheHeaderLeavesThemAlone) {
    HWND w = NewTabControl(0);
    auto* s = dynamic_cast<TSkinTab*>(skinForm->FindSkinControl(w));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->UpDownSkinner, nullptr);
    for (int i = 0; i < 12; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(L"MMMMMM");
        SendMessageW(w, TCM_INSERTITEMW, 2, reinterpret_cast<LPARAM>(&item));
    }
    HWND arrows = FindWindowExW(w, nullptr, UPDOWN_CLASSW, nullptr);
    ASSERT_NE(arrows, nullptr);
    ASSERT_TRUE(GetWindowLongPtrW(arrows, GWL_STYLE) & WS_VISIBLE);
    PaintPicture(w);
    TSkinUpDown* first = s->UpDownSkinner;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Handle, arrows);
    auto p = PaintPicture(w);
    EXPECT_EQ(s->UpDownSkinner, first) << "one skinner for the arrows";
    RECT own, box;
    GetWindowRect(w, &own);
    GetWindowRect(arrows, &box);
    OffsetRect(&box, -own.left, -own.top);
    for (TColor c : {TestFace, TabFrame(1), TabFrame(2)})
        EXPECT_EQ(FindColour(*p, box, c).Count, 0) << std::hex << c;
}

// Images of the tabs' image list stand before the text.
TEST_F(TabsTest, TabImagesAreDrawnBeforeTheText) {
    constexpr TColor IconColour = 0x20C0E0;
    TImageList list(nullptr);
    list.SetSize(10, 10);
    list.AddMasked(*SolidBitmap(10, 10, IconColour), Magenta);
    HIMAGELIST images = list.Handle();
    HWND w = NewTabControl(0);
    SendMessageW(w, TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    TCITEMW item{};
    item.mask = TCIF_IMAGE;
    item.iImage = 0;
    SendMessageW(w, TCM_SETITEMW, 1, reinterpret_cast<LPARAM>(&item));
    auto p = PaintPicture(w);
    const RECT first = ItemRect(w, 0), second = ItemRect(w, 1);
    EXPECT_EQ(FindColour(*p, first, IconColour).Count, 0);
    const TColourSpan icons = FindColour(*p, second, IconColour);
    EXPECT_EQ(icons.Count, 100);
    const TColourSpan text = FindColour(*p, second, 0x1E140A);
    EXPECT_GT(text.Count, 0);
    EXPECT_LT(icons.Right, text.Left);
    SendMessageW(w, TCM_SETIMAGELIST, 0, 0);
}

// A skin without a Tabs element leaves the tab control as it painted itself.
TEST_F(TabsTest, WithoutTabsInTheSkinTheControlKeepsItsLook) {
    TTestSkinParts parts;
    parts.Tabs = false;
    skin = MakeTestSkin(parts);
    HWND plain = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE, 8, 8, 300, 120,
                                 form->Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    windows.push_back(plain);
    SendMessageW(plain, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    for (int i = 0; i < 2; ++i) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(L"MMMM");
        SendMessageW(plain, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    HWND w = NewTabControl(0);
    auto own = PaintPicture(plain), skinned = PaintPicture(w);
    for (int y = 0; y < 120; y += 3)
        for (int x = 0; x < 300; x += 3)
            ASSERT_EQ(PixelAt(*skinned, x, y), PixelAt(*own, x, y)) << x << "," << y;
}

const char* const kTabSetForm = R"(object TabSetForm: TForm
  ClientWidth = 420
  ClientHeight = 300
  object TabSet1: TTabSet
    Left = 8
    Top = 8
    Width = 300
    Height = 21
    Tabs.Strings = (
      'One'
      'Two'
      'Three')
    TabIndex = 1
  end
end
)";

bool Shown(const RECT& r) {
    return !IsRectEmpty(&r);
}

class TabSetTest : public LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        form = LoadForm(kTabSetForm);
        tabSet = Find<TTabSet>(*form, L"TabSet1");
        tabSet->HandleNeeded();
    }
    TTabSet* tabSet = nullptr;
};

TEST_F(TabSetTest, ClickingATabSelectsItAndTheScrollerShowsWhenTabsDoNotFit) {
    int changes = 0;
    tabSet->OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(tabSet->Tabs()->Count(), 3);
    EXPECT_EQ(tabSet->TabIndex(), 1);
    EXPECT_EQ(tabSet->ItemRect(0).left, tabSet->StartMargin());
    EXPECT_EQ(tabSet->ItemRect(1).left, tabSet->ItemRect(0).right);
    EXPECT_FALSE(tabSet->Scroller()->Visible());
    EXPECT_EQ(tabSet->Components(0), tabSet->Scroller());

    const RECT third = tabSet->ItemRect(2);
    const POINT at{(third.left + third.right) / 2, 10};
    SendMessageW(tabSet->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(tabSet->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(tabSet->TabIndex(), 2);
    EXPECT_EQ(changes, 1);
    SendMessageW(tabSet->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(changes, 1) << "the selected tab again is no change";

    // Too narrow for all three: the scroller comes, and moves the first tab shown.
    tabSet->SetWidth(tabSet->ItemRect(1).right + 10);
    EXPECT_TRUE(tabSet->Scroller()->Visible());
    EXPECT_FALSE(Shown(tabSet->ItemRect(2)));
    tabSet->SetFirstIndex(1);
    EXPECT_FALSE(Shown(tabSet->ItemRect(0)));
    EXPECT_EQ(tabSet->ItemRect(1).left, tabSet->StartMargin());
    tabSet->SetWidth(300);
    tabSet->SetFirstIndex(0);
    EXPECT_FALSE(tabSet->Scroller()->Visible());
}

TEST_F(TabSetTest, UnskinnedTheSelectedTabIsInTheWindowColour) {
    auto p = PaintPicture(tabSet->Handle());
    const RECT first = tabSet->ItemRect(0), second = tabSet->ItemRect(1);
    // Above the text, inside the outline.
    EXPECT_EQ(PixelAt(*p, second.left + 4, 2), ColorToRGB(clWindow));
    EXPECT_EQ(PixelAt(*p, first.left + 4, 2), ColorToRGB(clBtnFace));
}

TEST_F(TabSetTest, TheWalkGivesATabSetItsSkinnerWhichHangsTheTabsFromTheTop) {
    TTestSkinParts parts;
    parts.TabEdge = true;
    skin = MakeTestSkin(parts);
    skinForm->SkinData = skin.get();
    skinForm->SkinComponents(form.get());
    TSkinTab31* s = nullptr;
    for (TSkinControl* c : skinForm->SkinControlList)
        if (auto* t = dynamic_cast<TSkinTab31*>(c); t && t->Control == tabSet) s = t;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Handle, tabSet->Handle());

    auto p = PaintPicture(tabSet->Handle());
    const RECT first = tabSet->ItemRect(0), second = tabSet->ItemRect(1), third = tabSet->ItemRect(2);
    // Frame 2 for the selected tab; the flipped strip puts the edge rows at the bottom.
    EXPECT_EQ(PixelAt(*p, first.left + 1, 5), TabFrame(1));
    EXPECT_EQ(PixelAt(*p, second.left + 1, 5), TabFrame(2));
    EXPECT_EQ(PixelAt(*p, third.left + 1, 5), TabFrame(1));
    EXPECT_EQ(PixelAt(*p, second.left + 1, 19), TabEdgeColour);
    EXPECT_NE(PixelAt(*p, second.left + 1, 1), TabEdgeColour);
    EXPECT_EQ(PixelAt(*p, third.right + 4, 10), TestFace) << "beyond the tabs: the face colour";
    // Text colours: the selected tab's and the others'.
    const TColor normal = 0x1E140A, selected = 0x3C3228;
    EXPECT_GT(FindColour(*p, first, normal).Count, 0);
    EXPECT_EQ(FindColour(*p, first, selected).Count, 0);
    EXPECT_GT(FindColour(*p, second, selected).Count, 0);
    EXPECT_EQ(FindColour(*p, second, normal).Count, 0);
}

// A disabled tab set shows its tab texts grey.
TEST_F(TabSetTest, ADisabledTabSetHasGreyTexts) {
    skinForm->SkinData = skin.get();
    skinForm->SkinComponents(form.get());
    tabSet->SetEnabled(false);
    auto p = PaintPicture(tabSet->Handle());
    const RECT first = tabSet->ItemRect(0);
    EXPECT_GT(FindColour(*p, first, ColorToRGB(clBtnShadow)).Count, 0);
    EXPECT_EQ(FindColour(*p, first, 0x1E140A).Count, 0);
}

TEST_F(TabSetTest, AScrolledTabSetIsSkinnedFromItsFirstShownTab) {
    skinForm->SkinData = skin.get();
    skinForm->SkinComponents(form.get());
    tabSet->SetWidth(tabSet->ItemRect(1).right + 10);
    tabSet->SetFirstIndex(1);
    ASSERT_TRUE(tabSet->Scroller()->Visible());
    const RECT second = tabSet->ItemRect(1);
    ASSERT_EQ(second.left, tabSet->StartMargin());
    auto p = PaintPicture(tabSet->Handle());
    EXPECT_EQ(PixelAt(*p, second.left + 1, 5), TabFrame(2)) << "the selected tab, Two, comes first";
}

// Which columns of a row show a tab frame of the test skin.
std::vector<bool> TabColumns(TBitmap& picture, int y) {
    std::vector<bool> columns(static_cast<std::size_t>(picture.Width()));
    for (int x = 0; x < picture.Width(); ++x) {
        const TColor c = PixelAt(picture, x, y);
        columns[static_cast<std::size_t>(x)] = c == TabFrame(1) || c == TabFrame(2);
    }
    return columns;
}

TEST_F(TabSetTest, EveryDrawnTabIsClickedWhereItIsDrawnAndNowhereElse) {
    tabSet->Tabs()->Clear();
    for (const wchar_t* text : {L"One", L"A middle tab far too wide for the room left", L"Three"})
        tabSet->Tabs()->Add(text);
    tabSet->SetTabIndex(-1);
    tabSet->SetWidth(800);
    ASSERT_FALSE(tabSet->Scroller()->Visible()) << "wide enough for all";
    const int one = tabSet->ItemRect(0).right - tabSet->ItemRect(0).left;
    const int three = tabSet->ItemRect(2).right - tabSet->ItemRect(2).left;
    // Room for One and Three beside the scroller, not for the middle tab after One.
    tabSet->SetWidth(tabSet->StartMargin() + one + three + 12 + tabSet->EndMargin() + 1);
    skinForm->SkinData = skin.get();
    skinForm->SkinComponents(form.get());
    ASSERT_TRUE(tabSet->Scroller()->Visible());

    constexpr int row = 1; // above the text
    auto drawnColumns = [&] {
        auto p = PaintPicture(tabSet->Handle());
        return TabColumns(*p, row);
    };
    const std::vector<bool> drawn = drawnColumns();
    std::vector<bool> clickable(drawn.size());
    for (std::size_t x = 0; x < clickable.size(); ++x)
        clickable[x] = tabSet->ItemAtPos(POINT{static_cast<int>(x), row}) >= 0;
    for (std::size_t x = 0; x < drawn.size(); ++x)
        if (drawn[x] != clickable[x]) {
            ADD_FAILURE() << "column " << x
                          << (drawn[x] ? " shows a tab but takes no click"
                                       : " takes a click but shows no tab");
            break;
        }

    // Click each drawn tab from the left: the tab that comes up selected (frame 2) is the clicked
    // one, drawn over the box the control took the click in.
    std::vector<int> selected;
    for (int x = 0; x < static_cast<int>(drawn.size());) {
        if (!drawn[static_cast<std::size_t>(x)]) {
            ++x;
            continue;
        }
        const LPARAM at = MAKELPARAM(x + 2, 10);
        SendMessageW(tabSet->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(tabSet->Handle(), WM_LBUTTONUP, 0, at);
        const int index = tabSet->TabIndex();
        ASSERT_GE(index, 0) << "a drawn tab at " << x << " took no click";
        ASSERT_TRUE(selected.empty() || selected.back() != index)
            << "the click at " << x << " chose nothing new";
        selected.push_back(index);
        auto p = PaintPicture(tabSet->Handle());
        const TColourSpan span = FindColour(*p, RECT{0, row, p->Width(), row + 1}, TabFrame(2));
        const RECT box = tabSet->ItemRect(index);
        EXPECT_EQ(span.Left, box.left) << "tab " << index;
        EXPECT_EQ(span.Right + 1, box.right) << "tab " << index;
        x = std::max(span.Right + 1, x + 1);
    }
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));
}

TEST_F(TabSetTest, ATabThatDoesNotFitIsSkippedAndTheNextOneTried) {
    tabSet->Tabs()->Clear();
    tabSet->Tabs()->Add(L"A tab far too wide for the set");
    tabSet->Tabs()->Add(L"B");
    tabSet->SetTabIndex(-1);
    tabSet->SetWidth(120);
    skinForm->SkinData = skin.get();
    skinForm->SkinComponents(form.get());
    auto p = PaintPicture(tabSet->Handle());
    EXPECT_EQ(PixelAt(*p, tabSet->StartMargin() + 1, 5), TabFrame(1)) << "B takes the first place";
}

} // namespace

// A tab set of another library, read by name only, that has no scroller among its components.
class TBareTabSet : public TWinControl {
    DECLARE_PUBLISHED
public:
    using TWinControl::TWinControl;
    TStringList Tabs;
    int TabIndex = 0, StartMargin = 5, EndMargin = 5;
};

const TClassInfo* TBareTabSet::StaticClassInfo() {
    auto field = [](const wchar_t* name, int TBareTabSet::*member) {
        return IntProp<TBareTabSet>(
            name, [member](TBareTabSet* t) { return t->*member; },
            [member](TBareTabSet* t, int v) { t->*member = v; });
    };
    static const TClassInfo info(L"TBareTabSet", TWinControl::StaticClassInfo(),
                                 {ObjProp<TBareTabSet>(L"Tabs", [](TBareTabSet* t) { return &t->Tabs; }),
                                  field(L"TabIndex", &TBareTabSet::TabIndex),
                                  field(L"StartMargin", &TBareTabSet::StartMargin),
                                  field(L"EndMargin", &TBareTabSet::EndMargin)});
    return &info;
}

namespace {

// Without a scroller the tabs have the whole width: a tab that fits only without the scroller's
// room is drawn.
TEST_F(TabSetTest, ATabSetWithoutAScrollerGivesItsTabsTheWholeWidth) {
    auto* bare = Add<TBareTabSet>(8, 40, 100, 21);
    bare->Tabs.Add(L"One");
    bare->Tabs.Add(L"Two");
    ASSERT_EQ(bare->ComponentCount(), 0);
    TBitmap measure(10, 10, pf24bit);
    measure.Canvas()->SetFont(bare->Font());
    const int one = measure.Canvas()->TextWidth(L"One") + 9, two = measure.Canvas()->TextWidth(L"Two") + 9;
    // Room for both, less than the 12 pixels more a shown scroller would take.
    bare->SetWidth(bare->StartMargin + one + two + bare->EndMargin + 6);
    Skin<TSkinTab31>(bare);
    auto p = PaintPicture(bare->Handle());
    EXPECT_EQ(PixelAt(*p, bare->StartMargin + 1, 1), TabFrame(2)) << "One, selected";
    EXPECT_EQ(PixelAt(*p, bare->StartMargin + one + 1, 1), TabFrame(1)) << "Two";
    EXPECT_EQ(PixelAt(*p, bare->StartMargin + one + two - 2, 1), TabFrame(1)) << "Two";

    // The end margin is room the tabs do not take: 7 more and Two no longer fits.
    bare->EndMargin += 7;
    p = PaintPicture(bare->Handle());
    EXPECT_EQ(PixelAt(*p, bare->StartMargin + one + 1, 1), TestFace) << "no Two";

    // Another skin: its strip is the one drawn.
    constexpr TColor OtherTabs = 0x7A6B5C;
    auto other = MakeTestSkin();
    other->Tabs->Bitmap.Assign(
        SolidBitmap(other->Tabs->Bitmap.Width(), other->Tabs->Bitmap.Height(), OtherTabs).get());
    auto* s = dynamic_cast<TSkinTab31*>(skinForm->FindSkinControl(bare->Handle()));
    ASSERT_NE(s, nullptr);
    s->SkinData = other.get();
    s->SkinChanged();
    p = PaintPicture(bare->Handle());
    EXPECT_EQ(PixelAt(*p, bare->StartMargin + 1, 1), OtherTabs);
    delete bare;
}

const char* const kPagesForm = R"(object PagesForm: TForm
  ClientWidth = 420
  ClientHeight = 300
  object PageControl1: TPageControl
    Left = 8
    Top = 8
    Width = 300
    Height = 200
    object TabSheet1: TTabSheet
      Caption = 'One'
      object Button1: TButton
        Left = 8
        Top = 8
        Caption = 'One'
      end
      object Button3: TButton
        Left = 8
        Top = 40
        Tag = 199
        Caption = 'Left alone'
      end
      object GroupBox1: TGroupBox
        Left = 100
        Top = 8
        Width = 150
        Height = 100
        object Button4: TButton
          Left = 8
          Top = 20
          Visible = False
          Caption = 'Later'
        end
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'Two'
      object Button2: TButton
        Left = 8
        Top = 8
        Caption = 'Two'
      end
    end
  end
end
)";

// A page control of a skinned form: the walk after a tab change, which goes over every control of
// the form, is asked for only when the page that shows has controls still without skinners.
class PageWalkTest : public LookTest {
protected:
    void SetUp() override {
        LookTest::SetUp();
        form = LoadForm(kPagesForm);
        pages = Find<TPageControl>(*form, L"PageControl1");
        form->Show();
        skinForm->SkinData = skin.get();
        skinForm->Form = form.get();
        skinForm->SkinComponents(form.get());
        Application->ProcessMessages();
    }
    void TearDown() override {
        skinForm->FreeSkinControls();
        LookTest::TearDown();
    }
    bool WalkAsked() {
        MSG m;
        return PeekMessageW(&m, pages->Handle(), SKM_SKINPAGES, SKM_SKINPAGES, PM_NOREMOVE) != FALSE;
    }
    bool Skinned(const wchar_t* name) { return skinForm->IsSkinned(form->FindComponent(name)); }
    void ClickTab(int tab) {
        RECT r{};
        SendMessageW(pages->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(tab),
                     reinterpret_cast<LPARAM>(&r));
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(pages->Handle(), WM_LBUTTONUP, 0, at);
    }
    TPageControl* pages = nullptr;
};

TEST_F(PageWalkTest, OnlyAPageWithControlsWithoutSkinnersAsksForAWalk) {
    ASSERT_TRUE(Skinned(L"Button1"));
    ASSERT_FALSE(Skinned(L"Button3")) << "its tag keeps it from the walk";
    ASSERT_FALSE(Skinned(L"Button2")) << "its page has not been shown";

    ClickTab(1);
    ASSERT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_TRUE(WalkAsked()) << "the page shown first now";
    Application->ProcessMessages();
    EXPECT_TRUE(Skinned(L"Button2"));

    // Back and forth between pages whose controls all have their skinners (or are left alone), by
    // click, by key and by the program.
    const struct {
        const char* how;
        std::function<void()> change;
        int page;
    } changes[] = {
        {"click", [&] { ClickTab(0); }, 0},
        {"key", [&] { SendMessageW(pages->Handle(), WM_KEYDOWN, VK_RIGHT, 0); }, 1},
        {"program", [&] { pages->SetActivePageIndex(0); }, 0},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.how);
        c.change();
        ASSERT_EQ(pages->ActivePageIndex(), c.page);
        EXPECT_FALSE(WalkAsked());
        Application->ProcessMessages();
    }

    // A control inside a box of the page, shown by the program while another page was up.
    ASSERT_FALSE(Skinned(L"Button4"));
    pages->SetActivePageIndex(1);
    Application->ProcessMessages();
    Find<TButton>(*form, L"Button4")->SetVisible(true);
    ClickTab(0);
    EXPECT_TRUE(WalkAsked());
    Application->ProcessMessages();
    EXPECT_TRUE(Skinned(L"Button4"));
}

} // namespace

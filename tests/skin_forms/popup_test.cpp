// Popup menus as they reach the screen: the skin's frame round them, and the links between a popup's
// items and its background.
#include "form_fixture.h"

#include "skin_data/SkinDraw.h"
#include "skin_fixtures.h"
#include "skin_forms/WinSkinMenu.h"

namespace {

// What the popup's own window surface shows at points of its frame, beside the skin's background
// built at the popup's size.
struct TFramePixels {
    // Set only when ReadFrame has sampled, so ExpectSkinFrame can fail on a popup that never
    // opened instead of passing on an empty list.
    bool read = false;
    struct TPixel {
        POINT at;
        COLORREF seen, wanted;
    };
    std::vector<TPixel> pixels;
};

// Returns without sampling, leaving read false, when no popup window was found or the skin has no
// menu background. The window rectangle is moved to the origin so right and bottom are the size:
// (300,300)-(420,380) becomes (0,0)-(120,80), and the expected background is built at that size,
// tiled when the element's Tile is 1.
void ReadFrame(HWND popup, TSkinData& data, TFramePixels& out) {
    if (!popup || !data.MenuBackground) return;
    // Flushes pending paints so the pixels read are the skin's and not a stale surface.
    UpdateWindow(popup);
    RECT r;
    GetWindowRect(popup, &r);
    OffsetRect(&r, -r.left, -r.top);
    TDataSkinObject& e = *data.MenuBackground;
    const auto wanted = BuildSkinBitmap(r, e.Bitmap, e.Margins(), 1, 1, e.Tile == 1, false);
    const int w = r.right, h = r.bottom;
    HDC dc = GetWindowDC(popup);
    // The probes are the corners, the middle of each edge and points at offsets 0, 1, 2 and w-1,
    // w-3 from the sides, all within the outer three pixels; for a 120 by 80 popup they fall at
    // columns 0, 2, 60, 117 and 119 and rows 0, 2, 40, 77 and 79. Each point of the window DC,
    // which covers the non-client area too, is paired with the same point of the built bitmap.
    for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{2, 2}, POINT{w / 2, 0}, POINT{w / 2, 2}, POINT{0, h / 2},
                    POINT{2, h / 2}, POINT{w - 1, h / 2}, POINT{w - 3, h / 2}, POINT{w / 2, h - 1},
                    POINT{w / 2, h - 3}, POINT{w - 1, h - 1}})
        out.pixels.push_back({p, GetPixel(dc, p.x, p.y), GetPixel(wanted->Canvas()->Handle(), p.x, p.y)});
    ReleaseDC(popup, dc);
    out.read = true;
}

// Runs once for each skin file named in the instantiation below.
class PopupFrameTest : public SkinnedFormTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SkinnedFormTest::SetUp();
        // Loads the named skin into the fixture's data before each run, so every frame is checked
        // against that skin's own menu background.
        LoadSkinFile(*data_, GetParam());
    }

    void ExpectSkinFrame(const TFramePixels& frame, const char* which) {
        SCOPED_TRACE(which);
        ASSERT_TRUE(frame.read) << "no popup opened";
        // EXPECT rather than ASSERT, so every mismatching point is reported.
        for (const auto& p : frame.pixels) EXPECT_EQ(p.seen, p.wanted) << "at " << p.at.x << "," << p.at.y;
    }
};

TEST_P(PopupFrameTest, TheSkinsFrameReachesTheScreen) {
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    TFramePixels context, bar;
    // The callback gets the open popup's window; EndMenu closes the menu so the menu loop ends and
    // the checks after it can run.
    InMenu = [&](HWND popup) {
        ReadFrame(popup, *data_, context);
        EndMenu();
    };
    QueueMenuKeys({});
    popup_->Popup(300, 300);
    ExpectSkinFrame(context, "context menu");

    InMenu = [&](HWND popup) {
        ReadFrame(popup, *data_, bar);
        EndMenu();
    };
    QueueMenuKeys({});
    // A non-client click at the centre of the skinned menu bar's first button opens that button's
    // drop-down.
    SendNC(WM_NCLBUTTONDOWN, Centre(skinner->MenuBar->Buttons[0]->Rect));
    ExpectSkinFrame(bar, "menu-bar popup");
}

INSTANTIATE_TEST_SUITE_P(EverySkin, PopupFrameTest,
                         testing::Values("Standard.stream", "skin1.skn", "skin2.skn", "skin3.skn",
                                         "skin4.skn", "Skin5.skn", "Skin6.skn"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain dots, so only the stem is kept:
                             // "Standard.stream" becomes "Standard" and "skin1.skn" becomes
                             // "skin1".
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// Which popups get the skin: the kind of menu about to open must be among the component's kinds.
// Popup mode goes back to 0 once no popup skinner is left, whichever window went.
TEST_F(SkinnedFormTest, APopupIsSkinnedOnlyWhenTheComponentSkinsItsKind) {
    const TSkinControlTypes all = data_->SkinControls();
    const TSkinControlTypes menus{xcPopupMenu, xcMainMenu, xcMenuItem, xcSystemMenu};
    // In every case the non-menu kinds stay the same, so only the menu kinds decide the outcome.
    const TSkinControlTypes others = all - menus;
    // Mode 0 takes the popup-menu kind, mode 1 the main-menu or menu-item kind, and mode 2 the
    // system-menu kind. Mode 3 is refused even with every kind present.
    const struct {
        int mode;
        TSkinControlTypes kinds;
        bool skinned;
    } cases[] = {
        {0, others + TSkinControlTypes{xcPopupMenu}, true},
        {0, all - TSkinControlTypes{xcPopupMenu}, false},
        {1, others + TSkinControlTypes{xcMainMenu}, true},
        {1, others + TSkinControlTypes{xcMenuItem}, true},
        {1, all - TSkinControlTypes{xcMainMenu, xcMenuItem}, false},
        {2, others + TSkinControlTypes{xcSystemMenu}, true},
        {2, all - TSkinControlTypes{xcSystemMenu}, false},
        {3, all, false},
    };
    // A window that is never skinned, used to show that unskinning a stranger neither succeeds nor
    // resets the mode.
    TTopWindow stray(TTopWindow::PlainClass, L"", WS_POPUP, 0, 50, 50);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", skinned " << c.skinned);
        data_->SetSkinControls(c.kinds);
        TTopWindow popup(TTopWindow::PlainClass, L"", WS_POPUP, 0, 120, 80);
        SkinManager->PopupMode = c.mode;
        // This call returns false in every case, yet whether the window ends up skinned follows
        // the kinds, as the next two checks show.
        EXPECT_FALSE(SkinManager->SkinPopupMenu(popup.handle));
        EXPECT_EQ(SkinManager->IsPopupMenuSkinned(popup.handle), c.skinned);
        EXPECT_EQ(SendMessageW(popup.handle, SKM_ISSKINNED, 0, 0) == 1, c.skinned);
        if (c.skinned) {
            // A second call on a window that is already skinned; one UnskinPopupMenu below must
            // still take it off and return true.
            SkinManager->SkinPopupMenu(popup.handle);
            SkinManager->Active = false;
            EXPECT_EQ(SendMessageW(popup.handle, SKM_ISSKINNED, 0, 0), 1) << "also while skinning is off";
            SkinManager->Active = true;
            // Unskinning another window fails and leaves PopupMode as it was while this popup's
            // skinner remains.
            EXPECT_FALSE(SkinManager->UnskinPopupMenu(stray.handle));
            EXPECT_EQ(SkinManager->PopupMode, c.mode) << "a popup skinner is still there";
        }
        EXPECT_EQ(SkinManager->UnskinPopupMenu(popup.handle), c.skinned);
        // After unskinning, the mode is 0 whether or not a skinner was ever made.
        EXPECT_EQ(SkinManager->PopupMode, 0);
        EXPECT_NE(SendMessageW(popup.handle, SKM_ISSKINNED, 0, 0), 1);
    }

    // A window that answers that it is skinned, or one whose component holds no skin, is left alone.
    static const ATOM claims = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = [](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) CALLBACK -> LRESULT {
            return msg == SKM_ISSKINNED ? 1 : DefWindowProcW(window, msg, wParam, lParam);
        };
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SkinTestPopupClaims";
        return RegisterClassW(&wc);
    }();
    ASSERT_NE(claims, 0);
    data_->SetSkinControls(all);
    SkinManager->PopupMode = 0;
    // Skin data with nothing loaded, marked as a main form, so that once added it is the last main
    // component.
    TSkinData unloaded(nullptr);
    unloaded.SetSkinFormtype(sfMainform);
    const struct {
        const char* what;
        const wchar_t* className;
        bool unloaded;
    } refused[] = {{"a window that says it is skinned", L"SkinTestPopupClaims", false},
                   {"the last main component holds no skin", TTopWindow::PlainClass, true}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        if (c.unloaded) SkinManager->AddSkinData(&unloaded);
        TTopWindow popup(c.className, L"", WS_POPUP, 0, 120, 80);
        EXPECT_FALSE(SkinManager->SkinPopupMenu(popup.handle));
        EXPECT_FALSE(SkinManager->IsPopupMenuSkinned(popup.handle));
        SkinManager->RemoveSkinData(&unloaded);
    }
}

// What reached the popup window's own procedure under the skinner.
struct TOldProcSeen {
    // Counters shared by every window of the class; the test resets them before each case.
    static inline int ncPaints = 0, prints = 0, printMode = 0;
    static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCPAINT) ++ncPaints;
        if (msg == WM_PRINT) {
            // As the system's items would, over all the DC lets it reach.
            ++prints;
            printMode = GetBkMode(reinterpret_cast<HDC>(wParam));
            // Far larger than the 120 by 80 test window, so the red reaches whatever the DC's
            // clipping allows, ring included.
            RECT all{0, 0, 1000, 1000};
            TBrushHandle red(CreateSolidBrush(RGB(255, 0, 0)));
            FillRect(reinterpret_cast<HDC>(wParam), &all, red.Get());
        }
        return DefWindowProcW(window, msg, wParam, lParam);
    }
};

// The skinner of one popup window, straight on a window of our own: the skin's 3-pixel ring on the
// window, the background printed round the window's own items, the pending place taken while no
// menu is known, and the window's procedure given back when it goes. While skinning is off, or
// without a menu background, both paints reach the window's own procedure.
TEST_F(SkinnedFormTest, APopupSkinnerPaintsTheRingAndPrintsTheBackground) {
    ASSERT_TRUE(data_->MenuBackground && !data_->MenuBackground->Bitmap.Empty());
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = TOldProcSeen::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SkinTestPopupSeen";
        return RegisterClassW(&wc);
    }();
    ASSERT_NE(atom, 0);
    const struct {
        const char* what;
        bool background, active;
    } cases[] = {{"with a menu background", true, true},
                 {"while skinning is off", false, false},
                 {"without a menu background", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The third case has the background removed and the second keeps it, so the expected paths
        // follow this flag and not the data.
        const bool background = c.background;
        SkinManager->Active = c.active;
        // Only the active case without a background loses MenuBackground. The inactive case keeps
        // the default bitmap, which is not striped.
        if (!c.background && c.active) data_->MenuBackground.reset();
        if (c.background) {
            // Stripes either way, tiled: a stretched background shows.
            TDataSkinObject& e = *data_->MenuBackground;
            // The colour changes with every pixel along x mod 7 and y mod 7 (red 115 at x = 3), so
            // a stretched copy disagrees with a tiled one at most probes.
            e.Bitmap.Assign(MakeBitmap(28, 28, [](int x, int y) {
                                return static_cast<TColor>(RGB(40 + 25 * (x % 7), 40 + 25 * (y % 7), 90));
                            }).get());
            // With zero margins the whole bitmap is the centre part, tiled across the window.
            e.LeftWidth = e.TopHeight = e.RightWidth = e.BottomHeight = 0;
            e.Tile = 1;
        }
        // A topmost window that never activates shows on screen without taking focus from the
        // form.
        HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW,
                                      L"SkinTestPopupSeen", L"", WS_POPUP, 400, 300, 120, 80, nullptr,
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        UpdateWindow(window);
        TWinSkinPopMenu popup;
        // No menu is given, so the skinner has no menu to link to when it paints.
        popup.Attach(window, data_.get(), nullptr);
        // Cleared so the check after the paint sees only what WM_NCPAINT set.
        PendingPopupMenu = nullptr;
        TOldProcSeen::ncPaints = TOldProcSeen::prints = 0;
        SendMessageW(window, WM_NCPAINT, 1, 0);
        // With a background, the skinner paints the frame itself and the old procedure never sees
        // WM_NCPAINT; otherwise the message reaches it.
        EXPECT_EQ(TOldProcSeen::ncPaints, background ? 0 : 1);
        // Painting with no menu known makes this skinner the pending popup, but only when it
        // painted.
        EXPECT_EQ(PendingPopupMenu, background ? &popup : nullptr);
        TBitmap printed(120, 80, pf24bit);
        printed.Canvas()->Brush()->SetColor(static_cast<TColor>(0x00FF00));
        printed.Canvas()->FillRect(RECT{0, 0, 120, 80});
        // OPAQUE on entry makes a switch to TRANSPARENT, and its undoing, visible.
        SetBkMode(printed.Canvas()->Handle(), OPAQUE);
        SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(printed.Canvas()->Handle()), PRF_CLIENT);
        EXPECT_EQ(TOldProcSeen::prints, 1) << "the items are the window's own to print";
        // With a background, the window's items are printed transparently over the skin's
        // background.
        EXPECT_EQ(TOldProcSeen::printMode, background ? TRANSPARENT : OPAQUE) << "the items over the skin";
        EXPECT_EQ(GetBkMode(printed.Canvas()->Handle()), OPAQUE) << "the mode is given back";
        if (background) {
            TDataSkinObject& e = *data_->MenuBackground;
            const auto wanted =
                BuildSkinBitmap(RECT{0, 0, 120, 80}, e.Bitmap, e.Margins(), 1, 1, true, false);
            HDC dc = GetWindowDC(window);
            // Probes on the outer pixel and the third pixel of each side, plus the bottom-right
            // corner: for 120 by 80 these are columns 0, 2, 117 and 119 and rows 0, 2, 77 and 79.
            for (POINT p : {POINT{60, 0}, POINT{60, 2}, POINT{0, 40}, POINT{2, 40}, POINT{119, 40},
                            POINT{117, 40}, POINT{60, 79}, POINT{60, 77}, POINT{119, 79}}) {
                SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
                const COLORREF want = GetPixel(wanted->Canvas()->Handle(), p.x, p.y);
                EXPECT_EQ(GetPixel(dc, p.x, p.y), want) << "the ring on the window";
                EXPECT_EQ(GetPixel(printed.Canvas()->Handle(), p.x, p.y), want) << "printed";
            }
            // Column 3 is just inside the 3-pixel ring, where the old procedure's red shows.
            EXPECT_EQ(GetPixel(printed.Canvas()->Handle(), 3, 40), RGB(255, 0, 0))
                << "the items inside the ring";
            ReleaseDC(window, dc);
        } else {
            // Without a skin, the old procedure's red covers even (1,1), inside the ring.
            EXPECT_EQ(GetPixel(printed.Canvas()->Handle(), 1, 1), RGB(255, 0, 0)) << "nothing of the skin";
        }
        DestroyWindow(window);
        if (c.active) {
            // Checked only while active; the inactive case makes no claim about detaching.
            EXPECT_FALSE(popup.Attached()) << "a window that goes takes its procedure back";
            EXPECT_TRUE(popup.Background.Empty()) << "and leaves no background for its items";
        }
        // The local skinner dies at the end of the pass, so no pending pointer to it may outlive
        // the pass.
        PendingPopupMenu = nullptr;
        SkinManager->Active = true;
    }
}

// An item of another menu drawn first must not link the pending popup to that menu: the popup would
// take its items' background from a window it is not.
TEST_F(SkinnedFormTest, EachOpenPopupKeepsItsOwnMenu) {
    ASSERT_NE(ShowSkinned(), nullptr);
    const HMENU context = popup_->Handle();
    // The first item of the second top-level menu, and the handle of that submenu: an item of a
    // menu other than the context menu.
    TMenuItem* copy = menu_->Items()->Items(1)->Items(0);
    const HMENU edit = menu_->Items()->Items(1)->Handle();
    bool linked = false, kept = false;
    InMenu = [&](HWND popup) {
        if (popup) UpdateWindow(popup);
        TWinSkinPopMenu* skinner = SkinManager->FindPopupMenu(context);
        linked = skinner != nullptr;
        if (skinner) {
            // Makes the context menu's skinner look like a popup still waiting for its menu, the
            // state in which a drawn item would link it.
            skinner->Menu = nullptr;
            PendingPopupMenu = skinner;
            TBitmap target(60, 20, pf24bit);
            DRAWITEMSTRUCT draw{};
            draw.CtlType = ODT_MENU;
            draw.itemID = copy->Command();
            // For ODT_MENU, Windows puts the menu's handle in hwndItem, here the other submenu's.
            draw.hwndItem = reinterpret_cast<HWND>(edit);
            draw.hDC = target.Canvas()->Handle();
            draw.rcItem = RECT{0, 0, 60, 20};
            SendMessageW(form_->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
            // Both halves are needed: the context menu keeps its skinner, and the other submenu
            // gains none.
            kept = SkinManager->FindPopupMenu(context) == skinner && !SkinManager->FindPopupMenu(edit);
        }
        EndMenu();
    };
    QueueMenuKeys({});
    popup_->Popup(300, 300);
    EXPECT_TRUE(linked) << "the context menu's items linked its popup to it";
    EXPECT_TRUE(kept);
}

} // namespace

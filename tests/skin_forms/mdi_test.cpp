// MDI frames, clients and children built from the system's own classes: what the form skinner does to
// each kind of window, the MDI client's messages it watches, and the maximized child's three buttons
// in the frame's menu bar.
#include "form_fixture.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "skin_fixtures.h"

namespace {

const wchar_t* ChildClass() {
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefMDIChildProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"SkinTestMDIChild";
        return RegisterClassW(&wc);
    }();
    (void)atom;
    return L"SkinTestMDIChild";
}

DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
}

constexpr DWORD BoxStyles = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// The messages the MDI client receives, seen under the skinner's subclass.
std::vector<UINT>* ClientMessages = nullptr;
WNDPROC ClientProc = nullptr;
LRESULT CALLBACK RecordingClientProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (ClientMessages) ClientMessages->push_back(msg);
    return CallWindowProcW(ClientProc, window, msg, wParam, lParam);
}

// The fixture's form is the MDI frame (a framework form with "File", "Edit", "Help"); children are
// created through its client as an MDI application creates them.
class MDITest : public SkinnedFormTest {
protected:
    void TearDown() override {
        ClientMessages = nullptr;
        SkinnedFormTest::TearDown();
    }

    // The client (with both scroll bars) is made before the frame is skinned; the frame's skinner.
    TWinSkinForm* MakeFrame() {
        form_->HandleNeeded();
        CLIENTCREATESTRUCT ccs{nullptr, 5000};
        client = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 0,
                                 0, 380, 200, form_->Handle(), nullptr, GetModuleHandleW(nullptr), &ccs);
        if (!client) return nullptr;
        frame = ShowSkinned();
        return frame;
    }

    // A child at (x, y) of the client; refresh: the client is asked to refresh its menu as an MDI
    // application does after creating a child, which skins the child.
    HWND NewChild(DWORD style = 0, int x = 10, int y = 10, bool refresh = true) {
        MDICREATESTRUCTW create{ChildClass(), L"Child", GetModuleHandleW(nullptr), x, y, 200, 120, style, 0};
        auto child =
            reinterpret_cast<HWND>(SendMessageW(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
        if (child && refresh) {
            SendMessageW(client, WM_MDIREFRESHMENU, 0, 0);
            Pump(5000, [&] {
                TWinSkinForm* s = SkinManager->FindSkinForm(child);
                return s && s->State == fsSkinned;
            });
        }
        return child;
    }

    static TWinSkinForm* SkinnerOf(HWND window) { return SkinManager->FindSkinForm(window); }

    // The caption buttons of the maximized child (Visibility 100), each given a strip of four frames
    // of colours of its own: frame f of button b is MDIColour(b, f).
    std::vector<int> MDIButtons() {
        std::vector<int> found;
        for (int i = 0; i < static_cast<int>(frame->SysButtons.size()); ++i) {
            TDataSkinSysButton& entry = *frame->SysButtons[i]->Entry();
            if (entry.Visibility != 100) continue;
            const int b = static_cast<int>(found.size());
            entry.Bitmap.Assign(MakeBitmap(64, 14, [b](int x, int) { return MDIColour(b, x / 16); }).get());
            entry.FrameCount = 4;
            found.push_back(i);
        }
        return found;
    }
    static TColor MDIColour(int button, int frameIndex) {
        return static_cast<TColor>(0x200000 * (button + 1) + 0x003000 * (frameIndex + 1) + 0x10);
    }

    HWND client = nullptr;
    TWinSkinForm* frame = nullptr;
};

TEST_F(MDITest, EachWindowKnowsItsKindAndTheClientIsWatched) {
    ASSERT_NE(MakeFrame(), nullptr);
    EXPECT_EQ(frame->WindowKind, wkMDIFrame);
    EXPECT_EQ(frame->MDIClient, client);
    EXPECT_EQ(SkinManager->MDIClientWindow, client);
    EXPECT_EQ(SkinManager->MDIFrameForm, form_.get());
    ASSERT_NE(frame->MDIClientThunk, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(client, GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(frame->MDIClientThunk->Proc()));

    HWND child = NewChild(0, 10, 10, false);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(frame->NewMDIChild, child);
    EXPECT_EQ(SkinnerOf(child), nullptr) << "skinned once the client refreshes its menu";
    SendMessageW(client, WM_MDIREFRESHMENU, 0, 0);
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, form_->Handle(), SKM_NCREPAINT, SKM_NCREPAINT, PM_NOREMOVE));
    EXPECT_EQ(frame->NewMDIChild, nullptr);
    TWinSkinForm* skinner = SkinnerOf(child);
    ASSERT_NE(skinner, nullptr);
    ASSERT_TRUE(Pump(5000, [&] { return skinner->State == fsSkinned; }));
    EXPECT_EQ(skinner->WindowKind, wkMDIChild);
    EXPECT_EQ(skinner->MenuBar, nullptr) << "a child has no bar of its own";
    EXPECT_EQ(StyleOf(child) & WS_CAPTION, WS_CAPTION) << "a child keeps its caption style";
    EXPECT_EQ(StyleOf(child) & BoxStyles, 0u) << "but loses its boxes";
}

// Children stop the skin component's menu updates; the last one gone, they are as they were.
TEST_F(MDITest, TheLastChildGivesMenuUpdatesBack) {
    for (bool before : {true, false}) {
        SCOPED_TRACE(before);
        MakeForm();
        data_->SetMenuUpdate(before);
        ASSERT_NE(MakeFrame(), nullptr);
        HWND first = NewChild(), second = NewChild(0, 30, 30);
        EXPECT_FALSE(data_->MenuUpdate()) << "a new child stops menu updates";
        SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(second), 0);
        EXPECT_FALSE(data_->MenuUpdate()) << "a child is left";
        SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
        EXPECT_EQ(data_->MenuUpdate(), before);
        form_.reset();
    }
}

// Only a child of an MDI client counts as an MDI child.
TEST_F(MDITest, IsNonMDIChild) {
    ASSERT_NE(MakeFrame(), nullptr);
    HWND child = NewChild();
    HWND plainChild = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, form_->Handle(), nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    const struct {
        HWND window;
        bool nonMDIChild;
    } cases[] = {{child, false}, {plainChild, true}, {form_->Handle(), false}};
    for (const auto& c : cases) EXPECT_EQ(TSkinManage::IsNonMDIChild(c.window), c.nonMDIChild) << c.window;
}

// A framework form that is a child window is skinned by SkinForm only as an MDI child.
TEST_F(MDITest, SkinFormTakesAChildFormOnlyAsAnMDIChild) {
    ASSERT_NE(MakeFrame(), nullptr);
    for (TFormStyle style : {fsNormal, fsMDIChild}) {
        TForm inner(nullptr);
        inner.SetBounds(5, 5, 150, 100);
        inner.SetFormStyle(style);
        inner.HandleNeeded();
        const HWND window = inner.Handle();
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG>((StyleOf(window) & ~WS_POPUP) | WS_CHILD));
        SetParent(window, client);
        SkinManager->Active = false; // nothing but SkinForm skins it
        inner.Show();
        SkinManager->Active = true;
        SkinManager->SkinForm(&inner);
        EXPECT_EQ(SkinnerOf(window) != nullptr, style == fsMDIChild) << style;
        inner.Hide();
    }
}

// The client's scroll bars go when the frame is skinned, unless the skin component keeps them or
// skins no frame.
TEST_F(MDITest, TheClientsScrollBars) {
    const struct {
        bool keepOption;
        bool frameSkinning;
        bool removed;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keepOption << c.frameSkinning);
        TSkinOptions options = data_->Options();
        if (c.keepOption)
            options.Include(xoMDIScrollbar);
        else
            options.Exclude(xoMDIScrollbar);
        data_->SetOptions(options);
        TSkinControlTypes kinds = DefaultSkinControls;
        if (!c.frameSkinning) kinds.Exclude(xcMainMenu);
        data_->SetSkinControls(kinds);
        MakeForm();
        ASSERT_NE(MakeFrame(), nullptr);
        // The system shows the bars only while children reach past the client; here they are asked for.
        SetWindowLongW(client, GWL_STYLE, static_cast<LONG>(StyleOf(client) | WS_HSCROLL | WS_VSCROLL));
        RECT r{0, 0, 380, 200};
        SendMessageW(client, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
        EXPECT_EQ((StyleOf(client) & (WS_HSCROLL | WS_VSCROLL)) == 0, c.removed);
        form_.reset();
    }
}

// An active or inactive frame tells its client, which draws its maximized child's caption so.
TEST_F(MDITest, TheFrameHandsItsActivationToTheClient) {
    std::vector<UINT> seen;
    form_->HandleNeeded();
    CLIENTCREATESTRUCT ccs{nullptr, 5000};
    client = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 380, 200, form_->Handle(),
                             nullptr, GetModuleHandleW(nullptr), &ccs);
    ClientProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingClientProc)));
    frame = ShowSkinned();
    ASSERT_NE(frame, nullptr);
    ClientMessages = &seen;
    SendMessageW(form_->Handle(), WM_NCACTIVATE, FALSE, 0);
    SendMessageW(form_->Handle(), WM_NCACTIVATE, TRUE, 0);
    ClientMessages = nullptr;
    EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_NCACTIVATE)), 2);
}

// A new frame menu from the client replaces the skinned bar's buttons; the framework menu comes back
// when the last child goes.
TEST_F(MDITest, TheClientsMenuChangesReachTheBar) {
    ASSERT_NE(MakeFrame(), nullptr);
    ASSERT_NE(frame->MenuBar, nullptr);
    ASSERT_EQ(frame->MenuBar->Buttons.size(), 3u);
    HWND child = NewChild();
    HMENU docMenu = CreateMenu();
    AppendMenuW(docMenu, MF_STRING, 200, L"Doc");
    AppendMenuW(docMenu, MF_STRING, 201, L"Window");
    auto captions = [&] {
        std::vector<std::wstring> out;
        for (const auto& b : frame->MenuBar->Buttons) out.push_back(b->Caption);
        return out;
    };
    const std::vector<std::wstring> mainCaptions{L"File", L"Edit", L"Help"}, docCaptions{L"Doc", L"Window"},
        docMore{L"Doc", L"Window", L"More"};

    // The client's new menu: taken when it differs from the bar's, or when a child is pending.
    SendMessageW(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(docMenu), 0);
    EXPECT_EQ(captions(), docCaptions);
    EXPECT_EQ(GetMenu(form_->Handle()), nullptr) << "the skin draws the bar";
    AppendMenuW(docMenu, MF_STRING, 202, L"More");
    SendMessageW(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(docMenu), 0);
    EXPECT_EQ(captions(), docCaptions) << "the same menu again";
    EXPECT_EQ(GetMenu(form_->Handle()), nullptr);
    SendMessageW(client, WM_MDISETMENU, 0, 0);
    EXPECT_EQ(captions(), docCaptions) << "no frame menu";
    HWND second = NewChild(0, 30, 30, false);
    SendMessageW(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(docMenu), 0);
    EXPECT_EQ(captions(), docMore) << "a new child pending";
    SendMessageW(client, WM_MDIREFRESHMENU, 0, 0);

    SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(second), 0);
    EXPECT_EQ(captions(), docMore) << "a child is left";
    SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    EXPECT_EQ(captions(), mainCaptions);
}

// A frame skinned without a menu keeps none when its client is given one: there is no bar to show it.
TEST_F(MDITest, AFrameWithoutABarKeepsNoMenuFromItsClient) {
    form_->SetMenu(nullptr);
    ASSERT_NE(MakeFrame(), nullptr);
    ASSERT_EQ(frame->MenuBar, nullptr);
    HMENU docMenu = CreateMenu();
    AppendMenuW(docMenu, MF_STRING, 200, L"Doc");
    SendMessageW(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(docMenu), 0);
    EXPECT_EQ(GetMenu(form_->Handle()), nullptr);
    DestroyMenu(docMenu);
}

// The skin manager's MDI-maximized flag: the frame's caption style of every child follows it.
TEST_F(MDITest, SetMDIMaximizedGivesTheChildrenTheirCaptionStyle) {
    ASSERT_NE(MakeFrame(), nullptr);
    HWND child = NewChild();
    TWinSkinForm* skinner = SkinnerOf(child);
    ASSERT_NE(skinner, nullptr);
    ASSERT_FALSE(SkinManager->MDIMaximized);
    const bool regionSet = skinner->RegionSet;

    SkinManager->SetMDIMaximized(true);
    EXPECT_EQ(StyleOf(child) & BoxStyles, BoxStyles) << "maximized";
    EXPECT_FALSE(skinner->RegionSet);
    MINMAXINFO info{};
    SendMessageW(child, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(StyleOf(child) & BoxStyles, BoxStyles) << "a normal child's size limits keep the boxes then";
    SetWindowLongW(child, GWL_STYLE, static_cast<LONG>(StyleOf(child) & ~BoxStyles));
    SkinManager->SetMDIMaximized(true);
    EXPECT_EQ(StyleOf(child) & BoxStyles, 0u) << "the same value again does nothing";

    skinner->ShowState = ssMaximized;
    SkinManager->SetMDIMaximized(false);
    EXPECT_EQ(StyleOf(child) & BoxStyles, BoxStyles) << "a child that is maximized itself";
    EXPECT_EQ(skinner->ShowState, ssMaximized);

    SkinManager->MDIMaximized = true;
    skinner->ShowState = ssMinimized;
    SkinManager->SetMDIMaximized(false);
    EXPECT_EQ(StyleOf(child) & BoxStyles, 0u) << "restored";
    EXPECT_EQ(skinner->ShowState, ssNormal);
    EXPECT_EQ(skinner->RegionSet, regionSet);
}

// A child created maximized sets the flag and keeps its boxes; the system's commands and size
// limits of a child switch its caption style.
TEST_F(MDITest, AMaximizedChildAndTheChildsCommands) {
    ASSERT_NE(MakeFrame(), nullptr);
    HWND child = NewChild(WS_MAXIMIZE);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(IsZoomed(child));
    TWinSkinForm* skinner = SkinnerOf(child);
    ASSERT_NE(skinner, nullptr);
    EXPECT_TRUE(SkinManager->MDIMaximized);
    EXPECT_EQ(StyleOf(child) & BoxStyles, BoxStyles);
    MINMAXINFO info{};
    SetWindowLongW(child, GWL_STYLE, static_cast<LONG>(StyleOf(child) & ~BoxStyles));
    SendMessageW(child, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(StyleOf(child) & BoxStyles, BoxStyles) << "a maximized child's size limits";

    SendMessageW(child, WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(Pump(5000, [&] { return !IsZoomed(child); }));
    SkinManager->SetMDIMaximized(false);
    EXPECT_EQ(StyleOf(child) & BoxStyles, 0u) << "restored";
    SendMessageW(child, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(StyleOf(child) & BoxStyles, 0u) << "a normal child's size limits";
    SendMessageW(child, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(StyleOf(child) & BoxStyles, BoxStyles) << "minimized";
    SendMessageW(child, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(StyleOf(child) & BoxStyles, 0u) << "restored again";

    // A double click on a normal child's frame maximizes it, and the flag is set at once.
    ASSERT_FALSE(SkinManager->MDIMaximized);
    ASSERT_EQ(skinner->ShowState, ssNormal);
    RECT w;
    GetWindowRect(child, &w);
    SendMessageW(child, WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(w.left + 40, w.top + 8));
    EXPECT_TRUE(SkinManager->MDIMaximized);
    EXPECT_TRUE(Pump(5000, [&] { return IsZoomed(child) != FALSE; }));
}

// Tiling or cascading the children restores a maximized one.
TEST_F(MDITest, TileAndCascadeClearTheMaximizedFlag) {
    ASSERT_NE(MakeFrame(), nullptr);
    for (UINT msg : {WM_MDITILE, WM_MDICASCADE}) {
        HWND child = NewChild(WS_MAXIMIZE);
        ASSERT_TRUE(SkinManager->MDIMaximized);
        SendMessageW(client, msg, 0, 0);
        EXPECT_FALSE(SkinManager->MDIMaximized) << msg;
        SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
    }
    HWND first = NewChild(WS_MAXIMIZE), second = NewChild(WS_MAXIMIZE);
    ASSERT_TRUE(SkinManager->MDIMaximized);
    SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(second), 0);
    ASSERT_TRUE(IsZoomed(first)) << "the next child takes the maximized place";
    EXPECT_TRUE(SkinManager->MDIMaximized) << "a maximized child is left";
    SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(first), 0);
    EXPECT_FALSE(SkinManager->MDIMaximized) << "the maximized child destroyed";
}

// A right click on a child's caption opens no system menu.
TEST_F(MDITest, ARightClickOnAChildsCaption) {
    ASSERT_NE(MakeFrame(), nullptr);
    HWND child = NewChild();
    TWinSkinForm* skinner = SkinnerOf(child);
    ASSERT_NE(skinner, nullptr);
    QueueMenuKeys({VK_ESCAPE});
    RECT w;
    GetWindowRect(child, &w);
    // The system's own handling waits for the button to come up.
    PostMessageW(child, WM_RBUTTONUP, 0, 0);
    SendMessageW(child, WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(w.left + 40, w.top + 8));
    Pump(300);
    EXPECT_FALSE(Seen.open);
    EXPECT_EQ(skinner->LastSysMenuTick, 0u);
}

// A child's system menu, from its icon button or asked for while it is maximized, is the system's
// own (shown in the skin's popup mode); the frame's is the skin's owner-drawn one.
TEST_F(MDITest, AChildsSystemMenuIsTheSystems) {
    ASSERT_NE(MakeFrame(), nullptr);
    HWND child = NewChild();
    SendMessageW(child, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_APPLICATION)));
    TWinSkinForm* skinner = SkinnerOf(child);
    ASSERT_NE(skinner, nullptr);
    ASSERT_NE(skinner->SystemMenu, nullptr);
    ASSERT_NE(skinner->SystemPopupMenu, nullptr);
    ASSERT_TRUE(data_->SkinControls().Contains(xcSystemMenu));
    HMENU shown = nullptr;
    InMenu = [&](HWND popup) {
        shown = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    };
    auto open = [&](TWinSkinForm* s, const std::function<void()>& ask) {
        shown = nullptr;
        s->LastSysMenuTick = GetTickCount() - s->DoubleClickTime - 1000;
        QueueMenuKeys({VK_ESCAPE});
        ask();
        Pump(5000, [&] { return shown != nullptr; });
        EXPECT_TRUE(Seen.open);
        EXPECT_EQ(Seen.popupMode, 2);
        return shown;
    };

    {
        SCOPED_TRACE("a normal child's icon button");
        skinner->LayoutSysButtons(); // its caption may not have been painted yet
        TWinSysButton* icon = nullptr;
        for (const auto& b : skinner->SysButtons)
            if (b->Visible && b->Entry() && b->Entry()->Action == 3) icon = b.get();
        ASSERT_NE(icon, nullptr);
        RECT w;
        GetWindowRect(child, &w);
        const POINT at{w.left + Centre(icon->Rect).x, w.top + Centre(icon->Rect).y};
        const HMENU menu = open(skinner, [&] {
            SendMessageW(child, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
            SendMessageW(child, WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(at.x, at.y));
        });
        EXPECT_EQ(menu, skinner->SystemMenu);
        EXPECT_NE(menu, skinner->SystemPopupMenu->Handle());
    }
    {
        SCOPED_TRACE("a maximized child");
        SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
        ASSERT_TRUE(Pump(5000, [&] { return IsZoomed(child) && skinner->ShowState == ssMaximized; }));
        skinner->HotObject = nullptr;
        const HMENU menu = open(skinner, [&] { skinner->ShowSystemMenu(20, 20); });
        EXPECT_EQ(menu, skinner->SystemMenu);
    }
    {
        SCOPED_TRACE("the frame");
        ASSERT_NE(frame->SystemPopupMenu, nullptr);
        frame->HotObject = nullptr;
        const HMENU menu = open(frame, [&] { frame->ShowSystemMenu(20, 20); });
        EXPECT_EQ(menu, frame->SystemPopupMenu->Handle());
    }
    InMenu = nullptr;
}

// Unskinned, a child keeps its place in the client and its client size.
TEST_F(MDITest, UnskinningGivesAChildItsFrameBackInPlace) {
    ASSERT_NE(MakeFrame(), nullptr);
    const auto classProc = static_cast<LONG_PTR>(GetClassLongPtrW(client, GCLP_WNDPROC));
    HWND child = NewChild(0, 30, 20);
    ASSERT_NE(SkinnerOf(child), nullptr);
    auto place = [&] {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, client, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT c0;
    GetClientRect(child, &c0);
    const RECT before = place();
    ASSERT_NE(GetWindowLongPtrW(client, GWLP_WNDPROC), classProc);
    frame->UnskinWindow();
    EXPECT_EQ(GetWindowLongPtrW(client, GWLP_WNDPROC), classProc) << "the client's own procedure is back";
    RunAction(2, data_.get());
    const RECT after = place();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    RECT c1;
    GetClientRect(child, &c1);
    EXPECT_EQ(c1.right, c0.right);
    EXPECT_EQ(c1.bottom, c0.bottom);
}

// A dialog character a child does not take goes to the frame form.
TEST_F(MDITest, AChildsDialogCharacterGoesToTheFrameForm) {
    std::vector<WPARAM> chars;
    auto original = form_->WindowProc;
    form_->WindowProc = [&chars, original](TMessage& m) {
        if (m.Msg == CM_DIALOGCHAR) {
            chars.push_back(m.WParam);
            m.Result = 1;
            return;
        }
        original(m);
    };
    ASSERT_NE(MakeFrame(), nullptr);
    HWND child = NewChild();
    TWinSkinForm* skinner = SkinnerOf(child);
    ASSERT_NE(skinner, nullptr);
    TMessage m{CM_DIALOGCHAR, 'q', 0, 0};
    skinner->MenuDialogChar(m);
    EXPECT_EQ(m.Result, 1);
    EXPECT_EQ(chars, std::vector<WPARAM>{'q'});
}

// The three buttons of a maximized child are painted in the frame's menu bar only while a child is
// maximized, light up under the mouse, and minimize, restore and close the child.
TEST_F(MDITest, TheButtonsOfAMaximizedChildInTheFramesMenuBar) {
    ASSERT_NE(MakeFrame(), nullptr);
    const std::vector<int> mdiButtons = MDIButtons();
    ASSERT_EQ(mdiButtons.size(), 3u);
    auto barPixels = [&] {
        frame->LayoutSysButtons();
        RECT w;
        GetWindowRect(form_->Handle(), &w);
        TBitmap bitmap(w.right - w.left, w.bottom - w.top, pf24bit);
        frame->MenuBar->DrawBar(bitmap.Canvas()->Handle(), frame->MenuBar->BarRect);
        std::vector<TColor> out;
        for (int i : mdiButtons) {
            const POINT p = Centre(frame->SysButtons[i]->Rect);
            out.push_back(PixelOf(bitmap, p.x, p.y));
        }
        return out;
    };
    const std::vector<TColor> drawn{MDIColour(0, 0), MDIColour(1, 0), MDIColour(2, 0)};
    for (int i : mdiButtons) EXPECT_FALSE(frame->IsSysButtonVisible(i)) << "no child";

    HWND child = NewChild(WS_MAXIMIZE);
    ASSERT_TRUE(Pump(5000, [&] { return IsZoomed(child) != FALSE; }));
    EXPECT_TRUE(frame->IsMDIChildMaximized());
    for (int i : mdiButtons) EXPECT_TRUE(frame->IsSysButtonVisible(i));
    EXPECT_EQ(barPixels(), drawn);
    SkinManager->MDIMaximized = false;
    barPixels();
    EXPECT_TRUE(SkinManager->MDIMaximized) << "the bar found a maximized child";
    const int menuBarHeight = frame->MenuBarHeight;
    frame->MenuBarHeight = 0;
    for (int i : mdiButtons) EXPECT_FALSE(frame->IsSysButtonVisible(i)) << "no menu bar";
    frame->MenuBarHeight = menuBarHeight;

    // Under the mouse frame 4, pressed frame 2, on the window itself.
    frame->LayoutSysButtons();
    frame->PaintNonClient(nullptr);
    MakeActive();
    auto onWindow = [&](int i) {
        const POINT p = Centre(frame->SysButtons[i]->Rect);
        HDC dc = GetWindowDC(form_->Handle());
        const COLORREF c = GetPixel(dc, p.x, p.y);
        ReleaseDC(form_->Handle(), dc);
        return static_cast<TColor>(c);
    };
    const POINT hoverAt = Centre(frame->SysButtons[mdiButtons[2]]->Rect);
    SendNC(WM_NCMOUSEMOVE, hoverAt, HTMENU);
    EXPECT_EQ(onWindow(mdiButtons[2]), MDIColour(2, 3)) << "hot";
    SendNC(WM_NCLBUTTONDOWN, hoverAt, HTMENU);
    EXPECT_EQ(onWindow(mdiButtons[2]), MDIColour(2, 1)) << "pressed";
    SendNC(WM_NCMOUSEMOVE, POINT{2, 2}, HTCAPTION);

    // The actions, as the skin names them and by their other values.
    for (const auto& actions : {std::array<int, 3>{7, 8, 9}, std::array<int, 3>{60, 61, 62}}) {
        SCOPED_TRACE(actions[0]);
        for (int k = 0; k < 3; ++k) frame->SysButtons[mdiButtons[k]]->Entry()->Action = actions[k];
        auto click = [&](int k) {
            frame->LayoutSysButtons();
            ASSERT_TRUE(frame->IsSysButtonVisible(mdiButtons[k]));
            MakeActive();
            const POINT at = Centre(frame->SysButtons[mdiButtons[k]]->Rect);
            SendNC(WM_NCLBUTTONDOWN, at, HTMENU);
            SendNC(WM_NCLBUTTONUP, at, HTMENU);
        };
        if (!IsWindow(child)) child = NewChild(WS_MAXIMIZE);
        if (!IsZoomed(child)) SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
        ASSERT_TRUE(Pump(5000, [&] { return IsZoomed(child) != FALSE; }));
        click(1); // restore
        EXPECT_TRUE(Pump(5000, [&] { return !IsZoomed(child); }));
        EXPECT_FALSE(SkinManager->MDIMaximized);
        for (int i : mdiButtons) EXPECT_FALSE(frame->IsSysButtonVisible(i)) << "the child is not maximized";
        EXPECT_NE(barPixels(), drawn);
        SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
        ASSERT_TRUE(Pump(5000, [&] { return IsZoomed(child) != FALSE; }));
        click(0); // minimize
        EXPECT_TRUE(Pump(5000, [&] { return IsIconic(child) != FALSE; }));
        SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
        ASSERT_TRUE(Pump(5000, [&] { return IsZoomed(child) != FALSE; }));
        click(2); // close
        EXPECT_TRUE(Pump(5000, [&] { return !IsWindow(child); }));
    }
}

} // namespace

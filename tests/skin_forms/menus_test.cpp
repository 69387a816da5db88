// The skinned menu bar and the popup menus: tracking, keyboard, the context and the system menu.
#include "form_fixture.h"

#include <windowsx.h>

#include <algorithm>

#include "skin_data/SkinDraw.h"
#include "skin_forms/WinSkinMenu.h"

namespace {

bool Has(const std::vector<String>& list, const String& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// A press on File's button opens its menu; the keys are queued before the press because the press
// itself runs the menu loop. Down moves from Open to the next item, so Enter chooses Close and
// Open is never clicked.
TEST_F(SkinnedFormTest, AMenuBarButtonOpensItsPopupWithTheFirstItemSelected) {
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    TMenuBtn* file = skinner->MenuBar->Buttons[0].get();
    QueueMenuKeys({VK_DOWN, VK_RETURN});
    SendNC(WM_NCLBUTTONDOWN, Centre(file->Rect));
    EXPECT_TRUE(Pump(3000, [&] { return Has(Clicks, L"Close"); }));
    EXPECT_FALSE(Has(Clicks, L"Open"));
    EXPECT_TRUE(Has(Clicks, L"File")) << "the top-level item's own command comes first";
    EXPECT_TRUE(Seen.open);
    EXPECT_TRUE(Seen.skinned);
    // The popup mode is 1 while a menu of the bar is open; the context menu test below expects 0
    // and the system menu test 2.
    EXPECT_EQ(Seen.popupMode, 1);
    EXPECT_TRUE(Seen.filterHook);
    // Once the press returns, the filter hook, the form's tracking flag and the manager's popup
    // mode must all be back at rest, or the next menu would start in a stale state.
    EXPECT_EQ(MenuTracking.FilterHook, nullptr) << "the filter hook goes with the popup";
    EXPECT_FALSE(skinner->MenuTrackingOn);
    EXPECT_EQ(SkinManager->PopupMode, 0);
}

// A disabled top-level item with sub-items opens nothing and leaves no filter hook behind.
TEST_F(SkinnedFormTest, ADisabledTopLevelItemOpensNoPopup) {
    // Disabled before the form is shown, so the bar's button is built disabled.
    menu_->Items()->Items(0)->SetEnabled(false); // File
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    bool recorded = false;
    // Any call counts, with or without a popup handle, so the pump ends even though no popup ever
    // opens.
    InMenu = [&](HWND) { recorded = true; };
    QueueMenuKeys({VK_DOWN, VK_RETURN});
    SendNC(WM_NCLBUTTONDOWN, Centre(skinner->MenuBar->Buttons[0]->Rect));
    EXPECT_TRUE(Pump(3000, [&] { return recorded; }));
    EXPECT_FALSE(Seen.open);
    EXPECT_EQ(MenuTracking.FilterHook, nullptr);
    EXPECT_FALSE(skinner->MenuTrackingOn);
}

// A window that is no framework form has its Windows menu made into the bar: captions, grey
// items, popups and commands as the menu has them.
TEST_F(SkinnedFormTest, APlainWindowsMenuBecomesTheBar) {
    // A bar with one popup (Go, command 101), one grayed and one disabled plain item; both
    // MF_GRAYED and MF_DISABLED must come out as a disabled button.
    HMENU bar = CreateMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 101, L"Go");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"&Run");
    AppendMenuW(bar, MF_STRING | MF_GRAYED, 102, L"Stop");
    AppendMenuW(bar, MF_STRING | MF_DISABLED, 103, L"Halt");
    TTopWindow plain(TTopWindow::PlainClass, L"Plain", WS_OVERLAPPEDWINDOW, 0, 300, 200);
    SetMenu(plain.handle, bar);
    ASSERT_TRUE(SkinManager->SkinWindow(plain.handle));
    TWinSkinForm* skinner = SkinManager->FindSkinForm(plain.handle);
    // Skinning finishes after SkinWindow returns, so the test waits for the skinned state before
    // it looks at the bar.
    ASSERT_TRUE(Pump(3000, [&] { return skinner->State == fsSkinned; }));
    ASSERT_TRUE(skinner->MenuBar);
    EXPECT_EQ(GetMenu(plain.handle), nullptr) << "the skin draws the bar";
    const struct {
        const wchar_t* caption;
        bool enabled;
        HMENU popup;
        UINT command;
    } buttons[] = {{L"&Run", true, sub, 0}, {L"Stop", false, nullptr, 102}, {L"Halt", false, nullptr, 103}};
    ASSERT_EQ(skinner->MenuBar->Buttons.size(), std::size(buttons));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        SCOPED_TRACE(i);
        const TMenuBtn& b = *skinner->MenuBar->Buttons[i];
        EXPECT_EQ(b.Caption, buttons[i].caption);
        EXPECT_EQ(b.Enabled, buttons[i].enabled);
        // A popup button carries its menu handle; its table command of 0 is not checked, since
        // only buttons without a popup are compared by command.
        EXPECT_EQ(b.Popup, buttons[i].popup);
        if (!buttons[i].popup) {
            EXPECT_EQ(b.Command, buttons[i].command);
        }
        EXPECT_TRUE(b.Shown);
        // No framework menu stands behind a plain window, so no button has a framework item.
        EXPECT_EQ(b.MenuItem, nullptr);
    }

    // Its items are drawn from the skin through the menu's handle: the strip's frame and the caption.
    data_->Colours.MenuText = static_cast<TColor>(RGB(200, 0, 0));
    TBitmap item(120, 20, pf24bit);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = 101;
    // For ODT_MENU, hwndItem carries the menu handle, which is how the skin finds the item 101 in
    // sub.
    draw.hwndItem = reinterpret_cast<HWND>(sub);
    draw.hDC = item.Canvas()->Handle();
    draw.rcItem = RECT{0, 0, 120, 20};
    SendMessageW(plain.handle, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
    int ink = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) {
            const COLORREF c = GetPixel(item.Canvas()->Handle(), x, y);
            // Text smoothing blends the red caption into the frame, so a pixel counts as caption
            // where red exceeds green by more than 60 rather than where it equals the text colour
            // exactly.
            ink += GetRValue(c) > GetGValue(c) + 60 ? 1 : 0; // red, smoothed into the frame
        }
    EXPECT_GT(ink, 4) << "the caption";
    ASSERT_TRUE(data_->MenuItem);
    // The reference is frame 1 of the five-frame strip over the Menu colour, the same call a
    // normal item makes; the points compared below lie away from the caption.
    TBitmap frame(120, 20, pf24bit);
    frame.Canvas()->Brush()->SetColor(data_->Colours.Menu);
    frame.Canvas()->FillRect(RECT{0, 0, 120, 20});
    TDataSkinObject& e = *data_->MenuItem;
    DrawSkinFrame(frame.Canvas()->Handle(), RECT{0, 0, 120, 20}, e.Bitmap, e.Margins(), 1, 5, e.Trans != 0,
                  e.Tile == 1, false);
    for (POINT p : {POINT{0, 0}, POINT{119, 19}, POINT{118, 10}})
        EXPECT_EQ(GetPixel(item.Canvas()->Handle(), p.x, p.y), GetPixel(frame.Canvas()->Handle(), p.x, p.y))
            << "the strip's frame at " << p.x << "," << p.y;

    // Its menu opens with the first item that is no separator selected: Enter chooses Go.
    static WNDPROC skinnedProc = nullptr;
    // Both are static because a lambda converted with + into a window procedure can capture
    // nothing; statics it can still reach.
    static std::vector<WPARAM> commands;
    commands.clear();
    // The window is subclassed so every WM_COMMAND is recorded before going on to the skinned
    // procedure.
    skinnedProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        plain.handle, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND window, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == WM_COMMAND) commands.push_back(wParam);
            return CallWindowProcW(skinnedProc, window, msg, wParam, lParam);
        })));
    // A separator now leads the menu, so the first item selected must be Go, the first one that is
    // no separator.
    InsertMenuW(sub, 0, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    QueueMenuKeys({});
    // Enter is posted before tracking starts, so it waits in the queue for the menu loop that
    // TrackMenuButton runs.
    PostMessageW(plain.handle, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(skinner->TrackMenuButton(skinner->MenuBar->Buttons[0].get()));
    // Exactly one command 101: Go was chosen once and not twice.
    EXPECT_TRUE(Pump(3000, [] { return std::count(commands.begin(), commands.end(), WPARAM{101}) == 1; }));
    DestroyWindow(plain.handle);
    // The bar was taken off the window (GetMenu gave null), so destroying the window leaves it,
    // and it is destroyed here.
    DestroyMenu(bar);
}

// The items of an owner-drawn main menu have no text in the window's menu: their buttons come from
// the framework menu, the item at the same place after a change of the menu under MenuMerge, the
// item with the same command for the MDI client's menu. A hidden File leaves Edit and Help one place
// up, so the two ways part; their items have popups, whose id by place is none.
TEST_F(SkinnedFormTest, AnOwnerDrawnItemTakesItsFrameworkItemByPlaceOrByCommand) {
    menu_->SetOwnerDraw(true);
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    TMenuItem* file = menu_->Items()->Items(0);
    TMenuItem* edit = menu_->Items()->Items(1);
    TMenuItem* help = menu_->Items()->Items(2);
    // The two must differ, or the by-command case could not tell Edit from Help.
    ASSERT_NE(edit->Command(), help->Command());
    data_->SetMenuMerge(true);
    file->SetVisible(false);
    const HWND window = form_->Handle();
    const struct {
        const char* way;
        std::function<void()> build;
        TMenuItem* items[2];
        UINT commands[2];
    } cases[] = {
        {"by place",
         [&] { SendMessageW(window, CM_MENUCHANGED, 0, 0); },
         {file, edit},
         {static_cast<UINT>(-1), static_cast<UINT>(-1)}},
        {"by command",
         [&] { skinner->MenuBar->BuildFromMenuHandle(menu_->Handle()); },
         {edit, help},
         {edit->Command(), help->Command()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // Each case rebuilds the same bar its own way; the checks below then compare every button
        // with the item the case names.
        c.build();
        EXPECT_EQ(GetMenu(window), nullptr) << "the skin draws the bar";
        ASSERT_EQ(skinner->MenuBar->Buttons.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const TMenuBtn& b = *skinner->MenuBar->Buttons[i];
            EXPECT_EQ(b.MenuItem, c.items[i]);
            EXPECT_EQ(b.Caption, c.items[i]->Caption());
            // Either way the button's popup is the framework item's own menu handle.
            EXPECT_EQ(b.Popup, c.items[i]->Handle());
            EXPECT_EQ(b.Command, c.commands[i]);
        }
    }
}

// A hidden top-level item has a button that is not shown: no room in the bar, never hit.
TEST_F(SkinnedFormTest, AHiddenTopLevelItemTakesNoRoomInTheBar) {
    menu_->Items()->Items(1)->SetVisible(false); // Edit
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    ASSERT_EQ(skinner->MenuBar->Buttons.size(), 3u);
    const TMenuBtn &file = *skinner->MenuBar->Buttons[0], &edit = *skinner->MenuBar->Buttons[1],
                   &help = *skinner->MenuBar->Buttons[2];
    EXPECT_FALSE(edit.Shown);
    // Edit's rectangle is empty and Help starts where File ends, so the hit test at Help's centre
    // finds Help and Edit can never claim a point.
    EXPECT_TRUE(IsRectEmpty(&edit.Rect));
    EXPECT_EQ(help.Rect.left, file.Rect.right);
    EXPECT_EQ(skinner->MenuBar->ButtonAt(Centre(help.Rect)), &help);
}

TEST_F(SkinnedFormTest, ArrowKeysMoveToTheNeighbouringMenus) {
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    // From File's menu: Right goes to Edit's menu, whose first item is Copy; Left wraps round to
    // Help, so Enter chooses About.
    const struct {
        bool editHidden;
        std::vector<UINT> keys;
        const wchar_t* chosen;
        std::vector<const wchar_t*> passedOver;
    } cases[] = {{false, {VK_RIGHT, VK_RETURN}, L"Copy", {L"Open"}},
                 {false, {VK_LEFT, VK_RETURN}, L"About", {L"Open"}},
                 // A hidden top-level item is passed over: its neighbours' menus follow each other.
                 {true, {VK_RIGHT, VK_RETURN}, L"About", {L"Copy", L"Edit"}},
                 {true, {VK_LEFT, VK_LEFT, VK_RETURN}, L"Open", {L"Copy", L"Edit"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Visibility is set for each case, and Clicks is cleared so clicks from an earlier case do
        // not count.
        menu_->Items()->Items(1)->SetVisible(!c.editHidden); // Edit
        Clicks.clear();
        QueueMenuKeys(c.keys);
        SendNC(WM_NCLBUTTONDOWN, Centre(skinner->MenuBar->Buttons[0]->Rect));
        EXPECT_TRUE(Pump(3000, [&] { return Has(Clicks, c.chosen); }));
        for (const wchar_t* other : c.passedOver) EXPECT_FALSE(Has(Clicks, other)) << other;
        EXPECT_EQ(MenuTracking.FilterHook, nullptr);
    }
}

TEST_F(SkinnedFormTest, ArrowKeysInAnOpenSubmenu) {
    // Recent is added after the existing items of File and gets the single sub-item One.
    TMenuItem* recent = AddItem(menu_->Items()->Items(0), L"Recent");
    AddItem(recent, L"One");
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    // Up wraps round to Recent and Right opens it with One selected; then:
    const struct {
        UINT key;
        const wchar_t* chosen;
    } cases[] = {
        {VK_RIGHT, L"Copy"}, // One has no sub-items: on to Edit's menu
        {VK_LEFT, L"Open"},  // the submenu closes, File's menu stays: Down wraps to Open
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        Clicks.clear();
        // After the case's key, Down and Enter choose from whichever menu then has the keyboard,
        // and One must never be chosen.
        QueueMenuKeys({VK_UP, VK_RIGHT, c.key, VK_DOWN, VK_RETURN});
        SendNC(WM_NCLBUTTONDOWN, Centre(skinner->MenuBar->Buttons[0]->Rect));
        EXPECT_TRUE(Pump(3000, [&] { return Has(Clicks, c.chosen); }));
        EXPECT_FALSE(Has(Clicks, L"One"));
        EXPECT_EQ(MenuTracking.FilterHook, nullptr);
    }
}

// The separators of a top-level item's menu are tidied before it opens.
TEST_F(SkinnedFormTest, AMenuOfTheBarOpensWithoutExtraSeparators) {
    TMenuItem* file = menu_->Items()->Items(0);
    // The separator is owned by the form and goes in front of File's first item.
    TMenuItem* leading = new TMenuItem(form_.get());
    leading->SetCaption(L"-");
    file->Insert(0, leading);
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    // It starts true, so the test fails if no popup opens to read the separator's state.
    bool shown = true;
    InMenu = [&](HWND popup) {
        if (popup) shown = leading->Visible();
        EndMenu();
    };
    QueueMenuKeys({});
    SendNC(WM_NCLBUTTONDOWN, Centre(skinner->MenuBar->Buttons[0]->Rect));
    EXPECT_FALSE(shown);
}

TEST_F(SkinnedFormTest, TheMouseOverAnotherButtonOfTheBarOpensItsMenu) {
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    const POINT edit = ScreenPoint(Centre(skinner->MenuBar->Buttons[1]->Rect));
    POINT before;
    GetCursorPos(&before);
    UINT_PTR poll = 0;
    // Runs inside the menu loop: the cursor is moved onto Edit and a move is posted to the popup,
    // as if the mouse had moved there.
    InMenu = [&](HWND popup) {
        if (!popup) return;
        // A move over Edit, as the system reports it to the menu's loop.
        SetCursorPos(edit.x, edit.y);
        PostMessageW(popup, WM_MOUSEMOVE, 0, 0);
        // Edit's menu, once open, is closed.
        poll = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
            if (MenuTracking.ButtonIndex == 1 && ThreadPopupMenu()) EndMenu();
        });
    };
    QueueMenuKeys({});
    SendNC(WM_NCLBUTTONDOWN, Centre(skinner->MenuBar->Buttons[0]->Rect));
    // The timer and the cursor are put back whether or not the menu ever opened.
    if (poll) KillTimer(nullptr, poll);
    SetCursorPos(before.x, before.y);
    EXPECT_TRUE(Has(Clicks, L"Edit")) << "Edit's menu opened after File's";
    EXPECT_FALSE(skinner->MenuTrackingOn);
}

// The mouse over the button whose menu is open leaves that menu open: keys still choose from it.
TEST_F(SkinnedFormTest, TheMouseOverTheOpenMenusOwnButtonKeepsItOpen) {
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    const POINT file = ScreenPoint(Centre(skinner->MenuBar->Buttons[0]->Rect));
    POINT before;
    GetCursorPos(&before);
    InMenu = [&](HWND popup) {
        if (!popup) return;
        // One pixel to the right, still inside File's own button, which is the case under test.
        SetCursorPos(file.x + 1, file.y);
        PostMessageW(popup, WM_MOUSEMOVE, 0, 0);
        for (UINT key : {VK_DOWN, VK_RETURN}) {
            // The keys go to the form, each as a down and an up, while the menu is open.
            PostMessageW(form_->Handle(), WM_KEYDOWN, key, 1);
            PostMessageW(form_->Handle(), WM_KEYUP, key, 0xC0000001);
        }
    };
    QueueMenuKeys({});
    SendNC(WM_NCLBUTTONDOWN, Centre(skinner->MenuBar->Buttons[0]->Rect));
    SetCursorPos(before.x, before.y);
    EXPECT_TRUE(Pump(3000, [&] { return Has(Clicks, L"Close"); }));
    // A single File click shows the menu was not closed and reopened when the mouse moved over its
    // own button.
    EXPECT_EQ(std::count(Clicks.begin(), Clicks.end(), String(L"File")), 1) << "File's menu opened once";
}

TEST_F(SkinnedFormTest, AltAloneLetsTheKeyboardChooseFromTheBar) {
    ASSERT_NE(ShowSkinned(), nullptr);
    // SC_KEYMENU with no character is Alt pressed alone: Right twice goes from File to Help, Down
    // opens its menu and Enter chooses About.
    PostMessageW(form_->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 0);
    QueueMenuKeys({VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_TRUE(Pump(5000, [&] { return Has(Clicks, L"About"); }));
    EXPECT_EQ(GetMenu(form_->Handle()), nullptr) << "the system's menu loop was not entered";
}

TEST_F(SkinnedFormTest, AnAcceleratorOfTheBarIsFound) {
    menu_->Items()->Items(2)->SetCaption(L"&Help");
    // In R&&&D the doubled & is a literal &, and the & before D marks D as the accelerator.
    menu_->Items()->Items(1)->SetCaption(L"R&&&D");
    menu_->Items()->Items(0)->SetCaption(L"&File");
    menu_->Items()->Items(0)->SetEnabled(false);
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    EXPECT_EQ(skinner->MenuButtonByAccel(L'h'), skinner->MenuBar->Buttons[2].get());
    EXPECT_EQ(skinner->MenuButtonByAccel(L'f'), nullptr) << "File is disabled";
    EXPECT_EQ(skinner->MenuButtonByAccel(L'd'), skinner->MenuBar->Buttons[1].get());
    EXPECT_EQ(skinner->MenuButtonByAccel(L'&'), nullptr) << "a doubled & is a plain &";
    // Taken by the bar: the system's menu loop is not entered.
    EXPECT_EQ(SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_KEYMENU, 'h'), 1);

    // A dialog character opens the bar's menu only while Alt alone is held.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The three modifier states are saved so the real keyboard state is restored after the cases.
    const BYTE saved[3] = {keys[VK_MENU], keys[VK_CONTROL], keys[VK_SHIFT]};
    const struct {
        bool alt, ctrl, shift;
        LRESULT result;
    } cases[] = {
        {true, false, false, 1}, {false, false, false, 0}, {true, true, false, 0}, {true, false, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "alt " << c.alt << ", ctrl " << c.ctrl << ", shift " << c.shift);
        // 0x80 is the down bit of a key in the keyboard state array.
        keys[VK_MENU] = c.alt ? 0x80 : 0;
        keys[VK_CONTROL] = c.ctrl ? 0x80 : 0;
        keys[VK_SHIFT] = c.shift ? 0x80 : 0;
        SetKeyboardState(keys);
        MSG posted;
        // Presses left over in the queue are drained, so the check below sees only what this call
        // posted.
        while (PeekMessageW(&posted, form_->Handle(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE)) {
        }
        // Only Alt held alone answers the dialog character; the bar then posts a press on its
        // button.
        EXPECT_EQ(form_->Perform(CM_DIALOGCHAR, 'h', 0), c.result);
        const bool pressed =
            PeekMessageW(&posted, form_->Handle(), WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE) != 0;
        EXPECT_EQ(pressed, c.result == 1);
        if (pressed) {
            RECT w;
            GetWindowRect(form_->Handle(), &w);
            // The posted point is moved from screen into window coordinates by the window's origin
            // before the hit test.
            const POINT at{GET_X_LPARAM(posted.lParam) - w.left, GET_Y_LPARAM(posted.lParam) - w.top};
            EXPECT_EQ(skinner->MenuBar->ButtonAt(at), skinner->MenuBar->Buttons[2].get())
                << "a press on Help";
        }
    }
    // Restored even when checks failed, so later tests see the real keys.
    keys[VK_MENU] = saved[0];
    keys[VK_CONTROL] = saved[1];
    keys[VK_SHIFT] = saved[2];
    SetKeyboardState(keys);
}

TEST_F(SkinnedFormTest, TheContextMenuIsSkinnedAndOwnerDrawn) {
    ASSERT_NE(ShowSkinned(), nullptr);
    EXPECT_TRUE(popup_->OwnerDraw());
    EXPECT_TRUE(static_cast<bool>(popup_->Items()->Items(0)->OnDrawItem));
    // Popup returns once the menu loop ends, and the pump then waits for the Save click: the
    // second Down passes over the separator.
    QueueMenuKeys({VK_DOWN, VK_DOWN, VK_RETURN});
    popup_->Popup(300, 300);
    EXPECT_TRUE(Pump(3000, [&] { return Has(Clicks, L"Save"); })) << "the separator is skipped";
    EXPECT_TRUE(Seen.skinned);
    EXPECT_EQ(Seen.popupMode, 0);
    // Once closed, the thread's popup is no longer counted as skinned.
    EXPECT_FALSE(SkinManager->IsPopupMenuSkinned(ThreadPopupMenu()));
}

TEST_F(SkinnedFormTest, TheSystemMenuOpensOnTheCaptionAndClosesTheWindow) {
    RecordCloseRequests();
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    ASSERT_TRUE(skinner->SystemPopupMenu);
    EXPECT_EQ(skinner->SystemPopupMenu->Items()->Count(), 5); // restore, maximize, minimize, line, close
    // Up lands on the last item, Close, and Enter chooses it.
    QueueMenuKeys({VK_UP, VK_RETURN});
    // A right press halfway across the window and halfway down the caption.
    SendNC(WM_NCRBUTTONDOWN, POINT{skinner->WindowWidth / 2, skinner->BorderTop / 2});
    EXPECT_TRUE(Pump(3000, [&] { return CloseAsked; }));
    EXPECT_TRUE(Seen.skinned);
    EXPECT_EQ(Seen.popupMode, 2);
    // In a window that is neither minimized nor maximized, Restore is greyed.
    EXPECT_FALSE(skinner->SystemPopupMenu->Items()->Items(0)->Enabled()) << "restore, in a normal window";
}

TEST_F(SkinnedFormTest, ExtraSeparatorsAreHiddenAndShownAgain) {
    TPopupMenu menu(nullptr);
    TMenuItem* root = menu.Items();
    std::vector<TMenuItem*> items;
    // Separators at both ends and two in a row between A and B.
    for (const wchar_t* caption : {L"-", L"A", L"-", L"-", L"B", L"-"}) {
        items.push_back(new TMenuItem(&menu));
        items.back()->SetCaption(caption);
        root->Add(items.back());
    }
    auto visible = [&] {
        std::wstring shown;
        // Each visible item writes its caption and each hidden one a dot.
        for (TMenuItem* item : items) shown += item->Visible() ? item->Caption() : L".";
        return shown;
    };
    HideExtraSeparators(root);
    // The leading and trailing lines go, and of the pair only the one next to B stays.
    EXPECT_EQ(visible(), L".A.-B.");
    // With B hidden, the line between A and B has nothing after it and is hidden too.
    items[4]->SetVisible(false); // B goes: the line before it is not needed
    HideExtraSeparators(root);
    EXPECT_EQ(visible(), L".A....");
    items[4]->SetVisible(true);
    // Running it again after B returns brings the line back, so hiding is undone and not
    // permanent.
    HideExtraSeparators(root);
    EXPECT_EQ(visible(), L".A.-B.");
}

} // namespace

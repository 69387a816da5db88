// The skinned frame read back as pixels, with a skin of solid colours whose every part and frame
// has a colour of its own: borders, caption, title background and text, caption buttons, and what
// the frame answers (hit tests, clicks, region, size).
#include "form_fixture.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "skin_fixtures.h"

namespace {

// 0x00BBGGRR, as the skin engine keeps colours.
constexpr TColor LeftOn = 0x102030, LeftOff = 0x405060;
constexpr TColor RightOn = 0x112233, RightOff = 0x445566;
constexpr TColor TopOn = 0x203040, TopOff = 0x607080;
constexpr TColor BottomOn = 0x213141, BottomOff = 0x617181;
constexpr TColor BackOn = 0x707070, BackOff = 0x909090; // grey: the title's red or blue shows
constexpr TColor CloseOn = 0x00FF00, CloseInactive = 0x004000;
constexpr TColor Key = 0xFF00FF;

constexpr int LeftWidth = 5, RightWidth = 7, CaptionHeight = 22, BottomHeight = 6;
constexpr int TextShift = 30, TextRightClip = 120;

Bytes BmpOf(int w, int h, const std::function<TColor(int x, int y)>& colourAt) {
    return BmpFile(*MakeBitmap(w, h, colourAt));
}

// count frames of w x h side by side (or stacked), frame i (0-based) in colours[i].
Bytes Strip(int w, int h, std::vector<TColor> colours, bool stacked = false) {
    const int n = static_cast<int>(colours.size());
    return BmpOf(stacked ? w : w * n, stacked ? h * n : h,
                 [=](int x, int y) { return colours[static_cast<std::size_t>(stacked ? y / h : x / w)]; });
}

std::string ButtonSection(const char* name, int action, int xcoord, const char* image) {
    return std::string("[") + name + "]\nAction=" + std::to_string(action) +
           "\nAlign=1\nXcoord=" + std::to_string(xcoord) +
           "\nYcoord=4\nVisibility=0\nframe=4\nButtonImage=" + image + "\n";
}

// Borders 5, 7 and 6 pixels wide, a 22-pixel caption; only the bottom border has transparent
// pixels (its last row). Caption buttons from the right: close, maximize, minimize, one that
// cannot be clicked (a negative action) and one of the application's (action 50); the icon at
// the left.
Bytes SolidSkinArchive() {
    std::string ini =
        "[Personality]\n"
        "Left=left.bmp\nLeftFrame=2\nLeftTrans=0\n"
        "Right=right.bmp\nRightFrame=2\nRightTrans=0\n"
        "Top=top.bmp\nTopFrame=2\nTopTrans=0\n"
        "Bottom=bottom.bmp\nBottomFrame=2\nBottomTrans=1\n"
        "TextBack=textback.bmp\nTextShift=30\nTextRightClip=120\nTextAlignment=0\n"
        "TXTBackleft=3\nTXTBackRight=3\n"
        "[Colours]\nTitleTextActive=255,0,0\nTitleTextNoActive=0,0,255\n"
        "[ButtonIcon]\nAction=3\nAlign=0\nXcoord=6\nYcoord=3\nVisibility=0\nframe=1\nButtonImage=icon.bmp\n";
    ini += ButtonSection("ButtonClose", 0, 24, "close.bmp");
    ini += ButtonSection("ButtonMax", 1, 44, "max.bmp");
    ini += ButtonSection("ButtonMin", 2, 64, "min.bmp");
    ini += ButtonSection("ButtonInert", -2, 90, "inert.bmp");
    ini += ButtonSection("ButtonUser", 50, 110, "user.bmp");
    const Bytes bottom = BmpOf(30, 2 * BottomHeight, [](int, int y) {
        if (y % BottomHeight == BottomHeight - 1) return Key;
        return y < BottomHeight ? BottomOn : BottomOff;
    });
    std::vector<TArchiveEntry> entries{
        {"test.ini", Bytes(ini.begin(), ini.end())},
        {"left.bmp", Strip(LeftWidth, 30, {LeftOn, LeftOff})},
        {"right.bmp", Strip(RightWidth, 30, {RightOn, RightOff})},
        {"top.bmp", Strip(30, CaptionHeight, {TopOn, TopOff}, true)},
        {"bottom.bmp", bottom},
        {"textback.bmp", Strip(12, CaptionHeight, {BackOn, BackOff})},
        {"icon.bmp", Strip(16, 16, {0x000000})},
        {"close.bmp", Strip(16, 14, {CloseOn, 0x008000, 0x00C000, CloseInactive})},
        {"max.bmp", Strip(16, 14, {0xFFFF00, 0x808000, 0xC0C000, 0x404000})},
        {"min.bmp", Strip(16, 14, {0xFF00FE, 0x800080, 0xC000C0, 0x400040})},
        {"inert.bmp", Strip(16, 14, {0x00FFFF, 0x008080, 0x00C0C0, 0x004040})},
        {"user.bmp", Strip(16, 14, {0xFFFFFF, 0x808081, 0xC0C0C1, 0x404041})},
    };
    return PackArchive(entries);
}

// The window as it is on the screen now, read from its window DC.
class TWindowPicture {
public:
    explicit TWindowPicture(HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        bitmap_ = std::make_unique<TBitmap>(r.right - r.left, r.bottom - r.top, pf24bit);
        HDC dc = GetWindowDC(window);
        BitBlt(bitmap_->Canvas()->Handle(), 0, 0, bitmap_->Width(), bitmap_->Height(), dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
    }
    TColor At(int x, int y) const {
        const std::uint8_t* p = bitmap_->ScanLine(y) + 3 * x;
        return static_cast<TColor>(p[2] | (p[1] << 8) | (p[0] << 16));
    }

private:
    std::unique_ptr<TBitmap> bitmap_;
};

int Red(TColor c) {
    return static_cast<int>(c & 0xFF);
}
int Blue(TColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

class SolidSkinTest : public SkinnedFormTest {
protected:
    void SetUp() override {
        SkinnedFormTest::SetUp();
        const Bytes archive = SolidSkinArchive();
        data_->SkinStream()->Clear();
        data_->SkinStream()->WriteBuffer(archive.data(), static_cast<std::int64_t>(archive.size()));
        ASSERT_TRUE(data_->ParseSkin());
        ASSERT_FALSE(data_->SkinNotLoaded());
    }

    // Shown and skinned, with an icon of its own for the icon button.
    TWinSkinForm* ShowWithIcon() {
        form_->HandleNeeded();
        SendMessageW(form_->Handle(), WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_APPLICATION)));
        return ShowSkinned();
    }

    // The frame painted active or inactive, as the system asks for it.
    TWindowPicture Painted(bool active) const {
        SendMessageW(form_->Handle(), WM_NCACTIVATE, active, 0);
        return TWindowPicture(form_->Handle());
    }

    TWinSysButton* Button(TWinSkinForm& skinner, int action) const {
        for (const auto& button : skinner.SysButtons)
            if (button->Entry() && button->Entry()->Action == action) return button.get();
        return nullptr;
    }

    void Click(POINT at) const {
        SendNC(WM_NCLBUTTONDOWN, at);
        SendNC(WM_NCLBUTTONUP, at);
    }

    // Presses that reach the form's own procedure are recorded and swallowed there: the system
    // would start a move loop for a press on the caption.
    void RecordNCPresses() {
        TWndMethod original = form_->WindowProc;
        form_->WindowProc = [this, original](TMessage& m) {
            if (m.Msg == WM_NCLBUTTONDOWN) {
                Presses.push_back(m.WParam);
                return;
            }
            original(m);
        };
    }
    std::vector<WPARAM> Presses;

    // Shows a window that is no framework form and waits until the manager has skinned it.
    static TWinSkinForm* SkinPlain(HWND window) {
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        TWinSkinForm* skinner = nullptr;
        Pump(5000, [&] {
            skinner = SkinManager->FindSkinForm(window);
            return skinner && skinner->State == fsSkinned;
        });
        return skinner && skinner->State == fsSkinned ? skinner : nullptr;
    }

    // Takes the first message of that number posted to the window, if any.
    bool TakePosted(UINT msg, MSG& got) const {
        return PeekMessageW(&got, form_->Handle(), msg, msg, PM_REMOVE) != FALSE;
    }
};

// Every part of the frame shows its first frame while the window is active and its second one
// when it is not; the title changes colour, and caption buttons with four frames show the fourth.
TEST_F(SolidSkinTest, ActiveAndInactiveFramesOfEveryPart) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    EXPECT_EQ(skinner->BorderLeft, LeftWidth);
    EXPECT_EQ(skinner->BorderRight, RightWidth);
    EXPECT_EQ(skinner->BorderTop, CaptionHeight);
    EXPECT_EQ(skinner->BorderBottom, BottomHeight);
    const int w = skinner->WindowWidth, h = skinner->WindowHeight;
    TWinSysButton* close = Button(*skinner, 0);
    ASSERT_NE(close, nullptr);

    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        const TWindowPicture picture = Painted(active);
        EXPECT_EQ(skinner->Active, active);
        const RECT text = skinner->CaptionTextRect;
        const struct {
            const char* part;
            POINT at;
            TColor on, off;
        } cases[] = {
            {"left border", {LeftWidth / 2, h / 2}, LeftOn, LeftOff},
            {"left border beside the bottom one", {LeftWidth - 1, h - 2}, LeftOn, LeftOff},
            {"right border beside the bottom one", {w - RightWidth, h - 2}, RightOn, RightOff},
            {"right border", {w - RightWidth / 2 - 1, h / 2}, RightOn, RightOff},
            {"bottom border", {w / 2, h - BottomHeight / 2 - 1}, BottomOn, BottomOff},
            {"caption", {(text.right + w - 110) / 2, 1}, TopOn, TopOff},
            {"title background", {text.left + 1, 1}, BackOn, BackOff},
            {"title background's end", {text.right - 2, CaptionHeight - 2}, BackOn, BackOff},
            {"close button", Centre(close->Rect), CloseOn, CloseInactive},
        };
        for (const auto& c : cases) EXPECT_EQ(picture.At(c.at.x, c.at.y), active ? c.on : c.off) << c.part;

        // The title's pixels: red (TitleTextActive) or blue (TitleTextNoActive) over grey.
        int red = 0, blue = 0;
        for (int y = 0; y < CaptionHeight; ++y)
            for (int x = text.left; x < text.right; ++x) {
                const TColor c = picture.At(x, y);
                red += Red(c) > Blue(c);
                blue += Blue(c) > Red(c);
            }
        EXPECT_GT(active ? red : blue, 10) << "the title in its colour";
        EXPECT_EQ(active ? blue : red, 0) << "and in no other";
    }
}

// A window without a system menu shows no close button; a dialog frame shows no icon.
TEST_F(SolidSkinTest, CloseButtonNeedsASystemMenuAndTheIconNoDialogFrame) {
    struct TCase {
        const char* what;
        std::function<void(TForm&)> style;
        bool close, icon, maximize, minimize;
    };
    const TCase cases[] = {
        {"sizable", [](TForm&) {}, true, true, true, true},
        {"no system menu", [](TForm& f) { f.SetBorderIcons(TBorderIcons{}); }, false, true, false, false},
        {"dialog", [](TForm& f) { f.SetBorderStyle(bsDialog); }, true, false, false, false},
        {"no maximize box",
         [](TForm& f) {
             f.SetBorderIcons(TBorderIcons{biSystemMenu, biMinimize});
         },
         true, true, false, true},
        {"no minimize box",
         [](TForm& f) {
             f.SetBorderIcons(TBorderIcons{biSystemMenu, biMaximize});
         },
         true, true, true, false},
        // The window keeps the system menu it was given before its style lost WS_SYSMENU.
        {"a system menu without its style",
         [](TForm& f) {
             f.SetBorderIcons(TBorderIcons{});
             f.HandleNeeded();
             const HWND h = f.Handle();
             const LONG style = GetWindowLongW(h, GWL_STYLE);
             SetWindowLongW(h, GWL_STYLE, style | WS_SYSMENU);
             GetSystemMenu(h, FALSE);
             SetWindowLongW(h, GWL_STYLE, style);
         },
         true, true, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        form_.reset();
        MakeForm();
        c.style(*form_);
        TWinSkinForm* skinner = ShowWithIcon();
        ASSERT_NE(skinner, nullptr);
        ASSERT_NE(skinner->WindowIcon, nullptr);
        const TWindowPicture picture = Painted(true);
        const int w = skinner->WindowWidth;

        // Where the close button goes: its colour, or the caption's.
        const POINT closeAt{w - 24 + 8, 4 + 7};
        EXPECT_EQ(picture.At(closeAt.x, closeAt.y), c.close ? CloseOn : TopOn);
        TWinSysButton* found = skinner->SysButtonAt(closeAt);
        EXPECT_EQ(found && found->Entry()->Action == 0, c.close);
        EXPECT_EQ(picture.At(w - 44 + 8, 4 + 7), c.maximize ? 0xFFFF00u : TopOn) << "maximize";
        EXPECT_EQ(picture.At(w - 64 + 8, 4 + 7), c.minimize ? 0xFF00FEu : TopOn) << "minimize";
        // The owner-drawn system menu offers what the boxes allow.
        std::wstring offered;
        TMenuItem* items = skinner->SystemPopupMenu->Items();
        for (int i = 0; i < items->Count(); ++i) offered += items->Items(i)->Caption() + L"|";
        EXPECT_EQ(offered, std::wstring(L" Restore |") + (c.maximize ? L" Maximize |" : L"") +
                               (c.minimize ? L" Minimize |" : L"") + L"-| Close |");
        EXPECT_EQ(items->Items(items->Count() - 1)->ShortCut(), ShortCut(VK_F4, scShift));

        // The icon's columns left of where the title may begin (16 pixels further left on a
        // dialog frame).
        int iconPixels = 0;
        for (int y = 3; y < 3 + skinner->SmallIconSize; ++y)
            for (int x = 6; x < LeftWidth + TextShift - 16; ++x) iconPixels += picture.At(x, y) != TopOn;
        if (c.icon)
            EXPECT_GT(iconPixels, 0);
        else
            EXPECT_EQ(iconPixels, 0);
        found = skinner->SysButtonAt(POINT{8, 8});
        EXPECT_EQ(found && found->Entry()->Action == 3, c.icon);
    }
}

// The system-menu button shows the window's icon: a button of action 3 or 11 without a strip of its
// own is laid out at the icon's size, and one with a strip takes the whole strip as one frame.
TEST_F(SolidSkinTest, TheIconButtonShowsTheWindowsIcon) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    TWinSysButton* icon = Button(*skinner, 3);
    ASSERT_NE(icon, nullptr);
    const int entryIndex = icon->EntryIndex;
    const struct {
        int action;
        int stripWidth, frames; // 0: no strip
        int width;
    } cases[] = {{3, 0, 1, skinner->SmallIconSize}, {11, 0, 1, skinner->SmallIconSize}, {3, 64, 4, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "action " << c.action << ", strip " << c.stripWidth);
        TDataSkinSysButton& entry = *data_->SysButtons[static_cast<std::size_t>(entryIndex)];
        entry.Action = c.action;
        entry.FrameCount = c.frames;
        if (c.stripWidth)
            entry.Bitmap.Assign(
                MakeBitmap(c.stripWidth, 16, [](int, int) { return TColor(0x000000); }).get());
        else
            entry.Bitmap.FreeImage();
        skinner->BuildSysButtons();
        const TWindowPicture picture = Painted(true);
        TWinSysButton* found = skinner->SysButtonAt(POINT{8, 8});
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->Rect.right - found->Rect.left, c.width);
        int iconPixels = 0;
        for (int y = 3; y < 3 + skinner->SmallIconSize; ++y)
            for (int x = 6; x < 6 + skinner->SmallIconSize; ++x) iconPixels += picture.At(x, y) != TopOn;
        EXPECT_GT(iconPixels, 0);
    }
    // A window of a class without icons that was given only a large one shows that.
    TTopWindow plain(TTopWindow::PlainClass, L"Large icon", WS_OVERLAPPEDWINDOW, 0, 300, 200);
    ASSERT_NE(plain.handle, nullptr);
    const HICON large = LoadIconW(nullptr, IDI_APPLICATION);
    SendMessageW(plain.handle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
    TWinSkinForm* plainSkinner = SkinPlain(plain.handle);
    ASSERT_NE(plainSkinner, nullptr);
    EXPECT_EQ(plainSkinner->WindowIcon, large);
}

bool IsMenuItemEnabled(HMENU menu, UINT id) {
    return (GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Owner-drawn items of a window's menu: a plain window's are measured from their text in the menu
// font, an item from a menu handle reads its text and state; a form leaves the system's own ids
// to the system.
TEST_F(SolidSkinTest, MenuItemsOfAWindowsOwnMenu) {
    const HMENU bar = CreateMenu();
    const HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 1, L"Open");
    AppendMenuW(popup, MF_STRING | MF_GRAYED, 2, L"Grey");
    AppendMenuW(popup, MF_STRING | MF_DISABLED, 3, L"Off");
    AppendMenuW(popup, MF_STRING | MF_CHECKED, 4, L"Ticked");
    AppendMenuW(popup, MF_SEPARATOR, 5, nullptr);
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"File");
    const struct {
        UINT id;
        const wchar_t* caption;
        bool enabled, checked;
    } items[] = {{1, L"Open", true, false},
                 {2, L"Grey", false, false},
                 {3, L"Off", false, false},
                 {4, L"Ticked", true, true},
                 {5, L"-", IsMenuItemEnabled(popup, 5), false}}; // a separator's state is the system's
    for (const auto& c : items) {
        SCOPED_TRACE(c.id);
        const std::unique_ptr<TMenuItem> item = MenuItemFromHandle(popup, c.id);
        EXPECT_EQ(item->Caption(), c.caption);
        EXPECT_EQ(item->Enabled(), c.enabled);
        EXPECT_EQ(item->Checked(), c.checked);
    }

    TTopWindow plain(TTopWindow::PlainClass, L"Menu", WS_OVERLAPPEDWINDOW, 0, 300, 200);
    ASSERT_NE(plain.handle, nullptr);
    SetMenu(plain.handle, bar);
    TWinSkinForm* skinner = SkinPlain(plain.handle);
    ASSERT_NE(skinner, nullptr);
    skinner->TrackedPopup = popup;
    int textWidth = 0;
    {
        TFont font;
        AssignMenuFont(font);
        HDC dc = GetWindowDC(plain.handle);
        HGDIOBJ old = SelectObject(dc, font.Handle());
        SIZE size{};
        GetTextExtentPoint32W(dc, L"Open", 4, &size);
        SelectObject(dc, old);
        ReleaseDC(plain.handle, dc);
        textWidth = size.cx;
    }
    auto measure = [](HWND window, UINT id) {
        MEASUREITEMSTRUCT m{};
        m.CtlType = ODT_MENU;
        m.itemID = id;
        m.itemWidth = 77;
        m.itemHeight = 10;
        SendMessageW(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&m));
        return m;
    };
    const int margin = data_->MenuItem ? data_->MenuItem->LeftWidth : 0;
    MEASUREITEMSTRUCT m = measure(plain.handle, 1);
    EXPECT_EQ(static_cast<int>(m.itemWidth), textWidth + 26 + margin);
    EXPECT_EQ(m.itemHeight, 14u);
    m = measure(plain.handle, 5);
    EXPECT_EQ(m.itemHeight, 8u) << "no text";
    // A skin with a menu-item element adds its left margin.
    data_->MenuItem = std::make_unique<TDataSkinObject>("MenuItem");
    data_->MenuItem->LeftWidth = margin + 10;
    EXPECT_EQ(static_cast<int>(measure(plain.handle, 1).itemWidth), textWidth + 26 + margin + 10);

    // The form's menu knows neither id: the system's range goes to the system.
    ASSERT_NE(ShowWithIcon(), nullptr);
    EXPECT_EQ(measure(form_->Handle(), 4000).itemWidth, 77u);
    EXPECT_NE(measure(form_->Handle(), 5000).itemWidth, 77u);
}

// What a click on each caption button posts to the window.
TEST_F(SolidSkinTest, CaptionButtonActions) {
    RecordNCPresses();
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    MSG got{};
    while (TakePosted(WM_SYSCOMMAND, got) || TakePosted(WM_CLOSE, got) || TakePosted(SKM_BUTTONACTION, got)) {
    }

    // Close asks through the system command, as the system's own button does.
    TWinSysButton* close = Button(*skinner, 0);
    ASSERT_NE(close, nullptr);
    Click(Centre(close->Rect));
    ASSERT_TRUE(TakePosted(WM_SYSCOMMAND, got));
    EXPECT_EQ(got.wParam, static_cast<WPARAM>(SC_CLOSE));
    EXPECT_FALSE(TakePosted(WM_CLOSE, got)) << "no WM_CLOSE of its own";
    MakeActive();

    // An action without a meaning of the engine's goes to the application.
    TWinSysButton* user = Button(*skinner, 50);
    ASSERT_NE(user, nullptr);
    ASSERT_TRUE(user->Visible);
    Click(Centre(user->Rect));
    ASSERT_TRUE(TakePosted(SKM_BUTTONACTION, got));
    EXPECT_EQ(got.wParam, 50u);

    // A negative action is drawn but cannot be pressed.
    TWinSysButton* inert = Button(*skinner, -2);
    ASSERT_NE(inert, nullptr);
    ASSERT_TRUE(inert->Visible);
    const TWindowPicture picture = Painted(true);
    EXPECT_EQ(picture.At(Centre(inert->Rect).x, Centre(inert->Rect).y), 0x00FFFFu) << "drawn";
    EXPECT_EQ(skinner->SysButtonAt(Centre(inert->Rect)), nullptr);
    SendNC(WM_NCLBUTTONDOWN, Centre(inert->Rect));
    EXPECT_EQ(Presses.size(), 1u) << "the press is the system's";
    EXPECT_EQ(inert->State, nsNormal);
    EXPECT_NE(skinner->HotObject, inert);
    SendNC(WM_NCLBUTTONUP, Centre(inert->Rect));
    EXPECT_FALSE(TakePosted(SKM_BUTTONACTION, got));
    EXPECT_FALSE(TakePosted(WM_SYSCOMMAND, got));

    // The system menu's Close closes at once.
    ASSERT_NE(skinner->SystemPopupMenu, nullptr);
    TMenuItem* items = skinner->SystemPopupMenu->Items();
    TMenuItem* closeItem = nullptr;
    for (int i = 0; i < items->Count(); ++i)
        if (items->Items(i)->Tag() == 3) closeItem = items->Items(i);
    ASSERT_NE(closeItem, nullptr);
    skinner->SystemMenuClick(closeItem);
    EXPECT_TRUE(TakePosted(WM_CLOSE, got));
    EXPECT_FALSE(TakePosted(WM_SYSCOMMAND, got));
}

// Pressing the caption of a maximized, active window does not start a move.
TEST_F(SolidSkinTest, AMaximizedWindowIsNotDraggedByItsCaption) {
    RecordNCPresses();
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    auto pressCaption = [&] {
        Presses.clear();
        SendNC(WM_NCLBUTTONDOWN, POINT{skinner->WindowWidth / 2 - 40, CaptionHeight / 2}, HTCAPTION);
        return Presses.empty() ? WPARAM(-1) : Presses.back();
    };
    EXPECT_EQ(pressCaption(), static_cast<WPARAM>(HTCAPTION)) << "a normal window moves";

    ShowWindow(form_->Handle(), SW_MAXIMIZE);
    ASSERT_TRUE(Pump(5000, [&] { return skinner->ShowState == ssMaximized; }));
    MakeActive();
    EXPECT_EQ(pressCaption(), static_cast<WPARAM>(HTMENU)) << "maximized and active";
    Presses.clear();
    SendNC(WM_NCLBUTTONDOWN, POINT{2, skinner->WindowHeight / 2}, HTLEFT);
    ASSERT_FALSE(Presses.empty());
    EXPECT_EQ(Presses.back(), static_cast<WPARAM>(HTLEFT)) << "a press on a border is the system's";
    SendMessageW(form_->Handle(), WM_NCACTIVATE, FALSE, 0);
    EXPECT_EQ(pressCaption(), static_cast<WPARAM>(HTCAPTION)) << "an inactive window is the system's";
    ShowWindow(form_->Handle(), SW_RESTORE);
    Pump(5000, [&] { return skinner->ShowState == ssNormal; });
}

// A centred title too long for the caption ends in an ellipsis at the right limit.
TEST_F(SolidSkinTest, ALongTitleEndsInAnEllipsis) {
    form_->SetCaption(std::wstring(80, L'W'));
    data_->Title->TextAlignment = 1;
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    const TWindowPicture picture = Painted(true);
    const RECT text = skinner->CaptionTextRect;
    const int w = skinner->WindowWidth;
    EXPECT_EQ(text.right, w - RightWidth - TextRightClip) << "the right limit";
    EXPECT_EQ(text.left, LeftWidth) << "its beginning shows";
    EXPECT_EQ(picture.At(LeftWidth / 2, 1), LeftOn) << "the border is not painted over";

    // Columns of the title that hold text, and the rows they use.
    auto isText = [&](int x, int y) { return picture.At(x, y) != BackOn; };
    int last = -1;
    int top = CaptionHeight, bottom = -1;
    // Right of the icon.
    for (int x = 6 + skinner->SmallIconSize; x < text.right; ++x)
        for (int y = 0; y < CaptionHeight; ++y)
            if (isText(x, y)) {
                last = x;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GT(last, 0);
    EXPECT_LT(last, text.right - 3) << "the text stays inside its background";
    ASSERT_GT(bottom - top, 5) << "the letters are tall";

    // The last columns are three dots on the base line, not the strokes of a clipped W.
    SIZE dots{};
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, skinner->CaptionFont->Handle());
        GetTextExtentPoint32W(dc, L"...", 3, &dots);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    ASSERT_GT(dots.cx, 3);
    int dotsTop = CaptionHeight, dotsBottom = -1;
    for (int x = last - dots.cx + 2; x <= last; ++x)
        for (int y = 0; y < CaptionHeight; ++y)
            if (isText(x, y)) {
                dotsTop = std::min(dotsTop, y);
                dotsBottom = std::max(dotsBottom, y);
            }
    EXPECT_LE(dotsBottom - dotsTop, 3) << "rows " << dotsTop << " to " << dotsBottom;
    EXPECT_GE(dotsTop, bottom - 3) << "on the base line";
}

// Only the bottom border has transparent pixels: the region still leaves them out.
TEST_F(SolidSkinTest, ABottomBorderAloneShapesTheRegion) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    ASSERT_TRUE(skinner->RegionSet);
    TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(form_->Handle(), region.Get()), ERROR);
    const int w = skinner->WindowWidth, h = skinner->WindowHeight;
    const struct {
        POINT at;
        bool inside;
    } cases[] = {
        {{w / 2, h - 1}, false},                     // the bottom border's keyed row
        {{LeftWidth, h - 1}, false},                 // all along it
        {{w / 2, h - 2}, true},                      // the row above it
        {{1, h - 1}, true},                          // the side borders are solid
        {{w - 2, h - 1}, true},      {{0, 0}, true}, // the caption is solid
        {{w / 2, h / 2}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtInRegion(region.Get(), c.at.x, c.at.y) != FALSE, c.inside) << c.at.x << ", " << c.at.y;
}

RECT WindowRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// Hit tests at the edges and corners of the frame, and at the skin's border widths.
TEST_F(SolidSkinTest, HitTestsAtTheFrameAndTheSkinsBorderWidths) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    const int w = skinner->WindowWidth, h = skinner->WindowHeight;
    const int menuTop = CaptionHeight, clientTop = CaptionHeight + skinner->MenuBarHeight;
    ASSERT_GT(skinner->MenuBarHeight, 0);
    const struct {
        POINT at;
        LRESULT hit;
    } cases[] = {
        {{0, 0}, HTTOPLEFT},
        {{w - 1, 0}, HTTOPRIGHT},
        {{0, h - 1}, HTBOTTOMLEFT},
        {{w - 1, h - 1}, HTBOTTOMRIGHT},
        {{0, h / 2}, HTLEFT},
        {{w - 1, h / 2}, HTRIGHT},
        {{w / 2, h - 1}, HTBOTTOM},
        {{w / 2, 0}, HTTOP},
        {{w / 2, CaptionHeight / 2}, HTCAPTION},
        {{w / 2, menuTop - 1}, HTCAPTION},
        {{w / 2, menuTop}, HTCAPTION},
        {{w / 2, menuTop + 1}, HTMENU},
        {{w / 2, clientTop - 1}, HTMENU},
        {{w / 2, clientTop}, HTCLIENT},
        {{LeftWidth, h / 2}, HTCLIENT},
        {{w - RightWidth - 1, h / 2}, HTCLIENT},
        {{w / 2, h - BottomHeight - 1}, HTCLIENT},
    };
    for (const auto& c : cases) EXPECT_EQ(HitTest(c.at), c.hit) << c.at.x << ", " << c.at.y;
    for (POINT outside :
         {POINT{LeftWidth - 1, h / 2}, POINT{w - RightWidth, h / 2}, POINT{w / 2, h - BottomHeight}})
        EXPECT_NE(HitTest(outside), HTCLIENT) << outside.x << ", " << outside.y;

    // Without sizing borders the system answers nothing above the client area: the caption
    // begins below the top three rows.
    TTopWindow fixed(TTopWindow::PlainClass, L"Fixed", WS_CAPTION | WS_SYSMENU, 0, 300, 200);
    ASSERT_NE(fixed.handle, nullptr);
    ASSERT_NE(SkinPlain(fixed.handle), nullptr);
    const RECT r = WindowRectOf(fixed.handle);
    auto hit = [&](int y) {
        return SendMessageW(fixed.handle, WM_NCHITTEST, 0, MAKELPARAM(r.left + 150, r.top + y));
    };
    EXPECT_EQ(hit(3), HTNOWHERE);
    EXPECT_EQ(hit(4), HTCAPTION);
    EXPECT_EQ(hit(CaptionHeight - 1), HTCAPTION);
}

// Skinning resizes the window around the skin's borders: a form keeps its client width and
// trades the system's caption and frame height for the skin's; a plain window keeps its client
// area; a message window grows to show its whole caption, its controls moved to the middle.
TEST_F(SolidSkinTest, SkinningFitsTheWindowToTheSkinsBorders) {
    {
        SCOPED_TRACE("form");
        form_->HandleNeeded();
        RECT client0;
        GetClientRect(form_->Handle(), &client0);
        const RECT before = WindowRectOf(form_->Handle());
        TWinSkinForm* skinner = ShowWithIcon();
        ASSERT_NE(skinner, nullptr);
        const RECT after = WindowRectOf(form_->Handle());
        EXPECT_EQ(after.right - after.left, client0.right + LeftWidth + RightWidth);
        EXPECT_EQ(after.bottom - after.top, (before.bottom - before.top) - 2 * GetSystemMetrics(SM_CYFRAME) -
                                                GetSystemMetrics(SM_CYCAPTION) + CaptionHeight +
                                                BottomHeight);
        EXPECT_EQ(after.left, before.left) << "not moved";
        EXPECT_EQ(after.top, before.top);
    }
    auto skinned = [](HWND window) { return SkinPlain(window); };
    {
        SCOPED_TRACE("plain window");
        TTopWindow plain(TTopWindow::PlainClass, L"Plain", WS_OVERLAPPEDWINDOW, 0, 300, 200);
        ASSERT_NE(plain.handle, nullptr);
        RECT client0;
        GetClientRect(plain.handle, &client0);
        ASSERT_NE(skinned(plain.handle), nullptr);
        RECT client;
        GetClientRect(plain.handle, &client);
        EXPECT_EQ(client.right, client0.right);
        EXPECT_EQ(client.bottom, client0.bottom);
        const RECT after = WindowRectOf(plain.handle);
        EXPECT_EQ(after.right - after.left, client0.right + LeftWidth + RightWidth);
        EXPECT_EQ(after.bottom - after.top, client0.bottom + CaptionHeight + BottomHeight);
    }
    {
        SCOPED_TRACE("message window");
        const std::wstring caption = L"A message window whose caption is much wider than the window";
        TTopWindow dialog(L"#32770", caption.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME,
                          200, 120);
        ASSERT_NE(dialog.handle, nullptr);
        HWND child = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE, 20, 30, 60, 24,
                                     dialog.handle, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(child, nullptr);
        RECT client0;
        GetClientRect(dialog.handle, &client0);
        TWinSkinForm* skinner = skinned(dialog.handle);
        ASSERT_NE(skinner, nullptr);
        SIZE text{};
        {
            HDC dc = GetWindowDC(dialog.handle);
            HGDIOBJ old = SelectObject(dc, skinner->CaptionFont->Handle());
            GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &text);
            SelectObject(dc, old);
            ReleaseDC(dialog.handle, dc);
        }
        const int needed = TextShift + text.cx + TextRightClip;
        const int width0 = client0.right + LeftWidth + RightWidth;
        ASSERT_GT(needed, width0);
        const RECT after = WindowRectOf(dialog.handle);
        EXPECT_EQ(after.right - after.left, needed);
        EXPECT_EQ(after.bottom - after.top, client0.bottom + CaptionHeight + BottomHeight);
        RECT button = WindowRectOf(child);
        MapWindowPoints(HWND_DESKTOP, dialog.handle, reinterpret_cast<POINT*>(&button), 2);
        EXPECT_EQ(button.left, 20 + (needed - width0) / 2) << "moved by half the growth";
        EXPECT_EQ(button.top, 30);
        EXPECT_EQ(button.right - button.left, 60);
    }
}

// A maximized window keeps the size the system gave it, whether it was maximized before or after
// it was skinned and through a skin change: only its client area moves inside the skin's borders,
// its shape is made for the new size and its caption style stays off.
TEST_F(SolidSkinTest, AMaximizedWindowKeepsItsSizeInsideTheSkinsBorders) {
    auto style = [](HWND w) { return static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)); };
    auto check = [&](HWND window, const TWinSkinForm& skinner) {
        EXPECT_EQ(skinner.ShowState, ssMaximized);
        const RECT w = WindowRectOf(window);
        RECT client{};
        GetClientRect(window, &client);
        MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
        EXPECT_EQ(client.left - w.left, LeftWidth);
        EXPECT_EQ(client.top - w.top, CaptionHeight + skinner.MenuBarHeight);
        EXPECT_EQ(w.right - client.right, RightWidth);
        EXPECT_EQ(w.bottom - client.bottom, BottomHeight);
        MINMAXINFO info{};
        SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(style(window) & WS_CAPTION, 0u);
        // The bottom border's transparent last row, left out at the maximized size.
        TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(GetWindowRgn(window, region.Get()), ERROR);
        const int width = w.right - w.left, height = w.bottom - w.top;
        EXPECT_TRUE(PtInRegion(region.Get(), width / 2, height - 2));
        EXPECT_FALSE(PtInRegion(region.Get(), width / 2, height - 1));
    };
    {
        SCOPED_TRACE("maximized before it was skinned");
        TTopWindow plain(TTopWindow::PlainClass, L"Plain", WS_OVERLAPPEDWINDOW, 0, 300, 200);
        ASSERT_NE(plain.handle, nullptr);
        ShowWindow(plain.handle, SW_SHOWMAXIMIZED);
        SetForegroundWindow(plain.handle);
        const RECT before = WindowRectOf(plain.handle);
        TWinSkinForm* skinner = nullptr;
        ASSERT_TRUE(Pump(5000, [&] {
            skinner = SkinManager->FindSkinForm(plain.handle);
            return skinner && skinner->State == fsSkinned;
        }));
        const RECT after = WindowRectOf(plain.handle);
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
        check(plain.handle, *skinner);
    }
    {
        SCOPED_TRACE("maximized after it was skinned");
        TWinSkinForm* skinner = ShowWithIcon();
        ASSERT_NE(skinner, nullptr);
        ShowWindow(form_->Handle(), SW_MAXIMIZE);
        ASSERT_TRUE(Pump(5000, [&] { return skinner->ShowState == ssMaximized; }));
        const RECT before = WindowRectOf(form_->Handle());
        check(form_->Handle(), *skinner);
        SCOPED_TRACE("and a skin change");
        SendMessageW(form_->Handle(), SKM_RESKIN, 0, 0);
        const RECT after = WindowRectOf(form_->Handle());
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
        check(form_->Handle(), *skinner);
        ShowWindow(form_->Handle(), SW_RESTORE);
        Pump(5000, [&] { return skinner->ShowState == ssNormal; });
    }
}

// How the window's style decides its frame: a popup without a caption keeps no skinned frame;
// a modal dialog frame, the dialog class and the dialog's extended style hide the icon button and
// move the title 16 pixels left; only a sizable frame may be dragged as large as a maximized one.
TEST_F(SolidSkinTest, TheWindowsStyleChoosesItsFrame) {
    const struct {
        const char* what;
        const wchar_t* className;
        DWORD style, exStyle;
        bool framed, icon, sizable;
        DWORD later = 0; // style bits added after the window was made
    } cases[] = {
        {"overlapped", TTopWindow::PlainClass, WS_OVERLAPPEDWINDOW, 0, true, true, true},
        {"fixed", TTopWindow::PlainClass, WS_CAPTION | WS_SYSMENU, 0, true, true, false},
        {"popup without caption", TTopWindow::PlainClass, WS_POPUP | WS_BORDER | WS_SYSMENU, 0, false, false,
         false},
        {"modal frame", TTopWindow::PlainClass, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, true,
         false, false},
        {"dialog's extended style", TTopWindow::PlainClass, WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME,
         true, false, false},
        {"dialog class", L"#32770", WS_CAPTION | WS_SYSMENU, 0, true, false, false},
        // Made with it, the system gives the window the dialog's extended style too.
        {"modal frame given later", TTopWindow::PlainClass, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, true,
         false, false, DS_MODALFRAME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TTopWindow window(c.className, L"Styled", c.style, c.exStyle, 300, 200);
        ASSERT_NE(window.handle, nullptr);
        if (c.later)
            SetWindowLongW(window.handle, GWL_STYLE,
                           static_cast<LONG>(GetWindowLongW(window.handle, GWL_STYLE) | c.later));
        SendMessageW(window.handle, WM_SETICON, ICON_SMALL,
                     reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_APPLICATION)));
        TWinSkinForm* skinner = SkinPlain(window.handle);
        ASSERT_NE(skinner, nullptr);
        RECT w{}, client{};
        GetWindowRect(window.handle, &w);
        GetClientRect(window.handle, &client);
        MapWindowPoints(window.handle, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
        if (!c.framed) {
            // Nothing of the skin's: not resized, and after a resize the client area is the whole
            // window (the caption style taken off takes the thin border with it) and the whole
            // window stays in its shape.
            EXPECT_EQ(w.right - w.left, 300);
            EXPECT_EQ(w.bottom - w.top, 200);
            SetWindowPos(window.handle, nullptr, 0, 0, 320, 220, SWP_NOMOVE | SWP_NOZORDER);
            GetWindowRect(window.handle, &w);
            GetClientRect(window.handle, &client);
            MapWindowPoints(window.handle, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
            EXPECT_EQ(client.left - w.left, 0);
            EXPECT_EQ(client.top - w.top, 0);
            TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
            if (GetWindowRgn(window.handle, region.Get()) != ERROR) {
                for (POINT p : {POINT{0, 0}, POINT{319, 219}, POINT{1, 110}})
                    EXPECT_TRUE(PtInRegion(region.Get(), p.x, p.y)) << p.x << ", " << p.y;
            }
            continue;
        }
        EXPECT_EQ(client.left - w.left, LeftWidth);
        EXPECT_EQ(client.top - w.top, CaptionHeight);
        SendMessageW(window.handle, WM_NCACTIVATE, TRUE, 0);
        const TWindowPicture picture(window.handle);
        int iconPixels = 0;
        for (int y = 3; y < 3 + skinner->SmallIconSize; ++y)
            for (int x = 6; x < LeftWidth + TextShift - 16; ++x) iconPixels += picture.At(x, y) != TopOn;
        EXPECT_EQ(iconPixels > 0, c.icon);
        // The title's background starts at the text shift, 16 pixels less on a dialog frame.
        const int titleLeft = LeftWidth + TextShift - (c.icon ? 0 : 16);
        EXPECT_EQ(picture.At(titleLeft, 1), BackOn);
        EXPECT_NE(picture.At(titleLeft - 1, 1), BackOn);

        MINMAXINFO info{};
        info.ptMaxTrackSize = POINT{123, 45};
        SendMessageW(window.handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        if (c.sizable)
            EXPECT_EQ(info.ptMaxTrackSize.x, GetSystemMetrics(SM_CXMAXIMIZED));
        else
            EXPECT_NE(info.ptMaxTrackSize.x, GetSystemMetrics(SM_CXMAXIMIZED));
    }
}

// Where the title goes: after TextShift, centred, right-aligned before TextRightClip, or at the
// caption's left edge for an alignment the skin does not know; a right-to-left window always
// right-aligns it. TextShiftVert moves the letters down by half its value.
TEST_F(SolidSkinTest, TheTitlesPlaceFollowsTheSkinsAlignment) {
    form_->SetCaption(L"Title");
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    const int w = skinner->WindowWidth;
    const int room = w - LeftWidth - RightWidth;
    auto firstRedRow = [&](const TWindowPicture& picture) {
        for (int y = 0; y < CaptionHeight; ++y)
            for (int x = skinner->CaptionTextRect.left; x < skinner->CaptionTextRect.right; ++x)
                if (Red(picture.At(x, y)) > Blue(picture.At(x, y))) return y;
        return -1;
    };
    int width = 0, rowAtZero = -1;
    const struct {
        const char* what;
        int alignment, shiftVert;
        bool rightToLeft;
        std::function<int(int)> left; // of the title's background, from its width
        bool dialogFrame = false;
    } cases[] = {
        {"shifted", 0, 0, false, [](int) { return LeftWidth + TextShift; }},
        {"centred", 1, 0, false, [&](int tw) { return LeftWidth + (room - tw) / 2; }},
        {"right", 2, 0, false, [&](int tw) { return LeftWidth + room - TextRightClip - tw; }},
        {"unknown", 7, 0, false, [](int) { return LeftWidth; }},
        {"right to left", 0, 0, true, [&](int tw) { return LeftWidth + room - TextRightClip - tw; }},
        {"shifted down", 0, 8, false, [](int) { return LeftWidth + TextShift; }},
        {"shifted on a dialog frame", 0, 0, false, [](int) { return LeftWidth + TextShift - 16; }, true},
        {"centred on a dialog frame", 1, 0, false, [&](int tw) { return LeftWidth + (room - tw) / 2; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data_->Title->TextAlignment = c.alignment;
        data_->Title->TopHeight = c.shiftVert;
        skinner->RightToLeft = c.rightToLeft;
        skinner->BorderKind = c.dialogFrame ? bkDialog : bkSizable;
        const TWindowPicture picture = Painted(true);
        skinner->BorderKind = bkSizable;
        const RECT text = skinner->CaptionTextRect;
        width = text.right - text.left;
        ASSERT_GT(width, 10);
        const int left = c.left(width);
        EXPECT_EQ(picture.At(left, 1), BackOn) << left;
        EXPECT_NE(picture.At(left - 1, 1), BackOn) << left;
        EXPECT_EQ(picture.At(left + width - 1, 1), BackOn);
        EXPECT_NE(picture.At(left + width, 1), BackOn);
        const int row = firstRedRow(picture);
        ASSERT_GE(row, 0);
        if (c.shiftVert == 0)
            rowAtZero = row;
        else
            EXPECT_EQ(row, rowAtZero + c.shiftVert / 2);
    }
    skinner->RightToLeft = false;
    // The letters begin TXTBackleft into the title's background.
    data_->Title->TextAlignment = 0;
    data_->Title->TopHeight = 0;
    auto firstRedColumn = [&] {
        const TWindowPicture picture = Painted(true);
        for (int x = LeftWidth; x < w; ++x)
            for (int y = 0; y < CaptionHeight; ++y)
                if (Red(picture.At(x, y)) > Blue(picture.At(x, y)) + 40) return x;
        return -1;
    };
    const int atThree = firstRedColumn();
    {
        // Two blanks go before the window's text.
        HDC dc = GetWindowDC(form_->Handle());
        HGDIOBJ old = SelectObject(dc, skinner->CaptionFont->Handle());
        SIZE blanks{};
        GetTextExtentPoint32W(dc, L"  ", 2, &blanks);
        SelectObject(dc, old);
        ReleaseDC(form_->Handle(), dc);
        const int textLeft = LeftWidth + TextShift + 3 + blanks.cx;
        EXPECT_GE(atThree, textLeft);
        EXPECT_LE(atThree, textLeft + 2);
    }
    data_->Title->TXTBackleft = 13;
    const int atThirteen = firstRedColumn();
    data_->Title->TXTBackleft = 3;
    ASSERT_GE(atThree, 0);
    EXPECT_EQ(atThirteen - atThree, 10);
}

// A popup window's long title ends 5 pixels before the rightmost right-aligned caption button;
// any other window's ends TextRightClip before the caption's right edge.
TEST_F(SolidSkinTest, ALongTitleStopsBeforeTheButtonsOfAPopup) {
    const std::wstring title(80, L'W');
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup" : "overlapped");
        TTopWindow window(TTopWindow::PlainClass, title.c_str(),
                          (popup ? WS_POPUP : 0) | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 400, 200);
        TWinSkinForm* skinner = SkinPlain(window.handle);
        ASSERT_NE(skinner, nullptr);
        SendMessageW(window.handle, WM_NCACTIVATE, TRUE, 0);
        const TWindowPicture picture(window.handle);
        const int w = skinner->WindowWidth;
        // The close button is the rightmost of those placed from the right edge.
        const int end = popup ? w - 24 - 5 : w - RightWidth - TextRightClip;
        EXPECT_EQ(picture.At(end - 1, 1), BackOn);
        EXPECT_NE(picture.At(end, 1), BackOn);
    }
}

// A caption button shows frame 3 under the mouse and frame 2 while pressed; it acts only when the
// mouse comes up on the button it went down on; the hover timer lets a button go once the mouse
// has left it.
TEST_F(SolidSkinTest, PressedAndHotButtonsAndWhereTheMouseComesUp) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    TWinSysButton* close = Button(*skinner, 0);
    TWinSysButton* user = Button(*skinner, 50);
    ASSERT_TRUE(close && user);
    const POINT onClose = Centre(close->Rect), onUser = Centre(user->Rect);
    auto shown = [&](POINT at) { return TWindowPicture(form_->Handle()).At(at.x, at.y); };

    SendNC(WM_NCMOUSEMOVE, onClose);
    EXPECT_EQ(shown(onClose), 0x00C000u) << "hot";
    SendNC(WM_NCLBUTTONDOWN, onClose);
    EXPECT_EQ(shown(onClose), 0x008000u) << "pressed";
    MSG got{};
    SendNC(WM_NCLBUTTONUP, onUser);
    EXPECT_FALSE(TakePosted(WM_SYSCOMMAND, got)) << "came up on another button";
    EXPECT_FALSE(TakePosted(SKM_BUTTONACTION, got));

    // The mouse is somewhere else when the timer looks.
    SendNC(WM_NCMOUSEMOVE, onUser);
    ASSERT_EQ(skinner->HotObject, user);
    const POINT away = ScreenPoint(POINT{skinner->WindowWidth / 2, skinner->WindowHeight / 2});
    SetCursorPos(away.x, away.y);
    skinner->HoverTimer(nullptr);
    EXPECT_EQ(skinner->HotObject, nullptr);
    EXPECT_EQ(user->State, nsNormal);

    // Not while a menu-bar popup is open.
    SendNC(WM_NCMOUSEMOVE, onUser);
    ASSERT_EQ(skinner->HotObject, user);
    skinner->MenuTrackingOn = true;
    skinner->HoverTimer(nullptr);
    skinner->MenuTrackingOn = false;
    EXPECT_EQ(skinner->HotObject, user) << "kept while a menu is tracked";
    // A whole repaint draws every button plain: the mouse over it makes it hot again.
    RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(shown(onUser), 0xFFFFFFu) << "plain after a repaint";
    SendNC(WM_NCMOUSEMOVE, onUser);
    EXPECT_EQ(shown(onUser), 0xC0C0C1u) << "hot again";

    // The timer runs from the skinning on, before any activation reaches the skinned frame.
    TTopWindow plain(TTopWindow::PlainClass, L"Plain", WS_OVERLAPPEDWINDOW, 0, 300, 200);
    ASSERT_NE(plain.handle, nullptr);
    TWinSkinForm* plainSkinner = SkinPlain(plain.handle);
    ASSERT_NE(plainSkinner, nullptr);
    TWinSysButton* plainClose = Button(*plainSkinner, 0);
    ASSERT_NE(plainClose, nullptr);
    const RECT r = WindowRectOf(plain.handle);
    const POINT at = Centre(plainClose->Rect);
    SendMessageW(plain.handle, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(r.left + at.x, r.top + at.y));
    ASSERT_EQ(plainSkinner->HotObject, plainClose);
    SetCursorPos(r.left + 150, r.top + 120);
    EXPECT_TRUE(Pump(5000, [&] { return plainSkinner->HotObject == nullptr; }));
}

// A window skinned while minimized keeps the caption style the system paints it with, and comes
// back at the size it had.
TEST_F(SolidSkinTest, AWindowSkinnedWhileMinimized) {
    TTopWindow plain(TTopWindow::PlainClass, L"Plain", WS_OVERLAPPEDWINDOW, 0, 300, 200);
    ASSERT_NE(plain.handle, nullptr);
    ShowWindow(plain.handle, SW_SHOWMINIMIZED);
    TWinSkinForm* skinner = nullptr;
    ASSERT_TRUE(Pump(5000, [&] {
        skinner = SkinManager->FindSkinForm(plain.handle);
        return skinner && skinner->State == fsSkinned;
    }));
    EXPECT_EQ(skinner->ShowState, ssMinimized);
    EXPECT_EQ(GetWindowLongW(plain.handle, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    ShowWindow(plain.handle, SW_RESTORE);
    ASSERT_TRUE(Pump(5000, [&] { return !IsIconic(plain.handle) && skinner->ShowState == ssNormal; }));
    const RECT r = WindowRectOf(plain.handle);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
}

// A strip with fewer than four frames shows its first frame on an inactive window too.
TEST_F(SolidSkinTest, AButtonWithoutAnInactiveFrameKeepsItsFirst) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    TWinSysButton* inert = Button(*skinner, -2);
    ASSERT_NE(inert, nullptr);
    TDataSkinSysButton& entry = *inert->Entry();
    entry.Bitmap.Assign(
        MakeBitmap(32, 14, [](int x, int) { return x < 16 ? TColor(0x00FFFF) : TColor(0x008080); }).get());
    entry.FrameCount = 2;
    // A border element of one frame is drawn with it on an inactive window as well.
    TDataSkinBorder& left = data_->Border(bpLeft);
    left.Bitmap.Assign(MakeBitmap(LeftWidth, 30, [](int, int) { return TColor(0x0A0B0C); }).get());
    left.FrameCount = 1;
    const TWindowPicture picture = Painted(false);
    EXPECT_EQ(picture.At(Centre(inert->Rect).x, Centre(inert->Rect).y), 0x00FFFFu);
    // A state past the strip's frames draws its last one.
    skinner->DrawSysButton(*inert, nsHot);
    EXPECT_EQ(TWindowPicture(form_->Handle()).At(Centre(inert->Rect).x, Centre(inert->Rect).y), 0x008080u);
    EXPECT_EQ(picture.At(LeftWidth / 2, skinner->WindowHeight / 2), 0x0A0B0Cu);
}

// When each caption button shows, by its two visibility values and the window's state.
TEST_F(SolidSkinTest, VisibilityValuesOfACaptionButton) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    int index = -1;
    for (int i = 0; i < static_cast<int>(skinner->SysButtons.size()); ++i)
        if (skinner->SysButtons[i]->Entry()->Action == 50) index = i;
    ASSERT_GE(index, 0);
    TDataSkinSysButton& entry = *skinner->SysButtons[index]->Entry();
    // The application's answer to SKM_BUTTONVISIBLE.
    auto answer = std::make_shared<LRESULT>(0);
    TWndMethod original = form_->WindowProc;
    form_->WindowProc = [answer, original](TMessage& m) {
        if (m.Msg == SKM_BUTTONVISIBLE) {
            m.Result = *answer;
            return;
        }
        original(m);
    };
    const auto flags = skinner->BoxFlags;
    struct TState {
        bool maximized = false, active = true, noSystemMenu = false, noMaxBox = false, noMinBox = false,
             dialogFrame = false, dialogClass = false;
        LRESULT answer = 0;
    };
    const struct {
        int v, v1;
        TState state;
        bool visible;
    } cases[] = {
        {0, 0, {}, true},
        {1, 0, {}, false},
        {1, 0, {.maximized = true}, true},
        {0, 1, {}, false},
        {0, 1, {.maximized = true}, true},
        {2, 0, {}, true},
        {2, 0, {.maximized = true}, false},
        {0, 2, {.maximized = true}, false},
        {3, 0, {}, true},
        {3, 0, {.active = false}, false},
        {0, 3, {.active = false}, false},
        {4, 0, {}, false},
        {4, 4, {.active = false}, true},
        {5, 0, {}, false},
        {0, 5, {}, false},
        {6, 0, {}, true},
        {6, 0, {.noSystemMenu = true}, false},
        {0, 6, {.noSystemMenu = true}, true},
        {6, 0, {.noMaxBox = true}, false},
        {7, 0, {}, false},
        {7, 7, {.noMaxBox = true}, true},
        {8, 0, {}, true},
        {8, 0, {.noSystemMenu = true}, false},
        {0, 8, {.noSystemMenu = true}, true},
        {8, 8, {.noMinBox = true}, false},
        {9, 0, {}, false},
        {9, 9, {.noMinBox = true}, true},
        {10, 0, {}, false},
        {99, 0, {}, false},
        {100, 0, {}, false}, // no maximized MDI child
        {100, 100, {}, false},
        // V1 100 repeats the V answer, whatever V is.
        {0, 100, {}, true},
        {1, 100, {}, false},
        {1, 100, {.maximized = true}, true},
        {201, 100, {}, true},
        {150, 0, {}, false},
        {200, 0, {}, false},
        {200, 0, {.dialogFrame = true}, true},
        {200, 0, {.dialogFrame = true, .dialogClass = true}, false},
        {0, 200, {.dialogFrame = true}, false},
        {201, 0, {}, true},
        {999, 0, {}, true},
        {0, 999, {}, false},
        {1000, 0, {}, false},
        {1000, 0, {.answer = 1}, true},
        {2000, 0, {.answer = 1}, true},
        {0, 1000, {.answer = 1}, false},
        {2001, 0, {.answer = 1}, false},
        {-1, 0, {}, false},
        {0, -1, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "V " << c.v << ", V1 " << c.v1 << ", maximized "
                                        << c.state.maximized << ", active " << c.state.active);
        entry.Visibility = c.v;
        entry.Visibility1 = c.v1;
        skinner->ShowState = c.state.maximized ? ssMaximized : ssNormal;
        skinner->Active = c.state.active;
        skinner->BoxFlags = static_cast<std::uint8_t>(flags & ~((c.state.noSystemMenu ? bfSystemMenu : 0) |
                                                                (c.state.noMaxBox ? bfMaximize : 0) |
                                                                (c.state.noMinBox ? bfMinimize : 0)));
        skinner->BorderKind = c.state.dialogFrame ? bkDialog : bkSizable;
        skinner->DialogClass = c.state.dialogClass;
        *answer = c.state.answer;
        EXPECT_EQ(skinner->IsSysButtonVisible(index), c.visible);
        EXPECT_EQ(skinner->SysButtons[index]->Visible, c.visible);
    }
    // The minimize and maximize buttons need their boxes whatever their visibility says.
    skinner->ShowState = ssNormal;
    skinner->Active = true;
    skinner->BorderKind = bkSizable;
    skinner->DialogClass = false;
    for (const auto& [action, box] : {std::pair{1, bfMaximize}, std::pair{2, bfMinimize}}) {
        entry.Action = action;
        entry.Visibility = entry.Visibility1 = 0;
        skinner->BoxFlags = flags;
        EXPECT_TRUE(skinner->IsSysButtonVisible(index)) << action;
        skinner->BoxFlags = static_cast<std::uint8_t>(flags & ~box);
        EXPECT_FALSE(skinner->IsSysButtonVisible(index)) << action;
    }
    // The system-menu actions are hidden on a dialog frame.
    for (int action : {3, 11, 12}) {
        entry.Action = action;
        skinner->BorderKind = bkSizable;
        EXPECT_TRUE(skinner->IsSysButtonVisible(index)) << action;
        skinner->BorderKind = bkDialog;
        EXPECT_FALSE(skinner->IsSysButtonVisible(index)) << action;
    }
    skinner->BorderKind = bkSizable;
    entry.Action = 50;
    skinner->BoxFlags = flags;
}

// What each caption-button action does when its button is clicked, and a double click on the frame.
TEST_F(SolidSkinTest, CaptionButtonActionsAndDoubleClicks) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    TWinSysButton* user = Button(*skinner, 50);
    ASSERT_NE(user, nullptr);
    TDataSkinSysButton& entry = *user->Entry();
    MSG got{};
    auto drain = [&] {
        while (TakePosted(WM_SYSCOMMAND, got) || TakePosted(SKM_BUTTONACTION, got) ||
               TakePosted(WM_CLOSE, got)) {
        }
    };
    drain();
    const struct {
        int action;
        WPARAM command; // 0: the system menu opens
        decltype(skinner->ShowState) from = ssNormal;
    } cases[] = {{1, SC_MAXIMIZE}, {22, SC_MAXIMIZE}, {2, SC_MINIMIZE}, {23, SC_MINIMIZE},
                 {3, 0},           {11, 0},           {12, 0},          {1, SC_RESTORE, ssMaximized}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " from show state " << int(c.from));
        entry.Action = c.action;
        skinner->ShowState = c.from;
        skinner->LastSysMenuTick = GetTickCount() - skinner->DoubleClickTime - 1000;
        MakeActive();
        if (c.command == 0) QueueMenuKeys({VK_ESCAPE});
        Click(Centre(user->Rect));
        if (c.command) {
            ASSERT_TRUE(TakePosted(WM_SYSCOMMAND, got));
            EXPECT_EQ(got.wParam, c.command);
        } else {
            EXPECT_TRUE(Seen.open) << "the system menu";
            EXPECT_FALSE(TakePosted(WM_SYSCOMMAND, got));
        }
        EXPECT_FALSE(TakePosted(SKM_BUTTONACTION, got));
        drain();
    }
    entry.Action = 50;
    skinner->ShowState = ssNormal;

    // A double click anywhere on the frame: maximizes only with a maximize box, and restores a
    // maximized window with or without one.
    const auto flags = skinner->BoxFlags;
    const struct {
        bool maxBox;
        decltype(skinner->ShowState) state;
        WPARAM command; // 0: nothing
    } clicks[] = {{true, ssNormal, SC_MAXIMIZE},
                  {true, ssMaximized, SC_RESTORE},
                  {false, ssNormal, 0},
                  {false, ssMaximized, SC_RESTORE}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::Message() << "maximize box " << c.maxBox << ", show state " << int(c.state));
        skinner->BoxFlags = static_cast<std::uint8_t>(c.maxBox ? flags : flags & ~bfMaximize);
        skinner->ShowState = c.state;
        SendNC(WM_NCLBUTTONDBLCLK, POINT{skinner->WindowWidth / 2, CaptionHeight / 2});
        if (c.command) {
            ASSERT_TRUE(TakePosted(WM_SYSCOMMAND, got));
            EXPECT_EQ(got.wParam, c.command);
        } else {
            EXPECT_FALSE(TakePosted(WM_SYSCOMMAND, got));
        }
        drain();
    }
    skinner->BoxFlags = flags;
    // A minimized window's frame is the system's: only a caller toggles it, back to normal.
    skinner->ShowState = ssMinimized;
    skinner->ToggleMinimize();
    ASSERT_TRUE(TakePosted(WM_SYSCOMMAND, got));
    EXPECT_EQ(got.wParam, static_cast<WPARAM>(SC_RESTORE));
    EXPECT_EQ(skinner->ShowState, ssNormal);
    drain();
    skinner->ShowState = ssNormal;
}

// A second click on the icon button within the double-click time closes the window; a second
// call that did not come from a button does nothing. System command ids that come as commands
// are posted as system commands.
TEST_F(SolidSkinTest, TheIconsSecondClickAndSystemCommandsAsCommands) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    TWinSysButton* icon = Button(*skinner, 3);
    ASSERT_NE(icon, nullptr);
    MSG got{};
    while (TakePosted(WM_CLOSE, got) || TakePosted(WM_SYSCOMMAND, got)) {
    }
    skinner->LastSysMenuTick = GetTickCount();
    skinner->HotObject = nullptr;
    skinner->ShowSystemMenu(10, 10);
    EXPECT_FALSE(TakePosted(WM_CLOSE, got)) << "no button was clicked";
    // Half the double-click time after the first.
    skinner->LastSysMenuTick = GetTickCount() - skinner->DoubleClickTime / 2;
    skinner->HotObject = icon;
    skinner->ShowSystemMenu(10, 10);
    EXPECT_TRUE(TakePosted(WM_CLOSE, got)) << "the icon's second click";
    skinner->HotObject = nullptr;

    for (WPARAM id :
         {SC_SIZE, SC_MOVE, SC_MINIMIZE, SC_MAXIMIZE, SC_NEXTWINDOW, SC_PREVWINDOW, SC_CLOSE, SC_RESTORE}) {
        SendMessageW(form_->Handle(), WM_COMMAND, id, 0);
        ASSERT_TRUE(TakePosted(WM_SYSCOMMAND, got)) << std::hex << id;
        EXPECT_EQ(got.wParam, id);
    }
    SendMessageW(form_->Handle(), WM_COMMAND, 1234, 0);
    EXPECT_FALSE(TakePosted(WM_SYSCOMMAND, got));

    // What each item of the skin's system menu asks for.
    const struct {
        int tag;
        UINT msg;
        WPARAM command;
    } items[] = {{0, WM_SYSCOMMAND, SC_RESTORE},
                 {1, WM_SYSCOMMAND, SC_MAXIMIZE},
                 {2, WM_SYSCOMMAND, SC_MINIMIZE},
                 {3, WM_CLOSE, 0}};
    for (const auto& c : items) {
        SCOPED_TRACE(c.tag);
        skinner->ShowState = ssNormal;
        TMenuItem item(nullptr);
        item.SetTag(c.tag);
        skinner->SystemMenuClick(&item);
        ASSERT_TRUE(TakePosted(c.msg, got));
        EXPECT_EQ(got.wParam, c.command);
        while (TakePosted(WM_SYSCOMMAND, got) || TakePosted(WM_CLOSE, got)) {
        }
    }

    // The system menu offers what the show state allows.
    const struct {
        decltype(skinner->ShowState) state;
        bool restore, maximize, minimize;
    } states[] = {
        {ssNormal, false, true, true}, {ssMaximized, true, false, true}, {ssMinimized, true, true, false}};
    for (const auto& c : states) {
        SCOPED_TRACE(int(c.state));
        skinner->ShowState = c.state;
        skinner->LastSysMenuTick = GetTickCount() - skinner->DoubleClickTime - 1000;
        QueueMenuKeys({VK_ESCAPE});
        skinner->ShowSystemMenu(10, 10);
        std::wstring enabled;
        TMenuItem* items = skinner->SystemPopupMenu->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Tag() <= 2 && items->Items(i)->Enabled())
                enabled += items->Items(i)->Caption();
        EXPECT_EQ(enabled, std::wstring(c.restore ? L" Restore " : L"") + (c.maximize ? L" Maximize " : L"") +
                               (c.minimize ? L" Minimize " : L""));
    }
    skinner->ShowState = ssNormal;
}

// A window that is no framework form: its client area and static controls take the skin's face
// brush, buttons draw on it transparently, and the system menu's popup is told apart.
TEST_F(SolidSkinTest, APlainWindowsBackgroundAndControlColours) {
    TTopWindow plain(TTopWindow::PlainClass, L"Plain", WS_OVERLAPPEDWINDOW, 0, 300, 200);
    TWinSkinForm* skinner = SkinPlain(plain.handle);
    ASSERT_NE(skinner, nullptr);
    LOGBRUSH face{};
    GetObjectW(data_->FaceBrush(), sizeof face, &face);
    RedrawWindow(plain.handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    {
        HDC dc = GetDC(plain.handle);
        EXPECT_EQ(GetPixel(dc, 150, 100), face.lbColor);
        ReleaseDC(plain.handle, dc);
    }
    HDC dc = CreateCompatibleDC(nullptr);
    SetBkMode(dc, OPAQUE);
    EXPECT_EQ(SendMessageW(plain.handle, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0),
              reinterpret_cast<LRESULT>(data_->FaceBrush()));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    SetBkMode(dc, OPAQUE);
    SendMessageW(plain.handle, WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    DeleteDC(dc);

    SendMessageW(plain.handle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(skinner->SystemMenu), 0);
    EXPECT_EQ(SkinManager->PopupMode, 2);
    HMENU other = CreatePopupMenu();
    SendMessageW(plain.handle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(other), 0);
    EXPECT_EQ(SkinManager->PopupMode, 1);
    DestroyMenu(other);
}

// While the skin component's NCPaintEnabled is clear the frame is not painted at all.
TEST_F(SolidSkinTest, NoFramePaintWhileNCPaintIsDisabled) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    auto paintOver = [&] {
        HDC dc = GetWindowDC(form_->Handle());
        RECT r{0, 0, skinner->WindowWidth, skinner->WindowHeight};
        TBrushHandle brush(CreateSolidBrush(0x123456));
        FillRect(dc, &r, brush.Get());
        ReleaseDC(form_->Handle(), dc);
    };
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        data_->NCPaintEnabled = enabled;
        paintOver();
        EXPECT_EQ(SendMessageW(form_->Handle(), WM_NCPAINT, 1, 0), 0);
        const TWindowPicture picture(form_->Handle());
        EXPECT_EQ(picture.At(LeftWidth / 2, skinner->WindowHeight / 2), enabled ? LeftOn : 0x123456u);
    }
}

// A new window text is painted at once; a reskin request applies the skin's face colour again.
TEST_F(SolidSkinTest, ANewCaptionIsPaintedAndAReskinRequestApplied) {
    form_->SetCaption(L"A");
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    Painted(true);
    const int shortEnd = skinner->CaptionTextRect.right;
    form_->SetCaption(L"A much longer caption than before");
    const TWindowPicture picture(form_->Handle());
    EXPECT_EQ(picture.At(shortEnd + 20, 1), BackOn) << "the longer title's background";

    form_->SetColor(clRed);
    SendMessageW(form_->Handle(), SKM_RESKIN, 0, 0);
    EXPECT_EQ(form_->Color(), data_->Colours.ButtonFace);
}

// Skinned, a window without an owner loses its caption style and one with an owner only its
// boxes; minimized, a window gets its caption style and boxes back for the system to paint it, and
// loses them again when restored.
TEST_F(SolidSkinTest, CaptionStylesTakenOffAndPutBack) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    auto style = [](HWND w) { return static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)); };
    EXPECT_EQ(style(form_->Handle()) & WS_CAPTION, 0u);
    {
        TTopWindow ownedWindow(TTopWindow::PlainClass, L"Owned", WS_OVERLAPPEDWINDOW, 0, 300, 200);
        const HWND owned = ownedWindow.handle;
        SetWindowLongPtrW(owned, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(form_->Handle()));
        ASSERT_NE(owned, nullptr);
        ASSERT_NE(SkinPlain(owned), nullptr);
        EXPECT_EQ(style(owned) & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
        EXPECT_EQ(style(owned) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
        SendMessageW(owned, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(Pump(5000, [&] { return IsIconic(owned) != FALSE; }));
        EXPECT_EQ(style(owned) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
                  static_cast<DWORD>(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
            << "the boxes back while minimized";
    }
    SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(Pump(5000, [&] { return IsIconic(form_->Handle()) != FALSE; }));
    EXPECT_EQ(style(form_->Handle()) & (WS_CAPTION | WS_SYSMENU),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU));
    {
        // The system paints it: no part of the skin's caption.
        SendMessageW(form_->Handle(), WM_NCPAINT, 1, 0);
        const TWindowPicture picture(form_->Handle());
        const RECT r = WindowRectOf(form_->Handle());
        int skinPixels = 0;
        for (int x = 0; x < r.right - r.left; ++x) skinPixels += picture.At(x, 1) == TopOn;
        EXPECT_EQ(skinPixels, 0);
    }
    SendMessageW(form_->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    ASSERT_TRUE(Pump(5000, [&] { return !IsIconic(form_->Handle()) && skinner->ShowState == ssNormal; }));
    EXPECT_EQ(style(form_->Handle()) & WS_CAPTION, 0u);
}

// With xcSystemMenu the caption's right click opens the skin's own system menu (five items);
// without it the system's; a right click elsewhere on the frame opens neither. A press on a caption button of
// an inactive window brings it forward.
TEST_F(SolidSkinTest, WhichSystemMenuOpensAndAPressBringsTheWindowForward) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    int items = -1;
    InMenu = [&](HWND popup) {
        const auto menu = popup ? reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
        items = menu ? GetMenuItemCount(menu) : -1;
    };
    const TSkinControlTypes kinds = data_->SkinControls();
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the skin's" : "the system's");
        data_->SetSkinControls(own ? kinds : kinds - TSkinControlTypes{xcSystemMenu});
        skinner->LastSysMenuTick = GetTickCount() - skinner->DoubleClickTime - 1000;
        items = -1;
        QueueMenuKeys({VK_ESCAPE});
        SendNC(WM_NCRBUTTONDOWN, POINT{skinner->WindowWidth / 2, CaptionHeight / 2});
        EXPECT_TRUE(Seen.open);
        if (own)
            EXPECT_EQ(items, skinner->SystemPopupMenu->Items()->Count());
        else
            EXPECT_EQ(items, GetMenuItemCount(skinner->SystemMenu));
    }
    data_->SetSkinControls(kinds);
    // A right click on the frame elsewhere than the caption is the system's: no menu of ours.
    bool recorded = false;
    InMenu = [&](HWND) { recorded = true; };
    skinner->LastSysMenuTick = GetTickCount() - skinner->DoubleClickTime - 1000;
    QueueMenuKeys({VK_ESCAPE});
    SendNC(WM_NCRBUTTONDOWN, POINT{LeftWidth / 2, skinner->WindowHeight / 2}, HTLEFT);
    ASSERT_TRUE(Pump(5000, [&] { return recorded; }));
    EXPECT_FALSE(Seen.open);
    InMenu = nullptr;

    TTopWindow other(TTopWindow::PlainClass, L"Other", WS_OVERLAPPEDWINDOW, 0, 200, 150);
    ASSERT_NE(SkinPlain(other.handle), nullptr);
    ASSERT_TRUE(Pump(5000, [&] { return GetForegroundWindow() == other.handle && !skinner->Active; }));
    TWinSysButton* user = Button(*skinner, 50);
    ASSERT_NE(user, nullptr);
    SendNC(WM_NCLBUTTONDOWN, Centre(user->Rect));
    EXPECT_EQ(GetForegroundWindow(), form_->Handle());
    SendNC(WM_NCLBUTTONUP, Centre(user->Rect));
    MSG got{};
    TakePosted(SKM_BUTTONACTION, got);
}

// A button of a plain window under the mouse is let go when the window is deactivated, and by the
// hover timer once the mouse is elsewhere.
TEST_F(SolidSkinTest, APlainWindowsHotButtonIsLetGo) {
    TTopWindow plain(TTopWindow::PlainClass, L"Plain", WS_OVERLAPPEDWINDOW, 0, 300, 200);
    HWND button = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 20, 80, 24,
                                  plain.handle, nullptr, GetModuleHandleW(nullptr), nullptr);
    TWinSkinForm* skinner = SkinPlain(plain.handle);
    ASSERT_NE(skinner, nullptr);
    TSkinControl* skinned = skinner->FindSkinControl(button);
    ASSERT_NE(skinned, nullptr);
    for (const char* how : {"deactivated", "timer"}) {
        SCOPED_TRACE(how);
        SendMessageW(plain.handle, WM_NCACTIVATE, TRUE, 0);
        RECT r;
        GetWindowRect(button, &r);
        SetCursorPos(r.left + 10, r.top + 10);
        SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        ASSERT_EQ(skinner->HotControlSkinner, skinned);
        if (std::string(how) == "deactivated") {
            SendMessageW(plain.handle, WM_NCACTIVATE, FALSE, 0);
        } else {
            SetCursorPos(r.right + 100, r.bottom + 100);
            skinner->HoverTimer(nullptr);
        }
        EXPECT_EQ(skinner->HotControlSkinner, nullptr);
    }
}

// Each border element with transparent (magenta) pixels cuts them out of the window's shape; the
// caption's shape is the painted caption's, so the title's background fills it. A reskin at the
// same size makes the shape again.
TEST_F(SolidSkinTest, EachTransparentBorderShapesTheRegion) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    const int w = skinner->WindowWidth, h = skinner->WindowHeight;
    auto keyed = [](TDataSkinBorder& element, int width, int height, const std::function<bool(int, int)>& key,
                    TColor solid) {
        element.Bitmap.Assign(
            MakeBitmap(width, height, [&](int x, int y) { return key(x, y) ? Key : solid; }).get());
        element.Trans = 1;
    };
    // The left border's first column, the right border's last, the caption's first row (strips of
    // other sizes than the skin's: finished pictures are kept by strip and size).
    keyed(
        data_->Border(bpLeft), 2 * LeftWidth, 31, [](int x, int) { return x % LeftWidth == 0; }, LeftOn);
    keyed(
        data_->Border(bpRight), 2 * RightWidth, 31,
        [](int x, int) { return x % RightWidth == RightWidth - 1; }, RightOn);
    keyed(
        data_->Border(bpTop), 31, 2 * CaptionHeight, [](int, int y) { return y % CaptionHeight == 0; },
        TopOn);
    SendMessageW(form_->Handle(), SKM_RESKIN, 0, 0);
    ASSERT_EQ(skinner->WindowWidth, w);
    ASSERT_EQ(skinner->WindowHeight, h);
    TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(form_->Handle(), region.Get()), ERROR);
    const RECT title = skinner->CaptionTextRect;
    const struct {
        const char* what;
        POINT at;
        bool inside;
    } cases[] = {
        {"left's keyed column", {0, h / 2}, false},
        {"left's next column", {1, h / 2}, true},
        {"right's keyed column", {w - 1, h / 2}, false},
        {"right's column before it", {w - 2, h / 2}, true},
        {"caption's keyed row", {(title.right + w - 110) / 2, 0}, false},
        {"caption's next row", {(title.right + w - 110) / 2, 1}, true},
        {"title's background on the keyed row", {title.left + 2, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PtInRegion(region.Get(), c.at.x, c.at.y) != FALSE, c.inside) << c.what;

    // A bottom border one pixel high keeps its row, whatever its colour.
    keyed(
        data_->Border(bpBottom), 31, 2, [](int, int) { return true; }, BottomOn);
    skinner->BuildSysButtons();
    SendMessageW(form_->Handle(), SKM_RESKIN, 0, 0);
    ASSERT_EQ(skinner->BorderBottom, 1);
    const RECT r = WindowRectOf(form_->Handle());
    TRegionHandle thin(CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(GetWindowRgn(form_->Handle(), thin.Get()), ERROR);
    EXPECT_TRUE(PtInRegion(thin.Get(), (r.right - r.left) / 2, r.bottom - r.top - 1));
}

// A border's middle is tiled from its strip, or stretched over the border when its Stretch key is 1.
TEST_F(SolidSkinTest, ABordersMiddleIsTiledOrStretched) {
    TWinSkinForm* skinner = ShowWithIcon();
    ASSERT_NE(skinner, nullptr);
    ASSERT_GT(skinner->WindowHeight, 100);
    TDataSkinBorder& left = data_->Border(bpLeft);
    // 31 rows (not the skin's 30: finished pictures are kept by strip and size): 10 of one colour,
    // then 21 of another.
    left.Bitmap.Assign(MakeBitmap(2 * LeftWidth, 31, [](int, int y) {
                           return y < 10 ? TColor(0x0000C0) : TColor(0x00C000);
                       }).get());
    for (const int stretch : {0, 1}) {
        SCOPED_TRACE(stretch);
        left.Tile = stretch;
        const TWindowPicture picture = Painted(true);
        // Row 50: the second colour of the second tile, or still the first colour stretched.
        EXPECT_EQ(picture.At(LeftWidth / 2, 50), stretch ? 0x0000C0u : 0x00C000u);
    }
}

} // namespace

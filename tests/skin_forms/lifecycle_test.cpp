// A skinner's life: skin changes, unskinning, windows that go, skin components that go.
#include "form_fixture.h"

#include <framework/wndthunk.h>

#include <algorithm>
#include <string>

#include "skin_data/WinSkinStore.h"

namespace {

// A top-level window of a class of our own that is no framework form, shown.
struct TPlainWindow : TTopWindow {
    TPlainWindow() : TTopWindow(PlainClass, L"Plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 300, 200) {}
};

// What the form's window went through while it was shown: each paint, and whether the window was
// skinned then; each activation, and whether the window was on the screen then.
struct TShowingSeen {
    static inline HWND window = nullptr;
    static inline std::vector<std::string> events;
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->hwnd == window) {
            const TWinSkinForm* skinner = SkinManager ? SkinManager->FindSkinForm(window) : nullptr;
            const char* look = skinner && skinner->State == fsSkinned ? " skinned" : " plain";
            if (sent->message == WM_NCPAINT) events.push_back(std::string("frame painted") + look);
            if (sent->message == WM_PAINT) events.push_back(std::string("client painted") + look);
            if (sent->message == WM_ACTIVATE && LOWORD(sent->wParam) != WA_INACTIVE)
                events.push_back(IsWindowVisible(window) ? "activated shown" : "activated hidden");
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static bool Saw(const std::string& event) {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    static std::string All() {
        std::string all;
        for (const std::string& event : events) all += (all.empty() ? "" : ", ") + event;
        return all;
    }
};

TEST_F(SkinnedFormTest, AFormShownNormallyIsSkinnedBeforeItAppearsAndPaintedOnlySkinned) {
    form_->HandleNeeded();
    const HWND window = form_->Handle();
    TShowingSeen::window = window;
    TShowingSeen::events.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, TShowingSeen::Hook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    form_->Show();
    UnhookWindowsHookEx(hook);
    // Done when the showing returns, before any message is handled.
    TWinSkinForm* skinner = SkinManager->FindSkinForm(window);
    ASSERT_NE(skinner, nullptr);
    EXPECT_EQ(skinner->State, fsSkinned);
    EXPECT_TRUE(skinner->RegionSet);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION, 0);
    for (const char* event : {"frame painted skinned", "client painted skinned", "activated shown"})
        EXPECT_TRUE(TShowingSeen::Saw(event)) << event << " not in: " << TShowingSeen::All();
    for (const char* event : {"frame painted plain", "client painted plain", "activated hidden"})
        EXPECT_FALSE(TShowingSeen::Saw(event)) << event << " in: " << TShowingSeen::All();
}

TEST_F(SkinnedFormTest, UnskinningGivesTheWindowBackItsProcedureFrameMenuAndShape) {
    form_->HandleNeeded();
    const HWND window = form_->Handle();
    const auto systemProc = GetWindowLongPtrW(window, GWLP_WNDPROC);
    const HMENU menu = GetMenu(window);
    ASSERT_NE(menu, nullptr);
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    RECT skinnedClient;
    GetClientRect(window, &skinnedClient);

    RunAction(saUnskin, data_.get());
    EXPECT_EQ(SkinManager->FindSkinForm(window), nullptr);
    EXPECT_FALSE(SkinManager->Active);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_WNDPROC), systemProc);
    EXPECT_EQ(GetMenu(window), menu);
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EXPECT_NE(SendMessageW(window, SKM_ISSKINNED, 0, 0), 1);
    TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(GetWindowRgn(window, region.Get()), ERROR) << "no region";
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, skinnedClient.right) << "the client area keeps its size";
    EXPECT_EQ(client.bottom, skinnedClient.bottom);
    EXPECT_FALSE(popup_->OwnerDraw());
    EXPECT_FALSE(static_cast<bool>(popup_->Items()->Items(0)->OnDrawItem));

    // The form's own procedure works as before.
    form_->SetCaption(L"Unskinned");
    EXPECT_EQ(form_->Caption(), L"Unskinned");
}

TEST_F(SkinnedFormTest, AnotherSkinOfTheStoreIsAppliedToTheSkinnedWindow) {
    // A second window of the same component takes the new skin too.
    TPlainWindow plain;
    TWinSkinForm* other = nullptr;
    Pump(2000, [&] { return (other = SkinManager->FindSkinForm(plain.handle)) != nullptr; });
    ASSERT_NE(other, nullptr);
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    TSkinStore store(nullptr);
    for (const char* file : {"skin1.skn", "skin3.skn"}) {
        const auto bytes = SkinFileBytes(file);
        store.Store()->Add()->DataStream()->WriteBuffer(bytes.data(),
                                                        static_cast<std::int64_t>(bytes.size()));
    }
    bool changed = false;
    data_->OnSkinChanged = [&](TObject*) { changed = true; };
    data_->LoadFromSkinStore(&store, 1); // the walnut skin: 5-pixel borders, a 26-pixel caption
    EXPECT_TRUE(skinner->SysButtons.empty()) << "caption buttons of the old skin go at once";
    ASSERT_TRUE(Pump(5000, [&] { return changed; }));
    EXPECT_EQ(SkinManager->FindSkinForm(form_->Handle()), skinner);
    EXPECT_EQ(skinner->BorderTop, 26);
    EXPECT_EQ(skinner->BorderLeft, 5);
    EXPECT_EQ(other->BorderTop, 26);
    EXPECT_FALSE(other->SysButtons.empty());
    EXPECT_FALSE(skinner->SysButtons.empty());
    EXPECT_EQ(skinner->State, fsSkinned);
    RECT w, c;
    GetWindowRect(form_->Handle(), &w);
    GetClientRect(form_->Handle(), &c);
    MapWindowPoints(form_->Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&c), 2);
    EXPECT_EQ(c.left - w.left, 5);
    EXPECT_EQ(c.top - w.top, 26 + skinner->MenuBarHeight);
    EXPECT_EQ(form_->Color(), data_->Colours.ButtonFace);
    TWinSysButton* close = ButtonWithAction(0);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(HitTest(Centre(close->Rect)), HTCAPTION);
}

TEST_F(SkinnedFormTest, TheSkinnerOfADestroyedWindowIsPurged) {
    // With a menu bar of its own, which the skin takes over.
    TTopWindow plain(TTopWindow::PlainClass, L"Plain", WS_OVERLAPPEDWINDOW, 0, 300, 200);
    ASSERT_NE(plain.handle, nullptr);
    const HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 1, L"File");
    SetMenu(plain.handle, menu);
    ShowWindow(plain.handle, SW_SHOW);
    SetForegroundWindow(plain.handle);
    // Shown, it is activated: the hook skins it.
    TWinSkinForm* skinner = nullptr;
    Pump(2000, [&] { return (skinner = SkinManager->FindSkinForm(plain.handle)) != nullptr; });
    ASSERT_NE(skinner, nullptr);
    EXPECT_EQ(skinner->Form, nullptr);
    EXPECT_FALSE(SkinManager->SkinWindow(plain.handle)) << "skinned once";
    Pump(1000, [&] { return skinner->State == fsSkinned; });
    EXPECT_EQ(skinner->State, fsSkinned);
    DestroyWindow(plain.handle);
    EXPECT_EQ(skinner->State, fsGone);
    EXPECT_FALSE(IsMenu(menu)) << "the window's menu goes with it";
    RunAction(saPurge, data_.get());
    EXPECT_EQ(SkinManager->FindSkinForm(plain.handle), nullptr);

    // A skinned form that is freed takes its skinner with it.
    ASSERT_NE(ShowSkinned(), nullptr);
    const HWND formWindow = form_->Handle();
    form_.reset();
    EXPECT_EQ(SkinManager->FindSkinForm(formWindow), nullptr);
}

TEST_F(SkinnedFormTest, ASkinComponentThatGoesTakesItsSkinOffItsWindows) {
    form_->HandleNeeded();
    const auto systemProc = GetWindowLongPtrW(form_->Handle(), GWLP_WNDPROC);
    ASSERT_NE(ShowSkinned(), nullptr);
    data_.reset();
    EXPECT_EQ(SkinManager->FindSkinForm(form_->Handle()), nullptr);
    EXPECT_EQ(GetWindowLongPtrW(form_->Handle(), GWLP_WNDPROC), systemProc);
    RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

TEST_F(SkinnedFormTest, WithoutTheMainMenuKindOnlyTheControlsAreSkinned) {
    data_->SetSkinControls(data_->SkinControls() - TSkinControlTypes{xcMainMenu});
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    EXPECT_FALSE(skinner->FrameSkinning);
    EXPECT_NE(GetMenu(form_->Handle()), nullptr);
    EXPECT_EQ(GetWindowLongW(form_->Handle(), GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(SendMessageW(form_->Handle(), SKM_ISSKINNED, 0, 0), 1);
}

// A window class of our own whose procedure is the system's, or one that answers SKM_ISSKINNED
// as a window the engine already subclasses does.
LRESULT CALLBACK AnswersSkinned(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    return msg == SKM_ISSKINNED ? 1 : DefWindowProcW(window, msg, wParam, lParam);
}

const wchar_t* TestClass(const wchar_t* name, WNDPROC proc = DefWindowProcW) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
    return name;
}

// The rules that keep a window from being skinned, each beside a window that passes all of them.
TEST_F(SkinnedFormTest, TheManagerSkinsOnlyTheWindowsItsRulesAllow) {
    const wchar_t* plain = TTopWindow::PlainClass;
    TTopWindow registered(plain, L"", WS_POPUP, 0, 10, 10); // registers the plain class
    TestClass(L"TApplication");
    TestClass(L"TQRStandardPreview");
    TestClass(L"SkinTestRefused");
    TestClass(L"SkinTestSkinned", AnswersSkinned);
    data_->SetDisableTag(5);
    data_->OnFormSkin = [](TObject*, String name, bool& doSkin) { doSkin = name != L"SkinTestRefused"; };
    // A form with a component of its own that holds no skin.
    TForm ownForm(nullptr);
    ownForm.SetBounds(50, 50, 200, 150);
    ownForm.HandleNeeded();
    auto* unloaded = new TSkinData(&ownForm);
    unloaded->SetSkinFormtype(sfOnlyThisForm);
    SkinManager->AddSkinData(unloaded);

    const struct {
        const char* what;
        const wchar_t* className;
        int w, h;
        bool child;
        bool skinned;
    } windows[] = {
        {"a plain top-level window", plain, 300, 200, false, true},
        {"a window of no width", plain, 0, 200, false, false},
        {"a window of no height", plain, 300, 0, false, false},
        {"a child window outside the skin-all walk", plain, 300, 200, true, false},
        {"the application's window", L"TApplication", 300, 200, false, false},
        {"a print preview", L"TQRStandardPreview", 300, 200, false, false},
        {"a class the main component refuses", L"SkinTestRefused", 300, 200, false, false},
        {"a window that says it is skinned", L"SkinTestSkinned", 300, 200, false, false},
    };
    TTopWindow parent(plain, L"", WS_POPUP, 0, 400, 300);
    for (const auto& c : windows) {
        SCOPED_TRACE(c.what);
        HWND window =
            CreateWindowExW(0, c.className, L"", c.child ? WS_CHILD : WS_POPUP, 10, 10, c.w, c.h,
                            c.child ? parent.handle : nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(SkinManager->SkinWindow(window), c.skinned);
        EXPECT_EQ(SkinManager->FindSkinForm(window) != nullptr, c.skinned);
        if (c.skinned) {
            EXPECT_FALSE(SkinManager->SkinWindow(window)) << "skinned once";
        }
        DestroyWindow(window);
        SkinManager->PurgeForms();
    }

    form_->HandleNeeded();
    const struct {
        const char* what;
        int tag;
        bool active;
        bool skinned;
    } forms[] = {
        {"a form tagged 99, whatever the disable tag", 99, true, false},
        {"any other tag", 5, true, true},
        {"while skinning is off", 0, false, false},
    };
    for (const auto& c : forms) {
        SCOPED_TRACE(c.what);
        form_->SetTag(c.tag);
        SkinManager->Active = c.active;
        EXPECT_EQ(SkinManager->SkinWindow(form_->Handle()), c.skinned);
        if (TWinSkinForm* skinner = SkinManager->FindSkinForm(form_->Handle())) {
            SkinManager->ActionSkinData = data_.get();
            SkinManager->PendingAction = saUnskin;
            SkinManager->TimerAction(SkinManager->ActionTimer());
            (void)skinner;
        }
    }
    SkinManager->Active = true;
    EXPECT_FALSE(SkinManager->SkinWindow(ownForm.Handle())) << "its own component holds no skin";
    SkinManager->RemoveSkinData(unloaded);
}

// A component of one form acts on that form alone; the main component's unskin takes every skin off.
TEST_F(SkinnedFormTest, AnOwnFormComponentsActionsTouchOnlyItsForm) {
    TForm other(nullptr);
    other.SetBounds(150, 120, 300, 200);
    auto* own = new TSkinData(&other);
    LoadSkinFile(*own, "Standard.stream");
    own->SetSkinFormtype(sfOnlyThisForm);
    SkinManager->AddSkinData(own);
    ASSERT_NE(ShowSkinned(), nullptr);
    other.Show();
    ASSERT_TRUE(Pump(5000, [&] { return SkinManager->FindSkinForm(other.Handle()) != nullptr; }));
    EXPECT_EQ(SkinManager->FindSkinForm(other.Handle())->SkinData, own);
    auto skinned = [&](TForm& f) { return SkinManager->FindSkinForm(f.Handle()) != nullptr; };

    RunAction(saUnskin, own);
    EXPECT_FALSE(skinned(other));
    EXPECT_TRUE(skinned(*form_));
    RunAction(saSkinAll, own);
    EXPECT_TRUE(skinned(other));
    EXPECT_TRUE(SkinManager->Active);
    RunAction(saUnskin, data_.get());
    EXPECT_FALSE(skinned(other)) << "the main component's unskin takes every window's skin off";
    EXPECT_FALSE(skinned(*form_));
    SkinManager->Active = true;
    RunAction(saSkinAll, own);
    EXPECT_TRUE(skinned(other));
    EXPECT_FALSE(skinned(*form_)) << "only the component's own form";
    TForm hidden(nullptr);
    hidden.SetBounds(200, 150, 300, 200);
    hidden.HandleNeeded();
    RunAction(saSkinAll, data_.get());
    EXPECT_TRUE(skinned(*form_));
    EXPECT_FALSE(skinned(hidden)) << "a form that is not shown waits for its activation";
}

// A size grip made inside a skinned window gets its skinner as it is made; one made elsewhere not.
TEST_F(SkinnedFormTest, ASizeGripMadeInASkinnedWindowIsSkinnedAtOnce) {
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    TTopWindow plain(TTopWindow::PlainClass, L"", WS_POPUP, 0, 100, 100);
    const struct {
        const char* what;
        HWND parent;
        DWORD style;
        bool skinned;
    } cases[] = {
        {"a size grip", form_->Handle(), SBS_SIZEBOX | SBS_SIZEGRIP, true},
        {"a size box without a grip", form_->Handle(), SBS_SIZEBOX, false},
        {"a size grip of a window that is not skinned", plain.handle, SBS_SIZEBOX | SBS_SIZEGRIP, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND grip = CreateWindowExW(0, L"ScrollBar", L"", WS_CHILD | WS_VISIBLE | c.style, 5, 5, 16, 16,
                                    c.parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(skinner->FindSkinControl(grip) != nullptr, c.skinned);
        DestroyWindow(grip);
    }
}

// A window procedure made of a thunk calls its object's method, also in a chain of thunks on one
// window, and may be freed by the call it runs.
struct TChainLink {
    HWND window = nullptr;
    WNDPROC previous = nullptr;
    std::unique_ptr<TWndProcThunk> thunk;
    int seen = 0;
    bool freeOnApp = false;
    void Proc(TMessage& m) {
        if (m.Msg == WM_APP) ++seen;
        const WNDPROC next = previous;
        if (m.Msg == WM_APP && freeOnApp) {
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
            thunk.reset();
        }
        m.Result = CallWindowProcW(next, window, m.Msg, m.WParam, m.LParam);
    }
    void Attach(HWND w) {
        window = w;
        thunk = TWndProcThunk::Make<&TChainLink::Proc>(this);
        previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(thunk->Proc())));
    }
};

TEST(WndProcThunk, ChainsOnOneWindowAndMayBeFreedByItsOwnCall) {
    TPlainWindow plain;
    TChainLink inner, outer;
    inner.Attach(plain.handle);
    outer.Attach(plain.handle);
    outer.freeOnApp = true;
    SendMessageW(plain.handle, WM_APP, 0, 0);
    EXPECT_EQ(outer.seen, 1);
    EXPECT_EQ(inner.seen, 1);
    EXPECT_EQ(outer.thunk, nullptr);
    SendMessageW(plain.handle, WM_APP, 0, 0);
    EXPECT_EQ(outer.seen, 1);
    EXPECT_EQ(inner.seen, 2);
    SetWindowLongPtrW(plain.handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(inner.previous));
}

// A skinned form takes the skin's face colour and its menus' items the skin's painters: the popup
// menus unless their Tag says otherwise, with xcMenuItem the main menu's items below the bar;
// unskinned, the form has its own colour back and no item keeps a painter. An inner form follows a
// skin change.
TEST_F(SkinnedFormTest, TheFormsColourAndMenusWhileSkinned) {
    data_->SetSkinControls(data_->SkinControls() + TSkinControlTypes{xcMenuItem});
    form_->SetColor(0x010203);
    auto* ownMenu = new TPopupMenu(form_.get());
    ownMenu->SetTag(199);
    AddItem(ownMenu->Items(), L"Own");
    // Not walked (DisableTag): its colour comes from the skin change alone.
    auto* inner = new TForm(form_.get());
    inner->SetTag(99);
    inner->SetColor(0x030201);
    TMenuItem* file = menu_->Items()->Items(0);
    TMenuItem* open = file->Items(0);
    // An item that paints itself keeps its painter.
    struct TOwnPainter {
        void operator()(TObject*, TCanvas*, RECT, bool) const {}
    };
    TMenuItem* copy = menu_->Items()->Items(1)->Items(0);
    copy->OnDrawItem = TOwnPainter{};
    ASSERT_NE(ShowSkinned(), nullptr);
    EXPECT_NE(copy->OnDrawItem.target<TOwnPainter>(), nullptr) << "an item's own painter";
    EXPECT_EQ(form_->Color(), data_->Colours.ButtonFace);
    EXPECT_TRUE(popup_->OwnerDraw());
    EXPECT_FALSE(ownMenu->OwnerDraw()) << "Tag 199 with DisableTag 99";
    EXPECT_TRUE(static_cast<bool>(open->OnDrawItem)) << "an item of a bar's popup";
    EXPECT_FALSE(static_cast<bool>(file->OnDrawItem)) << "the bar's own item";
    EXPECT_EQ(inner->Color(), 0x030201u);

    // A popup menu made after the form was skinned gets the painters with a skin change.
    auto* later = new TPopupMenu(form_.get());
    AddItem(later->Items(), L"Later");
    SendMessageW(form_->Handle(), SKM_RESKIN, 0, 0);
    EXPECT_EQ(inner->Color(), data_->Colours.ButtonFace);
    EXPECT_TRUE(later->OwnerDraw());
    EXPECT_TRUE(static_cast<bool>(later->Items()->Items(0)->OnDrawItem));

    RunAction(saUnskin, data_.get());
    EXPECT_EQ(form_->Color(), 0x010203u);
    EXPECT_FALSE(static_cast<bool>(open->OnDrawItem));
}

// A window skinned without its frame gives its controls and colour back when it is unskinned.
TEST_F(SkinnedFormTest, UnskinningAWindowWhoseFrameWasNotSkinned) {
    data_->SetSkinControls(data_->SkinControls() - TSkinControlTypes{xcMainMenu});
    form_->SetColor(0x010203);
    auto* edit = new TEdit(form_.get());
    edit->SetParent(form_.get());
    edit->SetBounds(8, 8, 80, 24);
    form_->HandleNeeded();
    const auto editProc = GetWindowLongPtrW(edit->Handle(), GWLP_WNDPROC);
    TWinSkinForm* skinner = ShowSkinned();
    ASSERT_NE(skinner, nullptr);
    ASSERT_NE(skinner->FindSkinControl(edit->Handle()), nullptr);
    EXPECT_NE(GetWindowLongPtrW(edit->Handle(), GWLP_WNDPROC), editProc) << "the edit skinner's";
    RunAction(saUnskin, data_.get());
    EXPECT_EQ(GetWindowLongPtrW(edit->Handle(), GWLP_WNDPROC), editProc);
    EXPECT_EQ(form_->Color(), 0x010203u);
}

} // namespace

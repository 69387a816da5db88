/*
 * Tests the skin manager's action scheduling, its list of registered skin components and the
 * lookups that pick a component for a window. Each fixture test starts with a new manager made in
 * SetUp. Components come from Register, which gives them a kind and adds them to the manager.
 * Actions are requested with ScheduleAction and run by TimerAction, which tells the component in
 * ActionSkinData through OnSkinChanged. ActivationCount decides whether a request arms the timer
 * or takes effect at once. One case loads a real skin file to check which windows an action
 * reaches.
 */
#include "skin_fixtures.h"

#include <framework/forms.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "skin_forms/WinSkinForm.h"

namespace {

// A plain window of a class of the system (or of our own) that is destroyed with the object.
struct TWindow {
    // Null when CreateWindowExW fails; the tests that depend on a window assert that it is not
    // null.
    HWND handle;
    TWindow(const wchar_t* className, DWORD style, HWND parent = nullptr)
        : handle(CreateWindowExW(0, className, L"test", style, 10, 10, 200, 100, parent, nullptr, nullptr,
                                 nullptr)) {}
    ~TWindow() {
        if (handle) DestroyWindow(handle);
    }
};

class SkinManagerTest : public SkinTest {
protected:
    void SetUp() override {
        SkinTest::SetUp();
        // The manager is made after the base setup, so every test begins with ActivationCount at 0
        // and an empty component list.
        CreateSkinManager();
    }
    // A registered component of the given kind, owned by owner.
    TSkinData* Register(TComponent* owner, TSkinFormType type) {
        auto* data = new TSkinData(owner);
        data->SetSkinFormtype(type);
        // A component with an owner gets a null entry here, so this vector never deletes it. A
        // component without an owner is deleted along with the fixture.
        components_.push_back(std::unique_ptr<TSkinData>(owner ? nullptr : data));
        // Registration keeps the order of calls. The first sfMainform component added becomes
        // MainSkinData.
        SkinManager->AddSkinData(data);
        return data;
    }
    std::vector<std::unique_ptr<TSkinData>> components_;
};

// Until a window has been activated, ScheduleAction only records the action and sets Active
// itself: true for saSkinAll, false for saUnskin and saRefresh. The timer stays off. Once
// ActivationCount is 1, the same call arms the timer with the given interval and leaves Active
// unchanged.
TEST_F(SkinManagerTest, ActionsWaitForTheFirstActivation) {
    TSkinManage& m = *SkinManager;
    EXPECT_EQ(m.ActivationCount, 0);
    m.ScheduleAction(saSkinAll, 250);
    EXPECT_TRUE(m.Active);
    EXPECT_FALSE(m.ActionTimer()->Enabled());
    EXPECT_EQ(m.PendingAction, saSkinAll);
    m.ScheduleAction(saUnskin, 250);
    EXPECT_FALSE(m.Active);
    m.ScheduleAction(saRefresh, 250);
    EXPECT_FALSE(m.Active);
    m.ActivationCount = 1;
    m.ScheduleAction(saSkinAll, 300);
    EXPECT_TRUE(m.ActionTimer()->Enabled());
    EXPECT_EQ(m.ActionTimer()->Interval(), 300u);
    EXPECT_FALSE(m.Active); // the timer switches it on
}

// Each action runs through the real timer. WaitMessagesFor pumps messages for up to 5000 ms until
// the handler fires. Every tick notifies the component once, clears ActionSkinData, stops the
// timer and leaves Bulk false. Only saSkinAll leaves the manager active.
TEST_F(SkinManagerTest, TheTimerRunsThePendingActionOnceAndTellsTheComponent) {
    TSkinManage& m = *SkinManager;
    TSkinData* data = Register(nullptr, sfMainform);
    std::vector<TObject*> changed;
    data->OnSkinChanged = [&](TObject* sender) { changed.push_back(sender); };
    m.ActivationCount = 1;
    const struct {
        int action;
        bool active;
    } cases[] = {{saSkinAll, true}, {saUnskin, false}, {saPurge, false}, {saRefresh, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        changed.clear();
        // This is set again on every pass because each tick clears it, and a tick without it does
        // nothing.
        m.ActionSkinData = data;
        m.ScheduleAction(c.action, 250);
        EXPECT_TRUE(WaitMessagesFor(5000, [&] { return !changed.empty(); }));
        ASSERT_EQ(changed, std::vector<TObject*>{data});
        EXPECT_EQ(m.ActionSkinData, nullptr);
        EXPECT_FALSE(m.ActionTimer()->Enabled());
        EXPECT_EQ(m.Active, c.active);
        EXPECT_FALSE(m.Bulk);
    }
}

// Even with saUnskin pending and the timer armed, a tick without ActionSkinData leaves the timer
// running and Active untouched.
TEST_F(SkinManagerTest, ATickWithoutActionSkinDataDoesNothing) {
    TSkinManage& m = *SkinManager;
    m.ActivationCount = 1;
    m.ScheduleAction(saUnskin, 250);
    // Active is set to true so that an unskin that did run would show up as false.
    m.Active = true;
    m.TimerAction(m.ActionTimer());
    EXPECT_TRUE(m.ActionTimer()->Enabled());
    EXPECT_TRUE(m.Active);
}

// A handler may schedule a new action from inside OnSkinChanged. Whatever clearing the tick does
// must not undo that request: the component, the new action and the armed timer all survive the
// tick.
TEST_F(SkinManagerTest, AHandlerMayScheduleTheNextAction) {
    TSkinManage& m = *SkinManager;
    TSkinData* data = Register(nullptr, sfMainform);
    m.ActivationCount = 1;
    data->OnSkinChanged = [&](TObject*) {
        // The handler sees saPurge still pending while it runs. This guard limits it to one
        // reschedule, so the refresh it asks for does not schedule another.
        if (m.PendingAction != saPurge) return;
        m.ActionSkinData = data;
        m.ScheduleAction(saRefresh, 250);
    };
    m.ActionSkinData = data;
    m.PendingAction = saPurge;
    m.TimerAction(m.ActionTimer());
    EXPECT_EQ(m.ActionSkinData, data);
    EXPECT_EQ(m.PendingAction, saRefresh);
    EXPECT_TRUE(m.ActionTimer()->Enabled());
}

// MainSkinData is the first sfMainform component; a dialog component never becomes it. Removing
// the main component hands the role to the next sfMainform one.
TEST_F(SkinManagerTest, RegistrationAndTheMainSkinData) {
    TSkinManage& m = *SkinManager;
    TSkinData* dialog = Register(nullptr, sfDialog);
    EXPECT_EQ(m.MainSkinData, nullptr);
    TSkinData* first = Register(nullptr, sfMainform);
    TSkinData* second = Register(nullptr, sfMainform);
    // Adding a listed component a second time changes nothing: the list keeps one entry in its
    // first position.
    m.AddSkinData(first); // listed once
    EXPECT_EQ(m.SkinDataList(), (std::vector<TSkinData*>{dialog, first, second}));
    EXPECT_EQ(m.MainSkinData, first);
    m.RemoveSkinData(first);
    EXPECT_EQ(m.MainSkinData, second);
    m.RemoveSkinData(dialog);
    // Removing a component that is no longer listed is a no-op.
    m.RemoveSkinData(dialog);
    EXPECT_EQ(m.SkinDataList(), std::vector<TSkinData*>{second});
}

// With no main component, every class may be skinned. With one, SysMonthCal32 is declined and a
// form class is accepted until an OnFormSkin handler clears doSkin.
TEST_F(SkinManagerTest, CanSkinAsksTheMainSkinData) {
    TSkinManage& m = *SkinManager;
    EXPECT_TRUE(m.CanSkin(L"SysMonthCal32")); // no main skin data
    TSkinData* main = Register(nullptr, sfMainform);
    EXPECT_FALSE(m.CanSkin(L"SysMonthCal32"));
    EXPECT_TRUE(m.CanSkin(L"TForm1"));
    main->OnFormSkin = [](TObject*, String, bool& doSkin) { doSkin = false; };
    EXPECT_FALSE(m.CanSkin(L"TForm1"));
}

// The lookup is traced step by step. With no components, nothing is found. With dialog components
// only, a plain window gets the first one registered, while a window of the system dialog class
// #32770 gets the last dialog component. Once sfMainform components exist, a plain window gets the
// last of them. A form with sfOnlyThisForm components gets the last of its own.
TEST_F(SkinManagerTest, FindSkinDataByTheWindow) {
    TSkinManage& m = *SkinManager;
    TWindow plain(L"STATIC", WS_POPUP);
    TWindow dialogWindow(L"#32770", WS_POPUP);
    ASSERT_NE(plain.handle, nullptr);
    ASSERT_NE(dialogWindow.handle, nullptr);
    EXPECT_EQ(m.FindSkinData(plain.handle), nullptr);
    TSkinData* firstDialog = Register(nullptr, sfDialog);
    TSkinData* secondDialog = Register(nullptr, sfDialog);
    EXPECT_EQ(m.FindSkinData(plain.handle), firstDialog);         // the first registered one
    EXPECT_EQ(m.FindSkinData(dialogWindow.handle), secondDialog); // the last dialog one
    TSkinData* main = Register(nullptr, sfMainform);
    TSkinData* lastMain = Register(nullptr, sfMainform);
    EXPECT_EQ(m.FindSkinData(plain.handle), lastMain);
    TSkinData* lastDialog = Register(nullptr, sfDialog);
    EXPECT_EQ(m.FindSkinData(dialogWindow.handle), lastDialog);
    EXPECT_EQ(m.FindSkinData(plain.handle), lastMain);
    auto form = std::make_unique<TForm>(nullptr);
    // These components are owned by the form, so components_ holds no pointer to them.
    TSkinData* firstOwn = Register(form.get(), sfOnlyThisForm);
    TSkinData* own = Register(form.get(), sfOnlyThisForm);
    form->HandleNeeded();
    EXPECT_EQ(m.FindSkinData(form->Handle()), own) << "the last of the form's own";
    m.RemoveSkinData(firstOwn);
    EXPECT_EQ(m.FindSkinData(plain.handle), lastMain);
    (void)main;
    m.RemoveSkinData(own);
}

// FindScreenForm maps a handle to its framework form and returns null for a window made directly
// through the API. IsNonMDIChild is true for a WS_CHILD window. ScreenForms lists the form once it
// is shown.
TEST_F(SkinManagerTest, WindowKinds) {
    auto form = std::make_unique<TForm>(nullptr);
    form->HandleNeeded();
    TWindow top(L"STATIC", WS_POPUP);
    TWindow child(L"STATIC", WS_CHILD, top.handle);
    EXPECT_EQ(TSkinManage::FindScreenForm(form->Handle()), form.get());
    EXPECT_EQ(TSkinManage::FindScreenForm(top.handle), nullptr);
    EXPECT_TRUE(TSkinManage::IsNonMDIChild(child.handle));
    EXPECT_FALSE(TSkinManage::IsNonMDIChild(top.handle));
    form->Show();
    const auto forms = TSkinManage::ScreenForms();
    EXPECT_NE(std::find(forms.begin(), forms.end(), form.get()), forms.end());
}

// A component of one form that skins several windows (the first registered one skins any window no
// other component claims) refreshes the first of them and unskins the last; any other component
// acts on all of its windows.
TEST_F(SkinManagerTest, ActionsOfAnOwnFormComponentTouchOneOfItsWindows) {
    // The file is read in binary mode so LoadArchive gets its bytes unchanged.
    std::ifstream in(std::filesystem::path(SKINS_DIR) / "skin1.skn", std::ios::binary);
    const Bytes skin((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const struct {
        TSkinFormType type;
        bool firstRefreshed, lastRefreshed, firstUnskinned, lastUnskinned;
    } cases[] = {{sfOnlyThisForm, true, false, false, true}, {sfMainform, true, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case gets a new manager, so the component registered in the previous case is not
        // listed.
        FreeSkinManager();
        CreateSkinManager();
        TSkinData* data = Register(nullptr, c.type);
        ASSERT_TRUE(LoadArchive(*data, skin));
        // Both flags are set so SkinWindow skins at once. While Active is false it skins nothing,
        // as the hook test at the end shows.
        SkinManager->Active = true;
        SkinManager->ActivationCount = 1;
        TWindow first(L"STATIC", WS_POPUP | WS_CAPTION | WS_SYSMENU);
        TWindow last(L"STATIC", WS_POPUP | WS_CAPTION | WS_SYSMENU);
        ASSERT_TRUE(SkinManager->SkinWindow(first.handle));
        ASSERT_TRUE(SkinManager->SkinWindow(last.handle));
        auto buttons = [](HWND window) { return !SkinManager->FindSkinForm(window)->SysButtons.empty(); };
        ASSERT_TRUE(buttons(first.handle)) << "the skin has caption buttons";
        // The caption buttons are freed on both windows, so a refresh shows up as buttons coming
        // back.
        SkinManager->FindSkinForm(first.handle)->FreeSysButtons();
        SkinManager->FindSkinForm(last.handle)->FreeSysButtons();
        auto run = [&](int action) {
            SkinManager->ActionSkinData = data;
            SkinManager->PendingAction = action;
            // Calling TimerAction directly runs the action at once, without waiting for the timer
            // or pumping messages.
            SkinManager->TimerAction(SkinManager->ActionTimer());
        };
        run(saRefresh);
        EXPECT_EQ(buttons(first.handle), c.firstRefreshed);
        EXPECT_EQ(buttons(last.handle), c.lastRefreshed);
        run(saUnskin);
        EXPECT_EQ(SkinManager->FindSkinForm(first.handle) == nullptr, c.firstUnskinned);
        EXPECT_EQ(SkinManager->FindSkinForm(last.handle) == nullptr, c.lastUnskinned);
    }
}

// The wide reader keeps the Chinese characters. The message-based reader returns a narrow string,
// so only its ASCII prefix is compared. The system reports this class as "Static".
TEST(SkinWindowText, TextAndClassOfAWindow) {
    TWindow window(L"STATIC", WS_POPUP);
    SetWindowTextW(window.handle, L"Stype 中文");
    EXPECT_EQ(GetWindowTextString(window.handle), L"Stype 中文");
    EXPECT_EQ(GetWindowTextByMessage(window.handle).substr(0, 6), "Stype ");
    EXPECT_EQ(GetWindowClassString(window.handle), "Static");
    SetWindowTextW(window.handle, L"");
    EXPECT_EQ(GetWindowTextString(window.handle), L"");
}

// A second InstallHook keeps the first hook. The hook counts an activation even while Active is
// false, yet SkinWindow still refuses the window.
TEST_F(SkinManagerTest, TheFirstActivationIsCountedEvenWhileSkinningIsOff) {
    TSkinManage& m = *SkinManager;
    m.InstallHook();
    ASSERT_NE(m.HookHandle(), nullptr);
    const HHOOK hook = m.HookHandle();
    m.InstallHook(); // one hook serves all
    EXPECT_EQ(m.HookHandle(), hook);
    EXPECT_FALSE(m.Active);
    TWindow window(L"STATIC", WS_POPUP | WS_VISIBLE);
    SetActiveWindow(window.handle);
    // The predicate is never true, so this simply pumps messages for the full 200 ms so the
    // activation is delivered.
    WaitMessagesFor(200, [] { return false; });
    EXPECT_EQ(m.ActivationCount, 1);
    // While skinning is off no window is skinned.
    EXPECT_FALSE(m.SkinWindow(window.handle));
}

} // namespace

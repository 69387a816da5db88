/*
 * Tests the GUI side of the framework on real Win32 windows: the message loop and its bounded
 * waits, the exception report and its limits, the start-up guard, and forms built from a text
 * description. Each test starts from the Gui fixture, which registers the sample classes,
 * initializes the application and clears any leftover termination; at the end it drains the queue
 * and clears again, so a quit or close posted by one test does not reach the next. Forms are read
 * from kShell through Shell(), and TShellForm's constructor binds the names the text uses to its
 * fields and handlers. Checks that depend on timing act through Later, a one-shot timer that fires
 * while the test sits inside a message loop, and use wide upper bounds.
 */
#include "fixtures.h"

#include <framework/childcreation.h>
#include <framework/forms.h>
#include <framework/showseam.h>
#include <framework/sysutils.h>
#include <framework/startup.h>
#include <framework/timer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cwchar>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// A control over the system BUTTON class: its clicks come back reflected from the parent.
class TSampleButton : public TWinControl {
public:
    // Gives the control a 75 by 25 size at its parent's origin before any window exists.
    explicit TSampleButton(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 75, 25); }
    // HIWORD of WParam is the notification code. A reflected BN_CLICKED becomes Click and stops
    // here. Every other message goes to the base handler.
    void WndProc(TMessage& m) override {
        if (m.Msg == CN_COMMAND && HIWORD(m.WParam) == BN_CLICKED) {
            Click();
            return;
        }
        TWinControl::WndProc(m);
    }

protected:
    // Switches the window to the system BUTTON class, with OwnClass cleared because the class is
    // not the control's own. NotificationsReachTheChildControl therefore finds the class named
    // Button.
    void CreateParams(TCreateParams& p) override {
        TWinControl::CreateParams(p);
        p.WinClassName = L"BUTTON";
        p.OwnClass = false;
        p.Style |= BS_PUSHBUTTON;
    }
};

// The form kShell describes. Each BindField ties an object name in the text to a field, and each
// BindHandler ties the name an On... property refers to to a method.
class TShellForm : public TForm {
public:
    explicit TShellForm(TComponent* owner) : TForm(owner) {
        BindField(L"Box1", Box1);
        BindField(L"Hidden", Hidden);
        BindField(L"Mark1", Mark1);
        BindHandler(L"FormDestroy", this, &TShellForm::FormDestroy);
        BindHandler(L"FormClose", this, &TShellForm::FormClose);
    }
    // These stay null until the text is read. Hidden is read with Visible = False.
    TSampleBox* Box1 = nullptr;
    TSampleBox* Hidden = nullptr;
    TSampleMark* Mark1 = nullptr;
    // Optional log. While it is null, both handlers record nothing.
    std::vector<String>* Events = nullptr;
    // Reads Box1 at destroy time, so the entry shows whether the box still exists then. kShell
    // sets its Count to 4.
    void FormDestroy(TObject*) {
        if (Events) Events->push_back(L"destroy, box count " + IntToStr(Box1->Count()));
    }
    void FormClose(TObject*, TCloseAction&) {
        if (Events) Events->push_back(L"close");
    }
};

// Box1 sits at (10,20), 100 by 40, with Mark1 at (5,5), 20 by 20, inside it. A point in Box1 at
// (10,10) therefore falls on Mark1, and (60,30) falls outside it. BorderIcons leaves out
// biMaximize, so FormSizeAndPlacement expects no maximize box.
const char* const kShell = R"(object ShellForm: TShellForm
  Caption = 'Shell'
  ClientWidth = 300
  ClientHeight = 200
  Position = poScreenCenter
  BorderIcons = [biSystemMenu, biMinimize]
  OnDestroy = FormDestroy
  OnClose = FormClose
  object Box1: TSampleBox
    Left = 10
    Top = 20
    Width = 100
    Height = 40
    Caption = 'before'
    Count = 4
    object Mark1: TSampleMark
      Left = 5
      Top = 5
      Width = 20
      Height = 20
    end
  end
  object Hidden: TSampleBox
    Left = 120
    Visible = False
  end
end
)";

class Gui : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSampleClasses();
        Application->Initialize();
        Application->ClearTerminated();
    }
    // Termination is cleared before the drain and again after it, because ProcessMessages keeps a
    // WM_QUIT it meets and marks the application terminated.
    void TearDown() override {
        Application->ClearTerminated();
        Application->ProcessMessages();
        Application->ClearTerminated();
    }
    // The owner is null, so the returned pointer alone owns the form and deletes it when the test
    // ends.
    static std::unique_ptr<TShellForm> Shell() {
        return std::unique_ptr<TShellForm>(NewFormFromText<TShellForm>(nullptr, kShell));
    }
};

// Runs fn once from a timer while the test waits in a message loop.
class Later {
public:
    // The handler disables the timer before calling fn. fn may enter a message loop of its own,
    // and the timer must not fire into it again.
    Later(unsigned ms, std::function<void()> fn) : timer_(nullptr), fn_(std::move(fn)) {
        timer_.SetInterval(ms);
        timer_.OnTimer = [this](TObject*) {
            timer_.SetEnabled(false);
            fn_();
        };
    }

private:
    // Destroyed with the Later, which the tests declare after the locals fn captures by reference.
    TTimer timer_;
    std::function<void()> fn_;
};

// Sums the calling thread's kernel and user CPU time. A FILETIME counts 100 ns units, so dividing
// by 10000 gives milliseconds: 25,000,000 units give 2500 ms.
ULONGLONG ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    auto ms = [](FILETIME f) {
        return (static_cast<ULONGLONG>(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 10000;
    };
    return ms(kernel) + ms(user);
}

// One app message and a quit with exit code 3 are queued together. ProcessMessages must handle the
// message, mark the application terminated, and leave the WM_QUIT in the queue with its code for
// an outer loop to see.
TEST_F(Gui, ProcessMessagesHandlesWhatWaitsAndKeepsAQuit) {
    int seen = 0;
    HWND window = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_APP + 1) ++seen;
    });
    PostMessageW(window, WM_APP + 1, 0, 0);
    PostQuitMessage(3);
    Application->ProcessMessages();
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(Application->Terminated());
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit message was swallowed";
    EXPECT_EQ(msg.wParam, 3u);
    DeallocateHWnd(window);
}

// WaitMessagesFor returns true once the condition holds and false when its time runs out. The 290
// ms floor for a 300 ms wait allows for the coarse resolution of GetTickCount64.
TEST_F(Gui, WaitEndsEarlyWhenDoneAndOtherwiseAfterItsTime) {
    bool done = false;
    Later later(50, [&] { done = true; });
    ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(WaitMessagesFor(10000, [&] { return done; }));
    EXPECT_LT(GetTickCount64() - start, 5000u);

    start = GetTickCount64();
    EXPECT_FALSE(WaitMessagesFor(300, [] { return false; }));
    ULONGLONG took = GetTickCount64() - start;
    EXPECT_GE(took, 290u);
    EXPECT_LT(took, 5000u);
}

// A port reporting faster than its blocks are logged keeps the queue from ever being empty: the
// wait must still end at its time, not when the messages stop.
TEST_F(Gui, WaitEndsAtItsTimeWhileMessagesKeepComing) {
    constexpr int kStream = 3000; // each takes 1 ms: a wait that drains them all takes 3 s
    int handled = 0;
    HWND window = nullptr;
    // The lambda captures window by reference, so it posts to the handle AllocateHWnd returned,
    // which is assigned before the first message is posted.
    window = AllocateHWnd([&](TMessage& m) {
        if (m.Msg != WM_APP + 2) return;
        // Busy-waits rather than sleeps, so the time is spent inside the handler.
        const ULONGLONG until = GetTickCount64() + 1;
        while (GetTickCount64() <= until) {
        }
        // Each handled message posts the next, so the queue is never empty until 3000 have been
        // handled.
        if (++handled < kStream) PostMessageW(window, WM_APP + 2, 0, 0);
    });
    PostMessageW(window, WM_APP + 2, 0, 0);
    // A 50 ms wait must return false with the stream still running.
    EXPECT_FALSE(WaitMessagesFor(50, [] { return false; }));
    EXPECT_LT(handled, kStream) << "the wait lasted until the stream ended";
    EXPECT_GE(handled, 1);
    DeallocateHWnd(window);
}

// A pass that lets the window breathe handles what was waiting, but a stream that keeps coming
// (each message handled posts the next) must not hold it.
TEST_F(Gui, APendingPassHandlesWhatWasWaitingButNoStream) {
    constexpr int kStream = 3000; // each takes 1 ms: a pass that drains them all takes 3 s
    int handled = 0;
    int waiting = 0;
    HWND window = nullptr;
    window = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_APP + 3) ++waiting;
        if (m.Msg != WM_APP + 2) return;
        const ULONGLONG until = GetTickCount64() + 1;
        while (GetTickCount64() <= until) {
        }
        if (++handled < kStream) PostMessageW(window, WM_APP + 2, 0, 0);
    });
    // These 50 messages are queued before the pass starts, and all of them must be handled by it.
    for (int i = 0; i < 50; ++i) PostMessageW(window, WM_APP + 3, 0, 0);
    Application->ProcessPendingMessages();
    EXPECT_EQ(waiting, 50);

    // The stream refills the queue as it is handled. The pass must stop well before half of it is
    // handled.
    PostMessageW(window, WM_APP + 2, 0, 0);
    Application->ProcessPendingMessages();
    EXPECT_GE(handled, 1);
    EXPECT_LT(handled, kStream / 2) << "the pass lasted until the stream ended";
    DeallocateHWnd(window);
}

// A 1 s wait whose condition never holds may use under 100 ms of CPU, so it has to block between
// messages instead of polling.
TEST_F(Gui, WaitSleepsInsteadOfSpinning) {
    ULONGLONG cpu = ThreadCpuMs();
    WaitMessagesFor(1000, [] { return false; });
    EXPECT_LT(ThreadCpuMs() - cpu, 100u);
}

// Terminate ends the wait early with false and leaves the flag set. TearDown clears it.
TEST_F(Gui, WaitEndsWhenTheApplicationTerminates) {
    Later later(50, [] { Application->Terminate(); });
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(WaitMessagesFor(10000, [] { return false; }));
    EXPECT_LT(GetTickCount64() - start, 5000u);
    EXPECT_TRUE(Application->Terminated());
}

// The timer keeps firing after each throw until ticks reaches 5. Abort adds no entry. A text
// already ending in '.' or '!' is shown as it is, and "plain" gets a period added.
TEST_F(Gui, AnExceptionInAnEventReachesTheReportAndTheProgramGoesOn) {
    ReportRecorder report;
    int ticks = 0;
    TTimer timer(nullptr);
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 1) StrToInt(L"abc");
        if (ticks == 2) Abort(); // silent
        if (ticks == 3) throw EInvalidOperation(L"Done!");
        if (ticks == 4) throw std::runtime_error("plain");
    };
    WaitMessagesFor(10000, [&] { return ticks >= 5; });
    EXPECT_EQ(report.Texts,
              (std::vector<String>{L"'abc' is not a valid integer value.", L"Done!", L"plain."}));
}

// Concatenates text times times. Zero times gives an empty string.
String Repeated(const String& text, size_t times) {
    String out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

TEST_F(Gui, TheReportShowsAtMostTenLinesOfAtMost160Characters) {
    // Ten characters repeated 16 times: exactly the 160 a line may hold.
    const String long160 = Repeated(L"0123456789", 16);
    // A cut line keeps 157 characters and adds "...", 160 in all, and gets no closing period.
    const String cut = long160.substr(0, 157) + L"...";
    // A character of two UTF-16 units where the line is cut: both go, not one.
    const String pairAtCut = String(156, L'x') + L"\U0001F600" + L"yyyy";
    struct Case {
        const char* what;
        String message;
        String shown;
    };
    // Every line break becomes \r\n. An eleventh line is replaced by "..." as the tenth. A hundred
    // thousand empty lines show as nine plus "...". The megabyte case is 16 × 65536 = 1,048,576
    // characters cut to 157.
    const Case cases[] = {
        {"short lines", L"first\r\nsecond\nthird\rfourth", L"first\r\nsecond\r\nthird\r\nfourth."},
        {"a line of 160", long160, long160 + L"."},
        {"a line of 161", long160 + L"X", cut},
        {"one line of a megabyte", Repeated(L"0123456789ABCDEF", 65536),
         Repeated(L"0123456789ABCDEF", 10).substr(0, 157) + L"..."},
        {"a pair at the cut", pairAtCut, String(156, L'x') + L"..."},
        {"ten lines", Repeated(L"line\n", 9) + L"last", Repeated(L"line\r\n", 9) + L"last."},
        {"eleven lines", Repeated(L"line\n", 10) + L"last", Repeated(L"line\r\n", 9) + L"..."},
        {"a hundred thousand empty lines", Repeated(L"\r\n", 100000), Repeated(L"\r\n", 9) + L"..."},
    };
    for (const Case& c : cases) {
        ReportRecorder report;
        Application->ShowException(c.message);
        EXPECT_EQ(report.Texts, std::vector<String>{c.shown}) << c.what;
    }
}

// The report's own box, as the operator gets it: found among the program's windows while it is up,
// measured and closed.
TEST_F(Gui, TheReportBoxOfAHugeMessageOpensOnTheScreen) {
    // With no reporter installed, ShowException opens the real message box and blocks in its modal
    // loop. The look timer fires inside that loop. The previous reporter is restored afterwards.
    const TExceptionReporter previous = Application->SetExceptionReporter(nullptr);
    RECT box{};
    bool seen = false;
    HWND found = nullptr;
    const ULONGLONG start = GetTickCount64();
    TTimer look(nullptr);
    look.SetInterval(20);
    look.OnTimer = [&](TObject*) {
        // #32770 is the system dialog class. The callback writes the first visible one through the
        // LPARAM and stops the enumeration.
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM out) {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (!IsWindowVisible(window) || wcscmp(name, L"#32770") != 0) return TRUE;
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (found && !seen) {
            seen = true;
            GetWindowRect(found, &box);
            // Pressing OK closes the box, so ShowException returns.
            PostMessageW(found, WM_COMMAND, IDOK, 0);
        } else if (!seen && GetTickCount64() - start > 60000) {
            PostQuitMessage(0); // the box never showed: end its loop, the test fails
        }
    };
    // Hex pasted with blanks, quoted whole: the box would wrap it into thousands of lines.
    Application->ShowException(L"'" + Repeated(L"33 ", 100000) + L"' is not a valid hex byte text");
    // The timer is stopped before the reporter is restored, so it cannot look again once the box
    // is gone.
    look.SetEnabled(false);
    Application->SetExceptionReporter(previous);

    ASSERT_TRUE(seen);
    RECT screen{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    // Every edge of the box must lie inside the work area of the primary monitor.
    EXPECT_GE(box.left, screen.left);
    EXPECT_GE(box.top, screen.top);
    EXPECT_LE(box.right, screen.right);
    EXPECT_LE(box.bottom, screen.bottom);
}

// RunStartUp returns true only when the steps finish without throwing. Each kind of throw is
// caught and reported with a closing period, except Abort, which is silent. A thrown value that is
// not an exception is shown as "Unknown exception.".
TEST_F(Gui, AStartUpThatThrowsIsReportedWhateverItThrows) {
    struct Case {
        const char* what;
        std::function<void()> steps;
        bool started;
        std::vector<String> texts;
    };
    const Case cases[] = {
        {"nothing thrown", [] {}, true, {}},
        {"the framework's exception",
         [] { throw EReadError(L"Stream read error"); },
         false,
         {L"Stream read error."}},
        {"a standard exception",
         [] { throw std::runtime_error("LZH : Compressed data ends early"); },
         false,
         {L"LZH : Compressed data ends early."}},
        {"an allocation failure", [] { throw std::bad_alloc(); }, false, {L"std::bad_alloc."}},
        {"an abort", [] { Abort(); }, false, {}},
        {"anything else", [] { throw 3; }, false, {L"Unknown exception."}},
    };
    for (const Case& c : cases) {
        ReportRecorder report;
        EXPECT_EQ(RunStartUp(c.steps), c.started) << c.what;
        EXPECT_EQ(report.Texts, c.texts) << c.what;
    }
}

// A caption and enabled state set before any window exists are stored, then applied when Show
// creates the windows.
TEST_F(Gui, ControlsKeepPropertiesUntilTheirWindowsExist) {
    auto form = Shell();
    TSampleBox* box = form->Box1;
    EXPECT_FALSE(form->HandleAllocated());
    EXPECT_FALSE(box->HandleAllocated());
    box->SetCaption(L"kept");
    box->SetEnabled(false);
    form->Show();
    ASSERT_TRUE(box->HandleAllocated());
    HWND h = box->Handle();
    wchar_t text[32] = {};
    GetWindowTextW(h, text, 32);
    EXPECT_STREQ(text, L"kept");
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_EQ(GetParent(h), form->Handle());
    GetClassNameW(h, text, 32);
    // Each window class is named after its control's class.
    EXPECT_STREQ(text, L"TSampleBox");
    GetClassNameW(form->Handle(), text, 32);
    EXPECT_STREQ(text, L"TShellForm");
    // The box's window is given the same font handle its Font holds.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)), box->Font()->Handle());
    RECT r;
    GetWindowRect(h, &r);
    // Converts the screen rectangle to form client coordinates, so it can be compared with
    // kShell's Left = 10 and Height = 40.
    MapWindowPoints(HWND_DESKTOP, form->Handle(), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.bottom - r.top, 40);
    // The window's text is the control's text from now on.
    SetWindowTextW(h, L"typed");
    EXPECT_EQ(box->Caption(), L"typed");
    box->SetEnabled(true);
    EXPECT_TRUE(IsWindowEnabled(h));
    // A hidden control gets its window only when it is shown (or asked for).
    EXPECT_FALSE(form->Hidden->HandleAllocated());
    form->Hidden->SetVisible(true);
    EXPECT_TRUE(form->Hidden->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(form->Hidden->Handle()));
}

// Records the calls of the child-creation seam and what had windows at each call.
struct SeamLog {
    // Static members, so the capture-less lambdas installed in the seam can reach them.
    static inline std::vector<String> calls;
    static inline TShellForm* form = nullptr;
    // Gives strings such as "begin form 1 box 0": whether the form and Box1 each had a window at
    // the call.
    static String State(const wchar_t* what) {
        return String(what) + L" form " + (form->HandleAllocated() ? L"1" : L"0") + L" box " +
               (form->Box1->HandleAllocated() ? L"1" : L"0");
    }
};

TEST_F(Gui, TheChildCreationSeamSurroundsOnlyTheOutermostMakingOfChildWindows) {
    auto form = Shell();
    SeamLog::calls.clear();
    SeamLog::form = form.get();
    // The global seam is copied and put back on both the normal and the exceptional path, so the
    // next tests get the original.
    const TChildCreationSeam saved = ChildCreationSeam();
    ChildCreationSeam().Begin = [] { SeamLog::calls.push_back(SeamLog::State(L"begin")); };
    ChildCreationSeam().End = [] { SeamLog::calls.push_back(SeamLog::State(L"end")); };
    try {
        form->Show();
        // Once around the form's children; none for a window without windowed children.
        EXPECT_EQ(SeamLog::calls, (std::vector<String>{L"begin form 1 box 0", L"end form 1 box 1"}));
        SeamLog::calls.clear();
        // Hidden has no windowed children, and Box1's only child Mark1 has no window, so neither
        // call may reach the seam.
        form->Hidden->SetVisible(true);
        form->Box1->RecreateWnd();
        EXPECT_EQ(SeamLog::calls, (std::vector<String>{}));
    } catch (...) {
        ChildCreationSeam() = saved;
        throw;
    }
    ChildCreationSeam() = saved;
}

// Records the calls of the show seam: whether the window was on the screen at each.
struct ShowSeamLog {
    static inline std::vector<String> calls;
    static inline HWND window = nullptr;
};

// Every window of the tree, the top one first.
void CollectTree(HWND window, std::vector<HWND>& tree) {
    tree.push_back(window);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        CollectTree(child, tree);
}

TEST_F(Gui, AFormAppearingNormallyGoesThroughTheShowSeamFirstAndIsPaintedWholeAtOnce) {
    auto form = Shell();
    ShowSeamLog::calls.clear();
    const TFormShowSeam saved = FormShowSeam();
    FormShowSeam().BeforeShow = [](HWND window) {
        ShowSeamLog::calls.push_back(String(window == ShowSeamLog::window ? L"form" : L"other") +
                                     (IsWindowVisible(window) ? L" shown" : L" hidden"));
    };
    try {
        // Calling Handle() creates the form's window before Show, so the seam can tell the form
        // from other windows.
        ShowSeamLog::window = form->Handle();
        form->Show();
        EXPECT_EQ(ShowSeamLog::calls, (std::vector<String>{L"form hidden"}));
        // Nothing is left for the message loop to paint.
        std::vector<HWND> tree;
        CollectTree(form->Handle(), tree);
        ASSERT_GT(tree.size(), 1u);
        for (HWND window : tree)
            EXPECT_FALSE(IsWindowVisible(window) && GetUpdateRect(window, nullptr, FALSE))
                << "window " << (window == tree.front() ? "of the form" : "of a control") << " unpainted";

        // Shown again while on the screen, or appearing maximized or minimized: no seam.
        form->Show();
        form->Hide();
        form->SetWindowState(wsMaximized);
        form->Show();
        form->Hide();
        form->SetWindowState(wsMinimized);
        form->Show();
        EXPECT_EQ(ShowSeamLog::calls, (std::vector<String>{L"form hidden"}));
    } catch (...) {
        FormShowSeam() = saved;
        throw;
    }
    FormShowSeam() = saved;
}

// Invalidating a control on the screen leaves a region for the loop to paint. A control
// invalidated while hidden must already be painted when Show returns.
TEST_F(Gui, AControlIsRepaintedWhenInvalidatedOnTheScreenAndWhenShownAfterOffIt) {
    auto form = Shell();
    form->Show();
    const HWND box = form->Box1->Handle();
    ASSERT_FALSE(GetUpdateRect(box, nullptr, FALSE));
    form->Box1->Invalidate();
    EXPECT_TRUE(GetUpdateRect(box, nullptr, FALSE)) << "on the screen: to be painted";
    UpdateWindow(box);
    form->Hide();
    form->Box1->Invalidate();
    form->Show();
    EXPECT_FALSE(GetUpdateRect(box, nullptr, FALSE)) << "painted by the showing";
    EXPECT_TRUE(IsWindowVisible(box));
}

// FromHandle maps a window back to its control only while that window belongs to it.
TEST_F(Gui, AWindowLeadsBackToItsControlOnlyWhileItLives) {
    auto form = Shell();
    form->Show();
    TSampleBox* box = form->Box1;
    HWND first = box->Handle();
    EXPECT_EQ(TWinControl::FromHandle(first), box);
    EXPECT_EQ(TWinControl::FromHandle(form->Handle()), form.get());

    box->RecreateWnd();
    HWND second = box->Handle();
    EXPECT_EQ(TWinControl::FromHandle(second), box);
    // The system may hand out the same handle value again, so the old handle is checked only when
    // it differs.
    if (second != first) {
        EXPECT_EQ(TWinControl::FromHandle(first), nullptr);
    }

    // A window destroyed behind the control's back is forgotten as well.
    HWND hidden = form->Hidden->Handle();
    DestroyWindow(hidden);
    // Destroying the window directly must also clear the control's handle and the mapping.
    EXPECT_FALSE(form->Hidden->HandleAllocated());
    EXPECT_EQ(TWinControl::FromHandle(hidden), nullptr);

    HWND formWindow = form->Handle();
    form.reset();
    EXPECT_EQ(TWinControl::FromHandle(second), nullptr);
    EXPECT_EQ(TWinControl::FromHandle(formWindow), nullptr);
}

// ClientWidth and ClientHeight come from the text before any window exists, and later match the
// real client rectangle.
TEST_F(Gui, FormSizeAndPlacement) {
    auto form = Shell();
    EXPECT_EQ(form->ClientWidth(), 300);
    EXPECT_EQ(form->ClientHeight(), 200);
    form->Show();
    RECT client;
    GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
    LONG_PTR style = GetWindowLongPtrW(form->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    RECT w;
    GetWindowRect(form->Handle(), &w);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    GetMonitorInfoW(MonitorFromWindow(form->Handle(), MONITOR_DEFAULTTOPRIMARY), &mi);
    // poScreenCenter centres the window in the work area. The 2-pixel tolerance covers rounding
    // when halving odd sizes.
    EXPECT_NEAR((w.left + w.right) / 2.0, (mi.rcWork.left + mi.rcWork.right) / 2.0, 2);
    EXPECT_NEAR((w.top + w.bottom) / 2.0, (mi.rcWork.top + mi.rcWork.bottom) / 2.0, 2);
    // Width is the outer width, frame included, not the client width.
    EXPECT_EQ(form->Width(), w.right - w.left);
}

TEST_F(Gui, ReplacedWindowProcSeesMessagesAndPassesThemOn) {
    auto form = Shell();
    form->Show();
    TSampleBox* box = form->Box1;
    int seen = 0;
    // The replacement forwards to the saved handler, so the box still stores the text.
    TWndMethod previous = box->WindowProc;
    box->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_SETTEXT) ++seen;
        previous(m);
    };
    SetWindowTextW(box->Handle(), L"through");
    box->SetCaption(L"again");
    // Both a SetWindowTextW from outside and SetCaption arrive as WM_SETTEXT, giving two.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(box->Caption(), L"again");
    box->WindowProc = previous;
    SetWindowTextW(box->Handle(), L"after");
    EXPECT_EQ(seen, 2);
}

TEST_F(Gui, NotificationsReachTheChildControl) {
    auto form = Shell();
    // Owned by the form, which deletes it, and parented to Box1, which receives its notifications.
    auto* button = new TSampleButton(form.get());
    button->SetParent(form->Box1);
    int clicks = 0;
    button->OnClick = [&](TObject* sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    };
    form->Show();
    wchar_t cls[16];
    GetClassNameW(button->Handle(), cls, 16);
    EXPECT_STREQ(cls, L"Button");
    // BM_CLICK makes the button send BN_CLICKED to Box1. Box1 reflects it as CN_COMMAND, and
    // TSampleButton::WndProc turns that into Click with the button as sender.
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    // Colour requests come back from the child with its own colour.
    button->SetColor(clRed);
    HDC dc = GetDC(button->Handle());
    // The colour request is sent to the parent with the child's HWND. The parent passes it to the
    // child, which answers with its own brush and sets the DC's background colour.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(form->Box1->Handle(), WM_CTLCOLORBTN,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(button->Handle())));
    EXPECT_EQ(brush, ColorBrush(clRed));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 0, 0));
    ReleaseDC(button->Handle(), dc);
}

TEST_F(Gui, AFontChangeReachesTheWindowsOfChildrenThatFollowTheirParent) {
    auto form = Shell();
    form->Show();
    // A font whose name is set on the control itself stops following the form, so Hidden keeps its
    // height of -11.
    form->Hidden->Font()->SetName(L"Courier New"); // no longer follows the form
    // A negative height is the character height in logical units. It reaches Box1's Font and the
    // font of Box1's window.
    form->Font()->SetHeight(-20);
    EXPECT_EQ(form->Box1->Font()->Height(), -20);
    EXPECT_EQ(form->Hidden->Font()->Height(), -11);
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form->Box1->Handle(), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -20);
}

// Mark1 has no window. Painting Box1 paints it, and Box1 routes mouse presses within Mark1's
// bounds to it.
TEST_F(Gui, WindowlessControlsArePaintedAndClickedThroughTheirParent) {
    ReportRecorder report;
    auto form = Shell();
    form->Show();
    int clicks = 0;
    form->Mark1->OnClick = [&](TObject*) {
        ++clicks;
        throw EConvertError(L"from a click");
    };
    HWND parent = form->Box1->Handle();
    InvalidateRect(parent, nullptr, TRUE);
    UpdateWindow(parent);
    EXPECT_GT(form->Mark1->Paints, 0);
    // (10,10) lies within Mark1's (5,5)–(25,25) in Box1's client area. The exception from the
    // click is reported, and the calls go on.
    SendMessageW(parent, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(parent, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(report.Texts, (std::vector<String>{L"from a click."}));
    // A press outside the mark clicks the box itself, not the mark.
    int boxClicks = 0;
    form->Box1->OnClick = [&](TObject*) { ++boxClicks; };
    // (60,30) is inside Box1's 100 by 40 but outside Mark1.
    SendMessageW(parent, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 30));
    SendMessageW(parent, WM_LBUTTONUP, 0, MAKELPARAM(60, 30));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(boxClicks, 1);
}

// The owner is disabled only while the modal loop runs. Setting ModalResult ends the loop, and
// ShowModal returns the result with the dialog hidden.
TEST_F(Gui, ShowModalRunsUntilModalResultAndDisablesTheRest) {
    auto owner = Shell();
    owner->Show();
    auto dialog = Shell();
    bool ownerEnabledDuring = true;
    Later later(50, [&] {
        ownerEnabledDuring = IsWindowEnabled(owner->Handle());
        dialog->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(dialog->Modal());
}

TEST_F(Gui, ClosingAModalFormRunsOnCloseAndGivesCancel) {
    std::vector<String> events;
    auto dialog = Shell();
    dialog->Events = &events;
    // WM_CLOSE runs OnClose and ends the modal loop with mrCancel.
    Later later(50, [&] { PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(events, (std::vector<String>{L"close"}));
}

TEST_F(Gui, ClosingTheMainFormEndsTheApplication) {
    std::vector<String> events;
    auto form = Shell();
    form->Events = &events;
    Application->SetMainForm(form.get());
    form->Show();
    // Closing the form set as main form terminates the application after running OnClose.
    form->Close();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(events, (std::vector<String>{L"close"}));
    form.reset(); // the application forgets a main form that goes
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(Gui, RunShowsTheMainFormAndReturnsWhenItCloses) {
    std::vector<String> events;
    // Owned by Application. Run shows the main form and returns once Close terminates it.
    auto* form = NewFormFromText<TShellForm>(Application, kShell);
    form->Events = &events;
    Application->SetMainForm(form);
    bool shownDuringRun = false;
    Later later(50, [&] {
        shownDuringRun = IsWindowVisible(form->Handle());
        form->Close();
    });
    Application->Run();
    EXPECT_TRUE(shownDuringRun);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(events, (std::vector<String>{L"close"}));
    delete form;
    EXPECT_EQ(Application->MainForm(), nullptr);
    // Deleting the form removes it from the application's components and clears MainForm.
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST_F(Gui, OnDestroyRunsWhileTheComponentsStillExist) {
    std::vector<String> events;
    auto* form = NewFormFromText<TShellForm>(nullptr, kShell);
    form->Events = &events;
    form->Show();
    HWND window = form->Handle();
    // OnDestroy must run before Box1 is freed, since FormDestroy reads its Count. Deleting also
    // destroys the window.
    delete form;
    EXPECT_EQ(events, (std::vector<String>{L"destroy, box count 4"}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Gui, ReleaseDestroysTheFormAfterTheCurrentMessages) {
    std::vector<String> events;
    TComponent owner(nullptr);
    auto* form = NewFormFromText<TShellForm>(&owner, kShell);
    form->Events = &events;
    form->Show();
    // The form stays in its owner's list until the queued destroy is handled by a later message
    // loop.
    form->Release();
    EXPECT_EQ(owner.ComponentCount(), 1);
    WaitMessagesFor(5000, [&] { return owner.ComponentCount() == 0; });
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_EQ(events, (std::vector<String>{L"destroy, box count 4"}));
}

class CountingThread : public TThread {
public:
    // Stops the thread and waits for it, so the object never goes away while Execute still runs.
    ~CountingThread() override { StopAndWait(); }
    std::atomic<int> Loops{0};
    DWORD SyncThread = 0;

protected:
    void Execute() override {
        // Runs on the main thread and waits for it. It completes only while the main thread
        // handles messages, here inside WaitMessagesFor.
        Synchronize([this] { SyncThread = GetCurrentThreadId(); });
        while (!Terminated()) {
            ++Loops;
            Sleep(1);
        }
        // WaitFor returns this value.
        SetReturnValue(7);
    }
};

TEST_F(Gui, ThreadsRunWhenStartedAndSynchronizeOnTheMainThread) {
    CountingThread thread;
    // Created suspended: the system holds it (SuspendThread gives the count it had) and it has not run.
    EXPECT_EQ(SuspendThread(thread.Handle()), 1u);
    ResumeThread(thread.Handle());
    EXPECT_EQ(thread.Loops, 0);
    thread.SetPriority(tpHigher);
    EXPECT_EQ(thread.Priority(), tpHigher);
    thread.Start();
    // Waiting in a message loop lets the main thread serve the Synchronize call, which must run
    // before the loop starts counting.
    WaitMessagesFor(5000, [&] { return thread.Loops > 3; });
    thread.Terminate();
    EXPECT_EQ(thread.WaitFor(), 7u);
    // The synchronized code ran on the main thread, not on the worker.
    EXPECT_EQ(thread.SyncThread, MainThreadID());
}

} // namespace

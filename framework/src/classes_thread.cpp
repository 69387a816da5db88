/*
 * Gives windowless code a way to receive window messages, and runs worker threads that can hand
 * calls to the main thread. AllocateHWnd and its top-level variant create hidden windows of one
 * shared class. Their procedure forwards each message to a stored TWndMethod, keeping per-window
 * state that survives the window being freed from inside its own handler. TThread starts
 * suspended, runs Execute on its own thread and, through Synchronize, sends functions to a
 * message-only window owned by the main thread. WaitFor on the main thread keeps serving those
 * sent calls, so a worker blocked in Synchronize cannot stall the wait.
 */
#include <framework/classes.h>
#include <framework/sysutils.h>

#include <exception>

namespace {

// Read during static initialisation; whichever thread runs that counts as the main thread for
// Synchronize, WaitFor and EnsureSyncWindow.
const DWORD mainThreadId = GetCurrentThreadId();

// --- hidden utility windows ---

struct UtilityWindow {
    TWndMethod method;
    // Counts calls of method now running for this window, nested ones included; the object is
    // freed only when it is back at zero.
    int depth = 0;
    // Set by DeallocateHWnd; a dead window's messages go to DefWindowProc.
    bool dead = false;
    bool ready = false; // messages of the creation itself go to DefWindowProc: the caller has no handle yet
};

LRESULT CALLBACK UtilityWindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the create parameter; storing it here lets
    // later messages find their UtilityWindow, while earlier ones see zero user data and fall
    // through to DefWindowProc.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<UtilityWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || self->dead || !self->ready || !self->method)
        return DefWindowProcW(window, msg, wParam, lParam);
    // Result starts at 0, so a method that leaves it alone returns 0.
    TMessage m{msg, wParam, lParam, 0};
    ++self->depth;
    try {
        self->method(m);
    } catch (...) {
        ReportCurrentException(nullptr);
    }
    // The outermost call frees an object that DeallocateHWnd marked dead while a handler was
    // running, so no handler returns into freed state.
    if (--self->depth == 0 && self->dead) delete self;
    return m.Result;
}

const wchar_t* UtilityClass() {
    // Registered once on first use; the static's initialiser runs one time even when several
    // threads call.
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = UtilityWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TPUtilWindow";
        RegisterClassExW(&wc);
        return L"TPUtilWindow";
    }();
    return name;
}

// --- calls from other threads run on the main thread ---

constexpr UINT WM_SYNCHRONIZE = WM_APP + 0x3F0;

// Lives on the sending thread's stack while SendMessageW blocks until the main thread has run fn,
// so both members stay valid for the whole call.
struct SyncCall {
    const std::function<void()>* fn;
    std::exception_ptr error;
};

HWND syncWindow = nullptr;

void EnsureSyncWindow() {
    // The window exists at most once and only if first asked for on the main thread; a thread
    // object created elsewhere before that leaves Synchronize without a target.
    if (syncWindow || GetCurrentThreadId() != mainThreadId) return;
    syncWindow = AllocateHWnd([](TMessage& m) {
        if (m.Msg == WM_SYNCHRONIZE) {
            auto* call = reinterpret_cast<SyncCall*>(m.LParam);
            try {
                (*call->fn)();
            } catch (...) {
                // Caught on the main thread and carried back in the call so Synchronize can
                // rethrow it in the worker.
                call->error = std::current_exception();
            }
            return;
        }
        m.Result = DefWindowProcW(syncWindow, m.Msg, m.WParam, m.LParam);
    });
}

int ToWin32Priority(TThreadPriority p) {
    static const int map[] = {THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,
                              THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                              THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST,
                              THREAD_PRIORITY_TIME_CRITICAL};
    // Indexed by the enum's ordinal, so the table follows TThreadPriority from tpIdle to
    // tpTimeCritical.
    return map[p];
}

} // namespace

DWORD MainThreadID() {
    return mainThreadId;
}

namespace {

HWND MakeUtilityWindow(TWndMethod method, DWORD exStyle, DWORD style, HWND parent) {
    // self goes in as the create parameter that UtilityWindowProc stores at WM_NCCREATE.
    auto* self = new UtilityWindow{std::move(method)};
    HWND window = CreateWindowExW(exStyle, UtilityClass(), L"", style, 0, 0, 0, 0, parent, nullptr,
                                  GetModuleHandleW(nullptr), self);
    if (!window) {
        delete self;
        RaiseLastOSError(L"AllocateHWnd");
    }
    // Messages sent during creation were kept from the method, since the caller did not yet have
    // the handle.
    self->ready = true;
    return window;
}

} // namespace

HWND AllocateHWnd(TWndMethod method) {
    // HWND_MESSAGE makes a message-only window: it receives sent and posted messages but is never
    // shown.
    return MakeUtilityWindow(std::move(method), 0, 0, HWND_MESSAGE);
}

HWND AllocateTopLevelHWnd(TWndMethod method) {
    // A popup without WS_VISIBLE stays hidden; the tool-window style keeps it off the taskbar.
    return MakeUtilityWindow(std::move(method), WS_EX_TOOLWINDOW, WS_POPUP, nullptr);
}

void DeallocateHWnd(HWND window) {
    if (!window) return;
    auto* self = reinterpret_cast<UtilityWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Cleared before DestroyWindow so the destroy messages reach DefWindowProc rather than the
    // method.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    if (!self) return;
    self->dead = true;
    if (self->depth == 0) delete self; // else the running call frees it on its way out
}

// ---------------------------------------------------------------------------------------------------
// TThread

TThread::TThread() {
    EnsureSyncWindow();
    // Created suspended: Execute runs only after Start or Resume.
    handle_ = CreateThread(nullptr, 0, &TThread::ThreadProc, this, CREATE_SUSPENDED, &threadId_);
    if (!handle_) RaiseLastOSError(L"Thread creation error");
}

TThread::~TThread() {
    if (!handle_) return;
    if (!finished_) StopAndWait();
    CloseHandle(handle_);
}

void TThread::StopAndWait() {
    if (!handle_ || finished_) return;
    Terminate();
    if (suspended_) {
        // A thread that never ran does not run Execute now that its object is going.
        Resume();
    }
    WaitFor();
}

DWORD WINAPI TThread::ThreadProc(LPVOID param) {
    auto* self = static_cast<TThread*>(param);
    if (!self->terminated_) {
        try {
            self->Execute();
        } catch (...) {
            // A worker has no window to report to; it ends quietly, and its owner learns of the end
            // through OnTerminate.
        }
    }
    // Read before OnTerminate runs; it becomes the thread's exit code, which WaitFor reports.
    DWORD result = self->returnValue_;
    // OnTerminate runs on the main thread and only when the sync window exists; any exception from
    // it is dropped.
    if (self->OnTerminate && syncWindow) {
        try {
            Synchronize([self] { self->OnTerminate(self); });
        } catch (...) {
        }
    }
    // Set after OnTerminate, so finished_ is not true while that handler may still use the object.
    self->finished_ = true;
    return result;
}

void TThread::Start() {
    Resume();
}

void TThread::Resume() {
    if (!suspended_) return;
    suspended_ = false;
    ResumeThread(handle_);
}

void TThread::Suspend() {
    if (suspended_ || finished_) return;
    suspended_ = true;
    SuspendThread(handle_);
}

DWORD TThread::WaitFor() {
    if (GetCurrentThreadId() == threadId_) throw EThread(L"Thread cannot wait for itself");
    if (GetCurrentThreadId() == mainThreadId) {
        // Serve Synchronize calls of the thread while waiting for it.
        for (;;) {
            // QS_SENDMESSAGE wakes the wait when another thread sends a message, as Synchronize
            // does; WAIT_OBJECT_0 means the thread ended, and any other result also ends the loop.
            DWORD r = MsgWaitForMultipleObjects(1, &handle_, FALSE, INFINITE, QS_SENDMESSAGE);
            if (r != WAIT_OBJECT_0 + 1) break;
            MSG msg;
            // PM_QS_SENDMESSAGE delivers the pending sent messages, running the worker's
            // Synchronize call, without taking posted messages off the queue.
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    } else {
        WaitForSingleObject(handle_, INFINITE);
    }
    DWORD code = 0;
    GetExitCodeThread(handle_, &code);
    finished_ = true;
    return code;
}

TThreadPriority TThread::Priority() const {
    int p = GetThreadPriority(handle_);
    for (int i = tpIdle; i <= tpTimeCritical; ++i)
        if (ToWin32Priority(static_cast<TThreadPriority>(i)) == p) return static_cast<TThreadPriority>(i);
    // Values missing from the table, a failed query among them, are reported as tpNormal.
    return tpNormal;
}

void TThread::SetPriority(TThreadPriority priority) {
    SetThreadPriority(handle_, ToWin32Priority(priority));
}

void TThread::Synchronize(const std::function<void()>& fn) {
    if (GetCurrentThreadId() == mainThreadId) {
        fn();
        return;
    }
    if (!syncWindow) throw EThread(L"Synchronize needs a thread object created on the main thread");
    SyncCall call{&fn, nullptr};
    // Blocks until the main thread's sync window has run fn; an exception from fn is then rethrown
    // here on the calling thread.
    SendMessageW(syncWindow, WM_SYNCHRONIZE, 0, reinterpret_cast<LPARAM>(&call));
    if (call.error) std::rethrow_exception(call.error);
}

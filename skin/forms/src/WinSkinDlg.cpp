/*
 * Skins the windows of one thread through a single global manager. CreateSkinManager builds it on
 * first need, and InstallHook sets a thread-local CBT hook. The hook sends each window activation,
 * top-level popup menu and size grip to the skinning code, and reports child controls. Framework
 * seams suspend the hook while the framework creates child controls and skin a form just before it
 * shows. Skin components register with AddSkinData. ScheduleAction then arms a timer whose
 * TimerAction applies skin-all, unskin, refresh or purge to the thread's forms. After that it
 * clears ActionSkinData and fires the component's DoSkinChanged.
 */
#include "skin_forms/WinSkinDlg.h"

#include "WinSkinForm_Internal.h"

#include <framework/childcreation.h>
#include <framework/showseam.h>

#include <algorithm>
#include <cstdlib>

#include "skin_archive/WinSkinIni.h"
#include "skin_data/WinSkinData.h"
#include "skin_forms/WinSkinForm.h"
#include "skin_forms/WinSkinMenu.h"

// Empty until CreateSkinManager runs; the hook procedure and every seam callback check it before
// use, so they do nothing before creation or after FreeSkinManager.
std::unique_ptr<TSkinManage> SkinManager;
DWORD WinVersion = 0;

// Repeated calls keep the existing manager. The atexit registration sits in a function-local
// static, so it runs at most once even if the manager is freed and made again.
void CreateSkinManager() {
    if (SkinManager) return;
    SkinManager = std::make_unique<TSkinManage>();
    // Freed as the process ends, after EndProgram has freed the forms that it skins.
    static const bool finalisation = std::atexit(FreeSkinManager) == 0;
    (void)finalisation;
}

void FreeSkinManager() {
    SkinManager.reset();
}

// The timer starts disabled and is armed only by ScheduleAction. The seam callbacks go through
// SkinManager rather than capturing this, so they turn into no-ops once the pointer is reset.
TSkinManage::TSkinManage() : FActionTimer(std::make_unique<TTimer>(nullptr)) {
    FActionTimer->SetEnabled(false);
    FActionTimer->SetInterval(TSkinData::ActionDelay);
    FActionTimer->OnTimer = [this](TObject* Sender) { TimerAction(Sender); };
    ChildCreationSeam().Begin = [] {
        if (SkinManager) SkinManager->SuspendHook();
    };
    // Resumes the hook first, so windows created after the framework's batch are seen by the hook
    // again.
    ChildCreationSeam().End = [] {
        if (!SkinManager) return;
        SkinManager->ResumeHook();
        // The hook saw none of them: which window they went into is not known here.
        SkinManager->ControlWindowsMade(nullptr);
    };
    FormShowSeam().BeforeShow = [](HWND window) {
        if (SkinManager) SkinManager->SkinBeforeShow(window);
    };
}

// The seams are reset before anything else is freed, so no framework callback can reach a manager
// that is part-way through destruction.
TSkinManage::~TSkinManage() {
    ChildCreationSeam() = TChildCreationSeam{};
    FormShowSeam() = TFormShowSeam{};
    ActivationCount = 4;
    FActionTimer.reset();
    FHook.Reset();
    // Skinners of plain windows that are still listed go with the manager; a form's skinner goes
    // with its form.
    for (TWinSkinForm* skinner : std::exchange(FForms, {}))
        if (!skinner->Owner()) delete skinner;
    FreePopupMenus();
}

// WinVersion is refreshed on every call, even when the hook already exists. The hook watches only
// the calling thread, which is stored in FHookThread.
void TSkinManage::InstallHook() {
    WinVersion = GetVersion();
    if (FHook) return;
    FHookSuspended = false;
    FHookThread = GetCurrentThreadId();
    FHook.Reset(SetWindowsHookExW(WH_CBT, CBTHookProc, nullptr, FHookThread));
}

// Calls from any other thread, or with no hook, change nothing. FHookSuspended records that
// ResumeHook must reinstall the hook.
void TSkinManage::SuspendHook() {
    if (!FHook || FHookThread != GetCurrentThreadId()) return;
    FHook.Reset();
    FHookSuspended = true;
}

// Only a hook removed by SuspendHook comes back. If InstallHook never ran, this does nothing.
void TSkinManage::ResumeHook() {
    if (!FHookSuspended || FHookThread != GetCurrentThreadId()) return;
    FHookSuspended = false;
    if (!FHook) FHook.Reset(SetWindowsHookExW(WH_CBT, CBTHookProc, nullptr, FHookThread));
}

// Null and duplicate components are ignored. Only the first main-form component becomes
// MainSkinData; later ones stay in the list as fallbacks.
void TSkinManage::AddSkinData(TSkinData* data) {
    if (!data || std::find(FSkinData.begin(), FSkinData.end(), data) != FSkinData.end()) return;
    FSkinData.push_back(data);
    if (!MainSkinData && data->SkinFormtype() == sfMainform) MainSkinData = data;
}

void TSkinManage::RemoveSkinData(TSkinData* data) {
    auto it = std::find(FSkinData.begin(), FSkinData.end(), data);
    if (it != FSkinData.end()) FSkinData.erase(it);
    // Windows skinned with a component that goes lose the skin rather than keep reading it.
    const std::vector<TWinSkinForm*> forms = FForms;
    for (TWinSkinForm* skinner : forms)
        if (IsListed(skinner) && skinner->SkinData == data) UnskinAndFree(skinner);
    std::erase_if(FPopups, [data](const auto& popup) { return popup->SkinData == data; });
    if (ActionSkinData == data) ActionSkinData = nullptr;
    // The replacement is the earliest remaining main-form component in registration order, or
    // none.
    if (MainSkinData == data) {
        MainSkinData = nullptr;
        for (TSkinData* other : FSkinData)
            if (other->SkinFormtype() == sfMainform) {
                MainSkinData = other;
                break;
            }
    }
}

// Until the hook has seen an activation (ActivationCount 0), the timer is not started. In that
// state, skin-all and unskin only set Active, and refresh or purge just wait in PendingAction.
void TSkinManage::ScheduleAction(int action, unsigned interval) {
    PendingAction = action;
    FActionTimer->SetInterval(interval);
    if (ActivationCount != 0) {
        FActionTimer->SetEnabled(true);
        return;
    }
    // No window has been activated yet: the first activation skins through the hook.
    if (action == saSkinAll) Active = true;
    if (action == saUnskin) Active = false;
}

// Without an action component nothing runs. Otherwise the timer is disabled first, so each
// scheduled action runs once.
void TSkinManage::TimerAction(TObject*) {
    TSkinData* data = ActionSkinData;
    if (!data) return;
    FActionTimer->SetEnabled(false);
    const bool onlyThisForm = data->SkinFormtype() == sfOnlyThisForm;
    switch (PendingAction) {
    case saSkinAll: {
        Active = true;
        // Bulk stays set only for this scope; it lets SkinWindow accept plain child windows during
        // the walk.
        TValueScope bulk(Bulk, true);
        const std::vector<TCustomForm*> forms = ScreenForms();
        // An sfOnlyThisForm component skins only the form that owns it, and at most once even if
        // the list repeats it.
        if (onlyThisForm) {
            for (auto it = forms.rbegin(); it != forms.rend(); ++it)
                if (*it == data->Owner()) {
                    SkinForm(*it);
                    break;
                }
        } else {
            PurgeForms();
            for (auto it = forms.rbegin(); it != forms.rend(); ++it) SkinForm(*it);
        }
        break;
    }
    case saUnskin:
        Active = false;
        PurgeForms();
        UnskinForms(data, onlyThisForm);
        break;
    case saRefresh:
        PurgeForms();
        RefreshForms(data, onlyThisForm);
        break;
    case saPurge:
        PurgeForms();
        break;
    default:
        break;
    }
    // Forgotten before the event: a handler that loads another skin schedules anew.
    ActionSkinData = nullptr;
    data->DoSkinChanged();
}

// Returns true only when CreateFormSkinner does. Each earlier test refuses the window, for example
// one whose rectangle is (10,10,10,50), which has zero width.
bool TSkinManage::SkinWindow(HWND window) {
    if (!Active) return false;
    PurgeForms();
    // A window that answers 1 to SKM_ISSKINNED already carries a skin and is not skinned twice.
    if (SendMessageW(window, SKM_ISSKINNED, 0, 0) == 1) return false;
    if (FindSkinForm(window)) return false;
    TCustomForm* form = FindScreenForm(window);
    // Plain child windows are skinned only while the skin-all action walks the forms.
    if (!Bulk && IsNonMDIChild(window)) return false;
    RECT r{};
    GetWindowRect(window, &r);
    if (r.right == r.left || r.bottom == r.top) return false;
    // A form whose Tag is 99 opts out of skinning.
    if (form && form->Tag() == 99) return false;
    const std::string className = GetWindowClassString(window);
    if (className == "TApplication" || className == "TQRStandardPreview") return false;
    if (!CanSkin(AnsiToWide(className))) return false;
    TSkinData* data = FindSkinData(window);
    if (!data || data->SkinNotLoaded()) return false;
    return CreateFormSkinner(window, form, data);
}

void TSkinManage::SkinBeforeShow(HWND window) {
    // A window that shows minimized or maximized, or that cannot take the activation, is left to
    // the hook: skinned now it would not be skinned as it is then.
    if (!Active || !IsWindowEnabled(window) || IsIconic(window) || IsZoomed(window)) return;
    // A false result means no skinner was made, so there is no posted message to take.
    if (!SkinWindow(window)) return;
    // The skinning the skinner posted for itself is done before the window shows, not after.
    MSG message;
    if (PeekMessageW(&message, window, SKM_SKINNOW, SKM_SKINNOW, PM_REMOVE)) DispatchMessageW(&message);
}

void TSkinManage::SkinForm(TCustomForm* form) {
    if (!form || !form->Visible() || !form->HandleAllocated()) return;
    const HWND window = form->Handle();
    // Only top-level forms and MDI children are skinned here; child forms embedded in other
    // windows are skipped.
    if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD) || form->FormStyle() == fsMDIChild)
        SkinWindow(window);
}

// With no main-form component every class is allowed. Otherwise that component's DoFormSkin
// handler may clear doSkin to refuse the class.
bool TSkinManage::CanSkin(const String& className) const {
    if (!MainSkinData) return true;
    bool doSkin = true;
    MainSkinData->DoFormSkin(className, doSkin);
    return doSkin;
}

// Matches in priority order: a sfOnlyThisForm component owned by this very window, then a dialog
// component for message forms and "#32770" dialogs, then a main-form component, then the first one
// registered. Within each kind, the most recently added component wins. For example, with [main A,
// dialog B, main C], a "#32770" window gets B and any other window gets C.
TSkinData* TSkinManage::FindSkinData(HWND window) const {
    auto last = [this](auto matches) -> TSkinData* {
        for (auto it = FSkinData.rbegin(); it != FSkinData.rend(); ++it)
            if (matches(*it)) return *it;
        return nullptr;
    };
    if (TSkinData* own = last([window](TSkinData* d) {
            auto* owner = dynamic_cast<TWinControl*>(d->Owner());
            return d->SkinFormtype() == sfOnlyThisForm && owner && owner->HandleAllocated() &&
                   owner->Handle() == window;
        }))
        return own;
    const std::string className = LowerAscii(GetWindowClassString(window));
    if (className == "tmessageform" || className == "#32770")
        if (TSkinData* dialog = last([](TSkinData* d) { return d->SkinFormtype() == sfDialog; }))
            return dialog;
    if (TSkinData* main = last([](TSkinData* d) { return d->SkinFormtype() == sfMainform; })) return main;
    return FSkinData.empty() ? nullptr : FSkinData.front();
}

TCustomForm* TSkinManage::FindScreenForm(HWND window) {
    return dynamic_cast<TCustomForm*>(TWinControl::FindControl(window));
}

std::vector<TCustomForm*> TSkinManage::ScreenForms() {
    std::vector<TCustomForm*> forms;
    // EnumThreadWindows visits only the thread's top-level windows, so forms embedded as children
    // are not listed.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) CALLBACK -> BOOL {
            if (TCustomForm* form = FindScreenForm(window))
                reinterpret_cast<std::vector<TCustomForm*>*>(list)->push_back(form);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&forms));
    return forms;
}

// A child whose parent is an "mdiclient" window counts as an MDI child, not as a plain child.
bool TSkinManage::IsNonMDIChild(HWND window) {
    if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) return false;
    return LowerAscii(GetWindowClassString(GetParent(window))) != "mdiclient";
}

// Always returns false, including when a skinner is attached. PopupMode decides which SkinControls
// flag must be set for the menu to be skinned.
bool TSkinManage::SkinPopupMenu(HWND window) {
    if (!Active || SendMessageW(window, SKM_ISSKINNED, 0, 0) == 1 || IsPopupMenuSkinned(window)) return false;
    TSkinData* data = FindSkinData(window);
    if (!data || data->SkinNotLoaded()) return false;
    const TSkinControlTypes kinds = data->SkinControls();
    bool wanted = false;
    switch (PopupMode) {
    case 0:
        wanted = kinds.Contains(xcPopupMenu);
        break;
    case 1:
        wanted = kinds.Contains(xcMainMenu) || kinds.Contains(xcMenuItem);
        break;
    case 2:
        wanted = kinds.Contains(xcSystemMenu);
        break;
    default:
        break;
    }
    if (wanted) AttachPopupSkinner(window, data);
    return false;
}

// The hook handle is read before the try, so CallNextHookEx gets it on every path. Exceptions are
// reported instead of escaping into the system's callback. Negative codes pass straight to the
// next hook.
LRESULT CALLBACK CBTHookProc(int code, WPARAM wParam, LPARAM lParam) {
    TSkinManage* m = SkinManager.get();
    const HHOOK hook = m ? m->HookHandle() : nullptr;
    try {
        if (m && code >= 0 && m->Active) {
            const auto window = reinterpret_cast<HWND>(wParam);
            switch (code) {
            case HCBT_CREATEWND: {
                const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
                const std::string className = GetWindowClassString(window);
                // "#32768" is the system popup-menu class. Scrollbars with SBS_SIZEGRIP are the
                // resize grips of their parent.
                if (className == "ScrollBar" && (cs->style & SBS_SIZEGRIP))
                    m->SkinSizeGrip(cs->hwndParent, window);
                if (!(cs->style & WS_CHILD) && className == "#32768") m->SkinPopupMenu(window);
                // Child controls are reported against their root window, so that window's skinner
                // can pick them up.
                if (cs->style & WS_CHILD) m->ControlWindowsMade(GetAncestor(cs->hwndParent, GA_ROOT));
                break;
            }
            case HCBT_DESTROYWND:
                m->UnskinPopupMenu(window);
                break;
            case HCBT_ACTIVATE:
                // The first activation moves ActivationCount off zero, so from then on
                // ScheduleAction uses the timer.
                if (m->ActivationCount == 0) m->ActivationCount = 1;
                m->SkinWindow(window);
                break;
            default:
                break;
            }
        } else if (m && code == HCBT_ACTIVATE && m->ActivationCount == 0) {
            m->ActivationCount = 1;
        }
    } catch (...) {
        ReportCurrentException(nullptr);
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

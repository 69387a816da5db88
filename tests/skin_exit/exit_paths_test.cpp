// Every way the operator ends a program frees its forms while all they read as they go still
// exists. The program is the real one (its entry is linked in), started once per way out in a
// process of its own. When its main window is skinned, the window's teardown gets a probe that reads
// the form's properties by name and needs the skin manager; then the way out is taken. Memory freed
// in the process is overwritten, so a lookup in a destroyed property table finds nothing or faults;
// a fault ends the process with code 3. The probe ends it with code 4 when what it reads is wrong or
// gone, and writes "ok" to the report file when all is there.
#include "Unit1.h"

#include <framework/sysutils.h>
#include <framework/typinfo.h>
#include <skin_forms/WinSkinDlg.h>
#include <skin_forms/WinSkinForm.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <new>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

// ---- memory is overwritten when freed ------------------------------------------------------------

void* operator new(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

namespace {
void Poison(void* p) noexcept {
    if (!p) return;
    std::memset(p, 0xA5, _msize(p));
    std::free(p);
}
} // namespace

void operator delete(void* p) noexcept {
    Poison(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Poison(p);
}

namespace {

// ---- the program, ended one way -------------------------------------------------------------------

constexpr int kFaulted = 3;
constexpr int kProbeFailed = 4;
constexpr int kOutlivedTheClose = 5;

std::wstring theWay;
std::wstring reportPath;

void Report(const std::string& text) {
    if (FILE* f = _wfopen(reportPath.c_str(), L"wb")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

LONG CALLBACK EndOnAccessViolation(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) return EXCEPTION_CONTINUE_SEARCH;
    std::fprintf(stderr, "access violation at %p\n", info->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), kFaulted);
    return EXCEPTION_CONTINUE_SEARCH;
}

String captionSeen, positionSeen;

void Fail(const std::string& why) {
    Report(why);
    TerminateProcess(GetCurrentProcess(), kProbeFailed);
}

// The form's teardown reads what a form's teardown may read: its published properties by name (the
// property tables and the tables of value names) and the skin engine.
void ProbeTeardown(TObject* sender) {
    if (!SkinManager) Fail("the skin manager was gone");
    String caption, position;
    try {
        caption = GetPropValue(sender, L"Caption");
        position = GetPropValue(sender, L"Position");
    } catch (...) {
        Fail("a property could not be read by name");
    }
    if (caption != captionSeen || position != positionSeen) Fail("a property read by name was wrong");
    Report("ok");
}

bool Settled() {
    if (!Form1 || !Form1->HandleAllocated() || !IsWindowVisible(Form1->Handle())) return false;
    // Not waiting for a pending skin action: one asked for before any window was active may wait
    // for a later request.
    if (!SkinManager) return false;
    TWinSkinForm* skinner = SkinManager->FindSkinForm(Form1->Handle());
    return skinner && skinner->State == fsSkinned;
}

void ClickCloseBox() {
    TWinSkinForm* skinner = SkinManager->FindSkinForm(Form1->Handle());
    for (const auto& button : skinner->SysButtons) {
        if (!button->Visible || !button->Entry() || button->Entry()->Action != 0) continue;
        RECT window;
        GetWindowRect(Form1->Handle(), &window);
        const LPARAM at = MAKELPARAM(window.left + (button->Rect.left + button->Rect.right) / 2,
                                     window.top + (button->Rect.top + button->Rect.bottom) / 2);
        SendMessageW(Form1->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, at);
        SendMessageW(Form1->Handle(), WM_NCLBUTTONUP, HTCAPTION, at);
        return;
    }
    Fail("the skin has no close box");
}

void TakeTheWayOut() {
    HWND window = Form1->Handle();
    if (theWay == L"close-box") {
        ClickCloseBox();
    } else if (theWay == L"system-menu-close") {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (theWay == L"alt-f4") {
        PostMessageW(window, WM_SYSKEYDOWN, VK_F4, 1 | (KF_ALTDOWN << 16));
    } else if (theWay == L"exist") {
        auto* item = dynamic_cast<TMenuItem*>(Form1->FindComponent(L"N4"));
        if (!item) Fail("no Exist item");
        item->Click();
    } else if (theWay == L"end-of-session") {
        if (SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF))
            PostMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    } else if (theWay == L"close-box-during-wait") {
        ClickCloseBox();
        // As a page's handler does: the close comes while it waits, and the program ends there.
        Form1->Delayy(60000);
        Report("the wait went on after the close");
        TerminateProcess(GetCurrentProcess(), kOutlivedTheClose);
    } else {
        Fail("no such way out");
    }
}

void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
    if (!Settled()) return;
    KillTimer(nullptr, id);
    captionSeen = GetPropValue(Form1, L"Caption");
    positionSeen = GetPropValue(Form1, L"Position");
    Form1->OnDestroy = ProbeTeardown;
    TakeTheWayOut();
}

int RunProgramEndedBy() {
    AddVectoredExceptionHandler(1, EndOnAccessViolation);
    Report("the form was not freed");
    SetTimer(nullptr, 0, 50, Drive);
    return WinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
}

// ---- the tests: one program per way out -------------------------------------------------------------

struct TEnded {
    DWORD ExitCode = STILL_ACTIVE;
    std::string Report;
};

std::wstring ThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

TEnded EndProgramBy(const std::wstring& way) {
    wchar_t folder[MAX_PATH], file[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"end", 0, file);
    std::wstring command = L"\"" + ThisProgram() + L"\" --end-by=" + way + L" --report=" + file;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    TEnded ended;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        ended.Report = "could not start";
        return ended;
    }
    // A generous ceiling: the program starts, loads its skin and is skinned first.
    if (WaitForSingleObject(process.hProcess, 120000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, 10000);
        ended.Report = "did not end";
    }
    GetExitCodeProcess(process.hProcess, &ended.ExitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream in(file, std::ios::binary);
    if (ended.Report.empty()) ended.Report.assign(std::istreambuf_iterator<char>(in), {});
    in.close();
    DeleteFileW(file);
    return ended;
}

class WaysOut : public testing::TestWithParam<const wchar_t*> {};

TEST_P(WaysOut, FreeTheFormsWhileAllTheyReadExists) {
    const TEnded ended = EndProgramBy(GetParam());
    EXPECT_EQ(ended.ExitCode, 0u) << "3: a fault, 4: the probe failed, 5: the wait outlived the close";
    EXPECT_EQ(ended.Report, "ok");
}

INSTANTIATE_TEST_SUITE_P(Program, WaysOut,
                         testing::Values(L"close-box", L"system-menu-close", L"alt-f4", L"exist",
                                         L"end-of-session", L"close-box-during-wait"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             std::string name;
                             for (const wchar_t* c = info.param; *c; ++c)
                                 if (*c != L'-') name += static_cast<char>(*c);
                             return name;
                         });

bool TakeArgument(const wchar_t* arg, const wchar_t* prefix, std::wstring& value) {
    const size_t n = std::wcslen(prefix);
    if (std::wcsncmp(arg, prefix, n) != 0) return false;
    value = arg + n;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int count = 0;
    if (LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i)
            TakeArgument(args[i], L"--end-by=", theWay) || TakeArgument(args[i], L"--report=", reportPath);
        LocalFree(args);
    }
    if (!theWay.empty()) return RunProgramEndedBy();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// readerconsole driven from outside as a user would drive it: start it, look at its main window,
// open its windows through menus and buttons, save the log box, end it.
#include "driver.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "picture.h"

using namespace e2e;

namespace {

// The main window is found by this exact caption, double space included, both in SetUp and in the
// first test.
const std::wstring MainCaption = L"Format output  card number V2.6";
const std::wstring PictureCaption = L"Card memory structure";
constexpr DWORD StartMs = 60000; // a cold Wine prefix is slow to start the first program
// Bounds every later wait for a window, a click's result or a state change.
constexpr DWORD WindowMs = 15000;

// Each test gets a freshly started program whose main window has already been found. TearDown
// releases the Program, so tests share no process.
class ReaderConsole : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = std::make_unique<Program>(WindowsPath(READERCONSOLE_EXE));
        // A fatal failure in SetUp keeps the test body from running, so every test can rely on
        // main_.
        ASSERT_TRUE(program_->Started()) << "the start failed with error " << program_->StartError();
        main_ = WaitForTopWindow(program_->Id(), MainCaption, StartMs);
        ASSERT_NE(main_, nullptr) << "the main window did not show";
    }
    void TearDown() override { program_.reset(); }

    // The one visible child of the main window with this class and text.
    HWND VisibleChild(const wchar_t* className, const wchar_t* text = nullptr) {
        // Returns the first visible match in FindChildren's order, or null. Hidden children, such
        // as controls on pages that are not shown, are skipped.
        for (HWND w : FindChildren(main_, className, text))
            if (IsWindowVisible(w)) return w;
        return nullptr;
    }
    HWND Tabs() { return VisibleChild(WC_TABCONTROLW); }
    HWND LogBox() {
        // Tries the rich edit class under each of these names and takes the first visible match;
        // null if none is found.
        for (const wchar_t* richEdit : {L"RICHEDIT20W", L"RichEdit20W", L"RICHEDIT50W"})
            if (HWND w = VisibleChild(richEdit)) return w;
        return nullptr;
    }
    // Selects a tab the way a click on it does: the page changes and the program is told.
    void SelectTab(int tab) {
        // TCM_SETCURFOCUS, unlike TCM_SETCURSEL, makes a tab control without button style select
        // the tab and send its selection-change notifications to the program.
        SendMessageW(Tabs(), TCM_SETCURFOCUS, tab, 0);
        // The result is ignored; callers look for the new page's controls to learn whether the
        // page changed.
        WaitUntil(2000, [&] { return SendMessageW(Tabs(), TCM_GETCURSEL, 0, 0) == tab; });
    }

    std::unique_ptr<Program> program_;
    HWND main_ = nullptr;
};

TEST_F(ReaderConsole, MainWindowWithItsTabsStatusBarAndMenuBar) {
    EXPECT_EQ(TextOf(main_), MainCaption);
    EXPECT_TRUE(WaitUntil(WindowMs, [&] { return HasMenuBar(main_); })) << "no menu bar";

    HWND tabs = Tabs();
    ASSERT_NE(tabs, nullptr);
    // Captions must match exactly, including the trailing spaces of the first and the ampersand
    // shown in the second.
    const std::vector<std::wstring> expectedTabs{L"USB reader intelligent setting  ",
                                                 L"Prefix &suffix Data Input", L"UHF Write Card",
                                                 L"Serial port function"};
    EXPECT_EQ(TabCaptions(tabs), expectedTabs);
    EXPECT_EQ(SendMessageW(tabs, TCM_GETCURSEL, 0, 0), 0);

    HWND status = VisibleChild(STATUSCLASSNAMEW);
    ASSERT_NE(status, nullptr);
    std::vector<std::wstring> panels;
    // The clock fills the last panel within a second or so.
    WaitUntil(5000, [&] {
        panels = StatusTexts(status);
        return panels.size() == 4 && !panels[3].empty();
    });
    ASSERT_EQ(panels.size(), 4u);
    EXPECT_EQ(panels[0], L"  RFID");
    EXPECT_EQ(panels[1], L"");
    EXPECT_EQ(panels[2], L"Format output  card number");
    // Three spaces, a dotted year-month-day date, three spaces, a 12-hour time with AM or PM, then
    // three spaces; regex_match requires the whole panel to fit.
    static const std::wregex clock(
        L"   [0-9]{4}\\.[0-9]{2}\\.[0-9]{2}   [0-9]{2}:[0-9]{2}:[0-9]{2} (AM|PM)   ");
    EXPECT_TRUE(std::regex_match(panels[3], clock));

    ASSERT_NE(LogBox(), nullptr);
}

TEST_F(ReaderConsole, HelpOpensTheAboutWindowEveryTime) {
    HWND previous = nullptr;
    // Two rounds check that a second choice of the menu item shows the window again after the
    // first one was closed.
    for (int time = 0; time < 2; ++time) {
        HWND about = nullptr;
        const auto aboutShown = [&] {
            // A timeout of 0 makes each call a single look instead of a wait.
            about = WaitForTopWindow(program_->Id(), L"RFID", 0, nullptr, main_);
            return about != nullptr;
        };
        ASSERT_TRUE(ChooseMenuItemUntil(main_, 2, 0, WindowMs, aboutShown)) // "About" > "Help"
            << "showing " << time + 1;
        EXPECT_FALSE(IsWindowEnabled(main_)) << "the about window is modal";
        if (previous) {
            EXPECT_FALSE(IsWindow(previous)) << "the window of the first showing is gone";
        }
        // PostMessageW returns at once, so the test is not held up while the program handles the
        // close.
        PostMessageW(about, WM_CLOSE, 0, 0);
        // Both waits must finish before the next round, or the next menu choice would reach a main
        // window that is still disabled.
        ASSERT_TRUE(WaitUntil(WindowMs, [&] { return !IsWindowVisible(about); }));
        ASSERT_TRUE(WaitUntil(WindowMs, [&] { return IsWindowEnabled(main_) != FALSE; }));
        previous = about;
    }
}

TEST_F(ReaderConsole, SectorButtonsShowTheDecodedMemoryMap) {
    const Picture picture = MemoryMapOf(READERCONSOLE_EXE);
    ASSERT_EQ(picture.width, 664);
    ASSERT_EQ(picture.height, 547);
    const std::vector<POINT> samples = DistinctivePoints(picture, 6);
    ASSERT_FALSE(samples.empty());

    // UHF Write Card (tab 2) and Serial port function (tab 3) each have one.
    for (int tab : {2, 3}) {
        SelectTab(tab);
        HWND sector = nullptr;
        // The assignment inside the lambda keeps the found button for the click below.
        WaitUntil(WindowMs, [&] { return (sector = VisibleChild(L"Button", L"Sector")) != nullptr; });
        ASSERT_NE(sector, nullptr) << "tab " << tab;
        // Posted, so the picture window is waited for separately.
        PostMessageW(sector, BM_CLICK, 0, 0);

        HWND window = WaitForTopWindow(program_->Id(), PictureCaption, WindowMs);
        ASSERT_NE(window, nullptr) << "tab " << tab;
        // The image sits 5 pixels above the client area's top.
        std::vector<POINT> at;
        // Each sample point is read 5 pixels higher in the window: picture point (100, 50) is read
        // at (100, 45).
        for (const POINT& p : samples) at.push_back({p.x, p.y - 5});
        std::vector<COLORREF> shown;
        const bool same = WaitUntil(WindowMs, [&] {
            const auto read = OwnedScreenPixels(window, at);
            // A failed read counts as not yet and is retried until the wait runs out.
            if (!read) return false;
            // Keeps the last values read, so the messages below can show them even after a
            // timeout.
            shown = *read;
            for (std::size_t i = 0; i < samples.size(); ++i)
                if (!Close(shown[i], picture.At(samples[i].x, samples[i].y))) return false;
            return true;
        });
        // shown stays empty only if no read ever succeeded.
        ASSERT_EQ(shown.size(), samples.size()) << "tab " << tab << ": the window was never uncovered";
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const POINT& p = samples[i];
            const COLORREF expected = picture.At(p.x, p.y);
            EXPECT_TRUE(Close(shown[i], expected))
                << "tab " << tab << " at " << p.x << "," << p.y << ": shown " << std::hex << shown[i]
                << ", picture " << expected;
        }
        EXPECT_TRUE(same);
        PostMessageW(window, WM_CLOSE, 0, 0);
        // Either a destroyed or a hidden window counts as closed.
        ASSERT_TRUE(WaitUntil(WindowMs, [&] { return !IsWindow(window) || !IsWindowVisible(window); }));
    }
}

TEST_F(ReaderConsole, SaveWritesTheLogBoxToTheChosenFile) {
    HWND log = LogBox();
    ASSERT_NE(log, nullptr);
    // Waits until the typed text appears in the box, so the save below contains it.
    Type(log, L"typed into the log box");
    ASSERT_TRUE(WaitUntil(WindowMs,
                          [&] { return TextOf(log).find(L"typed into the log box") != std::wstring::npos; }));

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Per process: the suite runs again at once against other reader libraries.
    const std::wstring path =
        std::wstring(temp) + L"readerconsole-e2e-log-" + std::to_wstring(GetCurrentProcessId()) + L".rtf";
    // Removes any file left from an earlier run, so that an old file cannot pass the check below.
    DeleteFileW(path.c_str());

    ASSERT_TRUE(ChooseContextMenuItem(log, 1)); // "Clear", "Save", ...
    HWND dialog = WaitForTopWindow(program_->Id(), L"保存接收数据！", WindowMs);
    ASSERT_NE(dialog, nullptr) << "no save dialog";
    // The first Edit child of the dialog is taken as the file name box.
    std::vector<HWND> nameBoxes = FindChildren(dialog, L"Edit");
    ASSERT_FALSE(nameBoxes.empty());
    // WM_SETTEXT is sent synchronously, so the name is in place before the Save click is posted.
    SendMessageW(nameBoxes.front(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    HWND save = GetDlgItem(dialog, IDOK);
    ASSERT_NE(save, nullptr);
    PostMessageW(save, BM_CLICK, 0, 0);

    // The file may appear some time after the click, so it is read again until it holds the text;
    // a missing file reads as empty.
    ASSERT_TRUE(WaitUntil(WindowMs, [&] {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return saved.find("typed into the log box") != std::string::npos;
    })) << "the log was not saved";
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::string saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // rfind at position 0 tests that the file starts with the RTF header.
    EXPECT_EQ(saved.rfind("{\\rtf", 0), 0u);
    DeleteFileW(path.c_str());
}

TEST_F(ReaderConsole, ExistEndsTheProgram) {
    // Starts at 1, so a 0 afterwards shows that the program's exit code was read.
    DWORD code = 1;
    const auto ended = [&] { return program_->WaitForExit(0, &code); };
    // Menu 0, item 0; the wait ends as soon as the process has exited.
    ASSERT_TRUE(ChooseMenuItemUntil(main_, 0, 0, WindowMs, ended)); // "System" > "Exist"
    EXPECT_EQ(code, 0u);
}

TEST_F(ReaderConsole, ClosingTheMainWindowEndsTheProgram) {
    // Closing the main window must end the process with exit code 0 within WindowMs.
    PostMessageW(main_, WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(program_->WaitForExit(WindowMs, &code));
    EXPECT_EQ(code, 0u);
}

} // namespace

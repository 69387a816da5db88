/*
 * Creates the application's forms once for the whole test program through a global test
 * environment, and collects every reported exception text in a list the tests read. Before each
 * test it resets the simulated reader, the form's library state and switches, the log and
 * ReplyHex. It also supplies a high-resolution clock and a window whose posted messages each take
 * about a millisecond to handle and post the next.
 */
#include "console_fixture.h"

#include "Unit2.h"
#include "Unit3.h"

#include <windows.h>

namespace {

std::vector<String> reported;

class MainWindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Application->Initialize();
        Application->SetTitle(L"RFID");
        Application->SetExceptionReporter([](const String& text) { reported.push_back(text); });
        Form1 = Application->CreateForm<TForm1>();
        Form2 = Application->CreateForm<TForm2>();
        Form3 = Application->CreateForm<TForm3>();
        Form1->Show();
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

} // namespace

std::vector<String>& ReportedExceptions() {
    return reported;
}

void ConsoleTest::SetUp() {
    reader().Control("reset");
    form().UsbLibraryName = L"usb.dll";
    form().LibraryProblemsTold.clear();
    form().RadioButton3->SetChecked(true);
    form().RichEdit1->Clear();
    ReplyHex.clear();
    reported.clear();
}

void ConsoleTest::TearDown() {
    reader().Control("reset");
}

std::wstring ConsoleTest::LogText() {
    return NormalisedLog(form().RichEdit1->Lines()->Text());
}

std::wstring ConsoleTest::ExpectedLog(const std::vector<std::wstring>& lines) {
    return JoinedLog(lines);
}

double NowMs() {
    // The counter frequency is fixed, so it is queried once.
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

MessageStream::MessageStream(int length) : length_(length) {
    window_ = AllocateHWnd([this](TMessage& m) {
        // Other messages to the window are ignored; the busy loop makes each handled message cost
        // about 1 ms.
        if (m.Msg != WM_APP + 7) return;
        const double until = NowMs() + 1;
        while (NowMs() < until) {
        }
        if (++handled_ < length_) PostMessageW(window_, WM_APP + 7, 0, 0);
    });
}

MessageStream::~MessageStream() {
    DeallocateHWnd(window_);
}

void MessageStream::Start() {
    PostMessageW(window_, WM_APP + 7, 0, 0);
}

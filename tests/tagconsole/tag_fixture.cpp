/*
 * Builds the application and its main form once for the whole test program through a global gtest
 * environment, and catches every exception the application reports into a vector that tests can
 * read. Each test's SetUp selects the tag profile and puts every edit, check box, radio button and
 * combo box back to the value it had at the first SetUp. It also clears the log, the reply text
 * and the caught exceptions. TearDown resets the simulated reader. Click runs a handler and passes
 * whatever it throws to the application's exception handling, as a click on the form would.
 */
#include "tag_fixture.h"

#include "Unit2.h"

#include <windows.h>

#include <functional>

namespace {

// Filled by the reporter installed in the environment and emptied in every SetUp.
std::vector<String> reported;
// Set once by the environment before any test runs; form() dereferences it without a check.
tagconsole::TForm1* mainWindow = nullptr;

class MainWindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Application->Initialize();
        Application->SetTitle(L"RFID");
        Application->SetExceptionReporter([](const String& text) { reported.push_back(text); });
        mainWindow = Application->CreateForm<tagconsole::TForm1>();
        // The global form pointers are aimed at the created windows, so code that goes through
        // Form1 or Form2 reaches the same instances the tests drive.
        Form1 = mainWindow;
        Form2 = Application->CreateForm<TForm2>();
        mainWindow->Show();
    }
};

// gtest owns the environment and calls its SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

// The start value of every control on the pages the tests change.
struct StartValues {
    std::vector<std::function<void()>> restore;

    // Each control type records its own restore step; components of any other type are left as
    // they are.
    explicit StartValues(tagconsole::TForm1& form) {
        for (int i = 0; i < form.ComponentCount(); ++i) {
            TComponent* c = form.Components(i);
            if (auto* edit = dynamic_cast<TEdit*>(c)) {
                restore.push_back([edit, text = edit->Text()] { edit->SetText(text); });
            } else if (auto* box = dynamic_cast<TCheckBox*>(c)) {
                restore.push_back([box, on = box->Checked()] { box->SetChecked(on); });
            } else if (auto* radio = dynamic_cast<TRadioButton*>(c)) {
                // Checking one unchecks its siblings, so only the checked ones need setting.
                if (radio->Checked()) restore.push_back([radio] { radio->SetChecked(true); });
            } else if (auto* list = dynamic_cast<TComboBox*>(c)) {
                // An index of -1 cannot bring back typed text, so in that case the text is set as
                // well.
                restore.push_back([list, index = list->ItemIndex(), text = list->Text()] {
                    list->SetItemIndex(index);
                    if (index < 0) list->SetText(text);
                });
            }
        }
    }
};

} // namespace

std::vector<String>& ReportedExceptions() {
    return reported;
}

tagconsole::TForm1& TagConsoleTest::form() {
    return *mainWindow;
}

void TagConsoleTest::SetUp() {
    // The tag profile whatever the program is called.
    reader().Control("profile tag");
    // Static, so the snapshot is taken at the first test's SetUp, before any test has changed a
    // control, and reused for every later test.
    static const StartValues startValues(form());
    for (const auto& restore : startValues.restore) restore();
    form().UsbLibraryName = L"usb.dll";
    form().LibraryProblemsTold.clear();
    form().RichEdit1->Clear();
    ReplyHex.clear();
    reported.clear();
}

void TagConsoleTest::TearDown() {
    // Reset clears forced faults, queued replies and the frame count, so no fault set by one test
    // reaches the next.
    reader().Control("reset");
}

void TagConsoleTest::Click(Handler handler) {
    try {
        Run(handler);
    } catch (...) {
        // The form is passed as the sender; with the reporter from the environment, the message
        // ends up in ReportedExceptions.
        Application->HandleException(&form());
    }
}

std::wstring TagConsoleTest::LogText() {
    return NormalisedLog(form().RichEdit1->Lines()->Text());
}

std::wstring TagConsoleTest::ExpectedLog(const std::vector<std::wstring>& lines) {
    return JoinedLog(lines);
}

std::vector<std::wstring> FailureLines(const std::wstring& failure, const std::wstring& reason) {
    // The failure text gets the {t} marker and the reason line a closing CRLF, matching how the
    // form writes a failure as two log lines.
    return {failure + L"{t}", reason + L"\r\n"};
}

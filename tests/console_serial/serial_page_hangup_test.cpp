// The serial page when its port goes away while open: run by hangup-run, which takes the pty pair
// away (as an unplugged adapter goes) once the test asks, while the module streams its reports.
#include "real_port_fixture.h"
#include "serial_page_log.h"

#include <pty_support/pty_env.h>

#include <windows.h>

#include <string>

namespace {

class SerialPageHangup : public RealPortTest {
protected:
    void SetUp() override {
        RealPortTest::SetUp();
        hangupFile_ = pty_support::EnvironmentText(L"PTY_HANGUP_FILE_WIN");
        if (hangupFile_.empty()) GTEST_SKIP() << "needs hangup-run";
        UseTheMappedPort("hangup-run");
    }
    // hangup-run takes the pair away when this file appears.
    bool PullThePlug() const {
        HANDLE file = CreateFileW(hangupFile_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    }

    std::wstring hangupFile_;
};

TEST_F(SerialPageHangup, APortLostMidStreamIsLoggedClosedAndTheButtonsShowItClosed) {
    form().Comm1->SetCommName(L"\\\\.\\" + port_);
    form().Button1Click(form().Button1);
    ASSERT_NE(form().Comm1->Handle(), nullptr);
    ASSERT_FALSE(form().Button1->Enabled());
    ASSERT_TRUE(form().Button2->Enabled());
    // Mid-stream: the module's reports are coming in.
    ASSERT_TRUE(PumpUntil([] { return !SerialRxHex.empty(); }, 20000)) << "no report arrived";

    form().RichEdit1->Clear();
    ASSERT_TRUE(PullThePlug());
    ASSERT_TRUE(PumpUntil([&] { return form().Comm1->Handle() == nullptr; }, 30000))
        << "the lost port is still open; log:\n"
        << LogText();
    // Whatever both threads posted before they ended is in the queue by now.
    Application->ProcessMessages();

    const std::wstring lost = ExpectedLog({L"Serial port " + port_ + L" lost, port closed   {t}\r\n"});
    const std::wstring log = LogText();
    const std::size_t at = log.find(lost);
    ASSERT_NE(at, std::wstring::npos) << log;
    EXPECT_EQ(log.find(lost, at + 1), std::wstring::npos) << "the loss was logged more than once:\n" << log;
    EXPECT_TRUE(form().Button1->Enabled());
    EXPECT_FALSE(form().Button2->Enabled());
    EXPECT_TRUE(ReportedExceptions().empty());
}

} // namespace

// One exchange with the reader through Send, SendHex, Delay and the standard reply report, against
// the simulated reader and its faults.
#include "console_fixture.h"

#include <string>
#include <vector>

namespace {

// The texts of the factory-default command; any handler's row would do.
const core::ReplyReportRow FactoryDefault{.noData = core::NoDataText,
                                          .success = L"Restore factory settings Success    ",
                                          .failure = L"Restore factory settings False    "};

const std::wstring DeviceError = L"data error,please check Device Connection...";
const std::wstring NoData = L"Data error,no data recevice..   {t}\r\n";

struct ExchangeCase {
    const char* name;
    std::vector<const char*> controls; // reader faults for this exchange
    const wchar_t* library;
    std::wstring replyHex;
    std::vector<std::wstring> log;
};

const ExchangeCase exchangeCases[] = {
    {"Success", {}, L"usb.dll", L"AA00010001BB", {L"Restore factory settings Success    {t}\r\n"}},
    {"FailureWithReason",
     {"force cf reason 83"},
     L"usb.dll",
     L"AA0002018380BB",
     {L"Restore factory settings False    {t}", L"卡不存在....\r\n"}},
    {"OtherStatus",
     {"force cf status 02"},
     L"usb.dll",
     L"AA00010203BB",
     {L"data error,please check data..   {t}\r\n"}},
    {"ShortWrite", {"short"}, L"usb.dll", L"", {DeviceError, NoData}},
    {"ShortWriteOfNothing", {"short 0"}, L"usb.dll", L"", {DeviceError, NoData}},
    // A read that delivers nothing leaves the zero-filled buffer: no reply, not status "00".
    {"Silence", {"silence"}, L"usb.dll", L"", {NoData}},
    // A library that cannot be used says why, after the line of a failed write.
    {"MissingLibrary",
     {},
     L"no-such-reader.dll",
     L"",
     {DeviceError, L"no-such-reader.dll not found beside the program: put the reader's library there",
      NoData}},
    {"NoEntryPoints",
     {},
     L"kernel32.dll",
     L"",
     {DeviceError, L"kernel32.dll lacks hidWriteData and hidReadData: it is not the reader's library",
      NoData}},
    {"NoReadEntryPoint",
     {},
     L"reader_write_only.dll",
     L"",
     {DeviceError, L"reader_write_only.dll lacks hidReadData: it is not the reader's library", NoData}},
    {"NoWriteEntryPoint",
     {},
     L"reader_read_only.dll",
     L"",
     {DeviceError, L"reader_read_only.dll lacks hidWriteData: it is not the reader's library", NoData}},
    {"OtherWidth",
     {},
     L"reader_other_width.dll",
     L"",
     {DeviceError,
      sizeof(void*) == 8
          ? L"reader_other_width.dll is a 32-bit library and this is the 64-bit program: use the "
            L"32-bit build of the program"
          : L"reader_other_width.dll is a 64-bit library and this is the 32-bit program: use the "
            L"64-bit build of the program",
      NoData}},
    // A reply shorter than its own length byte says is no reply, as a read of nothing is.
    {"LengthByteLongerThanTheReply", {"oversize 10"}, L"usb.dll", L"", {NoData}},
    {"LengthByteBeyondTheRead", {"oversize FF"}, L"usb.dll", L"", {NoData}},
};

class Exchange : public ConsoleTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(Exchange, GivesTheReplyAndTheLinesOfTheReport) {
    const ExchangeCase& c = GetParam();
    for (const char* line : c.controls) reader().Control(line);
    form().UsbLibraryName = c.library;
    const int framesBefore = reader().FrameCount();

    form().Send(L"cf");
    form().Delay(300);
    const core::ReplyKind kind = form().ReportReply(FactoryDefault);

    EXPECT_EQ(ReplyHex, c.replyHex);
    EXPECT_EQ(LogText(), ExpectedLog(c.log));
    const bool reachedReader = std::wstring(c.library) == L"usb.dll";
    EXPECT_EQ(reader().FrameCount(), framesBefore + (reachedReader ? 1 : 0));
    if (reachedReader) {
        EXPECT_EQ(reader().LastFrame(), "AA0001CFCEBB");
    }
    EXPECT_EQ(kind == core::ReplyKind::NoData, c.replyHex.empty());
}

INSTANTIATE_TEST_SUITE_P(Transport, Exchange, ::testing::ValuesIn(exchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Transport = ConsoleTest;

TEST_F(Transport, FrameCarriesTheSelectedAddress) {
    form().setadd->SetItemIndex(form().setadd->Items()->IndexOf(L"0a"));
    form().Send(L"c1 0A");
    form().setadd->SetItemIndex(0);
    EXPECT_EQ(reader().LastFrame(), "AA0A02C10AC3BB");
    EXPECT_EQ(ReplyHex.substr(0, 6), L"AA0A01");
}

TEST_F(Transport, FramesOfUpTo255BytesGoOutLongerOnesDoNot) {
    const std::wstring payload250 = L"c1" + std::wstring(249 * 2, L'A');
    form().Send(payload250);
    EXPECT_EQ(reader().FrameCount(), 1);
    EXPECT_EQ(reader().LastFrame().size(), 255u * 2);
    EXPECT_EQ(LogText().find(L"Device Connection"), std::wstring::npos);

    // Not a device problem: the operator is told the command was too long, not to check the reader.
    form().RichEdit1->Clear();
    form().Send(payload250 + L"AA");
    EXPECT_EQ(reader().FrameCount(), 1);
    EXPECT_EQ(ReplyHex, L"");
    EXPECT_EQ(
        LogText(),
        ExpectedLog({L"Command too long: 256 bytes, the reader takes at most 255; not sent   {t}\r\n"}));
}

// Each problem of the library is told once per run: later commands log only the failed write.
TEST_F(Transport, ALibraryProblemIsToldOncePerRun) {
    const std::wstring Missing =
        L"no-such-reader.dll not found beside the program: put the reader's library there";
    const std::wstring NotReader =
        L"kernel32.dll lacks hidWriteData and hidReadData: it is not the reader's library";
    form().UsbLibraryName = L"no-such-reader.dll";
    form().Send(L"cf");
    form().Send(L"cf");
    form().UsbLibraryName = L"kernel32.dll";
    form().Send(L"cf");
    form().UsbLibraryName = L"no-such-reader.dll";
    form().Send(L"cf");
    EXPECT_EQ(LogText(),
              ExpectedLog({DeviceError, Missing, DeviceError, DeviceError, NotReader, DeviceError}));
}

// A maker's library may return anything from its read (0, 1, an error, the report size): the reply
// is judged from the buffer alone, and a reply cut short is no reply whatever the read returned.
TEST_F(Transport, TheReplyIsJudgedFromTheBufferWhateverTheReadReturns) {
    for (const char* result : {"count", "0", "1", "-1", "64"}) {
        const std::string mode = std::string("readresult ") + result;
        reader().Control(mode.c_str());
        form().Send(L"cf");
        EXPECT_EQ(ReplyHex, L"AA00010001BB") << mode;
        form().Send(L"c0");
        EXPECT_EQ(ReplyHex.substr(0, 8), L"AA001100") << mode;
        reader().Control("force cf reason 83");
        form().Send(L"cf");
        EXPECT_EQ(ReplyHex, L"AA0002018380BB") << mode;
        for (int n : {1, 2, 3, 4, 5, 6}) { // of the seven bytes of a failure reply
            reader().Control("force cf reason 83");
            reader().Control(("cut " + std::to_string(n)).c_str());
            form().Send(L"cf");
            EXPECT_EQ(ReplyHex, L"") << mode << ", cut to " << n << " bytes";
        }
    }
}

TEST_F(Transport, DebugSwitchEchoesEveryReply) {
    form().RadioButton4->SetChecked(true);
    form().SendAndReport(L"cf", 300, FactoryDefault);
    EXPECT_EQ(LogText(),
              ExpectedLog({L"Receive...AA00010001BB", L"Restore factory settings Success    {t}\r\n"}));
}

TEST_F(Transport, AFailedWriteClearsTheEarlierReply) {
    form().Send(L"cf");
    ASSERT_FALSE(ReplyHex.empty());
    reader().Control("short");
    form().Send(L"cf");
    EXPECT_EQ(ReplyHex, L"");
}

} // namespace

// The serial page against a port in memory: what arrives is logged, what the page writes is checked
// byte for byte, and the mode-switch handlers meet the replies a UHF module gives (or none).
#include "console_fixture.h"

#include "fake_port.h"
#include "serial_page_log.h"

#include <console_core/hex_text.h>

#include <framework/dialogs.h>
#include <serial/comm.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers each frame written with the reply set for its command byte (the third byte), as the module
// on the other end of the line would.
class ReplyingPort : public TFakePort {
public:
    // A missing reply removes the command's entry, so a write of that command gets no answer; a
    // reply given is sent back as one block.
    void SetReply(std::uint8_t command, std::optional<Bytes> reply) {
        if (reply)
            SetReplyBlocks(command, {std::move(*reply)});
        else
            SetReplyBlocks(command, {});
    }
    // The answer as it arrives: one block after another.
    void SetReplyBlocks(std::uint8_t command, std::vector<Bytes> blocks) {
        // WriteFile reads this map during a write while the test thread may be changing it, so
        // both sides take the lock.
        std::lock_guard lock(mutex_);
        // An empty list erases the entry instead of storing it, so a command set to no reply finds
        // nothing in WriteFile and nothing is received.
        if (!blocks.empty())
            replies_[command] = std::move(blocks);
        else
            replies_.erase(command);
    }
    // The write goes through the base port first. Only then is the reply looked up by the frame's
    // third byte, so each reply follows the frame that asks for it.
    BOOL WriteFile(HANDLE port, const void* buffer, DWORD count, DWORD* done,
                   OVERLAPPED* overlapped) override {
        // The base port records the bytes, so Written() holds everything sent, including writes
        // that get no reply.
        const BOOL written = TFakePort::WriteFile(port, buffer, count, done, overlapped);
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        std::vector<Bytes> blocks;
        // At least three bytes are needed to index the command byte. A failed write gets no reply,
        // as from a module that never received it.
        if (written && count >= 3) {
            std::lock_guard lock(mutex_);
            // The blocks are copied out under the lock, so Receive below runs without holding it.
            if (auto found = replies_.find(bytes[2]); found != replies_.end()) blocks = found->second;
        }
        // Each block is received separately, so a reply split over two blocks arrives in two
        // pieces, as it would on the line.
        for (const Bytes& block : blocks) Receive(block);
        return written;
    }

private:
    std::mutex mutex_;
    // Keyed by command byte; the value is the answer in arrival order, one entry per block.
    std::map<std::uint8_t, std::vector<Bytes>> replies_;
};

// A module frame: start, type, command, parameter length, parameters, checksum, end.
Bytes ModuleFrame(std::uint8_t type, std::uint8_t command, const Bytes& parameters) {
    // The length is two bytes, high then low. Four parameters give 00 04, and none gives 00 00,
    // which the "no code" cases use.
    Bytes frame{0xBB, type, command, static_cast<std::uint8_t>(parameters.size() >> 8),
                static_cast<std::uint8_t>(parameters.size() & 0xFF)};
    frame.insert(frame.end(), parameters.begin(), parameters.end());
    // The sum starts at index 1, so it covers type, command, both length bytes and the parameters
    // but not the 0xBB start byte. Only its low byte is kept.
    unsigned sum = 0;
    for (std::size_t i = 1; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    // For ModuleReply(0xC2, 0x00): 01+C2+00+01+00 = C4, giving BB 01 C2 00 01 00 C4 7E.
    frame.push_back(0x7E);
    return frame;
}

// A module reply: type 01, the command, one parameter byte (the code).
Bytes ModuleReply(std::uint8_t command, std::uint8_t code) {
    // For example, (0xC1, 0x02) sums 01+C1+00+01+02 = C5 and gives BB 01 C1 00 01 02 C5 7E.
    return ModuleFrame(0x01, command, {code});
}

// A tag the module in an active mode reports by itself (type 02, inventory 22), as a reader sent it.
const Bytes TagReport{0xBB, 0x02, 0x22, 0x00, 0x11, 0xC8, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x1D, 0x8C, 0xD7, 0x7E};

// Appends the parts in the order given, so several frames can share one received block.
Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Each test runs the form's serial page over port_ instead of a system COM port. The port is FAKE1
// at 9600 baud, with the same radio choices and sector boxes every time.
class SerialPage : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        TComm& comm = *form().Comm1;
        // Any port still open is closed before the API is swapped, so the next open goes through
        // port_.
        comm.ClosePort();
        comm.SetCommsApi(port_);
        comm.SetCommName(String(L"FAKE1"));
        comm.SetBaudRate(9600);
        form().Button1->SetEnabled(false);
        form().Button2->SetEnabled(true);
        form().RadioButton39->SetChecked(true);
        form().RadioButton37->SetChecked(true);
        // These four sector boxes make the memory-mode frame's seven parameter bytes: 03, 5E 21 9C
        // 47, 00, 08. The page sums them with 00 C9 00 07 to 0x23D and writes its low byte 3D.
        form().Edit69->SetText(L"03");
        form().Edit70->SetText(L"5E 21 9C 47");
        form().Edit71->SetText(L"00");
        form().Edit72->SetText(L"08");
        form().Edit6->SetText(L"20");
        // The last received block is global. Clearing it keeps a block from an earlier test from
        // satisfying a wait in this one.
        SerialRxHex.clear();
    }
    void TearDown() override {
        form().Comm1->ClosePort();
        // The system API is put back so tests of other fixtures open real ports.
        form().Comm1->SetCommsApi(TCommsApi::System());
        ConsoleTest::TearDown();
    }
    void Open() {
        form().Button1Click(form().Button1);
        // A failed ASSERT here returns only from this helper, not from the calling test.
        ASSERT_NE(form().Comm1->Handle(), nullptr);
    }
    // Everything written so far, once at least `count` bytes are there.
    Bytes WrittenOnce(std::size_t count) {
        // The writes leave through the component's worker, so the test pumps messages until enough
        // bytes are there. If the wait runs out, the short buffer is returned and shows up in the
        // caller's comparison.
        PumpUntil([&] { return port_.Written().size() >= count; });
        return port_.Written();
    }
    // The frame a handler writes and what it logs, with the received reply's line.
    void ExpectExchange(const std::function<void()>& click, const Bytes& frame,
                        const std::optional<Bytes>& reply, const std::vector<std::wstring>& lines) {
        // Only bytes written after this point belong to the click, so earlier writes on the same
        // port are cut off below.
        const std::size_t before = port_.Written().size();
        form().RichEdit1->Clear();
        click();
        const Bytes written = port_.Written();
        EXPECT_EQ(Bytes(written.begin() + static_cast<std::ptrdiff_t>(before), written.end()), frame);
        EXPECT_EQ(LogText(), ExpectedLog(WithReplyLine(lines, reply)));
        EXPECT_TRUE(ReportedExceptions().empty());
    }

    ReplyingPort port_;
};

// Opening disables Open and enables Close; closing clears the handle and swaps them back.
TEST_F(SerialPage, OpenAndCloseToggleTheButtons) {
    Open();
    EXPECT_FALSE(form().Button1->Enabled());
    EXPECT_TRUE(form().Button2->Enabled());

    form().Button2Click(form().Button2);
    EXPECT_EQ(form().Comm1->Handle(), nullptr);
    EXPECT_TRUE(form().Button1->Enabled());
    EXPECT_FALSE(form().Button2->Enabled());
}

// Choosing a rate while open reopens at once. The last DCB given to the port must carry the new
// rate, and the port must stay open with Open still disabled.
TEST_F(SerialPage, ChoosingABaudRateReopensThePortAtThatRate) {
    Open();
    form().ComboBox2->SetItemIndex(form().ComboBox2->Items()->IndexOf(L"115200"));
    form().ComboBox2Change(form().ComboBox2);

    EXPECT_NE(form().Comm1->Handle(), nullptr);
    EXPECT_EQ(form().Comm1->BaudRate(), 115200u);
    ASSERT_FALSE(port_.CommStates().empty());
    EXPECT_EQ(port_.CommStates().back().BaudRate, 115200u);
    EXPECT_FALSE(form().Button1->Enabled());
}

// The "No Com Port" entry is still turned into a device name, and opening it raises ECommsError.
// The earlier open port is closed and the buttons are left for opening again.
TEST_F(SerialPage, ChoosingNoComPortFailsAndLeavesOpenEnabled) {
    Open();
    form().ComboBox1->Items()->Clear();
    form().ComboBox1->Items()->Add(L"No Com Port");
    form().ComboBox1->SetItemIndex(0);

    try {
        form().ComboBox1Change(form().ComboBox1);
        FAIL() << "no error raised";
    } catch (const ECommsError& e) {
        EXPECT_EQ(e.Message(), L"the com is not exist!...");
    }
    EXPECT_EQ(form().Comm1->CommName(), L"\\\\.\\No Com Port");
    EXPECT_EQ(form().Comm1->Handle(), nullptr);
    EXPECT_TRUE(form().Button1->Enabled());
    EXPECT_FALSE(form().Button2->Enabled());
}

// The handler is called directly, without an open port. Each block overwrites SerialRxHex with two
// uppercase hex digits per byte and no separators. A single 00 and a 7E inside a block are kept.
TEST_F(SerialPage, EachReceivedBlockReplacesTheLastAndIsLogged) {
    struct Case {
        Bytes block;
        const wchar_t* hex;
    };
    const Case cases[] = {
        {{0x01, 0xAB, 0x7E}, L"01AB7E"},
        {{0x00}, L"00"},
        {{0xFF, 0x0A, 0xB0, 0x7E, 0x5C}, L"FF0AB07E5C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block.size() << " bytes");
        form().RichEdit1->Clear();
        Bytes block = c.block;
        form().Comm1ReceiveData(form().Comm1, block.data(), static_cast<std::uint16_t>(block.size()));
        EXPECT_EQ(SerialRxHex, c.hex);
        EXPECT_EQ(LogText(), ExpectedLog({String(L"232RX Data..\r") + c.hex}));
    }
}

// Here the block comes through the component's reader and the message queue, so the test must pump
// before SerialRxHex changes.
TEST_F(SerialPage, ABlockFromTheLineReachesTheLogThroughTheComponent) {
    Open();
    port_.Receive({0xBB, 0x02, 0x22});
    ASSERT_TRUE(PumpUntil([] { return !SerialRxHex.empty(); }));
    EXPECT_EQ(SerialRxHex, L"BB0222");
    EXPECT_EQ(LogText(), ExpectedLog({L"232RX Data..\rBB0222"}));
}

// Lowercase digits are accepted. Characters that are not hex digits are skipped, and digits pair
// across them, so "x1-2 ,3g" gives 12. A lone last digit is dropped, as in "ABC", which gives AB.
TEST_F(SerialPage, SendTextGoesOutAsTheBytesOfItsHexPairs) {
    struct Case {
        const wchar_t* text;
        Bytes bytes;
    };
    const Case cases[] = {
        {L"BB 00 C2 00 01 00 C3 7E", {0xBB, 0x00, 0xC2, 0x00, 0x01, 0x00, 0xC3, 0x7E}},
        {L"bb00c2", {0xBB, 0x00, 0xC2}},
        {L"ABC", {0xAB}},
        {L"x1-2 ,3g", {0x12}},
    };
    Open();
    // Written() keeps every byte since the open, so the expected bytes add up case by case.
    Bytes expected;
    for (const Case& c : cases) {
        form().Send232HEX(c.text);
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(WrittenOnce(expected.size()), expected) << "after " << String(c.text);
    }
}

TEST_F(SerialPage, ATextLongerThanOneWriteIsRefusedWhole) {
    Open();
    String longest;
    // 50001 pairs, 50001 bytes: the largest text this test shows going out whole.
    for (int i = 0; i < 50001; ++i) longest += L"5A";
    // 50002 bytes is refused as a whole. The next send of 7E must be the only byte written, which
    // shows nothing of the long text went out.
    form().Send232HEX(longest + L"5A");
    form().Send232HEX(L"7E");
    const Bytes written = WrittenOnce(1);
    EXPECT_EQ(written, Bytes{0x7E});

    form().Send232HEX(longest);
    EXPECT_EQ(WrittenOnce(1 + 50001).size(), 1u + 50001u);
}

// Each case closes and reopens the port, so a case that closes it does not affect the next. The
// switch frame is always BB 00 C2 00 01 00 C3 7E, where C3 = 00+C2+00+01+00.
TEST_F(SerialPage, UsbHidSwitchReportsTheReplyCode) {
    struct Case {
        const char* name;
        std::optional<Bytes> reply;
        std::vector<std::wstring> log;
        bool closed;
    };
    const Case cases[] = {
        {"success", ModuleReply(0xC2, 0x00), {L"USB_HID setting success   {t}\r\n"}, true},
        {"refused",
         ModuleReply(0xC2, 0x01),
         {L"USB_HID setting false   {t}", L"The module refused the switch to USB HID\r\n"},
         false},
        {"other code", ModuleReply(0xC2, 0x05), {L"data error,please check data..   {t}\r\n"}, false},
        {"no code", ModuleFrame(0x01, 0xC2, {}), {L"data error,please check data..   {t}\r\n"}, false},
        {"no reply", std::nullopt, {L"Data error,no data recevice..   {t}\r\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form().Comm1->ClosePort();
        port_.SetReply(0xC2, c.reply);
        Open();
        ExpectExchange([&] { form().Button76Click(form().Button76); },
                       {0xBB, 0x00, 0xC2, 0x00, 0x01, 0x00, 0xC3, 0x7E}, c.reply, c.log);
        // Only code 00 closes the port and re-enables Open. Refusal, unknown codes, a frame
        // without a code and silence all leave it open.
        EXPECT_EQ(form().Comm1->Handle() == nullptr, c.closed);
        EXPECT_EQ(form().Button1->Enabled(), c.closed);
    }
}

TEST_F(SerialPage, TheReplyIsFoundAmongTheModulesReports) {
    const Bytes success = ModuleReply(0xC2, 0x00);
    const Bytes refused = ModuleReply(0xC2, 0x01);
    const std::wstring successLine = L"USB_HID setting success   {t}\r\n";
    const std::wstring noReplyLine = L"Data error,no data recevice..   {t}\r\n";
    Bytes badSum = refused;
    // Byte 6 is the refusal's checksum: C5 becomes 3A, so that frame must be rejected and the
    // success after it taken.
    badSum[6] ^= 0xFF;
    // A report whose EPC holds the bytes of a refusal: no frame of its own.
    const Bytes hiding = ModuleFrame(0x02, 0x22, Joined({{0xC8, 0x30, 0x00}, refused}));
    struct Case {
        const char* name;
        std::vector<Bytes> blocks;
        std::wstring line;
    };
    // Split at byte 3 in "over two blocks", so the reply's header and its rest arrive in different
    // blocks. "The first of two" shows that the earliest valid reply decides.
    const Case cases[] = {
        {"a report before it", {Joined({TagReport, success})}, successLine},
        {"a report after it", {Joined({success, TagReport})}, successLine},
        {"between reports", {Joined({TagReport, success, TagReport})}, successLine},
        {"over two blocks",
         {Joined({TagReport, Bytes(success.begin(), success.begin() + 3)}),
          Joined({Bytes(success.begin() + 3, success.end()), TagReport})},
         successLine},
        {"in a later block", {TagReport, TagReport, success}, successLine},
        {"behind a frame that only looks like one", {Joined({hiding, success})}, successLine},
        {"behind a refusal with a wrong sum", {Joined({badSum, success})}, successLine},
        {"the first of two",
         {Joined({refused, TagReport, success})},
         L"USB_HID setting false   {t}\nThe module refused the switch to USB HID\r\n"},
        {"reports alone", {TagReport, TagReport}, noReplyLine},
        {"a reply to another command", {ModuleReply(0xC1, 0x00)}, noReplyLine},
        {"a reply cut short", {Bytes(success.begin(), success.end() - 1)}, noReplyLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form().Comm1->ClosePort();
        port_.SetReplyBlocks(0xC2, c.blocks);
        Open();
        form().RichEdit1->Clear();
        form().Button76Click(form().Button76);
        EXPECT_EQ(LogText(), ExpectedLog(WithReplyLines({c.line}, c.blocks)));
        // The port is closed exactly in the cases that log success.
        EXPECT_EQ(form().Comm1->Handle() == nullptr, c.line == successLine);
    }

    // The work-mode switch reads its reply the same way.
    form().Comm1->ClosePort();
    Open();
    form().RadioButton41->SetChecked(true);
    // Code 02 is the multiple-cards mode chosen by RadioButton41, so the reply in the first block,
    // after a report, counts as success.
    const std::vector<Bytes> blocks{Joined({TagReport, ModuleReply(0xC1, 0x02)}), TagReport};
    port_.SetReplyBlocks(0xC1, blocks);
    form().RichEdit1->Clear();
    form().Button75Click(form().Button75);
    EXPECT_EQ(LogText(), ExpectedLog(WithReplyLines(
                             {L"Set Active search for EPC number of multiple cards Success   {t}"}, blocks)));
}

// The success reply is received before the click. The handler must drop it and wait for a new one,
// so the result is "no data" and the port stays open.
TEST_F(SerialPage, AnEarlierBlockIsNotTakenForTheReply) {
    Open();
    Bytes success = ModuleReply(0xC2, 0x00);
    form().Comm1ReceiveData(form().Comm1, success.data(), static_cast<std::uint16_t>(success.size()));
    ExpectExchange([&] { form().Button76Click(form().Button76); },
                   {0xBB, 0x00, 0xC2, 0x00, 0x01, 0x00, 0xC3, 0x7E}, std::nullopt,
                   {L"Data error,no data recevice..   {t}\r\n"});
    EXPECT_NE(form().Comm1->Handle(), nullptr);

    Bytes passive = ModuleReply(0xC1, 0x00);
    form().Comm1ReceiveData(form().Comm1, passive.data(), static_cast<std::uint16_t>(passive.size()));
    ExpectExchange([&] { form().Button75Click(form().Button75); },
                   {0xBB, 0x00, 0xC1, 0x00, 0x01, 0x01, 0xC3, 0x7E}, std::nullopt,
                   {L"Data error,no data recevice..   {t}\r\n"});
}

// Both workers fail as a vanished device fails them, each posting a hang-up: the loss is told once.
TEST_F(SerialPage, ALostPortIsLoggedOnceAndClosed) {
    Open();
    form().RichEdit1->Clear();
    // The writer's WriteFile fails and the pending read completes with the same error. The next
    // send therefore makes both workers fail, and each posts a hang-up.
    port_.Fail(TCall::WriteFile, TRole::Writer, ERROR_ACCESS_DENIED);
    ASSERT_TRUE(port_.WaitForPendingRead(5000));
    port_.CompleteReadWithError(ERROR_ACCESS_DENIED);
    form().Send232HEX(L"01 02");
    // Both hang-ups are posted before either is handled.
    ASSERT_TRUE(port_.WaitThreadEnded(TRole::Reader, 5000));
    ASSERT_TRUE(port_.WaitThreadEnded(TRole::Writer, 5000));
    ASSERT_TRUE(PumpUntil([&] { return form().Comm1->Handle() == nullptr; }));
    // This handles the second hang-up, which must not add a second "lost" line.
    Application->ProcessMessages();

    EXPECT_EQ(LogText(), ExpectedLog({L"Serial port FAKE1 lost, port closed   {t}\r\n"}));
    EXPECT_FALSE(port_.PortOpen());
    EXPECT_TRUE(form().Button1->Enabled());
    EXPECT_FALSE(form().Button2->Enabled());
    EXPECT_TRUE(ReportedExceptions().empty());
}

// The old port failed, but its hang-up is still queued when a new baud rate reopens the port in one
// go: the reopened port stays open and nothing is logged lost.
TEST_F(SerialPage, ReopeningOnANewRateIsNotUndoneByTheOldPortsHangup) {
    Open();
    form().RichEdit1->Clear();
    ASSERT_TRUE(port_.WaitForPendingRead(5000));
    // The reader fails and its thread ends, but its hang-up stays queued: nothing pumps messages
    // before the rate change below.
    port_.CompleteReadWithError(ERROR_ACCESS_DENIED);
    ASSERT_TRUE(port_.WaitThreadEnded(TRole::Reader, 5000));

    form().ComboBox2->SetItemIndex(form().ComboBox2->Items()->IndexOf(L"115200"));
    form().ComboBox2Change(form().ComboBox2);
    // The old port's hang-up is handled only now, after the reopen. It must leave the new port
    // open and log nothing.
    Application->ProcessMessages();

    EXPECT_NE(form().Comm1->Handle(), nullptr);
    EXPECT_TRUE(port_.PortOpen());
    EXPECT_FALSE(form().Button1->Enabled());
    EXPECT_TRUE(form().Button2->Enabled());
    EXPECT_EQ(LogText(), L"");
    EXPECT_TRUE(ReportedExceptions().empty());
}

TEST_F(SerialPage, WithThePortClosedTheSwitchFindsNoReply) {
    // With no open port nothing is written, shown by the empty frame, and the handler reports that
    // no data came.
    ExpectExchange([&] { form().Button76Click(form().Button76); }, {}, std::nullopt,
                   {L"Data error,no data recevice..   {t}\r\n"});
}

// Blocks already there are drained before the frame goes out, but a port that keeps reporting
// does not hold the switch.
TEST_F(SerialPage, TheSwitchIsNotHeldByAStreamOfMessages) {
    MessageStream stream(3000); // 3 s if the drain took it all
    stream.Start();
    ExpectExchange([&] { form().Button76Click(form().Button76); }, {}, std::nullopt,
                   {L"Data error,no data recevice..   {t}\r\n"});
    // Fewer than half the stream's messages handled means the handler's drain returned instead of
    // running until the stream was exhausted.
    EXPECT_LT(stream.Handled(), stream.Length() / 2) << "held until the stream ended";
}

// Each mode's frame carries its code as the one parameter: single 01 (sum C3), passive 00 (C2),
// multiple 02 (C4), tid 03 (C5). Memory mode uses command C9 with the sector boxes' seven bytes.
TEST_F(SerialPage, WorkModeSwitchReportsWhatTheModuleSays) {
    const std::wstring single = L"Active search for EPC number of single card";
    const Bytes singleFrame{0xBB, 0x00, 0xC1, 0x00, 0x01, 0x01, 0xC3, 0x7E};
    const Bytes memoryFrame{0xBB, 0x00, 0xC9, 0x00, 0x07, 0x03, 0x5E,
                            0x21, 0x9C, 0x47, 0x00, 0x08, 0x3D, 0x7E};
    const std::wstring memoryText = L"BB 00 C9 00 07 035E 21 9C 4700083D7E";
    struct Case {
        const char* name;
        TRadioButton* TForm1::*button;
        Bytes frame;
        std::optional<Bytes> reply;
        std::vector<std::wstring> log;
    };
    // A reply counts as success only when its code equals the chosen mode's code. 89 adds the
    // module's error text. 0A adds an empty line. 05 and a frame without a code log only the
    // "false" line.
    const Case cases[] = {
        {"single",
         &TForm1::RadioButton39,
         singleFrame,
         ModuleReply(0xC1, 0x01),
         {L"Set " + single + L" Success   {t}"}},
        {"passive",
         &TForm1::RadioButton40,
         {0xBB, 0x00, 0xC1, 0x00, 0x01, 0x00, 0xC2, 0x7E},
         ModuleReply(0xC1, 0x00),
         {L"Set Passive reader mode Success   {t}"}},
        {"multiple",
         &TForm1::RadioButton41,
         {0xBB, 0x00, 0xC1, 0x00, 0x01, 0x02, 0xC4, 0x7E},
         ModuleReply(0xC1, 0x02),
         {L"Set Active search for EPC number of multiple cards Success   {t}"}},
        {"tid",
         &TForm1::RadioButton42,
         {0xBB, 0x00, 0xC1, 0x00, 0x01, 0x03, 0xC5, 0x7E},
         ModuleReply(0xC1, 0x03),
         {L"Set Active read TID number Success   {t}"}},
        {"memory",
         &TForm1::RadioButton43,
         memoryFrame,
         ModuleReply(0xC9, 0x03),
         {memoryText, L"Set Active read memory sector Success   {t}"}},
        {"error code",
         &TForm1::RadioButton39,
         singleFrame,
         ModuleReply(0xC1, 0x89),
         {L"Set " + single + L"false   {t}",
          L"The parameter of the command or the Format of the command Erro...\r\n"}},
        {"error code with letters",
         &TForm1::RadioButton39,
         singleFrame,
         ModuleReply(0xC1, 0x0A),
         {L"Set " + single + L"false   {t}", L"\r\n"}},
        {"code of no mode",
         &TForm1::RadioButton39,
         singleFrame,
         ModuleReply(0xC1, 0x05),
         {L"Set " + single + L"false   {t}"}},
        {"no code",
         &TForm1::RadioButton39,
         singleFrame,
         ModuleFrame(0x01, 0xC1, {}),
         {L"Set " + single + L"false   {t}"}},
        {"no reply",
         &TForm1::RadioButton39,
         singleFrame,
         std::nullopt,
         {L"Data error,no data recevice..   {t}\r\n"}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (form().*c.button)->SetChecked(true);
        // The reply is keyed by the frame's command byte, C1 or C9, and cleared after the case, so
        // a later case never receives it.
        port_.SetReply(c.frame[2], c.reply);
        ExpectExchange([&] { form().Button75Click(form().Button75); }, c.frame, c.reply, c.log);
        port_.SetReply(c.frame[2], std::nullopt);
    }
}

TEST_F(SerialPage, SendButtonWritesTheBoxToTheUsbReader) {
    form().Memo1->Lines()->SetText(L"AA 00 01 c0 c1 BB");
    form().Edit6->SetText(L"10");
    // The box's third byte is 01. Had the box gone out on the serial line, this reply would have
    // come back, so the empty Written() shows it went only to the reader.
    port_.SetReply(0x01, Bytes{0x55});
    Open();
    form().Button3Click(form().Button3);
    EXPECT_EQ(reader().LastFrame(), "AA0001C0C1BB");
    EXPECT_EQ(reader().FrameCount(), 1);
    EXPECT_TRUE(port_.Written().empty()); // nothing of the box goes out on the serial line
}

TEST_F(SerialPage, AutomaticSendRepeatsTheBoxUntilUnticked) {
    form().Memo1->Lines()->SetText(L"AA 00 01 C0 C1 BB");
    form().Edit6->SetText(L"20");
    // Unticks the box from the message loop that the send loop's waits run.
    static TCheckBox* box = nullptr;
    box = form().CheckBox3;
    const UINT_PTR timer =
        SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR, DWORD) { box->SetChecked(false); });
    // Checking the box starts the send loop inside this call. The 400 ms timer fires from the
    // loop's own message waits, which is the only way the call returns.
    form().CheckBox3->SetChecked(true); // runs the loop until the timer unticks it
    KillTimer(nullptr, timer);

    // At least three sends in 400 ms, and the loop's flag is cleared once it stops.
    EXPECT_GE(reader().FrameCount(), 3);
    EXPECT_EQ(reader().LastFrame(), "AA0001C0C1BB");
    EXPECT_FALSE(form().AutomaticSendRunning);
}

TEST_F(SerialPage, TheSendBoxSavesAndLoadsTextFiles) {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // Per process: the suite runs again at once against other reader libraries.
    const String file = String(dir) + L"serial-page-box-" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    String title;
    bool confirm = true;
    // The hook stands in for the file dialog. It records the dialog's title, fills in the file and
    // returns confirm, so that false acts as a cancel.
    const TFileDialogHook previous = SetFileDialogHook([&](TOpenDialog& dialog) {
        title = dialog.Title();
        dialog.SetFileName(file);
        return confirm;
    });

    form().Memo1->Lines()->SetText(L"BB 00 C1 00 01 00 C2 7E\r\n01 02\r\n");
    form().Button5Click(form().Button5);
    EXPECT_EQ(title, L"保存接收数据！");
    form().Button7Click(form().Button7);
    // Button7 empties the box, so the load below must bring the lines back from the file.
    EXPECT_EQ(form().Memo1->Lines()->Count(), 0);

    form().Memo1->Lines()->SetText(L"old\r\n");
    form().Button6Click(form().Button6);
    EXPECT_EQ(title, L"载入数据！");
    // The load replaces the box's text ("old" is gone) and keeps the two saved lines.
    ASSERT_EQ(form().Memo1->Lines()->Count(), 2);
    EXPECT_EQ(form().Memo1->Lines()->Strings(0), L"BB 00 C1 00 01 00 C2 7E");
    EXPECT_EQ(form().Memo1->Lines()->Strings(1), L"01 02");

    confirm = false;
    form().Memo1->Lines()->SetText(L"kept\r\n");
    form().Button6Click(form().Button6);
    // A cancelled load leaves the box unchanged.
    EXPECT_EQ(form().Memo1->Lines()->Strings(0), L"kept");

    SetFileDialogHook(previous);
    DeleteFileW(file.c_str());
}

} // namespace

// TComm against a port in memory: every OpenPort failure, the line settings it applies, and each way a
// worker thread can fail, which a real port cannot be made to show.
#include "fake_port.h"
#include "pump.h"

#include <serial/comm.h>

#include <framework/forms.h>
#include <framework/typinfo.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr DWORD kWaitMs = 5000; // for what must happen
constexpr DWORD kQuietMs = 250; // for what must not happen

// Catches only ECommsError and returns its text; any other exception propagates. A fixed marker is
// returned when nothing throws, so EXPECT_EQ shows that case as a readable mismatch.
std::wstring MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ECommsError& e) {
        return e.Message();
    }
    return L"(no ECommsError)";
}

// In the Windows DCB layout, the DWORD right after BaudRate holds the packed bit fields (fBinary,
// fParity and the rest). Bit fields cannot be located with offsetof, so the word is copied out
// with memcpy and all flags are compared in one value.
DWORD FlagWord(const DCB& dcb) {
    DWORD word = 0;
    std::memcpy(&word, reinterpret_cast<const BYTE*>(&dcb) + offsetof(DCB, BaudRate) + sizeof(DWORD),
                sizeof word);
    return word;
}

// Each test gets a fresh fake port and a TComm wired to it. Every handler appends what it receives
// to the vectors and counters below, so tests assert on the recorded sequence after pumping
// messages.
class CommSeam : public ::testing::Test {
protected:
    void SetUp() override {
        // SetCommsApi comes before any OpenPort, so every system call the component makes reaches
        // the fake.
        comm.reset(new TComm(nullptr));
        comm->SetCommsApi(fake);
        comm->SetCommName(L"FAKE1");
        // Reading bytes[length] looks one byte past the reported length; the test expects a zero
        // there. The block is copied, because the pointer is only used inside the handler.
        comm->OnReceiveData = [this](TObject* sender, void* buffer, std::uint16_t length) {
            EXPECT_EQ(sender, comm.get());
            const auto* bytes = static_cast<const std::uint8_t*>(buffer);
            EXPECT_EQ(bytes[length], 0) << "no zero byte behind the block";
            blocks.emplace_back(bytes, bytes + length);
        };
        comm->OnReceiveError = [this](TObject*, std::uint32_t mask) { errors.push_back(mask); };
        comm->OnModemStateChange = [this](TObject*, std::uint32_t event) { modem.push_back(event); };
        comm->OnRequestHangup = [this](TObject*) { ++hangups; };
        comm->OnSendDataEmpty = [this](TObject*) { ++empties; };
    }

    // The component is destroyed first, which closes the port and ends its threads. PumpFor(0)
    // then dispatches messages still queued, so their blocks are freed before LiveBlocks is
    // checked.
    void TearDown() override {
        comm.reset();
        PumpFor(0);
        EXPECT_EQ(fake.LiveBlocks(), 0) << "blocks left allocated";
        EXPECT_FALSE(fake.PortOpen());
        EXPECT_EQ(fake.OpenEvents(), 0);
    }

    // Opens and waits until both threads are settled: the first empty-queue report, a read and a
    // comm-event wait outstanding.
    void OpenAndSettle() {
        comm->OpenPort();
        // The writer reports an empty queue once when it starts, so empties == 1 shows that it is
        // running.
        ASSERT_TRUE(PumpUntil([&] { return empties == 1; }, kWaitMs));
        ASSERT_TRUE(fake.WaitForPendingRead(kWaitMs));
        ASSERT_TRUE(fake.WaitForPendingWait(kWaitMs));
    }

    Bytes AllReceived() const {
        Bytes all;
        for (const Bytes& b : blocks) all.insert(all.end(), b.begin(), b.end());
        return all;
    }

    bool Write(const Bytes& bytes) {
        // WriteData takes a 16-bit length, so the sizes used here stay below 65536.
        return comm->WriteData(bytes.data(), static_cast<std::uint16_t>(bytes.size()));
    }

    // Written() accumulates every byte the fake accepted since it was created, so expected must
    // include earlier output.
    bool WrittenOut(const Bytes& expected) {
        return PumpUntil([&] { return fake.Written() == expected; }, kWaitMs);
    }

    // Members are destroyed in reverse order, so comm goes before fake.
    TFakePort fake; // outlives the component
    std::unique_ptr<TComm> comm;
    std::vector<Bytes> blocks;
    std::vector<std::uint32_t> errors;
    std::vector<std::uint32_t> modem;
    int hangups = 0;
    int empties = 0;
};

// --- OpenPort ----------------------------------------------------------------------------------------

struct OpenFailure {
    const char* what;
    // Sets up the failure on the fake, or changes the component, before OpenPort runs.
    std::function<void(TFakePort&, TComm&)> arrange;
    const wchar_t* message;
};

// For each case, OpenPort must throw with the given text and leave no handle, port or event open.
// Then the failure is cleared and the same component must open at once. A missing device and an
// access-denied CreateFile share one message.
TEST_F(CommSeam, EveryOpenFailureHasItsTextAndLeavesNothingOpen) {
    const OpenFailure cases[] = {
        {"no such device", [](TFakePort&, TComm& c) { c.SetCommName(L"NOPE"); }, L"the com is not exist!..."},
        {"device in use",
         [](TFakePort& f, TComm&) { f.Fail(TCall::CreateFileA, TRole::Main, ERROR_ACCESS_DENIED); },
         L"the com is not exist!..."},
        {"not a character device", [](TFakePort& f, TComm&) { f.SetFileType(FILE_TYPE_DISK); },
         L"File handle is not a comm handle "},
        {"queues refused",
         [](TFakePort& f, TComm&) { f.Fail(TCall::SetupComm, TRole::Main, ERROR_GEN_FAILURE); },
         L"Cannot setup comm buffer"},
        {"no close event",
         [](TFakePort& f, TComm&) { f.Fail(TCall::CreateEventA, TRole::Main, ERROR_NO_SYSTEM_RESOURCES); },
         L"Unable to create event"},
        {"no reader", [](TFakePort& f, TComm&) { f.Fail(TCall::CreateThread, TRole::Reader, 0); },
         L"Unable to create read thread"},
        {"no writer", [](TFakePort& f, TComm&) { f.Fail(TCall::CreateThread, TRole::Writer, 0); },
         L"Unable to create write thread"},
    };
    for (const OpenFailure& c : cases) {
        SCOPED_TRACE(c.what);
        // Failures set on the shared fake stay until ClearFailures, so each case clears them
        // before the next.
        c.arrange(fake, *comm);
        EXPECT_EQ(MessageOf([&] { comm->OpenPort(); }), c.message);
        EXPECT_EQ(comm->Handle(), nullptr);
        EXPECT_FALSE(fake.PortOpen());
        EXPECT_EQ(fake.OpenEvents(), 0);

        // Nothing is left behind that would stop the same port opening at once.
        fake.ClearFailures();
        // Restores the file type, which the "not a character device" case changed.
        fake.SetFileType(FILE_TYPE_CHAR);
        comm->SetCommName(L"FAKE1");
        // Each successful open adds one empty-queue report, so counting from the current value
        // works in every iteration.
        const int before = empties;
        comm->OpenPort();
        EXPECT_NE(comm->Handle(), nullptr);
        EXPECT_TRUE(PumpUntil([&] { return empties == before + 1; }, kWaitMs));
        comm->ClosePort();
    }
    // Neither the failed opens nor the explicit closes may raise OnRequestHangup.
    EXPECT_EQ(hangups, 0);
}

TEST_F(CommSeam, SecondOpenPortFailsAndTheOpenPortKeepsWorking) {
    OpenAndSettle();
    // The second OpenPort throws but keeps the first handle, and reading and writing still work on
    // it afterwards.
    HANDLE port = comm->Handle();
    EXPECT_EQ(MessageOf([&] { comm->OpenPort(); }), L"This serial port already opened");
    EXPECT_EQ(comm->Handle(), port);

    fake.Receive({1, 2, 3});
    EXPECT_TRUE(PumpUntil([&] { return blocks.size() == 1; }, kWaitMs));
    EXPECT_TRUE(Write({4, 5}));
    EXPECT_TRUE(WrittenOut({4, 5}));
}

TEST_F(CommSeam, ClosePortWhenClosedOrTwiceIsHarmless) {
    // Closing a port that was never opened makes no PurgeComm call. A second close after a real
    // one adds none either.
    comm->ClosePort();
    EXPECT_EQ(fake.Calls(TCall::PurgeComm), 0);
    OpenAndSettle();
    comm->ClosePort();
    EXPECT_EQ(comm->Handle(), nullptr);
    // Close must cancel the reader's read and comm-event wait before both threads end.
    EXPECT_FALSE(fake.ReadPending()) << "the reader left its read outstanding";
    EXPECT_FALSE(fake.WaitPending()) << "the reader left its comm-event wait outstanding";
    EXPECT_TRUE(fake.ThreadEnded(TRole::Reader));
    EXPECT_TRUE(fake.ThreadEnded(TRole::Writer));
    const int purges = fake.Calls(TCall::PurgeComm);
    comm->ClosePort();
    EXPECT_EQ(fake.Calls(TCall::PurgeComm), purges);
    EXPECT_FALSE(fake.PortOpen());
    EXPECT_EQ(fake.OpenEvents(), 0);
}

TEST_F(CommSeam, DriverThatRefusesTheSettingsStillOpens) {
    // OpenPort ignores failures of SetCommState and SetCommTimeouts and opens with whatever the
    // driver kept, even with a baud rate of 12345678.
    fake.Fail(TCall::SetCommState, TRole::Any, ERROR_INVALID_PARAMETER);
    fake.Fail(TCall::SetCommTimeouts, TRole::Any, ERROR_INVALID_PARAMETER);
    comm->SetBaudRate(12345678);
    OpenAndSettle();
    EXPECT_NE(comm->Handle(), nullptr);
}

// --- line settings -----------------------------------------------------------------------------------

TEST_F(CommSeam, OpenAppliesTimeoutsThenTheLineSettings) {
    // Timeouts set while closed are only stored; open sends all five in a single SetCommTimeouts
    // call.
    comm->SetReadIntervalTimeout(100);
    comm->SetReadTotalTimeoutMultiplier(7);
    comm->SetReadTotalTimeoutConstant(8);
    comm->SetWriteTotalTimeoutMultiplier(9);
    comm->SetWriteTotalTimeoutConstant(10);
    OpenAndSettle();
    ASSERT_EQ(fake.CommTimeouts().size(), 1u);
    const COMMTIMEOUTS t = fake.CommTimeouts()[0];
    EXPECT_EQ(t.ReadIntervalTimeout, 100u);
    EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 7u);
    EXPECT_EQ(t.ReadTotalTimeoutConstant, 8u);
    EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 9u);
    EXPECT_EQ(t.WriteTotalTimeoutConstant, 10u);

    // CommStates records each SetCommState call; open makes exactly one.
    ASSERT_EQ(fake.CommStates().size(), 1u);
    const DCB dcb = fake.CommStates()[0];
    // The constructor's defaults; fAbortOnError, which the driver had set, is cleared.
    EXPECT_EQ(FlagWord(dcb), 0x1391u);
    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.XonLim, 500);
    EXPECT_EQ(dcb.XoffLim, 500);
    EXPECT_EQ(dcb.XonChar, 0x11);
    EXPECT_EQ(dcb.XoffChar, 0x13);
    EXPECT_EQ(dcb.ErrorChar, 0);
    // What the component does not own keeps the driver's values.
    EXPECT_EQ(dcb.EofChar, 0x1A);
    EXPECT_EQ(dcb.EvtChar, 0x7E);
}

struct LineSetting {
    const char* what;
    std::function<void(TComm&)> set;
    std::function<void(const DCB&)> check;
};

// Each case uses its own fake and component, so exactly one SetCommState is recorded and no case
// sees another's settings.
TEST_F(CommSeam, EachLineSettingReachesTheDcb) {
    const LineSetting cases[] = {
        {"the forms' values",
         [](TComm& c) {
             // Four flags change from their defaults; the whole flag word is compared, so any
             // other flag that moved would show.
             c.SetParityCheck(true);
             c.SetTxContinueOnXoff(false);
             c.SetOutx_XonXoffFlow(false);
             c.SetInx_XonXoffFlow(false);
         },
         [](const DCB& d) { EXPECT_EQ(FlagWord(d), 0x1013u); }},
        {"DTR handshake", [](TComm& c) { c.SetDtrControl(TDtrControl::DtrHandshake); },
         [](const DCB& d) { EXPECT_EQ(d.fDtrControl, DTR_CONTROL_HANDSHAKE); }},
        {"DTR off", [](TComm& c) { c.SetDtrControl(TDtrControl::DtrDisable); },
         [](const DCB& d) { EXPECT_EQ(d.fDtrControl, DTR_CONTROL_DISABLE); }},
        {"RTS handshake", [](TComm& c) { c.SetRtsControl(TRtsControl::RtsHandshake); },
         [](const DCB& d) { EXPECT_EQ(d.fRtsControl, RTS_CONTROL_HANDSHAKE); }},
        {"RTS toggle", [](TComm& c) { c.SetRtsControl(TRtsControl::RtsTransmissionAvailable); },
         [](const DCB& d) { EXPECT_EQ(d.fRtsControl, RTS_CONTROL_TOGGLE); }},
        {"RTS off", [](TComm& c) { c.SetRtsControl(TRtsControl::RtsDisable); },
         [](const DCB& d) { EXPECT_EQ(d.fRtsControl, RTS_CONTROL_DISABLE); }},
        {"the other flags",
         [](TComm& c) {
             c.SetOutx_CtsFlow(true);
             c.SetOutx_DsrFlow(true);
             c.SetDsrSensitivity(true);
             c.SetReplaceWhenParityError(true);
             c.SetIgnoreNullChar(true);
         },
         [](const DCB& d) {
             EXPECT_TRUE(d.fOutxCtsFlow);
             EXPECT_TRUE(d.fOutxDsrFlow);
             EXPECT_TRUE(d.fDsrSensitivity);
             // ReplaceWhenParityError maps to fErrorChar and IgnoreNullChar to fNull.
             // fAbortOnError stays clear even with these set.
             EXPECT_TRUE(d.fErrorChar);
             EXPECT_TRUE(d.fNull);
             EXPECT_FALSE(d.fAbortOnError);
         }},
        {"five data bits, even parity, two stop bits",
         [](TComm& c) {
             c.SetByteSize(TByteSize::_5);
             c.SetParity(TParity::Even);
             c.SetStopBits(TStopBits::_2);
         },
         [](const DCB& d) {
             EXPECT_EQ(d.ByteSize, 5);
             EXPECT_EQ(d.Parity, EVENPARITY);
             EXPECT_EQ(d.StopBits, TWOSTOPBITS);
         }},
        {"space parity, 1.5 stop bits",
         [](TComm& c) {
             c.SetParity(TParity::Space);
             c.SetStopBits(TStopBits::_1_5);
         },
         [](const DCB& d) {
             EXPECT_EQ(d.Parity, SPACEPARITY);
             EXPECT_EQ(d.StopBits, ONE5STOPBITS);
         }},
        {"limits and characters",
         [](TComm& c) {
             c.SetXonLimit(100);
             c.SetXoffLimit(200);
             c.SetXonChar(0x01);
             c.SetXoffChar(0x02);
             // ReplacedChar becomes the DCB's ErrorChar.
             c.SetReplacedChar(0x3F);
         },
         [](const DCB& d) {
             EXPECT_EQ(d.XonLim, 100);
             EXPECT_EQ(d.XoffLim, 200);
             EXPECT_EQ(d.XonChar, 0x01);
             EXPECT_EQ(d.XoffChar, 0x02);
             EXPECT_EQ(d.ErrorChar, 0x3F);
         }},
    };
    for (const LineSetting& c : cases) {
        SCOPED_TRACE(c.what);
        TFakePort port;
        {
            TComm subject(nullptr);
            subject.SetCommsApi(port);
            subject.SetCommName(L"FAKE1");
            c.set(subject);
            subject.OpenPort();
            ASSERT_EQ(port.CommStates().size(), 1u);
            c.check(port.CommStates()[0]);
        }
        // The component has already been destroyed in the block above; this dispatches its
        // leftover posted messages before the next case.
        PumpFor(0);
    }
}

// While the port is open, a changed line setting or timeout is re-applied at once with a full
// SetCommState or SetCommTimeouts. A value equal to the stored one sends nothing. Parity and name
// are only stored.
TEST_F(CommSeam, SettingsChangedWhileOpenAreAppliedAtOnceExceptParityAndName) {
    OpenAndSettle();
    ASSERT_EQ(fake.CommStates().size(), 1u);

    // ReadIntervalTimeout defaults to 100, so this call is a no-op as well.
    comm->SetBaudRate(9600); // unchanged value: nothing
    comm->SetReadIntervalTimeout(100);
    EXPECT_EQ(fake.CommStates().size(), 1u);
    EXPECT_EQ(fake.CommTimeouts().size(), 1u);

    comm->SetParity(TParity::Odd);
    comm->SetCommName(L"ELSEWHERE");
    EXPECT_EQ(fake.CommStates().size(), 1u);

    comm->SetBaudRate(115200);
    // The re-apply triggered by the baud rate carries the parity stored earlier.
    ASSERT_EQ(fake.CommStates().size(), 2u);
    EXPECT_EQ(fake.CommStates()[1].BaudRate, 115200u);
    EXPECT_EQ(fake.CommStates()[1].Parity, ODDPARITY) << "a re-apply carries the stored parity";

    comm->SetWriteTotalTimeoutConstant(50);
    ASSERT_EQ(fake.CommTimeouts().size(), 2u);
    EXPECT_EQ(fake.CommTimeouts()[1].WriteTotalTimeoutConstant, 50u);

    comm->ClosePort();
    // Once closed, setters only store; the getter still returns the new value.
    comm->SetBaudRate(19200); // closed: stored only
    EXPECT_EQ(fake.CommStates().size(), 2u);
    EXPECT_EQ(comm->BaudRate(), 19200u);
}

// --- published properties ----------------------------------------------------------------------------

TEST(CommProperties, DefaultsReadByName) {
    // Properties are read through type info by name. Enums come back as their identifiers and
    // bools as True or False. These defaults match the DCB expected by the line-settings test.
    TComm comm(nullptr);
    const std::pair<const wchar_t*, const wchar_t*> defaults[] = {
        {L"CommName", L"COM2"},
        {L"BaudRate", L"9600"},
        {L"ParityCheck", L"False"},
        {L"Outx_CtsFlow", L"False"},
        {L"Outx_DsrFlow", L"False"},
        {L"DtrControl", L"DtrEnable"},
        {L"DsrSensitivity", L"False"},
        {L"TxContinueOnXoff", L"True"},
        {L"Outx_XonXoffFlow", L"True"},
        {L"Inx_XonXoffFlow", L"True"},
        {L"ReplaceWhenParityError", L"False"},
        {L"IgnoreNullChar", L"False"},
        {L"RtsControl", L"RtsEnable"},
        {L"XonLimit", L"500"},
        {L"XoffLimit", L"500"},
        {L"ByteSize", L"_8"},
        {L"Parity", L"None"},
        {L"StopBits", L"_1"},
        {L"ReadIntervalTimeout", L"100"},
        {L"ReadTotalTimeoutMultiplier", L"0"},
        {L"ReadTotalTimeoutConstant", L"0"},
        {L"WriteTotalTimeoutMultiplier", L"0"},
        {L"WriteTotalTimeoutConstant", L"0"},
    };
    for (const auto& [name, value] : defaults) EXPECT_EQ(GetPropValue(&comm, name), value) << name;
    // Character properties read as one-character strings; ReplacedChar holds a single zero
    // character.
    EXPECT_EQ(GetStrProp(&comm, L"XonChar"), String(1, L'\x11'));
    EXPECT_EQ(GetStrProp(&comm, L"XoffChar"), String(1, L'\x13'));
    EXPECT_EQ(GetStrProp(&comm, L"ReplacedChar"), String(1, L'\0'));
    for (const wchar_t* event :
         {L"OnReceiveData", L"OnReceiveError", L"OnModemStateChange", L"OnRequestHangup", L"OnSendDataEmpty"})
        EXPECT_EQ(PropType(&comm, event), tkMethod) << event;
}

TEST(CommProperties, FormValuesSetByName) {
    TComm comm(nullptr);
    // The lowercase name "commname" still resolves, so property lookup ignores case.
    SetStrProp(&comm, L"commname", L"COM1");
    SetPropValue(&comm, L"BaudRate", L"115200");
    SetEnumProp(&comm, L"ParityCheck", L"True");
    SetEnumProp(&comm, L"DtrControl", L"DtrHandshake");
    SetEnumProp(&comm, L"RtsControl", L"RtsTransmissionAvailable");
    SetEnumProp(&comm, L"ByteSize", L"_7");
    SetEnumProp(&comm, L"Parity", L"Mark");
    SetEnumProp(&comm, L"StopBits", L"_1_5");
    SetStrProp(&comm, L"XonChar", String(1, L'\x15'));
    // An empty string stored in ReplacedChar reads back as 0.
    SetStrProp(&comm, L"ReplacedChar", L"");
    SetPropValue(&comm, L"XoffLimit", L"42");
    EXPECT_EQ(comm.CommName(), L"COM1");
    EXPECT_EQ(comm.BaudRate(), 115200u);
    EXPECT_TRUE(comm.ParityCheck());
    EXPECT_EQ(comm.DtrControl(), TDtrControl::DtrHandshake);
    EXPECT_EQ(comm.RtsControl(), TRtsControl::RtsTransmissionAvailable);
    EXPECT_EQ(comm.ByteSize(), TByteSize::_7);
    EXPECT_EQ(comm.Parity(), TParity::Mark);
    EXPECT_EQ(comm.StopBits(), TStopBits::_1_5);
    EXPECT_EQ(comm.XonChar(), 0x15);
    EXPECT_EQ(comm.ReplacedChar(), 0);
    EXPECT_EQ(comm.XoffLimit(), 42);
}

// --- receiving ---------------------------------------------------------------------------------------

TEST_F(CommSeam, ReceivedBytesArriveInReadSizedBlocks) {
    // A three-byte arrival becomes one block.
    OpenAndSettle();
    fake.Receive({0x01, 0xAB, 0x7E});
    ASSERT_TRUE(PumpUntil([&] { return blocks.size() == 1; }, kWaitMs));
    EXPECT_EQ(blocks[0], (Bytes{0x01, 0xAB, 0x7E}));

    Bytes big(5000);
    // Multiplying by 7 and truncating to a byte gives a pattern in which lost, repeated or
    // reordered bytes change the comparison.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7);
    blocks.clear();
    fake.Receive(big);
    ASSERT_TRUE(PumpUntil([&] { return AllReceived().size() == big.size(); }, kWaitMs));
    // No block exceeds 2048 bytes, so 5000 bytes need at least three blocks; AllReceived checks
    // that they arrive whole and in order.
    for (const Bytes& b : blocks) EXPECT_LE(b.size(), 2048u);
    EXPECT_EQ(AllReceived(), big);
}

TEST_F(CommSeam, BlocksAreFreedWithoutAHandlerAndWhenTheHandlerThrows) {
    std::vector<String> reported;
    // Captures exceptions reported by the application instead of showing them; the previous
    // reporter is restored at the end.
    TExceptionReporter previous =
        Application->SetExceptionReporter([&](const String& text) { reported.push_back(text); });
    OpenAndSettle();

    // With no handler, the received block is still freed: one LocalAlloc and no live block.
    comm->OnReceiveData = nullptr;
    fake.Receive({1});
    ASSERT_TRUE(
        PumpUntil([&] { return fake.Calls(TCall::LocalAlloc) == 1 && fake.LiveBlocks() == 0; }, kWaitMs));

    comm->OnReceiveData = [](TObject*, void*, std::uint16_t) {
        throw EConvertError(L"'x' is not a valid integer value");
    };
    // Waits until the reader has re-armed its read, so the next byte lands in a new read.
    ASSERT_TRUE(fake.WaitForPendingRead(kWaitMs));
    fake.Receive({2});
    EXPECT_TRUE(PumpUntil([&] { return reported.size() == 1; }, kWaitMs));
    // The result is checked on the next line, so a timeout here is reported there.
    PumpUntil([&] { return fake.LiveBlocks() == 0; }, kWaitMs);
    EXPECT_EQ(fake.LiveBlocks(), 0);
    Application->SetExceptionReporter(previous);
}

TEST_F(CommSeam, BlocksNobodyTookAreFreedWithTheComponent) {
    // Both blocks are posted to the component's queue but never dispatched, because this test only
    // sleeps and never pumps. Destroying the component must free them.
    OpenAndSettle();
    fake.Receive({1, 2});
    fake.Receive({3});
    // Posted, not yet dispatched: nobody pumps until the component is gone.
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    while (fake.LiveBlocks() < 2 && GetTickCount64() < end) Sleep(5);
    ASSERT_EQ(fake.LiveBlocks(), 2);
    comm.reset();
    EXPECT_EQ(fake.LiveBlocks(), 0);
}

struct CommEventCase {
    const char* what;
    DWORD mask;
    // lineErrors is what ClearCommError reports after the event. errors and modem are the exact
    // handler calls expected.
    DWORD lineErrors;
    std::vector<std::uint32_t> errors;
    std::vector<std::uint32_t> modem;
};

TEST_F(CommSeam, CommEventsBecomeEventsAndReceptionGoesOn) {
    // EV_ERR becomes OnReceiveError carrying the line-error bits. EV_RLSD and EV_RING become
    // OnModemStateChange. Carrier and ring together arrive as one call with 8 | 4 = 12. After
    // every event, a received byte must still come through.
    const CommEventCase cases[] = {
        {"framing error", EV_ERR, CE_FRAME, {CE_FRAME}, {}},
        {"break and overrun", EV_ERR, CE_BREAK | CE_OVERRUN, {CE_BREAK | CE_OVERRUN}, {}},
        {"carrier", EV_RLSD, 0, {}, {8}},
        {"ring", EV_RING, 0, {}, {4}},
        {"carrier and ring", EV_RLSD | EV_RING, 0, {}, {12}},
        {"parity error with carrier", EV_ERR | EV_RLSD, CE_RXPARITY, {CE_RXPARITY}, {8}},
    };
    OpenAndSettle();
    for (const CommEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        modem.clear();
        blocks.clear();
        // Waits until the reader has re-armed its comm-event wait, so each raised event is seen on
        // its own.
        ASSERT_TRUE(fake.WaitForPendingWait(kWaitMs));
        fake.RaiseCommEvent(c.mask, c.lineErrors);
        EXPECT_TRUE(PumpUntil(
            [&] { return errors.size() == c.errors.size() && modem.size() == c.modem.size(); }, kWaitMs));
        // Extra pumping lets any duplicate event arrive, so the exact comparison below would catch
        // it.
        PumpFor(20);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(modem, c.modem);
        fake.Receive({0x55});
        EXPECT_TRUE(PumpUntil([&] { return blocks.size() == 1; }, kWaitMs));
    }
    EXPECT_EQ(hangups, 0);
}

// --- worker thread failures --------------------------------------------------------------------------

enum class When { AtStart, OnReceive, OnCommEvent, OnErrorEvent, OnWrite };

struct ThreadFailure {
    const char* what;
    When when;
    std::function<void(TFakePort&)> arrange; // the failure, set before `when`
    // ends names the thread expected to stop; hangup says whether OnRequestHangup must be raised
    // exactly once.
    TRole ends;
    bool hangup;
};

// PostMessage cases call Fail directly with two more arguments, so only the post of one message ID
// fails.
void FailOn(TFakePort& f, TCall call, TRole role, DWORD error) {
    f.Fail(call, role, error);
}

// In every case below, ERROR_INVALID_HANDLE ends the thread without a hang-up, while the other
// errors, and a write that moves nothing, end it with one. In all cases the port stays open and
// the other thread keeps working.
TEST_F(CommSeam, EachThreadFailureEndsThatThreadOnly) {
    constexpr DWORD kBroken = ERROR_GEN_FAILURE;
    constexpr DWORD kGone = ERROR_INVALID_HANDLE;
    const ThreadFailure cases[] = {
        {"reader: no record event", When::AtStart,
         [](TFakePort& f) { FailOn(f, TCall::CreateEventA, TRole::Reader, ERROR_NO_SYSTEM_RESOURCES); },
         TRole::Reader, true},
        {"reader: mask refused", When::AtStart,
         [](TFakePort& f) { FailOn(f, TCall::SetCommMask, TRole::Reader, kBroken); }, TRole::Reader, true},
        {"reader: wait refused", When::AtStart,
         [](TFakePort& f) { FailOn(f, TCall::WaitCommEvent, TRole::Reader, kBroken); }, TRole::Reader, true},
        {"reader: wait on a dead handle", When::AtStart,
         [](TFakePort& f) { FailOn(f, TCall::WaitCommEvent, TRole::Reader, kGone); }, TRole::Reader, false},
        {"reader: read refused", When::AtStart,
         [](TFakePort& f) { FailOn(f, TCall::ReadFile, TRole::Reader, kBroken); }, TRole::Reader, true},
        {"reader: read on a dead handle", When::AtStart,
         [](TFakePort& f) { FailOn(f, TCall::ReadFile, TRole::Reader, kGone); }, TRole::Reader, false},
        {"reader: wait failed", When::AtStart,
         [](TFakePort& f) { FailOn(f, TCall::WaitForMultipleObjects, TRole::Reader, kBroken); },
         TRole::Reader, true},
        {"reader: read result failed", When::OnReceive,
         [](TFakePort& f) { FailOn(f, TCall::ReadResult, TRole::Reader, kBroken); }, TRole::Reader, true},
        {"reader: read result on a dead handle", When::OnReceive,
         [](TFakePort& f) { FailOn(f, TCall::ReadResult, TRole::Reader, kGone); }, TRole::Reader, false},
        {"reader: no memory for a block", When::OnReceive,
         [](TFakePort& f) { FailOn(f, TCall::LocalAlloc, TRole::Reader, ERROR_NOT_ENOUGH_MEMORY); },
         TRole::Reader, true},
        {"reader: block not posted", When::OnReceive,
         [](TFakePort& f) {
             // Only the UM_RECEIVEDATA post fails; other messages from the reader still go
             // through.
             f.Fail(TCall::PostMessageA, TRole::Reader, ERROR_NOT_ENOUGH_QUOTA, 0, UM_RECEIVEDATA);
         },
         TRole::Reader, true},
        {"reader: wait result failed", When::OnCommEvent,
         [](TFakePort& f) { FailOn(f, TCall::WaitResult, TRole::Reader, kBroken); }, TRole::Reader, true},
        {"reader: modem event not posted", When::OnCommEvent,
         [](TFakePort& f) {
             f.Fail(TCall::PostMessageA, TRole::Reader, ERROR_NOT_ENOUGH_QUOTA, 0, UM_MODEMSTATECHANGE);
         },
         TRole::Reader, true},
        {"reader: errors not cleared", When::OnErrorEvent,
         [](TFakePort& f) { FailOn(f, TCall::ClearCommError, TRole::Reader, kBroken); }, TRole::Reader, true},
        {"reader: errors on a dead handle", When::OnErrorEvent,
         [](TFakePort& f) { FailOn(f, TCall::ClearCommError, TRole::Reader, kGone); }, TRole::Reader, false},
        {"reader: error event not posted", When::OnErrorEvent,
         [](TFakePort& f) {
             f.Fail(TCall::PostMessageA, TRole::Reader, ERROR_NOT_ENOUGH_QUOTA, 0, UM_RECEIVEERROR);
         },
         TRole::Reader, true},
        {"writer: no record event", When::AtStart,
         [](TFakePort& f) { FailOn(f, TCall::CreateEventA, TRole::Writer, ERROR_NO_SYSTEM_RESOURCES); },
         TRole::Writer, true},
        {"writer: idle wait failed", When::AtStart,
         [](TFakePort& f) { FailOn(f, TCall::MsgWaitForMultipleObjects, TRole::Writer, kBroken); },
         TRole::Writer, true},
        {"writer: empty queue not reported", When::AtStart,
         [](TFakePort& f) {
             f.Fail(TCall::PostMessageA, TRole::Writer, ERROR_NOT_ENOUGH_QUOTA, 0, UM_SENDDATAEMPTY);
         },
         TRole::Writer, true},
        {"writer: write refused", When::OnWrite,
         [](TFakePort& f) { FailOn(f, TCall::WriteFile, TRole::Writer, kBroken); }, TRole::Writer, true},
        {"writer: write on a dead handle", When::OnWrite,
         [](TFakePort& f) { FailOn(f, TCall::WriteFile, TRole::Writer, kGone); }, TRole::Writer, false},
        {"writer: write result failed", When::OnWrite,
         [](TFakePort& f) {
             f.SetWriteMode(TWriteMode::Pending);
             FailOn(f, TCall::WriteResult, TRole::Writer, kBroken);
         },
         TRole::Writer, true},
        {"writer: wait on a pending write failed", When::OnWrite,
         [](TFakePort& f) {
             f.SetWriteMode(TWriteMode::Pending);
             FailOn(f, TCall::WaitForMultipleObjects, TRole::Writer, kBroken);
         },
         TRole::Writer, true},
        {"writer: a write that moves nothing", When::OnWrite,
         [](TFakePort& f) { f.SetWriteMode(TWriteMode::ZeroBytes); }, TRole::Writer, true},
    };
    for (const ThreadFailure& c : cases) {
        SCOPED_TRACE(c.what);
        TFakePort port;
        TComm subject(nullptr);
        subject.SetCommsApi(port);
        subject.SetCommName(L"FAKE1");
        int hung = 0, empty = 0;
        std::vector<Bytes> got;
        subject.OnRequestHangup = [&](TObject*) { ++hung; };
        subject.OnSendDataEmpty = [&](TObject*) { ++empty; };
        subject.OnReceiveData = [&](TObject*, void* b, std::uint16_t n) {
            got.emplace_back(static_cast<std::uint8_t*>(b), static_cast<std::uint8_t*>(b) + n);
        };

        // AtStart failures are set before OpenPort so thread start-up hits them. The others are
        // set after both threads have settled, so opening itself succeeds.
        if (c.when == When::AtStart) c.arrange(port);
        subject.OpenPort();
        if (c.when != When::AtStart) {
            ASSERT_TRUE(PumpUntil([&] { return empty == 1; }, kWaitMs));
            ASSERT_TRUE(port.WaitForPendingRead(kWaitMs));
            ASSERT_TRUE(port.WaitForPendingWait(kWaitMs));
            c.arrange(port);
        }
        switch (c.when) {
        case When::AtStart:
            break;
        case When::OnReceive:
            port.Receive({1, 2, 3});
            break;
        case When::OnCommEvent:
            port.RaiseCommEvent(EV_RING);
            break;
        case When::OnErrorEvent:
            port.RaiseCommEvent(EV_ERR, CE_FRAME);
            break;
        case When::OnWrite: {
            const Bytes data{9, 8, 7};
            EXPECT_TRUE(subject.WriteData(data.data(), 3));
            // In Pending mode the write is completed here so WriteResult, or the wait on it, is
            // reached. The 300 ms bound covers modes where no write ever becomes pending.
            if (port.WaitForPendingWrite(300)) port.CompletePendingWrite();
            break;
        }
        }
        // Ending alone is not enough: the ended thread's outstanding I/O must also be gone, as
        // checked below.
        EXPECT_TRUE(port.WaitThreadEnded(c.ends, kWaitMs));
        // Nothing the ended thread started is left outstanding on memory it has freed.
        if (c.ends == TRole::Reader) {
            EXPECT_FALSE(port.ReadPending()) << "a read outlived the reader";
            EXPECT_FALSE(port.WaitPending()) << "a comm-event wait outlived the reader";
        } else {
            EXPECT_FALSE(port.WritePending()) << "a write outlived the writer";
        }
        // Waits long for an expected hang-up and only briefly otherwise. The quiet pump then lets
        // a second hang-up show, since exactly one or none is expected.
        PumpUntil([&] { return hung > 0; }, c.hangup ? kWaitMs : kQuietMs);
        PumpFor(kQuietMs);
        EXPECT_EQ(hung, c.hangup ? 1 : 0);
        EXPECT_NE(subject.Handle(), nullptr) << "the port stays open until the owner closes it";

        // The other thread goes on.
        port.ClearFailures();
        port.SetWriteMode(TWriteMode::AtOnce);
        if (c.ends == TRole::Reader) {
            EXPECT_FALSE(port.ThreadEnded(TRole::Writer));
            const Bytes data{0x42};
            const std::size_t before = port.Written().size();
            EXPECT_TRUE(subject.WriteData(data.data(), 1));
            EXPECT_TRUE(PumpUntil([&] { return port.Written().size() == before + 1; }, kWaitMs));
        } else {
            EXPECT_FALSE(port.ThreadEnded(TRole::Reader));
            const Bytes data{0x42};
            // Once the writer has ended, WriteData returns false and takes no block.
            EXPECT_FALSE(subject.WriteData(data.data(), 1)) << "an ended writer takes no blocks";
            got.clear();
            ASSERT_TRUE(port.WaitForPendingRead(kWaitMs));
            port.Receive({0x24});
            EXPECT_TRUE(PumpUntil([&] { return got.size() == 1; }, kWaitMs));
        }
        subject.ClosePort();
        EXPECT_FALSE(port.PortOpen());
        // Dispatches messages still queued from the closed port so their blocks are freed before
        // the count.
        PumpFor(0);
        EXPECT_EQ(port.LiveBlocks(), 0);
    }
}

TEST_F(CommSeam, ReadOfNoBytesEndsTheReaderQuietly) {
    OpenAndSettle();
    // A read completing with zero bytes ends the reader without a hang-up and cancels its
    // comm-event wait.
    fake.CompleteReadEmpty();
    EXPECT_TRUE(fake.WaitThreadEnded(TRole::Reader, kWaitMs));
    EXPECT_FALSE(fake.WaitPending()) << "the comm-event wait outlived the reader";
    PumpFor(kQuietMs);
    EXPECT_EQ(hangups, 0);
    EXPECT_TRUE(blocks.empty());
}

TEST_F(CommSeam, ReadEndedByItsTimeOutIsNotAFailure) {
    OpenAndSettle();
    // A read ending with ERROR_TIMEOUT is not treated as a failure; the reader issues a new read.
    fake.CompleteReadWithError(ERROR_TIMEOUT);
    ASSERT_TRUE(fake.WaitForPendingRead(kWaitMs)) << "the reader reads on";
    fake.Receive({0x31, 0x32});
    EXPECT_TRUE(PumpUntil([&] { return AllReceived() == Bytes{0x31, 0x32}; }, kWaitMs));
    EXPECT_EQ(hangups, 0);
    EXPECT_FALSE(fake.ThreadEnded(TRole::Reader));
}

TEST_F(CommSeam, CommEventWithoutWatchedBitsHangsUp) {
    OpenAndSettle();
    // EV_RXCHAR carries none of the bits the reader acts on. The reader ends with one hang-up
    // while the writer keeps running.
    fake.RaiseCommEvent(EV_RXCHAR);
    EXPECT_TRUE(fake.WaitThreadEnded(TRole::Reader, kWaitMs));
    EXPECT_FALSE(fake.ReadPending()) << "the read outlived the reader";
    PumpFor(kQuietMs);
    EXPECT_EQ(hangups, 1);
    EXPECT_FALSE(fake.ThreadEnded(TRole::Writer));
}

// An owner that closes and reopens in one go (a new setting chosen) while the old port's hang-ups are
// still queued: handled after the reopen, they would make it close the port it has just opened.
TEST_F(CommSeam, AClosedPortsHangupNeverReachesThePortOpenedAfterIt) {
    const struct {
        const char* what;
        bool readerFails;
        bool writerFails;
    } cases[] = {
        {"reader failed", true, false},
        {"writer failed", false, true},
        {"both failed", true, true},
    };
    // The handler closes the port, so a stale hang-up dispatched after the reopen would close the
    // new port and fail the check below.
    comm->OnRequestHangup = [this](TObject*) {
        ++hangups;
        comm->ClosePort();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hangups = 0;
        empties = 0;
        blocks.clear();
        OpenAndSettle();
        if (c.readerFails) {
            fake.CompleteReadWithError(ERROR_GEN_FAILURE);
            ASSERT_TRUE(fake.WaitThreadEnded(TRole::Reader, kWaitMs));
        }
        if (c.writerFails) {
            fake.Fail(TCall::WriteFile, TRole::Writer, ERROR_GEN_FAILURE);
            EXPECT_TRUE(Write({1}));
            ASSERT_TRUE(fake.WaitThreadEnded(TRole::Writer, kWaitMs));
            // Clears the WriteFile failure so the writer of the reopened port can write.
            fake.ClearFailures();
        }

        comm->ClosePort();
        comm->OpenPort();
        // Dispatches everything queued, including the old port's hang-ups, which must be dropped.
        PumpFor(0); // everything queued before the reopen
        EXPECT_EQ(hangups, 0);
        ASSERT_NE(comm->Handle(), nullptr) << "the new port was closed for the old one's failure";

        ASSERT_TRUE(fake.WaitForPendingRead(kWaitMs));
        fake.Receive({7});
        EXPECT_TRUE(PumpUntil([&] { return AllReceived() == Bytes{7}; }, kWaitMs));
        EXPECT_TRUE(Write({8}));
        EXPECT_TRUE(
            PumpUntil([&] { return !fake.Written().empty() && fake.Written().back() == 8; }, kWaitMs));
        EXPECT_EQ(hangups, 0);
        comm->ClosePort();
        // The empty-queue report after the write may still be queued; the next case counts afresh.
        PumpFor(0);
    }
}

// --- writing -----------------------------------------------------------------------------------------

TEST_F(CommSeam, WriteDataRefusesWhatItCannotQueue) {
    // None of the refused writes, whether on a closed port, with zero length or after a failed
    // allocation on the caller's thread, produces output.
    const Bytes data{1, 2, 3};
    EXPECT_FALSE(Write(data)) << "closed";
    OpenAndSettle();
    EXPECT_FALSE(comm->WriteData(data.data(), 0));
    fake.Fail(TCall::LocalAlloc, TRole::Main, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_FALSE(Write(data));
    fake.ClearFailures();
    PumpFor(kQuietMs);
    EXPECT_TRUE(fake.Written().empty());
    // empties stays at its start-up value of 1, because refused writes bring no new empty-queue
    // report.
    EXPECT_EQ(empties, 1);
}

TEST_F(CommSeam, WriteRightAfterOpenIsNeverLost) {
    // Writes right after each OpenPort without waiting for the threads to settle. Written
    // accumulates, so round r expects r + 1 bytes in total.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        comm->OpenPort();
        const Bytes data{static_cast<std::uint8_t>(round)};
        EXPECT_TRUE(Write(data));
        EXPECT_TRUE(PumpUntil([&] { return fake.Written().size() == std::size_t(round) + 1; }, kWaitMs));
        comm->ClosePort();
    }
}

TEST_F(CommSeam, OneEmptyQueueReportAtStartAndOneAfterABurst) {
    // In Pending mode each write waits for CompletePendingWrite, so all three blocks are still
    // queued when SendDataEmpty is checked.
    fake.SetWriteMode(TWriteMode::Pending);
    OpenAndSettle();
    EXPECT_TRUE(comm->SendDataEmpty());
    EXPECT_TRUE(Write({1}));
    EXPECT_TRUE(Write({2, 2}));
    EXPECT_TRUE(Write({3, 3, 3}));
    EXPECT_FALSE(comm->SendDataEmpty());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(fake.WaitForPendingWrite(kWaitMs));
        ASSERT_TRUE(fake.CompletePendingWrite());
    }
    EXPECT_TRUE(WrittenOut({1, 2, 2, 3, 3, 3}));
    // The three writes bring one more report, for two in all including the one at start; the quiet
    // pump shows no third follows.
    EXPECT_TRUE(PumpUntil([&] { return empties == 2; }, kWaitMs));
    PumpFor(kQuietMs);
    EXPECT_EQ(empties, 2);
    EXPECT_TRUE(comm->SendDataEmpty());
}

TEST_F(CommSeam, ShortWritesAreContinuedUntilAllIsOut) {
    // The fake accepts short writes, and the writer must keep writing the remainder until all 20
    // bytes are out.
    fake.SetWriteMode(TWriteMode::InPieces, 3);
    OpenAndSettle();
    Bytes data(20);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
    EXPECT_TRUE(Write(data));
    EXPECT_TRUE(WrittenOut(data));
}

TEST_F(CommSeam, BlocksQueuedBehindAFailedWriteAreFreed) {
    // The first write fails while two blocks wait behind it. The writer ends with a hang-up, frees
    // both queued blocks, refuses later writes and reports an empty queue.
    fake.SetWriteMode(TWriteMode::Pending);
    OpenAndSettle();
    EXPECT_TRUE(Write({1}));
    EXPECT_TRUE(Write({2}));
    EXPECT_TRUE(Write({3}));
    ASSERT_TRUE(fake.WaitForPendingWrite(kWaitMs));
    ASSERT_TRUE(fake.CompletePendingWrite(ERROR_GEN_FAILURE));
    EXPECT_TRUE(fake.WaitThreadEnded(TRole::Writer, kWaitMs));
    EXPECT_TRUE(PumpUntil([&] { return hangups == 1; }, kWaitMs));
    EXPECT_EQ(fake.LiveBlocks(), 0) << "the two blocks behind the failed one";
    EXPECT_FALSE(Write({4}));
    EXPECT_EQ(fake.LiveBlocks(), 0);
    EXPECT_TRUE(comm->SendDataEmpty());
}

TEST_F(CommSeam, ClosePortDuringAPendingWriteEndsAtOnce) {
    // Closing cancels the pending write before its block goes out, frees both queued blocks and
    // must return well within the wait bound.
    fake.SetWriteMode(TWriteMode::Pending);
    OpenAndSettle();
    EXPECT_TRUE(Write(Bytes(1000, 0x5A)));
    EXPECT_TRUE(Write(Bytes(10, 0x5B)));
    ASSERT_TRUE(fake.WaitForPendingWrite(kWaitMs));
    const ULONGLONG start = GetTickCount64();
    comm->ClosePort();
    EXPECT_LT(GetTickCount64() - start, 5000u);
    EXPECT_FALSE(fake.WritePending()) << "the write was cancelled before its block went";
    EXPECT_TRUE(fake.Written().empty());
    EXPECT_EQ(fake.LiveBlocks(), 0);
}

// Whatever the driver does with a cancel, close must return within two seconds and must not free
// event records or a block the system still uses.
TEST_F(CommSeam, ClosePortIsPromptAndFreesEverythingWhateverTheDriverDoesWithACancel) {
    const struct {
        const char* what;
        TCancelMode mode;
    } cases[] = {
        {"cancels honoured", TCancelMode::Honoured},
        {"cancels ignored, closing ends them", TCancelMode::ByCloseOnly},
        {"nothing ends them until later", TCancelMode::Never},
    };
    // Set once, so every case writes in Pending mode.
    fake.SetWriteMode(TWriteMode::Pending);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake.SetCancelMode(c.mode);
        // Reset because OpenAndSettle waits for exactly one empty-queue report.
        empties = 0;
        OpenAndSettle();
        EXPECT_TRUE(Write(Bytes(100, 0x5A)));
        ASSERT_TRUE(fake.WaitForPendingWrite(kWaitMs));

        const ULONGLONG start = GetTickCount64();
        comm->ClosePort();
        EXPECT_LT(GetTickCount64() - start, 2000u) << "the close waited on the driver";
        EXPECT_EQ(fake.FreedWhileOutstanding(), 0) << "records or a block freed under the system";
        // In Never mode, close returns while the write is still outstanding, so its records and
        // block must survive until FinishAbandoned ends it.
        if (c.mode == TCancelMode::Never) {
            EXPECT_GT(fake.OpenEvents(), 0) << "the records of what is still outstanding are kept";
            EXPECT_EQ(fake.LiveBlocks(), 1) << "and so is the block being written";
            fake.FinishAbandoned();
            comm->ClosePort(); // already closed: frees what has ended since
        }
        EXPECT_EQ(fake.OpenEvents(), 0) << "record events left open";
        EXPECT_EQ(fake.LiveBlocks(), 0);
        EXPECT_EQ(fake.FreedWhileOutstanding(), 0);
    }
}

TEST_F(CommSeam, DestroyingAnOpenComponentClosesThePort) {
    OpenAndSettle();
    // This block may still be undispatched when the component is destroyed; it must be freed along
    // with both threads.
    fake.Receive({1});
    comm.reset();
    EXPECT_FALSE(fake.PortOpen());
    EXPECT_TRUE(fake.ThreadEnded(TRole::Reader));
    EXPECT_TRUE(fake.ThreadEnded(TRole::Writer));
    EXPECT_EQ(fake.LiveBlocks(), 0);
}

} // namespace

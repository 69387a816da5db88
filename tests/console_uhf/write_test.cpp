// "Write": the EPC number written into the tag found, the number stepped after each success, the
// tag just written left alone, and the numbers and passwords refused before anything is sent.
#include "uhf_fixture.h"

#include <framework/sysutils.h>

#include <windows.h>

#include <string>
#include <thread>

namespace {

// Exercises the write handler Button66Click against the simulated reader from end to end. It runs
// an inventory, selects the tag found, writes the number in Edit54, then steps that number forward
// or in reverse. Further cases check tags and numbers of every length up to 62 bytes. A second
// pass over the tag just written must send only the inventory, and a refused password or a failure
// status must leave the number as it was. StatusOfTheWrite forces a status onto the write's reply
// alone by timing a Control call on a watcher thread, and the refusal table lists each input
// rejected before any frame is sent, with its log line.
const std::wstring Success = L"Write Card Success,The card number is : ";

// Concatenates pair times times; zero or a negative count gives the empty string.
std::wstring Repeat(const std::wstring& pair, int times) {
    std::wstring text;
    for (int i = 0; i < times; ++i) text += pair;
    return text;
}

using Write = UhfTest;

TEST_F(Write, WritesTheNumberIntoTheTagFoundAndStepsIt) {
    Transcript transcript;
    Run(&TForm1::Button66Click);

    EXPECT_EQ(LogText(), ExpectedLog({Success + FirstNumber}));
    EXPECT_EQ(form().epcbuf->Text(), FirstNumber);
    // Edit54 is stepped by one in the last byte, ready for the next pass, while epcbuf keeps the
    // number just written.
    EXPECT_EQ(form().Edit54->Text(), L"000000000000000000000002");
    // Edit60 shows the EPC the inventory found, not the one written.
    EXPECT_EQ(form().Edit60->Text(), DefaultEpc);
    // Select by the EPC found; write the stored CRC, PC 3000 and the new number from word 0.
    const std::vector<std::string> expected = {
        InventoryFrame, "AA001BCEBB000C001301000000206000E2005128930D0114174011223A7E00BB",
        "AA0021CEBB004900195E219C4701000000085C3F3000000000000000000000000001997E1CBB"};
    EXPECT_EQ(transcript.Frames(), expected);
    EXPECT_EQ(EpcInField(), FirstNumber);
    EXPECT_TRUE(ReportedExceptions().empty());
}

struct StepCase {
    const char* name;
    std::wstring typed;
    bool reverse;
    std::wstring written;
    std::wstring next;
};

// Forward steps add one to the last byte and carry left, so FF becomes 0100 in the last two bytes.
// Reverse steps add one to the first byte and carry right, so FF00 becomes 0001.
const StepCase stepCases[] = {
    {"Plus", L"000000000000000000000009", false, L"000000000000000000000009", L"00000000000000000000000A"},
    {"PlusCarry", L"0000000000000000000000FF", false, L"0000000000000000000000FF",
     L"000000000000000000000100"},
    {"Reverse", L"010000000000000000000000", true, L"010000000000000000000000", L"020000000000000000000000"},
    {"ReverseCarry", L"FF0000000000000000000000", true, L"FF0000000000000000000000",
     L"000100000000000000000000"},
    {"TypedWithSeparators", L"00 00 00 00-00 00 00 00 00 00 00 07", false, L"000000000000000000000007",
     L"000000000000000000000008"},
    {"LowerCase", L"00000000000000000000abcd", false, L"00000000000000000000abcd",
     L"00000000000000000000ABCE"},
};

class WriteStep : public UhfTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(WriteStep, ShowsTheNextNumber) {
    const StepCase& c = GetParam();
    form().Edit54->SetText(c.typed);
    (c.reverse ? form().reverse : form().Forward)->SetChecked(true);
    Run(&TForm1::Button66Click);
    EXPECT_EQ(LogText(), ExpectedLog({Success + c.written}));
    EXPECT_EQ(form().epcbuf->Text(), c.written);
    EXPECT_EQ(form().Edit54->Text(), c.next);
    // The field holds the number in upper case whatever case was typed: for LowerCase, epcbuf
    // shows abcd but the tag holds ABCD.
    EXPECT_EQ(EpcInField(), UpperCase(c.written));
}

INSTANTIATE_TEST_SUITE_P(UhfPage, WriteStep, ::testing::ValuesIn(stepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The EPC found is as long as the tag's length field says, and the new number as long as typed.
struct LengthCase {
    const char* name;
    std::wstring tagEpc;
    std::wstring number;
};

// 62 bytes, the longest EPC a tag holds in these cases.
const std::wstring Epc62 = Repeat(L"A5", 62);

// LongestNumber is 61 bytes of 3C plus 01, making 62 bytes or 31 words. OneWordNumber is the
// shortest whole-word number.
const LengthCase lengthCases[] = {
    {"ShortTagLongerNumber", L"1234ABCD", FirstNumber},
    {"LongestTag", Epc62, FirstNumber},
    {"LongestNumber", DefaultEpc, Repeat(L"3C", 61) + L"01"},
    {"LongestBoth", Epc62, Repeat(L"5A", 62)},
    {"OneWordNumber", DefaultEpc, L"0001"},
};

class WriteLength : public UhfTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(WriteLength, WritesAnyTagWithAnyNumberUpToThirtyOneWords) {
    const LengthCase& c = GetParam();
    // The field now holds one tag with the given EPC, so that tag is the one found and selected.
    Field({StringToUtf8(c.tagEpc)});
    form().Edit54->SetText(c.number);
    Run(&TForm1::Button66Click);
    // Edit60 shows the old EPC at its full length, taken from the tag's length field, whatever the
    // length of the new number.
    EXPECT_EQ(form().Edit60->Text(), c.tagEpc);
    EXPECT_EQ(LogText(), ExpectedLog({Success + c.number}));
    EXPECT_EQ(EpcInField(), c.number);
}

INSTANTIATE_TEST_SUITE_P(UhfPage, WriteLength, ::testing::ValuesIn(lengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TagJustWritten : public UhfTest, public ::testing::WithParamInterface<std::wstring> {};

TEST_P(TagJustWritten, IsLeftAloneAfterTheInventory) {
    form().Edit54->SetText(GetParam());
    Run(&TForm1::Button66Click);
    const std::wstring log = LogText();
    const std::wstring next = form().Edit54->Text();
    // Counted after the first pass, so only the second pass's frames are measured.
    const int before = reader().FrameCount();

    Run(&TForm1::Button66Click);

    // Only the inventory goes out: the tag found carries the EPC just written, and the handler
    // does not select it again.
    EXPECT_EQ(reader().FrameCount(), before + 1);
    EXPECT_EQ(reader().LastFrame(), InventoryFrame);
    EXPECT_EQ(LogText(), log);
    EXPECT_EQ(form().Edit54->Text(), next);
    // The tag found shows the written number in upper case.
    EXPECT_EQ(form().Edit60->Text(), UpperCase(GetParam()));
}

// The tag answers in upper case whatever case the number was typed in.
INSTANTIATE_TEST_SUITE_P(UhfPage, TagJustWritten,
                         ::testing::Values(FirstNumber, L"00000000000000000000000a"));

TEST_F(Write, LeavesTheNumberWhenTheTagRefusesThePassword) {
    // The tag refuses this password. Inventory, select and write all go out, yet nothing is
    // logged, the number is not stepped and the tag keeps its EPC.
    form().Edit63->SetText(L"00 00 00 00");
    const int before = reader().FrameCount();
    Run(&TForm1::Button66Click);
    EXPECT_EQ(reader().FrameCount(), before + 3);
    EXPECT_EQ(LogText(), L"");
    EXPECT_EQ(form().Edit54->Text(), FirstNumber);
    EXPECT_EQ(form().epcbuf->Text(), L"epcbuf");
    EXPECT_EQ(EpcInField(), DefaultEpc);
}

TEST_F(Write, KeepsTheCarryOutOfTheTopByteThenRefusesTheOddLength) {
    // Twelve FF bytes step to 01 followed by twelve 00 bytes: the carry adds a thirteenth byte
    // instead of wrapping round to zero.
    const std::wstring allOnes = Repeat(L"FF", 12);
    form().Edit54->SetText(allOnes);
    Run(&TForm1::Button66Click);
    EXPECT_EQ(form().Edit54->Text(), L"01" + Repeat(L"00", 12));

    // Another tag is put in the field. The 13-byte number (26 digits, not a multiple of 4) is then
    // refused before even the inventory frame is sent.
    Field({"300833B2DDD9014000000000"});
    const int before = reader().FrameCount();
    Run(&TForm1::Button66Click);
    EXPECT_EQ(reader().FrameCount(), before);
    EXPECT_EQ(
        LogText(),
        ExpectedLog({Success + allOnes,
                     L"The EPC number must be whole words (a multiple of 4 hex digits), nothing written   "
                     L"{t}\r\n"}));
}

// The reader's status byte of the write's reply alone forced, the module's reply kept: a watcher
// forces it once the select has gone out, while the reader holds back every reply long enough.
class StatusOfTheWrite {
public:
    explicit StatusOfTheWrite(const std::string& status) {
        SimulatedReader& reader = SimulatedReader::Instance();
        // Two frames past the current count covers the inventory and the select; expected_ keeps
        // the same number for CameInTime.
        const int selectSent = expected_ = reader.FrameCount() + 2;
        // Every reply is held back 1500 ms, which gives the watcher time to act between the select
        // going out and the write going out.
        reader.Control("delay 1500 always");
        // The thread captures this, so the object must outlive it; the destructor joins it.
        watcher_ = std::thread([this, &reader, selectSent, status] {
            // A one-minute limit stops the polling if the select never goes out. The status is
            // still forced, and the recorded count then shows the miss.
            const double deadline = NowMs() + 60000;
            while (reader.FrameCount() < selectSent && NowMs() < deadline) Sleep(1);
            reader.Control(("force ce status " + status).c_str());
            // Equals selectSent only if the write had not been sent yet when the status was
            // forced.
            framesWhenForced_ = reader.FrameCount();
        });
    }
    // Joins if CameInTime has not, for example after Run threw, because destroying a joinable
    // std::thread calls std::terminate.
    ~StatusOfTheWrite() {
        if (watcher_.joinable()) watcher_.join();
    }
    // Not copyable: the thread and the this pointer it captured belong to this one object.
    StatusOfTheWrite(const StatusOfTheWrite&) = delete;
    StatusOfTheWrite& operator=(const StatusOfTheWrite&) = delete;

    // True when the forcing came after the select and before the write.
    bool CameInTime() {
        // Joins without checking first, so call it only once; a second join on the finished thread
        // throws std::system_error.
        watcher_.join();
        return framesWhenForced_ == expected_;
    }

private:
    std::thread watcher_;
    int expected_ = 0;
    int framesWhenForced_ = -1;
};

struct WriteStatusCase {
    const char* name;
    const char* status;
    std::vector<std::wstring> log;
};

const WriteStatusCase writeStatusCases[] = {
    // The first data byte stands where a reason would: the table has no text for it.
    {"Failure", "01", {L"Write Card False   {t}", L"\r\n"}},
    {"Other", "FF", {L"check sum error.....   {t}\r\n"}},
};

class WriteStatus : public UhfTest, public ::testing::WithParamInterface<WriteStatusCase> {};

TEST_P(WriteStatus, IsNoSuccessWhateverTheModuleSays) {
    const int before = reader().FrameCount();
    // Built after before is taken, so its own count starts from this pass's first frame.
    StatusOfTheWrite forced(GetParam().status);
    Run(&TForm1::Button66Click);
    ASSERT_TRUE(forced.CameInTime());
    // All three frames went out, so the failure lies only in the write's reply.
    EXPECT_EQ(reader().FrameCount(), before + 3);
    EXPECT_EQ(LogText(), ExpectedLog(GetParam().log));
    // The number is written again by the next pass.
    EXPECT_EQ(form().Edit54->Text(), FirstNumber);
    EXPECT_EQ(form().epcbuf->Text(), L"epcbuf");
    EXPECT_TRUE(ReportedExceptions().empty());
}

INSTANTIATE_TEST_SUITE_P(UhfPage, WriteStatus, ::testing::ValuesIn(writeStatusCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    std::wstring number;
    std::wstring password;
    std::wstring shown; // the number as the box shows it afterwards
    std::wstring line;
};

const std::wstring Empty = L"The EPC number is empty, nothing written   {t}\r\n";
const std::wstring Odd = L"The EPC number has an odd number of hex digits, nothing written   {t}\r\n";
const std::wstring TooLong = L"The EPC number is longer than 62 bytes, nothing written   {t}\r\n";
const std::wstring NotWords =
    L"The EPC number must be whole words (a multiple of 4 hex digits), nothing written   {t}\r\n";
const std::wstring BadPassword =
    L"The access password must be 4 bytes (8 hex digits), nothing written   {t}\r\n";
const std::wstring Password = L"5E 21 9C 47";

// Length is checked before whole words. Both 63 bytes (126 digits) and 64 bytes (128 digits, a
// multiple of 4) give TooLong. The G is dropped from NotAHexDigit, leaving 23 digits, an odd
// count.
const RefusalCase refusalCases[] = {
    {"EmptyNumber", L"", Password, L"", Empty},
    {"OnlySeparators", L" - : ", Password, L"", Empty},
    {"OddDigits", L"123", Password, L"123", Odd},
    {"NotAHexDigit", L"00000000000000000000000G", Password, L"00000000000000000000000", Odd},
    {"OddByteCount", L"01000000000000000000000000", Password, L"01000000000000000000000000", NotWords},
    {"SixtyThreeBytes", Repeat(L"11", 63), Password, Repeat(L"11", 63), TooLong},
    {"SixtyFourBytes", Repeat(L"11", 64), Password, Repeat(L"11", 64), TooLong},
    {"ShortPassword", FirstNumber, L"5E 21 9C", FirstNumber, BadPassword},
    {"LongPassword", FirstNumber, L"5E 21 9C 47 00", FirstNumber, BadPassword},
    {"EmptyPassword", FirstNumber, L"", FirstNumber, BadPassword},
};

class Refused : public UhfTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refused, SendsNothingAndSaysWhy) {
    const RefusalCase& c = GetParam();
    form().Edit54->SetText(c.number);
    form().Edit63->SetText(c.password);
    const int before = reader().FrameCount();
    Run(&TForm1::Button66Click);
    // The refusal comes before any frame, the inventory included.
    EXPECT_EQ(reader().FrameCount(), before);
    EXPECT_EQ(LogText(), ExpectedLog({c.line}));
    // The box shows the number as the handler cleaned it, with separators and non-hex digits
    // removed; OnlySeparators therefore ends up empty.
    EXPECT_EQ(form().Edit54->Text(), c.shown);
    EXPECT_EQ(form().epcbuf->Text(), L"epcbuf");
    EXPECT_TRUE(ReportedExceptions().empty());
}

INSTANTIATE_TEST_SUITE_P(UhfPage, Refused, ::testing::ValuesIn(refusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

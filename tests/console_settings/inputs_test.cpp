// What the boxes and choices put into a frame, the inputs that are refused before anything is
// sent, the version text and the buzzer switch.
#include "settings_fixture.h"

#include <windows.h>

namespace {

// A control named as on the form, and the text typed into it.
struct Box {
    const wchar_t* name;
    const wchar_t* text;
};

// The boxes to fill, the handler to run, and the hex frame the reader must receive.
struct InputCase {
    const char* name;
    std::vector<Box> boxes;
    Handler handler;
    const char* frame;
};

// Frames are AA 00, a length counting the command and its parameters, the command, the parameters,
// a check byte and BB. The check byte XORs everything from the 00 through the last parameter:
// 00^02^C1^FF = 3C. Decimal boxes read "010" as ten.
const InputCase inputCases[] = {
    {"IntervalLargest", {{L"Edit29", L"255"}}, &TForm1::Button30Click, "AA0002C1FF3CBB"},
    {"IntervalZero", {{L"Edit29", L"0"}}, &TForm1::Button30Click, "AA0002C100C3BB"},
    {"FilterLeadingZero", {{L"Edit35", L"010"}}, &TForm1::Button35Click, "AA0002C20ACABB"},
    // The Wiegand timings are hex: "10" is sixteen, a single digit is a whole byte.
    {"PulseHexTen", {{L"Edit42", L"10"}}, &TForm1::Button60Click, "AA0002C710D5BB"},
    {"PulseLargest", {{L"Edit42", L"FF"}}, &TForm1::Button60Click, "AA0002C7FF3ABB"},
    {"IdleOneDigitLowerCase", {{L"Edit51", L"a"}}, &TForm1::Button61Click, "AA0002C80AC0BB"},
    {"PrefixThirdOnly",
     {{L"Edit24", L""}, {L"Edit25", L""}, {L"Edit26", L"32"}, {L"Edit27", L""}},
     &TForm1::Button43Click,
     "AA0003CB0132FBBB"},
    {"PrefixNone",
     {{L"Edit24", L""}, {L"Edit25", L""}, {L"Edit26", L""}, {L"Edit27", L""}},
     &TForm1::Button43Click,
     "AA0002CB01C8BB"},
    {"SuffixTwoBytes",
     {{L"Edit44", L"41"}, {L"Edit45", L" 42 "}, {L"Edit46", L""}, {L"Edit47", L""}},
     &TForm1::Button50Click,
     "AA0004CB024142CEBB"},
    // Blanks between whole pairs are separators, as everywhere in hex text.
    {"SuffixPairsInOneBox",
     {{L"Edit44", L"41 42"}, {L"Edit45", L""}, {L"Edit46", L""}, {L"Edit47", L""}},
     &TForm1::Button50Click,
     "AA0004CB024142CEBB"},
};

class Inputs : public SettingsTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(Inputs, GoIntoTheFrame) {
    // Every box a case names is filled before the handler runs. Boxes a case does not name keep
    // the fixture's text.
    for (const Box& box : GetParam().boxes) SetBox(box.name, box.text);
    Run(GetParam().handler);
    EXPECT_EQ(reader().LastFrame(), GetParam().frame);
    EXPECT_TRUE(ReportedExceptions().empty());
}

INSTANTIATE_TEST_SUITE_P(SettingPages, Inputs, ::testing::ValuesIn(inputCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Choices = SettingsTest;

// Each radio choice adds one flag byte. With Wiegand closed the flags read 01 00 01; with the
// other two choices they read 00 00 00. Both check bytes are C7.
TEST_F(Choices, OutputInterfacesSendOneFlagEach) {
    form().RadioButton26->SetChecked(true); // Wiegand closed
    Run(&TForm1::Button41Click);
    EXPECT_EQ(reader().LastFrame(), "AA0004C3010001C7BB");
    form().RadioButton24->SetChecked(true);
    form().RadioButton28->SetChecked(true);
    Run(&TForm1::Button41Click);
    EXPECT_EQ(reader().LastFrame(), "AA0004C3000000C7BB");
}

TEST_F(Choices, BaudRatesByTheirPlaceInTheList) {
    // The parameter is the rate's place in the list, from 00 for 9600 to 04 for 115200.
    const std::pair<const wchar_t*, const char*> rates[] = {
        {L"9600", "AA0002C400C6BB"},  {L"19200", "AA0002C401C7BB"},  {L"38400", "AA0002C402C4BB"},
        {L"57600", "AA0002C403C5BB"}, {L"115200", "AA0002C404C2BB"},
    };
    for (const auto& [rate, frame] : rates) {
        form().ComboBox20->SetText(rate);
        Run(&TForm1::Button51Click);
        EXPECT_EQ(reader().LastFrame(), frame) << rate;
    }
}

// A rate not in the list adds no parameter. The length is 01 and the check is 01^C4 = C5, yet the
// frame is still sent, and the failure lines are logged after it.
TEST_F(Choices, ABaudRateOutsideTheListSendsTheBareCommand) {
    form().ComboBox20->SetText(L"4800");
    Run(&TForm1::Button51Click);
    EXPECT_EQ(reader().LastFrame(), "AA0001C4C5BB");
    EXPECT_EQ(LogText(), ExpectedLog(FailureLines(L"Setting baud rate False     ",
                                                  L"输入参数或者输入命令格式错误....")));
}

// What a paste gone wrong leaves in a box: the refusal quotes its start, an ellipsis and its length.
// (Long enough to be cut; Wine's edit window takes megabytes only very slowly.)
const std::wstring PastedHex = std::wstring(4096, L'3') + L"4";
const std::wstring LongDecimal = std::wstring(4096, L'9');
// Leading blanks are accepted; the number 256 is refused for its range, not its form.
const std::wstring BlanksBefore256 = std::wstring(1000, L' ') + L"256";
const std::wstring LongHexByte = std::wstring(5000, L'0') + L"100";
// A character of two UTF-16 units where the excerpt ends: both stay out.
const std::wstring PairAtTheCut = std::wstring(31, L'3') + L"\U0001F600" + std::wstring(20, L'3');

// The first 32 units, an ellipsis and the full length in UTF-16 units. Short texts such as '256'
// are quoted whole in the messages and do not use this helper.
std::wstring Excerpt(const std::wstring& text) {
    return L"'" + text.substr(0, 32) + L"...' (" + std::to_wstring(text.size()) + L" characters)";
}

struct RefusedCase {
    const char* name;
    Box box;
    Handler handler;
    std::wstring message;
};

// Decimal byte boxes take 0 to 255 and integer boxes any whole number. Single hex byte boxes take
// one or two hex digits, and hex text boxes take whole pairs of digits separated by blanks, with
// no 0x.
const RefusedCase refusedCases[] = {
    {"IntervalAboveByte",
     {L"Edit29", L"256"},
     &TForm1::Button30Click,
     L"'256' is not a valid byte value (0 to 255)"},
    {"FilterNegative",
     {L"Edit35", L"-1"},
     &TForm1::Button35Click,
     L"'-1' is not a valid byte value (0 to 255)"},
    {"EndSymbolFarAbove",
     {L"Edit37", L"1000"},
     &TForm1::Button56Click,
     L"'1000' is not a valid byte value (0 to 255)"},
    {"WiegandFormatNotANumber",
     {L"Edit39", L"abc"},
     &TForm1::Button58Click,
     L"'abc' is not a valid integer value"},
    {"PositionEmpty", {L"Edit40", L""}, &TForm1::Button59Click, L"'' is not a valid integer value"},
    {"RfPowerAboveByte",
     {L"Edit52", L"300"},
     &TForm1::Button62Click,
     L"'300' is not a valid byte value (0 to 255)"},
    {"PulseThreeDigits",
     {L"Edit42", L"100"},
     &TForm1::Button60Click,
     L"'100' is not a valid hex byte value (00 to FF)"},
    {"PulseNotHex",
     {L"Edit42", L"0G"},
     &TForm1::Button60Click,
     L"'0G' is not a valid hex byte value (00 to FF)"},
    {"IdleEmpty", {L"Edit51", L""}, &TForm1::Button61Click, L"'' is not a valid hex byte value (00 to FF)"},
    {"IdleNegative",
     {L"Edit51", L"-1"},
     &TForm1::Button61Click,
     L"'-1' is not a valid hex byte value (00 to FF)"},
    {"PrefixLoneDigit",
     {L"Edit24", L"3"},
     &TForm1::Button43Click,
     L"'3' is not a valid hex byte text (pairs of hex digits)"},
    {"PrefixNotHex",
     {L"Edit27", L"3G"},
     &TForm1::Button43Click,
     L"'3G' is not a valid hex byte text (pairs of hex digits)"},
    {"SuffixOddDigits",
     {L"Edit46", L"333"},
     &TForm1::Button50Click,
     L"'333' is not a valid hex byte text (pairs of hex digits)"},
    {"SuffixSeparatedDigits",
     {L"Edit47", L"3 4"},
     &TForm1::Button50Click,
     L"'3 4' is not a valid hex byte text (pairs of hex digits)"},
    {"SuffixHexPrefix",
     {L"Edit45", L"0x32"},
     &TForm1::Button50Click,
     L"'0x32' is not a valid hex byte text (pairs of hex digits)"},
    {"PrefixPaste",
     {L"Edit25", PastedHex.c_str()},
     &TForm1::Button43Click,
     Excerpt(PastedHex) + L" is not a valid hex byte text (pairs of hex digits)"},
    {"IntervalLongNumber",
     {L"Edit29", LongDecimal.c_str()},
     &TForm1::Button30Click,
     Excerpt(LongDecimal) + L" is not a valid integer value"},
    {"SuffixPairAtTheCut",
     {L"Edit46", PairAtTheCut.c_str()},
     &TForm1::Button50Click,
     L"'" + std::wstring(31, L'3') +
         L"...' (53 characters) is not a valid hex byte text (pairs of hex digits)"},
    {"RfPowerAboveByteAfterBlanks",
     {L"Edit52", BlanksBefore256.c_str()},
     &TForm1::Button62Click,
     Excerpt(BlanksBefore256) + L" is not a valid byte value (0 to 255)"},
    {"PulseLongHex",
     {L"Edit42", LongHexByte.c_str()},
     &TForm1::Button60Click,
     Excerpt(LongHexByte) + L" is not a valid hex byte value (00 to FF)"},
};

class Refused : public SettingsTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refusal is an EConvertError thrown out of the handler before any frame is sent or any line is
// logged.
TEST_P(Refused, SendsNothingAndSaysWhy) {
    const RefusedCase& c = GetParam();
    SetBox(c.box.name, c.box.text);
    try {
        Run(c.handler);
        ADD_FAILURE() << "not refused";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(reader().FrameCount(), 0);
    EXPECT_EQ(LogText(), L"");
}

INSTANTIATE_TEST_SUITE_P(SettingPages, Refused, ::testing::ValuesIn(refusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
    const wchar_t* count;
    std::wstring message;
};

class RefusedCount : public SettingsTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(RefusedCount, SendsNothingAndSaysWhy) {
    // RadioButton35 selects the custom length, the only case in which Edit64 is read.
    form().RadioButton35->SetChecked(true);
    form().Edit64->SetText(GetParam().count);
    try {
        Run(&TForm1::Button24Click);
        ADD_FAILURE() << "not refused";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), GetParam().message);
    }
    EXPECT_EQ(reader().FrameCount(), 0);
    EXPECT_EQ(LogText(), L"");
}

// The count must lie in 0 to 127. A text that is not a number is refused as an integer instead.
INSTANTIATE_TEST_SUITE_P(CustomLength, RefusedCount,
                         ::testing::Values(CountCase{L"128", L"'128' is not a valid byte count (0 to 127)"},
                                           CountCase{L"-1", L"'-1' is not a valid byte count (0 to 127)"},
                                           CountCase{L"ten", L"'ten' is not a valid integer value"},
                                           CountCase{BlanksBefore256.c_str(),
                                                     Excerpt(BlanksBefore256) +
                                                         L" is not a valid byte count (0 to 127)"}));

TEST_F(Choices, ACountIsReadOnlyForTheCustomLength) {
    form().Edit64->SetText(L"ten");
    Run(&TForm1::Button24Click);
    // Without the custom length, "ten" is never read and the frame is still sent. Its check 85 is
    // the XOR of 09 82 0F 00 00 00 01 01 01 00.
    EXPECT_EQ(reader().LastFrame(), "AA0009820F0000000101010085BB");
}

TEST_F(Choices, ARefusalFromAClickIsShownByTheApplication) {
    SetBox(L"Edit29", L"256");
    // Clicked through the window, the exception goes to the application's handler instead of the
    // test. It is recorded there once, and no frame is sent.
    SendMessageW(reinterpret_cast<HWND>(form().Button30->Handle()), BM_CLICK, 0, 0);
    ASSERT_EQ(ReportedExceptions().size(), 1u);
    EXPECT_EQ(ReportedExceptions()[0], L"'256' is not a valid byte value (0 to 255)");
    EXPECT_EQ(reader().FrameCount(), 0);
}

TEST_F(Choices, APasteClickedIsRefusedWithItsStart) {
    SetBox(L"Edit44", PastedHex.c_str());
    // Click takes the same path as BM_CLICK, so the cut quote reaches the application's report.
    Click(L"Button50");
    ASSERT_EQ(ReportedExceptions().size(), 1u);
    EXPECT_EQ(ReportedExceptions()[0],
              Excerpt(PastedHex) + L" is not a valid hex byte text (pairs of hex digits)");
    EXPECT_EQ(reader().FrameCount(), 0);
}

using Version = SettingsTest;

TEST_F(Version, ShowsTheReadersText) {
    const std::pair<const char*, std::wstring> versions[] = {
        {"version V1.0", L"V1.0"},
        // Characters go two at a time: the odd last one is lost.
        {"version V1.0X", L"V1.0"},
        {"version USB reader V9.9 ", L"USB reader V9.9 "},
        // The reader's text is GB2312.
        {"version \xC4\xE3\xBA\xC3V2", L"你好V2"},
        // Bytes that make no text are shown as the data field's hex digits.
        {"version V1\xFF\xFF", L"5631FFFF"},
    };
    // The log is cleared each round so that only this version's lines are compared.
    for (const auto& [control, shown] : versions) {
        reader().Control(control);
        form().RichEdit1->Clear();
        Run(&TForm1::Button63Click);
        EXPECT_EQ(LogText(), ExpectedLog({L"read version number success ",
                                          L"the version number is：：" + shown + L"\r\n"}))
            << control;
    }
}

// Each click sends the next state and flips the caption, without waiting for a reply. Open is CD
// 00 (check 02^CD = CF) and close is CD 01 (check CE).
TEST_F(Choices, BuzzerSwitchSendsOpenThenCloseWithoutWaiting) {
    Click(L"Button64");
    EXPECT_EQ(reader().LastFrame(), "AA0002CD00CFBB");
    EXPECT_EQ(form().Button64->Caption(), L"Open voice");
    Click(L"Button64");
    EXPECT_EQ(reader().LastFrame(), "AA0002CD01CEBB");
    EXPECT_EQ(form().Button64->Caption(), L"Close voice");
    EXPECT_EQ(reader().FrameCount(), 2);
    EXPECT_EQ(LogText(),
              ExpectedLog({L"Send Buzzer Open Instruction..", L"Send buzzer shutdown instructions"}));
}

TEST_F(Choices, BuzzerSwitchShowsOnlyTheTransportsTrouble) {
    // Switched back off before the asserts so the reader's short replies cannot reach later tests.
    // The caption still changes, and the transport's error line is logged before the open line.
    reader().Control("short always");
    Run(&TForm1::Button64Click);
    reader().Control("short off");
    EXPECT_EQ(form().Button64->Caption(), L"Open voice");
    EXPECT_EQ(LogText(), ExpectedLog({L"data error,please check Device Connection...",
                                      L"Send Buzzer Open Instruction.."}));
}

} // namespace

// Keyboard layout, work mode, sleep time, Bluetooth mode and name, version: the frames each
// choice sends and what the log then shows.
#include "tag_fixture.h"

#include <cstdio>

namespace {

using tagconsole::TForm1;

// The frame the reader should see for a payload from address 00, as upper-case hex.
std::string FrameFor(const std::string& payload) {
    // The check starts as the byte count because the length byte is XORed in along with the
    // payload; the address 00 leaves it unchanged.
    unsigned check = static_cast<unsigned>(payload.size() / 2);
    // Each pair of hex digits is one payload byte folded into the check; the i + 1 bound passes
    // over an odd trailing digit.
    for (std::size_t i = 0; i + 1 < payload.size(); i += 2)
        check ^= std::stoul(payload.substr(i, 2), nullptr, 16);
    // Eight characters hold the six-character head or the four-character tail, plus the
    // terminator.
    char head[8], tail[8];
    std::snprintf(head, sizeof head, "AA00%02X", static_cast<unsigned>(payload.size() / 2));
    std::snprintf(tail, sizeof tail, "%02XBB", check & 0xFF);
    return head + payload + tail;
}

TEST(FrameFor, MatchesAKnownFrame) {
    // Two payload bytes: the check is 02 ^ 0F = 0D, then 0D ^ 01 = 0C, giving head AA0002 and tail
    // 0CBB.
    EXPECT_EQ(FrameFor("0F01"), "AA00020F010CBB");
}

struct LayoutCase {
    // Pointer to the form member holding the button, so one table can drive every layout through
    // form().*button.
    TRadioButton* TForm1::*button;
    const char* code;    // on the wire
    // Lower-case hex, unlike code, which shows for the codes 0a to 1d.
    const wchar_t* sent; // as written into Edit4
    // Compared exactly, so trailing blanks such as those after Finland or Italy are part of the
    // expected log.
    std::wstring name;   // read back
};

// Codes run from 00 to 1D in order while the button numbers do not; each entry ties one button to
// its wire code, its edit-box text and its read-back name.
const LayoutCase layoutCases[] = {
    {&TForm1::RadioButton18, "00", L"00", L"American style"},
    {&TForm1::RadioButton24, "01", L"01", L"Belgium"},
    {&TForm1::RadioButton25, "02", L"02", L"Brazil"},
    {&TForm1::RadioButton26, "03", L"03", L"Canada"},
    {&TForm1::RadioButton53, "04", L"04", L"Croatia"},
    {&TForm1::RadioButton52, "05", L"05", L"Czech Republic"},
    {&TForm1::RadioButton51, "06", L"06", L"Slovakia"},
    {&TForm1::RadioButton50, "07", L"07", L"Denmark"},
    {&TForm1::RadioButton49, "08", L"08", L"Finland "},
    {&TForm1::RadioButton39, "09", L"09", L"French"},
    {&TForm1::RadioButton38, "0A", L"0a", L"German"},
    {&TForm1::RadioButton20, "0B", L"0b", L"Hungary"},
    {&TForm1::RadioButton47, "0C", L"0c", L"Italy "},
    {&TForm1::RadioButton45, "0D", L"0d", L"Latin America "},
    {&TForm1::RadioButton31, "0E", L"0e", L"Netherlands "},
    {&TForm1::RadioButton27, "0F", L"0f", L"Norway"},
    {&TForm1::RadioButton43, "10", L"10", L"poland"},
    {&TForm1::RadioButton41, "11", L"11", L"Portugal "},
    {&TForm1::RadioButton37, "12", L"12", L"Serbia"},
    {&TForm1::RadioButton36, "13", L"13", L"Slovenia "},
    {&TForm1::RadioButton35, "14", L"14", L"Spain"},
    {&TForm1::RadioButton23, "15", L"15", L"Sweden"},
    {&TForm1::RadioButton48, "16", L"16", L"Switzerland-French"},
    {&TForm1::RadioButton46, "17", L"17", L"Switzerland-German"},
    {&TForm1::RadioButton44, "18", L"18", L"England "},
    {&TForm1::RadioButton28, "19", L"19", L"Non Latin"},
    {&TForm1::RadioButton42, "1A", L"1a", L"turkey-F"},
    {&TForm1::RadioButton40, "1B", L"1b", L"turkey-Q"},
    {&TForm1::RadioButton34, "1C", L"1c", L"Japanese "},
    {&TForm1::RadioButton33, "1D", L"1d", L"Romania"},
};

class KeyboardLayout : public TagConsoleTest, public ::testing::WithParamInterface<LayoutCase> {};

// Sets the layout, then clears the log and reads it back, so the second log holds only the
// read-back line.
TEST_P(KeyboardLayout, SetThenReadShowsItsName) {
    const LayoutCase& c = GetParam();
    (form().*c.button)->SetChecked(true);
    Run(&TForm1::Button27Click);
    // Set frames carry 80 and then the code; for 0A the check is 02 ^ 80 ^ 0A = 88, giving
    // AA0002800A88BB.
    EXPECT_EQ(reader().LastFrame(), FrameFor(std::string("80") + c.code));
    EXPECT_EQ(form().Edit4->Text(), c.sent);
    EXPECT_EQ(LogText(), ExpectedLog({L"Set Up Success   {t}\r\n"}));

    // Clearing here keeps the set line out of the read-back comparison.
    form().RichEdit1->Clear();
    Run(&TForm1::Button28Click);
    // The read command is the lone byte 83: the check is 01 ^ 83 = 82.
    EXPECT_EQ(reader().LastFrame(), "AA00018382BB");
    EXPECT_EQ(LogText(), ExpectedLog({L"The output language is : " + c.name + L" .  {t}"}));
}

// Test names come from the code, which is only hex digits and so a valid test name.
INSTANTIATE_TEST_SUITE_P(Language, KeyboardLayout, ::testing::ValuesIn(layoutCases),
                         [](const auto& info) { return std::string(info.param.code); });

struct ModeCase {
    const char* name;
    TRadioButton* TForm1::*button;
    // Button69Click sends the work modes and Button35Click the Bluetooth modes; the checked button
    // picks the mode byte.
    Handler handler;
    // 0F for a work mode or 22 for a Bluetooth mode, followed by the mode number.
    const char* payload;
    std::wstring mode;
};

const ModeCase modeCases[] = {
    {"KeyTrigger", &TForm1::RadioButton32, &TForm1::Button69Click, "0F01", L"Key trigger mode "},
    {"ActiveSingle", &TForm1::RadioButton54, &TForm1::Button69Click, "0F02", L"Active read single "},
    {"ActiveContinuity", &TForm1::RadioButton55, &TForm1::Button69Click, "0F03", L"Active read continuity "},
    {"BluetoothHid", &TForm1::RadioButton56, &TForm1::Button35Click, "2200", L"HID mode "},
    {"BluetoothSpp", &TForm1::RadioButton57, &TForm1::Button35Click, "2201", L"SPP mode "},
    {"BluetoothBle", &TForm1::RadioButton58, &TForm1::Button35Click, "2202", L"BLE mode "},
};

class Mode : public TagConsoleTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Mode, SuccessAndFailureNameTheCheckedMode) {
    const ModeCase& c = GetParam();
    (form().*c.button)->SetChecked(true);
    Run(c.handler);
    EXPECT_EQ(reader().LastFrame(), FrameFor(c.payload));
    // The success text has two blanks after Set and the failure text one; both are matched
    // exactly.
    EXPECT_EQ(LogText(), ExpectedLog({L"Set  " + c.mode + L" Success    {t}"}));

    form().RichEdit1->Clear();
    // A forced reason lasts one frame by default, so only the next run fails.
    reader().Control("force any reason 81");
    Run(c.handler);
    EXPECT_EQ(LogText(), ExpectedLog(FailureLines(L"Set " + c.mode + L"False   ", L"参数设置失败....")));
}

INSTANTIATE_TEST_SUITE_P(Modes, Mode, ::testing::ValuesIn(modeCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SleepTime = TagConsoleTest;

TEST_F(SleepTime, EveryItemSendsItsIndex) {
    // Nine items keep every index to one digit, so 0E0 plus the digit forms the payload.
    ASSERT_EQ(form().ComboBox20->Items()->Count(), 9);
    for (int index = 0; index < 9; ++index) {
        form().ComboBox20->SetItemIndex(index);
        form().RichEdit1->Clear();
        Run(&TForm1::Button30Click);
        // Index 3 gives payload 0E03, with check 02 ^ 0E ^ 03 = 0F.
        EXPECT_EQ(reader().LastFrame(), FrameFor("0E0" + std::to_string(index))) << index;
        EXPECT_EQ(LogText(), ExpectedLog({L"Set sleep time  success     {t}\r\n"})) << index;
    }
}

TEST_F(SleepTime, NoItemSendsTheBareCommand) {
    form().ComboBox20->SetItemIndex(-1);
    Run(&TForm1::Button30Click);
    // With no item chosen only the command byte goes out: the check is 01 ^ 0E = 0F.
    EXPECT_EQ(reader().LastFrame(), "AA00010E0FBB");
    // The reader answers the bare command as a failure, so the log holds the failure line and its
    // reason line.
    EXPECT_EQ(LogText(),
              ExpectedLog(FailureLines(L"Set sleep time false     ", L"输入参数或者输入命令格式错误....")));
}

struct NameCase {
    const char* name;
    std::wstring text;
    const char* payload;
};

// Each payload is 88 followed by the name's bytes, so an empty name sends 88 alone.
const NameCase nameCases[] = {
    {"Default", L"Bluetooth1.0", "88426C7565746F6F7468312E30"},
    {"Empty", L"", "88"},
    // One byte per character of the program's code page: two for each Chinese character.
    {"Chinese", L"读卡器", "88B6C1BFA8C6F7"},
};

class BluetoothName : public TagConsoleTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(BluetoothName, GoesOutOneBytePerCharacter) {
    form().Edit29->SetText(GetParam().text);
    Run(&TForm1::Button41Click);
    EXPECT_EQ(reader().LastFrame(), FrameFor(GetParam().payload));
}

INSTANTIATE_TEST_SUITE_P(Bluetooth, BluetoothName, ::testing::ValuesIn(nameCases),
                         [](const auto& info) { return std::string(info.param.name); });

using Bluetooth = TagConsoleTest;

TEST_F(Bluetooth, NameSetAndItsOutcomes) {
    // Edit29 still holds its start value, which the fixture restores before each test.
    Run(&TForm1::Button41Click);
    EXPECT_EQ(LogText(), ExpectedLog({L"Set Bluetooth name successfully     {t}\r\n"}));

    // The reader takes no empty name.
    form().RichEdit1->Clear();
    form().Edit29->SetText(L"");
    // The frame still goes out, and the reader's refusal shows as the failure line and its reason
    // line.
    Run(&TForm1::Button41Click);
    EXPECT_EQ(LogText(), ExpectedLog(FailureLines(L"Set Bluetooth name false     ",
                                                  L"输入参数或者输入命令格式错误....")));
}

TEST_F(Bluetooth, ANameLongerThanOneFrameIsRefused) {
    // 249 bytes still fit the 255-byte frame; the reader itself refuses what it cannot keep.
    form().Edit29->SetText(String(249, L'A'));
    // Click rather than Run, so a thrown exception goes through the application's handling and
    // lands in ReportedExceptions.
    Click(&TForm1::Button41Click);
    // 249 characters after the 88 byte make a 250-byte payload, and with five framing bytes the
    // frame is 255 bytes long, so it is sent.
    EXPECT_EQ(reader().FrameCount(), 1);
    EXPECT_TRUE(ReportedExceptions().empty());

    form().Edit29->SetText(String(250, L'A'));
    Click(&TForm1::Button41Click);
    // 250 characters would need 256 bytes, so no frame is sent and the count stays at 1.
    EXPECT_EQ(reader().FrameCount(), 1);
    ASSERT_EQ(ReportedExceptions().size(), 1u);
    EXPECT_NE(ReportedExceptions()[0].find(L"too long"), String::npos) << ReportedExceptions()[0];

    // A paste is named by its start and length.
    form().Edit29->SetText(String(4096, L'B'));
    Click(&TForm1::Button41Click);
    EXPECT_EQ(reader().FrameCount(), 1);
    ASSERT_EQ(ReportedExceptions().size(), 2u);
    // The message shows the first 32 characters, three dots and the full character count.
    EXPECT_EQ(ReportedExceptions()[1], L"The Bluetooth name '" + String(32, L'B') +
                                           L"...' (4096 characters) is too long: at most 249 bytes fit "
                                           L"one command.");
}

using Version = TagConsoleTest;

TEST_F(Version, ShowsTheReadersText) {
    Run(&TForm1::Button63Click);
    // Reading the version is the lone byte C0: the check is 01 ^ C0 = C1.
    EXPECT_EQ(reader().LastFrame(), "AA0001C0C1BB");
    // The second line shows the version text taken from the reader's reply.
    EXPECT_EQ(LogText(), ExpectedLog({L"read version number success    ",
                                      L"the version number is：134.2K reader V1.1\r\n"}));
}

} // namespace

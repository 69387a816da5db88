/*
 * Checks the framework's text, number, date, code-page and file-name helpers against fixed tables
 * of inputs and expected results. Most tests loop over an array of cases and stream the input into
 * each failure, so a failing row names itself. Conversion failures are checked by the exact
 * EConvertError text, not only by the exception type. The helpers are called directly, and no
 * state passes from one test to another.
 */
#include <framework/sysutils.h>

#include <gtest/gtest.h>

namespace {

// Both a leading "$" and a leading "0x" select hex. Hex above 0x7FFFFFFF wraps into the negative
// range of int, so "$FFFFFFFF" gives -1 and "$80000000" gives the minimum. Leading blanks and a
// "+" sign are accepted.
TEST(StrToInt, ReadsDecimalAndDollarHex) {
    struct Case {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"0", 0},
        {L"42", 42},
        {L"-17", -17},
        {L"+5", 5},
        {L"  12", 12},
        {L"$FF", 255},
        {L"$ff", 255},
        {L"$0A", 10},
        {L"0x1F", 31},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"$7FFFFFFF", 0x7FFFFFFF},
        {L"$FFFFFFFF", -1},
        {L"$80000000", -2147483647 - 1},
    };
    // The input is streamed into the failure message so the row that failed is shown.
    for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

// Each text here must throw. The list covers trailing blanks, a doubled sign, one past each 32-bit
// bound, nine hex digits, and bare "$" or "0x" prefixes. The message quotes the text unchanged,
// including an empty one.
TEST(StrToInt, RejectsWhatIsNoNumberWithItsText) {
    const wchar_t* cases[] = {L"",    L" ",   L"abc",        L"12a",         L"$",          L"$G1", L"1 2",
                              L"12 ", L"--1", L"2147483648", L"-2147483649", L"$100000000", L"0x"};
    for (const wchar_t* text : cases) {
        try {
            StrToInt(text);
            // ADD_FAILURE records the miss without leaving the loop, so the remaining rows still
            // run; StringToUtf8 is needed because gtest streams narrow text.
            ADD_FAILURE() << "no error for '" << StringToUtf8(text) << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), L"'" + String(text) + L"' is not a valid integer value");
        }
    }
    // StrToIntDef returns the default instead of throwing, and it reads the same "$" hex as
    // StrToInt: "$10" gives 16.
    EXPECT_EQ(StrToIntDef(L"x1", -9), -9);
    EXPECT_EQ(StrToIntDef(L"$10", -9), 16);
}

// A box can hold a whole paste: the message quotes its start, an ellipsis and its length.
TEST(StrToInt, QuotesOnlyTheStartOfALongText) {
    // Forty characters is the limit that is quoted whole. At 41, only the first 32 are quoted,
    // followed by "..." and the full length.
    const String forty = L"1234567890123456789012345678901234567890";
    // This one code point counts as two characters. With 31 + 20 plain characters the message
    // reports 53, so the length is given in UTF-16 units.
    const String smile = L"\U0001F600";
    // In the pair-across-the-cut case, the pair would occupy units 32 and 33. Cutting at 32 would
    // split it, so the quote stops after the 31 "a"s. With 30 "a"s the pair ends exactly at unit
    // 32 and is kept. The megabyte case is 1 << 20 = 1048576 sevens plus "x", giving 1048577.
    struct Case {
        const char* what;
        String text;
        String quoted;
    } cases[] = {
        {"forty characters, whole", forty + L"", L"'" + forty + L"'"},
        {"forty-one", forty + L"x", L"'" + forty.substr(0, 32) + L"...' (41 characters)"},
        {"a megabyte", String(1 << 20, L'7') + L"x", L"'" + String(32, L'7') + L"...' (1048577 characters)"},
        {"a pair across the cut", String(31, L'a') + smile + String(20, L'b'),
         L"'" + String(31, L'a') + L"...' (53 characters)"},
        {"a pair before the cut", String(30, L'a') + smile + String(20, L'b'),
         L"'" + String(30, L'a') + smile + L"...' (52 characters)"},
    };
    for (const auto& c : cases) {
        // The unary plus turns each captureless lambda into a function pointer, so both fit one
        // initializer_list type. Each case therefore checks StrToInt and StrToInt64 for the same
        // quoting.
        for (auto convert :
             {+[](const String& t) { StrToInt(t); }, +[](const String& t) { StrToInt64(t); }}) {
            try {
                convert(c.text);
                ADD_FAILURE() << "no error: " << c.what;
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), c.quoted + L" is not a valid integer value") << c.what;
            }
        }
    }
}

// The digit count is a minimum width and never truncates: 256 with 2 digits gives "100". Negative
// values print as 32-bit two's complement, so -1 gives eight F's. Values wider than 32 bits keep
// all their digits: 0x123456789 gives nine.
TEST(IntToHex, PadsAndUsesUpperCase) {
    struct Case {
        long long value;
        int digits;
        const wchar_t* text;
    } cases[] = {
        {0, 2, L"00"},
        {10, 2, L"0A"},
        {255, 2, L"FF"},
        {256, 2, L"100"},
        {0xABCDEF, 0, L"ABCDEF"},
        {-1, 2, L"FFFFFFFF"},
        {-2, 8, L"FFFFFFFE"},
        {0x123456789LL, 4, L"123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(IntToHex(c.value, c.digits), c.text) << c.value;
}

// "mm" right after an hour means minutes, otherwise month ("mm/dd" gives 12). AM/PM turns hours to
// a 12-hour clock, so midnight prints as 12 AM. The case of am/pm or a/p comes from the format.
// Quoted text in single or double quotes is copied literally, and zzz pads milliseconds to three
// digits.
TEST(FormatDateTime, TwelveHourClockAndDateParts) {
    TDateTime afternoon = EncodeDate(2026, 12, 9) + EncodeTime(15, 4, 5, 0);
    TDateTime midnight = EncodeDate(2024, 2, 29) + EncodeTime(0, 0, 7, 0);
    TDateTime noon = EncodeDate(1999, 1, 1) + EncodeTime(12, 30, 0, 0);
    struct Case {
        const wchar_t* format;
        TDateTime t;
        const wchar_t* text;
    } cases[] = {
        {L"hh:mm:ss AM/PM", afternoon, L"03:04:05 PM"},
        {L"   yyyy.mm.dd   hh:mm:ss AM/PM   ", afternoon, L"   2026.12.09   03:04:05 PM   "},
        {L"hh:nn:ss", afternoon, L"15:04:05"},
        {L"hh:mm:ss AM/PM", midnight, L"12:00:07 AM"},
        {L"h:nn am/pm", noon, L"12:30 pm"},
        {L"h:nn a/p", afternoon, L"3:04 p"},
        {L"yy-m-d", afternoon, L"26-12-9"},
        {L"d mmm yyyy", midnight, L"29 Feb 2024"},
        {L"dddd", afternoon, L"Wednesday"},
        {L"'at' hh \"o'clock\"", afternoon, L"at 15 o'clock"},
        {L"mm/dd", afternoon, L"12/09"},
        {L"hh:nn:ss.zzz", EncodeTime(1, 2, 3, 45), L"01:02:03.045"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.t), c.text) << StringToUtf8(c.format);
}

// Decoding must give back each part that was encoded, down to 999 ms.
TEST(DateEncoding, RoundTripsAndRejectsImpossibleDates) {
    int y, m, d, h, n, s, ms;
    TDateTime t = EncodeDate(2000, 3, 1) + EncodeTime(23, 59, 59, 999);
    DecodeDate(t, y, m, d);
    DecodeTime(t, h, n, s, ms);
    // The seven parts are compared as vectors, so one failure prints all of them.
    EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, ms}), (std::vector<int>{2000, 3, 1, 23, 59, 59, 999}));
    // 30 December 1899 encodes as 0.0, the zero point of TDateTime.
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    // 2023 is no leap year, so 29 February is rejected, while 2024-02-29 is used above.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
}

// Trim also removes tabs, CR and LF. SameText ignores case but not length. CompareText("a", "B")
// is negative, although ordinal order would put 'B' (0x42) before 'a' (0x61), so the comparison is
// case-insensitive.
TEST(TextHelpers, TrimCaseAndCompare) {
    EXPECT_EQ(Trim(L" \t a b \r\n"), L"a b");
    EXPECT_EQ(TrimLeft(L"  x "), L"x ");
    EXPECT_EQ(TrimRight(L"  x "), L"  x");
    EXPECT_EQ(UpperCase(L"com1 ä"), L"COM1 ä"); // letters beyond ASCII are left as they are
    EXPECT_EQ(LowerCase(L"TFORM1"), L"tform1");
    EXPECT_TRUE(SameText(L"Button24Click", L"BUTTON24CLICK"));
    EXPECT_FALSE(SameText(L"ab", L"abc"));
    EXPECT_LT(CompareText(L"a", L"B"), 0);
    EXPECT_EQ(Format(L"COM%d", 3), L"COM3");
}

// The text is converted both ways through code page 936, then round-tripped through UTF-8. An
// empty string stays empty.
TEST(CodePages, ChineseTextThroughCodePage936) {
    const String text = L"卡不存在....";
    const std::string bytes = "\xBF\xA8\xB2\xBB\xB4\xE6\xD4\xDA....";
    EXPECT_EQ(WideToAnsi(text, 936), bytes);
    EXPECT_EQ(AnsiToWide(bytes, 936), text);
    EXPECT_EQ(Utf8ToString(StringToUtf8(text)), text);
    EXPECT_EQ(WideToAnsi(L"", 936), "");
}

// ExtractFilePath keeps the trailing backslash. ExtractFileExt looks only at the last path part,
// so the dot in "logs.d" gives no extension, and only the last dot counts (".gz").
TEST(FileNames, PartsOfAPath) {
    EXPECT_EQ(ExtractFilePath(L"C:\\logs\\a.txt"), L"C:\\logs\\");
    EXPECT_EQ(ExtractFileName(L"C:\\logs\\a.txt"), L"a.txt");
    EXPECT_EQ(ExtractFileExt(L"C:\\logs.d\\a"), L"");
    EXPECT_EQ(ExtractFileExt(L"a.tar.gz"), L".gz");
    EXPECT_EQ(ChangeFileExt(L"dir\\a.txt", L".rtf"), L"dir\\a.rtf");
}

} // namespace

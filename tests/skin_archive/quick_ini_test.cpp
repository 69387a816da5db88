/*
 * Checks TQuickIni, which loads text from a stream into lines and answers lookups by section and
 * key. Load copies a string into a TByteStream and loads it from its start, so every lookup case
 * below goes through LoadFromStream. The parameterised suites pin the line syntax that ReadString
 * reads and the number forms that ReadInteger accepts, each against a default that shows a miss.
 * The last tests cover listing sections, reloading from a set position, a null stream and
 * FindSection's line index.
 */
#include <gtest/gtest.h>

#include <climits>

#include "archive_fixtures.h"
#include "skin_archive/WinSkinIni.h"

namespace {

TQuickIni Load(const std::string& text) {
    TByteStream stream(ToBytes(text));
    TQuickIni ini;
    ini.LoadFromStream(&stream);
    return ini;
}

struct TStringCase {
    const char* what;
    std::string text;
    std::string section, key;
    std::string expected; // the default is "def"
};

class StringLookups : public testing::TestWithParam<TStringCase> {};

TEST_P(StringLookups, Read) {
    const auto& c = GetParam();
    // Every lookup passes "def", so an expected "def" means either that no key matched or that the
    // first match had an empty value.
    EXPECT_EQ(Load(c.text).ReadString(c.section, c.key, "def"), c.expected) << c.what;
}

// The zero-byte cases pass the length 16 so the std::string keeps the embedded zero and the text
// after it. The bracket cases show that a section name keeps its inner blanks and is matched
// without regard to case only as written. The repeated-key cases show that the first matching key
// decides, even when its value is empty.
INSTANTIATE_TEST_SUITE_P(
    Syntax, StringLookups,
    testing::Values(
        TStringCase{"plain", "[A]\r\nKey=v\r\n", "A", "Key", "v"},
        TStringCase{"section and key in other case", "[Colours]\r\nButtonFace=1\r\n", "COLOURS", "buttonface",
                    "1"},
        TStringCase{"blanks around key and value", "[A]\r\n  Key \t=  two words \t\r\n", "a", "key",
                    "two words"},
        TStringCase{"value holding =", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        TStringCase{"empty value leaves the default though the key repeats", "[Form]\r\nTile=\r\nTile=1\r\n",
                    "Form", "Tile", "def"},
        TStringCase{"first of a repeated key", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
        TStringCase{"a longer key is another key", "[A]\r\nkey=1\r\nk=2\r\n", "A", "k", "2"},
        TStringCase{"every capital letter compares small", "[ABCDEFGHIJKLMNOPQRSTUVWXYZ]\r\nAZ=1\r\n",
                    "abcdefghijklmnopqrstuvwxyz", "az", "1"},
        TStringCase{"comment line dropped", "[A]\r\n  ;k=1\r\nk=2\r\n", "A", "k", "2"},
        TStringCase{"later ; is part of the value", "[A]\r\nKey=1 ; note\r\n", "A", "key", "1 ; note"},
        TStringCase{"key before the first header", "k=1\r\n[A]\r\n", "A", "k", "def"},
        TStringCase{"key of the next section", "[A]\r\n[B]\r\nk=1\r\n", "A", "k", "def"},
        TStringCase{"blanks inside brackets count", "[ Colours ]\r\nk=1\r\n", "Colours", "k", "def"},
        TStringCase{"blanks inside brackets found as written", "[ Colours ]\r\nk=1\r\n", " colours ", "k",
                    "1"},
        TStringCase{"header with blanks around it", "   [A]  \r\nk=1\r\n", "A", "k", "1"},
        TStringCase{"only the first of a repeated section", "[A]\r\nk=1\r\n[a]\r\nm=2\r\n", "A", "m", "def"},
        TStringCase{"line without = never matches", "[A]\r\nk\r\nk=3\r\n", "A", "k", "3"},
        TStringCase{"empty key asked", "[A]\r\n=v\r\n", "A", "", "def"},
        TStringCase{"bracket only at the start is no header", "[A]\r\n[B=x\r\nk=1\r\n", "A", "k", "1"},
        TStringCase{"text ends at a zero byte", std::string("[A]\r\nx=1\0\r\ny=2\r\n", 16), "A", "y", "def"},
        TStringCase{"text before a zero byte", std::string("[A]\r\nx=1\0\r\ny=2\r\n", 16), "A", "x", "1"},
        TStringCase{"CR alone ends a line", "[A]\rk=1\r[B]\rm=2", "B", "m", "2"},
        TStringCase{"LF alone ends a line", "[A]\nk=1\n", "A", "k", "1"},
        TStringCase{"LF CR ends two lines", "[A]\n\rk=1\n\r[B]\n\rm=2", "A", "k", "1"},
        TStringCase{"missing section", "[A]\r\nk=1\r\n", "B", "k", "def"},
        TStringCase{"missing section after keys of no section", "k=1\r\n[A]\r\n", "B", "k", "def"},
        TStringCase{"empty text", "", "A", "k", "def"},
        TStringCase{"bytes above 127 kept", "[A]\r\nk=\xC6\xA4\xB7\xF4\r\n", "A", "k", "\xC6\xA4\xB7\xF4"}));

struct TIntegerCase {
    std::string value;
    int expected; // the default is -77
};

class IntegerLookups : public testing::TestWithParam<TIntegerCase> {};

TEST_P(IntegerLookups, Convert) {
    const auto& c = GetParam();
    // The blanks around = and the changed case of both names mean each case also relies on
    // trimming and on case-insensitive matching before the number is converted.
    EXPECT_EQ(Load("[Colours]\r\nButtonFace = " + c.value + "\r\n").ReadInteger("colours", "BUTTONFACE", -77),
              c.expected)
        << c.value;
}

// Hex wraps into a signed int: 0xFF00000F is 4278190095, and minus 2^32 gives -16777201. Leading
// zeros are allowed past eight digits, so 0x00000000FF is 255, while 0x123456789 needs more than
// 32 bits and falls back. Decimal holds exactly INT_MIN to INT_MAX, and any trailing text, even ";
// note", fails the whole value.
INSTANTIATE_TEST_SUITE_P(
    Values, IntegerLookups,
    testing::Values(TIntegerCase{"0xC0C0C0", 12632256}, TIntegerCase{"0XfF", 255}, TIntegerCase{"0x5", 5},
                    TIntegerCase{"0x9a", 154}, TIntegerCase{"0x", -77}, TIntegerCase{"0xG1", -77},
                    TIntegerCase{"0x1G", -77}, TIntegerCase{"1x5", -77}, TIntegerCase{"0x-1", -77},
                    TIntegerCase{"0xFF00000F", -16777201}, TIntegerCase{"0x00000000FF", 255},
                    TIntegerCase{"0x123456789", -77}, TIntegerCase{"$10", 16}, TIntegerCase{"-$10", -16},
                    TIntegerCase{"$", -77}, TIntegerCase{"42", 42}, TIntegerCase{"+7", 7},
                    TIntegerCase{"-5", -5}, TIntegerCase{"2147483647", INT_MAX},
                    TIntegerCase{"-2147483648", INT_MIN}, TIntegerCase{"2147483648", -77},
                    TIntegerCase{"-2147483649", -77}, TIntegerCase{"-1990", -1990},
                    TIntegerCase{"99999999999999999999", -77}, TIntegerCase{"12a", -77},
                    TIntegerCase{"1 ; note", -77}, TIntegerCase{"-", -77}, TIntegerCase{"1.5", -77},
                    TIntegerCase{"", -77}));

TEST(QuickIni, SectionsInTextOrderWithoutBrackets) {
    std::vector<std::string> sections = {"stale"};
    // ReadSections replaces what the vector held and lists headers in text order without brackets.
    // It keeps inner blanks and an empty name, and it lists Skin and skin apart, though lookups
    // treat them as one section.
    Load("k=0\r\n[Skin]\r\na=1\r\n[ Form Title ]\r\n[]\r\n[skin]\r\n").ReadSections(sections);
    EXPECT_EQ(sections, (std::vector<std::string>{"Skin", "Form Title", "", "skin"}));
}

TEST(QuickIni, LoadReadsFromThePositionAndReplacesEarlierContent) {
    TQuickIni ini = Load("[Old]\r\nk=1\r\n");
    TByteStream stream(ToBytes("[Skipped]\r\n[New]\r\nk=2\r\n"));
    // Position 11 is just past "[Skipped]\r\n", so loading starts at "[New]" and the earlier [Old]
    // content is dropped.
    stream.SetPosition(11);
    ini.LoadFromStream(&stream);
    EXPECT_EQ(ini.ReadString("Old", "k", "none"), "none");
    EXPECT_EQ(ini.ReadString("Skipped", "k", "none"), "none");
    EXPECT_EQ(ini.ReadString("New", "k", "none"), "2");
    EXPECT_EQ(ini.Lines(), (std::vector<std::string>{"[New]", "k=2"}));
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(QuickIni, MissingStreamKeepsContent) {
    TQuickIni ini = Load("[A]\r\nk=1\r\n");
    // A null stream is ignored and the loaded lines stay.
    ini.LoadFromStream(nullptr);
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);
}

TEST(QuickIni, FindSectionGivesTheHeadersLinePosition) {
    // Comment and blank lines are not stored, so the stored lines are k=1, [A], x=1 and [B].
    // FindSection therefore gives 1 and 3, or -1 when no header matches.
    const TQuickIni ini = Load("; c\r\n\r\nk=1\r\n[A]\r\nx=1\r\n\r\n[B]\r\n");
    EXPECT_EQ(ini.FindSection("a"), 1);
    EXPECT_EQ(ini.FindSection("B"), 3);
    EXPECT_EQ(ini.FindSection("C"), -1);
}

} // namespace

/*
 * Checks TSkinReader against archives built from hand-laid images. A TRawImage holds a name list,
 * one size per name and the entries' data laid end to end; Build lays it out, and Compress gives
 * the stored form that OpenArchive decompresses and reads as a directory. The tests cover lookups
 * by name and by contained text, how the name list splits into lines, the version check and the
 * table limit. They also cover directories that do not fit their data, which are refused while the
 * reader keeps the directory it had, plus decompression errors escaping OpenArchive and Decompress
 * output.
 */
#include <gtest/gtest.h>

#include <functional>

#include "archive_fixtures.h"
#include "skin_archive/SkinRead.h"
#include "skin_archive/WinConvert.h"

namespace {

// Opens an archive made from a hand-laid image; records the message shown, if any.
struct TOpened {
    TSkinReader reader;
    std::string message;
    bool result = false;

    // The constructor stores the outcome of the first open in result, and Open can be called again
    // to load a second archive into the same reader.
    explicit TOpened(const Bytes& image) { result = Open(image); }
    bool Open(const Bytes& image) {
        // The handler overwrites message on each shown text, but nothing clears it, so an empty
        // message after two opens means neither open showed one.
        reader.OnMessage = [this](const std::string& text) { message = text; };
        // The stream is gone once Open returns, yet later lookups still give entry data, so the
        // reader keeps what it read.
        TByteStream stream(Compress(image));
        return reader.OpenArchive(stream);
    }
};

TRawImage SampleImage() {
    // Five names with sizes 3, 6, 2, 2 and 0 sum to the 13 bytes of Data. This gives Button.BMP
    // "BM1", xi01.ini "[Skin]", the two dup.bmp entries "d1" and "d2", and EMPTY.bmp nothing.
    TRawImage image;
    image.NameText = "Button.BMP\r\nxi01.ini\r\ndup.bmp\r\ndup.bmp\r\nEMPTY.bmp\r\n";
    image.Sizes = {3, 6, 2, 2, 0};
    image.Data = ToBytes("BM1[Skin]d1d2");
    return image;
}

struct TLookupCase {
    std::string name;
    std::string data; // empty: not found
};

class GetEntryLookups : public testing::TestWithParam<TLookupCase> {};

TEST_P(GetEntryLookups, FindTheFirstEntryOfThatNameInLowerCase) {
    TOpened archive(SampleImage().Build());
    ASSERT_TRUE(archive.result);
    // The output starts as "stale" to show that GetEntry replaces its contents, leaves it empty on
    // a miss and rewinds it to position 0.
    TByteStream out(ToBytes("stale"));
    archive.reader.GetEntry(GetParam().name, out);
    EXPECT_EQ(TextOf(out), GetParam().data) << GetParam().name;
    EXPECT_EQ(out.Position(), 0);
}

// Names are matched whole and without regard to case, and of the two dup.bmp entries only the
// first is returned.
INSTANTIATE_TEST_SUITE_P(SampleArchive, GetEntryLookups,
                         testing::Values(TLookupCase{"button.bmp", "BM1"}, TLookupCase{"BUTTON.bmp", "BM1"},
                                         TLookupCase{"xi01.ini", "[Skin]"}, TLookupCase{"dup.bmp", "d1"},
                                         TLookupCase{"empty.bmp", ""}, TLookupCase{"button", ""},
                                         TLookupCase{"missing.bmp", ""}));

struct TFindCase {
    std::string text;
    std::string data;
    std::string name; // "unchanged" when nothing matches
};

class FindEntryLookups : public testing::TestWithParam<TFindCase> {};

TEST_P(FindEntryLookups, FindTheFirstEntryContainingTheText) {
    TOpened archive(SampleImage().Build());
    ASSERT_TRUE(archive.result);
    TByteStream out(ToBytes("stale"));
    std::string name = "unchanged";
    // FindEntry tries names in directory order and changes name only when an entry matches, so
    // ".bmp" finds button.bmp before dup.bmp.
    archive.reader.FindEntry(GetParam().text, out, name);
    EXPECT_EQ(TextOf(out), GetParam().data) << GetParam().text;
    EXPECT_EQ(name, GetParam().name) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(SampleArchive, FindEntryLookups,
                         testing::Values(TFindCase{".ini", "[Skin]", "xi01.ini"},
                                         // The text is not lower-cased, the names are.
                                         TFindCase{".INI", "", "unchanged"},
                                         TFindCase{"button", "BM1", "button.bmp"},
                                         TFindCase{"dup", "d1", "dup.bmp"},
                                         TFindCase{".bmp", "BM1", "button.bmp"},
                                         TFindCase{"nothing", "", "unchanged"},
                                         // An empty text is in no name.
                                         TFindCase{"", "", "unchanged"}));

struct TNameListCase {
    const char* what;
    std::string text;
    std::vector<std::string> names;
};

class NameLists : public testing::TestWithParam<TNameListCase> {};

TEST_P(NameLists, SplitIntoLines) {
    const auto& c = GetParam();
    TRawImage image;
    image.NameText = c.text;
    // Every size is zero, so only the split of NameText into names is tested.
    image.Sizes.assign(c.names.size(), 0);
    TOpened archive(image.Build());
    ASSERT_TRUE(archive.result) << c.what;
    EXPECT_EQ(archive.reader.Names(), c.names) << c.what;
    EXPECT_EQ(archive.reader.Count(), static_cast<int>(c.names.size())) << c.what;
}

// LF CR counts as two line ends, unlike CR LF. A final line end adds no empty name, so "\r\n"
// alone yields one empty name.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, NameLists,
    testing::Values(TNameListCase{"CR LF", "A.bmp\r\nb.ini\r\n", {"a.bmp", "b.ini"}},
                    TNameListCase{"CR and LF alone", "a\rb\nc", {"a", "b", "c"}},
                    TNameListCase{"LF CR makes an empty line", "a\n\rb\r\n", {"a", "", "b"}},
                    TNameListCase{"CR CR and LF LF make empty lines", "a\r\rb\n\nc", {"a", "", "b", "", "c"}},
                    TNameListCase{"no names", "", {}}, TNameListCase{"one empty line", "\r\n", {""}}));

TEST(SkinReader, EmptyNameListGivesNoEntries) {
    TRawImage image;
    // Data with no names is not an error; the reader simply has no entries, and a lookup of the
    // empty name finds nothing.
    image.Data = ToBytes("loose bytes");
    TOpened archive(image.Build());
    ASSERT_TRUE(archive.result);
    EXPECT_EQ(archive.reader.Count(), 0);
    TByteStream out;
    std::string name;
    archive.reader.GetEntry("", out);
    EXPECT_EQ(out.Size(), 0);
    EXPECT_FALSE(archive.reader.FindEntry(".ini", out, name));
}

TEST(SkinReader, OtherVersionsShowTheMessageAndKeepThePreviousDirectory) {
    // Versions on both sides of 20000, and zero, are refused with the message, and the sample's
    // five entries stay readable.
    for (std::int32_t version : {19999, 20001, 0}) {
        TOpened archive(SampleImage().Build());
        ASSERT_TRUE(archive.result);
        TRawImage image;
        image.Version = version;
        image.NameText = "other.bmp\r\n";
        image.Sizes = {1};
        image.Data = ToBytes("o");
        EXPECT_FALSE(archive.Open(image.Build())) << version;
        EXPECT_EQ(archive.message, "This is Older Skin File\rPlease update to new version !") << version;
        EXPECT_EQ(archive.reader.Count(), 5) << version;
        TByteStream out;
        archive.reader.GetEntry("xi01.ini", out);
        EXPECT_EQ(TextOf(out), "[Skin]") << version;
    }
}

TEST(SkinReader, EntryDataBeyondTheSizesIsKeptButNotListed) {
    // The sizes cover only "xy", so the trailing bytes belong to no entry and do not fail the
    // open.
    TRawImage image;
    image.NameText = "a\r\n";
    image.Sizes = {2};
    image.Data = ToBytes("xyTRAILING");
    TOpened archive(image.Build());
    ASSERT_TRUE(archive.result);
    TByteStream out;
    archive.reader.GetEntry("a", out);
    EXPECT_EQ(TextOf(out), "xy");
}

TEST(SkinReader, AsManyNamesAsTheTableHoldsAreRead) {
    TRawImage image;
    // There are exactly MaxEntries names, each one byte long. e1000 has to be the last name for
    // its data to be the final "L".
    for (int i = 0; i < TSkinReader::MaxEntries; ++i) image.NameText += "e" + std::to_string(i) + "\r\n";
    image.Sizes.assign(TSkinReader::MaxEntries, 1);
    image.Data.assign(TSkinReader::MaxEntries, 'z');
    image.Data.back() = 'L';
    TOpened archive(image.Build());
    ASSERT_TRUE(archive.result);
    TByteStream out;
    archive.reader.GetEntry("e1000", out);
    EXPECT_EQ(TextOf(out), "L");
}

struct TBrokenCase {
    const char* what;
    Bytes stored; // the whole stored archive
};

// The spoiled image is still compressed as usual, so the LZH layer decodes it and only the
// directory is wrong.
TBrokenCase Broken(const char* what, const std::function<void(TRawImage&)>& spoil) {
    TRawImage image = SampleImage();
    spoil(image);
    return {what, Compress(image.Build())};
}

Bytes ShortImage() {
    Bytes image = SampleImage().Build();
    image.resize(15);
    return image;
}

class BrokenDirectories : public testing::TestWithParam<TBrokenCase> {};

// A directory that does not fit its data is refused, and the reader keeps what it had.
TEST_P(BrokenDirectories, AreRefusedAndThePreviousDirectoryStays) {
    const auto& c = GetParam();
    TOpened archive(SampleImage().Build());
    ASSERT_TRUE(archive.result);
    TByteStream stream(c.stored);
    // Unlike a wrong version, a broken directory shows no message.
    EXPECT_FALSE(archive.reader.OpenArchive(stream)) << c.what;
    EXPECT_EQ(archive.message, "") << c.what;
    EXPECT_EQ(archive.reader.Count(), 5) << c.what;
    TByteStream out;
    archive.reader.GetEntry("dup.bmp", out);
    EXPECT_EQ(TextOf(out), "d1") << c.what;
}

// The last four cases spoil the stored form itself: a declared size of zero or below, or fewer
// bytes than the size prefix needs.
INSTANTIATE_TEST_SUITE_P(
    Directories, BrokenDirectories,
    testing::Values(Broken("name length past the end", [](TRawImage& i) { i.NameLength = 1000; }),
                    Broken("negative name length", [](TRawImage& i) { i.NameLength = -5; }),
                    Broken("size table past the end",
                           [](TRawImage& i) {
                               // With five names and no sizes, the size table reads past the end
                               // of the image.
                               i.Sizes.clear();
                               i.Data.clear();
                           }),
                    Broken("negative size", [](TRawImage& i) { i.Sizes[1] = -1; }),
                    Broken("sizes past the data", [](TRawImage& i) { i.Sizes[4] = 1; }),
                    Broken("sizes whose sum wraps",
                           [](TRawImage& i) {
                               // In 32-bit arithmetic the sum wraps: 0x7FFFFFFF twice is -2, and
                               // adding 2, 2 and 4 gives 6. That fits within the 13 data bytes, so
                               // only a check that does not wrap refuses it.
                               i.Sizes = {0x7FFFFFFF, 0x7FFFFFFF, 2, 2, 4};
                           }),
                    Broken("more names than the table holds",
                           [](TRawImage& i) {
                               i.NameText.clear();
                               // The loop runs MaxEntries + 1 times, which is one name more than
                               // the table holds.
                               for (int n = 0; n <= TSkinReader::MaxEntries; ++n) i.NameText += "x\r\n";
                               i.Sizes.assign(TSkinReader::MaxEntries + 1, 0);
                           }),
                    TBrokenCase{"image shorter than its header", Compress(ShortImage())},
                    TBrokenCase{"declared size 0", WithSize(0, {})},
                    TBrokenCase{"negative declared size", WithSize(-1, {0xFF, 0xFF})},
                    TBrokenCase{"no declared size", {0x10, 0x00}},
                    TBrokenCase{"declared size one byte short", {0x10, 0x00, 0x00}}));

TEST(SkinReader, StreamEndingEarlyRaisesOutOfOpenArchive) {
    const Bytes stream = LzhEncode(SampleImage().Build());
    TSkinReader reader;
    TByteStream claimed(WithSize(100000, Bytes(stream.begin(), stream.begin() + 2)));
    // Compressed data cut to 2 bytes against a declared size of 100000 raises ElzhException out of
    // OpenArchive, rather than returning false as directory faults do.
    EXPECT_THROW(reader.OpenArchive(claimed), ElzhException);
}

TEST(SkinReader, DecompressReadsFromTheStartAndEmptiesTheOutput) {
    const Bytes image = SampleImage().Build();
    TByteStream input(Compress(image));
    // Position 7 and the longer prefilled output check that Decompress reads from the stream's
    // start and leaves the output holding just the image.
    input.SetPosition(7);
    TByteStream output(Bytes(image.size() + 100, 'x'));
    TSkinReader reader;
    reader.Decompress(input, output);
    EXPECT_EQ(Bytes(output.Bytes().begin(), output.Bytes().end()), image);
}

} // namespace

/*
 * Checks the reply layer without a reader: how the bytes of one read become reply hex, how fields
 * are read from that hex by position, how a status picks the reply kind and a failure code its
 * text, and which log lines a report row yields for each outcome. Frames run AA, address, length,
 * status, data, check, BB, where the length counts the status and data bytes.
 */
#include "console_core/reply.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace core;

namespace {

// The part of the zero-filled receive buffer that the read asked for, with `reply` at its start.
std::vector<std::uint8_t> Received(std::initializer_list<std::uint8_t> reply) {
    // Only the first ReadRequestBytes of the receive buffer are handed over, as the read leaves
    // them.
    std::vector<std::uint8_t> buffer(ReceiveBufferBytes, 0);
    std::copy(reply.begin(), reply.end(), buffer.begin());
    buffer.resize(ReadRequestBytes);
    return buffer;
}

} // namespace

// A reply is its length plus five bytes: length 01 gives the six bytes AA 00 01 00 01 BB, and
// length 02 the seven of the failure reply.
TEST(ReplyHexFromBuffer, TakesLengthPlusFiveBytes) {
    EXPECT_EQ(ReplyHexFromBuffer(Received({0xAA, 0x00, 0x01, 0x00, 0x01, 0xBB})), L"AA00010001BB");
    EXPECT_EQ(ReplyHexFromBuffer(Received({0xAA, 0x00, 0x02, 0x01, 0x83, 0x80, 0xBB})), L"AA0002018380BB");
    // Lower-case never appears, and bytes after the reply are not taken.
    EXPECT_EQ(ReplyHexFromBuffer(Received({0xAA, 0x0A, 0x02, 0x00, 0xfe, 0xf6, 0xBB, 0x55, 0x66})),
              L"AA0A0200FEF6BB");
    // The check byte is not verified.
    EXPECT_EQ(ReplyHexFromBuffer(Received({0xAA, 0x00, 0x01, 0x00, 0x77, 0xBB})), L"AA00010077BB");
}

// A reply is whole when its end byte stands where its length byte puts it; nothing else (in
// particular not what the library's read returned) is evidence.
TEST(ReplyHexFromBuffer, NoReplyUnlessTheFrameIsWhole) {
    const std::initializer_list<std::uint8_t> failure{0xAA, 0x00, 0x02, 0x01, 0x83, 0x80, 0xBB};
    // Every cut of the reply, the rest of the buffer zero as the read leaves it.
    for (std::size_t n = 0; n < failure.size(); ++n) {
        // n runs from 0 to 6, so even a reply missing only its end byte gives no hex.
        std::vector<std::uint8_t> cut(ReadRequestBytes, 0);
        std::copy_n(failure.begin(), n, cut.begin());
        EXPECT_EQ(ReplyHexFromBuffer(cut), L"") << n << " bytes of 7";
    }
    struct Case {
        const char* what;
        std::vector<std::uint8_t> received;
    };
    // A length byte of 0 is refused even though BB stands where it points; a late end byte fails
    // because length 01 puts the end at the sixth byte.
    const Case cases[] = {
        {"zero-filled buffer", Received({})},
        {"start byte not AA", Received({0x55, 0x00, 0x01, 0x00, 0x01, 0xBB})},
        {"length byte 0", Received({0xAA, 0x00, 0x00, 0x00, 0xBB})},
        {"end byte not BB", Received({0xAA, 0x00, 0x01, 0x00, 0x01, 0xBC})},
        {"end byte one place late", Received({0xAA, 0x00, 0x01, 0x00, 0x01, 0x00, 0xBB})},
        {"too short for a length byte", {0xAA, 0x00}},
        {"nothing", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReplyHexFromBuffer(c.received), L"") << c.what;
}

TEST(ReplyHexFromBuffer, NeverReadsPastWhatTheReadAskedFor) {
    // The longest reply the read can hold ends in its last byte; a longer one was never delivered.
    std::vector<std::uint8_t> longest = Received({0xAA, 0x00, 0xF0, 0x00});
    longest[ReadRequestBytes - 1] = 0xBB;
    EXPECT_EQ(ReplyHexFromBuffer(longest).size(), ReadRequestBytes * 2);
    // Lengths F1 and FF point one and fifteen bytes past the read, where the full buffer holds BB;
    // the span cut to the read must still give no reply.
    for (std::uint8_t length : {0xF1, 0xFF}) {
        std::vector<std::uint8_t> buffer(ReceiveBufferBytes, 0xBB); // an end byte past the read
        buffer[0] = 0xAA;
        buffer[2] = length;
        EXPECT_EQ(ReplyHexFromBuffer(std::span(buffer).first(ReadRequestBytes)), L"") << int(length);
    }
}

TEST(ReplyFields, ReadByPositionAndClipped) {
    const std::wstring reply = L"AA00010001BB";
    // Positions count hex characters from 1: characters 7 and 8 are the status, 00 here.
    EXPECT_EQ(ReplyField(reply, 7, 2), L"00");
    // A field running past the end is clipped to what is there; one starting past the end, at
    // position 0 or in an empty reply is empty.
    EXPECT_EQ(ReplyField(reply, 11, 4), L"BB");
    EXPECT_EQ(ReplyField(reply, 13, 2), L"");
    EXPECT_EQ(ReplyField(reply, 0, 2), L"");
    EXPECT_EQ(ReplyField(L"", 9, 2), L"");

    // The data field lies between the status and the check byte: length 05 leaves four data bytes,
    // 56312E30; the failure reply's data is its reason byte 83; a length 01 reply or one cut
    // before the length has none.
    EXPECT_EQ(ReplyDataField(L"AA00050056312E307CBB"), L"56312E30");
    EXPECT_EQ(ReplyDataField(L"AA0002018380BB"), L"83");
    EXPECT_EQ(ReplyDataField(reply), L"");
    EXPECT_EQ(ReplyDataField(L"AA00"), L"");
}

// Only an exact two-character upper-case code from the table gives a text; lower case, padding,
// extra digits and unknown codes give an empty text, as does 00.
TEST(Falsereason, TheReadersTable) {
    struct Case {
        const wchar_t* code;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"00", L""},
        {L"01", L"命令操作失败....."},
        {L"02", L"数据丢包....."},
        {L"03", L"没有选择准确的COM口....."},
        {L"04", L"和卡通讯超时....."},
        {L"05", L"XOR校验出错....."},
        {L"07", L"Xor校验出错....."},
        {L"10", L"输入的参数大于最大允许范围，溢出....."},
        {L"80", L"命令创作成功....."},
        {L"81", L"参数设置失败...."},
        {L"82", L"通讯超时 ...."},
        {L"83", L"卡不存在...."},
        {L"84", L"接收卡数据出错...."},
        {L"85", L"输入参数或者输入命令格式错误...."},
        {L"87", L"未知的错误...."},
        {L"89", L"The parameter of the command or the Format of the command Erro..."},
        {L"8A", L"在块初始化中出现错误..."},
        {L"8B", L"在防冲突过程中得到错误的序列号...."},
        {L"8C", L"密码认证没通过...."},
        {L"8F", L"读写设备接收到了未定义的命令....."},
        {L"90", L"卡不支持这个命令...."},
        {L"91", L"命令格式有错误...."},
        {L"92", L"在命令的FLAG参数中，不支持OPTION 模式...."},
        {L"93", L"要操作的BLOCK不存在...."},
        {L"94", L"要操作的对象已经别锁定，不能进行修改...."},
        {L"95", L"锁定操作不成功...."},
        {L"96", L"写操作不成功...."},
        // Not in the table, or not the exact text.
        {L"06", L""},
        {L"8a", L""},
        {L"8f", L""},
        {L"", L""},
        {L"8", L""},
        {L"083", L""},
        {L"83 ", L""},
        {L"FF", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(falsereason(c.code), c.text) << testing::PrintToString(std::wstring(c.code));
}

// Status characters 7 and 8 decide: 00 is success, 01 failure and anything else Other; an empty
// reply is NoData, while one too short to hold a status is Other.
TEST(ClassifyReply, ByStatusCharacters) {
    EXPECT_EQ(ClassifyReply(L""), ReplyKind::NoData);
    EXPECT_EQ(ClassifyReply(L"AA00010001BB"), ReplyKind::Success);
    EXPECT_EQ(ClassifyReply(L"AA0002018380BB"), ReplyKind::Failure);
    EXPECT_EQ(ClassifyReply(L"AA00010203BB"), ReplyKind::Other);
    EXPECT_EQ(ClassifyReply(L"AA0001"), ReplyKind::Other);
}

namespace {

// A fixed time text keeps the expected lines independent of the clock.
const std::wstring T = L"03:04:05 PM";

constexpr ReplyReportRow SetUpRow{
    .noData = NoDataTextFullWidth, .success = L"Set Up Success   ", .failure = L"Set up format false   "};

// Each data line is its prefix, the field at first with count characters, and its suffix; on
// AA00010001BB the clipping gives 01 and BB.
constexpr ReplyDataLine SerialNumberLines[] = {
    {.prefix = L"地址为：", .first = 9, .count = 2},
    {.prefix = L"序列号为：", .first = 11, .count = 16, .suffix = LineEnd},
};
// A row may replace the default no-data and other-status texts; Version leaves noData unset and so
// gets the default text.
constexpr ReplyReportRow ReadSerialNumber{.noData = L"通讯错误，没有接收到数据..   ",
                                          .success = L"读序列号成功   ",
                                          .successForm = SuccessLineForm::Time,
                                          .successData = SerialNumberLines,
                                          .failure = L"读序列号失败   ",
                                          .otherStatus = L"数据丢包，流水校验出错   "};

constexpr ReplyReportRow Version{.success = L"read version number success ",
                                 .successForm = SuccessLineForm::TextOnly,
                                 .failure = L"read version number false    "};

constexpr ReplyReportRow SetMode{.noData = NoDataReceiveText,
                                 .success = L"Set  Passive reader mode Success    ",
                                 .successForm = SuccessLineForm::Time,
                                 .failure = L"Set Passive reader modeFalse   ",
                                 .otherStatus = CheckSumErrorText};

} // namespace

TEST(StandardReplyReport, LinesForEachOutcome) {
    struct Case {
        const char* what;
        const ReplyReportRow* row;
        std::wstring reply;
        ReplyKind kind;
        std::vector<std::wstring> lines;
    };
    // Length 0A covers the status and nine data bytes, the address 05 and eight serial-number
    // bytes, before the check byte 87.
    const std::wstring serialReply = L"AA000A00051122334455667788"
                                     L"87BB";
    // The default success form is text, time and line end on one line; the Time form leaves the
    // line open for data lines, whose last suffix ends it; TextOnly is the text alone. A failure
    // adds the reason text, empty for an unknown or missing reason byte, then the line end.
    const Case cases[] = {
        {"no data", &SetUpRow, L"", ReplyKind::NoData, {L"Data error，no data recevice..   " + T + L"\r\n"}},
        {"success", &SetUpRow, L"AA00010001BB", ReplyKind::Success, {L"Set Up Success   " + T + L"\r\n"}},
        {"failure",
         &SetUpRow,
         L"AA0002018380BB",
         ReplyKind::Failure,
         {L"Set up format false   " + T, L"卡不存在....\r\n"}},
        {"failure, unknown reason",
         &SetUpRow,
         L"AA0002010680BB",
         ReplyKind::Failure,
         {L"Set up format false   " + T, L"\r\n"}},
        {"failure without a reason byte",
         &SetUpRow,
         L"AA000101BB",
         ReplyKind::Failure,
         {L"Set up format false   " + T, L"\r\n"}},
        {"other status",
         &SetUpRow,
         L"AA00010203BB",
         ReplyKind::Other,
         {L"data error,please check data..   " + T + L"\r\n"}},
        {"success with data lines",
         &ReadSerialNumber,
         serialReply,
         ReplyKind::Success,
         {L"读序列号成功   " + T, L"地址为：05", L"序列号为：1122334455667788\r\n"}},
        {"data lines of a short reply",
         &ReadSerialNumber,
         L"AA00010001BB",
         ReplyKind::Success,
         {L"读序列号成功   " + T, L"地址为：01", L"序列号为：BB\r\n"}},
        {"own no-data text",
         &ReadSerialNumber,
         L"",
         ReplyKind::NoData,
         {L"通讯错误，没有接收到数据..   " + T + L"\r\n"}},
        {"own other-status text",
         &ReadSerialNumber,
         L"AA00017701BB",
         ReplyKind::Other,
         {L"数据丢包，流水校验出错   " + T + L"\r\n"}},
        {"success without time stamp",
         &Version,
         L"AA00050056312E307CBB",
         ReplyKind::Success,
         {L"read version number success "}},
        {"default no-data text",
         &Version,
         L"",
         ReplyKind::NoData,
         {L"Data error,no data recevice..   " + T + L"\r\n"}},
        {"UHF page texts, no data",
         &SetMode,
         L"",
         ReplyKind::NoData,
         {L"error,no data  receive..   " + T + L"\r\n"}},
        {"UHF page texts, other",
         &SetMode,
         L"AA000180BB",
         ReplyKind::Other,
         {L"check sum error.....   " + T + L"\r\n"}},
        {"UHF page texts, success",
         &SetMode,
         L"AA00010001BB",
         ReplyKind::Success,
         {L"Set  Passive reader mode Success    " + T}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplyReport report = StandardReplyReport(c.reply, T, *c.row);
        EXPECT_EQ(report.kind, c.kind);
        EXPECT_EQ(report.lines, c.lines);
    }
}

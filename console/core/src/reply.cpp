/*
 * Turns a received reader reply into uppercase hex text, reads fields from that text and builds
 * report lines from it. ReplyHexFromBuffer produces the string that ReplyField, ReplyDataField and
 * ClassifyReply read, with two characters per byte, so byte n starts at character 2n.
 * StandardReplyReport classifies the reply, then adds the row's text for that kind. On success it
 * also adds data fields; on failure it adds the reason text for a status code.
 */
#include "console_core/reply.h"

#include "console_core/hex_text.h"

#include <algorithm>
#include <array>

namespace core {
namespace {

struct ReasonText {
    std::wstring_view code;
    std::wstring_view text;
};

// Maps two-character uppercase hex codes to display text by linear search; a code not listed gives
// empty text.
constexpr std::array<ReasonText, 27> ReasonTexts{{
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
}};

constexpr std::size_t ReplyFrameOverhead = 5; // start, address, length, check, end
constexpr std::uint8_t ReplyStartByte = 0xAA;
constexpr std::uint8_t ReplyEndByte = 0xBB;

} // namespace

std::wstring ReplyHexFromBuffer(std::span<const std::uint8_t> received) {
    if (received.size() < 3 || received[0] != ReplyStartByte || received[2] == 0) return {};
    // The frame's own end byte is the evidence of a whole reply: a read that stopped short leaves
    // the zero fill there, and an end beyond what the read asked for was never delivered.
    const std::size_t length = received[2] + ReplyFrameOverhead;
    // Example: a length byte of 3 gives an 8-byte frame whose end byte must sit at index 7; a
    // shorter buffer or another byte there yields empty text.
    if (length > received.size() || received[length - 1] != ReplyEndByte) return {};
    static constexpr wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring text;
    text.reserve(length * 2);
    // Only the frame is converted, high nibble first, so bytes after the end byte are ignored.
    for (std::uint8_t byte : received.first(length)) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

std::wstring ReplyField(std::wstring_view replyHex, std::size_t first, std::size_t count) {
    // first is a 1-based character position; substr clamps count at the string's end, so
    // ReplyField(hex, 9, 2) reads characters 9–10, the fifth byte.
    if (first == 0 || first > replyHex.size()) return {};
    return std::wstring(replyHex.substr(first - 1, count));
}

std::wstring ReplyDataField(std::wstring_view replyHex) {
    // Drops the first 8 characters (four bytes) and the last 4 (two bytes); a 20-character reply
    // gives the 8 characters from index 8.
    if (replyHex.size() <= 12) return {};
    return std::wstring(replyHex.substr(8, replyHex.size() - 12));
}

std::wstring falsereason(std::wstring_view code) {
    for (const ReasonText& entry : ReasonTexts)
        if (entry.code == code) return std::wstring(entry.text);
    return {};
}

ReplyKind ClassifyReply(std::wstring_view replyHex) noexcept {
    if (replyHex.empty()) return ReplyKind::NoData;
    // The status is the fourth byte; a non-empty reply under 8 characters has no status and counts
    // as Other.
    const std::wstring_view status = replyHex.size() >= 8 ? replyHex.substr(6, 2) : std::wstring_view();
    if (status == L"00") return ReplyKind::Success;
    if (status == L"01") return ReplyKind::Failure;
    return ReplyKind::Other;
}

ReplyReport StandardReplyReport(std::wstring_view replyHex, std::wstring_view timeStamp,
                                const ReplyReportRow& row) {
    ReplyReport report;
    report.kind = ClassifyReply(replyHex);
    auto line = [&](std::wstring_view text, bool stamp, bool lineEnd) {
        std::wstring out(text);
        if (stamp) out += timeStamp;
        if (lineEnd) out += LineEnd;
        report.lines.push_back(std::move(out));
    };
    switch (report.kind) {
    case ReplyKind::NoData:
        line(row.noData, true, true);
        break;
    case ReplyKind::Success:
        // Stamped unless TextOnly; ends the line only for TimeCrLf.
        line(row.success, row.successForm != SuccessLineForm::TextOnly,
             row.successForm == SuccessLineForm::TimeCrLf);
        // Data lines get no stamp or line end of their own.
        for (const ReplyDataLine& data : row.successData) {
            std::wstring out(data.prefix);
            out += ReplyField(replyHex, data.first, data.count);
            out += data.suffix;
            report.lines.push_back(std::move(out));
        }
        break;
    case ReplyKind::Failure:
        // No line end here, so the reason line follows on the same line; an unknown code still
        // adds an empty reason with a line end.
        line(row.failure, true, false);
        line(falsereason(ReplyField(replyHex, 9, 2)), false, true);
        break;
    case ReplyKind::Other:
        line(row.otherStatus, true, true);
        break;
    }
    return report;
}

} // namespace core

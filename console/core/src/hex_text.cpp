/*
 * Implements the hex text helpers declared alongside: picking hex digits out of a text, writing
 * and parsing hex numbers, building the reader's send frame with its XOR check byte, and turning
 * hex text into bytes for the wire or for Getchr's decoder. HexFilter feeds checkdata, which feeds
 * FrameTextToBytes. HexPairValue is the only function here that throws HexConvertError. Getchr
 * catches that error and gives nullopt instead. The error keeps its message twice, as wide text
 * and as UTF-8 from a local encoder.
 */
#include "console_core/hex_text.h"

#include <algorithm>

namespace core {
namespace {

// Encodes UTF-8 by hand so what() can carry the wide message. On a two-byte wchar_t, a high
// surrogate followed by a low one is first joined into one code point: D83D DE00 gives 0x10000 +
// (0x3D << 10) + 0x200 = 0x1F600, written as four bytes.
std::string Utf8(std::wstring_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
                const std::uint32_t low = static_cast<std::uint32_t>(text[i + 1]);
                if (low >= 0xDC00 && low < 0xE000) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring ConvertErrorText(std::wstring_view digits) {
    std::wstring text = L"'$";
    text += digits;
    text += L"' is not a valid integer value";
    return text;
}

// Texts up to this length are quoted whole; longer ones by their first ExcerptChars characters.
constexpr std::size_t QuotedWholeChars = 40;
constexpr std::size_t ExcerptChars = 32;

// Used only on characters already accepted by IsHexDigit or passed through checkdata, so anything
// not a decimal digit or lower-case letter here is an upper-case A-F.
unsigned DigitValue(wchar_t c) noexcept {
    if (c >= L'0' && c <= L'9') return static_cast<unsigned>(c - L'0');
    if (c >= L'a' && c <= L'f') return static_cast<unsigned>(c - L'a' + 10);
    return static_cast<unsigned>(c - L'A' + 10);
}

} // namespace

std::wstring QuotedText(std::wstring_view text) {
    if (text.size() <= QuotedWholeChars) return L"'" + std::wstring(text) + L"'";
    std::size_t cut = ExcerptChars;
    // Half a surrogate pair would show as a broken character.
    if (text[cut - 1] >= 0xD800 && text[cut - 1] < 0xDC00) --cut;
    return L"'" + std::wstring(text.substr(0, cut)) + L"...' (" + std::to_wstring(text.size()) +
           L" characters)";
}

HexConvertError::HexConvertError(std::wstring_view digits)
    : std::invalid_argument(Utf8(ConvertErrorText(digits))), text_(ConvertErrorText(digits)) {}

bool IsHexDigit(wchar_t c) noexcept {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

std::wstring HexFilter(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text)
        if (IsHexDigit(c)) out += c;
    return out;
}

std::wstring checkdata(std::wstring_view text) {
    std::wstring out = HexFilter(text);
    // Rounding the length down to even drops an odd trailing digit: "ABC" has 3 digits, keeps 2.
    out.resize(out.size() / 2 * 2);
    return out;
}

std::wstring HexByteText(std::uint32_t value) {
    static constexpr wchar_t digits[] = L"0123456789ABCDEF";
    std::wstring out;
    // The do-while writes one digit even for zero, which the padding then makes "00"; values above
    // 0xFF, such as 0x1F4, keep all their digits unpadded.
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (out.size() < 2) out.insert(out.begin(), L'0');
    return out;
}

std::uint32_t HexPairValue(std::wstring_view digits) {
    if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), IsHexDigit))
        throw HexConvertError(digits);
    std::uint32_t value = 0;
    // At most eight digits keeps the value within 32 bits, so "FFFFFFFF" gives 0xFFFFFFFF without
    // overflow.
    for (wchar_t c : digits) value = value << 4 | DigitValue(c);
    return value;
}

std::vector<std::uint8_t> FrameTextToBytes(std::wstring_view frameText) {
    const std::wstring digits = checkdata(frameText);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    // checkdata leaves an even number of digits, so digits[i + 1] is always in range.
    for (std::size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(DigitValue(digits[i]) << 4 | DigitValue(digits[i + 1])));
    return bytes;
}

std::wstring SendFrameText(std::wstring_view address, std::wstring_view commandText) {
    const std::wstring payload = HexFilter(commandText);
    std::wstring body(address);
    body += HexByteText(static_cast<std::uint32_t>(payload.size() / 2));
    body += payload;
    std::uint32_t check = 0;
    // The XOR runs over the address, length and payload pairs, not the leading "AA". For address
    // "00" and "cf", body "0001cf" gives 00 ^ 01 ^ CF = CE. A non-hex address pair throws here.
    for (std::size_t i = 0; i + 1 < body.size(); i += 2)
        check ^= HexPairValue(std::wstring_view(body).substr(i, 2));
    return L"AA" + body + HexByteText(check) + L"BB";
}

std::string GetchrBytes(std::wstring_view hex) {
    std::string bytes;
    // Only whole groups of four digits count: six digits give whole = 4, two bytes, and the last
    // pair is dropped.
    const std::size_t whole = hex.size() / 4 * 4;
    bytes.reserve(whole / 2);
    for (std::size_t i = 0; i < whole; i += 2) bytes += static_cast<char>(HexPairValue(hex.substr(i, 2)));
    return bytes;
}

std::optional<std::wstring> Getchr(std::wstring_view hex, const ByteTextDecoder& decode) {
    std::string bytes;
    try {
        bytes = GetchrBytes(hex);
    } catch (const HexConvertError&) {
        return std::nullopt;
    }
    // A text too short for one group gives an empty text without calling decode.
    if (bytes.empty()) return std::wstring();
    return decode(bytes);
}

std::wstring cwdate(std::wstring_view text) {
    return std::wstring(text.rbegin(), text.rend());
}

} // namespace core

/*
 * Reads a skin archive held in a stream. The first 4 bytes give the little-endian size of the
 * decoded image, and the rest is LZH-decoded into memory. OpenArchive checks the image's version
 * word, then its directory: newline-separated entry names, one 32-bit size per name, then the
 * entries' bytes back to back. The archive's state is replaced only once every check passes, so a
 * failed open keeps the archive already open. GetEntry and FindEntry find an entry's offset by
 * summing the sizes of the entries before it, then copy it into out.
 */
#include "skin_archive/SkinRead.h"
#include "skin_archive/WinSkinIni.h"

#include <cstring>

#include "skin_archive/WinConvert.h"

namespace {

// Little-endian: bytes 01 02 00 00 give 0x0201 = 513.
std::int32_t ReadInt32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
        static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

// Lines end at CR, LF or CR LF; an empty last line does not count.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
        // A line between two breaks still counts: "a\r\n\r\nb" gives "a", "", "b", while "a\n\r"
        // gives "a", "" because LF followed by CR is two breaks.
        lines.emplace_back(text, start, i - start);
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
    }
    return lines;
}

} // namespace

void TSkinReader::Decompress(TByteStream& input, TByteStream& output) {
    // The size word is read from the start wherever the caller left the stream.
    input.SetPosition(0);
    output.Clear();
    std::uint8_t sizeBytes[4] = {};
    // With fewer than 4 bytes, or a size of zero or less, output stays empty, and OpenArchive then
    // fails its header-size check.
    if (input.Read(sizeBytes, 4) < 4) return;
    const std::int32_t size = ReadInt32(sizeBytes);
    if (size <= 0) return;
    // Each input byte yields at most 48 output bytes, so a declared size beyond that is
    // not reserved for up front.
    const std::int64_t bound = (input.Size() - 4 + Lzh::OverrunLimit) * 48 + Lzh::F;
    output.Reserve(size < bound ? size : bound);
    TLZH lzh;
    lzh.InputStream = &input;
    lzh.OutputStream = &output;
    lzh.DecodeStreams(size);
}

bool TSkinReader::OpenArchive(TByteStream& stream) {
    TByteStream image;
    Decompress(stream, image);
    const std::uint8_t* p = image.Data();
    const std::int64_t size = image.Size();
    if (size < HeaderSize) return false;

    std::array<std::int32_t, 4> header;
    for (int i = 0; i < 4; ++i) header[i] = ReadInt32(p + 4 * i);
    if (header[0] != ArchiveVersion) {
        if (OnMessage) OnMessage(OlderSkinMessage);
        return false;
    }

    // A directory that does not fit the image is refused whole.
    const std::int64_t nameLength = header[1];
    // The names must end inside the image; a negative length read from the header is refused too.
    if (nameLength < 0 || HeaderSize + nameLength > size) return false;
    const std::string nameText(reinterpret_cast<const char*>(p + HeaderSize),
                               static_cast<std::size_t>(nameLength));
    // Names are lower-cased before splitting so GetEntry's lower-cased lookup matches. FindEntry
    // compares its text as given, so it only matches letters written in lower case.
    std::vector<std::string> names = SplitLines(LowerAscii(nameText));
    const std::int64_t count = static_cast<std::int64_t>(names.size());
    // The size table below holds MaxEntries slots, so a longer directory is refused.
    if (count > MaxEntries) return false;
    // The data starts after the names and one 4-byte size per name: a name length of 10 with 2
    // names gives HeaderSize + 18.
    const std::int64_t dataStart = HeaderSize + nameLength + 4 * count;
    if (dataStart > size) return false;

    std::array<std::int32_t, MaxEntries> sizes{};
    std::int64_t total = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        sizes[i] = ReadInt32(p + HeaderSize + nameLength + 4 * i);
        if (sizes[i] < 0) return false;
        total += sizes[i];
    }
    // All entries together must fit in the bytes after the size table, so every offset plus size
    // built later stays inside FData.
    if (total > size - dataStart) return false;

    FHeader = header;
    FNames = std::move(names);
    FCount = static_cast<int>(count);
    FSizes = sizes;
    FData.Clear();
    // FData keeps only the entry bytes, so the first entry sits at offset 0.
    FData.Write(p + dataStart, size - dataStart);
    FData.SetPosition(0);
    return true;
}

void TSkinReader::CopyEntry(int index, std::int64_t offset, TByteStream& out) const {
    out.Write(FData.Data() + offset, FSizes[index]);
    // Rewound so the caller reads the entry from its first byte.
    out.SetPosition(0);
}

void TSkinReader::GetEntry(const std::string& name, TByteStream& out) const {
    // Cleared first, so an unknown name leaves out empty.
    out.Clear();
    const std::string wanted = LowerAscii(name);
    std::int64_t offset = 0;
    // With duplicate names the first one wins.
    for (int i = 0; i < FCount; ++i) {
        if (FNames[i] == wanted) {
            CopyEntry(i, offset, out);
            return;
        }
        offset += FSizes[i];
    }
}

bool TSkinReader::FindEntry(const std::string& text, TByteStream& out, std::string& name) const {
    out.Clear();
    // An empty text would be found in every name, so it is refused.
    if (text.empty()) return false;
    std::int64_t offset = 0;
    for (int i = 0; i < FCount; ++i) {
        // The first entry whose name contains the text is taken, and its full name is handed back.
        if (FNames[i].find(text) != std::string::npos) {
            CopyEntry(i, offset, out);
            name = FNames[i];
            return true;
        }
        offset += FSizes[i];
    }
    return false;
}

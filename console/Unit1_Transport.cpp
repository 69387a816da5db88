// The USB transport: command frames out through usb.dll, replies back into ReplyHex, the waits
// that let the window run meanwhile, and the log lines of the standard reply report.
#include "Unit1.h"

#include <console_core/clock_text.h>
#include <console_core/hex_text.h>
#include <framework/sysutils.h>

#include <windows.h>

#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace {

using HidWriteData = int(WINAPI*)(int device, int length, const unsigned char* bytes);
using HidReadData = int(WINAPI*)(int device, int length, unsigned char* buffer);

// The reader's library keeps the reader's state between calls, so once loaded it stays loaded
// for the life of the process; it is looked up anew on every exchange, so a library put in place
// while the program runs is found.
class LoadedLibraries {
public:
    // Runs when the static instance in Libraries is destroyed at process exit, and releases each
    // module in the set once.
    ~LoadedLibraries() {
        for (HMODULE module : held_) FreeLibrary(module);
    }
    HMODULE Load(const String& name) {
        HMODULE module = LoadLibraryW(name.c_str());
        // LoadLibraryW adds a reference on every call, so when the handle is already in the set
        // the extra reference is dropped at once; this keeps each module held exactly once however
        // many exchanges load it.
        if (module && !held_.insert(module).second) FreeLibrary(module); // already held once
        return module;
    }

private:
    std::set<HMODULE> held_;
};

// A function-local static: it is built on the first exchange and lives until exit, which keeps the
// reader's library and its state loaded between calls.
LoadedLibraries& Libraries() {
    static LoadedLibraries libraries;
    return libraries;
}

// A null module gives a null entry point, so callers need only test the result.
template <class F> F EntryPoint(HMODULE module, const char* name) {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The machine a PE file is built for, from its headers; 0 when it is no PE file.
WORD PeMachine(const String& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    std::array<std::uint8_t, 4096> head{};
    DWORD read = 0;
    const BOOL ok = ReadFile(file, head.data(), static_cast<DWORD>(head.size()), &read, nullptr);
    CloseHandle(file);
    // A PE file starts with the "MZ" header, which is at least 0x40 bytes long and holds the
    // offset of the "PE" header as a little-endian 32-bit value at 0x3C.
    if (!ok || read < 0x40 || head[0] != 'M' || head[1] != 'Z') return 0;
    const std::size_t pe = head[0x3C] | head[0x3D] << 8 | head[0x3E] << 16 | std::size_t{head[0x3F]} << 24;
    // Checks that the offset leaves room in what was read for the four signature bytes and the two
    // machine bytes. For example, with 4096 bytes read, any offset up to 4090 passes. Since read
    // is at least 0x40, read - 6 cannot wrap.
    if (pe > read - 6 || head[pe] != 'P' || head[pe + 1] != 'E' || head[pe + 2] || head[pe + 3]) return 0;
    // The machine field is the little-endian WORD right after "PE\0\0".
    return static_cast<WORD>(head[pe + 4] | head[pe + 5] << 8);
}

// Why the library did not load, told from its file beside the program.
String WhyNotLoaded(const String& name, DWORD error) {
    constexpr WORD OwnMachine = sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386;
    constexpr WORD OtherMachine = sizeof(void*) == 8 ? IMAGE_FILE_MACHINE_I386 : IMAGE_FILE_MACHINE_AMD64;
    constexpr std::wstring_view Own = sizeof(void*) == 8 ? L"64-bit" : L"32-bit";
    constexpr std::wstring_view Other = sizeof(void*) == 8 ? L"32-bit" : L"64-bit";
    // A bare name is looked for in the program's folder. A name with a slash, backslash or drive
    // colon is used as it stands.
    const String path =
        name.find_first_of(L"\\/:") == String::npos ? ExtractFilePath(Application->ExeName()) + name : name;
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return name + L" not found beside the program: put the reader's library there";
    const WORD machine = PeMachine(path);
    // The checks run in order: a missing file, a build for the other word size, any other
    // non-library file, and only then the system error code.
    if (machine == OtherMachine)
        return name + L" is a " + String(Other) + L" library and this is the " + String(Own) +
               L" program: use the " + String(Other) + L" build of the program";
    if (machine != OwnMachine) return name + L" beside the program is not a library for this program";
    return name + L" beside the program could not be loaded (system error " +
           IntToStr(static_cast<int>(error)) + L")";
}

String MissingEntryPoints(const String& name, bool write, bool read) {
    // Only called when at least one entry point is missing. With hidWriteData found and
    // hidReadData missing, the last branch names hidReadData.
    const String which = !write && !read ? String(L"hidWriteData and hidReadData")
                         : !write        ? String(L"hidWriteData")
                                         : String(L"hidReadData");
    return name + L" lacks " + which + L": it is not the reader's library";
}

} // namespace

String TForm1::checkdata(const String& text) const {
    return core::checkdata(text);
}

String TForm1::Getchr(const String& hex) const {
    // Text that does not decode is shown as its hex digits.
    return core::Getchr(hex).value_or(core::HexFilter(hex));
}

String TForm1::cwdate(const String& text) const {
    return core::cwdate(text);
}

String TForm1::falsereason(const String& code) const {
    return core::falsereason(code);
}

void TForm1::Send(const String& command) {
    SendHex(core::SendFrameText(setadd->Text(), command));
}

bool TForm1::ExchangeWithReader(const std::vector<std::uint8_t>& frame, std::wstring_view writeFailedLine) {
    ReplyHex.clear();
    // ReplyHex is already empty at this point, so a refused frame leaves no stale reply for a
    // following Delay to see.
    if (frame.size() > core::SendBufferBytes) {
        AddLog(L"Command too long: " + IntToStr(static_cast<int>(frame.size())) +
               L" bytes, the reader takes at most " + IntToStr(static_cast<int>(core::SendBufferBytes)) +
               L"; not sent   " + TimeStamp() + String(core::LineEnd));
        return false;
    }
    HMODULE library = Libraries().Load(UsbLibraryName);
    String problem;
    HidWriteData hidWriteData = nullptr;
    HidReadData hidReadData = nullptr;
    if (!library) {
        problem = WhyNotLoaded(UsbLibraryName, GetLastError());
    } else {
        hidWriteData = EntryPoint<HidWriteData>(library, "hidWriteData");
        hidReadData = EntryPoint<HidReadData>(library, "hidReadData");
        if (!hidWriteData || !hidReadData)
            problem = MissingEntryPoints(UsbLibraryName, hidWriteData, hidReadData);
    }
    // Short-circuit evaluation calls hidWriteData only when both entry points were found. A write
    // that reports fewer bytes than the frame holds also counts as failure.
    if (!problem.empty() ||
        hidWriteData(0, static_cast<int>(frame.size()), frame.data()) != static_cast<int>(frame.size())) {
        AddLog(String(writeFailedLine));
        // The connection line is logged on every failure, but each distinct library problem is
        // logged only the first time it occurs.
        if (!problem.empty() && LibraryProblemsTold.insert(problem).second) AddLog(problem);
        return false;
    }

    std::array<std::uint8_t, core::ReceiveBufferBytes> received{};
    // The buffer starts zeroed, and only its first ReadRequestBytes are turned into ReplyHex.
    hidReadData(0, static_cast<int>(core::ReadRequestBytes), received.data());
    ReplyHex = core::ReplyHexFromBuffer(std::span(received.data(), core::ReadRequestBytes));
    return true;
}

void TForm1::SendHex(const String& frame) {
    // A send made while any Delay is waiting, for example from a click handled inside that wait,
    // is refused with the busy line.
    RefuseWhileAwaitingReply();
    if (!ExchangeWithReader(core::FrameTextToBytes(frame), core::DeviceConnectionErrorText)) return;
    // The raw reply is logged only while RadioButton4 is checked.
    if (RadioButton4->Checked()) AddLog(L"Receive..." + ReplyHex);
}

void TForm1::RefuseWhileAwaitingReply() {
    if (ReplyWaits == 0) return;
    AddLog(String(core::BusyText) + TimeStamp() + String(core::LineEnd));
    Abort();
}

// Counts itself in ReplyWaits for its whole run, even on an early return, so
// RefuseWhileAwaitingReply can turn away nested sends. For example, with ms = 300 and a first
// message pass of 20 ms, it waits up to 280 ms more and stops early once ReplyHex fills. It
// returns the reply length, which is 0 when no reply came.
int TForm1::Delay(int ms) {
    struct Waiting {
        int& count;
        explicit Waiting(int& c) : count(c) { ++count; }
        ~Waiting() { --count; }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;
    } waiting(ReplyWaits);
    const DWORD start = GetTickCount();
    // Messages are handled at least once, even when the reply is already there.
    Application->ProcessPendingMessages();
    const int elapsed = static_cast<int>(GetTickCount() - start);
    if (ReplyHex.empty() && elapsed < ms)
        WaitMessagesFor(static_cast<unsigned>(ms - elapsed), [] { return !ReplyHex.empty(); });
    return static_cast<int>(ReplyHex.size());
}

// Always waits the full time, whatever arrives. It does not count in ReplyWaits, so sends made
// during it are not refused. A value of zero or less only handles pending messages once.
void TForm1::Delayy(int ms) {
    if (ms <= 0) {
        Application->ProcessPendingMessages();
        return;
    }
    WaitMessagesFor(static_cast<unsigned>(ms), [] { return false; });
}

void TForm1::AddLog(const String& line) {
    RichEdit1->Lines()->Add(line);
}

String TForm1::TimeStamp() const {
    return core::TimeStampText(core::LocalClockTime());
}

core::ReplyKind TForm1::ReportReply(const core::ReplyReportRow& row) {
    const core::ReplyReport report = core::StandardReplyReport(ReplyHex, TimeStamp(), row);
    for (const std::wstring& line : report.lines) AddLog(line);
    return report.kind;
}

// The order matters: Send clears ReplyHex, Delay waits for it to fill, and the report then reads
// the reply left behind.
core::ReplyKind TForm1::SendAndReport(const String& command, int waitMs, const core::ReplyReportRow& row) {
    Send(command);
    Delay(waitMs);
    return ReportReply(row);
}

// A null box, an unchecked box or a terminating application each end the caller's repeat loop.
bool TForm1::KeepRepeating(const TCheckBox* box) const {
    return box && box->Checked() && !Application->Terminated();
}

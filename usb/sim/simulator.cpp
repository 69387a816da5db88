/*
 * Simulates the reader behind a write/read pair. Each written frame is checked and answered by the
 * command set of the current profile (card reader or tag reader), and the reply is queued with a
 * ready time; each read takes the oldest queued reply. Text control lines, given one at a time or
 * from a file, set one-shot or standing faults (short write, silence, oversize, delay, cut),
 * forced status or reason bytes per command, a verbatim next reply, tags in the field and a
 * transcript. Every public method takes the one mutex, and the `Locked` helpers and `Control*`
 * parsers expect it to be held. Reset and profile changes return queued replies, faults and
 * counters to their start state.
 */
#include "sim/simulator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <thread>
#include <utility>

namespace usbsim {

namespace {

// A HID device keeps a small ring of input reports; older ones are lost when nobody reads.
constexpr std::size_t kMaxQueuedReplies = 32;
// The length byte that `oversize` writes into a reply when the line gives no hex byte.
constexpr int kDefaultOversizeLength = 0xFF;

// Converts byte by byte; the cast to unsigned char keeps `tolower` defined for bytes above 0x7F.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Runs of spaces, tabs, CR and LF separate words and never produce empty ones: "  force 20 status
// 01\r" gives the four words force, 20, status and 01.
std::vector<std::string> Split(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// The text after the keyword and the one blank that follows it, kept exactly.
std::string RestAfterKeyword(std::string_view line) {
    // Skips leading blanks, then the keyword, then exactly one blank. "version  A B" therefore
    // keeps " A B" with its second blank, and a keyword that ends the line leaves nothing.
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i < line.size()) ++i;
    std::string rest(line.substr(std::min(i, line.size())));
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
    return rest;
}

// The whole text must parse; empty text, trailing characters, overflow and negative values such as
// "-3" all give nullopt.
std::optional<int> ParseNumber(std::string_view text, int base) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

// The words of a line after its keyword, in lower case.
std::vector<std::string> WordsAfterKeyword(const std::vector<std::string>& args) {
    std::vector<std::string> words;
    for (std::size_t i = 1; i < args.size(); ++i) words.push_back(Lower(args[i]));
    return words;
}

// Exactly two hex digits in either case: "0a" gives 10, while "a", "00a" and "-1" are rejected.
std::optional<std::uint8_t> ParseByte(std::string_view text) {
    if (text.size() != 2) return std::nullopt;
    auto value = ParseNumber(text, 16);
    if (!value) return std::nullopt;
    return static_cast<std::uint8_t>(*value);
}

} // namespace

// Only the part after the last slash or backslash is looked at, case-insensitively: a module named
// TagConsole64.exe in any folder gives Tag, and any other name gives Reader.
Profile ProfileForModuleName(std::string_view moduleFileName) {
    std::size_t slash = moduleFileName.find_last_of("\\/");
    std::string_view base =
        slash == std::string_view::npos ? moduleFileName : moduleFileName.substr(slash + 1);
    return Lower(base).find("tagconsole") != std::string::npos ? Profile::Tag : Profile::Reader;
}

std::optional<Profile> ParseProfileName(std::string_view name) {
    std::string lower = Lower(name);
    if (lower == "reader") return Profile::Reader;
    if (lower == "tag") return Profile::Tag;
    return std::nullopt;
}

// Off never applies, Always applies to every frame and keeps its value, and Once applies to a
// single frame before turning Off.
bool Simulator::Fault::Take() {
    if (repeat == Repeat::Off) return false;
    if (repeat == Repeat::Once) repeat = Repeat::Off;
    return true;
}

// Reset runs without the lock because the object is not yet reachable from another thread. It
// copies the default empty `startReadResult_`, so reads start out returning the count delivered.
Simulator::Simulator(Profile automatic) : automatic_(automatic), profile_(automatic) {
    ResetLocked();
}

// The Tag profile sends commands to `tagReader_`; every other profile sends them to `cardReader_`.
CommandSet& Simulator::Active() {
    if (profile_ == Profile::Tag) return tagReader_;
    return cardReader_;
}

// The caller holds the mutex. The profile, `startReadResult_` and an open transcript are kept
// across the reset.
void Simulator::ResetLocked() {
    module_.Reset();
    cardReader_.Reset();
    tagReader_.Reset();
    replies_.clear();
    forcings_.clear();
    shortWrite_ = {};
    silence_ = {};
    oversize_ = {};
    delay_ = {};
    cut_ = {};
    answer_.reset();
    readResult_ = startReadResult_;
    lastFrame_.clear();
    lastReply_.clear();
    frameCount_ = 0;
}

// Writes one line per frame, '>' for written and '<' for read. Each line is flushed so the file
// stays complete if the process stops, and the mutex keeps lines from interleaving.
void Simulator::Transcribe(char direction, ByteView bytes) {
    if (!transcript_.is_open()) return;
    transcript_ << direction << ' ' << ToHex(bytes) << '\n';
    transcript_.flush();
}

// A forcing for the exact command wins over the `any` forcing. With 0x20 once and any always, the
// first 0x20 frame uses its own forcing and later frames fall back to any.
std::optional<Simulator::Forcing> Simulator::TakeForcing(std::uint8_t command) {
    auto found = forcings_.find(command);
    if (found == forcings_.end()) found = forcings_.find(kAnyCommand);
    if (found == forcings_.end()) return std::nullopt;
    Forcing forcing = found->second;
    if (forcing.repeat == Repeat::Once) forcings_.erase(found);
    return forcing;
}

// A frame that fails `CheckFrame` gets a failure reply and never reaches forcings or the command
// set, so a pending forcing is not used up by it.
Bytes Simulator::Respond(ByteView frame) {
    CheckedFrame checked = CheckFrame(frame);
    if (checked.failure) return BuildReply(checked.address, Answer::Fail(*checked.failure));
    std::optional<Forcing> forcing = TakeForcing(checked.command);
    // A forced failure stands for a reader that refused the command: nothing is stored.
    if (forcing && forcing->failure) return BuildReply(checked.address, Answer::Fail(forcing->value));
    Answer answer = Active().Execute(checked.command, checked.data);
    // A forced status runs the command, so its effects on reader state still happen, and only the
    // status byte of the answer is replaced.
    if (forcing) answer.status = forcing->value;
    return BuildReply(checked.address, answer);
}

// Returns the count accepted, or 0 for a device other than 0, a non-positive length or a null
// buffer. The frame is counted, stored and transcribed before any fault applies, so short writes
// are counted too.
int Simulator::Write(int device, int length, const std::uint8_t* bytes) {
    if (device != 0 || length <= 0 || bytes == nullptr) return 0;
    std::lock_guard lock(mutex_);
    ByteView frame(bytes, static_cast<std::size_t>(length));
    ++frameCount_;
    lastFrame_.assign(frame.begin(), frame.end());
    Transcribe('>', frame);

    if (shortWrite_.Take()) {
        int count = shortWrite_.value;
        // The default value -1, like any value of `length` or more, accepts one byte less. With
        // length 8: no value gives 7, "short 3" gives 3 and "short 20" gives 7. No reply is queued
        // for a short write.
        return count < 0 || count >= length ? length - 1 : count;
    }
    // `Respond` still runs when `answer_` replaces its reply, so the command changes state and
    // uses up forcings as usual; the exchange makes `answer_` serve a single frame.
    Bytes reply = Respond(frame);
    if (answer_) reply = *std::exchange(answer_, std::nullopt);
    // Runs after the verbatim answer, so an oversize fault also rewrites the length byte of an
    // `answer` reply.
    if (oversize_.Take()) RewriteLengthByte(reply, static_cast<std::uint8_t>(oversize_.value));
    Clock::time_point readyAt = Clock::now();
    if (delay_.Take()) readyAt += std::chrono::milliseconds(delay_.value);
    // The queue keeps at most 32 replies; a write on a full queue drops the oldest unread one.
    if (replies_.size() == kMaxQueuedReplies) replies_.pop_front();
    replies_.push_back({std::move(reply), readyAt});
    return length;
}

// A set `readResult_` replaces the delivered count even when nothing was read: after "readresult
// 64" a read on an empty queue returns 64 and leaves the buffer untouched.
int Simulator::Read(int device, int length, std::uint8_t* buffer) {
    if (device != 0 || length <= 0 || buffer == nullptr) return 0;
    std::unique_lock lock(mutex_);
    const int delivered = ReadLocked(lock, length, buffer);
    return readResult_.value_or(delivered);
}

int Simulator::ReadLocked(std::unique_lock<std::mutex>& lock, int length, std::uint8_t* buffer) {
    // An empty queue returns at once without waiting, and a silence fault is only used up when a
    // reply exists to drop.
    if (replies_.empty()) return 0;
    if (silence_.Take()) {
        replies_.pop_front();
        return 0;
    }
    // Sleep without the lock so that controls and other callers are not held up.
    while (!replies_.empty() && replies_.front().readyAt > Clock::now()) {
        Clock::time_point until = replies_.front().readyAt;
        lock.unlock();
        std::this_thread::sleep_until(until);
        lock.lock();
    }
    if (replies_.empty()) return 0;
    Bytes reply = std::move(replies_.front().bytes);
    replies_.pop_front();
    // The rest of a reply that does not fit is lost, not kept for the next read: a 40-byte reply
    // read into 32 bytes delivers 32, and an active `cut 5` delivers 5.
    std::size_t count = std::min(reply.size(), static_cast<std::size_t>(length));
    if (cut_.Take()) count = std::min(count, static_cast<std::size_t>(cut_.value));
    std::memcpy(buffer, reply.data(), count);
    // Holds only the bytes actually delivered, so the transcript and `LastReplyHex` show what the
    // caller got.
    lastReply_.assign(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(count));
    Transcribe('<', lastReply_);
    return static_cast<int>(count);
}

void Simulator::SetStartReadResult(std::optional<int> result) {
    std::lock_guard lock(mutex_);
    // Setting both makes the result take effect at once and again after every reset.
    startReadResult_ = readResult_ = result;
}

int Simulator::Control(std::string_view line) {
    std::lock_guard lock(mutex_);
    return ControlLocked(line);
}

// The file is opened before locking, and the lock is held for the whole file so no frame lands
// between its lines. Every line runs even after a failure, and the first non-zero result is the
// one kept. A CR left by getline on CRLF lines counts as a blank.
int Simulator::ApplyConfigFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return kControlFileError;
    std::lock_guard lock(mutex_);
    int result = kControlAccepted;
    std::string line;
    while (std::getline(in, line)) {
        int lineResult = ControlLocked(line);
        if (result == kControlAccepted) result = lineResult;
    }
    return result;
}

// Accepts "<keyword> off" on its own, or "<keyword> [value] [once|always]" with once as the
// default. "delay 250 always" gives Always with 250, "short once" gives Once with -1, "oversize
// 40" gives Once with 0x40, and plain "delay" is rejected. For a fault without a value, "silence
// 5" is rejected as an unknown repeat word.
int Simulator::ControlFault(Fault& fault, const std::vector<std::string>& args, ValueKind kind,
                            int defaultValue) {
    std::size_t next = 1;
    std::optional<int> value;
    if (next < args.size() && Lower(args[next]) == "off") {
        if (args.size() != 2) return kControlBadArgument;
        fault = {};
        return kControlAccepted;
    }
    // Lets the value be left out in front of a repeat word, as in "oversize always".
    bool isRepeatWord = next < args.size() && (Lower(args[next]) == "once" || Lower(args[next]) == "always");
    if (kind != ValueKind::None && next < args.size() && !isRepeatWord) {
        if (kind == ValueKind::Hex) {
            if (auto byte = ParseByte(args[next])) value = *byte;
        } else {
            value = ParseNumber(args[next], 10);
        }
        if (!value) return kControlBadArgument;
        ++next;
    }
    if (kind == ValueKind::DecimalRequired && !value) return kControlBadArgument;
    Repeat repeat = Repeat::Once;
    if (next < args.size()) {
        std::string word = Lower(args[next]);
        if (word == "once") {
            repeat = Repeat::Once;
        } else if (word == "always") {
            repeat = Repeat::Always;
        } else {
            return kControlBadArgument;
        }
        ++next;
    }
    if (next != args.size()) return kControlBadArgument;
    fault.repeat = repeat;
    fault.value = value.value_or(defaultValue);
    return kControlAccepted;
}

// Accepts "force <cc|any> status|reason <xx> [once|always]" and "force <cc|any> off". A new
// forcing replaces the earlier one for the same command, and "force any off" clears the specific
// forcings as well as the any one. `kAnyCommand` is -1, so it never equals a byte key.
int Simulator::ControlForce(const std::vector<std::string>& args) {
    if (args.size() < 3) return kControlBadArgument;
    int command = kAnyCommand;
    if (Lower(args[1]) != "any") {
        auto byte = ParseByte(args[1]);
        if (!byte) return kControlBadArgument;
        command = *byte;
    }
    std::string what = Lower(args[2]);
    if (what == "off") {
        if (args.size() != 3) return kControlBadArgument;
        if (command == kAnyCommand) {
            forcings_.clear();
        } else {
            forcings_.erase(command);
        }
        return kControlAccepted;
    }
    if ((what != "status" && what != "reason") || args.size() < 4 || args.size() > 5)
        return kControlBadArgument;
    auto value = ParseByte(args[3]);
    if (!value) return kControlBadArgument;
    Forcing forcing{what == "reason", *value, Repeat::Once};
    if (args.size() == 5) {
        std::string repeat = Lower(args[4]);
        if (repeat == "always") {
            forcing.repeat = Repeat::Always;
        } else if (repeat != "once") {
            return kControlBadArgument;
        }
    }
    forcings_[command] = forcing;
    return kControlAccepted;
}

int Simulator::ControlTag(const std::vector<std::string>& args, bool toWaitingLine) {
    // After the EPC, options come in name/value pairs, so the word count must be even. A repeated
    // option keeps its last value, and `pc` needs exactly two bytes.
    if (args.size() < 2 || args.size() % 2 != 0) return kControlBadArgument;
    auto epc = ParseHex(args[1]);
    if (!epc) return kControlBadArgument;
    UhfTagOptions options;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        std::string option = Lower(args[i]);
        auto value = ParseHex(args[i + 1]);
        if (!value) return kControlBadArgument;
        if (option == "pwd") {
            options.accessPassword = *value;
        } else if (option == "kill") {
            options.killPassword = *value;
        } else if (option == "tid") {
            options.tid = *value;
        } else if (option == "user") {
            options.user = *value;
        } else if (option == "pc" && value->size() == 2) {
            options.pc = Word(*value, 0);
        } else {
            return kControlBadArgument;
        }
    }
    // `MakeUhfTag` may refuse the EPC and options; a refusal becomes a bad argument, and nothing
    // is added to the module.
    std::optional<UhfTag> tag = MakeUhfTag(*epc, options);
    if (!tag) return kControlBadArgument;
    if (toWaitingLine) {
        module_.QueueTag(std::move(*tag));
    } else {
        module_.AddTag(std::move(*tag));
    }
    return kControlAccepted;
}

// "readresult count" goes back to returning the count delivered. Any other value must be a decimal
// int, and negatives are allowed here, unlike in `ParseNumber`. A reset returns the setting to
// `startReadResult_`.
int Simulator::ControlReadResult(const std::vector<std::string>& args) {
    if (args.size() != 2) return kControlBadArgument;
    if (Lower(args[1]) == "count") {
        readResult_.reset();
        return kControlAccepted;
    }
    int value = 0;
    const std::string& text = args[1];
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (error != std::errc() || end != text.data() + text.size()) return kControlBadArgument;
    readResult_ = value;
    return kControlAccepted;
}

int Simulator::ControlLocked(std::string_view line) {
    std::vector<std::string> args = Split(line);
    // Blank lines, and lines whose first word starts with '#', are accepted as comments. Keywords
    // match in any case.
    if (args.empty() || args[0].front() == '#') return kControlAccepted;
    std::string keyword = Lower(args[0]);

    if (keyword == "reset") {
        if (args.size() != 1) return kControlBadArgument;
        ResetLocked();
        return kControlAccepted;
    }
    if (keyword == "profile") {
        if (args.size() != 2) return kControlBadArgument;
        if (Lower(args[1]) == "auto") {
            profile_ = automatic_;
        } else if (auto profile = ParseProfileName(args[1])) {
            profile_ = *profile;
        } else {
            return kControlBadArgument;
        }
        // Changing profile resets everything, so faults, forcings or tags set earlier in a config
        // file are lost unless they follow the profile line.
        ResetLocked();
        return kControlAccepted;
    }
    if (keyword == "force") return ControlForce(args);
    if (keyword == "short") return ControlFault(shortWrite_, args, ValueKind::Decimal, -1);
    if (keyword == "silence") return ControlFault(silence_, args, ValueKind::None, 0);
    if (keyword == "oversize") return ControlFault(oversize_, args, ValueKind::Hex, kDefaultOversizeLength);
    if (keyword == "delay") return ControlFault(delay_, args, ValueKind::DecimalRequired, 0);
    if (keyword == "cut") return ControlFault(cut_, args, ValueKind::DecimalRequired, 0);
    if (keyword == "readresult") return ControlReadResult(args);
    if (keyword == "answer") {
        auto bytes = args.size() == 2 ? ParseHex(args[1]) : std::nullopt;
        // The reply must be non-empty hex and is sent exactly as given, without framing by
        // `BuildReply`.
        if (!bytes || bytes->empty()) return kControlBadArgument;
        answer_ = std::move(*bytes);
        return kControlAccepted;
    }
    if (keyword == "version") {
        // The text after the keyword keeps its case and spaces. It is set on both readers whatever
        // the current profile, so it must fit in `kMaxReplyData` bytes.
        std::string text = RestAfterKeyword(line);
        if (text.size() > kMaxReplyData) return kControlBadArgument;
        cardReader_.SetVersion(text);
        tagReader_.SetVersion(text);
        return kControlAccepted;
    }
    if (keyword == "mifare" || keyword == "ultralight")
        return cardReader_.TypeACards().Control(args) ? kControlAccepted : kControlBadArgument;
    if (keyword == "tag") return ControlTag(args, false);
    if (keyword == "queue") return ControlTag(args, true);
    // "clear" empties the field, and "default" empties it and then adds only the default tag.
    if (keyword == "field") {
        if (args.size() != 2) return kControlBadArgument;
        std::string what = Lower(args[1]);
        if (what == "clear") {
            module_.ClearField();
        } else if (what == "default") {
            module_.ClearField();
            module_.AddTag(DefaultUhfTag());
        } else {
            return kControlBadArgument;
        }
        return kControlAccepted;
    }
    if (keyword == "typeb")
        return cardReader_.TypeB().Control(WordsAfterKeyword(args)) ? kControlAccepted : kControlBadArgument;
    if (keyword == "iso15693")
        return cardReader_.Vicinity().Control(WordsAfterKeyword(args)) ? kControlAccepted
                                                                       : kControlBadArgument;
    if (keyword == "dwell") {
        if (args.size() != 2) return kControlBadArgument;
        // The dwell count must be a non-negative decimal.
        auto count = ParseNumber(args[1], 10);
        if (!count) return kControlBadArgument;
        module_.SetDwell(*count);
        return kControlAccepted;
    }
    if (keyword == "transcript") {
        // The path is taken raw after the keyword, so it may hold spaces. An open transcript is
        // closed first, so "transcript off" only closes it. `clear()` drops error flags from an
        // earlier failed open, and the file is appended to, never truncated.
        std::string path = RestAfterKeyword(line);
        if (path.empty()) return kControlBadArgument;
        if (transcript_.is_open()) transcript_.close();
        if (Lower(path) == "off") return kControlAccepted;
        transcript_.clear();
        transcript_.open(std::filesystem::path(std::u8string(path.begin(), path.end())),
                         std::ios::app | std::ios::binary);
        return transcript_.is_open() ? kControlAccepted : kControlFileError;
    }
    return kControlUnknown;
}

// Each accessor takes the lock and returns a copy, so tests can call it while other threads write
// and read.
std::string Simulator::LastFrameHex() const {
    std::lock_guard lock(mutex_);
    return ToHex(lastFrame_);
}

std::string Simulator::LastReplyHex() const {
    std::lock_guard lock(mutex_);
    return ToHex(lastReply_);
}

int Simulator::FrameCount() const {
    std::lock_guard lock(mutex_);
    return frameCount_;
}

Profile Simulator::CurrentProfile() const {
    std::lock_guard lock(mutex_);
    return profile_;
}

CardReaderSettings Simulator::CardSettings() const {
    std::lock_guard lock(mutex_);
    return cardReader_.Settings();
}

TagReaderSettings Simulator::TagSettings() const {
    std::lock_guard lock(mutex_);
    return tagReader_.Settings();
}

std::vector<UhfTag> Simulator::Field() const {
    std::lock_guard lock(mutex_);
    return module_.Field();
}

// Counts replies still held back by a delay as well as those ready to read.
std::size_t Simulator::QueuedReplies() const {
    std::lock_guard lock(mutex_);
    return replies_.size();
}

} // namespace usbsim

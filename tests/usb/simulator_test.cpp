/*
 * Tests usbsim::Simulator directly, without the DLL. Write takes one frame for device 0 and queues
 * its reply, and each Read hands out exactly one queued reply, in the order the frames came.
 * Control lines change that traffic for the next frame or always: forced statuses and reasons,
 * short writes, silence, oversize length bytes, delays, cuts, verbatim answers and fixed read
 * results. They also set content such as the version text, the tags in the field, the profile and
 * a transcript file, and reset undoes them. Helpers from test_frames.h build frames, pair a write
 * with a read and supply the standard replies.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "test_frames.h"

namespace usbsim {
namespace {

using namespace test;

// Frame builds AA, address 00, length, payload, check and BB, so this is AA0001C0C1BB, as the
// traffic test confirms.
const Bytes kVersionFrame = Frame("c0");
// Length byte 11 hex is 17 payload bytes; with five framing bytes the reply is 22 bytes long, the
// replyLength used below.
const char* kVersionReply = "AA001100555342207265616465722056322E36301CBB";

// Returns how many bytes the simulator took: all six, or fewer under a short-write fault.
int WriteFrame(Simulator& sim, const Bytes& frame) {
    return sim.Write(0, static_cast<int>(frame.size()), frame.data());
}

TEST(Transport, ReadNeverWritesBeyondItsLength) {
    // Lengths below, at and above the 22-byte reply, down to a single byte.
    for (int length : {1, 5, 21, 22, 245}) {
        Simulator sim(Profile::Reader);
        ASSERT_EQ(WriteFrame(sim, kVersionFrame), static_cast<int>(kVersionFrame.size()));
        std::uint8_t buffer[257];
        std::fill(std::begin(buffer), std::end(buffer), 0xEE);
        int read = sim.Read(0, length, buffer);
        const int replyLength = 22;
        // A length of 5 gives 5 bytes, the first 10 hex digits of the reply, while 245 gives all
        // 22.
        EXPECT_EQ(read, std::min(length, replyLength)) << length;
        EXPECT_EQ(ToHex(ByteView(buffer, static_cast<std::size_t>(read))),
                  std::string(kVersionReply).substr(0, read * 2));
        // The 0xEE fill shows that no byte past the returned count was written.
        EXPECT_TRUE(std::all_of(buffer + read, std::end(buffer), [](std::uint8_t b) { return b == 0xEE; }))
            << length;
        // One read takes one reply, cut or not.
        EXPECT_EQ(sim.Read(0, 245, buffer), 0);
    }
}

TEST(Transport, ReadWithNothingQueuedReturnsZeroAndLeavesTheBuffer) {
    Simulator sim(Profile::Reader);
    // Known contents show that a read with nothing queued writes nothing.
    std::uint8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(sim.Read(0, 8, buffer), 0);
    EXPECT_EQ(ToHex(buffer), "0102030405060708");
}

TEST(Transport, RepliesComeBackInTheOrderTheFramesWent) {
    Simulator sim(Profile::Reader);
    // Both replies queue before any read, and the status-only reply to cf comes out first.
    WriteFrame(sim, Frame("cf"));
    WriteFrame(sim, kVersionFrame);
    std::uint8_t buffer[257] = {};
    EXPECT_EQ(ToHex(ByteView(buffer, static_cast<std::size_t>(sim.Read(0, 245, buffer)))), kOk);
    EXPECT_EQ(ToHex(ByteView(buffer, static_cast<std::size_t>(sim.Read(0, 245, buffer)))), kVersionReply);
}

TEST(Transport, OnlyDeviceZeroExistsAndEmptyCallsDoNothing) {
    Simulator sim(Profile::Reader);
    // Only device 0 takes writes; a zero length or a null pointer also returns 0, and none of
    // these counts as a frame.
    EXPECT_EQ(sim.Write(1, static_cast<int>(kVersionFrame.size()), kVersionFrame.data()), 0);
    EXPECT_EQ(sim.Write(0, 0, kVersionFrame.data()), 0);
    EXPECT_EQ(sim.Write(0, 6, nullptr), 0);
    EXPECT_EQ(sim.FrameCount(), 0);
    WriteFrame(sim, kVersionFrame);
    std::uint8_t buffer[257];
    // A read from device 1, or a read of length 0, takes nothing off the queue.
    EXPECT_EQ(sim.Read(1, 245, buffer), 0);
    EXPECT_EQ(sim.Read(0, 0, buffer), 0);
    EXPECT_EQ(sim.Read(0, 245, buffer), 22); // still queued for the real device
}

TEST(Transport, LastFrameReplyAndCountFollowTheTraffic) {
    Simulator sim(Profile::Reader);
    EXPECT_EQ(sim.LastFrameHex(), "");
    // Hex input is accepted in lower case, while LastFrameHex reports upper case.
    ExchangeHex(sim, "AA0001cfCEBB");
    Exchange(sim, kVersionFrame);
    EXPECT_EQ(sim.LastFrameHex(), "AA0001C0C1BB");
    EXPECT_EQ(sim.LastReplyHex(), kVersionReply);
    // Frames sent as hex and frames built with Frame both count.
    EXPECT_EQ(sim.FrameCount(), 2);
}

TEST(Transport, MalformedFramesGetTheirFailureReply) {
    Simulator sim(Profile::Tag);
    // The check should be 01 ^ CF = CE, so CF fails the XOR.
    EXPECT_EQ(ExchangeHex(sim, "AA0001cfCFBB"), kBadXor);
    // The length byte says 02 but only one payload byte follows.
    EXPECT_EQ(ExchangeHex(sim, "AA0002cfCDBB"), kWrongLength);
    // The closing BB is missing.
    EXPECT_EQ(ExchangeHex(sim, "AA0001cfCE"), kBadFraming);
    // The frame is well formed (01 ^ 20 = 21) with the blank between bytes passed over, but the
    // tag profile does not know command 20.
    EXPECT_EQ(ExchangeHex(sim, "AA000120 21BB"), kUnknownCommand);
    // The reply carries the frame's address.
    EXPECT_EQ(ExchangeHex(sim, "AA0a01cfC4BB"), "AA0A01000BBB");
}

struct ForceCase {
    // Control lines, each of which must be accepted before any frame is sent.
    std::vector<std::string> lines;
    std::vector<std::string> frames;  // payloads, sent in turn
    std::vector<std::string> replies; // expected
};

class ForcedReplies : public testing::TestWithParam<ForceCase> {};

TEST_P(ForcedReplies, ShapeTheNamedCommandsReplies) {
    Simulator sim(Profile::Reader);
    for (const auto& line : GetParam().lines) ASSERT_EQ(sim.Control(line), kControlAccepted) << line;
    std::vector<std::string> replies;
    for (const auto& payload : GetParam().frames) replies.push_back(Exchange(sim, Frame(payload)));
    EXPECT_EQ(replies, GetParam().replies);
}

// In the first case only the first 83 is forced, and its status 02 also moves the check from 04 to
// 06. A forced reason gives status 01 followed by the reason, with check 02 ^ 01 ^ 83 = 80.
// Command names are read in either case, and off lifts one command's forcing. With cf held at
// status 00, b8 still takes the any status 05, with check 01 ^ 05 = 04.
INSTANTIATE_TEST_SUITE_P(
    Controls, ForcedReplies,
    testing::Values(
        // Once (the default) affects only the next frame of that command.
        ForceCase{{"force 83 status 02"},
                  {"cf", "83", "83"},
                  {kOk, "AA000A02000F0000000101010006BB", "AA000A00000F0000000101010004BB"}},
        ForceCase{{"force C0 reason 83 always"}, {"c0", "c0"}, {"AA0002018380BB", "AA0002018380BB"}},
        ForceCase{{"force c0 reason 83 always", "force c0 off"}, {"c0"}, {kVersionReply}},
        ForceCase{{"force any reason 01 always"}, {"cf", "0f01"}, {"AA0002010102BB", "AA0002010102BB"}},
        // A command's own forcing wins over "any"; "force any off" clears everything.
        ForceCase{
            {"force any status 05 always", "force cf status 00 always"}, {"cf", "b8"}, {kOk, "AA00010504BB"}},
        ForceCase{{"force any status 05 always", "force cf reason 10", "force any off"}, {"cf"}, {kOk}}));

TEST(ForcedReplies, AForcedFailureStoresNothing) {
    Simulator sim(Profile::Reader);
    sim.Control("force 82 reason 81");
    // The 82 frame is refused with reason 81: the check is 02 ^ 01 ^ 81 = 82.
    EXPECT_EQ(Exchange(sim, Frame("820700000000000100")), "AA0002018182BB");
    // Byte 5 of the 83 reply still holds the 0F a fresh reader reports, so the refused 82 changed
    // nothing.
    EXPECT_EQ(Exchange(sim, Frame("83")).substr(10, 2), "0F");
}

TEST(ForcedReplies, FrameChecksStillComeFirst) {
    Simulator sim(Profile::Reader);
    sim.Control("force cf status 00 always");
    // A frame with a bad check gets the bad-XOR reply even though cf is forced to succeed.
    EXPECT_EQ(ExchangeHex(sim, "AA0001cfCFBB"), kBadXor);
}

TEST(FaultControls, ShortWriteReturnsLessAndQueuesNothing) {
    struct Case {
        const char* line;
        std::vector<int> written; // for three writes of the six-byte frame
    };
    // A bare short cuts one byte once; once is the default and always repeats; a count of 9 is
    // held down to 5.
    const Case cases[] = {
        {"short", {5, 6, 6}},          {"short 0", {0, 6, 6}},
        {"short 3 always", {3, 3, 3}}, {"short 9", {5, 6, 6}}, // never the full count
        {"short 2 once", {2, 6, 6}},
    };
    for (const Case& c : cases) {
        Simulator sim(Profile::Reader);
        ASSERT_EQ(sim.Control(c.line), kControlAccepted) << c.line;
        std::vector<int> written;
        for (int i = 0; i < 3; ++i) {
            written.push_back(WriteFrame(sim, kVersionFrame));
            std::uint8_t buffer[257];
            int read = sim.Read(0, 245, buffer);
            // Only a complete write queues a reply, so a short write leaves nothing to read.
            EXPECT_EQ(read, written.back() == 6 ? 22 : 0) << c.line;
        }
        EXPECT_EQ(written, c.written) << c.line;
        // Short writes still count as frames.
        EXPECT_EQ(sim.FrameCount(), 3);
    }
}

TEST(FaultControls, SilenceDropsTheReply) {
    Simulator sim(Profile::Reader);
    sim.Control("silence");
    std::uint8_t buffer[257] = {};
    // The write is taken in full, and only the reply is dropped.
    EXPECT_EQ(WriteFrame(sim, kVersionFrame), 6);
    EXPECT_EQ(sim.Read(0, 245, buffer), 0);
    EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](std::uint8_t b) { return b == 0; }));
    // Nothing stays queued for a later read either.
    EXPECT_EQ(sim.QueuedReplies(), 0u);
    // Plain silence lasts one frame.
    EXPECT_EQ(Exchange(sim, kVersionFrame), kVersionReply);

    sim.Control("silence always");
    EXPECT_EQ(Exchange(sim, kVersionFrame), "");
    EXPECT_EQ(Exchange(sim, kVersionFrame), "");
    sim.Control("silence off");
    EXPECT_EQ(Exchange(sim, kVersionFrame), kVersionReply);
}

TEST(FaultControls, OversizeClaimsMoreThanIsDelivered) {
    Simulator sim(Profile::Reader);
    sim.Control("oversize");
    // The length byte claims FF while a single payload byte follows; the check is 00 ^ FF ^ 00 =
    // FF.
    EXPECT_EQ(Exchange(sim, Frame("cf")), "AA00FF00FFBB");
    EXPECT_EQ(Exchange(sim, Frame("cf")), kOk);
    sim.Control("oversize F0 always");
    EXPECT_EQ(Exchange(sim, Frame("cf")), "AA00F000F0BB");
    // Characters 4 and 5 are the length byte, so with always the forced F0 also reaches other
    // commands.
    EXPECT_EQ(Exchange(sim, kVersionFrame).substr(4, 2), "F0");
}

TEST(FaultControls, DelayHoldsTheReplyBack) {
    using namespace std::chrono;
    Simulator sim(Profile::Reader);
    sim.Control("delay 150");
    auto start = steady_clock::now();
    EXPECT_EQ(Exchange(sim, kVersionFrame), kVersionReply);
    // Only a lower bound is checked, because a sleep can run over.
    EXPECT_GE(steady_clock::now() - start, milliseconds(150));
    // Used up: the next reply is there at once (no upper bound is asserted on timing).
    sim.Control("delay 0 always");
    EXPECT_EQ(Exchange(sim, kVersionFrame), kVersionReply);
}

TEST(FaultControls, CutDeliversOnlyTheFirstBytes) {
    Simulator sim(Profile::Reader);
    sim.Control("cut 5");
    std::uint8_t buffer[257] = {};
    EXPECT_EQ(WriteFrame(sim, kVersionFrame), 6);
    EXPECT_EQ(sim.Read(0, 245, buffer), 5);
    // Five bytes arrive and the rest of the buffer stays zero.
    EXPECT_EQ(ToHex(ByteView(buffer, 8)), "AA00110055000000");
    EXPECT_EQ(Exchange(sim, kVersionFrame), kVersionReply); // used up
    sim.Control("cut 0 always");
    // A cut of 0 set always delivers nothing at all.
    EXPECT_EQ(Exchange(sim, kVersionFrame), "");
    EXPECT_EQ(Exchange(sim, kVersionFrame), "");
}

TEST(FaultControls, AnswerIsTheNextReplyVerbatim) {
    Simulator sim(Profile::Reader);
    ASSERT_EQ(sim.Control("answer AA000400000F0000BB"), kControlAccepted);
    // The given bytes come back as they stand, for one frame only.
    EXPECT_EQ(Exchange(sim, kVersionFrame), "AA000400000F0000BB");
    EXPECT_EQ(Exchange(sim, kVersionFrame), kVersionReply);
}

// A maker's library may answer anything from its read; only the buffer carries the reply.
TEST(FaultControls, ReadResultIsFixedWhateverCame) {
    Simulator sim(Profile::Reader);
    std::uint8_t buffer[257] = {};
    for (int result : {0, 1, -1, 64}) {
        ASSERT_EQ(sim.Control("readresult " + std::to_string(result)), kControlAccepted);
        WriteFrame(sim, kVersionFrame);
        // The return value is the forced one whatever was read, even 0 or -1.
        EXPECT_EQ(sim.Read(0, 245, buffer), result);
        // The buffer still receives the whole 22-byte reply.
        EXPECT_EQ(ToHex(ByteView(buffer, 22)), kVersionReply);
        EXPECT_EQ(sim.Read(0, 245, buffer), result) << "nothing queued";
    }
    sim.Control("readresult count");
    WriteFrame(sim, kVersionFrame);
    // count brings back the real byte count.
    EXPECT_EQ(sim.Read(0, 245, buffer), 22);
    // Reset returns to the count, or to what the library was started with.
    sim.Control("readresult 7");
    // Reset undoes readresult 7 and here goes back to the count.
    sim.Control("reset");
    WriteFrame(sim, kVersionFrame);
    EXPECT_EQ(sim.Read(0, 245, buffer), 22);
    // SetStartReadResult changes what reset returns to, even after readresult count.
    sim.SetStartReadResult(0);
    sim.Control("readresult count");
    sim.Control("reset");
    WriteFrame(sim, kVersionFrame);
    EXPECT_EQ(sim.Read(0, 245, buffer), 0);
}

TEST(Controls, VersionTextIsTakenExactly) {
    Simulator sim(Profile::Tag);
    // Everything after the first blank is the version, its trailing blank included.
    ASSERT_EQ(sim.Control("version V1.0 "), kControlAccepted);
    // "V1.0 " with its trailing blank.
    EXPECT_EQ(Exchange(sim, kVersionFrame), "AA000600"
                                            "56312E3020"
                                            "5F"
                                            "BB");
    // With no text the version is empty, so the reply carries only status 00.
    ASSERT_EQ(sim.Control("version"), kControlAccepted);
    EXPECT_EQ(Exchange(sim, kVersionFrame), kOk);
}

TEST(Controls, FieldOfTagsCanBeSetAndSwapped) {
    Simulator sim(Profile::Reader);
    // One inventory frame is reused throughout, and replies are compared at hex-character offsets.
    const Bytes inventory = Frame("cebb00220000227e");
    ASSERT_EQ(sim.Control("field clear"), kControlAccepted);
    // An empty field answers with this fixed block at offset 8.
    EXPECT_EQ(Exchange(sim, inventory).substr(8, 16), "BB01FF000115167E");
    // The added tag's bytes follow straight after that 16-character block.
    ASSERT_EQ(sim.Control("tag 11112222 pwd 00000000 pc 1000"), kControlAccepted);
    EXPECT_EQ(Exchange(sim, inventory).substr(8 + 16, 8), "11112222");
    ASSERT_EQ(sim.Control("field clear"), kControlAccepted);
    ASSERT_EQ(sim.Control("tag 33334444"), kControlAccepted);
    // field clear empties the field, so only the tag added next shows.
    EXPECT_EQ(Exchange(sim, inventory).substr(8 + 16, 8), "33334444");
    ASSERT_EQ(sim.Control("field default"), kControlAccepted);
    // field default brings back the factory tag.
    EXPECT_EQ(Exchange(sim, inventory).substr(8 + 16, 24), "E2005128930D011417401122");

    ASSERT_EQ(sim.Control("field clear"), kControlAccepted);
    ASSERT_EQ(sim.Control("queue 5555"), kControlAccepted);
    // A queued tag stays for one inventory, after which the field answers empty again.
    ASSERT_EQ(sim.Control("dwell 1"), kControlAccepted);
    EXPECT_EQ(Exchange(sim, inventory).substr(8 + 16, 4), "5555");
    EXPECT_EQ(Exchange(sim, inventory).substr(8, 16), "BB01FF000115167E");
}

TEST(Controls, BadLinesAreRefusedWithTheirCode) {
    struct Case {
        const char* line;
        int result;
    };
    // Blank and comment lines are accepted and names ignore case. Missing, extra or malformed
    // words are bad arguments, only an unknown command name gives kControlUnknown, and readresult
    // takes a negative number.
    const Case cases[] = {
        {"", kControlAccepted},
        {"   # a comment", kControlAccepted},
        {"RESET", kControlAccepted},
        {"frobnicate", kControlUnknown},
        {"reset now", kControlBadArgument},
        {"profile usb", kControlBadArgument},
        {"force 8 status 02", kControlBadArgument},
        {"force 83 status", kControlBadArgument},
        {"force 83 colour 02", kControlBadArgument},
        {"force 83 status 02 twice", kControlBadArgument},
        {"short -1", kControlBadArgument},
        {"short 2 sometimes", kControlBadArgument},
        {"delay", kControlBadArgument},
        {"delay always", kControlBadArgument},
        {"oversize 1FF", kControlBadArgument},
        {"silence off now", kControlBadArgument},
        {"tag 112233", kControlBadArgument}, // odd byte count
        {"tag 1122 pwd 1122", kControlBadArgument},
        {"tag 1122 pwd", kControlBadArgument},
        {"tag 1122 colour 11", kControlBadArgument},
        {"tag", kControlBadArgument},
        {"field", kControlBadArgument},
        {"field full", kControlBadArgument},
        {"dwell x", kControlBadArgument},
        {"transcript", kControlBadArgument},
        {"cut", kControlBadArgument},
        {"answer", kControlBadArgument},
        {"answer AAB", kControlBadArgument},
        {"readresult", kControlBadArgument},
        {"readresult some", kControlBadArgument},
        {"readresult -1", kControlAccepted},
    };
    Simulator sim(Profile::Reader);
    // One simulator takes every line in turn, so the accepted RESET runs before the lines after
    // it.
    for (const Case& c : cases) EXPECT_EQ(sim.Control(c.line), c.result) << "'" << c.line << "'";
}

TEST(Controls, ResetRestoresTheFactoryStateAndClearsFaults) {
    Simulator sim(Profile::Reader);
    const CardReaderSettings factory = sim.CardSettings();
    // c114 changes the card settings, which reset must restore.
    Exchange(sim, Frame("c114"));
    sim.Control("version X");
    sim.Control("field clear");
    sim.Control("silence always");
    sim.Control("force any reason 01 always");
    // A reply left in the queue must also be dropped by reset.
    WriteFrame(sim, kVersionFrame); // left queued
    ASSERT_EQ(sim.Control("reset"), kControlAccepted);
    EXPECT_EQ(sim.CardSettings(), factory);
    EXPECT_EQ(sim.QueuedReplies(), 0u);
    EXPECT_EQ(sim.FrameCount(), 0);
    // The field clear is undone, leaving one tag again.
    EXPECT_EQ(sim.Field().size(), 1u);
    // Silence and forcing are gone, so the version answers normally.
    EXPECT_EQ(Exchange(sim, kVersionFrame), kVersionReply);
}

TEST(Controls, ProfileSwitchesTheCommandSet) {
    Simulator sim(Profile::Tag);
    // The tag profile does not know command c1.
    EXPECT_EQ(Exchange(sim, Frame("c10A")), kUnknownCommand);
    ASSERT_EQ(sim.Control("profile reader"), kControlAccepted);
    EXPECT_EQ(sim.CurrentProfile(), Profile::Reader);
    EXPECT_EQ(Exchange(sim, Frame("c10A")), kOk);
    ASSERT_EQ(sim.Control("profile auto"), kControlAccepted);
    // After auto the profile comes out as Tag for this test program.
    EXPECT_EQ(sim.CurrentProfile(), Profile::Tag);
}

TEST(Profiles, FollowTheProgramsFileName) {
    // Names containing tagconsole, in any case, map to Tag; other names, the empty one too, map to
    // Reader.
    EXPECT_EQ(ProfileForModuleName("C:\\demo\\tagconsole.exe"), Profile::Tag);
    EXPECT_EQ(ProfileForModuleName("Z:\\build\\TagConsole_Pages_Test.exe"), Profile::Tag);
    EXPECT_EQ(ProfileForModuleName("C:\\demo\\readerconsole.exe"), Profile::Reader);
    // Only the file name counts, not the folder it sits in.
    EXPECT_EQ(ProfileForModuleName("Z:\\build\\tagconsole\\readerconsole.exe"), Profile::Reader);
    EXPECT_EQ(ProfileForModuleName(""), Profile::Reader);
}

class FileControls : public testing::Test {
protected:
    void SetUp() override {
        // The steady-clock tick keeps the folder name distinct from one test to the next.
        dir_ =
            std::filesystem::temp_directory_path() /
            ("usb-sim-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        // Binary mode keeps the line ends as written.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path dir_;
};

TEST_F(FileControls, TranscriptHasOneLinePerFrameAndPerDeliveredReply) {
    Simulator sim(Profile::Reader);
    const auto path = dir_ / "transcript.txt";
    ASSERT_EQ(sim.Control("transcript " + path.string()), kControlAccepted);
    ExchangeHex(sim, "AA0001cfCEBB");
    sim.Control("silence");
    Exchange(sim, kVersionFrame); // written, nothing delivered
    sim.Control("short");
    // A short write is logged as a frame line with no reply line.
    Exchange(sim, kVersionFrame);
    ASSERT_EQ(sim.Control("transcript off"), kControlAccepted);
    // After transcript off nothing more is written.
    Exchange(sim, kVersionFrame);
    EXPECT_EQ(Read(path), "> AA0001CFCEBB\n< AA00010001BB\n> AA0001C0C1BB\n> AA0001C0C1BB\n");
    // Reopening appends.
    ASSERT_EQ(sim.Control("transcript " + path.string()), kControlAccepted);
    ExchangeHex(sim, "AA0001cfCEBB");
    sim.Control("transcript off");
    // Each earlier line is 15 characters (2 + 12 + newline), so four lines make 60 and the
    // appended lines start there.
    EXPECT_EQ(Read(path).substr(60), "> AA0001CFCEBB\n< AA00010001BB\n");
}

TEST_F(FileControls, TranscriptThatCannotBeOpenedIsRefused) {
    Simulator sim(Profile::Reader);
    // The folder does not exist, so the file cannot be opened.
    EXPECT_EQ(sim.Control("transcript " + (dir_ / "no-such-dir" / "t.txt").string()), kControlFileError);
}

TEST_F(FileControls, ConfigFileAppliesEveryLineInOrder) {
    const auto path = dir_ / "usb.cfg";
    // CRLF and LF line ends, a comment and a blank line are all taken.
    std::ofstream(path, std::ios::binary) << "# demo set-up\r\n"
                                             "profile tag\r\n"
                                             "version Demo V1.0\n"
                                             "\n"
                                             "no-such-line\n"
                                             "force 0e reason 10 always\n";
    Simulator sim(Profile::Reader);
    EXPECT_EQ(sim.ApplyConfigFile(path), kControlUnknown); // the first failing line's code
    EXPECT_EQ(sim.CurrentProfile(), Profile::Tag);
    // The profile and version lines took effect before the bad line.
    EXPECT_EQ(Exchange(sim, kVersionFrame), "AA000A0044656D6F2056312E30"
                                            "70"
                                            "BB");
    EXPECT_EQ(Exchange(sim, Frame("0E01")), kOutOfRange); // lines after the bad one still apply
    // A file that cannot be opened gives the file-error code.
    EXPECT_EQ(sim.ApplyConfigFile(dir_ / "missing.cfg"), kControlFileError);
}

} // namespace
} // namespace usbsim

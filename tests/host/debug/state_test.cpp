// Save states: the file, and runs that begin from one.
#include <gtest/gtest.h>
#include <zlib.h>

#include "host/debug/state_file.h"
#include "host/run.h"
#include "host/temp_dir.h"
#include "pc/snapshot.h"

namespace host {
namespace {

// The checksum made right again after a change, as a careful forger would.
void fixChecksum(std::vector<uint8_t>& bytes) {
    // The last four bytes hold the CRC-32 of all the bytes before them, lowest byte first. The
    // vector must have at least four bytes, or the subtraction wraps round.
    const uint32_t c = uint32_t(crc32(0, bytes.data(), uInt(bytes.size() - 4)));
    for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + size_t(i)] = uint8_t(c >> (8 * i));
}

// Resets the one global machine before taking its snapshot, so that what earlier tests left in it
// does not get into the state. The last key event falls on the state's own frame, 100, the latest
// an event may have.
SavedState someState() {
    pc::reset();
    SavedState s;
    s.scene = "rolscr";
    s.frame = 100;
    s.keys = {{10, {0x4D, true}, true}, {85, {0x4D, true}, false}, {100, {0x01, false}, true}};
    s.machine = pc::snapshot::take();
    return s;
}

TEST(StateFile, ReadsBackWhatItWroteInOneForm) {
    const SavedState s = someState();
    const std::vector<uint8_t> bytes = encodeState(s);
    EXPECT_LT(bytes.size(), s.machine.size() / 2) << "the pages of zeros are left out";
    SavedState back;
    std::string error;
    ASSERT_TRUE(decodeState(bytes.data(), bytes.size(), back, error)) << error;
    EXPECT_EQ(back, s);
    // Encoding the decoded state must give the same bytes, so a state has one encoding and files
    // can be compared byte by byte.
    EXPECT_EQ(encodeState(back), bytes);
}

TEST(StateFile, RefusesWhatItDidNotWriteAndLeavesTheStateAlone) {
    const SavedState original = someState();
    const std::vector<uint8_t> good = encodeState(original);
    // The output starts as a filled state and must still equal it after the refusal: a failed
    // decode may not leave it cleared or half written.
    auto refused = [&](std::vector<uint8_t> bytes, const std::string& message) {
        SavedState out = original;
        std::string error;
        EXPECT_FALSE(decodeState(bytes.data(), bytes.size(), out, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(out, original);
    };
    refused({}, "it is not a vgademo state file");
    refused({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, "it is not a vgademo state file");
    // Below 16 bytes the file counts as cut short. From 16 on there is enough to read a checksum,
    // and the last four bytes that remain do not match the rest.
    for (size_t cut : {size_t(9), size_t(16), size_t(40), good.size() / 2, good.size() - 1})
        refused(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)),
                cut < 16 ? "cut short" : "checksum");
    // The formats are judged before the checksum: neither this change nor the one to byte 12 is
    // followed by fixChecksum, yet the message is about the version. A file from another version
    // is thus not reported as damaged.
    std::vector<uint8_t> older = good;
    older[8] = 0;
    const std::string reads = std::to_string(kStateFormat) + "." + std::to_string(pc::snapshot::kFormat);
    refused(older, "written by an older vgademo (state format 0." + std::to_string(pc::snapshot::kFormat) +
                       "; this one reads " + reads + ")");
    std::vector<uint8_t> newer = good;
    newer[12] = 99;
    refused(newer, "written by a newer vgademo");
    // One bit is flipped near the start, inside, and in the last byte before the checksum, to show
    // that the checksum covers the whole length.
    for (size_t at : {size_t(20), good.size() / 3, good.size() - 5}) {
        std::vector<uint8_t> flipped = good;
        flipped[at] ^= 0x10;
        refused(flipped, "its checksum does not match");
    }
    // Past the checksum, every field is still checked.
    std::vector<uint8_t> late = good;
    // The offset adds up to 35 and counts the six letters of "rolscr", so another scene name in
    // someState would move it. The value 200 is past the state's frame 100.
    late[8 + 8 + 8 + 1 + 6 + 4] = 200;  // the first key event's frame, past the state's
    fixChecksum(late);
    refused(late, "it is damaged (a key event)");
    std::vector<uint8_t> longer = good;
    // The extra byte goes in front of the four checksum bytes, so that it counts as content after
    // the snapshot.
    longer.insert(longer.end() - 4, 0);
    fixChecksum(longer);
    refused(longer, "it is damaged (bytes past its snapshot)");
}

// A run of the scroller's tour with a state taken at frame 300, and one
// begun from that state: from frame 300 on they are the same run.
class StateRun : public ::testing::Test {
protected:
    // The run that makes the state. It must come before a run with fromState, which reads the same
    // s.state; the other outputs are named a and b so that both sets can be compared afterwards.
    RunOptions original(const std::string& scene) {
        RunOptions o;
        o.scene = scene;
        o.latch = pc::Latch::Vga;
        o.stateAt = {{300, dir / "s.state"}};
        o.pngAt = {{300, dir / "a300.png"}, {420, dir / "a420.png"}};
        o.recordKeysPath = dir / "a.keys";
        return o;
    }
    RunOptions fromState(const std::string& scene) {
        RunOptions o;
        o.scene = scene;
        o.latch = pc::Latch::Vga;
        o.statePath = dir / "s.state";
        o.pngAt = {{300, dir / "b300.png"}, {420, dir / "b420.png"}};
        o.recordKeysPath = dir / "b.keys";
        return o;
    }
    hosttest::TempDir dir;
};

TEST_F(StateRun, ARunFromAStateGoesOnAsTheRunItWasTakenFrom) {
    for (const char* scene : {"rolscr", "kit"}) {
        SCOPED_TRACE(scene);
        const RunResult a = runHeadless(original(scene));
        ASSERT_EQ(a.status, 0) << a.error;
        const RunResult b = runHeadless(fromState(scene));
        ASSERT_EQ(b.status, 0) << b.error;
        EXPECT_EQ(b.console, a.console);
        // The second run shows its first frame at 300, so its count is 299 lower than that of the
        // first.
        EXPECT_EQ(b.frames + 299, a.frames) << "frames 1 to 299 are not shown again";
        EXPECT_EQ(hosttest::readBytes(dir / "b300.png"), hosttest::readBytes(dir / "a300.png"));
        EXPECT_EQ(hosttest::readBytes(dir / "b420.png"), hosttest::readBytes(dir / "a420.png"));
        // The recording holds the state's keys too: it replays from power-on.
        EXPECT_EQ(hosttest::readBytes(dir / "b.keys"), hosttest::readBytes(dir / "a.keys"));
    }
}

TEST_F(StateRun, AStateTheReplayDoesNotReachIsRefusedBeforeAnythingIsMade) {
    ASSERT_EQ(runHeadless(original("rolscr")).status, 0);
    std::vector<uint8_t> bytes = hosttest::readBytes(dir / "s.state");
    // With the checksum put right again the file decodes without complaint, and the change is
    // found only when the replayed machine is compared with the snapshot.
    bytes[bytes.size() - 200] ^= 1;  // in the snapshot's last page
    fixChecksum(bytes);
    hosttest::writeBytes(dir / "s.state", bytes);
    // A file already at an output path shows whether the refused run touched its outputs: the text
    // must still be there at the end.
    hosttest::writeText(dir / "b300.png", "kept");
    const RunResult r = runHeadless(fromState("rolscr"));
    EXPECT_EQ(r.status, kStatusBadInput);
    EXPECT_NE(r.error.find("cannot load the state '" + dir / "s.state" +
                           "': after replaying its keys to frame 300 "),
              std::string::npos)
        << r.error;
    EXPECT_NE(r.error.find("another build of vgademo"), std::string::npos);
    EXPECT_EQ(hosttest::readBytes(dir / "b300.png"), std::vector<uint8_t>({'k', 'e', 'p', 't'}));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.keys"));
}

TEST_F(StateRun, WhatCannotGoWithAStateIsRefusedBeforeTheRun) {
    ASSERT_EQ(runHeadless(original("rolscr")).status, 0);
    RunOptions o = fromState("pan");
    EXPECT_EQ(runHeadless(o).error,
              "the state '" + dir / "s.state" + "' is of the scene 'rolscr', not 'pan'");
    // The scene is still set to "pan" in these options, but with this flag the state's own scene
    // is run and the mismatch is no error.
    o.sceneFromState = true;  // vgademo --state without --scene
    o.pngAt.clear();
    o.frames = 310;
    EXPECT_EQ(runHeadless(o).status, 0);
    // Frame 299 is one short of the state's frame, the nearest limit that must be refused.
    o.frames = 299;
    EXPECT_EQ(runHeadless(o).error, "--frames 299 ends the run before the state's frame 300");
    // The limit of 299 is taken away again, so that the early picture is the one thing wrong with
    // the next run.
    o.frames = -1;
    o.pngAt = {{250, dir / "x.png"}};
    EXPECT_EQ(runHeadless(o).error, "--png-at 250: frame 250 comes before the state's frame 300");
    o.pngAt.clear();
    o.statePath = dir / "nothing.state";
    EXPECT_NE(runHeadless(o).error.find("cannot load the state '" + dir / "nothing.state" + "': "),
              std::string::npos);
}

}  // namespace
}  // namespace host

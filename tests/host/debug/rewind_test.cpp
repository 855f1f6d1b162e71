// Going back in a live session: rewinds, states saved and loaded, and what
// the key recording keeps of them. A session of the test's own plays the
// window's part.
#include "host/debug/rewind.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "dos/dos.h"
#include "host/capture/gif_writer.h"
#include "host/run.h"
#include "host/scene_registry.h"
#include "host/session.h"
#include "host/temp_dir.h"
#include "pc/beam.h"
#include "pc/snapshot.h"

namespace host {
namespace {

// Keys and requests at given retraces, as a user at the window would make them.
class Player : public LiveSession {
public:
    std::map<uint64_t, std::function<void(const GiveKey&)>> at;  // each runs once
    std::vector<uint64_t> shown, repositions;
    uint64_t stopAt = 0;
    std::function<void()> onStop;  // at stopAt, before the run ends
    LiveRequests* requests = nullptr;

    void attach(LiveRequests* r) override { requests = r; }
    void frame(const pc::Frame& f) override { shown.push_back(f.number); }
    void repositioned(uint64_t frame) override { repositions.push_back(frame); }
    void retrace(uint64_t frame, const GiveKey& give) override {
        if (frame >= stopAt) {
            if (onStop) onStop();
            throw StopRun{0, ""};
        }
        auto it = at.find(frame);
        if (it == at.end()) return;
        auto action = std::move(it->second);
        at.erase(it);
        action(give);
    }
};

constexpr pc::Key kRight{0x4D, true}, kDown{0x50, true}, kLeft{0x4B, true};

// Mode 0x13 for 60 frames, then mode 0x12, a pixel changed every frame.
void twoModes() {
    for (uint16_t mode : {0x13, 0x12}) {
        dos::REGS r{};
        r.x.ax = mode;
        dos::int86(0x10, &r, &r);
        for (uint8_t n = 0; mode == 0x12 || n < 60; ++n) {
            while (dos::inportb(0x3DA) & 8) {
            }
            while (!(dos::inportb(0x3DA) & 8)) {
            }
            dos::pokeb(0xA000, n, n);
        }
    }
}
SceneRegistrar twoModesScene{{"test-two-modes", twoModes, "", "test: mode 0x13, then mode 0x12"}};

std::string readText(const std::string& path) {
    const std::vector<uint8_t> bytes = hosttest::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

RunResult play(Player& player, const RunOptions& o) {
    PreparedRun prepared;
    std::string error;
    EXPECT_TRUE(prepareRun(o, "keys", prepared, error)) << error;
    return runPrepared(o, prepared, &player);
}

// The same keys replayed headless from power-on end at the same picture.
void expectReplaysTo(const std::string& keysPath, const RunResult& live, uint64_t frames) {
    RunOptions o;
    o.scene = "rolscr";
    o.keys = readText(keysPath);
    o.frames = int64_t(frames);
    const RunResult replay = runHeadless(o);
    ASSERT_TRUE(replay.stoppedByFrameLimit) << replay.error;
    EXPECT_EQ(replay.lastFrame.pixels, live.lastFrame.pixels);
    EXPECT_EQ(replay.lastFrame.number, live.lastFrame.number);
}

TEST(Rewind, GoesBackToAFrameAndTheRecordingKeepsWhatCameAfter) {
    hosttest::TempDir dir;
    Player p;
    p.stopAt = 420;
    bool rewound = false;
    p.at[20] = [](const GiveKey& give) { give(kRight, true); };
    p.at[30] = [](const GiveKey& give) { give(kRight, false); };
    p.at[120] = [](const GiveKey& give) { give(kLeft, true); };  // undone by the rewind
    p.at[121] = [](const GiveKey& give) { give(kLeft, false); };
    p.at[200] = [&](const GiveKey&) {
        rewound = true;
        p.requests->rewindTo = 100;
        // After going back: another path from frame 100 on.
        p.at[150] = [](const GiveKey& give) { give(kDown, true); };
        p.at[151] = [](const GiveKey& give) { give(kDown, false); };
    };
    RunOptions o;
    o.scene = "rolscr";
    o.headless = false;
    o.recordKeysPath = dir / "keys.txt";
    o.gifPath = dir / "run.gif";
    const RunResult r = play(p, o);
    ASSERT_EQ(r.status, 0) << r.error;
    ASSERT_TRUE(rewound);
    // The GIF holds what was shown, in order: its length is that of all
    // the frames shown, the ones undone too.
    std::vector<GifFrame> gif;
    std::string error;
    ASSERT_TRUE(readGif(hosttest::readBytes(dir / "run.gif"), gif, error)) << error;
    int cs = 0;
    for (const GifFrame& f : gif) {
        EXPECT_GT(f.delayCs, 0);
        cs += f.delayCs;
    }
    EXPECT_NEAR(cs, double(p.shown.size()) * 100 / pc::kFrameRate, 3);
    EXPECT_EQ(p.repositions, std::vector<uint64_t>{100});
    // Frame 199 was the last shown before, 100 the first after.
    const auto back = std::find(p.shown.begin(), p.shown.end(), 199);
    ASSERT_NE(back, p.shown.end());
    ASSERT_NE(back + 1, p.shown.end());
    EXPECT_EQ(*(back + 1), 100u);
    const std::string keys = readText(dir / "keys.txt");
    EXPECT_NE(keys.find("20 right down\n30 right up\n150 down down\n151 down up\n"), std::string::npos) << keys;
    EXPECT_EQ(keys.find("left"), std::string::npos) << keys;
    expectReplaysTo(dir / "keys.txt", r, 419);
}

TEST(Rewind, AStateSavedAndLoadedInTheSessionTakesItBack) {
    hosttest::TempDir dir;
    Player p;
    p.stopAt = 300;
    p.at[15] = [](const GiveKey& give) { give(kRight, true); };
    p.at[60] = [&](const GiveKey&) { p.requests->saveStateTo = dir / "s.state"; };
    p.at[110] = [](const GiveKey& give) { give(kDown, true); };  // undone by the load
    p.at[180] = [&](const GiveKey&) { p.requests->loadState = true; };
    RunOptions o;
    o.scene = "rolscr";
    o.headless = false;
    o.recordKeysPath = dir / "keys.txt";
    const RunResult r = play(p, o);
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(p.repositions, std::vector<uint64_t>{60});
    SavedState s;
    std::string error;
    ASSERT_TRUE(readStateFile(dir / "s.state", s, error)) << error;
    EXPECT_EQ(s.frame, 60u);
    const std::string keys = readText(dir / "keys.txt");
    EXPECT_EQ(keys.find("down down"), std::string::npos) << keys;
    // The right arrow, held when the state was saved, is let go on loading.
    EXPECT_NE(keys.find("15 right down\n60 right up\n"), std::string::npos) << keys;
    expectReplaysTo(dir / "keys.txt", r, 299);
}

TEST(Rewind, AStateThatDoesNotMatchTakesTheSessionBackToWhereItWas) {
    hosttest::TempDir dir;
    Player p;
    p.stopAt = 260;
    p.at[15] = [](const GiveKey& give) { give(kRight, true); };
    p.at[16] = [](const GiveKey& give) { give(kRight, false); };
    p.at[60] = [&](const GiveKey&) { p.requests->saveStateTo = dir / "s.state"; };
    p.at[100] = [&](const GiveKey&) {
        std::vector<uint8_t> bytes = hosttest::readBytes(dir / "s.state");
        bytes[bytes.size() - 300] ^= 4;
        const uint32_t c = uint32_t(crc32(0, bytes.data(), uInt(bytes.size() - 4)));
        for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + size_t(i)] = uint8_t(c >> (8 * i));
        hosttest::writeBytes(dir / "s.state", bytes);
    };
    p.at[120] = [&](const GiveKey&) { p.requests->loadState = true; };
    RunOptions o;
    o.scene = "rolscr";
    o.headless = false;
    o.recordKeysPath = dir / "keys.txt";
    const RunResult r = play(p, o);
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(p.repositions, std::vector<uint64_t>{120});
    expectReplaysTo(dir / "keys.txt", r, 259);
}

TEST(Rewind, KeepsTheLast30SecondsInPicturesAndSharedSnapshots) {
    Player p;
    p.stopAt = 3000;  // 43 s
    p.onStop = [&] {
        const RewindHistory& h = *p.requests->history;
        const std::vector<uint64_t> frames = h.pictureFrames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back(), 2998u);
        EXPECT_EQ(frames.front(), 2998u - RewindHistory::kSpanFrames + 1);
        for (size_t i = 1; i < frames.size(); ++i)
            ASSERT_EQ(frames[i] - frames[i - 1], RewindHistory::kPictureEvery);
        // A snapshot at or before the oldest picture, for the replay to be
        // checked on its way.
        EXPECT_LE(h.oldestSnapshot(), frames.front());
        EXPECT_GT(h.oldestSnapshot() + RewindHistory::kSnapshotEvery, frames.front());
        RgbImage picture;
        EXPECT_TRUE(h.picture(frames.front(), picture));
        EXPECT_EQ(picture.width, 320);
        EXPECT_FALSE(h.picture(frames.front() - 2, picture));
        const size_t snapshotBytes = pc::snapshot::take().size();
        EXPECT_LT(h.bytes(), size_t(64) << 20);
        EXPECT_LT(h.bytes(), 31 * snapshotBytes) << "pages the snapshots share are kept once";
    };
    RunOptions o;
    o.scene = "kit";
    o.headless = false;
    ASSERT_EQ(play(p, o).status, 0);
}

// The pictures to go back through are kept in every mode, each at its own
// size: the window's rewind shows them, and has nothing to show without.
TEST(Rewind, KeepsPicturesOfEveryModeAtTheirSize) {
    Player p;
    p.stopAt = 200;
    p.onStop = [&] {
        const RewindHistory& h = *p.requests->history;
        std::map<std::pair<int, int>, int> sizes;
        for (uint64_t frame : h.pictureFrames()) {
            RgbImage picture;
            ASSERT_TRUE(h.picture(frame, picture)) << frame;
            ++sizes[{picture.width, picture.height}];
        }
        EXPECT_GT((sizes[{320, 200}]), 20);
        EXPECT_GT((sizes[{640, 480}]), 50);
    };
    RunOptions o;
    o.scene = "test-two-modes";
    o.headless = false;
    ASSERT_EQ(play(p, o).status, 0);
}

// Pictures that hardly compress are kept up to a budget, the newest, and
// not for the whole 30 seconds.
TEST(Rewind, PicturesThatDoNotCompressAreKeptWithinABudget) {
    constexpr size_t kBudget = 8 << 20;
    RewindHistory h(kBudget);
    pc::Frame f;
    f.width = 2304;
    f.height = 1024;
    f.doubled = false;
    f.graphics = true;
    f.pixels.resize(size_t(f.width) * size_t(f.height));
    std::mt19937_64 noise(7);
    for (uint64_t n = 2; n <= 40; n += 2) {
        for (size_t i = 0; i < f.pixels.size(); i += 8) {
            const uint64_t v = noise();
            std::memcpy(&f.pixels[i], &v, 8);
        }
        f.number = n;
        h.frame(f);
    }
    EXPECT_LE(h.bytes(), kBudget + f.pixels.size());
    const std::vector<uint64_t> kept = h.pictureFrames();
    ASSERT_EQ(kept.size(), kBudget / f.pixels.size());
    EXPECT_EQ(kept.back(), 40u);
}

}  // namespace
}  // namespace host

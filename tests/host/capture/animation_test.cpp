// Animations of the scenes' own frames, GIF and WebP: decoded, every frame
// of the file is one of the frames the run captured, in order, and the file
// lasts as long as the run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/capture/decoded.h"
#include "host/capture/gif_writer.h"
#include "host/capture/sinks.h"
#include "host/capture/webp_writer.h"
#include "host/session.h"

namespace host {
namespace {

struct Captured {
    IndexedImage image;
    uint64_t cs;
};

// Every graphics frame of a run, as a capture takes it.
class CaptureAll : public LiveSession {
public:
    void retrace(uint64_t, const GiveKey&) override {}
    void frame(const pc::Frame& f) override {
        if (!f.graphics) return;
        frames.push_back({{}, frameTimeCs(f.number)});
        captureFrame(f, false, frames.back().image);
    }
    std::vector<Captured> frames;
};

std::vector<Captured> sceneFrames(const std::string& scene, const std::string& keys, int64_t frames) {
    RunOptions o;
    o.scene = scene;
    o.keys = keys;
    o.frames = frames;
    PreparedRun prepared;
    std::string error;
    EXPECT_TRUE(prepareRun(o, "keys", prepared, error)) << error;
    CaptureAll all;
    runPrepared(o, prepared, &all);
    return all.frames;
}

// The decoded frames are captured frames in the order of the run (each
// shown from its own time, so that a skipped one was too short to show),
// and their delays add up to the run's length.
void expectSameAnimation(const std::vector<Captured>& captured, const std::vector<AnimationFrame>& decoded,
                         uint64_t endCs) {
    ASSERT_FALSE(decoded.empty());
    size_t next = 0;
    uint64_t total = 0;
    for (size_t k = 0; k < decoded.size(); ++k) {
        while (next < captured.size() && !hosttest::showsImage(decoded[k].image, captured[next].image))
            ++next;
        ASSERT_LT(next, captured.size())
            << "decoded frame " << k << " is none of the captured frames after "
            << "the one before: " << hosttest::showsImage(decoded[k].image, captured.back().image);
        total += uint64_t(decoded[k].delayCs);
    }
    EXPECT_EQ(total, endCs - captured.front().cs);
}

class AnimationTest : public ::testing::TestWithParam<AnimationFormat> {};

TEST_P(AnimationTest, FramesDecodeToTheCapturedFrames) {
    // Each scene shows something the encoders do differently: the kit a
    // palette band turning under drawn shapes, the fade a palette changing
    // under a still picture, the pan two pictures in two palettes panned,
    // the scroller full-screen glides (long strings, a GIF's table kept
    // full), the zoom mosaics redrawn in place.
    const struct {
        const char* scene;
        const char* keys;
        int64_t frames;
    } runs[] = {
        {"kit", "", 160},
        {"fade", "", 260},
        {"pan", "20 right down; 80 right up; 82 esc tap; 110 down down; 170 down up", 180},
        {"rolscr", "10 right down; 60 right up", 110},
        {"zoom", "20 space tap", 120},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.scene);
        std::string keys = run.keys;
        for (char& c : keys)
            if (c == ';') c = '\n';
        const std::vector<Captured> captured = sceneFrames(run.scene, keys, run.frames);
        ASSERT_GT(captured.size(), 50u);
        std::vector<uint8_t> bytes;
        std::unique_ptr<AnimationWriter> writer;
        if (GetParam() == AnimationFormat::Gif)
            writer = std::make_unique<GifWriter>();
        else
            writer = std::make_unique<WebpWriter>();
        std::string error;
        ASSERT_TRUE(writer->openMemory(&bytes, error));
        for (const Captured& c : captured) writer->add(c.image, c.cs);
        // What the window's title shows while it records: near the file's size.
        const double sizeSoFar = double(writer->size());
        const uint64_t end = captured.back().cs + 2;
        ASSERT_TRUE(writer->finish(end, error)) << error;
        // (A GIF holds its first two seconds.)
        if (GetParam() == AnimationFormat::Webp || captured.back().cs - captured.front().cs > 200) {
            EXPECT_NEAR(sizeSoFar, double(bytes.size()), 0.2 * double(bytes.size()));
        }
        std::vector<AnimationFrame> decoded;
        ASSERT_TRUE(GetParam() == AnimationFormat::Gif ? readGif(bytes, decoded, error)
                                                       : readWebp(bytes, decoded, error))
            << error;
        expectSameAnimation(captured, decoded, end);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, AnimationTest,
                         ::testing::Values(AnimationFormat::Gif, AnimationFormat::Webp),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

}  // namespace
}  // namespace host

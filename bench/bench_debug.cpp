// What the raster-time tools cost: drawing the event view and the palette
// view (the window draws one a frame), saving and loading a state, the
// memory the window keeps for 30 seconds of rewind, and stepping back a
// second, both as the held key shows it and as the replay that follows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "host/debug/rewind.h"
#include "host/debug/state_file.h"
#include "host/output/output_file.h"
#include "host/run.h"
#include "host/session.h"
#include "host/views/events_view.h"
#include "host/views/palette_view.h"
#include "pc/snapshot.h"

namespace {

using Clock = std::chrono::steady_clock;

// A session of a scene with no one at the keys: `at` runs at a retrace of
// its choosing, and the run ends at `stopAt`.
class Session : public host::LiveSession {
public:
    uint64_t stopAt = 0;
    std::function<void(uint64_t frame)> at;
    host::LiveRequests* requests = nullptr;
    std::function<void(uint64_t)> onReposition;
    void attach(host::LiveRequests* r) override { requests = r; }
    void frame(const pc::Frame&) override {}
    void repositioned(uint64_t frame) override {
        if (onReposition) onReposition(frame);
    }
    void retrace(uint64_t frame, const host::GiveKey&) override {
        if (at) at(frame);
        if (frame >= stopAt) throw host::StopRun{0, ""};
    }
};

void runSession(const char* scene, Session& s) {
    host::RunOptions o;
    o.scene = scene;
    o.headless = false;
    o.keepLastFrame = false;
    host::PreparedRun prepared;
    std::string error;
    if (!host::prepareRun(o, "keys", prepared, error)) return;
    host::runPrepared(o, prepared, &s);
}

// The kit's frame 90: its events (4,600 of them) and its picture.
struct KitFrame {
    std::vector<host::TracedEvent> events;
    pc::Frame picture;
    pc::Frame next;  // frame 91, for the palette view
};
const KitFrame& kitFrame() {
    static KitFrame f = [] {
        KitFrame k;
        Session s;
        s.stopAt = 93;
        s.at = [&](uint64_t frame) {
            s.requests->wantEvents = true;
            if (frame == 92 && s.requests->events->picture(90)) {
                k.events = s.requests->events->events(90);
                k.picture = *s.requests->events->picture(90);
                k.next = *s.requests->events->picture(91);
            }
        };
        runSession("kit", s);
        return k;
    }();
    return f;
}

void BM_EventView(benchmark::State& state) {
    const KitFrame& f = kitFrame();
    host::RgbImage view;
    for (auto _ : state) {
        host::drawEventView(90, &f.picture, f.events, int(f.events.size() / 2), view);
        benchmark::DoNotOptimize(view.pixels.data());
    }
    state.counters["events"] = double(f.events.size());
}

void BM_PaletteView(benchmark::State& state) {
    const KitFrame& f = kitFrame();
    host::RgbImage view;
    for (auto _ : state) {
        host::drawPaletteView(host::readPaletteState(f.next), view);
        benchmark::DoNotOptimize(view.pixels.data());
    }
}

// A state of the kit at frame 560 (its eight seconds) written to a file.
void BM_StateSave(benchmark::State& state) {
    host::RunOptions o;
    o.scene = "kit";
    o.frames = 560;
    o.keepLastFrame = false;
    host::runHeadless(o);  // the machine stays as the program left it
    const std::string path = (std::filesystem::temp_directory_path() / "vgakit-bench.state").string();
    size_t bytes = 0;
    for (auto _ : state) {
        const host::SavedState s{"kit", 560, {}, pc::snapshot::take()};
        const std::vector<uint8_t> file = host::encodeState(s);
        std::string error;
        if (!host::writeOutputFile(path, file, error)) state.SkipWithError(error.c_str());
        bytes = file.size();
    }
    state.counters["file_bytes"] = double(bytes);
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// A state taken at frame N, loaded: the file read and checked, the keys
// replayed from power-on, the machine compared, and the first frame after.
void BM_StateLoad(benchmark::State& state, const char* scene) {
    const uint64_t frame = uint64_t(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() / "vgakit-bench-load.state").string();
    host::RunOptions save;
    save.scene = scene;
    save.keys = "";
    save.frames = int64_t(frame);
    save.keepLastFrame = false;
    save.stateAt = {{frame, path}};
    if (host::runHeadless(save).status != 0) state.SkipWithError("no state");
    host::RunOptions load;
    load.statePath = path;
    load.sceneFromState = true;
    load.keys = "";
    load.frames = int64_t(frame);
    load.keepLastFrame = false;
    for (auto _ : state) {
        const host::RunResult r = host::runHeadless(load);
        if (!r.stoppedByFrameLimit) state.SkipWithError(r.error.c_str());
    }
    state.counters["seconds_in"] = double(frame) / pc::kFrameRate;
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// The window's memory for rewind after 40 s of a scene: 30 s kept.
void BM_RewindMemory(benchmark::State& state, const char* scene) {
    size_t bytes = 0, pictures = 0;
    for (auto _ : state) {
        Session s;
        s.stopAt = 2800;
        s.at = [&](uint64_t frame) {
            if (frame == s.stopAt) {
                bytes = s.requests->history->bytes();
                pictures = s.requests->history->pictureFrames().size();
            }
        };
        runSession(scene, s);
    }
    state.counters["MB"] = double(bytes) / double(1 << 20);
    state.counters["seconds_kept"] = double(pictures * host::RewindHistory::kPictureEvery) / pc::kFrameRate;
}

// A step back of one second after `seconds` of a session: the picture the
// held key shows (decompressed), and on release the replay from power-on to
// that frame, checked against the snapshot on the way.
void BM_StepBack(benchmark::State& state, const char* scene) {
    const uint64_t at = uint64_t(state.range(0)) * 70;
    double shownMs = 0, replayMs = 0;
    for (auto _ : state) {
        Session s;
        s.stopAt = at + 5;
        Clock::time_point asked;
        bool done = false;
        s.at = [&](uint64_t frame) {
            if (frame != at || done) return;
            done = true;
            host::RgbImage picture;
            const auto t0 = Clock::now();
            s.requests->history->picture(at - 70, picture);
            shownMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            asked = Clock::now();
            s.requests->rewindTo = at - 70;
        };
        s.onReposition = [&](uint64_t) {
            replayMs = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
        };
        runSession(scene, s);
    }
    state.counters["shown_ms"] = shownMs;
    state.counters["replay_ms"] = replayMs;
    state.counters["frame_ms"] = 1000.0 / pc::kFrameRate;
}

}  // namespace

BENCHMARK(BM_EventView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteView)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateSave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StateLoad, rolscr, "rolscr")->Arg(300)->Arg(2100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StateLoad, kit, "kit")->Arg(70)->Arg(560)->Arg(2100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StateLoad, pattern, "pattern")->Arg(560)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RewindMemory, kit, "kit")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RewindMemory, rolscr, "rolscr")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RewindMemory, pan, "pan")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StepBack, kit, "kit")->Arg(10)->Arg(30)->Arg(120)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StepBack, rolscr, "rolscr")->Arg(30)->Arg(120)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

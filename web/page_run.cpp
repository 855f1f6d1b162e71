#include "page_run.h"

#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "dos/dos.h"
#include "host/capture/frame_hash.h"
#include "host/scene_registry.h"

namespace web {

namespace {

// Thrown from the retrace hook to end the program when the page starts
// another run; it leaves through the program's call as dos::exit does.
struct Stopped {};

constexpr int kStatusBadInput = 2;  // as vgademo's for an unknown scene or a bad script
// Falling further behind real time than this (a busy or hidden tab) is
// forgiven rather than caught up with at full speed.
constexpr double kMaxLagMs = 250;
// Flat out, or when the machine cannot keep up, the browser gets control
// back at least this often, to draw and to hand over keys.
constexpr double kYieldEveryMs = 12;
// How often a paused run looks for keys, a step or a stop.
constexpr unsigned kPausePollMs = 30;

// Back to the browser's event loop for one turn: a message to ourselves,
// which unlike a zero timeout is not held back to 4 ms once nested.
// clang-format off
EM_ASYNC_JS(void, yieldToBrowser, (), {
    await new Promise(resolve => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(null);
    });
});
// clang-format on

}  // namespace

int PageRun::run(const std::string& scene, const std::string& script) {
    error_.clear();
    hashes_.clear();
    const host::Scene* s = host::findScene(scene);
    if (!s) {
        error_ = "unknown scene '" + scene + "'";
        return kStatusBadInput;
    }
    host::KeyScript parsed;
    if (!host::parseKeyScript(script, "keys", parsed, error_)) return kStatusBadInput;
    script_ = std::move(parsed);
    nextEvent_ = 0;
    typed_.clear();
    held_.clear();
    stopWanted_ = stepping_ = false;
    endedAt_ = 0;
    running_ = true;
    restartPacing();

    pc::reset();
    pc::Hooks hooks;
    hooks.retraceStart = [this](uint64_t f) { onRetrace(f); };
    hooks.frame = [this](pc::Frame& f) { onFrame(f); };
    // Someone can always type on the page: a program waiting for a key
    // after the script's last event waits for that.
    hooks.inputExhausted = [] { return false; };
    pc::setHooks(std::move(hooks));
    // The data files are packed at the root of the page's file system.
    if (chdir("/") != 0) error_ = "cannot enter the data directory";

    int status;
    try {
        onRetrace(0);
        s->run();
        status = 0;
    } catch (const dos::ProgramExit& e) {
        status = e.status;
    } catch (const Stopped&) {
        status = -1;
    } catch (const std::exception& e) {
        error_ = std::string("the run failed: ") + e.what();
        status = 1;
    } catch (...) {
        error_ = "the run failed";
        status = 1;
    }
    pc::setHooks({});
    running_ = false;
    // From now on the page shows the machine as the program left it.
    latest_ = pc::displayFrame();
    ++framesShown_;
    endedAt_ = emscripten_get_now();
    return status;
}

void PageRun::key(pc::Key key, bool down) {
    if (!running_) return;
    auto at = std::find(held_.begin(), held_.end(), key);
    if (down && at == held_.end())
        held_.push_back(key);
    else if (!down && at != held_.end())
        held_.erase(at);
    typed_.emplace_back(key, down);
}

void PageRun::releaseHeldKeys() {
    for (pc::Key k : held_) typed_.emplace_back(k, false);
    held_.clear();
}

void PageRun::setPaused(bool paused) {
    paused_ = paused;
    stepping_ = false;
    restartPacing();  // going on from now, not catching up with the pause
}

void PageRun::step() {
    if (paused_)
        stepping_ = true;
    else
        setPaused(true);
}

void PageRun::setSpeed(Speed speed) {
    speed.shift = std::clamp(speed.shift, -kMaxSpeedShift, kMaxSpeedShift);
    speed_ = speed;
    restartPacing();
}

void PageRun::giveKeys(uint64_t frame) {
    const auto& events = script_.events;
    while (nextEvent_ < events.size() && events[nextEvent_].frame <= frame) {
        const host::KeyEvent& e = events[nextEvent_++];
        e.down ? pc::keyDown(e.key) : pc::keyUp(e.key);
    }
    for (const auto& [k, down] : typed_) down ? pc::keyDown(k) : pc::keyUp(k);
    typed_.clear();
}

// As in the window, keys are given at the start of a retrace, and a pause
// holds the machine there, where its time stands still: keys typed
// meanwhile reach it at this frame.
void PageRun::onRetrace(uint64_t frame) {
    if (stopWanted_) throw Stopped{};
    giveKeys(frame);
    while (paused_ && !stepping_) {
        emscripten_sleep(kPausePollMs);
        if (stopWanted_) throw Stopped{};
        giveKeys(frame);
    }
    stepping_ = false;
}

// The frame is swapped in, not copied; the machine draws a later one over
// the buffer it gets back.
void PageRun::onFrame(pc::Frame& frame) {
    if (hashWanted_) hashes_.emplace_back(frame.number, host::frameHash(frame));
    std::swap(latest_, frame);
    ++framesShown_;
    pace();
}

// Sleeps while the machine's clock is ahead of the browser's at the chosen
// speed; flat out, only yields now and then.
void PageRun::pace() {
    const double now = emscripten_get_now();
    const uint64_t virt = pc::now();
    if (!pacingStarted_) {
        pacingStarted_ = true;
        realBase_ = lastYield_ = now;
        virtualBase_ = virt;
        return;
    }
    if (!speed_.flatOut) {
        const double elapsedMs = double(virt - virtualBase_) / 1e6;
        const double due = realBase_ + std::ldexp(elapsedMs, -speed_.shift);
        if (due > now) {
            // A whole number of milliseconds, rounded up: never early, and
            // the next frame's due time does not move with the rounding.
            emscripten_sleep(unsigned(std::ceil(due - now)));
            lastYield_ = emscripten_get_now();
            return;
        }
        if (now - due > kMaxLagMs) {
            realBase_ = now;
            virtualBase_ = virt;
        }
    }
    if (now - lastYield_ >= kYieldEveryMs) {
        yieldToBrowser();
        lastYield_ = emscripten_get_now();
    }
}

}  // namespace web

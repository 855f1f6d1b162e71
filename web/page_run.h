// A scene's run on the web page: the program runs on the machine as it does
// under vgademo, with the key script's events and the keys typed on the page
// given at the start of each vertical retrace, paced to the machine's own
// 70.086 frames a second (or a multiple of it, or flat out), and paused or
// stepped a frame at a time as in the window.
//
// The program is a loop that never returns to the browser, so the run
// yields to it from the machine's frame hook: the build's Asyncify unwinds
// the program's stack there and winds it up again when the browser hands
// control back. The page's other calls (keys, pause, drawing the latest
// frame) come in while the run is suspended like that.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/keys/keyscript.h"
#include "pc/machine.h"

namespace web {

// The run's speed: 2 to the power `shift` times the machine's own, from 1/8
// to 8; or flat out, as fast as the browser lets it.
struct Speed {
    int shift = 0;
    bool flatOut = false;
};
constexpr int kMaxSpeedShift = 3;

class PageRun {
public:
    // Runs the scene from power-on until its program ends, or until stop();
    // returns its exit status (-1 when stopped, kStatusBadInput for an
    // unknown scene or a bad script, with error() saying why).
    int run(const std::string& scene, const std::string& script);
    void stop() { stopWanted_ = true; }
    bool running() const { return running_; }

    // A key of the PC keyboard typed on the page, given to the machine at the
    // next retrace. Keys still held are let go of when the page loses the
    // focus, as their releases never come.
    void key(pc::Key key, bool down);
    void releaseHeldKeys();

    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Paused: one frame further. Running: pauses.
    void step();
    void setSpeed(Speed speed);

    // Every frame's hash from the next run on (host/capture/frame_hash.h).
    void recordHashes(bool on) { hashWanted_ = on; }
    const std::vector<std::pair<uint64_t, uint64_t>>& hashes() const { return hashes_; }

    // The last frame whose display has ended, and how many have (it changes
    // with every frame shown).
    const pc::Frame& latest() const { return latest_; }
    uint64_t framesShown() const { return framesShown_; }
    // When the program ended, in the browser's milliseconds (0: it has not).
    double endedAt() const { return endedAt_; }
    const std::string& error() const { return error_; }

private:
    void onRetrace(uint64_t frame);
    void onFrame(pc::Frame& frame);
    void giveKeys(uint64_t frame);
    void pace();
    void restartPacing() { pacingStarted_ = false; }

    host::KeyScript script_;
    size_t nextEvent_ = 0;
    std::vector<std::pair<pc::Key, bool>> typed_;  // keys since the last retrace, in order
    std::vector<pc::Key> held_;
    bool running_ = false, stopWanted_ = false;
    bool paused_ = false, stepping_ = false;
    Speed speed_;
    bool pacingStarted_ = false;
    double realBase_ = 0, lastYield_ = 0;  // browser milliseconds
    uint64_t virtualBase_ = 0;             // machine nanoseconds
    bool hashWanted_ = false;
    std::vector<std::pair<uint64_t, uint64_t>> hashes_;
    pc::Frame latest_;
    uint64_t framesShown_ = 0;
    double endedAt_ = 0;
    std::string error_;
};

}  // namespace web

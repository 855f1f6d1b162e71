// The headless runner and the run of a scene that the window shares.
//
// The program runs on this thread inside runPrepared; the host regains
// control only in the machine's hooks (the start and end of each vertical
// retrace, the accesses a breakpoint watches, and when the program waits
// for a key). Stopping the program is done by throwing from a hook: the
// exception leaves through the program's call like dos::exit does.
//
// Going back in time works the same way. The program's position lives on
// this thread's stack and in the kit's variables, so it cannot be stored or
// restored; but the machine is deterministic, and the same keys at the same
// frames from power-on bring the program back to the same moment. A run
// from a save state, a rewind and a state loaded in the window are each an
// attempt of the run that replays the keys up to its target without
// composing a picture, checks the machine against the snapshot it has
// there, and goes live: its outputs, its trace and its breakpoints see the
// frames from then on. A rewind or a load in the window throws out of the
// program and starts the next attempt.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <tuple>

#include "dos/dos.h"
#include "host/capture/png_writer.h"
#include "host/console_echo.h"
#include "host/debug/rewind.h"
#include "host/interrupt.h"
#include "host/keys/quote.h"
#include "host/output/output_file.h"
#include "host/session.h"
#include "host/views/break_view.h"
#include "host/views/events_view.h"
#include "host/views/palette_view.h"
#include "pc/beam.h"
#include "pc/snapshot.h"

namespace fs = std::filesystem;

namespace host {

namespace {

// Changes the working directory for the program's run and back after it.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir) {
        std::error_code ec;
        saved_ = fs::current_path(ec);
        ok_ = !ec && chdir(dir.c_str()) == 0;
    }
    ~WorkingDirectory() {
        if (ok_) {
            std::error_code ec;
            fs::current_path(saved_, ec);
        }
    }
    bool ok() const { return ok_; }

private:
    fs::path saved_;
    bool ok_ = false;
};

// Hands each event to every listener (the trace file, the breakpoints).
class Listeners : public pc::trace::Listener {
public:
    std::vector<pc::trace::Listener*> all;
    void port(const pc::IoEvent& e) override {
        for (Listener* l : all) l->port(e);
    }
    void interrupt(uint8_t vector, int irq, uint16_t ax) override {
        for (Listener* l : all) l->interrupt(vector, irq, ax);
    }
    void modeSet(uint8_t mode) override {
        for (Listener* l : all) l->modeSet(mode);
    }
};

// --png-palette: the palette view at those frames.
class PalettePngCapture : public NumberedCapture {
public:
    PalettePngCapture(std::vector<std::pair<uint64_t, std::string>> frames, OutputErrors& errors)
        : NumberedCapture(std::move(frames), "palette view", errors) {}

private:
    bool write(const pc::Frame& frame, const std::string& path, std::string& error) override {
        drawPaletteView(readPaletteState(frame), view_);
        return writePng(path, view_, error);
    }
    RgbImage view_;
};

std::string microseconds(uint64_t ns) {
    char s[32];
    std::snprintf(s, sizeof s, "%llu.%03u us", static_cast<unsigned long long>(ns / 1000), unsigned(ns % 1000));
    return s;
}

// One run: the state the hooks share, from pc::reset to the last output.
class Run {
public:
    Run(const RunOptions& options, const PreparedRun& prepared, LiveSession* live)
        : opt_(options), prep_(prepared), live_(live) {}

    RunResult go();

private:
    // A moment the run is brought to by replaying keys from power-on.
    struct Target {
        std::vector<KeyEvent> keys;  // every event up to `frame`, given while replaying
        uint64_t frame = 0;          // the retrace at which the run goes live; 0: from power-on
        uint64_t checkFrame = 0;     // the retrace at which the machine must equal `check`
        std::vector<uint8_t> check;  // empty: nothing to check
        std::string what;            // for messages: "the state 'a.state'"
        std::shared_ptr<Target> fallback;  // where to go back when the check fails
    };
    // Thrown out of the program to start the next attempt.
    struct Reposition {
        Target target;
    };

    bool scriptOver() const { return nextEvent_ >= prep_.script.events.size(); }
    void give(pc::Key key, bool down);
    void giveScriptUpTo(uint64_t frame);
    void onRetrace(uint64_t frame);
    bool needPicture(uint64_t frame) const;
    void onFrame(pc::Frame& frame);
    void beginAttempt();
    void goLive();
    void check(uint64_t frame);
    void saveStates(uint64_t frame);
    void serviceRequests(uint64_t frame, bool atRetrace);
    Target here(uint64_t frame, bool withCheck) const;
    void onBreak(const BreakHit& hit);
    bool openOutputs(std::string& error);
    void listen();
    bool eventsWanted(uint64_t frame) const;
    void writeEventViews(uint64_t shown, bool atEnd);
    void finishOutputs();

    const RunOptions& opt_;
    const PreparedRun& prep_;
    LiveSession* live_;
    RunResult result_;
    Target target_;
    bool replaying_ = false;
    bool wentLive_ = false;  // once: the outputs are open
    size_t nextKey_ = 0;     // in target_.keys
    size_t nextEvent_ = 0;   // in the script
    std::vector<KeyEvent> log_;  // every key given this attempt: what --record-keys writes
    GiveKey giveKey_ = [this](pc::Key k, bool down) { give(k, down); };

    // In the order each frame reaches them: the outputs, the window, then
    // the rules that may end the run.
    OutputErrors errors_;
    AnimationCapture gif_, webp_;
    TraceFile trace_;
    ReportRecorder recorder_;
    std::vector<std::unique_ptr<FrameSink>> outputs_;
    StopRules stopRules_{opt_.frames, live_ == nullptr, prep_.script, [this] { return scriptOver(); }};
    std::vector<FrameSink*> sinks_;
    bool keepLast_ = false;  // lastFrame is wanted: every frame is composed
    std::optional<ConsoleEcho> echo_;
    bool haveGraphicsFrame_ = false;

    Listeners listeners_;
    FrameEvents events_;
    bool eventsListened_ = false;
    std::vector<bool> eventsWritten_;  // --png-events
    std::unique_ptr<Breakpoints> breaks_;
    std::vector<bool> stateSaved_;
    // The window's: its requests, the last 30 seconds, the last state saved.
    LiveRequests requests_;
    RewindHistory history_;
    std::string lastState_;
};

void Run::give(pc::Key key, bool down) {
    if (down)
        pc::keyDown(key);
    else
        pc::keyUp(key);
    log_.push_back({pc::frameCount(), key, down});
}

void Run::giveScriptUpTo(uint64_t frame) {
    const auto& events = prep_.script.events;
    while (nextEvent_ < events.size() && events[nextEvent_].frame <= frame) {
        give(events[nextEvent_].key, events[nextEvent_].down);
        ++nextEvent_;
    }
}

void Run::onRetrace(uint64_t frame) {
    if (int signal = pendingInterrupt()) throw StopRun{interruptStatus(signal), interruptMessage(signal, frame)};
    if (replaying_) {
        for (; nextKey_ < target_.keys.size() && target_.keys[nextKey_].frame <= frame; ++nextKey_)
            give(target_.keys[nextKey_].key, target_.keys[nextKey_].down);
        if (!target_.check.empty() && frame == target_.checkFrame) check(frame);
        if (frame < target_.frame) return;
        replaying_ = false;
        goLive();
        if (live_) {
            // The keys held then are not held now: the user's hands are on
            // the window's keys.
            std::vector<pc::Key> held;
            for (const KeyEvent& e : log_) {
                std::erase(held, e.key);
                if (e.down) held.push_back(e.key);
            }
            for (pc::Key k : held) give(k, false);
            live_->repositioned(frame);
        }
    }
    giveScriptUpTo(frame);
    if (eventsWanted(frame) != eventsListened_) {
        eventsListened_ = !eventsListened_;
        listen();
    }
    if (breaks_) breaks_->retraceBegun(frame);
    if (live_) live_->retrace(frame, giveKey_);
    saveStates(frame);
    if (live_) {
        serviceRequests(frame, true);
        history_.retrace(frame);
    }
}

// The replay has reached the retrace its snapshot was taken at.
void Run::check(uint64_t frame) {
    const std::string difference = pc::snapshot::difference(target_.check);
    if (difference.empty()) return;
    const std::string what = target_.what + " does not match this run at frame " + std::to_string(frame) +
                             ": " + difference;
    if (target_.fallback) {
        std::fprintf(stderr, "%s: %s; going back to frame %llu\n", opt_.name.c_str(), what.c_str(),
                     static_cast<unsigned long long>(target_.fallback->frame));
        Target back = std::move(*target_.fallback);
        throw Reposition{std::move(back)};
    }
    if (live_) {
        std::fprintf(stderr, "%s: %s; going on from there\n", opt_.name.c_str(), what.c_str());
        return;
    }
    throw StopRun{kStatusBadInput, "cannot load " + target_.what + ": after replaying its keys to frame " +
                                       std::to_string(frame) + " " + difference +
                                       " (was it saved by another build of " + opt_.name + ", or with other data files?)"};
}

bool Run::needPicture(uint64_t frame) const {
    if (frame < target_.frame) return false;  // replayed, shown to no one
    if (keepLast_ || requests_.wantEvents) return true;
    for (const auto& numbered : prep_.pngEvents)
        if (numbered.first == frame) return true;
    for (const FrameSink* sink : sinks_)
        if (sink->needsPicture(frame)) return true;
    return false;
}

// Frames shown in text mode are the program's console, not its pictures, so
// lastFrame keeps to the graphics ones, as the GIF and --png do. A frame
// kept is swapped in, not copied: a copy of every frame was nearly half of
// a headless run.
void Run::onFrame(pc::Frame& frame) {
    if (replaying_) return;
    ++result_.frames;
    const pc::Frame* shown = &frame;
    if (keepLast_ && (frame.graphics || !haveGraphicsFrame_)) {
        std::swap(result_.lastFrame, frame);
        haveGraphicsFrame_ = result_.lastFrame.graphics;
        shown = &result_.lastFrame;
    }
    for (FrameSink* sink : sinks_) sink->frame(*shown);
    if (eventsListened_) {
        events_.frame(*shown);
        writeEventViews(shown->number, false);
    }
    if (live_) history_.frame(*shown);
}

// --- Attempts ----------------------------------------------------------------------

// Power-on, and the replay to the target when there is one: nothing is
// shown, traced or stopped at until the run goes live.
void Run::beginAttempt() {
    pc::trace::listen(nullptr);
    eventsListened_ = false;
    events_.clear();
    if (breaks_) breaks_->arm(false);
    pc::setConsoleSink(nullptr);
    pc::reset();
    pc::setLatch(opt_.latch);
    log_.clear();
    nextKey_ = 0;
    replaying_ = target_.frame > 0;
    // The script's events up to the target are in its keys.
    nextEvent_ = 0;
    while (replaying_ && nextEvent_ < prep_.script.events.size() &&
           prep_.script.events[nextEvent_].frame <= target_.frame)
        ++nextEvent_;
    pc::Hooks hooks;
    hooks.retraceStart = [this](uint64_t f) { onRetrace(f); };
    hooks.frame = [this](pc::Frame& f) { onFrame(f); };
    hooks.needPicture = [this](uint64_t f) { return needPicture(f); };
    // While replaying, keys are still to come; under --frames the program
    // waits for them until the run's last frame.
    hooks.inputExhausted = [this] { return !replaying_ && !live_ && opt_.frames < 0 && scriptOver(); };
    pc::setHooks(std::move(hooks));
    if (!replaying_) goLive();
}

bool Run::openOutputs(std::string& error) {
    const CaptureFormat format = captureFormat(opt_);
    for (auto [path, capture, kind] : {std::tuple{&prep_.gifPath, &gif_, AnimationFormat::Gif},
                                       std::tuple{&prep_.webpPath, &webp_, AnimationFormat::Webp}}) {
        if (path->empty()) continue;
        if (!capture->open(*path, kind, format, opt_.fps, error, OutputFile::Claim::Replace, opt_.captureFrom,
                           opt_.captureTo))
            return false;
        sinks_.push_back(capture);
    }
    if (!prep_.pngPath.empty()) outputs_.push_back(std::make_unique<PngCapture>(prep_.pngPath, format));
    if (!prep_.pngAt.empty())
        outputs_.push_back(std::make_unique<PngAtCapture>(prep_.pngAt, format, errors_));
    if (!prep_.pngVram.empty())
        outputs_.push_back(std::make_unique<VramPngCapture>(
            prep_.pngVram, opt_.vramPlanes ? VramLayout::Planes : VramLayout::Unchained, errors_));
    if (!prep_.pngPalette.empty())
        outputs_.push_back(std::make_unique<PalettePngCapture>(prep_.pngPalette, errors_));
    if (!prep_.frameHashesPath.empty())
        outputs_.push_back(std::make_unique<FrameHashFile>(prep_.frameHashesPath));
    for (auto& o : outputs_) sinks_.push_back(o.get());
    if (opt_.report) sinks_.push_back(&recorder_);
    if (live_) sinks_.push_back(live_);
    sinks_.push_back(&stopRules_);
    if (!prep_.tracePath.empty() && !trace_.open(prep_.tracePath, prep_.traceFilter, error)) return false;
    return true;
}

void Run::goLive() {
    if (!wentLive_) {
        std::string error;
        if (!openOutputs(error)) throw StopRun{kStatusBadInput, error};
        wentLive_ = true;
    }
    listen();
    if (breaks_) breaks_->arm(true);
    pc::trackTears(opt_.report);
    if (echo_) pc::setConsoleSink([this](const char* text, size_t n) { echo_->write(text, n); });
}

// The listeners the live run has now: the trace, the breakpoints, and the
// event view while one is wanted.
void Run::listen() {
    listeners_.all.clear();
    if (!prep_.tracePath.empty()) listeners_.all.push_back(&trace_);
    if (breaks_ && breaks_->listens()) listeners_.all.push_back(breaks_.get());
    if (eventsListened_) listeners_.all.push_back(&events_);
    pc::trace::listen(listeners_.all.empty() ? nullptr : &listeners_);
}

// Frame N's events come from retrace N (in frame N - 1's blanking) to the
// start of frame N + 1, after retrace N + 1.
bool Run::eventsWanted(uint64_t frame) const {
    if (requests_.wantEvents) return true;
    for (const auto& numbered : prep_.pngEvents)
        if (numbered.first == frame || numbered.first + 1 == frame) return true;
    return false;
}

// The event views of the frames complete once frame `shown`'s display has
// ended, or at the end of the run whatever has been kept of them.
void Run::writeEventViews(uint64_t shown, bool atEnd) {
    for (size_t i = 0; i < prep_.pngEvents.size(); ++i) {
        const auto& [n, path] = prep_.pngEvents[i];
        if (eventsWritten_[i] || (atEnd ? !events_.picture(n) : n + 1 != shown)) continue;
        eventsWritten_[i] = true;
        RgbImage view;
        drawEventView(n, events_.picture(n), events_.events(n), -1, view);
        std::string error;
        if (!writePng(path, view, error)) errors_.add(error);
    }
}

// Where the run is now, to come back to: the keys so far and, at a retrace,
// the machine to check.
Run::Target Run::here(uint64_t frame, bool withCheck) const {
    Target t;
    for (const KeyEvent& e : log_)
        if (e.frame <= frame) t.keys.push_back(e);
    t.frame = t.checkFrame = frame;
    if (withCheck) t.check = pc::snapshot::take();
    t.what = "the run as it was";
    return t;
}

// --- States, breakpoints and the window's requests -----------------------------------

void Run::saveStates(uint64_t frame) {
    for (size_t i = 0; i < prep_.stateAt.size(); ++i) {
        const auto& [n, path] = prep_.stateAt[i];
        if (n != frame) continue;
        stateSaved_[i] = true;
        const SavedState s{prep_.scene->name, frame, log_, pc::snapshot::take()};
        std::string error;
        if (!writeOutputFile(path, encodeState(s), error)) errors_.add(error);
    }
}

void Run::serviceRequests(uint64_t frame, bool atRetrace) {
    if (atRetrace && !requests_.saveStateTo.empty()) {
        const std::string path = std::move(requests_.saveStateTo);
        requests_.saveStateTo.clear();
        const SavedState s{prep_.scene->name, frame, log_, pc::snapshot::take()};
        std::string error;
        if (writeOutputFile(path, encodeState(s), error, OutputFile::Claim::NewName)) {
            lastState_ = path;
            std::fprintf(stderr, "%s: saved the state %s (frame %llu)\n", opt_.name.c_str(), quotePath(path).c_str(),
                         static_cast<unsigned long long>(frame));
        } else {
            std::fprintf(stderr, "%s: %s\n", opt_.name.c_str(), error.c_str());
        }
    }
    if (requests_.loadState) {
        requests_.loadState = false;
        const std::string& path = !lastState_.empty() ? lastState_ : prep_.statePath;
        SavedState s;
        std::string error;
        if (path.empty()) {
            std::fprintf(stderr, "%s: no state to load yet (Ctrl+F7 saves one)\n", opt_.name.c_str());
        } else if (!readStateFile(path, s, error)) {
            std::fprintf(stderr, "%s: %s\n", opt_.name.c_str(), error.c_str());
        } else if (s.scene != prep_.scene->name) {
            std::fprintf(stderr, "%s: the state %s is of the scene %s, not %s\n", opt_.name.c_str(), quotePath(path).c_str(),
                         quote(s.scene).c_str(), prep_.scene->name.c_str());
        } else {
            Target t{std::move(s.keys), s.frame, s.frame, std::move(s.machine), "the state " + quotePath(path),
                     std::make_shared<Target>(here(frame, atRetrace))};
            std::fprintf(stderr, "%s: loading the state %s (frame %llu)\n", opt_.name.c_str(), quotePath(path).c_str(),
                         static_cast<unsigned long long>(t.frame));
            throw Reposition{std::move(t)};
        }
    }
    if (requests_.rewindTo) {
        const uint64_t to = std::max<uint64_t>(*requests_.rewindTo, 1);
        requests_.rewindTo.reset();
        Target t = here(to, false);
        t.what = "the rewind to frame " + std::to_string(to);
        if (auto s = history_.snapshotAtOrBefore(to)) {
            t.checkFrame = s->first;
            t.check = std::move(s->second);
        }
        t.fallback = std::make_shared<Target>(here(frame, atRetrace));
        throw Reposition{std::move(t)};
    }
}

void Run::onBreak(const BreakHit& hit) {
    ++result_.breakHitCount;
    const int line = pc::BeamCursor(hit.time).line();
    const std::string rule = formatBreakRule(breaks_->rules()[hit.rule]);
    const std::string where = "frame " + std::to_string(hit.frame) + ", line " + std::to_string(line) + ", " +
                              microseconds(hit.time);
    if (result_.breakHits.size() < kMaxBreakHitsKept) {
        result_.breakHits.push_back(hit);
        if (opt_.listBreaks) std::fprintf(stderr, "%s: %s: %s: %s\n", opt_.name.c_str(), rule.c_str(), where.c_str(), hit.what.c_str());
    }
    if (result_.breakHitCount == 1 && !prep_.breakPngPath.empty()) {
        RgbImage view;
        drawBreakView(rule + " at " + where, pc::displayFrame(), line, view);
        std::string error;
        if (!writePng(prep_.breakPngPath, view, error)) errors_.add(error);
    }
    if (live_) {
        live_->stopped(rule + " (" + where + ")");
        serviceRequests(pc::frameCount(), false);
    }
}

void Run::finishOutputs() {
    if (keepLast_ && result_.frames == 0) result_.lastFrame = pc::displayFrame();
    RunEnd end{result_.lastFrame, pc::frameCount(), errors_};
    for (FrameSink* sink : sinks_) sink->finish(end);
    writeEventViews(0, true);
    for (size_t i = 0; i < prep_.pngEvents.size(); ++i)
        if (!eventsWritten_[i])
            errors_.add("no event view for frame " + std::to_string(prep_.pngEvents[i].first) +
                        ": the run ended at frame " + std::to_string(end.frameCount));
    if (!prep_.breakPngPath.empty() && result_.breakHitCount == 0)
        errors_.add("no --break-png picture: no breakpoint was hit before the run ended at frame " +
                    std::to_string(end.frameCount));
    for (size_t i = 0; i < prep_.stateAt.size(); ++i)
        if (!stateSaved_[i])
            errors_.add("no state for frame " + std::to_string(prep_.stateAt[i].first) + ": the run ended at frame " +
                        std::to_string(end.frameCount));
    if (!prep_.recordKeysPath.empty()) {
        std::string error;
        if (!writeOutputFile(prep_.recordKeysPath, formatKeyScript(log_), error)) errors_.add(error);
    }
}

RunResult Run::go() {
    WorkingDirectory cwd(prep_.dir);
    if (!cwd.ok()) {
        result_.status = kStatusBadInput;
        result_.error = "cannot enter the data directory " + quotePath(prep_.dir);
        return result_;
    }
    keepLast_ =
        opt_.keepLastFrame || !prep_.pngPath.empty() || !prep_.gifPath.empty() || !prep_.webpPath.empty();
    stateSaved_.assign(prep_.stateAt.size(), false);
    eventsWritten_.assign(prep_.pngEvents.size(), false);
    if (!prep_.breakRules.empty())
        breaks_ = std::make_unique<Breakpoints>(prep_.breakRules, [this](const BreakHit& h) { onBreak(h); });
    if (prep_.state) {
        const SavedState& s = *prep_.state;
        target_ = {s.keys, s.frame, s.frame, s.machine, "the state " + quotePath(opt_.statePath), nullptr};
    }
    if (live_) {
        requests_.history = &history_;
        requests_.events = &events_;
        live_->attach(&requests_);
    }
    if (opt_.echoConsole) echo_.emplace(stdout, isatty(STDOUT_FILENO) != 0);

    for (bool again = true; again;) {
        again = false;
        try {
            beginAttempt();
            giveScriptUpTo(0);
            prep_.scene->run();
            result_.status = 0;
        } catch (Reposition& r) {
            target_ = std::move(r.target);
            history_.truncate(target_.frame);
            again = true;
        } catch (const dos::ProgramExit& e) {
            result_.status = e.status;
            if (e.fatal) {
                result_.fatalExit = true;
                result_.status = kStatusFatal;
                result_.error =
                    "the program ended through its fatal exit (its own status " + std::to_string(e.status) + ")";
            }
        } catch (const pc::InputExhausted&) {
            result_.status = kStatusStopped;
            result_.error = scriptEnd(prep_.script) + " and the program is waiting for a key; stopping";
        } catch (const StopRun& s) {
            result_.status = s.status;
            result_.error = s.message;
            result_.stoppedByFrameLimit = s.frameLimit;
        } catch (const std::exception& e) {
            result_.status = 1;
            result_.error = std::string("the run failed: ") + e.what();
        }
    }
    if (replaying_ && result_.error.empty()) {
        result_.status = kStatusBadInput;
        result_.error = "cannot load " + target_.what + ": the program ended at frame " +
                        std::to_string(pc::frameCount()) + ", before its frame " + std::to_string(target_.frame);
    }
    pc::setHooks({});
    pc::setConsoleSink(nullptr);
    if (live_) live_->attach(nullptr);  // the requests, the history and the events end with the run
    if (echo_) echo_->end();
    if (breaks_) breaks_->arm(false);
    pc::trace::listen(nullptr);
    result_.console = pc::consoleText();
    if (!wentLive_) return result_;  // refused before anything was made
    if (!prep_.tracePath.empty()) {
        std::string error;
        if (!trace_.close(error)) errors_.add(error);
    }
    if (opt_.report) result_.report = analyseFrames(recorder_.frames());

    finishOutputs();
    for (const std::string& message : errors_.messages) {
        if (!result_.error.empty()) result_.error += "; ";
        result_.error += message;
    }
    if (!errors_.messages.empty() && result_.status == 0) result_.status = 1;
    // Ctrl+C or SIGTERM while the outputs were finished (a FIFO waiting for
    // its reader) stops the run as it would have at a frame.
    if (const int signal = pendingInterrupt(); signal && result_.status != interruptStatus(signal)) {
        result_.status = interruptStatus(signal);
        if (!result_.error.empty()) result_.error += "; ";
        result_.error += std::string(signal == SIGINT ? "interrupted" : "terminated") + " at the end of the run";
    }
    return result_;
}

}  // namespace

CaptureFormat captureFormat(const RunOptions& o) {
    return {o.scanlines, o.captureScale, o.captureAspect, o.scaleMode};
}

RunResult runPrepared(const RunOptions& options, const PreparedRun& prepared, LiveSession* live) {
    return Run(options, prepared, live).go();
}

RunResult runHeadless(const RunOptions& options) {
    PreparedRun prepared;
    std::string error;
    if (!prepareRun(options, "keys", prepared, error)) {
        RunResult r;
        r.status = kStatusBadInput;
        r.error = error;
        return r;
    }
    return runPrepared(options, prepared, nullptr);
}

}  // namespace host

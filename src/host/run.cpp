// The headless runner and the run of a scene that the window shares.
//
// The program runs on this thread inside runPrepared; the host regains
// control only in the machine's hooks (the start and end of each vertical
// retrace, and when the program waits for a key). Stopping the program is
// done by throwing from a hook: the exception leaves through the program's
// call like dos::exit does.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "dos/dos.h"
#include "host/console_echo.h"
#include "host/interrupt.h"
#include "host/output/output_file.h"
#include "host/session.h"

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

// One run: the state the hooks share, from pc::reset to the last output.
class Run {
public:
    Run(const RunOptions& options, const PreparedRun& prepared, LiveSession* live)
        : opt_(options), prep_(prepared), live_(live) {}

    RunResult go();

private:
    bool scriptOver() const { return nextEvent_ >= prep_.script.events.size(); }
    void give(pc::Key key, bool down);
    void giveScriptUpTo(uint64_t frame);
    void onRetrace(uint64_t frame);
    bool needPicture(uint64_t frame) const;
    void onFrame(pc::Frame& frame);
    void finishOutputs();

    const RunOptions& opt_;
    const PreparedRun& prep_;
    LiveSession* live_;
    RunResult result_;
    size_t nextEvent_ = 0;
    std::vector<KeyEvent> recorded_;
    GiveKey giveKey_ = [this](pc::Key k, bool down) { give(k, down); };

    // In the order each frame reaches them: the outputs, the window, then
    // the rules that may end the run.
    OutputErrors errors_;
    GifCapture gif_;
    TraceFile trace_;
    ReportRecorder recorder_;
    std::vector<std::unique_ptr<FrameSink>> outputs_;
    StopRules stopRules_{opt_.frames, live_ == nullptr, prep_.script, [this] { return scriptOver(); }};
    std::vector<FrameSink*> sinks_;
    bool keepLast_ = false;  // lastFrame is wanted: every frame is composed
    std::optional<ConsoleEcho> echo_;
    bool haveGraphicsFrame_ = false;
};

void Run::give(pc::Key key, bool down) {
    if (down)
        pc::keyDown(key);
    else
        pc::keyUp(key);
    if (!prep_.recordKeysPath.empty()) recorded_.push_back({pc::frameCount(), key, down});
}

void Run::giveScriptUpTo(uint64_t frame) {
    const auto& events = prep_.script.events;
    while (nextEvent_ < events.size() && events[nextEvent_].frame <= frame) {
        give(events[nextEvent_].key, events[nextEvent_].down);
        ++nextEvent_;
    }
}

void Run::onRetrace(uint64_t frame) {
    if (int signal = pendingInterrupt())
        throw StopRun{interruptStatus(signal), std::string(signal == SIGINT ? "interrupted" : "terminated") +
                                                   " at frame " + std::to_string(frame) + "; stopping"};
    giveScriptUpTo(frame);
    if (live_) live_->retrace(frame, giveKey_);
}

// Frames shown in text mode are blank (the text goes to the console), so
// lastFrame keeps to the graphics ones, as the GIF and --png do. A frame
// kept is swapped in, not copied: a copy of every frame was nearly half of
// a headless run.
void Run::onFrame(pc::Frame& frame) {
    ++result_.frames;
    const pc::Frame* shown = &frame;
    if (keepLast_ && (frame.graphics || !haveGraphicsFrame_)) {
        std::swap(result_.lastFrame, frame);
        haveGraphicsFrame_ = result_.lastFrame.graphics;
        shown = &result_.lastFrame;
    }
    for (FrameSink* sink : sinks_) sink->frame(*shown);
}

bool Run::needPicture(uint64_t frame) const {
    if (keepLast_) return true;
    for (const FrameSink* sink : sinks_)
        if (sink->needsPicture(frame)) return true;
    return false;
}

void Run::finishOutputs() {
    if (keepLast_ && result_.frames == 0) result_.lastFrame = pc::displayFrame();
    RunEnd end{result_.lastFrame, pc::frameCount(), errors_};
    for (FrameSink* sink : sinks_) sink->finish(end);
    if (!prep_.recordKeysPath.empty()) {
        std::string error;
        if (!writeOutputFile(prep_.recordKeysPath, formatKeyScript(recorded_), error)) errors_.add(error);
    }
}

RunResult Run::go() {
    WorkingDirectory cwd(prep_.dir);
    if (!cwd.ok()) {
        result_.status = kStatusBadInput;
        result_.error = "cannot enter the data directory '" + prep_.dir + "'";
        return result_;
    }
    const CaptureFormat format = captureFormat(opt_);
    if (!prep_.gifPath.empty()) {
        std::string error;
        if (!gif_.open(prep_.gifPath, format, opt_.gifFps, error)) {
            result_.status = kStatusBadInput;
            result_.error = error;
            return result_;
        }
        sinks_.push_back(&gif_);
    }
    if (!prep_.pngPath.empty()) outputs_.push_back(std::make_unique<PngCapture>(prep_.pngPath, format));
    if (!prep_.pngAt.empty())
        outputs_.push_back(std::make_unique<PngAtCapture>(prep_.pngAt, format, errors_));
    if (!prep_.pngVram.empty())
        outputs_.push_back(std::make_unique<VramPngCapture>(
            prep_.pngVram, opt_.vramPlanes ? VramLayout::Planes : VramLayout::Unchained, errors_));
    if (!prep_.frameHashesPath.empty())
        outputs_.push_back(std::make_unique<FrameHashFile>(prep_.frameHashesPath));
    for (auto& o : outputs_) sinks_.push_back(o.get());
    if (opt_.report) sinks_.push_back(&recorder_);
    if (live_) sinks_.push_back(live_);
    sinks_.push_back(&stopRules_);
    if (!prep_.tracePath.empty()) {
        std::string error;
        if (!trace_.open(prep_.tracePath, prep_.traceFilter, error)) {
            result_.status = kStatusBadInput;
            result_.error = error;
            return result_;
        }
    }

    pc::reset();
    if (!prep_.tracePath.empty()) pc::trace::listen(&trace_);
    pc::setLatch(opt_.latch);
    pc::trackTears(opt_.report);
    pc::Hooks hooks;
    hooks.retraceStart = [this](uint64_t f) { onRetrace(f); };
    hooks.frame = [this](pc::Frame& f) { onFrame(f); };
    keepLast_ = opt_.keepLastFrame || !prep_.pngPath.empty() || !prep_.gifPath.empty();
    hooks.needPicture = [this](uint64_t f) { return needPicture(f); };
    hooks.inputExhausted = [this] { return !live_ && scriptOver(); };
    pc::setHooks(std::move(hooks));
    if (opt_.echoConsole) {
        echo_.emplace(stdout, isatty(STDOUT_FILENO) != 0);
        pc::setConsoleSink([this](const char* text, size_t n) { echo_->write(text, n); });
    }

    try {
        giveScriptUpTo(0);
        prep_.scene->run();
        result_.status = 0;
    } catch (const dos::ProgramExit& e) {
        result_.status = e.status;
        if (e.fatal) {
            result_.fatalExit = true;
            result_.status = kStatusFatal;
            result_.error = "the program ended through its fatal exit (its own status " + std::to_string(e.status) + ")";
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
    pc::setHooks({});
    pc::setConsoleSink(nullptr);
    if (echo_) echo_->end();
    result_.console = pc::consoleText();
    if (!prep_.tracePath.empty()) {
        pc::trace::listen(nullptr);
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

// The run of a scene on the machine, shared by the headless runner and the
// window: key script, outputs, stop rules. The window plugs in as a
// LiveSession that adds live keys and shows the frames.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/debug/breakpoints.h"
#include "host/debug/state_file.h"
#include "host/keys/keyscript.h"
#include "host/run.h"
#include "host/scene_registry.h"
#include "host/capture/sinks.h"
#include "host/trace/trace_file.h"

namespace host {

// Hands a key event to the machine's keyboard (and to the key recorder).
using GiveKey = std::function<void(pc::Key key, bool down)>;

class RewindHistory;
class FrameEvents;

// What a live session asks of the run: set by the session at a retrace or
// while the machine is stopped at a breakpoint, taken by the run right
// after.
struct LiveRequests {
    std::string saveStateTo;            // save a state there (at the next retrace)
    bool loadState = false;             // load the last state saved, or the one the run began from
    std::optional<uint64_t> rewindTo;   // go back to the start of that retrace
    bool wantEvents = false;            // keep the frames' events (from the next retrace on)
    const RewindHistory* history = nullptr;  // the run's: what can be rewound to
    const FrameEvents* events = nullptr;     // the run's: the last frames' events, while wanted
};

// A run that someone watches and plays: it sees every frame, as a sink
// does, and gives keys of its own.
class LiveSession : public FrameSink {
public:
    // At the start of every vertical retrace, after the script's events of
    // that frame: the place to give the user's keys, so that a recorded
    // session replays exactly. May throw StopRun.
    virtual void retrace(uint64_t frame, const GiveKey& give) = 0;
    // Before the program starts: where the session leaves its requests;
    // null once the run has ended.
    virtual void attach(LiveRequests*) {}
    // The machine stopped at a breakpoint: `why` names the rule and the
    // moment. The session holds it here until the user goes on; keys typed
    // meanwhile wait for the next retrace. May throw StopRun.
    virtual void stopped(const std::string&) {}
    // The run went back to the start of retrace `frame` (a rewind, a state
    // loaded): the frames shown from now on follow on from there.
    virtual void repositioned(uint64_t) {}
};

// Everything a run needs, checked before the machine starts.
struct PreparedRun {
    const Scene* scene = nullptr;
    KeyScript script;
    std::string dir;                                          // absolute
    std::string gifPath, webpPath, pngPath, recordKeysPath, tracePath, frameHashesPath;  // absolute or empty
    TraceFilter traceFilter;
    std::vector<std::pair<uint64_t, std::string>> pngAt, pngVram, pngPalette, pngEvents, stateAt;
    std::vector<BreakRule> breakRules;
    std::string breakPngPath;  // absolute or empty
    // The state the run begins from (--state), and its file (absolute).
    std::optional<SavedState> state;
    std::string statePath;
    // What the user should know before the run, one line each: the scene's
    // data files that are missing or cannot be read (the run goes on, and
    // the program gives its own answer to each).
    std::vector<std::string> notes;
};

// Resolves the scene, parses the key script, checks the directory and that
// every output can be written, each to a file of its own. False with error
// (no "vgademo:" prefix).
// scriptSource names the script in messages ("keys.txt", "--keys-inline").
bool prepareRun(const RunOptions& options, std::string_view scriptSource, PreparedRun& prepared,
                std::string& error);

// The demo's data directory: assets/ beside the running program (a build
// tree), or the installed data directory; empty when neither exists.
std::string defaultDataDir();
std::vector<std::string> dataDirCandidates();

// Runs a prepared scene: pc::reset, hooks, the program, then the outputs.
// live is null for a headless run.
RunResult runPrepared(const RunOptions& options, const PreparedRun& prepared, LiveSession* live);

}  // namespace host

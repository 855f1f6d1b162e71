// The run of a scene on the machine, shared by the headless runner and the
// window: key script, outputs, stop rules. The window plugs in as a
// LiveSession that adds live keys and shows the frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/keys/keyscript.h"
#include "host/run.h"
#include "host/scene_registry.h"
#include "host/capture/sinks.h"
#include "host/trace/trace_file.h"

namespace host {

// Hands a key event to the machine's keyboard (and to the key recorder).
using GiveKey = std::function<void(pc::Key key, bool down)>;

// A run that someone watches and plays: it sees every frame, as a sink
// does, and gives keys of its own.
class LiveSession : public FrameSink {
public:
    // At the start of every vertical retrace, after the script's events of
    // that frame: the place to give the user's keys, so that a recorded
    // session replays exactly. May throw StopRun.
    virtual void retrace(uint64_t frame, const GiveKey& give) = 0;
};

// Everything a run needs, checked before the machine starts.
struct PreparedRun {
    const Scene* scene = nullptr;
    KeyScript script;
    std::string dir;                                          // absolute
    std::string gifPath, pngPath, recordKeysPath, tracePath, frameHashesPath;  // absolute or empty
    TraceFilter traceFilter;
    std::vector<std::pair<uint64_t, std::string>> pngAt, pngVram;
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

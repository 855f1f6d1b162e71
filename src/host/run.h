/// \file
/// Running a scene on the machine without a window: what vgademo --headless
/// does, callable in-process by tests and by programs of one's own (register
/// the program as a scene, host/scene_registry.h, then runHeadless).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/capture/capture.h"
#include "host/debug/breakpoints.h"
#include "host/trace/report.h"
#include "host/capture/scale.h"
#include "pc/machine.h"

/// The host: running programs on the machine, headless or in a window, and
/// what it writes of them.
namespace host {

/// What a run does and writes; the defaults run the scroller headless with
/// its own demonstration script and write nothing.
struct RunOptions {
    std::string scene = "rolscr";  ///< the scene to run, by its registered name (--scene)
    std::string name = "vgademo";  ///< the program's, which begins each message on standard error
    /// Key script text (the --keys format), when one is given. Without one a
    /// headless run replays the scene's own demonstration script, and a run in
    /// a window none (see prepareRun).
    std::optional<std::string> keys;
    std::string keysFile;  ///< the file keys was read from, if any: no output may name it
    bool headless = true;  ///< no one is there to type: the runner's default; vgademo's window sets false
    int64_t frames = -1;   ///< stop after this many frames (-1: run to the end)
    /// working directory of the program, where it opens its files; empty: the demo's data files
    std::string dir;
    std::string gifPath;   ///< animated GIF of the run; empty: none
    std::string webpPath;  ///< animated WebP (lossless) of the run; empty: none
    int fps = 0;           ///< animation frames a second at most (1-50); 0: as many as GIF players show (50)
    ///@{
    /// The frames the animations hold: from frame captureFrom to frame
    /// captureTo (0: from the first, to the last).
    uint64_t captureFrom = 0, captureTo = 0;
    ///@}
    std::string pngPath;   ///< PNG of the last frame; empty: none
    std::vector<std::pair<uint64_t, std::string>> pngAt;  ///< frame N -> file
    /// The video memory view of frame N -> file (host/views/vram_view.h), in this layout.
    std::vector<std::pair<uint64_t, std::string>> pngVram;
    bool vramPlanes = false;  ///< the planes side by side instead of the unchained layout
    bool scanlines =
        false;  ///< Captures keep both lines of a double-scanned mode's rows, not every second one
    int captureScale = 1;                    ///< PNGs and animations that many times the size (1-8)
    bool captureAspect = false;              ///< PNGs and animations at 4:3
    ScaleMode scaleMode = ScaleMode::Sharp;  ///< how they are scaled (and the window)
    /// also copy the program's console output to standard output (host/console_echo.h)
    bool echoConsole = false;
    std::string recordKeysPath;  ///< write every key event given to the keyboard as a key script
    std::string frameHashesPath;  ///< each frame's number and hash (host/capture/frame_hash.h); empty: none
    std::string tracePath;       ///< the register trace (host/trace/trace_file.h); empty: none
    std::optional<std::string> tracePorts;  ///< what the trace keeps (parseTraceFilter); none: everything
    pc::Latch latch = pc::Latch::Frame;  ///< when a frame takes its start address (--latch)
    bool report = false;  ///< analyse every frame for judder and tears (RunResult::report)
    /// The palette view (host/views/palette_view.h) of frame N -> file.
    std::vector<std::pair<uint64_t, std::string>> pngPalette;
    /// The event view (host/views/events_view.h) of frame N -> file, written
    /// once frame N + 1's display has ended. The machine is listened to, as
    /// by the trace, from retrace N to retrace N + 2.
    std::vector<std::pair<uint64_t, std::string>> pngEvents;

    /// Breakpoints (host/debug/breakpoints.h): the rules as given to
    /// --break. Each hit is kept in RunResult::breakHits (the first
    /// kMaxBreakHitsKept) and, with listBreaks, written on standard error.
    std::vector<std::string> breakRules;
    bool listBreaks = false;  ///< write each breakpoint hit on standard error
    std::string breakPngPath;  ///< the picture and the video memory view at the first hit
    /// Save states (host/debug/state_file.h): written at the start of
    /// retrace N, once its keys were given; and one to begin from. A run
    /// from a state replays its keys from power-on without a picture, checks
    /// that the machine matches it, and shows and records its frames from
    /// there on; its key script's events up to the state's frame are the
    /// state's own.
    std::vector<std::pair<uint64_t, std::string>> stateAt;  ///< retrace N -> state file written there
    std::string statePath;  ///< the state to begin from; empty: power-on
    bool sceneFromState = false;  ///< run the state's scene, whatever `scene` says
    /// Fill RunResult::lastFrame, which takes composing every frame, since
    /// any may be the last. Without it (and without --png or a GIF, which
    /// need the same) the frames that no output and no stop rule looks at
    /// are not composed, and lastFrame stays empty: vgademo, whose frames
    /// go only to its outputs, turns it off.
    bool keepLastFrame = true;
};

/// What a run gave: the status, the console text, the last picture.
struct RunResult {
    int status = 0;       ///< the program's exit status, or non-zero when the run was stopped
    std::string console;  ///< what the program printed
    std::string error;    ///< the host's diagnostic when the run failed or was stopped
    uint64_t frames = 0;  ///< frames shown
    bool stoppedByFrameLimit = false;  ///< the run ended at RunOptions::frames
    /// The program ended through its fatal exit (the kit's escape: a picture
    /// missing or not a PCX): status kStatusFatal, its own status in error.
    bool fatalExit = false;
    /// The last frame shown in a graphics mode (the frames after a return to
    /// text mode show the console); the last frame of any kind when there was none.
    /// Empty without RunOptions::keepLastFrame.
    pc::Frame lastFrame;
    BeamReport report;  ///< with RunOptions::report
    /// The breakpoints' hits, the first kMaxBreakHitsKept of them, and how
    /// many there were in all.
    std::vector<BreakHit> breakHits;
    uint64_t breakHitCount = 0;  ///< every hit, kept or not
};

constexpr size_t kMaxBreakHitsKept = 1000;  ///< RunResult::breakHits holds at most these

/// Exit status of a run that the host stopped: the program waited for keys
/// after its key script had ended.
constexpr int kStatusStopped = 3;
/// Exit status of a run that could not start (bad script, scene, directory, output).
constexpr int kStatusBadInput = 2;
/// Exit status of a run whose program ended through its fatal exit.
constexpr int kStatusFatal = 4;

/// A headless run's key script is exhausted once its last event is given.
/// After that the program is stopped (kStatusStopped) when its picture has
/// stayed the same for kIdleFrames frames, or in any case kMaxFramesAfterScript
/// frames after the last event. A frame limit turns both rules off.
constexpr uint64_t kIdleFrames = 700;             ///< 10 s of virtual time
constexpr uint64_t kMaxFramesAfterScript = 4206;  ///< 60 s

/// The captures' format the options ask for.
CaptureFormat captureFormat(const RunOptions& options);

/// Boots the machine (pc::reset), runs the scene and returns what happened.
/// The machine is left as the program left it, for inspection.
RunResult runHeadless(const RunOptions& options);

}  ///< namespace host

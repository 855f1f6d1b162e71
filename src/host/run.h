// Running a scene on the machine without a window: what vgademo --headless
// does, callable in-process by tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"

namespace host {

struct RunOptions {
    std::string scene = "rolscr";
    // Key script text (the --keys format). Empty with useDemoScript set: the
    // scene's own demonstration script.
    std::string keys;
    bool useDemoScript = true;
    int64_t frames = -1;  // stop after this many frames (-1: run to the end)
    std::string dir;      // working directory of the program; empty: the built demo assets
    std::string gifPath;  // empty: none
    std::string pngPath;  // PNG of the last frame; empty: none
    std::vector<std::pair<uint64_t, std::string>> pngAt;  // frame N -> file
    bool scanlines = false;
};

struct RunResult {
    int status = 0;        // the program's exit status, or non-zero when the run was stopped
    std::string console;   // what the program printed
    std::string error;     // the host's diagnostic when the run failed or was stopped
    uint64_t frames = 0;   // frames shown
    bool stoppedByFrameLimit = false;
    pc::Frame lastFrame;
};

// Boots the machine (pc::reset), runs the scene and returns what happened.
// The machine is left as the program left it, for inspection.
RunResult runHeadless(const RunOptions& options);

}  // namespace host

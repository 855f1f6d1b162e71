// Virtual time: the beam timing of the VGA's 25.175 MHz modes and the cost
// that each emulated operation adds to the clock.
//
// Host computation is free; only emulated operations and waiting advance the
// clock, so the same inputs at the same virtual times give the same frames,
// text and timings whether the run is in a window or headless.
#pragma once

#include <cstdint>

namespace pc {

// 25.175 MHz dot clock, 800 dots a line, 449 lines a frame: 70.086 frames a
// second. Lines 0-399 are displayed; the vertical retrace is the two lines
// 400 and 401 that follow them.
constexpr double kDotClockHz = 25'175'000.0;
constexpr int kDotsPerLine = 800;
constexpr int kLinesPerFrame = 449;
constexpr int kDisplayedLines = 400;
constexpr int kRetraceFirstLine = 400;
constexpr int kRetraceLines = 2;
constexpr int kDisplayedDots = 640;  // horizontal display enable per line

// Exact line and frame lengths in picoseconds, so that times in nanoseconds
// can be derived without drift over long runs.
constexpr uint64_t kLinePs = uint64_t(kDotsPerLine * 1e12 / kDotClockHz + 0.5);  // 31,777,557 ps
constexpr uint64_t kFramePs = kLinePs * kLinesPerFrame;
constexpr double kFrameRate = 1e12 / double(kFramePs);

// BIOS timer: the PIT's 1,193,182 Hz divided by 65,536.
constexpr double kTickHz = 1'193'182.0 / 65536.0;

// Cost model (nanoseconds of virtual time per operation), roughly a 386 on
// an ISA bus: port accesses and video memory are slow, RAM is cheap.
constexpr uint64_t kPortCostNs = 500;
constexpr uint64_t kVideoByteCostNs = 120;
constexpr uint64_t kRamByteCostNs = 20;
constexpr uint64_t kPollCostNs = 40;        // a read of a table shared with an interrupt
constexpr uint64_t kBiosCallCostNs = 2000;  // entering a BIOS or DOS service
constexpr uint64_t kModeSetCostNs = 5'000'000;

}  // namespace pc

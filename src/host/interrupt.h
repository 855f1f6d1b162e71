// Ctrl+C and SIGTERM during a run: the run stops at the next frame and
// finishes what it is writing (the GIF's trailer, the PNGs due) instead of
// dying with half a file.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Installs the handlers for SIGINT and SIGTERM (vgademo's main does, before
// the run; tests that run in-process leave them alone).
void catchInterrupts();

// The signal that asked the run to stop, or 0.
int pendingInterrupt();

// The exit status for a run stopped by signal: 128 + the signal number, the
// shell's convention (130 for SIGINT, 143 for SIGTERM).
inline int interruptStatus(int signal) { return 128 + signal; }

// What is said of a run the signal stopped at a frame: "interrupted at
// frame 12; stopping" (SIGINT), "terminated at ..." (SIGTERM).
std::string interruptMessage(int signal, uint64_t frame);

}  // namespace host

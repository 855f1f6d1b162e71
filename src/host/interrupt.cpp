#include "host/interrupt.h"

#include <csignal>

namespace host {

namespace {

volatile std::sig_atomic_t caught = 0;

void onSignal(int signal) { caught = signal; }

}  // namespace

void catchInterrupts() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // Caught every time: a signal can come twice at once (timeout(1) sends
    // it to the process and to its group), and the run ends at the next
    // frame anyway.
    sa.sa_flags = 0;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

int pendingInterrupt() { return caught; }

std::string interruptMessage(int signal, uint64_t frame) {
    return std::string(signal == SIGINT ? "interrupted" : "terminated") + " at frame " + std::to_string(frame) +
           "; stopping";
}

}  // namespace host

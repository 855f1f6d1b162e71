// The system's one fatal path.
#include "core/error.h"

#include "core/key.h"
#include "dos/dos.h"
#include "planar/mode.h"

namespace {

void leave(const char* message) {
    EndKey();
    vgaTextMode();
    dos::cputs(message);
}

}  // namespace

// Removes the keyboard handler, returns to text mode (which clears the
// screen), prints the message exactly as given (no line end added) and ends
// the program with status 0, the status of a normal end.
void escape(const char* message) {
    leave(message);
    dos::exit(0);
}

// The same end, through the run-time layer's fatal exit: the program sees
// status 0 as ever, and whoever started it that the run failed.
void escapeFailure(const char* message) {
    leave(message);
    dos::fatalExit(0);
}

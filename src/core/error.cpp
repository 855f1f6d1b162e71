// The system's one fatal path.
#include "core/error.h"

#include "core/key.h"
#include "dos/dos.h"
#include "planar/mode.h"

// Removes the keyboard handler, returns to text mode (which clears the
// screen), prints the message exactly as given (no line end added) and ends
// the program with status 0, the status of a normal end.
void escape(const char* message) {
    EndKey();
    vgaTextMode();
    dos::cputs(message);
    dos::exit(0);
}

// Compiled with the kit's include directories: the kit reaches the fast
// forms through the run-time layer's header, never the machine's.
#include "dos/accel.h"
#include "pc/accel/accel.h"  // must not compile

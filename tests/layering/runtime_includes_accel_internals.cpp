// Compiled with the run-time layer's include directories: it calls the fast
// forms by their public header; how the machine admits them is its own.
#include "pc/accel/accel.h"
#include "pc/accel/forms.h"  // must not compile

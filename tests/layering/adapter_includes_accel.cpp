// Compiled with the include directories of the machine's units: the adapter
// and the rest know nothing of the fast forms above them.
#include "pc/accel/accel.h"  // must not compile
#include "pc/memory.h"
#include "pc/vga/blocks.h"

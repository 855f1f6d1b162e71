// Compiled with the run-time layer's include directories: it sees its own
// header and the machine's public ones.
#include "dos/accel.h"
#include "dos/dos.h"
#include "pc/accel/accel.h"
#include "pc/bios.h"
#include "pc/bus.h"
#include "pc/heap.h"
#include "pc/vectors.h"

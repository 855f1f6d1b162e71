// Compiled with the kit's include directories: the kit sees its own headers
// and the run-time layer's.
#include "core/evga.h"
#include "dos/accel.h"
#include "dos/dos.h"
#include "image/loadpic.h"
#include "planar/prim.h"
#include "scenes/demo.h"

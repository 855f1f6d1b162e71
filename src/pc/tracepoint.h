// The machine's side of the I/O trace (machine.h): the one test that every
// trace point makes, and what it records.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc::trace {

// True while anything records. The trace points test it and nothing else;
// the fast forms that take a run of accesses at once test it too, and then
// leave them to be made one by one (accel/forms.h).
extern bool on;

void notePort(const IoEvent& event);
void noteInterrupt(uint8_t vector, int irq, uint16_t ax);
void noteModeSet(uint8_t mode);

}  // namespace pc::trace

// The machine's switch for tests: the fast forms (accel/accel.h) on or off,
// and how often each was taken.
#pragma once

#include <cstdint>

namespace pc {

namespace accel {
enum class Form : uint8_t;
}

// The fast forms on or off: off, every routine makes its accesses one by
// one, which tests compare against. On at start-up; a reset leaves the
// setting as it is.
void setAccel(bool on);
bool accelOn();
// How many times the form was taken since start-up.
uint64_t accelTaken(accel::Form form);
// Forms admitted at the most their accesses could cost that cost more
// (always 0, unless a form's bound is wrong; a debug build asserts too).
uint64_t accelOverruns();

}  // namespace pc

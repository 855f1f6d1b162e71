// The fast forms' switch and counters (pc/testing.h), and the names of the
// forms for the tests' messages.
#include <cassert>

#include "pc/accel/forms.h"
#include "pc/testing.h"

namespace pc {

namespace accel {

bool formsOn = true;
uint64_t taken[kForms];
uint64_t overruns = 0;

void overran([[maybe_unused]] Form form) {
    ++overruns;
    assert(!"a fast form cost more than it was admitted for");
}

const char* formName(Form form) {
    static const char* const kNames[kForms] = {
        "BytePut",     "ByteGet",      "VFill",        "HFill",    "FillRect",  "LinePoints",
        "RowRuns",     "SpriteBlock",  "SpriteColumn", "BitBlock", "BitColumn", "NibbleBlock",
        "LatchedRows", "PlanarPixels", "RamFill",      "Disc",     "Circle",   "StoreRows",
    };
    return size_t(form) < kForms ? kNames[size_t(form)] : "?";
}

}  // namespace accel

void setAccel(bool on) { accel::formsOn = on; }
bool accelOn() { return accel::formsOn; }
uint64_t accelTaken(accel::Form form) { return accel::taken[size_t(form)]; }
uint64_t accelOverruns() { return accel::overruns; }

}  // namespace pc

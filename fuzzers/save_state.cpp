// The save-state reader on any bytes.
//
// Input: a selector byte (bit 0: the checksum is made right before reading,
// so that mutations reach the fields behind it, as a forger's file would),
// then the file.
//
// Checks: a file that is refused leaves the caller's state as it was,
// changes nothing in the machine, and gets one of the reader's short fixed
// messages. A file that is read is the one form of its state (written back
// it gives the same bytes), its key events are in frame order up to the
// state's frame with make codes a keyboard sends, and comparing the machine
// with its snapshot changes nothing there either, finding no difference
// exactly when the snapshot is the machine's own.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "host/debug/state_file.h"
#include "pc/snapshot.h"
#include "planar/mode.h"
#include "planar/prim.h"

namespace {

// A machine with something in RAM, video memory and the registers.
void setup() {
    vga320Mode();
    pFCircle(160, 100, 50, 3);
}

constexpr const char* kMessages[] = {
    "it is not a vgademo state file",
    "it is cut short",
    "it was written by an older vgademo (state format ",
    "it was written by a newer vgademo (state format ",
    "it is damaged or cut short (its checksum does not match)",
    "it is damaged (",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::startFrom(setup);
    fuzz::Input in(data, size);
    const bool repair = in.byte() & 1;
    std::vector<uint8_t> file(in.data(), in.data() + in.size());
    if (repair && file.size() >= 12) {
        const uint32_t c = uint32_t(crc32(0, file.data(), uInt(file.size() - 4)));
        for (int i = 0; i < 4; ++i) file[file.size() - 4 + size_t(i)] = uint8_t(c >> (8 * i));
    }
    // Every input starts from the same machine: its snapshot once.
    static const std::vector<uint8_t> machine = pc::snapshot::take();
    const uint64_t now = pc::now();
    const host::SavedState sentinel{"sentinel", 7, {{3, {0x1C, false}, true}}, {1, 2, 3}};
    host::SavedState state = sentinel;
    std::string error;
    if (!host::decodeState(file.data(), file.size(), state, error)) {
        if (!(state == sentinel)) fuzz::fail("a refused file changed the caller's state");
        bool known = false;
        for (const char* m : kMessages) known = known || error.rfind(m, 0) == 0;
        if (!known || error.size() > 120) fuzz::fail("an unexpected message: %s", fuzz::shown(error).c_str());
    } else {
        if (!error.empty()) fuzz::fail("a file read with a message");
        if (host::encodeState(state) != file) fuzz::fail("a state read that writes back to other bytes");
        uint64_t last = 0;
        for (const host::KeyEvent& e : state.keys) {
            if (e.frame < last || e.frame > state.frame) fuzz::fail("a key event out of order");
            if (e.key.make == 0 || e.key.make > 0x7F) fuzz::fail("a key event with make code 0x%02X", e.key.make);
            last = e.frame;
        }
        if (state.scene.empty() || state.scene.size() > host::kMaxStateSceneName) fuzz::fail("a scene's name of that length");
        const std::string difference = pc::snapshot::difference(state.machine);
        if (difference.empty() != (state.machine == machine))
            fuzz::fail("the comparison says %s", difference.empty() ? "equal" : fuzz::shown(difference).c_str());
    }
    fuzz::checkMemory({}, {}, "reading a state");
    fuzz::checkRegisters(fuzz::registersAtStart(), "reading a state");
    if (pc::now() != now) fuzz::fail("reading a state moved the clock");
    return 0;
}

// Save states: what is needed to bring a run back to a moment, in a file.
//
// The program runs as native code on the host, so its position (its stack,
// the kit's variables) cannot be stored; the machine is deterministic, so
// the same keys at the same frames from power-on lead to the same moment.
// A state holds the scene, the frame it was taken at (the start of that
// vertical retrace, once its keys were given), every key event given up to
// then, and the machine's snapshot there (pc/snapshot.h). Loading replays
// the keys from power-on without composing a picture, then compares the
// machine with the snapshot byte for byte and refuses the state when they
// differ (another build of vgademo, other data files).
//
// The file: an 8-byte signature, the state format, the snapshot format,
// the frame, the scene's name, the key events, the snapshot (runs of 4 KiB
// pages that are all zeros left out), and a CRC-32 of everything before it.
// A file of another kind, of another format, damaged or cut short is
// refused with a message, and nothing is made of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/keys/keyscript.h"

namespace host {

constexpr uint32_t kStateFormat = 1;
constexpr size_t kMaxStateFileBytes = size_t(64) << 20;
constexpr size_t kMaxStateSceneName = 64;

struct SavedState {
    std::string scene;
    uint64_t frame = 0;
    std::vector<KeyEvent> keys;    // in order, every one at a frame up to `frame`
    std::vector<uint8_t> machine;  // pc::snapshot::take() at that moment
    friend bool operator==(const SavedState&, const SavedState&) = default;
};

std::vector<uint8_t> encodeState(const SavedState& state);
// False with error (no file name in it: "it is not a vgademo state file")
// when the bytes are not a state this program reads; out is then left as
// it was.
bool decodeState(const uint8_t* data, size_t size, SavedState& out, std::string& error);

// Reads and decodes a state file; error names the file.
bool readStateFile(const std::string& path, SavedState& out, std::string& error);

}  // namespace host

// A short fingerprint of what a frame shows, to tell whether two runs (two
// builds, the native program and the web page) drew the same pictures
// without keeping the pictures.
#pragma once

#include <cstdint>
#include <string>

#include "pc/machine.h"

namespace host {

// A 64-bit hash (FNV-1a by words) of the frame's size, mode, palette
// indices, colours and the palette changes within it: frames that show the
// same differ in none of these.
uint64_t frameHash(const pc::Frame& frame);

// As 16 hexadecimal digits.
std::string frameHashText(uint64_t hash);

}  // namespace host

// Watching the program's writes into the graphics window, for breakpoints
// on video memory. While a watch is set every CPU write there is looked at
// before it is made, a block of them byte by byte where it meets a watched
// offset, and no fast form (accel/accel.h) is taken; with none set
// nothing is paid.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace pc::watch {

// CPU offsets from 0xA0000, first to last inclusive.
struct VideoRange {
    uint16_t first, last;
};

// Calls hit(offset, time) before each CPU write into the graphics window at
// an offset within one of the ranges, with the virtual time of the write.
// hit may throw to stop the program. Empty ranges (or a null hit) end the
// watch; pc::reset() leaves it as it is.
void videoWrites(std::vector<VideoRange> ranges, std::function<void(uint16_t off, uint64_t time)> hit);
bool watchingVideo();

}  // namespace pc::watch

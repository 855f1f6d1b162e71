// The entry point and the picture pan scene.
#pragma once

namespace demo {
// The program's entry point: runs the tile-map scroller, which ends the program.
[[noreturn]] void main();
}  // namespace demo

[[noreturn]] void TestPan();

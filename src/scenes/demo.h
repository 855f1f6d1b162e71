/// \file
/// The entry point and the picture pan scene.
#pragma once

/// The program's entry point.
namespace demo {
/// The program's entry point: runs the tile-map scroller, which ends the program.
[[noreturn]] void main();
}  // namespace demo

/// The picture pan scene: "space.pcx" on a 1,280-pixel virtual screen, moved a pixel a frame
/// sideways, then after Escape "vga.pcx" twice on a 640-pixel one, five pixels a frame any way.
/// Ends the program with the farewell (status 0); a missing picture ends it sooner.
[[noreturn]] void TestPan();

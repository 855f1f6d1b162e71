// The kit showcase: the planar primitives at work behind a moving clip window.
#pragma once

// Runs until Escape is held: lines, outlines, bars, circles, discs and
// triangles drift across the screen and are drawn clipped to a window that
// wanders about it, a fresh picture on the hidden page every frame. Then
// returns to text mode and prints "kit: N shapes drawn" with a line end.
void KitShow();

/// \file
/// The kit showcase: the planar primitives at work behind a moving clip
/// window, between a title bar and a panel of zoomed sprites and text.
#pragma once

/// Runs until Escape is held: lines, outlines, bars, circles, discs and
/// triangles drift across the screen and are drawn clipped to a window that
/// wanders about it; above, a swaying title over a band of colours that
/// HSVCtrl turns and breathes; below, a sprite enlarged and reduced in four
/// orientations and the count of shapes so far. A fresh picture on the
/// hidden page every frame. Then returns to text mode and prints "kit: N
/// shapes drawn" with a line end.
void KitShow();

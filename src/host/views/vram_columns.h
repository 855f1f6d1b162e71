// The video memory view laid out for a window. The view is one tall column
// (820 rows of memory over its status line, host/views/vram_view.h), which
// a 4:3 window shows as a thin strip too small to read; cut at page
// boundaries into columns side by side, with the status line below them,
// it fills the window near full size (at 640 x 480: two columns, 640 x
// 452, a pixel for a pixel). The saved views (--png-vram, Ctrl+F5) keep
// the single column.
#pragma once

#include "host/capture/image.h"
#include "host/capture/scale.h"

namespace host {

// The number of columns (1, 2 or 4) that shows a view of size `view`
// largest in a window of size `window`.
int vramColumnsFor(Size view, Size window);

// The view's memory rows cut into `columns` columns of whole pages (the
// last one takes the rest), side by side, and its status line under them.
void arrangeVramColumns(const RgbImage& view, int columns, RgbImage& out);

}  // namespace host

// What F1 shows over the window's picture: the window's own keys, which
// never reach the program, and the keys the scene reads, in the project's
// 8 x 16 font on a dark panel.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/capture/image.h"

namespace host {

// The lines of the panel: the window's keys (from the key table), then the
// scene's keys line cut to lines of at most `columns` characters at spaces.
std::vector<std::string> helpLines(std::string_view scene, std::string_view sceneKeys, int columns);

// The panel: the lines drawn with a margin of a cell, light on dark.
void drawHelp(const std::vector<std::string>& lines, RgbImage& out);

}  // namespace host

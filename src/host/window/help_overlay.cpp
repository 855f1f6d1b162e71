#include "host/window/help_overlay.h"

#include <algorithm>

#include "pc/font8x16.h"
#include "host/views/textscreen.h"
#include "host/window/window_keys.h"

namespace host {

namespace {

constexpr pc::Rgb kPaper{16, 16, 48}, kInk{230, 230, 230}, kHeading{255, 220, 90};

// text cut at spaces into lines of at most `columns`, each after `indent`
// spaces; a word longer than a line is cut where the line ends.
void wrap(std::string_view text, int columns, int indent, std::vector<std::string>& out) {
    const size_t width = size_t(std::max(columns - indent, 8));
    while (!text.empty()) {
        size_t take = std::min(width, text.size());
        if (take < text.size()) {
            const size_t space = text.rfind(' ', take);
            if (space != std::string_view::npos && space > 0) take = space;
        }
        out.push_back(std::string(size_t(indent), ' ') + std::string(text.substr(0, take)));
        text.remove_prefix(take);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
}

}  // namespace

std::vector<std::string> helpLines(std::string_view scene, std::string_view sceneKeys, int columns) {
    std::vector<std::string> lines = {"The window's keys (never the program's):"};
    size_t keyColumn = 0;  // where the meanings begin: after the longest key and a gap
    for (const WindowKey& k : windowKeyTable()) keyColumn = std::max(keyColumn, std::string_view(k.keys).size() + 4);
    for (const WindowKey& k : windowKeyTable()) {
        if (!*k.keys) continue;
        std::string key = std::string("  ") + k.keys;
        key.resize(keyColumn, ' ');
        std::vector<std::string> meaning;
        wrap(k.meaning, columns, int(keyColumn), meaning);
        meaning.front().replace(0, keyColumn, key);
        lines.insert(lines.end(), meaning.begin(), meaning.end());
    }
    lines.push_back("");
    lines.push_back("The keys " + std::string(scene) + " reads:");
    wrap(sceneKeys.empty() ? std::string_view("(it does not say)") : sceneKeys, columns, 2, lines);
    return lines;
}

void drawHelp(const std::vector<std::string>& lines, RgbImage& out) {
    size_t longest = 0;
    for (const std::string& l : lines) longest = std::max(longest, l.size());
    const int w = pc::font8x16::kWidth, h = pc::font8x16::kHeight;
    out.resize(int(longest + 2) * w, int(lines.size() + 2) * h);
    std::fill(out.pixels.begin(), out.pixels.end(), kPaper);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool heading = !lines[i].empty() && lines[i][0] != ' ';
        drawString(out, w, int(i + 1) * h, lines[i], heading ? kHeading : kInk, kPaper);
    }
}

}  // namespace host

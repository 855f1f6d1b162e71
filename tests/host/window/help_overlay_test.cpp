// The F1 panel's lines: every window key, and the scene's keys cut at
// spaces into lines that fit.
#include "host/window/help_overlay.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/window/window_keys.h"

namespace host {
namespace {

TEST(HelpOverlay, ListsEveryWindowKeyAndCutsTheScenesLineAtSpaces) {
    const std::string sceneKeys =
        "arrow keys: steer the pattern; Escape: end, with the count of frames shown; "
        "averyveryveryverylongwordthatfitsnolineatallwhateverhappens end";
    const std::vector<std::string> lines = helpLines("pattern", sceneKeys, 30);
    for (const WindowKey& k : windowKeyTable()) {
        if (!*k.keys) continue;
        bool found = false;
        for (const std::string& l : lines) found |= l.starts_with(std::string("  ") + k.keys + " ");
        EXPECT_TRUE(found) << k.keys;
    }
    // The scene's line: after its heading, every line within 30 columns,
    // the words in order and whole where they fit.
    size_t at = 0;
    while (at < lines.size() && lines[at] != "The keys pattern reads:") ++at;
    ASSERT_LT(at, lines.size());
    std::string words;
    for (size_t i = at + 1; i < lines.size(); ++i) {
        EXPECT_LE(lines[i].size(), 30u) << lines[i];
        EXPECT_TRUE(lines[i].starts_with("  ")) << lines[i];
        words += lines[i].substr(2) + (lines[i].size() < 30 ? " " : "");
    }
    std::istringstream want(sceneKeys), got(words);
    std::string a, b, cut;
    while (want >> a) {
        got >> b;
        if (a.size() <= 28) {
            EXPECT_EQ(a, b);
            continue;
        }
        for (cut = b; cut.size() < a.size() && got >> b;) cut += b;  // the long word, over lines
        EXPECT_EQ(a, cut);
    }
    // A scene that says nothing is named as such.
    EXPECT_EQ(helpLines("x", "", 40).back(), "  (it does not say)");
}

}  // namespace
}  // namespace host

// The fade, zoom, wave and horizontal-scroll scenes with a missing or
// foreign picture, and with a heap that has no room for their blocks: each
// ends in text mode with the keyboard handler removed.
#include <gtest/gtest.h>

#include <string>

#include "core/key.h"
#include "dos/dos.h"
#include "host/run.h"
#include "image/pcx_files.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"
#include "scenes/linescr.h"
#include "scenes/zoom.h"

namespace {

const struct {
    const char* scene;
    const char* picture;
} kScenes[] = {
    {"fade", "zetlogo1.pcx"}, {"zoom", "screen00.pcx"}, {"wave", "screen00.pcx"}, {"hscroll", "vga.pcx"}};

TEST(SceneBadInput, MissingOrForeignPictureEndsThroughTheFatalExit) {
    for (const auto& s : kScenes) {
        for (bool present : {false, true}) {
            pcxtest::ScratchDir dir;
            if (present) dir.write(s.picture, {'G', 'I', 'F', '8', '9', 'a'});
            host::RunOptions o;
            o.scene = s.scene;
            o.dir = dir.path();
            o.keys = "1 space tap\n";
            const host::RunResult r = host::runHeadless(o);
            EXPECT_EQ(r.status, host::kStatusFatal) << s.scene << ": " << r.error;
            EXPECT_TRUE(r.fatalExit) << s.scene;
            EXPECT_EQ(r.console, present ? "pcx exists but not pcx or not 256color" : ".pcx not exits")
                << s.scene;
            EXPECT_EQ(pc::vga::currentMode(), 0x03) << s.scene;
            EXPECT_NE(dos::getvect(9), &KeyInt) << s.scene;
        }
    }
}

// Takes every paragraph of the far heap.
void fillHeap() {
    for (uint32_t size : {65536u, 4096u, 16u})
        while (!dos::farmalloc(size).isNull()) {
        }
}

TEST(SceneBadInput, NoRoomOnTheHeapSkipsToTheEnd) {
    pc::reset();
    fillHeap();
    TestZoom();  // draws nothing and waits for no key
    EXPECT_EQ(pc::consoleText(), "T1= 0, T2= 0");
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
    EXPECT_NE(dos::getvect(9), &KeyInt);

    pc::reset();
    fillHeap();
    const uint64_t frame = pc::frameCount();
    LineScr();
    EXPECT_LE(pc::frameCount(), frame + 1);  // no frame drawn, no retrace waited for
    EXPECT_EQ(pc::consoleText(), "");
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
    EXPECT_NE(dos::getvect(9), &KeyInt);
}

}  // namespace

// The scenes built into vgademo: each one's name, the program it runs, its
// demonstration script (what a headless run replays when no --keys is given),
// its summary for --list-scenes and the keys it reads. A scene's program lives with the other
// programs for the machine, in src/scenes.
#include "host/scene_registry.h"
#include "scenes/demo.h"
#include "scenes/fadein.h"
#include "scenes/hscr.h"
#include "scenes/kitshow.h"
#include "scenes/linescr.h"
#include "scenes/pattern.h"
#include "scenes/zoom.h"

namespace host {

namespace {

// The showcase runs by itself; Escape after about eight seconds (560 frames).
constexpr const char* kKitScript =
    "# eight seconds of shapes behind the wandering window, then Escape\n"
    "560 esc tap\n";

// Loading the first picture takes about six frames. Right is held until the
// view has reached the right edge of the space picture (x = 960); after
// Escape the second picture loads (about twelve frames) and the view tours
// it: back to its left edge, right, down onto the second copy, up again.
constexpr const char* kPanScript =
    "# phase 1: across the 1,280-pixel space picture\n"
    "20 right down\n"
    "1000 right up\n"
    "1030 esc tap\n"
    "# phase 2: the 640-pixel title card, stored twice\n"
    "1080 left down\n"
    "1280 left up\n"
    "1290 right down\n"
    "1330 right up\n"
    "1340 down down\n"
    "1380 down up\n"
    "1390 up down\n"
    "1430 up up\n"
    "1440 left down\n"
    "1480 left up\n"
    "1500 esc tap\n";

// The pattern bounces by itself; two turns, then Escape.
constexpr const char* kPatternScript =
    "# Bounce for two seconds, turn left, then up, and leave.\n"
    "140 left tap\n"
    "210 up tap\n"
    "280 esc tap\n";

// A tour of about 33 steps with no idle time between them. The loop runs
// from frame 1. A step glides for 25 frames and the keys are tested between
// steps, so each key change below falls in the middle of a step (12 frames
// after a test) and the next direction takes over at the following test. At
// the top and left map edges a held key redraws the window at rest, one
// frame a step: the tour starts there, bumping into both, then runs 12
// tiles right, 8 down, 5 left and 4 up, and Escape, pressed during the last
// step, is seen as it ends (x 7, y 4).
constexpr const char* kRolscrScript =
    "# bump into the left and the top map edge\n"
    "2 left tap\n"
    "6 up tap\n"
    "# 12 tiles right, then 8 down, 5 left, 4 up\n"
    "10 right down\n"
    "297 right up\n"
    "297 down down\n"
    "497 down up\n"
    "497 left down\n"
    "622 left up\n"
    "622 up down\n"
    "722 up up\n"
    "730 esc down\n"
    "745 esc up\n";

// The scene reads no key: its five fades run by themselves (about 1,000
// frames) and it returns to text mode.
constexpr const char* kFadeScript = "# the fades run by themselves; no key is read\n";

// One step a frame: a full sweep of the 320 columns and the wrap back to
// the start take 320 frames; Escape comes a little after the wrap.
constexpr const char* kHscrollScript =
    "# a sweep across the picture, the wrap, and on a little\n"
    "400 esc tap\n";

// Escape is tested once a frame of three retraces, so it is held for longer
// than a frame.
constexpr const char* kWaveScript =
    "# five seconds of the wave, then Escape held for ten retraces\n"
    "350 esc down\n"
    "360 esc up\n";

// The picture shows for a second; the key the scene waits for then starts
// the timed passes, which take under two seconds of the modelled PC's time.
constexpr const char* kZoomScript =
    "# the key that starts the passes\n"
    "70 space tap\n";

// The least each reader can make sense of: a PCX picture is a 128-byte
// header and its pixels, and the pictures whose palette is read end with
// the marker byte and the 768 bytes of the palette.
constexpr uint64_t kPcxHeader = 128;
DataFile picture(const char* name) { return {name, kPcxHeader + 1, "a PCX picture: a 128-byte header, then pixels"}; }
DataFile pictureWithPalette(const char* name) {
    return {name, kPcxHeader + 1 + 769, "a PCX picture with its 769-byte palette at the end"};
}

}  // namespace

std::vector<Scene> builtInScenes() {
    return {
        {.name = "fade",
         .run = [] { TestFade(); },
         .demoScript = kFadeScript,
         .summary = "a picture faded out and in, in colour and in grey, one percent a step",
         .dataFiles = {picture("zetlogo1.pcx")},
         .keys = "no keys: the five fades run by themselves"},
        {.name = "hscroll",
         .run = [] { TestHorizScroll(); },
         .demoScript = kHscrollScript,
         .summary = "a 640-pixel picture scrolled a pixel a frame across two halves of video memory",
         .dataFiles = {pictureWithPalette("vga.pcx")},
         .keys = "Escape (held): back to text mode"},
        {.name = "kit",
         .run = [] { KitShow(); },
         .demoScript = kKitScript,
         .summary =
             "the kit's primitives clipped to a wandering window, zoomed sprites, one-bit text, an HSV "
             "colour band",
         .keys = "Escape: back to text mode, with the count of shapes drawn"},
        {.name = "pan",
         .run = [] { TestPan(); },
         .demoScript = kPanScript,
         .summary = "pan over a 1,280-pixel and a 640-pixel picture with the arrow keys",
         .dataFiles = {pictureWithPalette("space.pcx"), pictureWithPalette("vga.pcx")},
         .keys =
             "Left, Right: pan the space picture; Escape: the second picture, all four arrows; Escape: end"},
        {.name = "pattern",
         .run = [] { TestPattern(); },
         .demoScript = kPatternScript,
         .summary = "diagnostic: a wide test pattern panned every retrace under a split-screen bar",
         .keys = "arrow keys: steer the pattern; Escape: end, with the count of frames shown"},
        {.name = "rolscr",
         .run = [] { demo::main(); },
         .demoScript = kRolscrScript,
         .summary = "the tile-map scroller: arrow keys glide over a map of roads and fields, Escape ends",
         .dataFiles = {{"space.pal", 768, "the 768-byte palette"}},
         .keys = "arrow keys: one tile that way, held to scroll on; Escape: back to text mode with the map "
                 "position"},
        {.name = "wave",
         .run = [] { LineScr(); },
         .demoScript = kWaveScript,
         .summary = "a sine wave running down a picture's rows until Escape",
         .dataFiles = {picture("screen00.pcx")},
         .keys = "Escape (held): back to text mode"},
        {.name = "zoom",
         .run = [] { TestZoom(); },
         .demoScript = kZoomScript,
         .summary = "a picture in growing and shrinking blocks after a key, the two passes timed",
         .dataFiles = {picture("screen00.pcx")},
         .keys = "any key: start the timed passes"},
    };
}

}  // namespace host

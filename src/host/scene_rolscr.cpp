// The tile-map scroller as vgademo runs it (the default scene, what the
// program's main starts).
#include "host/scene_registry.h"
#include "scenes/demo.h"

namespace {

// A tour of 33 steps. The loop is running by frame 2. A step glides for 25
// frames and the keys are tested between steps, so each key change below
// falls in the middle of a step (12 frames after a test) and the next
// direction takes over at the following test without a pause. At the top
// and left map edges a held key redraws the window at rest, one frame a
// step. The tour starts there, bumping into both, then runs 12 tiles right,
// 8 down, 5 left and 4 up, and ends at x 7, y 4.
constexpr const char* kRolscrScript =
    "# bump into the left and the top map edge\n"
    "20 left tap\n"
    "40 up tap\n"
    "# 12 tiles right, then 8 down, 5 left, 4 up\n"
    "60 right down\n"
    "347 right up\n"
    "347 down down\n"
    "548 down up\n"
    "548 left down\n"
    "673 left up\n"
    "673 up down\n"
    "773 up up\n"
    "# Escape, held long enough to be seen between steps\n"
    "800 esc down\n"
    "830 esc up\n";

host::SceneRegistrar reg{{"rolscr", [] { demo::main(); }, kRolscrScript,
                          "the tile-map scroller: arrow keys glide over a map of roads and fields, Escape ends"}};

}  // namespace

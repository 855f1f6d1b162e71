// Writes the tile-map scroller's palette "space.pal": 256 triples of 6-bit
// values, from the design the program's tiles are drawn in.
#include <cstdio>
#include <string>

#include "assets.h"
#include "host/output/output_file.h"
#include "scenes/rolscr_art.h"

namespace {

bool writeSpacePal(const std::string& dir) {
    constexpr rolscr_art::Palette pal = rolscr_art::buildSpacePalette();
    std::string error;
    if (host::writeOutputFile(dir + "/space.pal", pal.bytes, sizeof pal.bytes, error)) return true;
    std::fprintf(stderr, "vgaassets: %s\n", error.c_str());
    return false;
}

assets::GeneratorRegistrar reg{{"space.pal", writeSpacePal}};

}  // namespace

// Writes the tile-map scroller's palette "space.pal": 256 triples of 6-bit
// values, from the design the program's tiles are drawn in.
#include <cstdio>
#include <string>

#include "assets.h"
#include "scenes/rolscr_art.h"

namespace {

bool writeSpacePal(const std::string& dir) {
    constexpr rolscr_art::Palette pal = rolscr_art::buildSpacePalette();
    std::string path = dir + "/space.pal";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = std::fwrite(pal.bytes, 1, sizeof pal.bytes, f) == sizeof pal.bytes;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::fprintf(stderr, "vgaassets: cannot write %s\n", path.c_str());
    return ok;
}

assets::GeneratorRegistrar reg{{"space.pal", writeSpacePal}};

}  // namespace

// Writes the demo's PCX pictures into the asset directory.
#include "pictures.h"

#include "assets.h"

namespace {

bool buildPictures(const std::string& dir) {
    return assets::writePcx(dir + "/space.pcx", assets::drawSpace()) &&
           assets::writePcx(dir + "/vga.pcx", assets::drawTitleCard()) &&
           assets::writePcx(dir + "/zetlogo1.pcx", assets::drawLogo()) &&
           assets::writePcx(dir + "/screen00.pcx", assets::drawLandscape());
}

assets::GeneratorRegistrar reg{{"pictures", buildPictures}};

}  // namespace

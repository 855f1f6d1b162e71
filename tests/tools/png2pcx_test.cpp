// vgaassets png2pcx on PNGs of a few bytes that declare far more than they
// hold: refused with a message and status 1, before anything large is
// allocated. Run under a 1 GiB address-space limit where the build allows
// one; AddressSanitizer reserves far more than that for itself, so there no
// single allocation may pass 256 MiB instead.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/capture/png_writer.h"
#include "host/device_node.h"
#include "host/sanitizer.h"
#include "host/temp_dir.h"
#include "host/vgademo_process.h"

namespace {

using hosttest::kAsan;
using hosttest::TempDir;

struct Result {
    int status = -1;
    std::string err;
};

// options go before the two files, each word quoted; wrapper, shell words
// before the program, runs it (kFullDisk). Standard error comes through a
// pipe, which a limit on the size of files leaves alone.
Result png2pcx(const std::string& in, const std::string& out, const std::vector<std::string>& options = {},
               const std::string& wrapper = "") {
    TempDir scratch;
    const std::string limit =
        kAsan ? "export ASAN_OPTIONS=$ASAN_OPTIONS:max_allocation_size_mb=256; " : "ulimit -v 1048576; ";
    std::string words;
    for (const std::string& o : options) words += "'" + o + "' ";
    const std::string cmd = limit + "{ " + wrapper + " '" VGAASSETS_PATH "' png2pcx " + words + "'" + in + "' '" +
                            out + "' 2>&1 >/dev/null; echo $? >'" + scratch / "status" + "'; } | cat >'" +
                            scratch / "err" + "'";
    Result r;
    std::system(cmd.c_str());
    auto status = hosttest::readBytes(scratch / "status");
    if (!status.empty()) r.status = std::stoi(std::string(status.begin(), status.end()));
    auto e = hosttest::readBytes(scratch / "err");
    r.err.assign(e.begin(), e.end());
    return r;
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

// A chunk with its length and CRC; declaredLength stands in the length
// field whatever the data holds.
void chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data,
           uint32_t declaredLength) {
    put32(png, declaredLength);
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

std::vector<uint8_t> header(uint32_t w, uint32_t h, uint8_t colourType) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, colourType, 0, 0, 0});
    chunk(png, "IHDR", ihdr, 13);
    return png;
}

TEST(Png2Pcx, RefusesPicturesThatDeclareMoreThanTheyCanBe) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        const char* says;
    };
    std::vector<Case> cases;

    // 65,535 x 65,535 true colour: 12.9 GB of pixels in 68 bytes.
    std::vector<uint8_t> huge = header(65535, 65535, 2);
    const uint8_t row[] = {0, 0, 0, 0};
    std::vector<uint8_t> idat(64);
    uLongf n = idat.size();
    compress(idat.data(), &n, row, sizeof row);
    idat.resize(n);
    chunk(huge, "IDAT", idat, uint32_t(idat.size()));
    chunk(huge, "IEND", {}, 0);
    cases.push_back({"huge.png", huge, "65535 x 65535 pixels is more than"});

    // Wider than a PCX header can say.
    std::vector<uint8_t> wide = header(70000, 1, 0);
    chunk(wide, "IEND", {}, 0);
    cases.push_back({"wide.png", wide, "wide.png: "});

    // A text chunk that says it is 4 MiB long: the chunk limit turns it away
    // (libpng's warning says so) instead of allocating for it.
    std::vector<uint8_t> text = header(1, 1, 0);
    chunk(text, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'}, 4u << 20);
    cases.push_back({"text.png", text, "chunk data is too large"});

    // An eXIf chunk that says it is 2 GiB long: libpng would allocate that
    // much for it, past the chunk limit; it is skipped unread instead.
    std::vector<uint8_t> exif = header(1, 1, 0);
    chunk(exif, "eXIf", {'M', 'M', 0, 42}, 0x7FFFFFFF);
    cases.push_back({"exif.png", exif, "eXIf: chunk data is too large"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hosttest::writeBytes(dir / c.name, c.png);
        Result r = png2pcx(dir / c.name, dir / "out.pcx");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("vgaassets png2pcx: " + (dir / c.name) + ": "), std::string::npos) << r.err;
    }
}

TEST(Png2Pcx, IndexedPngKeepsItsIndices) {
    TempDir dir;
    std::vector<pc::Rgb> palette(256);
    palette[7] = {10, 20, 30};
    const uint8_t pixels[] = {7, 0, 7, 0, 0, 7, 0, 7};
    std::string error;
    ASSERT_TRUE(host::writePng(dir / "in.png", 4, 2, pixels, 4, palette.data(), error)) << error;
    Result r = png2pcx(dir / "in.png", dir / "out.pcx");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<uint8_t> pcx = hosttest::readBytes(dir / "out.pcx");
    ASSERT_GT(pcx.size(), 128u + 769u);
    // Header window 0..3 x 0..1, then the runs of the two rows.
    EXPECT_EQ(pcx[8] | pcx[9] << 8, 3);
    EXPECT_EQ(pcx[10] | pcx[11] << 8, 1);
    const std::vector<uint8_t> rows(pcx.begin() + 128, pcx.end() - 769);
    EXPECT_EQ(rows, (std::vector<uint8_t>{7, 0, 7, 0, 0, 7, 0, 7}));
    EXPECT_EQ(pcx[pcx.size() - 769], 0x0C);
    EXPECT_EQ(pcx[pcx.size() - 768 + 7 * 3], 10);
}

// The picture's indices, decoded from a PCX's runs (the file's own
// layout, with no reader of the project in between) and its palette.
struct Pcx {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;  // 768 bytes
};
Pcx readPcx(const std::vector<uint8_t>& file) {
    Pcx p;
    if (file.size() < 128 + 769) return p;
    p.width = (file[8] | file[9] << 8) + 1;
    p.height = (file[10] | file[11] << 8) + 1;
    const int pitch = file[66] | file[67] << 8;
    std::vector<uint8_t> rows;
    for (size_t i = 128; i < file.size() - 769;) {
        uint8_t b = file[i++];
        int run = 1;
        if (b >= 0xC0) run = b & 0x3F, b = file[i++];
        rows.insert(rows.end(), size_t(run), b);
    }
    for (int y = 0; y < p.height; ++y)
        p.pixels.insert(p.pixels.end(), rows.begin() + y * pitch, rows.begin() + y * pitch + p.width);
    p.palette.assign(file.end() - 768, file.end());
    return p;
}

// A palette of 256 distinct colours in 6-bit steps (as the DAC holds them).
std::vector<uint8_t> distinctPalette6() {
    std::vector<uint8_t> pal;
    for (int i = 0; i < 256; ++i)
        pal.insert(pal.end(), {uint8_t(i & 63), uint8_t(i >> 2 & 63), uint8_t(63 - (i >> 3))});
    return pal;
}

TEST(Png2Pcx, MapsAPictureOntoAGivenPalette) {
    TempDir dir;
    const std::vector<uint8_t> pal6 = distinctPalette6();
    std::vector<uint8_t> pal8;
    for (uint8_t v : pal6) pal8.push_back(uint8_t(v << 2 | v >> 4));
    // A picture in exactly the palette's colours, entries in an order of
    // their own: each pixel must come out as its entry.
    host::RgbImage rgb;
    rgb.resize(16, 16);
    std::vector<uint8_t> want;
    for (int i = 0; i < 256; ++i) {
        const uint8_t e = uint8_t(i * 37 + 11);
        want.push_back(e);
        rgb.pixels[size_t(i)] = {pal8[3 * e], pal8[3 * e + 1], pal8[3 * e + 2]};
    }
    std::string error;
    ASSERT_TRUE(host::writePng(dir / "in.png", rgb, error)) << error;
    // The palette as a scene's .pal (6-bit), as 8-bit values, and as a PCX's trailer.
    hosttest::writeBytes(dir / "six.pal", pal6);
    hosttest::writeBytes(dir / "eight.pal", pal8);
    // A 2 x 1 PCX: header, one line of two pixels, then the trailer.
    std::vector<uint8_t> holder(128, 0);
    holder[0] = 10, holder[1] = 5, holder[2] = 1, holder[3] = 8, holder[8] = 1, holder[65] = 1,
    holder[66] = 2;
    holder.insert(holder.end(), {0xC2, 0, 12});
    holder.insert(holder.end(), pal8.begin(), pal8.end());
    hosttest::writeBytes(dir / "holder.pcx", holder);
    for (const char* source : {"six.pal", "eight.pal", "holder.pcx"}) {
        SCOPED_TRACE(source);
        for (bool dither : {false, true}) {
            std::vector<std::string> options = {"--palette", dir / source};
            if (dither) options.push_back("--dither");
            Result r = png2pcx(dir / "in.png", dir / "out.pcx", options);
            ASSERT_EQ(r.status, 0) << r.err;
            Pcx out = readPcx(hosttest::readBytes(dir / "out.pcx"));
            EXPECT_EQ(out.pixels, want);
            EXPECT_EQ(out.palette, pal8);
        }
    }
}

TEST(Png2Pcx, DitherMixesTheNearestEntriesToTheColourBetweenThem) {
    TempDir dir;
    // Black and white, everything else a far-off red: a grey of 3/4 white
    // is white without the dither, and three white pixels in four with it.
    std::vector<uint8_t> pal(768, 0);
    for (int i = 2; i < 256; ++i) pal[size_t(3 * i)] = 255;
    pal[3] = pal[4] = pal[5] = 255;
    hosttest::writeBytes(dir / "bw.pal", pal);
    host::RgbImage grey;
    grey.resize(64, 64);
    for (pc::Rgb& p : grey.pixels) p = {191, 191, 191};
    std::string error;
    ASSERT_TRUE(host::writePng(dir / "grey.png", grey, error)) << error;
    for (bool dither : {false, true}) {
        SCOPED_TRACE(dither);
        std::vector<std::string> options = {"--palette", dir / "bw.pal"};
        if (dither) options.push_back("--dither");
        ASSERT_EQ(png2pcx(dir / "grey.png", dir / "out.pcx", options).status, 0);
        Pcx out = readPcx(hosttest::readBytes(dir / "out.pcx"));
        ASSERT_EQ(out.pixels.size(), 64u * 64u);
        // Every 8 x 8 block holds its share of white, none another colour.
        for (int by = 0; by < 8; ++by)
            for (int bx = 0; bx < 8; ++bx) {
                int white = 0, other = 0;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        const uint8_t e = out.pixels[size_t((by * 8 + y) * 64 + bx * 8 + x)];
                        white += e == 1;
                        other += e > 1;
                    }
                EXPECT_EQ(other, 0);
                if (dither)
                    EXPECT_NEAR(white, 48, 4) << "block " << bx << "," << by;
                else
                    EXPECT_EQ(white, 64);
            }
    }
}

TEST(Png2Pcx, RefusesAPaletteFileThatIsNone) {
    TempDir dir;
    host::RgbImage one;
    one.resize(1, 1);
    std::string error;
    ASSERT_TRUE(host::writePng(dir / "in.png", one, error)) << error;
    hosttest::writeBytes(dir / "short.pal", std::vector<uint8_t>(767, 1));
    std::vector<uint8_t> notPcx(2000, 0);
    hosttest::writeBytes(dir / "plain.pcx", notPcx);
    const struct {
        std::vector<std::string> options;
        int status;
        std::string says;
    } cases[] = {
        {{"--palette", dir / "short.pal"}, 2, "short.pal is neither a palette of 768 bytes nor a PCX"},
        {{"--palette", dir / "plain.pcx"}, 2, "plain.pcx is neither"},
        {{"--palette", dir / "none.pal"}, 2, "cannot open " + (dir / "none.pal")},
        {{"--palette"}, 2, "usage: vgaassets png2pcx [--palette FILE] [--dither] IN.png OUT.pcx"},
        {{"--sharpen"}, 2, "usage:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        Result r = png2pcx(dir / "in.png", dir / "out.pcx", c.options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.pcx"));
    }
}

// The PCX is written as vgademo writes its outputs: a file it replaces
// keeps its bytes when the write fails, a device stays, and an output that
// names an input is refused.
TEST(Png2Pcx, NeverDestroysWhatItNames) {
    TempDir dir;
    host::RgbImage one;
    one.resize(1, 1);
    std::string error;
    ASSERT_TRUE(host::writePng(dir / "in.png", one, error)) << error;
    const std::vector<uint8_t> png = hosttest::readBytes(dir / "in.png");
    hosttest::writeBytes(dir / "old.pcx", std::vector<uint8_t>(3000, 7));
    hosttest::writeBytes(dir / "pal.pal", std::vector<uint8_t>(768, 1));

    // A full disk (a file size limit of 0, its signal ignored).
    Result full = png2pcx(dir / "in.png", dir / "old.pcx", {}, hosttest::kFullDisk);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("cannot write '" + (dir / "old.pcx") + "': File too large"), std::string::npos)
        << full.err;
    EXPECT_EQ(hosttest::readBytes(dir / "old.pcx"), std::vector<uint8_t>(3000, 7));
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3u) << "no temporary file is left behind";

    for (const auto& [options, out] : {std::pair{std::vector<std::string>{}, dir / "in.png"},
                                       std::pair{std::vector<std::string>{"--palette", dir / "pal.pal"},
                                                 dir / "./pal.pal"}}) {
        Result same = png2pcx(dir / "in.png", out, options);
        EXPECT_EQ(same.status, 2);
        EXPECT_NE(same.err.find("an output must not overwrite an input"), std::string::npos) << same.err;
    }
    EXPECT_EQ(hosttest::readBytes(dir / "in.png"), png);
    EXPECT_EQ(hosttest::readBytes(dir / "pal.pal"), std::vector<uint8_t>(768, 1));

    if (hosttest::makeDeviceNode(dir / "full", 1, 7)) {
        Result device = png2pcx(dir / "in.png", dir / "full");
        EXPECT_EQ(device.status, 1);
        EXPECT_NE(device.err.find("No space left on device"), std::string::npos) << device.err;
        EXPECT_TRUE(hosttest::isDeviceNode(dir / "full", 1, 7));
    }
}

}  // namespace

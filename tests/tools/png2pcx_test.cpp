// vgaassets png2pcx on PNGs of a few bytes that declare far more than they
// hold: refused with a message and status 1, before anything large is
// allocated. Run under a 1 GiB address-space limit where the build allows
// one; AddressSanitizer reserves far more than that for itself, so there no
// single allocation may pass 256 MiB instead.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/png_writer.h"
#include "host/temp_dir.h"

namespace {

using hosttest::TempDir;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

struct Result {
    int status = -1;
    std::string err;
};

Result png2pcx(const std::string& in, const std::string& out) {
    TempDir scratch;
    const std::string limit =
        kAsan ? "ASAN_OPTIONS=$ASAN_OPTIONS:max_allocation_size_mb=256 " : "ulimit -v 1048576; ";
    const std::string cmd = limit + "exec '" VGAASSETS_PATH "' png2pcx '" + in + "' '" + out +
                            "' >/dev/null 2>'" + scratch / "err" + "'";
    Result r;
    int raw = std::system(("sh -c \"" + cmd + "\"").c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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

}  // namespace

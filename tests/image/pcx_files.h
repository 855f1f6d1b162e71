// Building PCX files for the loader tests: a header, hand-made stream bytes
// and an optional palette trailer, written to a scratch directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace pcxtest {

using Bytes = std::vector<uint8_t>;

// 128-byte header: manufacturer 10, version 5, RLE, 8 bits, one plane.
inline Bytes header(int width = 320, int height = 200) {
    Bytes h(128, 0);
    h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;
    h[8] = uint8_t(width - 1), h[9] = uint8_t((width - 1) >> 8);
    h[10] = uint8_t(height - 1), h[11] = uint8_t((height - 1) >> 8);
    h[65] = 1;
    h[66] = uint8_t(width), h[67] = uint8_t(width >> 8);
    return h;
}

// Appends `count` pixels of `value` as runs of at most 63.
inline void run(Bytes& b, uint8_t value, uint32_t count) {
    while (count > 0) {
        uint32_t n = count > 63 ? 63 : count;
        if (n == 1 && value < 0xC0)
            b.push_back(value);
        else
            b.push_back(uint8_t(0xC0 | n)), b.push_back(value);
        count -= n;
    }
}

// Appends single pixels, each escaped as a one-pixel run where needed.
inline void literal(Bytes& b, const Bytes& pixels) {
    for (uint8_t p : pixels) run(b, p, 1);
}

// 0x0C and 768 palette bytes.
inline void trailer(Bytes& b, const Bytes& palette) {
    b.push_back(12);
    b.insert(b.end(), palette.begin(), palette.end());
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A private scratch directory, removed at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vgakit-pcx-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    const std::string& path() const { return dir_; }
    std::string file(const std::string& name) const { return dir_ + "/" + name; }
    std::string write(const std::string& name, const Bytes& bytes) const {
        std::string p = file(name);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (f) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return p;
    }

private:
    std::string dir_;
};

}  // namespace pcxtest

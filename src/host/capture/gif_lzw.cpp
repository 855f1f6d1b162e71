#include "host/capture/gif_lzw.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

constexpr int kMaxCode = 4095;    // codes are at most 12 bits
constexpr int kTableBits = 14;    // four slots a code: probes stay short
constexpr uint32_t kEmpty = ~0u;  // no string has every bit set
// A full table is judged by windows of this many pixels, and cleared when
// one costs this many times what a fresh table's fill did. Measured over the
// scenes' demonstrations: a clear as soon as the table is full gave files
// 3 % larger in all, 13 % for the scroller's glides.
constexpr size_t kWindow = 256;
constexpr double kWorseBy = 1.3;

uint32_t slotOf(uint32_t key) { return (key * 0x9E3779B1u) >> (32 - kTableBits); }

// Codes packed from the lowest bit up, as GIF has them, into room made
// beforehand: a code takes at most 12 bits, and there are at most a few more
// codes than pixels.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : start_(out), out_(out) {}
    void put(uint32_t code, int bits) {
        acc_ |= uint64_t(code) << used_;
        used_ += bits;
        if (used_ >= 32) {
            std::memcpy(out_, &acc_, 4);  // little-endian, as the stream is
            out_ += 4;
            acc_ >>= 32;
            used_ -= 32;
        }
    }
    size_t size() const { return size_t(out_ - start_) * 8 + size_t(used_); }
    size_t finish() {
        for (; used_ > 0; used_ -= 8, acc_ >>= 8) *out_++ = uint8_t(acc_);
        return size_t(out_ - start_);
    }

private:
    uint8_t* start_;
    uint8_t* out_;
    uint64_t acc_ = 0;
    int used_ = 0;
};

}  // namespace

GifLzw::GifLzw() : table_(size_t(1) << kTableBits, kEmpty) {}

int GifLzw::codeSizeFor(const uint8_t* pixels, size_t n) {
    uint8_t top = 0;
    for (size_t i = 0; i < n; ++i) top |= pixels[i];
    int bits = 2;
    while (bits < 8 && (top >> bits) != 0) ++bits;
    return bits;
}

void GifLzw::reset() { std::fill(table_.begin(), table_.end(), kEmpty); }

void GifLzw::encode(const uint8_t* pixels, size_t n, int codeSize, std::vector<uint8_t>& out) {
    const uint32_t clear = 1u << codeSize;
    codes_.resize(2 * n + 16);
    BitWriter bits(codes_.data());
    int width = codeSize + 1;
    uint32_t last = clear + 1;  // the last code given out: none yet past the end code
    // Where the table was last cleared, and where the window of pixels that
    // a full table is judged by began, as (pixel, bits written).
    size_t cyclePixel = 0, cycleBits = 0, windowPixel = 0, windowBits = 0;
    double cycleRate = 0;  // bits a pixel from the clear until the table filled
    auto restart = [&](size_t at) {
        bits.put(clear, width);
        reset();
        width = codeSize + 1;
        last = clear + 1;
        cyclePixel = at;
        cycleBits = bits.size();
    };
    reset();
    bits.put(clear, width);
    uint32_t prefix = pixels[0];
    for (size_t i = 1; i < n; ++i) {
        const uint32_t key = prefix << 8 | pixels[i];
        uint32_t slot = slotOf(key);
        uint32_t entry;
        while ((entry = table_[slot]) != kEmpty && entry >> 12 != key)
            slot = (slot + 1) & ((1u << kTableBits) - 1);
        if (entry != kEmpty) {
            prefix = entry & 0xFFF;
            continue;
        }
        bits.put(prefix, width);
        prefix = pixels[i];
        if (last < kMaxCode) {
            table_[slot] = key << 12 | ++last;
            // The decoder, an entry behind, widens its codes when it gives out
            // the one that needs the extra bit: so must the codes after it here.
            if (last >= (1u << width)) ++width;
            if (last == kMaxCode) {
                cycleRate = double(bits.size() - cycleBits) / double(i - cyclePixel);
                windowPixel = i;
                windowBits = bits.size();
            }
            continue;
        }
        // A full table goes on as it is while it codes the picture as well
        // as a table built afresh does on average, learning included (a
        // clear at once throws away strings a picture that goes on alike
        // would find again); once a window of pixels costs more, it is
        // cleared.
        if (i - windowPixel >= kWindow) {
            const double rate = double(bits.size() - windowBits) / double(i - windowPixel);
            windowPixel = i;
            windowBits = bits.size();
            if (rate > cycleRate * kWorseBy) restart(i);
        }
    }
    bits.put(prefix, width);
    // A clear before the end code, so that its width is the initial one
    // whatever a decoder made of the table's last entry.
    bits.put(clear, width);
    bits.put(clear + 1, codeSize + 1);
    codes_.resize(bits.finish());

    out.push_back(uint8_t(codeSize));
    for (size_t at = 0; at < codes_.size(); at += 255) {
        const size_t len = std::min<size_t>(255, codes_.size() - at);
        out.push_back(uint8_t(len));
        out.insert(out.end(), codes_.begin() + ptrdiff_t(at), codes_.begin() + ptrdiff_t(at + len));
    }
    out.push_back(0);
}

}  // namespace host

// PCX readers: the palette trailer into palette arrays, and the picture data
// into linear memory or into planar video memory.
//
// The picture loaders never look at the picture's size. From byte 128 they
// decode the whole rest of the file as one run-length stream, up to a fixed
// limit of stored pixels, so the palette trailer (0x0C and 768 bytes) is
// decoded as picture data too and lands behind the picture when the limit
// leaves room for it.
#include "image/loadpic.h"

#include <cstdio>

#include "core/error.h"
#include "core/vgaregs.h"
#include "dos/accel.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr uint8_t kManufacturer = 10;
constexpr uint8_t kVersion = 5;
constexpr uint8_t kPaletteMarker = 12;
constexpr long kTrailerSize = 769;  // marker and 256 RGB triples

constexpr uint32_t kLinearLimit = 65535;   // bytes, one short of a whole segment
constexpr uint32_t kPlanarLimit = 128000;  // pixels: 400 rows of 320

constexpr uint16_t SC_ALLPLANES = 0x0F00 | SC_MAPMASK;  // Map Mask = all four planes

// The stream is read a byte at a time from the stdio buffer; the unlocked
// form keeps that to a pointer bump per byte.
inline int nextByte(std::FILE* f) { return getc_unlocked(f); }

// Reads the 128-byte header in one read and says whether it is a picture
// these readers accept (manufacturer 10, version 5). A file too short to
// hold those two bytes is not one.
bool readHeader(std::FILE* f) {
    uint8_t header[kHeaderSize] = {};
    size_t got = std::fread(header, 1, kHeaderSize, f);
    return got >= 2 && header[0] == kManufacturer && header[1] == kVersion;
}

// Opens a picture for one of the loaders; does not return when the file is
// missing or not accepted (escapeFailure, with the file closed first).
std::FILE* openPicture(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) escapeFailure(".pcx not exits");
    if (!readHeader(f)) {
        std::fclose(f);
        escapeFailure("pcx exists but not pcx or not 256color");
    }
    std::fseek(f, kHeaderSize, SEEK_SET);
    return f;
}

// Decodes the stream from the file position to end of file or until `limit`
// pixels have been stored, calling store(value) for a single pixel and
// storeRun(value, count) for a run of count alike (count may be 0), which
// must store as count calls of store would. A run code whose value byte is
// missing (the file ends right after it) stores nothing.
template <class Store, class StoreRun>
void decodeStream(std::FILE* f, uint32_t limit, Store store, StoreRun storeRun) {
    uint32_t stored = 0;
    while (stored < limit) {
        int c = nextByte(f);
        if (c == EOF) return;
        // Most bytes of a picture are pixels of their own.
        if ((c & 0xC0) != 0xC0) [[likely]] {
            store(uint8_t(c));
            ++stored;
            continue;
        }
        uint32_t count = uint32_t(c) & 0x3F;
        int value = nextByte(f);
        if (value == EOF) return;
        if (count > limit - stored) count = limit - stored;
        storeRun(uint8_t(value), count);
        stored += count;
    }
}

// The planar loader's pixels: put(v) selects the plane of pixel x with one
// Map Mask write and stores v at byte x / 4 of the row, the next row five
// segments on after pixel 319. The pixels are gathered and stored a batch
// at a time, taken whole by the machine where it can; flush stores what is
// gathered.
class PlanarRows {
public:
    explicit PlanarRows(uint16_t rowSeg) : rowSeg_(rowSeg) {}
    void put(uint8_t v) {
        batch_[n_++] = v;
        if (n_ == kBatch) flush();
    }
    void flush() {
        const uint32_t n = n_;
        n_ = 0;
        if (n == 0) return;
        if (dos::accel::planarPixels(rowSeg_, x_, kRow, batch_, n)) {
            rowSeg_ = uint16_t(rowSeg_ + kRowSegments * ((x_ + n) / kRow));
            x_ = uint16_t((x_ + n) % kRow);
            return;
        }
        for (uint32_t i = 0; i < n; ++i) {
            dos::outport(SC_INDEX, uint16_t((0x100u << (x_ & 3)) | SC_MAPMASK));
            dos::pokeb(rowSeg_, uint16_t(x_ >> 2), batch_[i]);
            if (++x_ == kRow) {
                x_ = 0;
                rowSeg_ = uint16_t(rowSeg_ + kRowSegments);
            }
        }
    }

private:
    // A batch's virtual time, about 0.3 ms, leaves most batches clear of the
    // next retrace or tick.
    static constexpr uint32_t kBatch = 256;
    static constexpr uint16_t kRow = 320, kRowSegments = kRow / 64;
    uint8_t batch_[kBatch];
    uint32_t n_ = 0;
    uint16_t rowSeg_, x_ = 0;
};

}  // namespace

// Reads the 256-entry palette at the end of a PCX file into the three arrays
// as 6-bit values (each byte shifted right by two, no rounding).
// Returns 1 on success; 0, with the arrays untouched, when the file cannot be
// opened, its header is not 10/5, it is too short to hold the trailer, or the
// byte 769 from the end is not 12. Never ends the program; no port access.
int GetPcxPal(const char* name, dos::FarPtr red, dos::FarPtr green, dos::FarPtr blue) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return 0;
    int ok = 0;
    uint8_t palette[768];
    if (readHeader(f) && std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) >= kTrailerSize &&
        std::fseek(f, -kTrailerSize, SEEK_END) == 0 && nextByte(f) == kPaletteMarker) {
        // The size check above means all 768 bytes are there.
        for (uint8_t& b : palette) b = uint8_t(nextByte(f));
        for (int i = 0; i < 256; ++i) {
            dos::pokeb(red + i, uint8_t(palette[3 * i] >> 2));
            dos::pokeb(green + i, uint8_t(palette[3 * i + 1] >> 2));
            dos::pokeb(blue + i, uint8_t(palette[3 * i + 2] >> 2));
        }
        ok = 1;
    }
    std::fclose(f);
    return ok;
}

// Decodes a PCX file into memory from seg:off on, one byte per pixel, the
// offset advancing and wrapping within the segment; at most 65,535 bytes.
// The caller provides room for the whole limit. Leaves the Map Mask at all
// four planes (sequencer index 2). Ends the program through escape when the
// file is missing or not a version-5 PCX.
void LoadPcx2(const char* name, uint16_t seg, uint16_t off) {
    std::FILE* f = openPicture(name);
    const auto store = [&](uint8_t v) { dos::pokeb(seg, off++, v); };
    decodeStream(f, kLinearLimit, store, [&](uint8_t v, uint32_t count) {
        if (dos::accel::ramFill(dos::MK_FP(seg, off), v, count)) {
            off = uint16_t(off + count);
            return;
        }
        for (uint32_t i = 0; i < count; ++i) store(v);
    });
    dos::outport(SC_INDEX, SC_ALLPLANES);
    std::fclose(f);
}

// LoadPcx2 at offset 0 of seg.
void LoadPcx(const char* name, uint16_t seg) { LoadPcx2(name, seg, 0); }

// Decodes a PCX file into unchained video memory as rows of 320 pixels from
// row segment rowSeg on (each row 5 segments after the last), pixel x of a
// row in plane x mod 4 at byte x / 4; at most 128,000 pixels (400 rows).
// Selects the plane with one Map Mask write per pixel and leaves the Map
// Mask at all four planes with the sequencer index at 2. Expects write mode 0
// and a Bit Mask of 0xFF. Ends the program through escape when the file is
// missing or not a version-5 PCX.
void pLoadPcx(const char* name, uint16_t rowSeg) {
    std::FILE* f = openPicture(name);
    PlanarRows rows{rowSeg};
    decodeStream(
        f, kPlanarLimit, [&](uint8_t v) { rows.put(v); },
        [&](uint8_t v, uint32_t count) {
            for (uint32_t i = 0; i < count; ++i) rows.put(v);
        });
    rows.flush();
    dos::outport(SC_INDEX, SC_ALLPLANES);
    std::fclose(f);
}

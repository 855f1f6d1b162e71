#include "host/debug/state_file.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "host/keys/quote.h"
#include "pc/snapshot.h"

namespace host {

namespace {

constexpr uint8_t kSignature[8] = {'V', 'G', 'A', 'S', 'T', 'A', 'T', 'E'};
constexpr size_t kPage = 4096;
constexpr size_t kMaxSnapshotBytes = size_t(8) << 20;
constexpr size_t kEventBytes = 10;  // frame, make code, flags

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

uint32_t crc(const uint8_t* data, size_t n) {
    uLong c = crc32(0L, Z_NULL, 0);
    while (n) {
        const uInt chunk = uInt(std::min<size_t>(n, 1u << 30));
        c = crc32(c, data, chunk);
        data += chunk;
        n -= chunk;
    }
    return uint32_t(c);
}

bool zeros(const uint8_t* p, size_t n) {
    static const uint8_t kZeros[kPage] = {};
    return std::memcmp(p, kZeros, n) == 0;
}

// Reads the fields in order; every read checks that the bytes are there.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), end_(p + n) {}
    bool have(size_t n) const { return size_t(end_ - p_) >= n; }
    size_t left() const { return size_t(end_ - p_); }
    bool u8(uint8_t& v) {
        if (!have(1)) return false;
        v = *p_++;
        return true;
    }
    bool u16(uint16_t& v) {
        if (!have(2)) return false;
        v = uint16_t(p_[0] | p_[1] << 8);
        p_ += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (!have(4)) return false;
        v = uint32_t(p_[0]) | uint32_t(p_[1]) << 8 | uint32_t(p_[2]) << 16 | uint32_t(p_[3]) << 24;
        p_ += 4;
        return true;
    }
    bool u64(uint64_t& v) {
        uint32_t lo, hi;
        if (!u32(lo) || !u32(hi)) return false;
        v = uint64_t(hi) << 32 | lo;
        return true;
    }
    const uint8_t* take(size_t n) {
        if (!have(n)) return nullptr;
        const uint8_t* p = p_;
        p_ += n;
        return p;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace

std::vector<uint8_t> encodeState(const SavedState& s) {
    std::vector<uint8_t> out(kSignature, kSignature + sizeof kSignature);
    put32(out, kStateFormat);
    put32(out, pc::snapshot::kFormat);
    put64(out, s.frame);
    out.push_back(uint8_t(s.scene.size()));
    out.insert(out.end(), s.scene.begin(), s.scene.end());
    put32(out, uint32_t(s.keys.size()));
    for (const KeyEvent& e : s.keys) {
        put64(out, e.frame);
        out.push_back(e.key.make);
        out.push_back(uint8_t((e.key.extended ? 1 : 0) | (e.down ? 2 : 0)));
    }
    // The snapshot: its size, a bit a page (set: stored), the stored pages.
    const size_t n = s.machine.size(), pages = (n + kPage - 1) / kPage;
    put32(out, uint32_t(n));
    const size_t bitmap = out.size();
    out.resize(out.size() + (pages + 7) / 8);
    for (size_t p = 0; p < pages; ++p) {
        const uint8_t* page = s.machine.data() + p * kPage;
        const size_t bytes = std::min(kPage, n - p * kPage);
        if (zeros(page, bytes)) continue;
        out[bitmap + p / 8] |= uint8_t(1 << (p % 8));
        out.insert(out.end(), page, page + bytes);
    }
    put32(out, crc(out.data(), out.size()));
    return out;
}

bool decodeState(const uint8_t* data, size_t size, SavedState& out, std::string& error) {
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        error = "it is not a vgademo state file";
        return false;
    }
    Reader r(data + sizeof kSignature, size - sizeof kSignature);
    uint32_t format = 0, snapshotFormat = 0;
    if (!r.u32(format) || !r.u32(snapshotFormat)) {
        error = "it is cut short";
        return false;
    }
    if (format != kStateFormat || snapshotFormat != pc::snapshot::kFormat) {
        const bool older = format < kStateFormat || (format == kStateFormat && snapshotFormat < pc::snapshot::kFormat);
        error = std::string("it was written by ") + (older ? "an older" : "a newer") +
                " vgademo (state format " + std::to_string(format) + "." + std::to_string(snapshotFormat) +
                "; this one reads " + std::to_string(kStateFormat) + "." + std::to_string(pc::snapshot::kFormat) +
                ")";
        return false;
    }
    if (size < sizeof kSignature + 12 || crc(data, size - 4) != [&] {
            const uint8_t* t = data + size - 4;
            return uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
        }()) {
        error = "it is damaged or cut short (its checksum does not match)";
        return false;
    }
    r = Reader(data + sizeof kSignature + 8, size - sizeof kSignature - 8 - 4);
    auto damaged = [&](const char* what) {
        error = std::string("it is damaged (") + what + ")";
        return false;
    };
    SavedState s;
    uint8_t nameLength = 0;
    if (!r.u64(s.frame) || !r.u8(nameLength)) return damaged("no frame or scene");
    if (s.frame > kMaxScriptFrame) return damaged("its frame is out of range");
    const uint8_t* name = nameLength <= kMaxStateSceneName ? r.take(nameLength) : nullptr;
    if (!name || nameLength == 0) return damaged("its scene's name");
    s.scene.assign(reinterpret_cast<const char*>(name), nameLength);
    uint32_t count = 0;
    if (!r.u32(count) || count > r.left() / kEventBytes) return damaged("its key events");
    s.keys.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        KeyEvent e{};
        uint8_t flags = 0;
        r.u64(e.frame);
        r.u8(e.key.make);
        r.u8(flags);
        e.key.extended = flags & 1;
        e.down = flags & 2;
        if (e.key.make == 0 || e.key.make > 0x7F || flags > 3 || e.frame > s.frame ||
            (i > 0 && e.frame < s.keys.back().frame))
            return damaged("a key event");
        s.keys.push_back(e);
    }
    uint32_t n = 0;
    if (!r.u32(n) || n > kMaxSnapshotBytes) return damaged("its snapshot's size");
    const size_t pages = (size_t(n) + kPage - 1) / kPage;
    const uint8_t* bitmap = r.take((pages + 7) / 8);
    if (!bitmap) return damaged("its snapshot");
    if (pages % 8 && bitmap[pages / 8] >> (pages % 8)) return damaged("its snapshot's pages");
    s.machine.assign(n, 0);
    for (size_t p = 0; p < pages; ++p) {
        if (!(bitmap[p / 8] >> (p % 8) & 1)) continue;
        const size_t bytes = std::min(kPage, size_t(n) - p * kPage);
        const uint8_t* page = r.take(bytes);
        // A page of zeros is never stored, so that a state has one form.
        if (!page || zeros(page, bytes)) return damaged("its snapshot's pages");
        std::memcpy(s.machine.data() + p * kPage, page, bytes);
    }
    if (r.left() != 0) return damaged("bytes past its snapshot");
    out = std::move(s);
    return true;
}

bool readStateFile(const std::string& path, SavedState& out, std::string& error) {
    std::error_code ec;
    const auto fail = [&](const std::string& why) {
        error = "cannot load the state " + quotePath(path) + ": " + why;
        return false;
    };
    if (std::filesystem::is_directory(path, ec)) return fail("it is a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    std::vector<uint8_t> bytes;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buf, buf + in.gcount());
        if (bytes.size() > kMaxStateFileBytes)
            return fail("it is larger than " + std::to_string(kMaxStateFileBytes >> 20) +
                        " MiB, which no state is");
    }
    if (in.bad()) return fail(std::strerror(errno));
    std::string why;
    if (!decodeState(bytes.data(), bytes.size(), out, why)) return fail(why);
    return true;
}

}  // namespace host

// The machine's snapshot (snapshot.h): a short header, then each unit's
// part as its number, its length and its bytes, in a fixed order.
#include "pc/snapshot.h"

#include <cstdio>

#include "pc/snapshot_parts.h"

namespace pc::snapshot {

namespace {

// Serialises the machine into one byte vector and explains in words how such a vector differs from
// the machine now. Writer frames what each unit appends, and split undoes that framing into spans
// that point into the buffer. A comparison takes a fresh snapshot and tries plain byte equality
// first; only on a mismatch does it split both sides and describe the first part that differs.
// Taking and splitting must agree on the order of the parts, since split accepts a part only at
// its own index.
constexpr uint8_t kMagic[4] = {'P', 'C', 'S', 'N'};
constexpr size_t kHeader = 8;  // magic, format

const char* partName(Part p) {
    switch (p) {
        case Part::Clock:
            return "the clock";
        case Part::Beam:
            return "the beam's timing";
        case Part::Ram:
            return "RAM";
        case Part::VideoMemory:
            return "video memory";
        case Part::Adapter:
            return "the adapter's registers";
        case Part::Keyboard:
            return "the keyboard";
        case Part::InterruptController:
            return "the interrupt controller";
        case Part::Bios:
            return "the BIOS's keyboard state";
        case Part::Heap:
            return "the far heap";
        case Part::Polls:
            return "the poll-loop recognition";
        case Part::Console:
            return "the console output";
        default:
            return "an unknown part";
    }
}

// Each byte is widened before its shift, so a top byte of 0x80 or more does not shift into an
// int's sign bit.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

// A view into a snapshot's buffer, valid only while that buffer lives unchanged.
struct Span {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// The parts of a snapshot by number; false when its framing is broken.
bool split(const uint8_t* data, size_t size, Span (&parts)[size_t(Part::Count)], std::string& why) {
    // The size test comes first, so that a shorter input is never read for its magic or format.
    if (size < kHeader || std::memcmp(data, kMagic, 4) != 0) {
        why = "it is not a machine snapshot";
        return false;
    }
    if (le32(data + 4) != kFormat) {
        why = "it is of snapshot format " + std::to_string(le32(data + 4)) + ", this machine's is " +
              std::to_string(kFormat);
        return false;
    }
    size_t at = kHeader;
    for (size_t i = 0; i < size_t(Part::Count); ++i) {
        // A part opens with five bytes, its number and a 32-bit length. Since at never passes
        // size, the subtraction cannot wrap.
        if (size - at < 5 || data[at] != i) {
            why = "it is cut short or damaged before " + std::string(partName(Part(i)));
            return false;
        }
        const size_t n = le32(data + at + 1);
        at += 5;
        // Compared with what is left rather than as at + n, which a huge length could overflow.
        if (n > size - at) {
            why = "it is cut short in " + std::string(partName(Part(i)));
            return false;
        }
        parts[i] = {data + at, n};
        at += n;
    }
    if (at != size) {
        why = "it has bytes past its last part";
        return false;
    }
    return true;
}

std::string hex(uint64_t v, int digits) {
    char s[24];
    std::snprintf(s, sizeof s, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return s;
}

// The first difference within a part of equal length, in words.
std::string describe(Part p, const Span& now, const Span& then) {
    // The scan has no bound: the caller must already know that the two spans have equal sizes and
    // differ somewhere.
    size_t i = 0;
    while (now.data[i] == then.data[i]) ++i;
    const std::string held = " holds " + hex(now.data[i], 2) + ", the snapshot " + hex(then.data[i], 2);
    switch (p) {
        case Part::Ram:
            return "RAM at " + hex(i, 5) + held;
        case Part::VideoMemory:
            // Four planes are interleaved by address: byte 4661 of the part is plane 1 of address
            // 0x048D.
            return "video memory at plane " + std::to_string(i % 4) + " address " + hex(i / 4, 4) + held;
        case Part::Clock:
            if (i < 8)
                return "the clock is at " + std::to_string(le64(now.data)) + " ns, the snapshot's at " +
                       std::to_string(le64(then.data)) + " ns";
            if (i < 16)
                return "the machine is at frame " + std::to_string(le64(now.data + 8)) + ", the snapshot at " +
                       std::to_string(le64(then.data + 8));
            [[fallthrough]];
        default:
            return "a difference in " + std::string(partName(p)) + " (byte " + std::to_string(i) + " of its part)";
    }
}

}  // namespace

// Closes the part before it, if one is open, so callers need end() only after the last part.
void Writer::part(Part p) {
    end();
    out_.push_back(uint8_t(p));
    lengthAt_ = out_.size();
    put(uint32_t(0));
}

void Writer::end() {
    if (lengthAt_ == SIZE_MAX) return;
    // The length leaves out its own four bytes: with lengthAt_ at 9 and 113 bytes written, it is
    // 100.
    const uint32_t n = uint32_t(out_.size() - lengthAt_ - 4);
    for (size_t i = 0; i < 4; ++i) out_[lengthAt_ + i] = uint8_t(n >> (8 * i));
    lengthAt_ = SIZE_MAX;
}

void take(std::vector<uint8_t>& out) {
    out.clear();
    // Only a size hint that spares regrowth; a longer snapshot still fits.
    out.reserve(kHeader + 5 * size_t(Part::Count) + (1u << 20) + (1u << 18) + 4096);
    Writer w(out);
    for (uint8_t b : kMagic) w.put(b);
    w.put(kFormat);
    w.part(Part::Clock);
    clockPart(w);
    w.part(Part::Beam);
    beamPart(w);
    w.part(Part::Ram);
    ramPart(w);
    w.part(Part::VideoMemory);
    videoPart(w);
    w.part(Part::Adapter);
    adapterPart(w);
    w.part(Part::Keyboard);
    keyboardPart(w);
    w.part(Part::InterruptController);
    picPart(w);
    w.part(Part::Bios);
    biosPart(w);
    w.part(Part::Heap);
    heapPart(w);
    w.part(Part::Polls);
    // Two units share this part: with no part() call between them, one length covers both.
    memoryPollsPart(w);
    busPollsPart(w);
    w.part(Part::Console);
    consolePart(w);
    // Fills in the console part's length, which would otherwise stay 0.
    w.end();
}

std::vector<uint8_t> take() {
    std::vector<uint8_t> out;
    take(out);
    return out;
}

std::string difference(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> now = take();
    if (size == now.size() && std::memcmp(data, now.data(), size) == 0) return {};
    Span mine[size_t(Part::Count)], theirs[size_t(Part::Count)];
    std::string why;
    if (!split(now.data(), now.size(), mine, why)) return "the machine's own snapshot is broken: " + why;
    if (!split(data, size, theirs, why)) return "the snapshot cannot be compared: " + why;
    // Parts are tried in snapshot order and the first mismatch is returned, so a clock difference
    // hides one in RAM.
    for (size_t i = 0; i < size_t(Part::Count); ++i) {
        const Span &a = mine[i], &b = theirs[i];
        // Settles unequal sizes before the memcmp, which reads a.size bytes from both.
        if (a.size != b.size) return "a difference in the size of " + std::string(partName(Part(i)));
        if (std::memcmp(a.data, b.data, a.size) != 0) return describe(Part(i), a, b);
    }
    return "the snapshot differs";  // not reached: equal parts make equal bytes
}

}  // namespace pc::snapshot

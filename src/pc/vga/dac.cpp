// The DAC: 256 entries of three 6-bit components behind a PEL mask.
//
// As on the adapter's DAC, one PEL address register and one three-byte
// holding register serve both directions; the two index ports only say which
// way the next triples go:
//   - Writing a read index n (0x3C7) loads entry n into the holding register
//     and moves the address on to n + 1 at once. Reads of 0x3C9 return the
//     held red, green and blue; after the third the next entry is loaded and
//     the address moves on again.
//   - Writing a write index n (0x3C8) sets the address to n. Writes of 0x3C9
//     fill the holding register; the third stores it into entry n, and the
//     address moves on.
//   - Reading 0x3C8 returns the address register: n after a write index n,
//     n + 1 after a read index n (the entry being read is the one before).
//   - Reading 0x3C7 returns the DAC state: 0x03 after a read index was
//     written, 0x00 after a write index; bits 2-7 read 0.
//   - Writing either index starts a new triple at red: components written
//     before it, short of a whole triple, are dropped and change no entry.
// The address wraps from 255 to 0.
#include <algorithm>
#include <cstring>

#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::vga::detail {

Dac dacUnit;
uint64_t dacChanged[4] = {~0ull, ~0ull, ~0ull, ~0ull};
uint64_t dacWritten[4] = {};

namespace {

void changed(uint8_t entry) {
    dacChanged[entry >> 6] |= 1ull << (entry & 63);
    dacWritten[entry >> 6] |= 1ull << (entry & 63);
}
// Entries first to first + n - 1 (n <= 256 - first), a word of marks at a
// time: a mark an entry makes each one wait for the last store to the word.
void changedRun(uint32_t first, uint32_t n) {
    for (uint32_t a = first, end = first + n; a < end;) {
        const uint32_t word = a >> 6, from = a & 63, to = std::min<uint32_t>(end - (a & ~63u), 64);
        const uint64_t upTo = to == 64 ? ~0ull : (1ull << to) - 1;
        dacChanged[word] |= upTo & ~((1ull << from) - 1);
        dacWritten[word] |= upTo & ~((1ull << from) - 1);
        a = (a & ~63u) + to;
    }
}
void allChanged() {
    for (uint64_t& bits : dacChanged) bits = ~0ull;
}

void loadHold(Dac& d) {
    for (int c = 0; c < 3; ++c) d.hold[c] = d.rgb[d.address][c];
    ++d.address;  // uint8_t: 255 wraps to 0
}

}  // namespace

// Reads one of the DAC ports (0x3C6-0x3C9).
uint8_t dacPortIn(uint16_t port) {
    Dac& d = dacUnit;
    switch (port) {
        case 0x3C6:
            return d.pelMask;
        case 0x3C7:
            return d.readMode ? 0x03 : 0x00;
        case 0x3C8:
            return d.address;
        case 0x3C9: {
            uint8_t v = d.hold[d.component];
            if (++d.component == 3) {
                d.component = 0;
                loadHold(d);
            }
            return v;
        }
        default:
            return 0xFF;
    }
}

// Writes one of the DAC ports (0x3C6-0x3C9). A data write (0x3C9) keeps the
// low 6 bits.
void dacPortOut(uint16_t port, uint8_t value) {
    Dac& d = dacUnit;
    switch (port) {
        case 0x3C6:
            d.pelMask = value;
            allChanged();
            break;
        case 0x3C7:
            d.address = value;
            d.component = 0;
            d.readMode = true;
            loadHold(d);
            break;
        case 0x3C8:
            d.address = value;
            d.component = 0;
            d.readMode = false;
            break;
        case 0x3C9:
            d.hold[d.component] = value & 0x3F;
            if (++d.component == 3) {
                d.component = 0;
                for (int c = 0; c < 3; ++c) d.rgb[d.address][c] = d.hold[c];
                changed(d.address);
                ++d.address;
            }
            break;
        default:
            break;
    }
}

// count writes of the data port (0x3C9) in a row: once a started triple is
// complete, whole triples straight into the table, the holding register
// left with the last of them, as single writes leave it.
void dacDataOut(const uint8_t* values, uint32_t count) {
    Dac& d = dacUnit;
    uint32_t i = 0;
    for (; i < count && d.component != 0; ++i) dacPortOut(0x3C9, values[i]);
    const uint32_t whole = (count - i) / 3;
    // Runs of entries that end where the address wraps from 255 to 0.
    for (uint32_t entries = whole; entries;) {
        const uint32_t n = std::min<uint32_t>(entries, 256u - d.address);
        uint8_t* e = &d.rgb[d.address][0];
        std::memcpy(e, values + i, 3 * n);
        for (uint32_t k = 0; k < 3 * n; ++k) e[k] &= 0x3F;
        changedRun(d.address, n);
        d.address = uint8_t(d.address + n);
        i += 3 * n;
        entries -= n;
    }
    if (whole)
        for (int c = 0; c < 3; ++c) d.hold[c] = values[i - 3 + uint32_t(c)] & 0x3F;
    for (; i < count; ++i) dacPortOut(0x3C9, values[i]);
}

// Sets one entry directly (the BIOS loading its default palette).
void dacLoad(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    dacUnit.rgb[index][0] = r & 0x3F;
    dacUnit.rgb[index][1] = g & 0x3F;
    dacUnit.rgb[index][2] = b & 0x3F;
    changed(index);
}

// As the BIOS leaves the DAC after writing all 256 entries from 0, with
// the PEL mask at all bits.
void dacLoadDefaults() {
    Dac& d = dacUnit;
    d.pelMask = 0xFF;
    allChanged();
    d.address = 0;
    d.component = 0;
    d.readMode = false;
}

}  // namespace pc::vga::detail

namespace pc::vga {
uint8_t pelMask() { return detail::dacUnit.pelMask; }
DacEntry dac(uint8_t index) {
    const uint8_t* c = detail::dacUnit.rgb[index];
    return {c[0], c[1], c[2]};
}
uint8_t dacWriteIndex() { return detail::dacUnit.address; }
}  // namespace pc::vga

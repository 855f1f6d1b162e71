// The zero-run decoder: records of a zero count (one byte), a literal count
// (one word, low byte first) and the literal bytes.
#include "planar/decode.h"

namespace {
constexpr uint16_t kClosingZeros = 200;
}

// Decodes `length` bytes of zero-run records from source into destination
// and closes the output with 200 zero bytes. Returns the bytes written in
// all, closing zeros included, as a 16-bit count.
// A record cut short still does what its bytes allow: a zero count alone is
// written; a literal count larger than the bytes left copies only those.
// Both pointers advance within their segments (16-bit offsets wrap). The
// destination needs room for the decoded bytes and the 200 closing zeros.
// Touches memory only, no registers; in video memory it writes through the
// adapter as it is set.
uint16_t asmDecode(dos::FarPtr source, dos::FarPtr destination, int16_t length) {
    dos::FarPtr src = source;
    dos::FarPtr dst = destination;
    int16_t remaining = length;
    while (remaining > 0) {
        uint8_t zeros = dos::peekb(src);
        src += 1;
        --remaining;
        dos::repStosb(dst, 0, zeros);
        dst += zeros;
        if (remaining < 2) break;
        uint16_t literal = dos::peek(src);
        src += 2;
        remaining = int16_t(remaining - 2);
        if (literal > uint16_t(remaining)) {
            // Copy what the source holds and stop: the record runs off its end.
            dos::repMovsb(dst, src, uint16_t(remaining));
            dst += remaining;
            break;
        }
        dos::repMovsb(dst, src, literal);
        dst += literal;
        src += literal;
        remaining = int16_t(remaining - literal);
    }
    dos::repStosb(dst, 0, kClosingZeros);
    dst += kClosingZeros;
    return uint16_t(dst.off - destination.off);
}

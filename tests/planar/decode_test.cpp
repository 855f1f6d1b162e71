// The zero-run decoder: records, cut-off sources, the closing zeros and the
// count it returns.
#include "planar/decode.h"

#include <gtest/gtest.h>

#include <vector>

#include "dos/dos.h"
#include "pc/machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ZeroRun : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        src = dos::farmalloc(4096);
        dst = dos::farmalloc(4096);
        dos::repStosb(dst, 0xEE, 4096);
    }
    uint16_t decode(const Bytes& stream, int16_t length) {
        dos::repStosb(src, 0xCC, 4096);  // what lies past the stream
        dos::copyIn(src, stream.data(), stream.size());
        return asmDecode(src, dst, length);
    }
    Bytes output(size_t n) {
        Bytes b(n);
        dos::copyOut(b.data(), dst, n);
        return b;
    }
    static Bytes zeros(size_t n) { return Bytes(n, 0); }
    static Bytes cat(Bytes a, const Bytes& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    dos::FarPtr src{}, dst{};
};

TEST_F(ZeroRun, DecodesRecordsAndClosesWith200Zeros) {
    const struct {
        const char* what;
        Bytes stream;
        int16_t length;
        Bytes decoded;  // before the 200 closing zeros
    } cases[] = {
        {"empty source", {}, 0, {}},
        {"negative length", {5, 1, 0, 9}, -3, {}},
        {"two zeros and one literal", {2, 1, 0, 7}, 4, {0, 0, 7}},
        {"two records", {1, 2, 0, 'a', 'b', 0, 1, 0, 'c'}, 9, {0, 'a', 'b', 'c'}},
        {"a zero count alone still writes its run", {3}, 1, {0, 0, 0}},
        {"and with one byte of the literal count", {3, 1}, 2, {0, 0, 0}},
        {"a zero literal count", {0, 0, 0, 2, 0, 0}, 6, {0, 0}},
        {"a literal longer than the source copies what is there", {0, 10, 0, 1, 2, 3}, 6, {1, 2, 3}},
        {"a literal count in the high byte", {0, 0, 1, 4}, 4, {4}},
        {"length shorter than the data stops early", {1, 2, 0, 8, 9, 4, 0, 0}, 5, {0, 8, 9}},
    };
    for (const auto& c : cases) {
        dos::repStosb(dst, 0xEE, 4096);
        uint16_t n = decode(c.stream, c.length);
        Bytes want = cat(cat(c.decoded, zeros(200)), {0xEE});
        EXPECT_EQ(n, c.decoded.size() + 200) << c.what;
        EXPECT_EQ(output(want.size()), want) << c.what;
    }
}

TEST_F(ZeroRun, LongRecordsAndTheWrappingCount) {
    // 255 zeros, then a 300-byte literal.
    Bytes stream = {255, 0x2C, 0x01};
    for (int i = 0; i < 300; ++i) stream.push_back(uint8_t(i | 1));
    EXPECT_EQ(decode(stream, int16_t(stream.size())), 255 + 300 + 200);
    Bytes out = output(755);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 255), zeros(255));
    EXPECT_EQ(out[255], 1);
    EXPECT_EQ(out[554], uint8_t(299 | 1));

    // Near the end of a segment the output wraps within it, and so does the
    // returned count (the write position minus the start, in 16 bits).
    dos::FarPtr seg = dos::farmalloc(65536);
    dos::FarPtr high = dos::MK_FP(seg.seg, 0xFFF0);
    dos::repStosb(dos::MK_FP(seg.seg, 0), 0xEE, 0xFFFF);
    dos::copyIn(src, Bytes{0, 4, 0, 1, 2, 3, 4}.data(), 7);
    EXPECT_EQ(asmDecode(src, high, 7), 204);
    EXPECT_EQ(dos::peekb(seg.seg, 0xFFF0), 1);
    EXPECT_EQ(dos::peekb(seg.seg, 0xFFFF), 0);
    EXPECT_EQ(dos::peekb(seg.seg, 187), 0);  // the last closing zero
    EXPECT_EQ(dos::peekb(seg.seg, 188), 0xEE);
}

}  // namespace

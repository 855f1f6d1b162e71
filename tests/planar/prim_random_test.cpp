// Random arguments at every primitive: the clipped routines draw only inside
// the window, and no routine, however wrong its arguments, gets outside the
// machine (the sanitizer build runs this too).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "prim_fixture.h"

namespace {

using namespace primtest;

using PrimRandom = PrimTest;

int16_t any16() { return int16_t(uint16_t(rand() ^ (rand() << 8))); }
int16_t near16() { return int16_t(rand() % 1400 - 500); }

// Any byte of video memory, any plane, outside the window of page 0 that is
// not 0.
std::string strayPixel() {
    for (int plane = 0; plane < 4; ++plane) {
        for (uint32_t off = 0; off < 65536; ++off) {
            if (!pc::vga::planeByte(plane, uint16_t(off))) continue;
            const int x = int(off % 80) * 4 + plane, y = int(off / 80);
            if (off < 16000 && x >= _XL && x <= _XR && y >= _YL && y <= _YR) continue;
            return "plane " + std::to_string(plane) + " offset " + std::to_string(off);
        }
    }
    return "";
}

TEST_F(PrimRandom, ClippedRoutinesDrawOnlyInsideTheWindow) {
    srand(3);
    for (int round = 0; round < 12; ++round) {
        pc::reset();
        vga320Mode();
        const int xl = rand() % 320, yl = rand() % 200;
        _XL = int16_t(xl), _YL = int16_t(yl);
        _XR = int16_t(xl + rand() % (320 - xl)), _YR = int16_t(yl + rand() % (200 - yl));
        for (int i = 0; i < 120; ++i) {
            auto a = [&] { return i % 2 ? any16() : near16(); };
            const uint16_t c = uint16_t(1 + rand() % 255);
            switch (i % 10) {
                case 0:
                    pCSetP(a(), a(), c);
                    break;
                case 1:
                    pCLineH2(a(), a(), a(), c);
                    break;
                case 2:
                    pCLineV2(a(), a(), a(), c);
                    break;
                case 3:
                    pCBar2(a(), a(), a(), a(), c);
                    break;
                case 4:
                    pCBox2(a(), a(), a(), a(), c);
                    break;
                case 5:
                    pCBoxL(a(), a(), a(), a(), c);
                    break;
                case 6:
                    pCLine(a(), a(), a(), a(), c);
                    break;
                case 7:
                    pCCircle(a(), a(), a(), c);
                    break;
                case 8:
                    pCFCircle(a(), a(), int16_t(i % 4 ? a() : any16()), c);
                    break;
                case 9:
                    pCTriFill(a(), a(), a(), a(), a(), a(), c, uint16_t(c ^ 0x55));
                    break;
            }
            if (i % 30 == 29) {
                const std::string stray = strayPixel();
                ASSERT_EQ(stray, "") << "round " << round << " call " << i << " window " << _XL << "," << _YL
                                     << "," << _XR << "," << _YR;
                expectDrawingState();
            }
        }
    }
}

TEST_F(PrimRandom, UnclippedRoutinesStayInsideTheMachine) {
    // Wrong arguments draw garbage, but only into the machine's memory.
    srand(5);
    for (int i = 0; i < 400; ++i) {
        const uint16_t seg = uint16_t(rand() ^ (rand() << 8));
        const uint16_t x = uint16_t(rand() % 4000), x2 = uint16_t(rand() % 4000);
        const int16_t pitch = int16_t(rand() % 400 - 200);
        const uint16_t count = uint16_t(rand() % 300);
        const uint16_t c = uint16_t(rand());
        switch (i % 14) {
            case 0:
                pBytePut(seg, uint16_t(any16()), c);
                break;
            case 1:
                pByteGet(seg, uint16_t(any16()));
                break;
            case 2:
                pImgVFill(seg, x, pitch, count, c);
                break;
            case 3:
                pImgHFill(seg, x, x2, c);
                break;
            case 4:
                pImgFill(seg, x, pitch, x2, count, c);
                break;
            case 5:
                pBox2(near16(), near16(), near16(), near16(), c);
                break;
            case 6:
                pBoxL(near16(), near16(), near16(), near16(), c);
                break;
            case 7:
                pLine(near16(), near16(), near16(), near16(), c);
                break;
            case 8:
                pLineXR(seg, x, count, uint16_t(rand() % 300), pitch, c);
                break;
            case 9:
                pLineXL(seg, x, count, uint16_t(rand() % 300), pitch, c);
                break;
            case 10:
                pLineYR(seg, x, uint16_t(rand() % 300), count, pitch, c);
                break;
            case 11:
                pLineYL(seg, x, uint16_t(rand() % 300), count, pitch, c);
                break;
            case 12:
                pCircle(near16(), near16(), int16_t(rand() % 2000 - 100), c);
                break;
            case 13:
                pFCircle(near16(), near16(), int16_t(rand() % 2000 - 100), c);
                break;
        }
    }
    expectDrawingState();
}

}  // namespace

// The kit's routines with the machine's fast forms (dos/accel.h) against the
// same routines access by access: over a grid of register states (write
// modes, rotate and logic functions, set/reset, bit masks, map masks,
// chain-4, odd/even) both leave the same planes, latches, registers, memory
// and virtual time, a traced run takes the plain form with the plain trace,
// and around an event (a retrace falling due inside the routine) both show
// the event the same state. A table names for every form a call that must
// take it and calls that must not.
#include "pc/accel/accel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/evga.h"
#include "dos/accel.h"
#include "dos/dos.h"
#include "image/loadpic.h"
#include "image/pcx_files.h"
#include "pc/beam.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/testing.h"
#include "pc/vga/register_states.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"
#include "planar/planar.h"

namespace {

namespace vd = pc::vga::detail;

// Everything a routine can change: video memory and the latches, every
// unit's registers with the state derived from them, conventional memory,
// the clock and the frame counter.
struct Snapshot {
    std::vector<uint32_t> planes;
    uint32_t latches;
    vd::Sequencer seq;
    vd::GraphicsController gc;
    vd::CrtController crtc;
    vd::AttributeController attr;
    vd::Dac dac;
    vd::Addressing addressing;
    vd::WritePath writePath;
    vd::ReadPath readPath;
    std::vector<uint8_t> ram;
    uint64_t now, frames;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot() {
    Snapshot s;
    s.planes.assign(std::begin(vd::memory.words), std::end(vd::memory.words));
    s.latches = vd::memory.latches;
    s.seq = vd::sequencer, s.gc = vd::graphics, s.crtc = vd::crtController, s.attr = vd::attribute;
    s.dac = vd::dacUnit, s.addressing = vd::addressing, s.writePath = vd::writePath,
    s.readPath = vd::readPath;
    s.ram.assign(pc::ram, pc::ram + pc::kVgaWindowStart);
    s.now = pc::now(), s.frames = pc::frameCount();
    return s;
}

// What differs, for the failure message.
std::string difference(const Snapshot& a, const Snapshot& b) {
    std::string d;
    if (a.planes != b.planes) {
        size_t i = 0;
        while (a.planes[i] == b.planes[i]) ++i;
        d += " planes (first at address " + std::to_string(i) + ")";
    }
    if (a.latches != b.latches) d += " latches";
    if (!(a.seq == b.seq)) d += " sequencer";
    if (!(a.gc == b.gc)) d += " graphics controller";
    if (!(a.crtc == b.crtc) || !(a.attr == b.attr) || !(a.dac == b.dac)) d += " crtc/attribute/dac";
    if (!(a.addressing == b.addressing) || !(a.writePath == b.writePath) || !(a.readPath == b.readPath))
        d += " derived state";
    if (a.ram != b.ram) d += " memory";
    if (a.now != b.now) d += " clock (" + std::to_string(a.now) + " against " + std::to_string(b.now) + ")";
    if (a.frames != b.frames) d += " frames";
    return d;
}

using vgatest::RegState;
constexpr const auto& kStates = vgatest::kRegStates;

// The planar mode with noise in video memory and part of conventional
// memory, the registers of the state and the latches loaded from somewhere.
void prepare(const RegState& st) {
    pc::reset();
    vga320Mode();
    uint32_t seed = 12345;
    for (uint32_t& w : vd::memory.words) w = (seed = seed * 1103515245u + 12345u);
    for (uint32_t a = 0x30000; a < 0x34000; ++a)
        pc::ram[a] = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    vgatest::applyRegState(st);
    dos::peekb(0xA000, 0x7777);
}

struct Call {
    std::string name;
    std::function<void()> run;
};

// Runs the call access by access (traced) and with the fast forms, from
// the same state, and once more traced with the forms on; all three must
// agree, and no form may have cost more than it was admitted for.
void expectSameEitherWay(const RegState& st, const Call& call) {
    SCOPED_TRACE(std::string(st.what) + ": " + call.name);
    pc::setAccel(false);
    prepare(st);
    pc::trace::start();
    call.run();
    const std::vector<pc::IoEvent> plainTrace = pc::trace::stop();
    const Snapshot plain = snapshot();

    pc::setAccel(true);
    prepare(st);
    const uint64_t overruns = pc::accelOverruns();
    call.run();
    EXPECT_EQ(pc::accelOverruns(), overruns) << "a form cost more than it was admitted for";
    const Snapshot fast = snapshot();
    EXPECT_TRUE(fast == plain) << "differs in" << difference(fast, plain);

    prepare(st);
    pc::trace::start();
    call.run();
    const std::vector<pc::IoEvent> tracedTrace = pc::trace::stop();
    EXPECT_TRUE(snapshot() == plain) << "traced run differs in" << difference(snapshot(), plain);
    EXPECT_TRUE(tracedTrace == plainTrace) << "traced run's trace differs";
}

uint16_t seg(int y) { return _PSE[size_t(y)]; }

// A row table of 100 rows of 80 bytes at 0x3400:0 whose first row begins at
// segment first, each further one `step` segments on, and the kit drawing
// through it.
void drawThroughRows(uint16_t first, int step = 5) {
    for (uint32_t y = 0; y < 100; ++y) {
        const uint16_t s = uint16_t(first + step * int(y));
        pc::ram[0x34000 + 2 * y] = uint8_t(s), pc::ram[0x34001 + 2 * y] = uint8_t(s >> 8);
    }
    _PSEG = dos::MK_FP(0x3400, 0);
}

// Points of a line as line.cpp gathers them, handed to the form directly
// (else stored as storePoints does): 40 of them, their rows out of order
// and their masks changing now and then, and with `odd` one mask of other
// than one plane among them, which the form must see wherever it is.
void linePointsOf(uint8_t odd) {
    uint16_t offsets[40];
    uint8_t masks[40];
    for (int i = 0; i < 40; ++i) {
        offsets[i] = uint16_t(80 * (30 + i * 7 % 40) + i % 20);
        masks[i] = uint8_t(0x11 << (i / 3 % 4));
    }
    if (odd != 0) masks[29] = odd;
    if (dos::accel::linePoints(0xA000, offsets, masks, 40, 0xE8)) return;
    dos::outportb(0x3C4, 2);
    for (int i = 0; i < 40; ++i) {
        if (i == 0 || masks[i] != masks[i - 1]) dos::outportb(0x3C5, masks[i]);
        dos::pokeb(0xA000, offsets[i], 0xE8);
    }
    dos::outportb(0x3C5, 0x0F);
}

// Offsets and segments that cross the ends of the graphics window, wrap in
// their segment or lie in conventional memory, beside the page's rows.
const std::vector<Call>& pixelCalls() {
    static const std::vector<Call> calls = {
        {"pBytePut on the page", [] { pBytePut(seg(17), 5, 0x3C); }},
        {"pBytePut plane 3", [] { pBytePut(seg(199), 319, 0xFE); }},
        {"pBytePut past the window's end", [] { pBytePut(0xAFFE, 300, 9); }},
        {"pBytePut in conventional memory", [] { pBytePut(0x3000, 77, 9); }},
        {"pByteGet on the page", [] { dos::pokeb(0x3000, 0, uint8_t(pByteGet(seg(3), 6))); }},
        {"pByteGet plane 3", [] { dos::pokeb(0x3000, 0, uint8_t(pByteGet(seg(3), 255))); }},
        {"pImgHFill within a byte", [] { pImgHFill(seg(10), 5, 6, 0x81); }},
        {"pImgHFill two bytes", [] { pImgHFill(seg(10), 3, 4, 0x82); }},
        {"pImgHFill a row", [] { pImgHFill(seg(10), 0, 319, 0x83); }},
        {"pImgHFill ragged", [] { pImgHFill(seg(10), 1, 318, 0x84); }},
        {"pImgHFill reversed", [] { pImgHFill(seg(10), 9, 8, 0x85); }},
        {"pImgHFill across the window's end", [] { pImgHFill(0xAFFE, 0, 319, 0x86); }},
        {"pImgHFill into the window", [] { pImgHFill(0x9FFE, 0, 319, 0x87); }},
        {"pImgHFill wrapping its segment", [] { pImgHFill(0xA000, 0xFFF0, 0xFFFF, 0x88); }},
        {"pImgHFill of every length to 300, each start in a byte",
         [] {
             for (uint16_t n = 1; n <= 300; ++n) {
                 const uint16_t x = uint16_t(n % 4 + 4 * (n % 5));
                 pImgHFill(seg(n % 200), x, uint16_t(x + n - 1), uint8_t(n));
             }
         }},
        {"pImgVFill a column", [] { pImgVFill(seg(0), 7, 80, 200, 0x91); }},
        {"pImgVFill upwards", [] { pImgVFill(seg(199), 8, -80, 100, 0x92); }},
        {"pImgVFill wrapping its segment", [] { pImgVFill(0xA000, 9, 8000, 20, 0x93); }},
        {"pImgVFill across the window's end", [] { pImgVFill(0xAF00, 9, 80, 60, 0x94); }},
        {"pImgVFill none", [] { pImgVFill(seg(0), 9, 80, 0, 0x95); }},
        {"pImgFill a block", [] { pImgFill(seg(20), 3, 80, 100, 50, 0xA1); }},
        {"pImgFill a column of bytes", [] { pImgFill(seg(20), 5, 80, 6, 30, 0xA2); }},
        {"pImgFill the page", [] { pImgFill(seg(0), 0, 80, 319, 200, 0xA3); }},
        {"pImgFill wrapping", [] { pImgFill(0xA000, 0, 8000, 319, 12, 0xA4); }},
        {"pImgFill upwards", [] { pImgFill(seg(150), 13, -80, 60, 40, 0xA5); }},
        {"pImgFill of overlapping rows", [] { pImgFill(seg(20), 3, 8, 100, 30, 0xA6); }},
        {"pImgFill across the window's end", [] { pImgFill(0xAFF0, 0, 80, 319, 8, 0xA7); }},
        {"pBox2", [] { pBox2(4, 5, 300, 190, 0xB1); }},
        {"pBoxL", [] { pBoxL(1, 2, 3, 4, 0xB2); }},
        {"pFCircle", [] { pFCircle(100, 90, 60, 0xC1); }},
        {"pFCircle of radius 0", [] { pFCircle(5, 5, 0, 0xC2); }},
        {"pFCircle of more runs than one list holds", [] { pFCircle(400, 400, 399, 0xC8); }},
        {"pFCircle on rows past the window's end",
         [] {
             drawThroughRows(0xAF00);
             pFCircle(160, 50, 40, 0xC9);
         }},
        {"pFCircle on rows up to the window's start",
         [] {
             drawThroughRows(0x9FE0);
             pFCircle(128, 10, 10, 0xCA);
         }},
        {"pFCircle whose first row begins below the window",
         [] {
             drawThroughRows(0x9FFE);
             pFCircle(128, 10, 10, 0xCC);
         }},
        {"pCircle on rows past the window's end",
         [] {
             drawThroughRows(0xAF00);
             pCircle(160, 50, 40, 0xCB);
         }},
        {"pFCircle of radius 1", [] { pFCircle(50, 60, 1, 0xCD); }},
        // Rows that go upwards are not the rows one after another the disc
        // form takes: the list takes the disc.
        {"pFCircle through a table of rows upwards",
         [] {
             drawThroughRows(0xA000 + 5 * 99, -5);
             pFCircle(160, 50, 30, 0xCE);
         }},
        // One row out of place among rows one after another, where the
        // entries are read eight at a time and among the last few: the
        // list takes the disc and the circle.
        {"pFCircle and pCircle through a table with one row out of place",
         [] {
             for (int y : {33, 79}) {
                 drawThroughRows(0xA000);
                 pc::ram[0x34000 + 2 * y] ^= 0x40;
                 pFCircle(160, 50, 30, 0xCE), pCircle(100, 50, 30, 0xCF);
             }
         }},
        // A window of its own, discs across each of its edges and one of
        // radius 0 on its corner.
        {"pCFCircle in a window",
         [] {
             _XL = 20, _XR = 100, _YL = 30, _YR = 80;
             pCFCircle(25, 50, 12, 0xB4), pCFCircle(95, 60, 30, 0xB5), pCFCircle(60, 31, 9, 0xB6);
             pCFCircle(60, 75, 40, 0xB7), pCFCircle(20, 30, 0, 0xB8);
             _XL = 0, _XR = 319, _YL = 0, _YR = 199;
         }},
        {"pCFCircle across the page's corner", [] { pCFCircle(310, 195, 40, 0xC3); }},
        {"pCFCircle off the page: none", [] { pCFCircle(-100, 50, 40, 0xC4); }},
        {"pCircle", [] { pCircle(160, 100, 90, 0xC5); }},
        {"pCircle of radius 0 and 1", [] { pCircle(20, 20, 0, 0xC6), pCircle(40, 20, 1, 0xC7); }},
        {"pCircle through a table of rows upwards",
         [] {
             drawThroughRows(0xA000 + 5 * 99, -5);
             pCircle(160, 50, 30, 0xCE);
         }},
        {"pCircle of more points than one list holds", [] { pCircle(160, 100, 300, 0xC6); }},
        {"pCCircle across the page's edge", [] { pCCircle(0, 100, 70, 0xC7); }},
        {"pCCircle in a window",
         [] {
             _XL = 20, _XR = 100, _YL = 30, _YR = 80;
             pCCircle(25, 50, 12, 0xB4), pCCircle(95, 60, 30, 0xB5), pCCircle(60, 75, 40, 0xB7);
             pCCircle(20, 30, 0, 0xB8), pCCircle(300, 30, 5, 0xB9);
             _XL = 0, _XR = 319, _YL = 0, _YR = 199;
         }},
        {"line points handed over", [] { linePointsOf(0); }},
        {"line points with a mask of two planes", [] { linePointsOf(0x33); }},
        {"line points with a mask of none", [] { linePointsOf(0xF0); }},
        {"pLine x-major rightwards", [] { pLine(3, 5, 250, 90, 0xE1); }},
        {"pLine x-major leftwards", [] { pLine(300, 10, 17, 60, 0xE2); }},
        {"pLine y-major rightwards", [] { pLine(40, 2, 90, 199, 0xE3); }},
        {"pLine y-major leftwards", [] { pLine(200, 0, 150, 180, 0xE4); }},
        {"pLineXR longer than one list", [] { pLineXR(seg(0), 0, 1100, 3, 80, 0xE5); }},
        {"pLineYL upwards, wrapping its segment", [] { pLineYL(0xA000, 9, 4, 30, -80, 0xE6); }},
        {"pLineYR across the window's end", [] { pLineYR(0xAF00, 9, 2, 60, 80, 0xE7); }},
        // Its lowest offset a few points in, below the window, the first
        // point at the window's start.
        {"pLineYR upwards out of the window's start", [] { pLineYR(0x9FF0, 1024, 2, 60, -80, 0xE9); }},
        {"pCTriFill", [] { pCTriFill(10, 20, 300, 90, 120, 190, 0xD1, 0xD2); }},
        {"pCTriFill clipped", [] { pCTriFill(-50, -20, 400, 60, 100, 260, 0xD3, 0xD3); }},
    };
    return calls;
}

// A 13 x 11 sprite with transparent pixels in conventional memory, and a
// one-bit image (2 bytes x 7 rows) beside it.
constexpr uint16_t kImageSeg = 0x3000;
void putImages() {
    for (int i = 0; i < 13 * 11; ++i) pc::ram[0x30000 + i] = uint8_t(i % 5 == 0 ? 0 : 0x40 + i);
    for (int i = 0; i < 14; ++i) pc::ram[0x30100 + i] = uint8_t(0x5B * (i + 1));
}

// A picture of runs and single pixels, 1,500 of them (rows of 320 and a
// part), for the planar loader.
const std::string& pictureFile() {
    static const pcxtest::ScratchDir dir;
    static const std::string file = [] {
        pcxtest::Bytes stream;
        for (int i = 0; i < 100; ++i) {
            pcxtest::run(stream, uint8_t(i), 7 + i % 5);
            pcxtest::literal(stream, {uint8_t(0xC0 + i % 64), uint8_t(i * 3)});
        }
        pcxtest::run(stream, 0x99, 1500 - 100 * 11);
        using pcxtest::operator+;
        return dir.write("p.pcx", pcxtest::header() + stream);
    }();
    return file;
}

const std::vector<Call>& blitCalls() {
    static const std::vector<Call> calls = {
        {"pSprCp", [] { putImages(), pSprCp(kImageSeg, 0, 13, 13, 11, seg(40), 37, 80); }},
        {"pSprCpUD", [] { putImages(), pSprCpUD(kImageSeg, 0, 13, 13, 11, seg(40), 38, 80); }},
        {"pSprCpMir", [] { putImages(), pSprCpMir(kImageSeg, 0, 13, 13, 11, seg(40), 39, 80); }},
        {"pSprCpMirUD", [] { putImages(), pSprCpMirUD(kImageSeg, 0, 13, 13, 11, seg(40), 40, 80); }},
        {"pSprCp from video memory", [] { pSprCp(0xA000, 100, 80, 9, 5, seg(60), 3, 80); }},
        {"pSprCp across the window's end",
         [] { putImages(), pSprCp(kImageSeg, 0, 13, 13, 11, 0xAFF0, 1, 80); }},
        // Rows of sixteen columns a group, the last group partial, read
        // forwards and mirrored; one row ending at the window's last pixel,
        // where a whole last group would pass the planes' end; a mirrored
        // source in the first bytes of memory, which the groups would read
        // before.
        {"pSprCp and pSprCpMir of 37 and 64 columns",
         [] {
             for (int i = 0; i < 64 * 3; ++i) pc::ram[0x30000 + i] = uint8_t(i % 7 < 2 ? 0 : 0x20 + i);
             pSprCp(kImageSeg, 0, 64, 37, 3, seg(40), 5, 80);
             pSprCp(kImageSeg, 0, 64, 64, 3, seg(44), 6, 80);
             pSprCpMir(kImageSeg, 0, 64, 37, 3, seg(48), 7, 80);
             pSprCpMir(kImageSeg, 0, 64, 64, 3, seg(52), 8, 80);
         }},
        {"pSprCp to the window's last pixel",
         [] { putImages(), pSprCp(kImageSeg, 0, 13, 13, 1, 0xAFFB, 320 - 13, 80); }},
        {"pSprCpMir from the start of memory", [] { pSprCpMir(0, 0, 13, 13, 2, seg(40), 39, 80); }},
        {"pCTrpRImg2 clipped at the top",
         [] {
             putImages();
             pCTrpRImg2(300, -4, dos::MK_FP(kImageSeg, 0), 13, 11);
         }},
        {"pZoomOutSprCp 2 x 3",
         [] { putImages(), pZoomOutSprCp(kImageSeg, 0, 13, 13, 11, seg(20), 5, 80, 2, 3); }},
        {"pZoomOutSprCpMirUD 3 x 1",
         [] { putImages(), pZoomOutSprCpMirUD(kImageSeg, 0, 13, 13, 11, seg(20), 6, 80, 3, 1); }},
        {"pZoomInSprCp 2 x 2",
         [] { putImages(), pZoomInSprCp(kImageSeg, 0, 13, 13, 11, seg(20), 7, 80, 2, 2); }},
        {"pZoomInSprCp 2 x 1, sixteen columns and more",
         [] { putImages(), pZoomInSprCp(kImageSeg, 0, 38, 38, 3, seg(20), 7, 80, 2, 1); }},
        // Halved rows of 8, 12, 16, 20, 25 and 32 columns: groups of
        // sixteen and of eight and the last few one by one, transparent
        // pixels in each.
        {"pZoomInSprCp 2 x 1, rows of 8 to 32 columns",
         [] {
             for (int i = 0; i < 64 * 3; ++i) pc::ram[0x30000 + i] = uint8_t(i % 3 == 1 ? 0 : 0x20 + i);
             const uint16_t widths[] = {16, 24, 33, 40, 50, 64};
             for (int k = 0; k < 6; ++k)
                 pZoomInSprCp(kImageSeg, 0, 64, widths[k], 3, seg(20 + 4 * k), uint16_t(7 + k), 80, 2, 1);
         }},
        {"pZoomInSprCpUD 3 x 2",
         [] { putImages(), pZoomInSprCpUD(kImageSeg, 0, 13, 13, 11, seg(20), 8, 80, 3, 2); }},
        {"pBitImgCp", [] { putImages(), pBitImgCp(kImageSeg, 0x100, 2, 7, seg(90), 9, 80, 0x77); }},
        {"pBitImgCp in colour 0", [] { putImages(), pBitImgCp(kImageSeg, 0x100, 2, 7, seg(90), 10, 80, 0); }},
        {"pZoomOutBitImgCp 2 x 3",
         [] { putImages(), pZoomOutBitImgCp(kImageSeg, 0x100, 2, 7, seg(90), 11, 80, 0x78, 2, 3); }},
        {"pFBitImgCp", [] { putImages(), pFBitImgCp(kImageSeg, 0x100, 2, 7, seg(120), 12, 80, 0x79); }},
        {"pFBitImgCp upwards",
         [] { putImages(), pFBitImgCp(kImageSeg, 0x100, 2, 7, seg(120), 12, -80, 0x7A); }},
        {"pFBitImgCp from video memory", [] { pFBitImgCp(0xA000, 100, 2, 7, seg(120), 12, 80, 0x7B); }},
        {"pFBitImgCp across the window's end",
         [] { putImages(), pFBitImgCp(kImageSeg, 0x100, 2, 7, 0xAFF0, 1, 80, 0x7C); }},
        {"pFBitImgCp wrapping its segment",
         [] { putImages(), pFBitImgCp(kImageSeg, 0x100, 2, 7, 0xA000, 0xFFF0, 80, 0x7D); }},
        {"pLoadPcx", [] { pLoadPcx(pictureFile().c_str(), seg(3)); }},
        {"pLoadPcx across the window's end", [] { pLoadPcx(pictureFile().c_str(), 0xAF6E); }},
        {"LoadPcx2 into conventional memory", [] { LoadPcx2(pictureFile().c_str(), 0x3100, 0x10); }},
        {"LoadPcx2 wrapping its segment", [] { LoadPcx2(pictureFile().c_str(), 0x3100, 0xFC00); }},
        // The latched copies under write mode 1 (the grid's other states keep
        // their Map Mask and the rest): apart, overlapping, wrapping.
        {"pImgCpLU", [] { writeMode(1), pImgCpLU(0xA000, 8000, 80, 6, 24, 0xA000, 16003, 96); }},
        {"pImgCpLU upwards", [] { writeMode(1), pImgCpLU(0xA000, 9000, -80, 5, 9, seg(150), 7, -80); }},
        {"pImgCpLU overlapping", [] { writeMode(1), pImgCpLU(0xA000, 100, 80, 6, 24, 0xA000, 181, 80); }},
        {"pImgCpLU wrapping", [] { writeMode(1), pImgCpLU(0xA000, 0xFFF0, 80, 6, 4, 0xA000, 300, 80); }},
    };
    return calls;
}

TEST(Accel, SpritesZoomsAndOneBitImagesAreTheSameEitherWay) {
    for (const RegState& st : kStates)
        for (const Call& call : blitCalls()) expectSameEitherWay(st, call);
    pc::setAccel(true);
}

TEST(Accel, PixelsSpansAndFillsAreTheSameEitherWay) {
    for (const RegState& st : kStates)
        for (const Call& call : pixelCalls()) expectSameEitherWay(st, call);
    pc::setAccel(true);
}

// --- Each form taken where it should be, and only there ---------------------

using pc::accel::Form;

// A kit routine with a fast form, as the table below runs it: call takes
// the form each time the routine reaches for it, in the kit's own state
// (after setup) and `before` ns before a retrace where that is not 0 (so
// that a whole walk is refused and its columns are not); with the retrace
// falling due eventAt ns after the routine starts, the one call of the
// form whose cost it falls inside is not taken; unhandled runs the routine
// in a register state, or at a place, that the form does not take (none
// for a form that reads under any state).
struct Taken {
    Form form;
    Call call;
    int64_t before, eventAt;
    std::function<void()> setup, unhandled;
};

// Row y of page 0, without reading the row table: an event placed at the
// start of a routine falls inside its first access.
constexpr uint16_t row(int y) { return uint16_t(0xA000 + 5 * y); }

// The kit's state with a state of the grid that no plain planar form takes.
void setReset() { vgatest::applyRegState(kStates[4]); }

const std::vector<Taken>& takenTable() {
    const auto sprite = [] { putImages(), pSprCp(kImageSeg, 0, 13, 13, 11, row(40), 37, 80); };
    const auto oneColumn = [] { putImages(), pSprCp(kImageSeg, 0, 13, 1, 11, row(40), 37, 80); };
    const auto bits = [] { putImages(), pBitImgCp(kImageSeg, 0x100, 1, 7, row(90), 9, 80, 0x77); };
    static const std::vector<Taken> table = {
        {Form::BytePut,
         {"pBytePut", [] { pBytePut(row(17), 5, 0x3C); }},
         0,
         1,
         {},
         [] { setReset(), pBytePut(row(17), 5, 0x3C); }},
        {Form::ByteGet,
         {"pByteGet", [] { dos::pokeb(0x3000, 0, uint8_t(pByteGet(row(3), 6))); }},
         0,
         1,
         {},
         {}},
        {Form::VFill,
         {"pImgVFill", [] { pImgVFill(row(0), 7, 80, 200, 0x91); }},
         0,
         1,
         {},
         [] { pImgVFill(0xAF00, 9, 80, 60, 0x94); }},
        // Refused whole, the fill's columns and rows are offered as blocks:
        // with the event at the routine's first access all of them are
        // taken after it, with the event inside the middle rows all but
        // those rows (one row: the row the event falls in).
        {Form::StoreRows,
         {"pImgFill across an event", [] { pImgFill(row(20), 3, 80, 100, 1, 0xA2); }},
         1,
         2300,
         {},
         [] { setReset(), pImgFill(row(20), 3, 80, 100, 1, 0xA2); }},
        {Form::StoreRows,
         {"pImgVFill across an event", [] { pImgVFill(row(0), 7, 80, 1, 0x92); }},
         1,
         1100,
         {},
         [] { setReset(), pImgVFill(row(0), 7, 80, 1, 0x92); }},
        {Form::HFill,
         {"pImgHFill", [] { pImgHFill(row(10), 1, 318, 0x84); }},
         0,
         1,
         {},
         [] { setReset(), pImgHFill(row(10), 1, 318, 0x84); }},
        {Form::FillRect,
         {"pImgFill", [] { pImgFill(row(20), 3, 80, 100, 50, 0xA1); }},
         0,
         1,
         {},
         [] { pImgFill(0xA000, 0, 8000, 319, 12, 0xA4); }},
        // The line reads its first row's segment before its form.
        {Form::LinePoints,
         {"pLine", [] { pLine(3, 5, 250, 90, 0xE1); }},
         0,
         41,
         {},
         [] { setReset(), pLine(3, 5, 250, 90, 0xE1); }},
        {Form::Disc,
         {"pFCircle", [] { pFCircle(100, 90, 3, 0xC1); }},
         0,
         1,
         {},
         [] {
             drawThroughRows(0xAF00);
             pFCircle(160, 50, 40, 0xC9);
         }},
        {Form::Disc,
         {"pCFCircle", [] { pCFCircle(310, 195, 40, 0xC3); }},
         0,
         1,
         {},
         [] { setReset(), pCFCircle(310, 195, 40, 0xC3); }},
        {Form::Circle,
         {"pCircle", [] { pCircle(160, 100, 1, 0xC5); }},
         0,
         1,
         {},
         [] {
             drawThroughRows(0xAF00);
             pCircle(160, 50, 40, 0xCB);
         }},
        {Form::Circle,
         {"pCCircle", [] { pCCircle(0, 100, 70, 0xC7); }},
         0,
         1,
         {},
         [] { setReset(), pCCircle(0, 100, 70, 0xC7); }},
        // Shapes of 16 runs or fewer, which give way as a whole.
        {Form::RowRuns,
         {"pCTriFill", [] { pCTriFill(10, 20, 20, 25, 15, 30, 0xD1, 0xD2); }},
         0,
         1,
         {},
         [] { setReset(), pCTriFill(10, 20, 20, 25, 15, 30, 0xD1, 0xD2); }},
        {Form::SpriteBlock,
         {"pSprCp", sprite},
         0,
         1,
         {},
         [] { putImages(), pSprCp(kImageSeg, 0, 13, 13, 11, 0xAFF0, 1, 80); }},
        {Form::SpriteBlock,
         {"pZoomOutSprCp",
          [] { putImages(), pZoomOutSprCp(kImageSeg, 0, 13, 13, 11, row(20), 5, 80, 2, 3); }},
         0,
         1,
         {},
         [] { pZoomOutSprCp(0xA000, 100, 80, 9, 5, row(60), 3, 80, 2, 3); }},
        // The retrace falls inside the walk's first two port writes, so
        // that the whole walk is refused and every column taken; then
        // inside the first column.
        {Form::SpriteColumn,
         {"pSprCp column by column", oneColumn},
         600,
         1001,
         {},
         [] { setReset(), putImages(), pSprCp(kImageSeg, 0, 13, 1, 11, row(40), 37, 80); }},
        {Form::BitBlock,
         {"pBitImgCp", bits},
         0,
         1,
         {},
         [] { setReset(), putImages(), pBitImgCp(kImageSeg, 0x100, 1, 7, row(90), 9, 80, 0x77); }},
        {Form::BitColumn,
         {"pBitImgCp column by column", bits},
         600,
         1001,
         {},
         [] { setReset(), putImages(), pBitImgCp(kImageSeg, 0x100, 1, 7, row(90), 9, 80, 0x77); }},
        {Form::NibbleBlock,
         {"pFBitImgCp", [] { putImages(), pFBitImgCp(kImageSeg, 0x100, 2, 7, row(120), 12, 80, 0x79); }},
         0,
         1,
         {},
         [] { pFBitImgCp(0xA000, 100, 2, 7, row(120), 12, 80, 0x7B); }},
        {Form::LatchedRows,
         {"pImgCpLU", [] { pImgCpLU(0xA000, 8000, 80, 6, 24, 0xA000, 16003, 96); }},
         0,
         1,
         [] { writeMode(1); },
         [] { vgatest::applyRegState(kStates[15]), pImgCpLU(0xA000, 8000, 80, 6, 24, 0xA000, 16003, 96); }},
        // The kit's other routes to the forms above: the clipped routines
        // through the row table (whose read of the row's segment comes
        // first), the sprites mirrored, zoomed in and clipped, the one-bit
        // image zoomed, the disc on a table the disc form does not take.
        {Form::BytePut,
         {"pCSetP", [] { pCSetP(5, 17, 0x3D); }},
         0,
         41,
         {},
         [] { setReset(), pCSetP(5, 17, 0x3D); }},
        {Form::VFill,
         {"pCLineV2", [] { pCLineV2(7, -5, 250, 0x96); }},
         0,
         41,
         {},
         [] { setReset(), pCLineV2(7, -5, 250, 0x96); }},
        {Form::HFill,
         {"pCLineH2", [] { pCLineH2(-9, 10, 318, 0x89); }},
         0,
         41,
         {},
         [] { setReset(), pCLineH2(-9, 10, 318, 0x89); }},
        {Form::FillRect,
         {"pCBar2", [] { pCBar2(3, -20, 100, 69, 0xA8); }},
         0,
         41,
         {},
         [] { setReset(), pCBar2(3, -20, 100, 69, 0xA8); }},
        {Form::LinePoints,
         {"pCLine", [] { pCLine(-30, 5, 250, 90, 0xEA); }},
         0,
         41,
         {},
         [] { setReset(), pCLine(-30, 5, 250, 90, 0xEA); }},
        {Form::RowRuns,
         {"pFCircle through a table of rows upwards",
          [] {
              drawThroughRows(0xA000 + 5 * 99, -5);
              pFCircle(160, 50, 3, 0xCE);
          }},
         0,
         1,
         {},
         [] {
             drawThroughRows(0xA000 + 5 * 99, -5);
             setReset(), pFCircle(160, 50, 3, 0xCE);
         }},
        {Form::SpriteBlock,
         {"pSprCpMirUD", [] { putImages(), pSprCpMirUD(kImageSeg, 0, 13, 13, 11, row(40), 40, 80); }},
         0,
         1,
         {},
         [] { setReset(), putImages(), pSprCpMirUD(kImageSeg, 0, 13, 13, 11, row(40), 40, 80); }},
        {Form::SpriteBlock,
         {"pZoomInSprCpUD",
          [] { putImages(), pZoomInSprCpUD(kImageSeg, 0, 13, 13, 11, row(20), 8, 80, 3, 2); }},
         0,
         1,
         {},
         [] { setReset(), putImages(), pZoomInSprCpUD(kImageSeg, 0, 13, 13, 11, row(20), 8, 80, 3, 2); }},
        {Form::SpriteBlock,
         {"pCTrpRImg2", [] { putImages(), pCTrpRImg2(300, -4, dos::MK_FP(kImageSeg, 0), 13, 11); }},
         0,
         41,
         {},
         [] { setReset(), putImages(), pCTrpRImg2(300, -4, dos::MK_FP(kImageSeg, 0), 13, 11); }},
        {Form::BitBlock,
         {"pZoomOutBitImgCp",
          [] { putImages(), pZoomOutBitImgCp(kImageSeg, 0x100, 2, 7, row(90), 11, 80, 0x78, 2, 3); }},
         0,
         1,
         {},
         [] {
             setReset(), putImages(), pZoomOutBitImgCp(kImageSeg, 0x100, 2, 7, row(90), 11, 80, 0x78, 2, 3);
         }},
        {Form::PlanarPixels,
         {"pLoadPcx", [] { pLoadPcx(pictureFile().c_str(), row(3)); }},
         0,
         1,
         {},
         [] { setReset(), pLoadPcx(pictureFile().c_str(), row(3)); }},
        {Form::RamFill,
         {"LoadPcx2", [] { LoadPcx2(pictureFile().c_str(), 0x3100, 0x10); }},
         0,
         1,
         {},
         [] { LoadPcx2(pictureFile().c_str(), 0xA000, 0x10); }},
    };
    return table;
}

// The times the form was taken while run ran, from the kit's state after
// setup, with the routine starting `before` ns before a retrace (none for
// 0); no form may have cost more than it was admitted for.
uint64_t timesTaken(const Taken& row, int64_t before, const std::function<void()>& run) {
    prepare(kStates[0]);
    if (row.setup) row.setup();
    if (before != 0) pc::skipTo(pc::retraceStart(pc::frameCount() + 1) - uint64_t(before));
    const uint64_t from = pc::accelTaken(row.form), overruns = pc::accelOverruns();
    run();
    EXPECT_EQ(pc::accelOverruns(), overruns) << "a form cost more than it was admitted for";
    return pc::accelTaken(row.form) - from;
}

TEST(Accel, EachFormIsTakenWhereItShouldBeAndOnlyThere) {
    pc::setAccel(true);
    for (const Taken& row : takenTable()) {
        SCOPED_TRACE(std::string(pc::accel::formName(row.form)) + " in " + row.call.name);
        const uint64_t n = timesTaken(row, row.before, row.call.run);
        EXPECT_GE(n, 1u) << "not taken";
        EXPECT_EQ(timesTaken(row, row.eventAt, row.call.run), n - 1) << "taken across an event";
        const uint64_t traced = timesTaken(row, row.before, [&] {
            pc::trace::start();
            row.call.run();
            pc::trace::stop();
        });
        EXPECT_EQ(traced, 0u) << "taken under a trace";
        if (row.unhandled) {
            EXPECT_EQ(timesTaken(row, row.before, row.unhandled), 0u) << "taken where it cannot be";
        }
        pc::setAccel(false);
        EXPECT_EQ(timesTaken(row, row.before, row.call.run), 0u) << "taken while the forms are off";
        pc::setAccel(true);
    }
}

// The forms reach video memory at 0xA0000; with the memory map put
// elsewhere (0xB8000) nothing answers there, and no form that writes video
// memory may be taken (the reads and the conventional-memory form go through
// the map as the plain accesses do).
TEST(Accel, NoFormWritesVideoMemoryThatIsMappedElsewhere) {
    pc::setAccel(true);
    for (const Taken& row : takenTable()) {
        if (row.form == Form::RamFill || row.form == Form::ByteGet) continue;
        SCOPED_TRACE(std::string(pc::accel::formName(row.form)) + " in " + row.call.name);
        EXPECT_EQ(timesTaken(row, row.before,
                             [&] {
                                 dos::outport(0x3CE, 0x0D06);  // graphics, B8000 32 KiB
                                 row.call.run();
                             }),
                  0u);
    }
}

// Nor is a form that writes video memory taken under a write path other
// than the one it assumes, whatever its row's own refusal shows: set/reset
// with a bit mask, a rotation with XOR, chain-4 addressing. (The reads and
// the conventional-memory form take any state.)
TEST(Accel, NoFormWritesUnderAWritePathItDoesNotAssume) {
    pc::setAccel(true);
    for (const Taken& row : takenTable()) {
        if (row.form == Form::RamFill || row.form == Form::ByteGet) continue;
        for (const size_t state : {4, 6, 12}) {
            SCOPED_TRACE(std::string(pc::accel::formName(row.form)) + " in " + row.call.name + " under " +
                         kStates[state].what);
            EXPECT_EQ(timesTaken(row, row.before,
                                 [&] {
                                     vgatest::applyRegState(kStates[state]);
                                     row.call.run();
                                 }),
                      0u);
        }
    }
}

// Every form has its row above.
TEST(Accel, TheTableNamesEveryForm) {
    std::vector<bool> named(pc::accel::kForms);
    for (const Taken& row : takenTable()) named[size_t(row.form)] = true;
    for (size_t f = 0; f < pc::accel::kForms; ++f)
        EXPECT_TRUE(named[f]) << pc::accel::formName(Form(f)) << " has no row";
}

// Runs the call with the fast forms off and then on, from where
// startAt() moves the clock until finish() has moved it past what must be
// seen: the machine after it and every frame the hooks saw must be the same
// either way, and no form may cost more than it was admitted for. With
// watchRetrace the hooks also note, at each retrace, the moment and the
// registers a routine leaves on its way.
template <class Start, class Finish>
void expectSameEitherWay(const Call& call, const std::string& when, bool watchRetrace, Start startAt,
                         Finish finish) {
    std::vector<std::vector<uint8_t>> shown[2];
    Snapshot after[2];
    for (int on = 0; on < 2; ++on) {
        pc::setAccel(on);
        prepare(kStates[0]);
        pc::Hooks hooks;
        hooks.frame = [&](const pc::Frame& f) { shown[on].push_back(f.pixels); };
        if (watchRetrace)
            hooks.retraceStart = [&](uint64_t) {
                shown[on].push_back({uint8_t(pc::now() & 0xFF), vd::sequencer.index, vd::sequencer.mapMask,
                                     vd::graphics.index});
            };
        pc::setHooks(hooks);
        startAt();
        shown[on].clear();
        const uint64_t overruns = pc::accelOverruns();
        call.run();
        EXPECT_EQ(pc::accelOverruns(), overruns) << "a form cost more than it was admitted for";
        finish();
        pc::setHooks({});
        after[on] = snapshot();
    }
    SCOPED_TRACE(call.name + " starting " + when);
    EXPECT_TRUE(after[1] == after[0]) << "differs in" << difference(after[1], after[0]);
    EXPECT_TRUE(shown[1] == shown[0])
        << (watchRetrace ? "the events saw different states" : "the frames differ");
}

// A retrace falling due at every point of a routine's run (and just after
// it): the fast form must give way to the accesses one by one, so that
// the event's hooks see the state of the moment.
TEST(Accel, AnEventInsideTheRoutineSeesTheSameState) {
    // Each routine with start times that cover its whole run: from, to and
    // step, in ns before the retrace (the loader's also where its first
    // batch of 256 pixels ends).
    struct Timed {
        Call call;
        int64_t from, to, step;
    };
    const Timed calls[] = {
        {{"pImgHFill", [] { pImgHFill(seg(30), 1, 318, 0x55); }}, 2800, 6200, 60},
        {{"pBytePut", [] { pBytePut(seg(30), 2, 0x56); }}, 2800, 6200, 60},
        {{"pImgFill", [] { pImgFill(seg(30), 3, 80, 40, 3, 0x57); }}, 2800, 9400, 60},
        // Rows enough that the blocks before and after the event are taken
        // apart from the row it falls in.
        {{"pImgFill of 20 rows", [] { pImgFill(seg(30), 3, 80, 40, 20, 0x5D); }}, 2800, 30'000, 220},
        {{"pImgVFill", [] { pImgVFill(seg(30), 5, 80, 30, 0x5E); }}, 1000, 6200, 40},
        {{"pFCircle", [] { pFCircle(60, 60, 2, 0x58); }}, 2800, 43000, 800},
        {{"pCircle", [] { pCircle(60, 60, 1, 0x59); }}, 2800, 43000, 800},
        // Shapes of several dozen runs or points, which give way a few at a
        // time around the event.
        {{"pFCircle of radius 12", [] { pFCircle(60, 60, 12, 0x5B); }}, 2800, 120'000, 1'500},
        {{"pCircle of radius 8", [] { pCircle(60, 60, 8, 0x5C); }}, 2800, 130'000, 1'500},
        {{"pLine", [] { pLine(60, 60, 70, 64, 0x5A); }}, 2800, 12000, 150},
        {{"pLoadPcx", [] { pLoadPcx(pictureFile().c_str(), seg(3)); }}, 0, 1'700'000, 34'000},
        {{"pLoadPcx", [] { pLoadPcx(pictureFile().c_str(), seg(3)); }}, 286'000, 288'500, 100},
        {{"LoadPcx2", [] { LoadPcx2(pictureFile().c_str(), 0x3100, 0x10); }}, 0, 32'000, 400},
    };
    for (const auto& [call, from, to, step] : calls) {
        for (int64_t ahead = from; ahead <= to; ahead += step) {
            expectSameEitherWay(
                call, std::to_string(ahead) + " ns before a retrace", true,
                // The routine starts `ahead` ns before the next retrace.
                [&] { pc::skipTo(pc::retraceStart(pc::frameCount() + 1) - uint64_t(ahead)); },
                // The retrace's end, if the call ended before it.
                [] { pc::skipTo(pc::now() + 100'000); });
        }
    }
    pc::setAccel(true);
}

// Drawing on the page shown while the beam draws it: scan-out catches up
// before the writes that reach lines not yet drawn, so the fast forms
// must give way wherever a line begins before their end; the frames are the
// same either way.
TEST(Accel, DrawingUnderTheBeamShowsTheSameFrames) {
    const Call calls[] = {
        {"pImgFill", [] { pImgFill(seg(40), 0, 80, 319, 30, 0x61); }},
        {"pFCircle", [] { pFCircle(160, 55, 20, 0x62); }},
        {"pLine", [] { pLine(0, 40, 319, 70, 0x63); }},
        {"pSprCp", [] { putImages(), pSprCp(kImageSeg, 0, 13, 13, 11, seg(48), 37, 80); }},
        {"pImgHFill", [] { pImgHFill(seg(50), 0, 319, 0x64); }},
    };
    for (const Call& call : calls) {
        for (int64_t ahead = -40'000; ahead <= 400'000; ahead += 20'000) {
            uint64_t frame = 0;
            expectSameEitherWay(
                call, std::to_string(ahead) + " ns before line 100", false,
                // `ahead` ns before the beam begins scan line 100 (row 50).
                [&] {
                    frame = pc::BeamCursor(pc::now()).frame() + 1;
                    pc::skipTo(uint64_t(int64_t(pc::lineStart(frame, 100)) - ahead));
                },
                [&] { pc::skipTo(pc::displayEnd(frame) + 1'000'000); });
        }
    }
    pc::setAccel(true);
}

}  // namespace

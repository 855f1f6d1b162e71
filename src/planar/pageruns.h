// The list a shape of one colour gathers its runs or points in (the discs,
// circles and triangles, clipped or not). Private to the kit.
#pragma once

#include <cstddef>
#include <cstdint>

// The runs and points of a shape of one colour on the drawing page,
// gathered so that the whole shape can be drawn under one guard. After
// start(colour, points), run(row, x1, x2) stands for
// pImgHFill(pageRowSeg(row), x1, x2, colour), or with points point(row, x)
// for pBytePut(pageRowSeg(row), x, colour), the arguments narrowed to 16
// bits as those calls narrow them. draw makes the calls in the order they
// were given, taken whole by the machine where it can (dos::accel::rowRuns),
// else a few at a time, each few whole where it can be, so that one event
// inside the shape does not hold every run to the calls one by one; it
// empties the list, and a list that fills up is drawn and started afresh.
class PageRuns {
public:
    void start(uint16_t colour, bool points) {
        draw();
        colour_ = colour, points_ = points;
    }
    void run(int32_t row, int32_t x1, int32_t x2) { add(row, x1, x2); }
    void point(int32_t row, int32_t x) { add(row, x, x); }
    void draw();

    // For a shape that gives its runs a few at a time: the next k entries
    // of three (row, x1, x2), drawing the list first if it has less room,
    // for the caller to write before the list is drawn or added to.
    // k <= kMax.
    uint16_t* take(size_t k) {
        if (n_ + k > kMax) draw();
        uint16_t* const e = runs_ + 3 * n_;
        n_ += k;
        return e;
    }

    static constexpr size_t kMax = 1024;

private:
    // The calls of n runs, one by one.
    void drawEach(const uint16_t* runs, size_t n) const;
    uint16_t* add(int32_t row, int32_t x1, int32_t x2) {
        if (n_ == kMax) draw();
        uint16_t* r = runs_ + 3 * n_++;
        r[0] = uint16_t(row), r[1] = uint16_t(x1), r[2] = uint16_t(x2);
        return r;
    }

    uint16_t runs_[3 * kMax];
    size_t n_ = 0;
    uint16_t colour_ = 0;
    bool points_ = false;
};

// The kit's one list (the kit runs on one thread).
PageRuns& pageRuns();

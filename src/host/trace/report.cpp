#include "host/trace/report.h"

#include <cstdio>

#include "pc/beam.h"

namespace host {

namespace {

int sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The judder along one axis of a run of consecutive graphics frames: frame
// k moved against the way the moves before it went, and the next move takes
// the view the first way again, beyond where it was before the jump. A view
// that jumps back and glides on from there (a page flipped to the next view
// at rest), or that flips between two views (the two halves of a virtual
// screen), does not go back and forth. A jump counts where `counts` says:
// along x, one of less than half a virtual row, so that a view passing the
// left edge of the virtual screen, which moves it a row up and nearly a row
// right, is no judder; along y, one while x stood still.
template <typename Counts>
void findJudder(const std::vector<int64_t>& pos, Counts counts, std::vector<bool>& jumped) {
    int direction = 0;
    for (size_t k = 1; k < pos.size(); ++k) {
        const int step = sign(pos[k] - pos[k - 1]);
        if (step == 0) continue;
        if (direction != 0 && step == -direction && counts(k)) {
            size_t after = k + 1;
            while (after < pos.size() && pos[after] == pos[after - 1]) ++after;
            if (after < pos.size() && sign(pos[after] - pos[k - 1]) == direction) {
                jumped[k] = true;
                continue;
            }
        }
        direction = step;
    }
}

// Lines of the beam (of linePs each) from `from` to `t`, for the times the
// report gives.
std::string linesAfter(uint64_t t, uint64_t from, uint64_t linePs) {
    if (t == pc::kNever) return "never written";
    const double lineNs = double(linePs ? linePs : pc::kLinePs) / 1000.0;
    const double lines = (double(t) - double(from)) / lineNs;
    char text[64];
    std::snprintf(text, sizeof text, "written %.1f lines %s the latch point", lines < 0 ? -lines : lines,
                  lines < 0 ? "before" : "after");
    return text;
}

// "3 pixels left", "1 row down".
std::string distance(int64_t n, const char* unit, const char* negative, const char* positive) {
    const int64_t m = n < 0 ? -n : n;
    return std::to_string(m) + " " + unit + (m == 1 ? " " : "s ") + (n < 0 ? negative : positive);
}
std::string move(int64_t dx, int64_t dy) {
    std::string text;
    if (dx != 0) text = distance(dx, "pixel", "left", "right");
    if (dy != 0) text += (text.empty() ? "" : ", ") + distance(dy, "row", "up", "down");
    return text;
}

// "1 frame", "24 frames".
std::string frames(size_t n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); }

}  // namespace

ViewPosition viewPosition(const pc::FrameTrace& trace) {
    const int64_t at = 4 * int64_t(trace.startAddress) + trace.panning;
    const int64_t row = 8 * int64_t(trace.offset);
    if (row == 0) return {at, 0};
    return {at % row, at / row};
}

BeamReport analyseFrames(const std::vector<FrameRecord>& frames) {
    BeamReport report;
    report.frames = frames.size();
    for (const FrameRecord& f : frames)
        if (f.trace.tearFirst >= 0) report.tears.push_back({f.number, f.trace.tearFirst, f.trace.tearLast});

    // Runs of consecutive frames shown in a graphics mode.
    size_t begin = 0;
    while (begin < frames.size()) {
        size_t end = begin;
        while (end < frames.size() && frames[end].graphics &&
               (end == begin || frames[end].number == frames[end - 1].number + 1))
            ++end;
        if (end == begin) {
            ++begin;
            continue;
        }
        std::vector<const FrameRecord*> run;
        std::vector<int64_t> xs, ys;
        for (size_t i = begin; i < end; ++i) {
            run.push_back(&frames[i]);
            const ViewPosition p = viewPosition(frames[i].trace);
            xs.push_back(p.x);
            ys.push_back(p.y);
        }
        std::vector<bool> jumped(run.size(), false);
        findJudder(
            xs,
            [&](size_t k) {
                const int64_t jump = xs[k] > xs[k - 1] ? xs[k] - xs[k - 1] : xs[k - 1] - xs[k];
                const int64_t row = 8 * int64_t(run[k]->trace.offset);
                return row == 0 || 2 * jump < row;
            },
            jumped);
        findJudder(
            ys, [&](size_t k) { return xs[k] == xs[k - 1]; }, jumped);
        for (size_t k = 1; k + 1 < run.size(); ++k)
            if (jumped[k])
                report.judder.push_back(
                    {*run[k], *run[k + 1], int(xs[k] - xs[k - 1]), int(ys[k] - ys[k - 1])});
        begin = end;
    }
    return report;
}

std::string formatReport(const std::string& scene, pc::Latch latch, const BeamReport& report) {
    std::string out = "report for " + scene + " (--latch " + (latch == pc::Latch::Vga ? "vga" : "frame") +
                      "), " + frames(report.frames) + ":\n";
    out += "judder in " + frames(report.judder.size()) +
           (report.judder.empty() ? "\n" : " (the view moved against its motion, and on again after):\n");
    for (const Judder& j : report.judder) {
        const pc::FrameTrace& t = j.frame.trace;
        const ViewPosition here = viewPosition(t), next = viewPosition(j.after.trace);
        const std::string jump = move(j.dx, j.dy), on = move(next.x - here.x, next.y - here.y);
        char start[8];
        std::snprintf(start, sizeof start, "0x%04X", unsigned(j.after.trace.startAddress));
        out += "  frame " + std::to_string(j.frame.number) + ": " + jump + ", then " + on + "\n";
        // The start address that came with this frame's panning, and missed its latch.
        out += "    start address " + std::string(start) + " " +
               linesAfter(j.after.trace.startWrittenAt, t.latchedAt, t.linePs) + ": shown from frame " +
               std::to_string(j.after.number) + "\n";
        out += "    pel panning " + std::to_string(t.panning) + " " +
               linesAfter(t.panningWrittenAt, t.latchedAt, t.linePs) + ": shown in this frame\n";
    }
    out += "tears in " + frames(report.tears.size()) +
           (report.tears.empty() ? "\n" : " (the page shown was written while the beam drew it):\n");
    for (const Tear& t : report.tears)
        out += "  frame " + std::to_string(t.frame) + ": lines " + std::to_string(t.firstLine) + "-" +
               std::to_string(t.lastLine) + "\n";
    return out;
}

}  // namespace host

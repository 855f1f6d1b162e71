/*
 * Keeps two histories of a run, zlib-packed pictures and whole machine snapshots cut into shared
 * pages, each taken at its own interval of frames. Both lists stay in rising frame order: a new
 * entry first removes those at or after its own frame, so a run resumed from an earlier point
 * replaces what it had recorded beyond it. Adding a picture also prunes by age and packed size,
 * and the oldest picture left decides which snapshots may go. Readers rebuild an image or a
 * snapshot's bytes on request.
 */
#include "host/debug/rewind.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "host/views/textscreen.h"
#include "pc/snapshot.h"

namespace host {

namespace {

// Snapshots are compared and shared in pieces of this size; the last piece may be shorter.
constexpr size_t kPage = 4096;

std::vector<uint8_t> deflate(const std::vector<uint8_t>& raw) {
    uLongf n = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(n);
    // Level 1 is zlib's fastest. A failure gives an empty vector, which inflate later refuses, so
    // picture then returns false.
    if (compress2(out.data(), &n, raw.data(), uLong(raw.size()), 1) != Z_OK) return {};
    out.resize(n);
    // The buffer was sized for the worst case, and bytes() counts capacity, so the spare room is
    // given back.
    out.shrink_to_fit();
    return out;
}

// raw must come in with the exact unpacked size, as that is not stored with the packed bytes; a
// shorter result counts as failure.
bool inflate(const std::vector<uint8_t>& packed, std::vector<uint8_t>& raw) {
    uLongf n = uLongf(raw.size());
    return uncompress(raw.data(), &n, packed.data(), uLong(packed.size())) == Z_OK && n == raw.size();
}

void putPalette(std::vector<uint8_t>& out, const std::array<pc::Rgb, 256>& palette) {
    // Three bytes for each of 256 entries make the 768 that the readers skip to reach what
    // follows.
    for (const pc::Rgb& c : palette) out.insert(out.end(), {c.r, c.g, c.b});
}
std::array<pc::Rgb, 256> getPalette(const uint8_t* p) {
    std::array<pc::Rgb, 256> palette;
    for (size_t i = 0; i < 256; ++i) palette[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
    return palette;
}

// The text screen's fields after its palette, in a fixed order.
constexpr size_t kTextBytes = 768 + std::tuple_size_v<decltype(TextScreen::cells)> + 16 + 1 + 4 * 4;

const std::shared_ptr<const std::vector<uint8_t>>& zeroPage() {
    static const auto page = std::make_shared<const std::vector<uint8_t>>(kPage, 0);
    return page;
}

}  // namespace

void RewindHistory::frame(const pc::Frame& frame) {
    if (!frame.composed || frame.number % kPictureEvery != 0) return;
    std::vector<uint8_t> raw;
    int width = 0, height = 0;
    if (frame.graphics) {
        captureFrame(frame, false, capture_);
        width = capture_.width;
        height = capture_.height;
        // Pixels are kept as palette indexes, one byte each: 320 by 200 takes 768 + 64000 = 64768
        // bytes before packing.
        raw.reserve(768 + capture_.pixels.size());
        putPalette(raw, capture_.palette);
        raw.insert(raw.end(), capture_.pixels.begin(), capture_.pixels.end());
    } else {
        // Text is kept as cells and drawn only when asked for. readTextScreen is not given the
        // frame, so this has to run while the machine still shows it.
        const TextScreen t = readTextScreen();
        raw.reserve(kTextBytes);
        putPalette(raw, frame.palette);
        raw.insert(raw.end(), t.cells.begin(), t.cells.end());
        raw.insert(raw.end(), t.colours.begin(), t.colours.end());
        raw.push_back(t.blink);
        // Each number goes low byte first, and picture reads them back in this same order.
        for (int v : {t.cursor, t.cursorFirst, t.cursorLast, t.columns})
            for (int i = 0; i < 4; ++i) raw.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    }
    while (!pictures_.empty() && pictures_.back().frame >= frame.number) dropNewest();
    pictures_.push_back({frame.number, frame.graphics, width, height, deflate(raw)});
    picturesBytes_ += pictures_.back().packed.size();
    // Pictures that do not compress (a wide mode's noise) would fill
    // gigabytes in 30 seconds: the oldest go first then.
    uint64_t oldest = frame.number > kSpanFrames ? frame.number - kSpanFrames : 0;
    // Walks from the oldest picture until the rest fits, without removing anything yet. With a
    // budget of 100 and sizes 60, 50 and 40, the total of 150 falls to 90 after one step, so the
    // second picture becomes the oldest. The newest stays even if it alone is over the budget.
    for (size_t bytes = picturesBytes_, i = 0; bytes > pictureBudget_ && i + 1 < pictures_.size(); ++i) {
        bytes -= pictures_[i].packed.size();
        oldest = std::max(oldest, pictures_[i + 1].frame);
    }
    forgetBefore(oldest);
}

void RewindHistory::dropOldest() {
    picturesBytes_ -= pictures_.front().packed.size();
    pictures_.pop_front();
}

void RewindHistory::dropNewest() {
    picturesBytes_ -= pictures_.back().packed.size();
    pictures_.pop_back();
}

void RewindHistory::retrace(uint64_t frame) {
    if (frame % kSnapshotEvery != 0) return;
    const std::vector<uint8_t> bytes = pc::snapshot::take();
    Snapshot s{frame, bytes.size(), {}};
    const Snapshot* before = snapshots_.empty() ? nullptr : &snapshots_.back();
    for (size_t at = 0, i = 0; at < bytes.size(); at += kPage, ++i) {
        const size_t n = std::min(kPage, bytes.size() - at);
        const uint8_t* p = bytes.data() + at;
        // Only a full page can share the zero page. Others are compared with the page at the same
        // position in the last snapshot, so unchanged memory costs one pointer.
        if (n == kPage && std::memcmp(p, zeroPage()->data(), kPage) == 0) {
            s.pages.push_back(zeroPage());
        } else if (before && i < before->pages.size() && before->pages[i]->size() == n &&
                   std::memcmp(before->pages[i]->data(), p, n) == 0) {
            s.pages.push_back(before->pages[i]);
        } else {
            s.pages.push_back(std::make_shared<const std::vector<uint8_t>>(p, p + n));
        }
    }
    // Waits until the pages are built, because before points into the list being cut. Pages
    // already shared live on through the new snapshot's own references.
    truncate(frame);
    while (!snapshots_.empty() && snapshots_.back().frame >= frame) snapshots_.pop_back();
    snapshots_.push_back(std::move(s));
}

// Entries of the given frame itself stay; only later ones go.
void RewindHistory::truncate(uint64_t frame) {
    while (!pictures_.empty() && pictures_.back().frame > frame) dropNewest();
    while (!snapshots_.empty() && snapshots_.back().frame > frame) snapshots_.pop_back();
}

void RewindHistory::clear() {
    pictures_.clear();
    picturesBytes_ = 0;
    snapshots_.clear();
}

// Keeps a snapshot at or before the oldest picture, so that a replay to any
// picture kept passes one to be checked against.
void RewindHistory::forgetBefore(uint64_t frame) {
    while (!pictures_.empty() && pictures_.front().frame < frame) dropOldest();
    // With snapshots at 0, 300 and 600 and the oldest picture at 450, 0 goes because 300 also lies
    // before the picture, and 300 stays because 600 does not.
    const uint64_t oldest = pictures_.empty() ? frame : pictures_.front().frame;
    while (snapshots_.size() > 1 && snapshots_[1].frame <= oldest) snapshots_.pop_front();
}

std::vector<uint64_t> RewindHistory::pictureFrames() const {
    std::vector<uint64_t> frames;
    for (const Picture& p : pictures_) frames.push_back(p.frame);
    return frames;
}

bool RewindHistory::picture(uint64_t frame, RgbImage& out) const {
    for (const Picture& p : pictures_) {
        if (p.frame != frame) continue;
        // The size is worked out again from the kind of picture and must agree with what frame
        // packed, or inflate fails.
        std::vector<uint8_t> raw(p.graphics ? 768 + size_t(p.width) * size_t(p.height) : kTextBytes);
        if (!inflate(p.packed, raw)) return false;
        const std::array<pc::Rgb, 256> palette = getPalette(raw.data());
        const uint8_t* q = raw.data() + 768;
        if (p.graphics) {
            out.resize(p.width, p.height);
            for (size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = palette[q[i]];
            return true;
        }
        TextScreen t;
        std::memcpy(t.cells.data(), q, t.cells.size());
        q += t.cells.size();
        std::memcpy(t.colours.data(), q, 16);
        q += 16;
        t.blink = *q++;
        int* fields[] = {&t.cursor, &t.cursorFirst, &t.cursorLast, &t.columns};
        for (int* f : fields) {
            *f = int(uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24);
            q += 4;
        }
        drawTextScreen(t, palette, frame, out);
        return true;
    }
    return false;
}

std::optional<std::pair<uint64_t, std::vector<uint8_t>>> RewindHistory::snapshotAtOrBefore(uint64_t frame) const {
    // Searched from the newest back, so the first one not after frame is the nearest.
    for (auto s = snapshots_.rbegin(); s != snapshots_.rend(); ++s) {
        if (s->frame > frame) continue;
        std::vector<uint8_t> bytes;
        bytes.reserve(s->size);
        for (const Page& p : s->pages) bytes.insert(bytes.end(), p->begin(), p->end());
        bytes.resize(s->size);
        return std::pair{s->frame, std::move(bytes)};
    }
    return std::nullopt;
}

// 0 also stands for no snapshots at all.
uint64_t RewindHistory::oldestSnapshot() const { return snapshots_.empty() ? 0 : snapshots_.front().frame; }

size_t RewindHistory::bytes() const {
    size_t n = 0;
    for (const Picture& p : pictures_) n += p.packed.capacity() + sizeof p;
    // Snapshots share pages, so each page is counted once by its address.
    std::set<const std::vector<uint8_t>*> pages;
    for (const Snapshot& s : snapshots_) {
        n += s.pages.capacity() * sizeof(Page) + sizeof s;
        for (const Page& p : s.pages)
            if (pages.insert(p.get()).second) n += p->capacity() + sizeof *p;
    }
    return n;
}

}  // namespace host

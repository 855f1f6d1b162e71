#include "host/capture/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "host/keys/quote.h"

namespace host {

namespace {

constexpr uint64_t kMaxDelayCs = 65535;
// The images are held until they cover this much of the run, or hold this
// many bytes, before the file's colour table is chosen from their colours.
constexpr uint64_t kChoiceCs = 200;
constexpr uint64_t kChoiceBytes = 16u << 20;
constexpr size_t kFlushBytes = 1u << 16;

uint32_t colourOf(pc::Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

int bitsFor(size_t entries) {
    int bits = 1;
    while ((size_t(1) << bits) < entries) ++bits;
    return bits;
}

void put16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void putTable(std::vector<uint8_t>& out, const GifWriter::Table& t) {
    for (size_t i = 0; i < (size_t(1) << t.bits); ++i) {
        const uint32_t c = i < t.colours.size() ? t.colours[i] : 0;
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
}

struct Rect {
    int left, top, width, height;
};

// The colours of two consecutive images, to tell which pixels the viewer
// shows already: the same colour, whether by the same index or another.
struct Colours {
    std::array<uint32_t, 256> now{}, shown{};
    bool anyRecoloured = false;  // some entry has another colour in the new palette
};

// Marks each pixel whose colour changed with 1 in flags; the smallest
// rectangle holding them all (1 x 1 at the origin when there is none: a
// frame must store at least one pixel).
Rect markChanges(const IndexedImage& now, const IndexedImage& shown, const Colours& c,
                 std::vector<uint8_t>& flags) {
    const int w = now.width;
    flags.resize(now.pixels.size());
    const uint8_t* a = now.pixels.data();
    const uint8_t* b = shown.pixels.data();
    uint8_t* f = flags.data();
    if (c.anyRecoloured) {
        // Mostly the same index, whose colour the table says: a palette
        // changes the colours under a picture far more often than the picture.
        std::array<uint8_t, 256> recoloured{};
        for (int i = 0; i < 256; ++i) recoloured[size_t(i)] = c.now[size_t(i)] != c.shown[size_t(i)];
        for (size_t i = 0; i < flags.size(); ++i)
            f[i] = a[i] == b[i] ? recoloured[a[i]] : c.now[a[i]] != c.shown[b[i]];
    } else
        for (size_t i = 0; i < flags.size(); ++i) f[i] = a[i] != b[i];
    int x0 = w, x1 = -1, y0 = now.height, y1 = -1;
    for (int y = 0; y < now.height; ++y) {
        const uint8_t* row = f + size_t(y) * w;
        const void* first = std::memchr(row, 1, size_t(w));
        if (!first) continue;
        int r = w - 1;
        while (!row[r]) --r;
        y0 = std::min(y0, y);
        y1 = y;
        x0 = std::min(x0, int(static_cast<const uint8_t*>(first) - row));
        x1 = std::max(x1, r);
    }
    if (y1 < 0) return {0, 0, 1, 1};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

GifWriter::~GifWriter() { abandon(); }

bool GifWriter::open(const std::string& path, std::string& error, OutputFile::Claim claim) {
    abandon();
    if (!file_.open(path, error, claim)) return false;
    start();
    return true;
}

bool GifWriter::openMemory(std::vector<uint8_t>* out, std::string&) {
    abandon();
    memory_ = out;
    start();
    return true;
}

void GifWriter::start() {
    failed_ = false;
    failure_.clear();
    out_.clear();
    flushed_ = 0;
    tableChosen_ = false;
    held_.clear();
    heldBytes_ = heldCs_ = 0;
    frames_.reset();
    hasShown_ = false;
    written_ = 0;
}

void GifWriter::fail(std::string what) {
    if (failed_) return;
    failed_ = true;
    failure_ = std::move(what);
}

void GifWriter::add(const IndexedImage& image, uint64_t timeCs) {
    uint64_t delay = 0;
    if (isOpen() && !failed_ && frames_.add(image, timeCs, done_, delay)) write(delay);
}

void GifWriter::write(uint64_t delayCs) {
    if (tableChosen_) {
        code(done_, hasShown_ ? &shown_ : nullptr, delayCs);
    } else {
        held_.push_back({done_, delayCs});
        heldBytes_ += done_.pixels.size() + sizeof done_.palette;
        heldCs_ += delayCs;
        if (heldCs_ >= kChoiceCs || heldBytes_ >= kChoiceBytes) chooseColourTable();
    }
    std::swap(shown_, done_);
    hasShown_ = true;
}

// The file's colour table: the colours of the held images, those in the
// most images first when there are more than 256; then the held images go
// out in it.
void GifWriter::chooseColourTable() {
    struct Use {
        uint32_t colour;
        size_t images = 0, first = 0;
    };
    std::vector<Use> uses;
    std::unordered_map<uint32_t, size_t> where;
    auto useOf = [&](uint32_t colour) -> Use& {
        auto [it, added] = where.try_emplace(colour, uses.size());
        if (added) uses.push_back({colour, 0, uses.size()});
        return uses[it->second];
    };
    for (const Held& h : held_) {
        std::array<bool, 256> used{};
        for (uint8_t v : h.image.pixels) used[v] = true;
        std::vector<uint32_t> seen;
        for (int i = 0; i < 256; ++i)
            if (used[size_t(i)]) seen.push_back(colourOf(h.image.palette[size_t(i)]));
        std::sort(seen.begin(), seen.end());
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        for (uint32_t c : seen) ++useOf(c).images;
    }
    if (uses.size() > 256) {
        std::stable_sort(uses.begin(), uses.end(),
                         [](const Use& a, const Use& b) { return a.images > b.images; });
        uses.resize(256);
        std::sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.first < b.first; });
    }
    global_.colours.clear();
    for (const Use& u : uses) global_.colours.push_back(u.colour);
    if (global_.colours.empty()) global_.colours.push_back(0);
    global_.bits = bitsFor(global_.colours.size());
    globalSlots_.assign(1024, ~0u);
    for (size_t i = 0; i < global_.colours.size(); ++i) {
        uint32_t at = (global_.colours[i] * 0x9E3779B1u) >> 22;
        while (globalSlots_[at] != ~0u) at = (at + 1) & 1023;
        globalSlots_[at] = global_.colours[i] << 8 | uint32_t(i);
    }

    const int w = held_.empty() ? 1 : held_[0].image.width;
    const int h = held_.empty() ? 1 : held_[0].image.height;
    out_.insert(out_.end(), {'G', 'I', 'F', '8', '9', 'a'});
    put16(out_, w);
    put16(out_, h);
    // The colour table follows, its size; 8 bits a component; background 0.
    out_.insert(out_.end(), {uint8_t(0xF0 | (global_.bits - 1)), 0, 0});
    putTable(out_, global_);
    // Loop forever.
    static const uint8_t kLoop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                    'E',  '2',  '.', '0', 3,   1,   0,   0,   0};
    out_.insert(out_.end(), std::begin(kLoop), std::end(kLoop));
    tableChosen_ = true;
    for (size_t i = 0; i < held_.size(); ++i)
        code(held_[i].image, i ? &held_[i - 1].image : nullptr, held_[i].delayCs);
    held_.clear();
    heldBytes_ = heldCs_ = 0;
}

// A table for the palette entries marked used: the file's own when it holds
// all their colours (and, when wanted, has an index to spare for
// transparency), else one of their colours alone. The transparent index,
// or -1 when none is wanted or none can be had.
static bool tableFor(const std::array<bool, 256>& used, const std::array<uint32_t, 256>& colours,
                     const GifWriter::Table& global, const std::vector<uint32_t>& globalSlots, bool wantClear,
                     GifWriter::Table& table, bool& isGlobal, int& transparent) {
    transparent = -1;
    std::array<bool, 256> taken{};
    isGlobal = true;
    for (int i = 0; i < 256 && isGlobal; ++i) {
        if (!used[size_t(i)]) continue;
        const uint32_t c = colours[size_t(i)];
        uint32_t at = (c * 0x9E3779B1u) >> 22;
        while (globalSlots[at] != ~0u && (globalSlots[at] >> 8) != c) at = (at + 1) & 1023;
        if (globalSlots[at] == ~0u) {
            isGlobal = false;
        } else {
            table.index[size_t(i)] = uint8_t(globalSlots[at]);
            taken[globalSlots[at] & 0xFF] = true;
        }
    }
    if (isGlobal) {
        table.bits = global.bits;
        if (!wantClear) return true;
        for (int i = 0; i < (1 << global.bits); ++i)
            if (!taken[size_t(i)]) {
                transparent = i;
                return true;
            }
    }
    isGlobal = false;
    table.colours.clear();
    for (int i = 0; i < 256; ++i) {
        if (!used[size_t(i)]) continue;
        const uint32_t c = colours[size_t(i)];
        auto found = std::find(table.colours.begin(), table.colours.end(), c);
        table.index[size_t(i)] = uint8_t(found - table.colours.begin());
        if (found == table.colours.end()) table.colours.push_back(c);
    }
    if (wantClear) {
        if (table.colours.size() == 256) return false;
        transparent = int(table.colours.size());
    }
    table.bits = bitsFor(table.colours.size() + (wantClear ? 1 : 0));
    return true;
}

// Codes an image (the first, or one after `shown`) into the file.
void GifWriter::code(const IndexedImage& now, const IndexedImage* shown, uint64_t delayCs) {
    Colours c;
    for (int i = 0; i < 256; ++i) c.now[size_t(i)] = colourOf(now.palette[size_t(i)]);
    Rect r{0, 0, now.width, now.height};
    if (shown) {
        for (int i = 0; i < 256; ++i) {
            c.shown[size_t(i)] = colourOf(shown->palette[size_t(i)]);
            c.anyRecoloured |= c.now[size_t(i)] != c.shown[size_t(i)];
        }
        r = markChanges(now, *shown, c, changed_);
    }
    // How many pixels of the rectangle kept their colour.
    const size_t area = size_t(r.width) * size_t(r.height);
    size_t unchanged = 0;
    if (shown)
        for (int y = 0; y < r.height; ++y) {
            const uint8_t* f = &changed_[size_t(r.top + y) * now.width + size_t(r.left)];
            unsigned changedInRow = 0;
            for (int x = 0; x < r.width; ++x) changedInRow += f[x];
            unchanged += size_t(r.width) - changedInRow;
        }
    // The unchanged pixels go transparent when they are most of the
    // rectangle (65 %): fewer of them, scattered among the changed ones,
    // break up the strings LZW would find otherwise. Measured over the
    // scenes' demonstrations, this comes within 1 % of coding both ways and
    // keeping the smaller, at half the time.
    bool clear = shown && unchanged * 100 > area * 65;
    // The palette entries the stored pixels take: all of the rectangle's, or
    // those of its changed pixels (a 257th entry takes the stores of the
    // others).
    auto used = [&](bool changedOnly) {
        std::array<uint8_t, 257> u{};
        for (int y = 0; y < r.height; ++y) {
            const size_t at = size_t(r.top + y) * now.width + size_t(r.left);
            const uint8_t* a = &now.pixels[at];
            if (!changedOnly) {
                for (int x = 0; x < r.width; ++x) u[a[x]] = 1;
                continue;
            }
            const uint8_t* f = &changed_[at];
            for (int x = 0; x < r.width; ++x) u[(a[x] & (0u - f[x])) | (f[x] ^ 1u) << 8] = 1;
        }
        std::array<bool, 256> b{};
        for (int i = 0; i < 256; ++i) b[size_t(i)] = u[size_t(i)];
        return b;
    };
    Table table;
    bool global = false;
    int transparent = -1;
    if (clear && !tableFor(used(true), c.now, global_, globalSlots_, true, table, global, transparent))
        clear = false;
    if (!clear) tableFor(used(false), c.now, global_, globalSlots_, false, table, global, transparent);
    stored_.resize(area);
    const uint8_t t = uint8_t(transparent);
    for (int y = 0; y < r.height; ++y) {
        const size_t at = size_t(r.top + y) * now.width + size_t(r.left);
        const uint8_t* a = &now.pixels[at];
        uint8_t* o = &stored_[size_t(y) * r.width];
        if (!clear) {
            for (int x = 0; x < r.width; ++x) o[x] = table.index[a[x]];
            continue;
        }
        const uint8_t* f = &changed_[at];
        for (int x = 0; x < r.width; ++x) {
            const uint8_t keep = uint8_t(0u - f[x]);
            o[x] = uint8_t((table.index[a[x]] & keep) | (t & ~keep));
        }
    }
    const int codeSize =
        global ? GifLzw::codeSizeFor(stored_.data(), stored_.size()) : std::max(2, table.bits);
    uint64_t part = std::min(delayCs, kMaxDelayCs);
    putFrame(r.left, r.top, r.width, r.height, int(part), transparent, global ? nullptr : &table, codeSize,
             stored_);
    // A delay longer than a GIF can hold goes on in frames of one transparent pixel.
    static const std::vector<uint8_t> kNothing = {0};
    for (delayCs -= part; delayCs > 0; delayCs -= part) {
        part = std::min(delayCs, kMaxDelayCs);
        putFrame(0, 0, 1, 1, int(part), 0, nullptr, 2, kNothing);
    }
}

void GifWriter::putFrame(int left, int top, int width, int height, int delayCs, int transparent,
                         const Table* local, int codeSize, const std::vector<uint8_t>& pixels) {
    // Graphic control: the canvas kept, the delay, the transparent index.
    out_.insert(out_.end(), {0x21, 0xF9, 4, uint8_t(1 << 2 | (transparent >= 0))});
    put16(out_, delayCs);
    out_.insert(out_.end(), {uint8_t(std::max(transparent, 0)), 0});
    out_.push_back(0x2C);
    put16(out_, left);
    put16(out_, top);
    put16(out_, width);
    put16(out_, height);
    out_.push_back(local ? uint8_t(0x80 | (local->bits - 1)) : 0);
    if (local) putTable(out_, *local);
    lzw_.encode(pixels.data(), pixels.size(), codeSize, out_);
    ++written_;
    flush(false);
}

void GifWriter::flush(bool all) {
    if (out_.empty() || (!all && out_.size() < kFlushBytes) || failed_) return;
    if (memory_)
        memory_->insert(memory_->end(), out_.begin(), out_.end());
    else if (!file_.write(out_.data(), out_.size()))
        return fail("");  // the file tells what at commit
    flushed_ += out_.size();
    out_.clear();
}

bool GifWriter::finish(uint64_t endCs, std::string& error) {
    if (!isOpen()) {
        error = "no GIF open";
        return false;
    }
    uint64_t delay = 0;
    if (!frames_.finish(endCs, done_, delay))
        fail("no frame to write");
    else if (!failed_)
        write(delay);
    if (!failed_ && !tableChosen_) chooseColourTable();
    out_.push_back(0x3B);
    flush(true);
    const bool toFile = !memory_;
    memory_ = nullptr;
    if (!toFile) {
        if (failed_) error = failure_;
        return !failed_;
    }
    // A failed write is the file's to tell (the disk is full), the rest ours.
    if (failed_ && !file_.failed()) {
        error = "cannot write " + quotePath(file_.path()) + ": " + failure_;
        file_.abandon();
        return false;
    }
    return file_.commit(error);
}

void GifWriter::abandon() {
    file_.abandon();
    memory_ = nullptr;
    frames_.reset();
    held_.clear();
}

// --- Reading ----------------------------------------------------------------------

namespace {

struct GifSource {
    const std::vector<uint8_t>* data;
    size_t pos = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int n) {
    auto* src = static_cast<GifSource*>(gif->UserData);
    size_t left = src->data->size() - src->pos;
    size_t k = std::min(left, size_t(n));
    std::memcpy(out, src->data->data() + src->pos, k);
    src->pos += k;
    return int(k);
}

void toPalette(const ColorMapObject* map, std::array<pc::Rgb, 256>& palette) {
    palette = {};
    for (int i = 0; map && i < map->ColorCount && i < 256; ++i)
        palette[i] = {map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue};
}

// The rows of an image in the order the file stores them: an interlaced
// one's in its four passes.
std::vector<int> storedRows(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(size_t(std::max(height, 0)));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
    return rows;
}

}  // namespace

// Record by record, so that only the canvas and one image's line are held,
// however many frames the file has.
bool decodeGif(const std::vector<uint8_t>& data, const AnimationFrameVisitor& each, std::string& error) {
    GifSource src{&data};
    int err = 0;
    GifFileType* gif = DGifOpen(&src, readFromMemory, &err);
    if (!gif) {
        error = GifErrorString(err);
        return false;
    }
    auto fail = [&](std::string message) {
        error = std::move(message);
        DGifCloseFile(gif, &err);
        return false;
    };
    RgbImage canvas;
    canvas.resize(gif->SWidth, gif->SHeight);
    std::array<pc::Rgb, 256> colours{};
    std::vector<GifPixelType> line;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    int frame = 0;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR) return fail(GifErrorString(gif->Error));
        if (type == TERMINATE_RECORD_TYPE) break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return fail(GifErrorString(gif->Error));
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_ERROR)
                return fail(GifErrorString(gif->Error));
            while (block)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return fail(GifErrorString(gif->Error));
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif) == GIF_ERROR) return fail(GifErrorString(gif->Error));
        const GifImageDesc& d = gif->Image;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        toPalette(map, colours);
        if (d.Width <= 0 || d.Height <= 0) return fail("frame " + std::to_string(frame) + " is empty");
        line.resize(size_t(d.Width));
        for (int y : storedRows(d.Height, d.Interlace)) {
            if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return fail(GifErrorString(gif->Error));
            for (int x = 0; x < d.Width; ++x) {
                const uint8_t v = line[size_t(x)];
                if (v == gcb.TransparentColor) continue;
                if (!map || v >= map->ColorCount)
                    return fail("frame " + std::to_string(frame) + " has an index outside its colour table");
                const int cx = d.Left + x, cy = d.Top + y;
                if (cx < canvas.width && cy < canvas.height) canvas.at(cx, cy) = colours[v];
            }
        }
        if (!each(canvas, gcb.DelayTime)) break;
        ++frame;
        gcb = GraphicsControlBlock{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    DGifCloseFile(gif, &err);
    return true;
}

bool readGif(const std::vector<uint8_t>& data, std::vector<GifFrame>& frames, std::string& error) {
    frames.clear();
    return decodeGif(
        data,
        [&](const RgbImage& canvas, int delayCs) {
            frames.push_back({canvas, delayCs});
            return true;
        },
        error);
}

}  // namespace host

#include "host/capture/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {

namespace {

constexpr uint64_t kShortestDelayCs = 2;
constexpr uint64_t kMaxDelayCs = 65535;

int writeToMemory(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

int writeToFile(GifFileType* gif, const GifByteType* data, int n) {
    return static_cast<OutputFile*>(gif->UserData)->write(data, size_t(n)) ? n : 0;
}

ColorMapObject* makeColourMap(const std::array<pc::Rgb, 256>& palette) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    return GifMakeMapObject(256, colours);
}

struct Rect {
    int left, top, width, height;
};

// The smallest rectangle holding every pixel in which a and b differ (1 x 1
// at the origin when none does: a frame must store at least one pixel).
Rect changedRect(const IndexedImage& a, const IndexedImage& b) {
    int x0 = a.width, x1 = -1, y0 = a.height, y1 = -1;
    for (int y = 0; y < a.height; ++y) {
        const uint8_t* ra = &a.pixels[size_t(y) * a.width];
        const uint8_t* rb = &b.pixels[size_t(y) * a.width];
        if (std::memcmp(ra, rb, size_t(a.width)) == 0) continue;
        y0 = std::min(y0, y);
        y1 = y;
        int l = 0;
        while (ra[l] == rb[l]) ++l;
        int r = a.width - 1;
        while (ra[r] == rb[r]) --r;
        x0 = std::min(x0, l);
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
    int err = 0;
    gif_ = EGifOpen(&file_, writeToFile, &err);
    if (!gif_) {
        file_.abandon();
        error = "cannot write '" + path + "': " + GifErrorString(err);
        return false;
    }
    return start(error);
}

bool GifWriter::openMemory(std::vector<uint8_t>* out, std::string& error) {
    abandon();
    int err = 0;
    memory_ = out;
    gif_ = EGifOpen(out, writeToMemory, &err);
    if (!gif_) {
        error = std::string("cannot start a GIF: ") + GifErrorString(err);
        return false;
    }
    return start(error);
}

bool GifWriter::start(std::string&) {
    headerDone_ = false;
    failed_ = false;
    failure_.clear();
    hasPending_ = false;
    hasShown_ = false;
    written_ = 0;
    EGifSetGifVersion(gif_, true);  // GIF89a: delays and the loop extension
    return true;
}

void GifWriter::fail(const char* what) {
    if (failed_) return;
    failed_ = true;
    failure_ = std::string(what) + ": " + GifErrorString(gif_->Error);
}

void GifWriter::setMinDelay(uint64_t cs) { minDelayCs_ = std::max(cs, kShortestDelayCs); }

void GifWriter::add(const IndexedImage& image, uint64_t timeCs) {
    if (!gif_ || failed_) return;
    if (hasPending_ && image.width == pending_.width && image.height == pending_.height) {
        if (image == pending_) return;
        if (timeCs < pendingCs_ + minDelayCs_) {
            pending_ = image;  // too short to be shown: its successor takes its place
            return;
        }
        writePending(timeCs);
    } else if (hasPending_) {
        return;  // a different size cannot join the animation
    }
    pending_ = image;
    pendingCs_ = timeCs;
    hasPending_ = true;
}

void GifWriter::writePending(uint64_t untilCs) {
    if (!headerDone_) {
        global_ = pending_.palette;
        ColorMapObject* map = makeColourMap(global_);
        int ok = EGifPutScreenDesc(gif_, pending_.width, pending_.height, 8, 0, map);
        GifFreeMapObject(map);
        if (ok == GIF_ERROR) return fail("GIF header");
        // Loop forever.
        static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType kLoop[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, sizeof kNetscape, kNetscape) == GIF_ERROR ||
            EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif_) == GIF_ERROR)
            return fail("GIF loop extension");
        headerDone_ = true;
    }
    bool samePalette = hasShown_ && shown_.palette == pending_.palette;
    Rect r = samePalette ? changedRect(pending_, shown_) : Rect{0, 0, pending_.width, pending_.height};
    uint64_t delay = untilCs > pendingCs_ ? untilCs - pendingCs_ : 1;
    // A delay longer than a GIF can hold continues in one-pixel frames that change nothing.
    for (bool first = true; first || delay > 0; first = false) {
        uint64_t part = std::min(delay, kMaxDelayCs);
        delay -= part;
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = int(part);
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType ext[4];
        size_t n = EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(n), ext) == GIF_ERROR)
            return fail("GIF frame");
        if (!first) r = {0, 0, 1, 1};
        ColorMapObject* local = pending_.palette == global_ ? nullptr : makeColourMap(pending_.palette);
        if (!local && gif_->Image.ColorMap) {
            // giflib drops its copy of the previous local table here without freeing it.
            GifFreeMapObject(gif_->Image.ColorMap);
            gif_->Image.ColorMap = nullptr;
        }
        int ok = EGifPutImageDesc(gif_, r.left, r.top, r.width, r.height, false, local);
        if (local) GifFreeMapObject(local);
        if (ok == GIF_ERROR) return fail("GIF frame");
        for (int y = r.top; y < r.top + r.height; ++y) {
            auto* row = const_cast<GifPixelType*>(&pending_.pixels[size_t(y) * pending_.width + r.left]);
            if (EGifPutLine(gif_, row, r.width) == GIF_ERROR) return fail("GIF frame");
        }
        ++written_;
    }
    shown_ = pending_;
    hasShown_ = true;
}

bool GifWriter::finish(uint64_t endCs, std::string& error) {
    if (!gif_) {
        error = "no GIF open";
        return false;
    }
    if (!hasPending_ && !failed_) {
        failed_ = true;
        failure_ = "no frame to write";
    }
    if (hasPending_ && !failed_) writePending(std::max(endCs, pendingCs_ + minDelayCs_));
    hasPending_ = false;
    int err = 0;
    if (EGifCloseFile(gif_, &err) == GIF_ERROR && !failed_) {
        failed_ = true;
        failure_ = std::string("closing the GIF: ") + GifErrorString(err);
    }
    gif_ = nullptr;
    const bool toFile = !memory_;
    memory_ = nullptr;
    if (!toFile) {
        if (failed_) error = failure_;
        return !failed_;
    }
    // A failed write is the file's to tell (the disk is full), the rest giflib's.
    if (failed_ && !file_.failed()) {
        error = "cannot write '" + file_.path() + "': " + failure_;
        file_.abandon();
        return false;
    }
    return file_.commit(error);
}

void GifWriter::abandon() {
    if (!gif_) return;
    int err = 0;
    EGifCloseFile(gif_, &err);
    gif_ = nullptr;
    memory_ = nullptr;
    hasPending_ = false;
    file_.abandon();
}

// --- Reading (tests) -----------------------------------------------------------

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

}  // namespace

bool readGif(const std::vector<uint8_t>& data, std::vector<GifFrame>& frames, std::string& error) {
    GifSource src{&data};
    int err = 0;
    GifFileType* gif = DGifOpen(&src, readFromMemory, &err);
    if (!gif) {
        error = GifErrorString(err);
        return false;
    }
    if (DGifSlurp(gif) == GIF_ERROR) {
        error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &err);
        return false;
    }
    frames.clear();
    IndexedImage canvas;
    canvas.width = gif->SWidth;
    canvas.height = gif->SHeight;
    canvas.pixels.assign(size_t(canvas.width) * canvas.height, uint8_t(gif->SBackGroundColor));
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& im = gif->SavedImages[i];
        const GifImageDesc& d = im.ImageDesc;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                int cx = d.Left + x, cy = d.Top + y;
                if (cx < canvas.width && cy < canvas.height)
                    canvas.pixels[size_t(cy) * canvas.width + cx] = im.RasterBits[size_t(y) * d.Width + x];
            }
        toPalette(d.ColorMap ? d.ColorMap : gif->SColorMap, canvas.palette);
        GraphicsControlBlock gcb{};
        DGifSavedExtensionToGCB(gif, i, &gcb);
        frames.push_back({canvas, gcb.DelayTime});
    }
    DGifCloseFile(gif, &err);
    return true;
}

}  // namespace host

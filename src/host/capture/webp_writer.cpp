#include "host/capture/webp_writer.h"

#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>

#include "host/keys/quote.h"

namespace host {

namespace {

// The encoder's effort for lossless frames (quality, 0 to 100) and its
// method (0 to 6). Measured on the scenes' demonstrations at 320 x 200:
// 100 and 2 made the files three quarters of those of 75 and 0 (the
// scroller's tour 741 KB against 870 KB, the kit 770 KB against 1.8 MB) at
// twice the time, about 1.5 ms a frame; method 6 took 80 times as long for
// 4 % less. Frames larger than 640 x 400 (scaled captures) take the faster
// setting, so that a window recording them keeps up with the machine.
constexpr int kSmallFramePixels = 640 * 400;
struct Effort {
    float quality;
    int method;
};
Effort effortFor(int width, int height) {
    if (int64_t(width) * height <= kSmallFramePixels) return {100, 2};
    return {75, 0};
}

// The encoder codes each frame into memory of its own; when a coding is
// done, its size is what the frame adds to the file (near enough: the
// encoder may code a frame two ways and keep one).
int noteCodedSize(int percent, const WebPPicture* picture) {
    if (percent == 100 && picture->writer == WebPMemoryWrite && picture->custom_ptr && picture->user_data)
        *static_cast<uint64_t*>(picture->user_data) =
            static_cast<const WebPMemoryWriter*>(picture->custom_ptr)->size;
    return 1;
}

}  // namespace

WebpWriter::WebpWriter() : picture_(new WebPPicture), config_(new WebPConfig) {}

WebpWriter::~WebpWriter() {
    abandon();
    delete config_;
    delete picture_;
}

bool WebpWriter::open(const std::string& path, std::string& error, OutputFile::Claim claim) {
    abandon();
    if (!file_.open(path, error, claim)) return false;
    start();
    return true;
}

bool WebpWriter::openMemory(std::vector<uint8_t>* out, std::string&) {
    abandon();
    memory_ = out;
    start();
    return true;
}

void WebpWriter::start() {
    failed_ = false;
    failure_.clear();
    frames_.reset();
    timeMs_ = 0;
    size_ = 0;
}

void WebpWriter::fail(std::string what) {
    if (failed_) return;
    failed_ = true;
    failure_ = std::move(what);
}

void WebpWriter::add(const IndexedImage& image, uint64_t timeCs) {
    uint64_t delay = 0;
    if (isOpen() && !failed_ && frames_.add(image, timeCs, done_, delay)) write(delay);
}

void WebpWriter::write(uint64_t delayCs) {
    if (!encoder_) {
        // A frame the format cannot hold is refused before the encoder
        // allocates canvases of its size (gigabytes, for a tall mode at
        // --capture-scale 8) only to fail with its own number for it.
        if (done_.width > WEBP_MAX_DIMENSION || done_.height > WEBP_MAX_DIMENSION)
            return fail("a WebP holds at most " + std::to_string(WEBP_MAX_DIMENSION) + " x " +
                        std::to_string(WEBP_MAX_DIMENSION) + " pixels; the frames are " +
                        std::to_string(done_.width) + " x " + std::to_string(done_.height));
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(config_) || !WebPPictureInit(picture_))
            return fail("the WebP library does not match its headers");
        options.anim_params.loop_count = 0;        // forever
        options.anim_params.bgcolor = 0xFF000000;  // opaque black
        options.kmax = 0;  // no key frames but the first: a file to watch, not to seek in
        config_->lossless = 1;
        const Effort effort = effortFor(done_.width, done_.height);
        config_->quality = effort.quality;
        config_->method = effort.method;
        picture_->use_argb = 1;
        picture_->width = done_.width;
        picture_->height = done_.height;
        if (!WebPPictureAlloc(picture_)) return fail("out of memory");
        picture_->progress_hook = noteCodedSize;
        picture_->user_data = &coded_;
        encoder_ = WebPAnimEncoderNew(done_.width, done_.height, &options);
        if (!encoder_) return fail("out of memory");
    }
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = argbOf(done_.palette[size_t(i)]);
    for (int y = 0; y < done_.height; ++y)
        indicesToArgb(&done_.pixels[size_t(y) * size_t(done_.width)], size_t(done_.width), colours,
                      picture_->argb + size_t(y) * size_t(picture_->argb_stride));
    coded_ = 0;
    if (!WebPAnimEncoderAdd(encoder_, picture_, int(timeMs_), config_))
        return fail(std::string("WebP frame: ") + WebPAnimEncoderGetError(encoder_));
    size_ += coded_;
    timeMs_ += delayCs * 10;
}

bool WebpWriter::finish(uint64_t endCs, std::string& error) {
    if (!isOpen()) {
        error = "no WebP open";
        return false;
    }
    uint64_t delay = 0;
    if (!frames_.finish(endCs, done_, delay))
        fail("no frame to write");
    else if (!failed_)
        write(delay);
    WebPData data;
    WebPDataInit(&data);
    if (!failed_ && (!WebPAnimEncoderAdd(encoder_, nullptr, int(timeMs_), nullptr) ||
                     !WebPAnimEncoderAssemble(encoder_, &data)))
        fail(std::string("WebP file: ") + WebPAnimEncoderGetError(encoder_));
    if (!failed_) {
        size_ = data.size;
        if (memory_)
            memory_->insert(memory_->end(), data.bytes, data.bytes + data.size);
        else
            file_.write(data.bytes, data.size);
    }
    WebPDataClear(&data);
    const bool toFile = !memory_;
    memory_ = nullptr;
    if (encoder_) {
        WebPAnimEncoderDelete(encoder_);
        WebPPictureFree(picture_);
        encoder_ = nullptr;
    }
    if (!toFile) {
        if (failed_) error = failure_;
        return !failed_;
    }
    if (failed_) {
        error = "cannot write " + quotePath(file_.path()) + ": " + failure_;
        file_.abandon();
        return false;
    }
    return file_.commit(error);
}

void WebpWriter::abandon() {
    file_.abandon();
    memory_ = nullptr;
    frames_.reset();
    if (encoder_) {
        WebPAnimEncoderDelete(encoder_);
        WebPPictureFree(picture_);
        encoder_ = nullptr;
    }
}

// --- Reading ----------------------------------------------------------------------

bool decodeWebp(const std::vector<uint8_t>& data, const AnimationFrameVisitor& each, std::string& error) {
    WebPData in{data.data(), data.size()};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) {
        error = "the WebP library does not match its headers";
        return false;
    }
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&in, &options);
    if (!decoder) {
        error = "not an animated WebP file";
        return false;
    }
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    RgbImage canvas;
    canvas.resize(int(info.canvas_width), int(info.canvas_height));
    int before = 0;
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(decoder, &rgba, &timestamp)) {
            error = "a frame does not decode";
            WebPAnimDecoderDelete(decoder);
            return false;
        }
        for (size_t i = 0; i < canvas.pixels.size(); ++i)
            canvas.pixels[i] = {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]};
        // A frame's timestamp is when it ends; a duration is whole centiseconds here.
        const int delayCs = (timestamp - before) / 10;
        before = timestamp;
        if (!each(canvas, delayCs)) break;
    }
    WebPAnimDecoderDelete(decoder);
    return true;
}

bool readWebp(const std::vector<uint8_t>& data, std::vector<AnimationFrame>& frames, std::string& error) {
    frames.clear();
    return decodeWebp(
        data,
        [&](const RgbImage& canvas, int delayCs) {
            frames.push_back({canvas, delayCs});
            return true;
        },
        error);
}

}  // namespace host

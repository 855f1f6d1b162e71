#include "host/capture/sinks.h"

#include <algorithm>

#include "host/capture/frame_hash.h"
#include "host/capture/gif_writer.h"
#include "host/capture/png_writer.h"
#include "host/capture/webp_writer.h"
#include "host/keys/quote.h"
#include "host/output/output_file.h"
#include "host/run.h"
#include "pc/beam.h"

namespace host {

std::string scriptEnd(const KeyScript& script) {
    if (script.events.empty()) return "the key script is empty";
    return "the key script ended at frame " + std::to_string(script.lastFrame());
}

namespace {

bool sameFrame(const pc::Frame& a, const pc::Frame& b) {
    return a.width == b.width && a.height == b.height && a.palette == b.palette &&
           a.paletteChanges == b.paletteChanges && a.pixels == b.pixels;
}

}  // namespace

// A centisecond is 10^10 ps; round to the nearest.
uint64_t centiseconds(uint64_t ps) { return (ps + 5'000'000'000ull) / 10'000'000'000ull; }

uint64_t frameTimeCs(uint64_t frame) { return centiseconds(pc::frameStartPs(frame)); }

bool writeFramePng(const std::string& path, const pc::Frame& frame, const CaptureFormat& format,
                   std::string& error, OutputFile::Claim claim) {
    IndexedImage image;
    RgbImage rgb;
    return makeCapture(frame, format, image, rgb) ? writePng(path, image, error, claim)
                                                  : writePng(path, rgb, error, claim);
}

// --- Animations ----------------------------------------------------------------

std::unique_ptr<AnimationWriter> AnimationCapture::newWriter() const {
    if (format_ == AnimationFormat::Webp) return std::make_unique<WebpWriter>();
    return std::make_unique<GifWriter>();
}

bool AnimationCapture::open(const std::string& path, AnimationFormat format, const CaptureFormat& capture,
                            int fps, std::string& error, OutputFile::Claim claim, uint64_t from,
                            uint64_t to) {
    format_ = format;
    std::unique_ptr<AnimationWriter> writer = newWriter();
    // The command line's files are checked now and written at the end;
    // the window's take their new names as they are made.
    inMemory_ = claim == OutputFile::Claim::Replace;
    bytes_.clear();
    if (inMemory_ ? !checkOutputPath(path, error) || !writer->openMemory(&bytes_, error)
                  : !writer->open(path, error, claim))
        return false;
    minDelayCs_ = fps > 0 ? uint64_t((100 + fps - 1) / fps) : 0;
    if (minDelayCs_) writer->setMinDelay(minDelayCs_);
    writer_ = std::move(writer);
    capture_ = capture;
    path_ = path;
    from_ = from;
    to_ = to;
    captured_ = false;
    shiftPs_ = 0;
    size_ = {};
    return true;
}

namespace {

// A decoded picture of an animation as an indexed one: it has the colours
// of the one indexed image that made it, so at most 256.
void indexedOf(const RgbImage& rgb, IndexedImage& out) {
    out.width = rgb.width;
    out.height = rgb.height;
    out.pixels.resize(rgb.pixels.size());
    out.palette = {};
    int colours = 0;
    for (size_t i = 0; i < rgb.pixels.size(); ++i) {
        const pc::Rgb c = rgb.pixels[i];
        int k = 0;
        while (k < colours && !(out.palette[size_t(k)] == c)) ++k;
        if (k == colours && colours < 256) out.palette[size_t(colours++)] = c;
        out.pixels[i] = uint8_t(std::min(k, 255));
    }
}

}  // namespace

// A frame at a time, from the file made so far into a new one: the memory
// it takes is that of the two files and a frame, however long the run.
void AnimationCapture::grow(Size size, uint64_t atCs) {
    std::string error;
    if (!writer_->finish(atCs, error)) return;  // nothing to grow from: the size stays
    std::vector<uint8_t> made;
    made.swap(bytes_);
    std::unique_ptr<AnimationWriter> writer = newWriter();
    if (!writer->openMemory(&bytes_, error)) {
        bytes_.swap(made);
        return;
    }
    if (minDelayCs_) writer->setMinDelay(minDelayCs_);
    IndexedImage raw, scaled;
    uint64_t t = firstCs_;
    const AnimationFrameVisitor remake = [&](const RgbImage& canvas, int delayCs) {
        indexedOf(canvas, raw);
        scaleCapture(raw, capture_, size, scaled);
        writer->add(scaled, t);
        t += uint64_t(delayCs);
        return true;
    };
    if (!(format_ == AnimationFormat::Webp ? decodeWebp(made, remake, error)
                                           : decodeGif(made, remake, error))) {
        writer->abandon();
        bytes_.swap(made);  // what was made stays as it was
        return;
    }
    writer_ = std::move(writer);
    size_ = size;
}

bool AnimationCapture::needsPicture(uint64_t frame) const { return isOpen() && inRange(frame); }

// A frame that begins before the last one captured ended follows a rewind:
// the recording holds what was shown, in the order it was, so its times go
// on from there.
void AnimationCapture::frame(const pc::Frame& frame) {
    if (!isOpen() || !frame.graphics || !inRange(frame.number)) return;
    uint64_t start = frame.startPs + shiftPs_;
    if (captured_ && start < lastEndPs_) {
        shiftPs_ += lastEndPs_ - start;
        start = lastEndPs_;
    }
    const Size own = captureSize(capture_, {frame.width, frame.height}, frame.doubled);
    if (!captured_) {
        size_ = own;
        firstCs_ = centiseconds(start);
    } else if (inMemory_ && (own.w > size_.w || own.h > size_.h)) {
        grow({std::max(own.w, size_.w), std::max(own.h, size_.h)}, centiseconds(start));
    }
    makeCapture(frame, capture_, size_, image_, rgb_);
    writer_->add(image_, centiseconds(start));
    captured_ = true;
    lastEndPs_ = frame.endPs + shiftPs_;
}

bool AnimationCapture::close(const pc::Frame* fallback, std::string& error) {
    if (!captured_ && (from_ || to_)) {
        error = "cannot write " + quotePath(path_) + ": the run showed no graphics frame from frame " +
                std::to_string(std::max<uint64_t>(from_, 1)) +
                (to_ ? " to frame " + std::to_string(to_) : std::string(" on"));
        writer_->abandon();
        writer_.reset();
        return false;
    }
    if (!captured_ && fallback) {
        makeCapture(*fallback, capture_, image_, rgb_);
        writer_->add(image_, 0);
    }
    bool ok = writer_->finish(centiseconds(captured_ ? lastEndPs_ : pc::frameStartPs(1)), error);
    writer_.reset();
    // A writer of a file names it; one in memory knows no name.
    if (!ok && inMemory_) error = "cannot write " + quotePath(path_) + ": " + error;
    if (ok && inMemory_) ok = writeOutputFile(path_, bytes_, error);
    return ok;
}

void AnimationCapture::finish(const RunEnd& end) {
    if (!isOpen()) return;
    std::string error;
    if (!close(&end.lastShown, error)) end.errors.add(error);
}

// --- PNG -----------------------------------------------------------------------

void PngCapture::finish(const RunEnd& end) {
    std::string error;
    if (!writeFramePng(path_, end.lastShown, format_, error)) end.errors.add(error);
}

void NumberedCapture::frame(const pc::Frame& frame) {
    for (size_t i = 0; i < frames_.size(); ++i) {
        const auto& [n, path] = frames_[i];
        if (n != frame.number) continue;
        done_[i] = true;
        std::string error;
        if (!write(frame, path, error)) errors_.add(error);
    }
}

bool NumberedCapture::needsPicture(uint64_t frame) const {
    for (const auto& numbered : frames_)
        if (numbered.first == frame) return true;
    return false;
}

void NumberedCapture::finish(const RunEnd& end) {
    for (size_t i = 0; i < frames_.size(); ++i)
        if (!done_[i])
            end.errors.add(std::string("no ") + what_ + " for frame " + std::to_string(frames_[i].first) +
                           ": the run ended at frame " + std::to_string(end.frameCount));
}

bool PngAtCapture::write(const pc::Frame& frame, const std::string& path, std::string& error) {
    return writeFramePng(path, frame, format_, error);
}

bool VramPngCapture::write(const pc::Frame& frame, const std::string& path, std::string& error) {
    drawVramView(readVramState(frame), layout_, view_);
    return writePng(path, view_, error);
}

// --- Frame hashes ------------------------------------------------------------------

void FrameHashFile::frame(const pc::Frame& frame) {
    lines_ += std::to_string(frame.number) + " " + frameHashText(frameHash(frame)) + "\n";
}

void FrameHashFile::finish(const RunEnd& end) {
    std::string error;
    if (!writeOutputFile(path_, lines_, error)) end.errors.add(error);
}

// --- Stop rules --------------------------------------------------------------------

bool StopRules::needsPicture(uint64_t frame) const {
    return frameLimit_ < 0 && headless_ && frame > script_.lastFrame();
}

void StopRules::frame(const pc::Frame& frame) {
    if (frameLimit_ >= 0) {
        if (frame.number >= uint64_t(frameLimit_)) throw StopRun{0, "", true};
        return;
    }
    if (!headless_ || !scriptOver_()) return;
    uint64_t end = script_.lastFrame();
    if (frame.number <= end) return;
    // A frame the same as the one before need not be kept in its place: an
    // idle program's frames then cost a comparison each and no copy.
    // A text screen's cursor and blinking characters come and go while
    // nothing else changes: each frame is compared with the last one that
    // showed them as it does.
    pc::Frame& previous = previous_[frame.graphics ? 0 : frame.blink & 3];
    if (previous.number != 0 && sameFrame(frame, previous)) {
        ++unchangedFrames_;
    } else {
        unchangedFrames_ = 0;
        previous = frame;
    }
    if (unchangedFrames_ >= kIdleFrames)
        throw StopRun{kStatusStopped,
                      scriptEnd(script_) + " and the program is still waiting for keys; stopping"};
    if (frame.number >= end + kMaxFramesAfterScript)
        throw StopRun{kStatusStopped, scriptEnd(script_) +
                                          " and the program was still running 60 s later; stopping "
                                          "(--frames N lets it run longer)"};
}

}  // namespace host

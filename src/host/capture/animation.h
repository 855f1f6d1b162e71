// What every animation writer (GIF, WebP) shares: which of the images it is
// given it keeps and for how long each is shown, and the interface the
// captures write through.
//
// Each image is shown from its time (centiseconds, any origin) until the
// next different one; identical consecutive images merge into one with a
// longer delay. GIF players cannot show frames shorter than 2 cs (most draw
// a 0 or 1 cs frame for 10 cs), so an image that would last less than the
// shortest delay is replaced by its successor, which takes over its start:
// the animation keeps its true speed and length (the last image lasts the
// shortest delay at least too). WebP files keep the same frames, so that
// the two formats of one run show the same pictures for the same times.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/capture/image.h"
#include "host/output/output_file.h"

namespace host {

// The animation formats: GIF for any viewer, WebP for small files (a
// tenth of the GIF of a scroll), both with every pixel exact.
enum class AnimationFormat { Gif, Webp };
const char* extensionOf(AnimationFormat format);  // "gif", "webp"
const char* nameOf(AnimationFormat format);       // "GIF", "WebP"

// The images kept of those added, each handed on once its time is known.
class AnimationFrames {
public:
    void reset();
    // The shortest time an image is shown (at least, and by default, 2 cs).
    void setMinDelay(uint64_t cs);
    uint64_t minDelay() const { return minDelayCs_; }
    // Takes an image shown from timeCs. True when that completes the image
    // before it, which is then in done (its storage swapped in) with the
    // time it is shown. An image of another size than the first is ignored.
    bool add(const IndexedImage& image, uint64_t timeCs, IndexedImage& done, uint64_t& delayCs);
    // The last image, shown until endCs (at least the shortest delay); false
    // when there was none.
    bool finish(uint64_t endCs, IndexedImage& done, uint64_t& delayCs);

private:
    IndexedImage pending_;
    bool hasPending_ = false;
    uint64_t pendingCs_ = 0;
    uint64_t minDelayCs_ = 2;
};

// An animation file being written, as the captures see it.
class AnimationWriter {
public:
    virtual ~AnimationWriter() = default;
    virtual bool open(const std::string& path, std::string& error,
                      OutputFile::Claim claim = OutputFile::Claim::Replace) = 0;
    virtual bool openMemory(std::vector<uint8_t>* out, std::string& error) = 0;
    virtual bool isOpen() const = 0;
    // See AnimationFrames::setMinDelay; before the first image.
    virtual void setMinDelay(uint64_t cs) = 0;
    // The images of one file all have the first one's size; times ascend.
    virtual void add(const IndexedImage& image, uint64_t timeCs) = 0;
    // An image could not be written: finish will fail, saying why.
    virtual bool failed() const = 0;
    // Writes the last image, shown until endCs, and closes the file: a file
    // takes the place of what the path held only when this succeeds.
    // Errors read "cannot write 'PATH': ..." for a file.
    virtual bool finish(uint64_t endCs, std::string& error) = 0;
    // Closes without a final image; the path keeps what it held.
    virtual void abandon() = 0;
    // The bytes of the file so far, as near as the writer can tell while it
    // writes (exact once finished).
    virtual uint64_t size() const = 0;
};

// A decoded frame of an animation (tests, and an animation made again at a
// larger size, host/capture/sinks.h): the canvas after the frame
// as a viewer shows it (each pixel in the colour it was last drawn in), and
// how long it is shown.
struct AnimationFrame {
    RgbImage image;
    int delayCs = 0;
};

// Given each frame of an animation being decoded: the canvas after it (the
// decoder's own, valid for the call) and how long it is shown; false stops.
using AnimationFrameVisitor = std::function<bool(const RgbImage& canvas, int delayCs)>;

}  // namespace host

// Animated GIF output, written as the run goes.
//
//   host::GifWriter gif;
//   if (!gif.open("run.gif", error)) ...;      // or gif.openMemory(&bytes)
//   gif.add(image, timeCs);                    // each frame, times ascending
//   gif.finish(endCs, error);
//
// Each image is shown from its time (centiseconds, any origin) until the
// next different one; identical consecutive images merge into one with a
// longer delay. GIF players cannot show frames shorter than 2 cs (most draw
// a 0 or 1 cs frame for 10 cs), so an image that would last less than that
// is replaced by its successor, which takes over its start: the animation
// keeps its true speed and length (the last image lasts at least 2 cs
// too). setMinDelay raises the 2 cs for a smaller file. The first image's palette is the global
// colour table; an image with other colours carries a local table. Only the
// rectangle that changed since the previous image is stored. Only the
// pending image and the last one stored are kept, so memory stays flat
// however long the run. The same images and times give the same bytes.
// A file is written through host/output/output_file.h: it takes the place
// of what the path held only when finish succeeds, and errors read
// "cannot write 'run.gif': ...".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/image.h"
#include "host/output/output_file.h"

struct GifFileType;

namespace host {

class GifWriter {
public:
    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter();

    bool open(const std::string& path, std::string& error, OutputFile::Claim claim = OutputFile::Claim::Replace);
    bool openMemory(std::vector<uint8_t>* out, std::string& error);
    bool isOpen() const { return gif_ != nullptr; }
    // The shortest time an image is shown (at least, and by default, 2 cs):
    // a longer one gives a smaller file of fewer frames a second, the images
    // between them giving way to their successors as above.
    void setMinDelay(uint64_t cs);

    // All images of one file have the first image's size.
    void add(const IndexedImage& image, uint64_t timeCs);
    // Writes the pending image, shown until endCs, and closes the file.
    bool finish(uint64_t endCs, std::string& error);
    // Closes without a final image; the path keeps what it held.
    void abandon();

    uint64_t framesWritten() const { return written_; }

private:
    bool start(std::string& error);
    void writePending(uint64_t untilCs);
    void fail(const char* what);

    GifFileType* gif_ = nullptr;
    std::vector<uint8_t>* memory_ = nullptr;
    OutputFile file_;
    bool headerDone_ = false;
    bool failed_ = false;
    std::string failure_;
    std::array<pc::Rgb, 256> global_{};
    IndexedImage pending_;
    bool hasPending_ = false;
    uint64_t pendingCs_ = 0;
    IndexedImage shown_;  // what the decoder's canvas holds after the images stored so far
    bool hasShown_ = false;
    uint64_t written_ = 0;
    uint64_t minDelayCs_ = 2;
};

// A decoded frame of a GIF file (for tests): the full canvas after the
// frame, its colours and its delay.
struct GifFrame {
    IndexedImage image;
    int delayCs = 0;
};
bool readGif(const std::vector<uint8_t>& data, std::vector<GifFrame>& frames, std::string& error);

}  // namespace host

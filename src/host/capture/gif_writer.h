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
// too). setMinDelay raises the 2 cs for a smaller file.
//
// Decoded, every frame shows exactly the colours of its image. The file's
// indices are its own: each frame is stored in a colour table of only the
// colours it needs, so that its codes are no wider than they must be. Of
// each image only what the viewer does not show yet is stored: the
// smallest rectangle around the pixels whose colour changed, its unchanged
// pixels in a transparent index where that codes smaller. The file's own
// colour table holds the colours of the first two seconds' images (they are
// held until then); a frame that needs others carries a table of its own.
// Memory stays flat however long the run; the same images and times give
// the same bytes. A file is written through host/output/output_file.h: it
// takes the place of what the path held only when finish succeeds, and
// errors read "cannot write 'run.gif': ...".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/gif_lzw.h"
#include "host/capture/image.h"
#include "host/output/output_file.h"

namespace host {

class GifWriter {
public:
    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter();

    bool open(const std::string& path, std::string& error, OutputFile::Claim claim = OutputFile::Claim::Replace);
    bool openMemory(std::vector<uint8_t>* out, std::string& error);
    bool isOpen() const { return file_.isOpen() || memory_ != nullptr; }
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
    // The bytes of the file so far, the images still held counted as their
    // pixels.
    uint64_t size() const { return flushed_ + out_.size() + heldBytes_; }

    // A colour table of the file: up to 256 colours as 0xRRGGBB, and the
    // index of each of the image's 256 palette entries in it.
    struct Table {
        std::vector<uint32_t> colours;
        std::array<uint8_t, 256> index{};
        int bits = 1;  // the table as stored holds 2^bits entries
    };

private:
    struct Held {
        IndexedImage image;
        uint64_t delayCs;
    };

    void start();
    void writePending(uint64_t untilCs);
    void code(const IndexedImage& now, const IndexedImage* shown, uint64_t delayCs);
    void putFrame(int left, int top, int width, int height, int delayCs, int transparent, const Table* local,
                  int codeSize, const std::vector<uint8_t>& pixels);
    void chooseColourTable();
    void flush(bool all);
    void fail(std::string what);

    OutputFile file_;
    std::vector<uint8_t>* memory_ = nullptr;
    bool failed_ = false;
    std::string failure_;
    std::vector<uint8_t> out_;  // bytes not yet written
    uint64_t flushed_ = 0;

    bool tableChosen_ = false;
    Table global_;
    std::vector<uint32_t> globalSlots_;  // colour << 8 | index, open-addressed, for finding a colour in it
    std::vector<Held> held_;
    uint64_t heldBytes_ = 0, heldCs_ = 0;

    IndexedImage pending_;
    bool hasPending_ = false;
    uint64_t pendingCs_ = 0;
    IndexedImage shown_;  // the image the viewer shows after those stored so far
    bool hasShown_ = false;
    uint64_t written_ = 0;
    uint64_t minDelayCs_ = 2;

    GifLzw lzw_;
    std::vector<uint8_t> changed_;  // 1 for each pixel whose colour changed
    std::vector<uint8_t> stored_;   // the rectangle's pixels as stored
};

// A decoded frame of a GIF file (for tests): the canvas after the frame as a
// viewer shows it (each pixel in the colour it was last drawn in), and its
// delay.
struct GifFrame {
    RgbImage image;
    int delayCs = 0;
};
bool readGif(const std::vector<uint8_t>& data, std::vector<GifFrame>& frames, std::string& error);

}  // namespace host

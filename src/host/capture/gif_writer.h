// Animated GIF output, written as the run goes.
//
//   host::GifWriter gif;
//   if (!gif.open("run.gif", error)) ...;      // or gif.openMemory(&bytes)
//   gif.add(image, timeCs);                    // each frame, times ascending
//   gif.finish(endCs, error);
//
// The frames and their times are as host/capture/animation.h says.
// Decoded, every frame shows exactly the colours of its image. The file's
// indices are its own: each frame is stored in a colour table of only the
// colours it needs, so that its codes are no wider than they must be. Of
// each image only what the viewer does not show yet is stored: the
// smallest rectangle around the pixels whose colour changed, its unchanged
// pixels in a transparent index where that codes smaller. The file's own
// colour table holds the colours of the first two seconds' images (they are
// held until then); a frame that needs others carries a table of its own.
// Written to a file, memory stays flat however long the run; the same
// images and times give the same bytes. A file is written through
// host/output/output_file.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/capture/animation.h"
#include "host/capture/gif_lzw.h"
#include "host/capture/image.h"
#include "host/output/output_file.h"

namespace host {

class GifWriter : public AnimationWriter {
public:
    GifWriter() = default;
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;
    ~GifWriter() override;

    bool open(const std::string& path, std::string& error,
              OutputFile::Claim claim = OutputFile::Claim::Replace) override;
    bool openMemory(std::vector<uint8_t>* out, std::string& error) override;
    bool isOpen() const override { return file_.isOpen() || memory_ != nullptr; }
    void setMinDelay(uint64_t cs) override { frames_.setMinDelay(cs); }
    void add(const IndexedImage& image, uint64_t timeCs) override;
    bool failed() const override { return failed_; }
    bool finish(uint64_t endCs, std::string& error) override;
    void abandon() override;
    // The bytes coded so far: the first two seconds' images count once the
    // file's colour table is chosen and they are coded.
    uint64_t size() const override { return flushed_ + out_.size(); }

    uint64_t framesWritten() const { return written_; }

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
    void write(uint64_t delayCs);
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

    AnimationFrames frames_;
    IndexedImage done_;   // the image to write next
    IndexedImage shown_;  // the image the viewer shows after those stored so far
    bool hasShown_ = false;
    uint64_t written_ = 0;

    GifLzw lzw_;
    std::vector<uint8_t> changed_;  // 1 for each pixel whose colour changed
    std::vector<uint8_t> stored_;   // the rectangle's pixels as stored
};

// Decodes a GIF file a frame at a time, as a viewer shows it: `each` is
// given the canvas after every frame and how long it is shown, and may stop
// the decoding by returning false. False with error when the data is not a
// GIF this reads; the frames before the fault have been given.
bool decodeGif(const std::vector<uint8_t>& data, const AnimationFrameVisitor& each, std::string& error);

// A decoded frame of a GIF file (for tests).
using GifFrame = AnimationFrame;
// Every frame of a GIF file at once (decodeGif's).
bool readGif(const std::vector<uint8_t>& data, std::vector<GifFrame>& frames, std::string& error);

}  // namespace host

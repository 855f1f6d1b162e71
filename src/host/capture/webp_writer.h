// Animated WebP output: lossless, through libwebp's animation encoder.
//
//   host::WebpWriter webp;
//   if (!webp.open("run.webp", error)) ...;    // or webp.openMemory(&bytes)
//   webp.add(image, timeCs);                   // each frame, times ascending
//   webp.finish(endCs, error);
//
// The frames and their times are those a GIF of the same images keeps
// (host/capture/animation.h), each shown for its time in milliseconds;
// decoded, every pixel is exactly its image's colour. The encoder finds
// what changed between frames itself and holds the coded frames until
// finish assembles the file, so memory grows with the file (a tenth of a
// GIF's size for the scroller's glides). A file is written through
// host/output/output_file.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/animation.h"

struct WebPAnimEncoder;
struct WebPPicture;
struct WebPConfig;

namespace host {

class WebpWriter : public AnimationWriter {
public:
    WebpWriter();
    WebpWriter(const WebpWriter&) = delete;
    WebpWriter& operator=(const WebpWriter&) = delete;
    ~WebpWriter() override;

    bool open(const std::string& path, std::string& error,
              OutputFile::Claim claim = OutputFile::Claim::Replace) override;
    bool openMemory(std::vector<uint8_t>* out, std::string& error) override;
    bool isOpen() const override { return file_.isOpen() || memory_ != nullptr; }
    void setMinDelay(uint64_t cs) override { frames_.setMinDelay(cs); }
    void add(const IndexedImage& image, uint64_t timeCs) override;
    bool failed() const override { return failed_; }
    bool finish(uint64_t endCs, std::string& error) override;
    void abandon() override;
    // While it writes: the frames coded so far, as the encoder coded them
    // (within a few per cent of the file).
    uint64_t size() const override { return size_; }

private:
    void start();
    void write(uint64_t delayCs);
    void fail(std::string what);

    OutputFile file_;
    std::vector<uint8_t>* memory_ = nullptr;
    bool failed_ = false;
    std::string failure_;
    AnimationFrames frames_;
    IndexedImage done_;
    WebPAnimEncoder* encoder_ = nullptr;
    WebPPicture* picture_;
    WebPConfig* config_;
    uint64_t timeMs_ = 0;  // where the next frame begins
    uint64_t size_ = 0;
    uint64_t coded_ = 0;  // the size of the last frame's coding
};

// Decodes an animated WebP file a frame at a time, as decodeGif
// (host/capture/gif_writer.h) does a GIF.
bool decodeWebp(const std::vector<uint8_t>& data, const AnimationFrameVisitor& each, std::string& error);

// Decodes an animated WebP file (for tests): every frame as shown, with how
// long it is shown. False with error when the data is none.
bool readWebp(const std::vector<uint8_t>& data, std::vector<AnimationFrame>& frames, std::string& error);

}  // namespace host

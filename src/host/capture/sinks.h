// Where a run's frames go. The runner hands every composed frame to each of
// its sinks in turn (the GIF, the PNG of a frame number, the window, the
// rules that stop a headless run), and when the program has ended lets each
// finish. The GIF capture here is the one the runner's --gif and the
// window's Ctrl+F6 both use.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/capture/animation.h"
#include "host/capture/capture.h"
#include "host/capture/image.h"
#include "host/keys/keyscript.h"
#include "host/output/output_file.h"
#include "host/views/vram_view.h"
#include "pc/machine.h"

namespace host {

// Thrown by the host (a sink, the window) to end the program's run.
struct StopRun {
    int status;
    std::string message;      // empty: an ordinary end
    bool frameLimit = false;  // the run reached --frames
};

// What went wrong with the outputs, in the order it happened.
struct OutputErrors {
    std::vector<std::string> messages;
    void add(std::string message) { messages.push_back(std::move(message)); }
};

// How the run ended, for the sinks that write at the end.
struct RunEnd {
    // The last frame shown in a graphics mode (frames after a return to text
    // mode show the console); the last frame of any kind when there was none.
    const pc::Frame& lastShown;
    uint64_t frameCount;  // pc::frameCount() at the end
    OutputErrors& errors;
};

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // Every frame, in order: with its picture where some sink needs it
    // (needsPicture), bare (pc::Frame::composed false) where none does.
    // May throw StopRun.
    virtual void frame(const pc::Frame& frame) = 0;
    virtual void finish(const RunEnd&) {}
    // Whether this sink looks at the picture of frame `frame`: asked before
    // the frame is drawn, so the answer depends on the number alone.
    virtual bool needsPicture(uint64_t) const { return true; }
};

// Centiseconds from power-on to the start of frame `frame`, the end of the
// retrace before it (exact, no drift), or to a time in picoseconds.
uint64_t frameTimeCs(uint64_t frame);
uint64_t centiseconds(uint64_t ps);

// The frame as a PNG in the capture format (indexed, or true colour when a
// sharp scaling's blends did not all find an index); false with error when
// the file cannot be written (host/output/output_file.h).
bool writeFramePng(const std::string& path, const pc::Frame& frame, const CaptureFormat& format,
                   std::string& error, OutputFile::Claim claim = OutputFile::Claim::Replace);

// An animation of the frames shown in a graphics mode, each from the end
// of its retrace until the next one's: what --gif and --webp and the
// window's Ctrl+F6 write.
//
// An animation keeps one size. A run that changes mode has its frames all
// scaled to the largest capture size among them: a file the command line
// names is made in memory and written at the end, and when a frame larger
// than the ones before comes, what was made so far is decoded and made
// again at the larger size. A recording the window names itself is written
// as it goes, at the size of its first frame, to which the others are
// scaled.
class AnimationCapture : public FrameSink {
public:
    // In the capture format; at most fps frames a second (1-50; 0: as many
    // as GIF players show, 50); only the frames numbered from `from` to
    // `to` (0: no bound), the last shown until the end of its frame.
    bool open(const std::string& path, AnimationFormat format, const CaptureFormat& capture, int fps,
              std::string& error, OutputFile::Claim claim = OutputFile::Claim::Replace, uint64_t from = 0,
              uint64_t to = 0);
    bool isOpen() const { return writer_ && writer_->isOpen(); }
    const std::string& path() const { return path_; }
    AnimationFormat format() const { return format_; }
    // The file's bytes so far (see AnimationWriter::size).
    uint64_t size() const { return writer_ ? writer_->size() : 0; }
    // A frame could not be written: close fails, saying why.
    bool failed() const { return writer_ && writer_->failed(); }
    void frame(const pc::Frame& frame) override;
    bool needsPicture(uint64_t frame) const override;
    // Writes the last image and closes the file. A capture that saw no
    // graphics frame holds `fallback` instead, when there is one.
    bool close(const pc::Frame* fallback, std::string& error);
    void finish(const RunEnd& end) override;

private:
    bool inRange(uint64_t frame) const { return frame >= from_ && (to_ == 0 || frame <= to_); }

    CaptureFormat capture_;
    AnimationFormat format_ = AnimationFormat::Gif;
    std::string path_;
    std::unique_ptr<AnimationWriter> writer_;
    uint64_t from_ = 0, to_ = 0;
    IndexedImage image_;
    RgbImage rgb_;
    bool captured_ = false;
    uint64_t lastEndPs_ = 0;  // when the last frame captured gave way to the next (shifted)
    uint64_t shiftPs_ = 0;    // added to the frames' times since the run went back
    // Grows to the larger size (a file made in memory) from time atCs.
    void grow(Size size, uint64_t atCs);
    std::unique_ptr<AnimationWriter> newWriter() const;
    Size size_{};              // the animation's, once its first frame is in
    uint64_t firstCs_ = 0;     // when its first frame is shown
    uint64_t minDelayCs_ = 0;  // the shortest delay fps asked for; 0: the writer's
    bool inMemory_ = false;    // made in bytes_, written to the path at the end
    std::vector<uint8_t> bytes_;
};

// --png: the last frame shown in a graphics mode, written at the end.
class PngCapture : public FrameSink {
public:
    PngCapture(std::string path, const CaptureFormat& format) : path_(std::move(path)), format_(format) {}
    void frame(const pc::Frame&) override {}
    void finish(const RunEnd& end) override;

private:
    std::string path_;
    CaptureFormat format_;
};

// Pictures of the frames with the given numbers, written as they come; a
// frame the run never reached is an error at the end.
class NumberedCapture : public FrameSink {
public:
    // what names the picture in messages ("PNG").
    NumberedCapture(std::vector<std::pair<uint64_t, std::string>> frames, const char* what,
                    OutputErrors& errors)
        : frames_(std::move(frames)), done_(frames_.size()), what_(what), errors_(errors) {}
    void frame(const pc::Frame& frame) override;
    void finish(const RunEnd& end) override;
    bool needsPicture(uint64_t frame) const override;

protected:
    virtual bool write(const pc::Frame& frame, const std::string& path, std::string& error) = 0;

private:
    std::vector<std::pair<uint64_t, std::string>> frames_;
    std::vector<bool> done_;
    const char* what_;
    OutputErrors& errors_;
};

// --png-at: the frames themselves, whatever they show.
class PngAtCapture : public NumberedCapture {
public:
    PngAtCapture(std::vector<std::pair<uint64_t, std::string>> frames, const CaptureFormat& format,
                 OutputErrors& errors)
        : NumberedCapture(std::move(frames), "PNG", errors), format_(format) {}

private:
    bool write(const pc::Frame& frame, const std::string& path, std::string& error) override;
    CaptureFormat format_;
};

// --png-vram: the video memory view (host/views/vram_view.h) at the end of those
// retraces.
class VramPngCapture : public NumberedCapture {
public:
    VramPngCapture(std::vector<std::pair<uint64_t, std::string>> frames, VramLayout layout,
                   OutputErrors& errors)
        : NumberedCapture(std::move(frames), "video memory view", errors), layout_(layout) {}

private:
    bool write(const pc::Frame& frame, const std::string& path, std::string& error) override;
    VramLayout layout_;
    RgbImage view_;
};

// --frame-hashes: every frame's number and hash (host/capture/frame_hash.h),
// one line each, written at the end.
class FrameHashFile : public FrameSink {
public:
    explicit FrameHashFile(std::string path) : path_(std::move(path)) {}
    void frame(const pc::Frame& frame) override;
    void finish(const RunEnd& end) override;

private:
    std::string path_;
    std::string lines_;
};

// "the key script ended at frame N" (or "is empty"), for the messages of a
// stopped run.
std::string scriptEnd(const KeyScript& script);

// The frame limit, and in a headless run the two rules that stop a program
// still waiting for keys once its script has ended (see run.h).
class StopRules : public FrameSink {
public:
    // scriptOver tells whether every event of the script has been given.
    StopRules(int64_t frameLimit, bool headless, const KeyScript& script, std::function<bool()> scriptOver)
        : frameLimit_(frameLimit), headless_(headless), script_(script), scriptOver_(std::move(scriptOver)) {}
    void frame(const pc::Frame& frame) override;
    // The frames after the script's last event, which the idle rule compares.
    bool needsPicture(uint64_t frame) const override;

private:
    int64_t frameLimit_;
    bool headless_;
    const KeyScript& script_;
    std::function<bool()> scriptOver_;
    pc::Frame previous_[4];  // by the frame's blink state (pc::Frame::blink)
    uint64_t unchangedFrames_ = 0;
};

}  // namespace host

// What the window keeps of the last 30 seconds so that time can run
// backwards: a picture of every second frame, compressed, to show while
// the rewind key is held, and a snapshot of the machine every second
// (pc/snapshot.h), its 4 KiB pages shared with the snapshot before where
// they are the same.
//
// The program cannot be resumed from a snapshot (it is native code whose
// position lives on the host's stack), so going back is a replay of the
// session's keys from power-on without composing a picture; the snapshots
// are what the replay is checked against on its way, byte for byte. While
// the key is held nothing is replayed: the pictures are shown from here.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "host/capture/image.h"
#include "pc/machine.h"

namespace host {

class RewindHistory {
public:
    static constexpr uint64_t kSpanFrames = 2103;    // 30 s of frames
    static constexpr uint64_t kSnapshotEvery = 70;   // about a second
    static constexpr uint64_t kPictureEvery = 2;
    // The most the compressed pictures keep; fewer than 30 seconds' only
    // when they hardly compress (the scenes' take 2 to 10 MB).
    static constexpr size_t kPictureBudget = size_t(256) << 20;

    explicit RewindHistory(size_t pictureBudget = kPictureBudget) : pictureBudget_(pictureBudget) {}

    // Every frame shown; every kPictureEvery-th is kept.
    void frame(const pc::Frame& frame);
    // At the start of vertical retrace `frame`, once its keys were given:
    // a snapshot every kSnapshotEvery frames.
    void retrace(uint64_t frame);
    // Forgets everything after retrace `frame` (the run went back there).
    void truncate(uint64_t frame);
    void clear();

    // The frames whose pictures are kept, oldest first.
    std::vector<uint64_t> pictureFrames() const;
    // The picture of a kept frame as the window draws it, and the shape it
    // is shown in (width : height); false when it is not kept.
    bool picture(uint64_t frame, RgbImage& out) const;
    // The newest snapshot taken at or before retrace `frame`: its retrace
    // and its bytes.
    std::optional<std::pair<uint64_t, std::vector<uint8_t>>> snapshotAtOrBefore(uint64_t frame) const;
    uint64_t oldestSnapshot() const;  // 0 without one

    // The memory kept: compressed pictures and the snapshots' pages, each
    // shared page once.
    size_t bytes() const;

private:
    struct Picture {
        uint64_t frame;
        bool graphics;
        int width, height;            // a graphics picture's, in the mode's size as captures keep it
        std::vector<uint8_t> packed;  // deflated: palette and pixels, or the text screen and palette
    };
    using Page = std::shared_ptr<const std::vector<uint8_t>>;
    struct Snapshot {
        uint64_t frame;
        size_t size;
        std::vector<Page> pages;
    };
    void forgetBefore(uint64_t frame);
    void dropOldest();  // a picture kept
    void dropNewest();

    std::deque<Picture> pictures_;
    size_t picturesBytes_ = 0;  // their packed bytes
    size_t pictureBudget_;
    std::deque<Snapshot> snapshots_;
    IndexedImage capture_;  // reused
};

}  // namespace host

/*
 * Holds back one image at a time, because how long it is shown is known only once a different one
 * arrives or the run ends; add and finish then swap it out to the caller.
 */
#include "host/capture/animation.h"

#include <algorithm>
#include <utility>

namespace host {

namespace {

constexpr uint64_t kShortestDelayCs = 2;

}  // namespace

const char* extensionOf(AnimationFormat format) { return format == AnimationFormat::Webp ? "webp" : "gif"; }
const char* nameOf(AnimationFormat format) { return format == AnimationFormat::Webp ? "WebP" : "GIF"; }

void AnimationFrames::reset() { hasPending_ = false; }

void AnimationFrames::setMinDelay(uint64_t cs) { minDelayCs_ = std::max(cs, kShortestDelayCs); }

bool AnimationFrames::add(const IndexedImage& image, uint64_t timeCs, IndexedImage& done, uint64_t& delayCs) {
    if (!hasPending_) {
        pending_ = image;
        pendingCs_ = timeCs;
        hasPending_ = true;
        return false;
    }
    if (image.width != pending_.width || image.height != pending_.height || image == pending_) return false;
    // The start time stays: with a 2 cs minimum, images at 10, 11 and 15 drop the first and show
    // the second for 5.
    if (timeCs < pendingCs_ + minDelayCs_) {
        pending_ = image;  // too short to be shown: its successor takes its place
        return false;
    }
    std::swap(done, pending_);
    delayCs = timeCs - pendingCs_;
    pending_ = image;
    pendingCs_ = timeCs;
    return true;
}

bool AnimationFrames::finish(uint64_t endCs, IndexedImage& done, uint64_t& delayCs) {
    if (!hasPending_) return false;
    std::swap(done, pending_);
    // The max also keeps the unsigned subtraction from wrapping when endCs lies before the pending
    // start.
    delayCs = std::max(endCs, pendingCs_ + minDelayCs_) - pendingCs_;
    hasPending_ = false;
    return true;
}

}  // namespace host

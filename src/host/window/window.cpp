#include "host/window/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "host/capture/image.h"
#include "host/capture/png_writer.h"
#include "host/debug/rewind.h"
#include "host/interrupt.h"
#include "host/keys/keys.h"
#include "host/keys/quote.h"
#include "host/views/events_view.h"
#include "host/views/palette_view.h"
#include "host/views/textscreen.h"
#include "host/views/vram_columns.h"
#include "host/window/help_overlay.h"
#include "host/window/window_keys.h"
#include "pc/beam.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// The key table names each key's place by its USB usage, which is what
// SDL's scancodes are.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_ESCAPE == 0x29 && SDL_SCANCODE_UP == 0x52 &&
              SDL_SCANCODE_KP_8 == 0x60 && SDL_SCANCODE_RALT == 0xE6);

// Falling further behind real time than this (a slow host) is forgiven
// rather than caught up with at full speed.
constexpr auto kMaxLag = std::chrono::milliseconds(250);
// Faster than the machine's own speed, the picture is shown at most this often.
constexpr auto kFastPresent = std::chrono::milliseconds(16);
// How often a paused window, or one holding the last picture, looks for
// events and draws again.
constexpr int kIdlePollMs = 30;
// How long the title says that a capture failed.
constexpr auto kFailureShown = std::chrono::seconds(5);
constexpr int kMaxSpeedShift = 3;
constexpr int kHelpColumns = 78;  // the F1 panel's lines at most, as the 80-column text screen holds  // 8x, and 1/8x
// Names a capture tries when others take them first.
constexpr int kNameTries = 100;

// The shape a picture of width x height is shown in: a monitor's 4:3, or
// square pixels (rows on two scan lines each counting once, where
// `doubled`).
double pictureShape(bool aspect, int width, int height, bool doubled = false) {
    if (aspect || width <= 0 || height <= 0) return 4.0 / 3;
    return double(width) / (doubled && height >= 2 ? height / 2 : height);
}

// How long Ctrl or Alt pressed on its own waits to be given to the
// program: a window key that follows within this (Ctrl+F5, Alt+Enter) takes
// it as part of its chord, and the program never sees it.
constexpr Uint32 kChordWaitMs = 300;

bool isChordModifier(int scancode) {
    return scancode == SDL_SCANCODE_LCTRL || scancode == SDL_SCANCODE_RCTRL ||
           scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT;
}

// Whether an X window manager runs, which is what makes SDL's fullscreen
// fill the screen: without one the window keeps its size while SDL draws
// as if it had the screen's, so that the picture is cropped, and stays so
// after going back. Every window manager of the EWMH kind names itself in
// the root window's _NET_SUPPORTING_WM_CHECK. Asked through the X library
// SDL has loaded already; anything other than X11, or anything that cannot
// be asked, counts as one.
bool haveWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return true;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using DefaultRoot = ::Window (*)(Display*);
    using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto internAtom = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    auto defaultRoot = reinterpret_cast<DefaultRoot>(dlsym(x11, "XDefaultRootWindow"));
    auto getProperty = reinterpret_cast<GetProperty>(dlsym(x11, "XGetWindowProperty"));
    auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
    bool wm = true;
    if (internAtom && defaultRoot && getProperty && release) {
        Display* display = info.info.x11.display;
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        wm = false;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (check != 0 && getProperty(display, defaultRoot(display), check, 0, 1, False, AnyPropertyType,
                                      &type, &format, &items, &after, &data) == Success) {
            wm = items == 1 && format == 32;
            if (data) release(data);
        }
    }
    dlclose(x11);
    return wm;
}

std::string speedText(int shift) {
    if (shift > 0) return std::to_string(1 << shift) + "x";
    return "1/" + std::to_string(1 << -shift) + "x";
}

}  // namespace

bool Window::displayAvailable(std::string& why) {
    const char* userDriver = std::getenv("SDL_VIDEODRIVER");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!userDriver && !display && !wayland) {
        why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    // Unless the user chose a driver, SDL tries only the displays the
    // environment names: left to itself it would go on from an X display it
    // cannot reach to Wayland, whose library then prints a complaint of its
    // own, and at last to a driver that draws nowhere, so that the run would
    // wait for keys that no one can type.
    if (!userDriver)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? (display ? "wayland,x11" : "wayland") : "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (userDriver)
            why = std::string("no display (") + SDL_GetError() + ")";
        else
            why = std::string("no display (cannot connect to ") +
                  (wayland ? std::string("WAYLAND_DISPLAY '") + wayland + "'" : "") +
                  (wayland && display ? " or " : "") +
                  (display ? std::string("DISPLAY '") + display + "'" : "") + ")";
        return false;
    }
    return true;
}

Window::~Window() {
    if (recording_.isOpen()) toggleRecording();
    if (help_) SDL_DestroyTexture(help_);
    if (sharp_) SDL_DestroyTexture(sharp_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::open(const std::string& title, const WindowOptions& options, std::string& error) {
    options_ = options;
    title_ = title;
    std::error_code ec;
    saveDir_ = options.captureDir.empty() ? std::filesystem::current_path(ec).string() : options.captureDir;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    // A window larger than the screen would show only part of the picture:
    // the largest scale the screen holds, and a word about it.
    const auto sizeAt = [&](int scale) { return Size{320 * scale, (options.aspect ? 240 : 200) * scale}; };
    SDL_Rect screen{};
    int scale = options.scale;
    if (SDL_GetDisplayUsableBounds(0, &screen) == 0 && screen.w > 0 && screen.h > 0) {
        while (scale > 1 && (sizeAt(scale).w > screen.w || sizeAt(scale).h > screen.h)) --scale;
        if (scale != options.scale)
            note_ = "--scale " + std::to_string(options.scale) + " (" +
                    std::to_string(sizeAt(options.scale).w) + " x " +
                    std::to_string(sizeAt(options.scale).h) + ") is larger than the screen (" +
                    std::to_string(screen.w) + " x " + std::to_string(screen.h) + "): scale " +
                    std::to_string(scale) + " (" + std::to_string(sizeAt(scale).w) + " x " +
                    std::to_string(sizeAt(scale).h) + ")";
    }
    options_.scale = scale;
    const int w = sizeAt(scale).w, h = sizeAt(scale).h;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    windowManager_ = haveWindowManager(window_);
    if (options.fullscreen) toggleFullscreen();
    shownTitle_ = title;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

// --- Events --------------------------------------------------------------------------

void Window::press(pc::Key key, const GiveKey& give) {
    keyGiven_ = true;
    if (std::find(held_.begin(), held_.end(), key) == held_.end()) held_.push_back(key);
    give(key, true);
}

bool Window::release(pc::Key key, const GiveKey& give) {
    auto held = std::find(held_.begin(), held_.end(), key);
    if (held == held_.end()) return false;
    held_.erase(held);
    give(key, false);
    return true;
}

// The modifiers waiting to see whether a window key follows: all of them
// (another key came), or those that have waited long enough.
void Window::giveWaiting(const GiveKey& give, bool all) {
    const Uint32 now = SDL_GetTicks();
    std::erase_if(waiting_, [&](const Waiting& w) {
        if (!all && now - w.since < kChordWaitMs) return false;
        if (auto k = keyForSdlScancode(w.scancode)) press(*k, give);
        return true;
    });
}

namespace {

// Ctrl+C and SIGTERM end the run while the window holds it (paused,
// stopped at a breakpoint, rewinding), where no frame comes to end it at.
void endIfInterrupted(uint64_t frame) {
    if (const int signal = pendingInterrupt()) throw StopRun{interruptStatus(signal), interruptMessage(signal, frame)};
}

}  // namespace

void Window::poll(const GiveKey* give) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                if (give) throw StopRun{0, ""};
                break;
            case SDL_MOUSEMOTION:
                mouseX_ = e.motion.x;
                mouseY_ = e.motion.y;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseX_ = mouseY_ = -1;
                // Keys released while another window has the focus never arrive here.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) rewindHeld_ = false;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && give) {
                    for (pc::Key k : held_) (*give)(k, false);
                    held_.clear();
                    waiting_.clear();
                }
                break;
            case SDL_KEYDOWN: {
                const int sc = e.key.keysym.scancode;
                if (auto action = windowActionFor(sc, e.key.keysym.mod)) {
                    // The chord's modifiers are the window's too: one still
                    // waiting never reaches the program, one it has had is
                    // released there now; neither's release is given later.
                    const auto inChord = [&](int m) {
                        const bool ctrl = m == SDL_SCANCODE_LCTRL || m == SDL_SCANCODE_RCTRL;
                        return (e.key.keysym.mod & (ctrl ? KMOD_CTRL : KMOD_ALT)) != 0;
                    };
                    std::erase_if(waiting_, [&](const Waiting& w) {
                        if (inChord(w.scancode)) chordModifiers_.insert(w.scancode);
                        return inChord(w.scancode);
                    });
                    if (give)
                        for (int m :
                             {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT})
                            if (auto k = keyForSdlScancode(m); k && inChord(m) && release(*k, *give))
                                chordModifiers_.insert(m);
                    // A held step key steps on; the others act once a press.
                    if (!e.key.repeat || *action == WindowAction::Step) act(*action);
                    swallowed_.insert(sc);
                    break;
                }
                if (e.key.repeat) break;  // the machine's keyboard repeats by itself
                if (!give) {
                    // The program has ended: a key ends the hold, but not a
                    // modifier on its way to a window key.
                    const SDL_Keycode k = e.key.keysym.sym;
                    const bool modifier = k == SDLK_LCTRL || k == SDLK_RCTRL || k == SDLK_LALT ||
                                          k == SDLK_RALT || k == SDLK_LSHIFT || k == SDLK_RSHIFT ||
                                          k == SDLK_LGUI || k == SDLK_RGUI;
                    if (!modifier) ended_ = true;
                    break;
                }
                if (isChordModifier(sc)) {
                    waiting_.push_back({sc, SDL_GetTicks()});
                    break;
                }
                giveWaiting(*give, true);  // an ordinary key: the modifiers held are the program's
                if (auto k = keyForSdlScancode(sc)) press(*k, *give);
                break;
            }
            case SDL_KEYUP: {
                const int sc = e.key.keysym.scancode;
                if (sc == SDL_SCANCODE_BACKSPACE) rewindHeld_ = false;
                if (swallowed_.erase(sc) || chordModifiers_.erase(sc) || !give) break;
                auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                                            [&](const Waiting& w) { return w.scancode == sc; });
                if (waiting != waiting_.end()) {
                    // A modifier pressed and released on its own: the program's after all.
                    waiting_.erase(waiting);
                    if (auto k = keyForSdlScancode(sc)) press(*k, *give);
                }
                if (auto k = keyForSdlScancode(sc)) release(*k, *give);
                break;
            }
            default:
                break;
        }
    }
    if (give) giveWaiting(*give, false);
}

void Window::act(WindowAction action) {
    switch (action) {
        case WindowAction::SavePng:
            savePng();
            break;
        case WindowAction::ToggleRecording:
            toggleRecording();
            break;
        case WindowAction::Help:
            helpShown_ = !helpShown_;
            if (last_) showFrame(*last_, lastFrameNumber_);  // at once, paused too
            break;
        case WindowAction::CycleView:
            view_ = view_ == View::Picture  ? View::Memory
                    : view_ == View::Memory ? View::Planes
                    : view_ == View::Planes ? View::Events
                    : view_ == View::Events ? View::Palette
                                            : View::Picture;
            if (requests_) requests_->wantEvents = view_ == View::Events;
            hoveredEvent_.clear();
            break;
        case WindowAction::SaveState:
            if (requests_) requests_->saveStateTo = nextFreeName("state");
            break;
        case WindowAction::LoadState:
            if (requests_) requests_->loadState = true;
            break;
        case WindowAction::Rewind:
            rewindHeld_ = requests_ && requests_->history;
            break;
        case WindowAction::Pause:
            paused_ = !paused_;
            stepping_ = false;
            pacingStarted_ = false;  // going on from now, not catching up with the pause
            break;
        case WindowAction::Step:
            if (paused_)
                stepping_ = true;
            else
                paused_ = true;
            break;
        case WindowAction::Faster:
        case WindowAction::Slower:
            speedShift_ = std::clamp(speedShift_ + (action == WindowAction::Faster ? 1 : -1), -kMaxSpeedShift,
                                     kMaxSpeedShift);
            pacingStarted_ = false;
            break;
        case WindowAction::Fullscreen:
            toggleFullscreen();
            break;
    }
}

// With a window manager, SDL's fullscreen on the window's display. Without
// one, whatever the window asks for is done as asked: the window itself
// moves onto the whole display, without a border, and back to where it was.
void Window::toggleFullscreen() {
    if (windowManager_) {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (!coversScreen_) {
        SDL_Rect screen{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) != 0) return;
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, screen.x, screen.y);
        SDL_SetWindowSize(window_, screen.w, screen.h);
        SDL_RaiseWindow(window_);
    } else {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_SetWindowBordered(window_, SDL_TRUE);
    }
    coversScreen_ = !coversScreen_;
}

// Keys are given here, at the start of a retrace, so that a recorded session
// replays exactly; a pause holds the machine here too, where its time
// stands still, and keys typed meanwhile reach it at this frame.
void Window::retrace(uint64_t frame, const GiveKey& give) {
    for (const auto& [key, down] : pendingKeys_) give(key, down);
    pendingKeys_.clear();
    passBreaks_ = false;
    poll(&give);
    while ((paused_ && !stepping_) || rewindHeld_) {
        if (rewindHeld_) {
            rewind();
            if (requests_->rewindTo) return;  // the run goes back there
            continue;
        }
        if (last_)
            showFrame(*last_, frame);
        else if (haveStill_)
            present(still_, pictureShape(options_.aspect, still_.width, still_.height));
        updateTitle(frame);
        SDL_WaitEventTimeout(nullptr, kIdlePollMs);
        endIfInterrupted(frame);
        poll(&give);
    }
    stepping_ = false;
}

// While the key is held the pictures of the last 30 seconds go by
// backwards, as fast as they came; nothing runs meanwhile. On release the
// run goes back to the frame shown.
void Window::rewind() {
    const std::vector<uint64_t> frames = requests_->history->pictureFrames();
    size_t at = frames.size();
    while (at > 0 && frames[at - 1] > lastFrameNumber_) --at;
    if (at == 0) {  // nothing kept yet
        rewindHeld_ = false;
        return;
    }
    --at;
    const GiveKey later = [this](pc::Key k, bool down) { pendingKeys_.push_back({k, down}); };
    auto shown = Clock::now();
    const auto step = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(RewindHistory::kPictureEvery) / pc::kFrameRate));
    while (rewindHeld_ && !closed_) {
        if (requests_->history->picture(frames[at], still_)) {
            haveStill_ = true;
            present(still_, pictureShape(options_.aspect, still_.width, still_.height));
        }
        const double back = double(lastFrameNumber_ - frames[at]) / pc::kFrameRate;
        char text[96];
        std::snprintf(text, sizeof text, " - rewinding: frame %llu (%.1f s back)",
                      static_cast<unsigned long long>(frames[at]), back);
        SDL_SetWindowTitle(window_, (title_ + text).c_str());
        shownTitle_.clear();
        SDL_WaitEventTimeout(nullptr, 5);
        endIfInterrupted(lastFrameNumber_);
        poll(&later);
        const auto now = Clock::now();
        for (; now - shown >= step && at > 0; shown += step) --at;
        if (at == 0) shown = now;
    }
    if (closed_) throw StopRun{0, ""};
    requests_->rewindTo = frames[at];
}

void Window::repositioned(uint64_t frame) {
    last_ = nullptr;
    lastFrameNumber_ = frame;
    held_.clear();  // the run released them
    pacingStarted_ = false;
}

// A breakpoint: held here as by a pause, showing the picture as memory and
// the registers show it now. Pause goes on to the next hit; a step goes on
// to the next retrace, passing hits, and pauses there.
void Window::stopped(const std::string& why) {
    if (passBreaks_ || closed_) return;
    stopReason_ = why;
    paused_ = true;
    stepping_ = false;
    const GiveKey later = [this](pc::Key k, bool down) { pendingKeys_.push_back({k, down}); };
    while (paused_ && !stepping_ && !rewindHeld_) {
        showFrame(pc::displayFrame(), pc::frameCount());
        updateTitle(pc::frameCount());
        SDL_WaitEventTimeout(nullptr, kIdlePollMs);
        endIfInterrupted(pc::frameCount());
        poll(&later);
        if (requests_ && (requests_->loadState || requests_->rewindTo)) break;
    }
    passBreaks_ = stepping_ || rewindHeld_;
    stepping_ = false;
    stopReason_.clear();
}

void Window::frame(const pc::Frame& frame) {
    last_ = &frame;
    haveStill_ = false;
    if (recording_.isOpen()) recordingPs_ += frame.endPs - frame.startPs;  // summed: a rewind takes the numbers back
    lastFrameNumber_ = frame.number;
    recording_.frame(frame);
    // A recording that cannot be written is said at once, not when stopped.
    if (recording_.failed()) toggleRecording();
    pace();
    const auto now = Clock::now();
    const bool fast = options_.turbo || speedShift_ > 0;
    if (!fast || now - lastPresent_ >= kFastPresent || paused_) {
        showFrame(frame, frame.number);
        lastPresent_ = now;
    }
    updateTitle(frame.number);
}

int Window::holdAfterRun() {
    if (closed_) return 0;
    if (recording_.isOpen()) toggleRecording();  // no frame comes after the last
    paused_ = stepping_ = false;
    ended_ = false;
    // Why the window stays: nothing else tells a newcomer it waits for a key.
    title_ += " - ended, any key closes";
    const auto start = Clock::now();
    while (!ended_ && !closed_) {
        // The blinking goes on at the adapter's pace.
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // The screen as the program left it is what Ctrl+F5 saves now.
        last_ = &pc::displayFrame();
        showFrame(*last_, lastFrameNumber_ + uint64_t(seconds * pc::frameRate(pc::now())));
        updateTitle(lastFrameNumber_);
        SDL_WaitEventTimeout(nullptr, kIdlePollMs);
        // Ctrl+C and SIGTERM end the hold at once, as they end a run.
        if (const int signal = pendingInterrupt()) return signal;
        poll(nullptr);
    }
    return 0;
}

// --- Pacing and the title ---------------------------------------------------------------

// Sleeps while the machine's clock is ahead of the wall clock at the chosen speed.
void Window::pace() {
    auto now = Clock::now();
    uint64_t virt = pc::now();
    if (!pacingStarted_) {
        pacingStarted_ = true;
        realBase_ = now;
        virtualBase_ = virt;
        return;
    }
    if (options_.turbo) return;
    const uint64_t elapsed = virt - virtualBase_;
    const uint64_t real = speedShift_ >= 0 ? elapsed >> speedShift_ : elapsed << -speedShift_;
    auto due = realBase_ + std::chrono::nanoseconds(real);
    if (due > now) {
        std::this_thread::sleep_until(due);
    } else if (now - due > kMaxLag) {
        realBase_ = now;
        virtualBase_ = virt;
    }
}

void Window::updateTitle(uint64_t frame) {
    std::string t = title_;
    // A newcomer's first screen may show little until a key is pressed.
    if (!keyGiven_)
        t += options_.sceneKeys.empty() ? " - F1: keys" : " - " + options_.sceneKeys + " (F1: all keys)";
    if (options_.turbo)
        t += " - turbo";
    else if (speedShift_ != 0)
        t += " - " + speedText(speedShift_);
    if (!stopReason_.empty())
        t += " - stopped at " + stopReason_;
    else if (paused_)
        t += " - paused at frame " + std::to_string(frame);
    if (view_ == View::Memory) t += " - video memory";
    if (view_ == View::Planes) t += " - video memory planes";
    if (view_ == View::Palette) t += " - palette";
    if (view_ == View::Events) t += hoveredEvent_.empty() ? " - events" : " - " + hoveredEvent_;
    if (recording_.isOpen()) {
        // How long, and how large so far: a long recording of a busy scene
        // grows faster than one expects.
        const uint64_t seconds = recordingPs_ / 1'000'000'000'000ull;
        char length[64];
        std::snprintf(length, sizeof length, " %llu:%02llu, %.1f MB",
                      static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60), double(recording_.size()) / 1e6);
        t += " - recording " + std::filesystem::path(recording_.path()).filename().string() + length;
    } else if (!failedCapture_.empty() && Clock::now() < failedUntil_) {
        t += " - " + failedCapture_ + " failed (standard error says why)";
    }
    if (t != shownTitle_) {
        SDL_SetWindowTitle(window_, t.c_str());
        shownTitle_ = t;
    }
}

// --- Drawing -------------------------------------------------------------------------

// What the window shows of a frame: the picture, the text screen the
// machine keeps in a text mode, or the video memory view.
bool Window::pointerAt(int& x, int& y) const {
    if (mouseX_ < 0 || shownW_ <= 0 || shownH_ <= 0) return false;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    if (ww <= 0 || wh <= 0) return false;
    const int px = mouseX_ * ow / ww - shownX_, py = mouseY_ * oh / wh - shownY_;
    if (px < 0 || py < 0 || px >= shownW_ || py >= shownH_) return false;
    x = px * shownSrcW_ / shownW_;
    y = py * shownSrcH_ / shownH_;
    return true;
}

void Window::showFrame(const pc::Frame& frame, uint64_t phase) {
    if (view_ == View::Events) {
        // The last frame whose timeline is complete: the one before.
        const uint64_t n = frame.number > 0 ? frame.number - 1 : 0;
        static const std::vector<TracedEvent> none;
        const FrameEvents* kept = requests_ ? requests_->events : nullptr;
        const std::vector<TracedEvent>& events = kept && kept->complete(n) ? kept->events(n) : none;
        int x = 0, y = 0, hovered = -1;
        if (pointerAt(x, y)) hovered = eventAt(n, events, x, y);
        hoveredEvent_ = hovered >= 0 ? traceLine(events[size_t(hovered)]) : std::string();
        hoveredEvent_.erase(0, hoveredEvent_.find_first_not_of(' '));
        drawEventView(n, kept ? kept->picture(n) : nullptr, events, hovered, image_);
        return present(image_, double(image_.width) / image_.height);
    }
    if (view_ == View::Palette) {
        drawPaletteView(readPaletteState(frame), image_);
        return present(image_, double(image_.width) / image_.height);
    }
    if (view_ != View::Picture) {
        drawVramView(readVramState(frame), view_ == View::Memory ? VramLayout::Unchained : VramLayout::Planes,
                     image_);
        // In columns that fill the window, rather than a strip too thin to read.
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        const int columns = vramColumnsFor({image_.width, image_.height}, {ow, oh});
        if (columns > 1) {
            arrangeVramColumns(image_, columns, columns_);
            return present(columns_, double(columns_.width) / columns_.height);
        }
        return present(image_, double(image_.width) / image_.height);
    }
    if (!frame.graphics) {
        drawTextScreen(readTextScreen(), frame.palette, phase, image_);
        return present(image_, pictureShape(options_.aspect, image_.width, image_.height));
    }
    // Each line in its own colours, where the palette changed as it was drawn.
    frameToArgb(frame, true, argb_);
    show({frame.width, frame.height},
         pictureShape(options_.aspect, frame.width, frame.height, frame.doubled));
}

void Window::present(const RgbImage& image, double shape) {
    argb_.resize(image.pixels.size());
    for (size_t i = 0; i < image.pixels.size(); ++i) argb_[i] = argbOf(image.pixels[i]);
    show({image.width, image.height}, shape);
}

// Shows argb_, a picture of src pixels, in the window.
void Window::show(Size src, double shape) {
    if (!texture_ || textureW_ != src.w || textureH_ != src.h) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, src.w, src.h);
        textureW_ = src.w;
        textureH_ = src.h;
        if (!texture_) return;
    }
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), src.w * 4);

    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const Size fit = fitPicture(src, shape, options_.scaleMode, {ow, oh});
    const SDL_Rect dst{(ow - fit.w) / 2, (oh - fit.h) / 2, fit.w, fit.h};
    shownX_ = dst.x;
    shownY_ = dst.y;
    shownW_ = dst.w;
    shownH_ = dst.h;
    shownSrcW_ = src.w;
    shownSrcH_ = src.h;
    SDL_RenderClear(renderer_);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    SDL_Texture* shown = texture_;
    if (options_.scaleMode == ScaleMode::Sharp) {
        // Repeated by whole factors, then the rest interpolated.
        const Size k = sharpPrescale(src, fit);
        const int w = src.w * k.w, h = src.h * k.h;
        if (!sharp_ || sharpW_ != w || sharpH_ != h) {
            if (sharp_) SDL_DestroyTexture(sharp_);
            sharp_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            sharpW_ = w;
            sharpH_ = h;
        }
        if (sharp_ && SDL_SetRenderTarget(renderer_, sharp_) == 0) {
            SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
            SDL_SetRenderTarget(renderer_, nullptr);
            shown = sharp_;
        }
        SDL_SetTextureScaleMode(shown, SDL_ScaleModeLinear);
    }
    SDL_RenderCopy(renderer_, shown, nullptr, &dst);
    if (helpShown_) showHelp(ow, oh);
    SDL_RenderPresent(renderer_);
}

// The F1 panel over the middle of the picture, as large as whole factors
// let it be, or shrunk to fit a small window.
void Window::showHelp(int ow, int oh) {
    if (!help_) {
        RgbImage panel;
        drawHelp(helpLines(options_.scene, options_.sceneKeys, kHelpColumns), panel);
        std::vector<uint32_t> argb(panel.pixels.size());
        for (size_t i = 0; i < argb.size(); ++i) argb[i] = argbOf(panel.pixels[i]);
        help_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, panel.width,
                                  panel.height);
        if (!help_) return;
        SDL_UpdateTexture(help_, nullptr, argb.data(), panel.width * 4);
        helpW_ = panel.width;
        helpH_ = panel.height;
    }
    const int k = std::max(1, std::min(ow / helpW_, oh / helpH_));
    double w = helpW_ * k, h = helpH_ * k;
    if (w > ow || h > oh) {
        const double shrink = std::min(double(ow) / w, double(oh) / h);
        w *= shrink;
        h *= shrink;
    }
    const SDL_Rect dst{(ow - int(w)) / 2, (oh - int(h)) / 2, int(w), int(h)};
    SDL_SetTextureScaleMode(help_, k > 1 || w == helpW_ ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, help_, nullptr, &dst);
}

// --- Captures -------------------------------------------------------------------------

std::string Window::nextFreeName(const char* extension) const {
    for (int i = 1;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "vgademo-%04d.%s", i, extension);
        std::filesystem::path p = std::filesystem::path(saveDir_) / name;
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) return p.string();
    }
}

// What is shown: the frame as a capture, or the text screen or the video
// memory view as they are drawn. The name is claimed as the file is made,
// so a name another program took meanwhile is passed over, never replaced.
void Window::savePng() {
    if (!last_) return;
    IndexedImage indexed;
    RgbImage shot;
    bool isIndexed = false;
    if (view_ == View::Picture && last_->graphics)
        isIndexed = makeCapture(*last_, options_.capture, indexed, shot);
    else if (view_ == View::Picture)
        drawTextScreen(readTextScreen(), last_->palette, last_->number, shot);
    else if (view_ == View::Palette)
        drawPaletteView(readPaletteState(*last_), shot);
    else if (view_ == View::Events)
        shot = image_;  // as it was drawn last
    else
        drawVramView(readVramState(*last_),
                     view_ == View::Memory ? VramLayout::Unchained : VramLayout::Planes, shot);
    std::string path, error;
    bool ok = false;
    for (int tries = 0; tries < kNameTries && !ok; ++tries) {
        path = nextFreeName("png");
        ok = isIndexed ? writePng(path, indexed, error, OutputFile::Claim::NewName)
                       : writePng(path, shot, error, OutputFile::Claim::NewName);
        if (!ok && !std::filesystem::exists(path)) break;  // not a name taken meanwhile
    }
    if (ok) {
        std::fprintf(stderr, "%s: saved %s (frame %llu)\n", options_.name.c_str(), quotePath(path).c_str(),
                     static_cast<unsigned long long>(last_->number));
    } else {
        std::fprintf(stderr, "%s: %s\n", options_.name.c_str(), error.c_str());
        captureFailed(path);
    }
}

void Window::toggleRecording() {
    std::string error;
    if (recording_.isOpen()) {
        const std::string path = recording_.path();
        std::error_code ec;
        if (recording_.close(last_, error)) {
            std::fprintf(stderr, "%s: saved %s (%.1f MB)\n", options_.name.c_str(), quotePath(path).c_str(),
                         double(std::filesystem::file_size(path, ec)) / 1e6);
        } else {
            std::fprintf(stderr, "%s: %s\n", options_.name.c_str(), error.c_str());
            captureFailed(path);
        }
        return;
    }
    std::string path;
    bool ok = false;
    for (int tries = 0; tries < kNameTries && !ok; ++tries) {
        path = nextFreeName(extensionOf(options_.recording));
        ok = recording_.open(path, options_.recording, options_.capture, options_.fps, error,
                             OutputFile::Claim::NewName);
        if (!ok && !std::filesystem::exists(path)) break;
    }
    if (ok) {
        recordingPs_ = 0;
        std::fprintf(stderr, "%s: recording %s (Ctrl+F6 stops)\n", options_.name.c_str(), quotePath(path).c_str());
    } else {
        std::fprintf(stderr, "%s: %s\n", options_.name.c_str(), error.c_str());
        captureFailed(path);
    }
}

void Window::captureFailed(const std::string& path) {
    failedCapture_ = std::filesystem::path(path).filename().string();
    failedUntil_ = Clock::now() + kFailureShown;
}

}  // namespace host

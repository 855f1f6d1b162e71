// The SDL2 window: shows the machine's frames (and its text screen, and the
// video memory view), paced to real time at the speed the user chooses,
// and gives the user's keys to the machine's keyboard. The window's own keys
// (host/window/window_keys.h) never reach the program. Closing the window ends the
// run with status 0; once the program has ended by itself the window keeps
// its last picture until a key or the close button (holdAfterRun).
#pragma once

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "host/capture/capture.h"
#include "host/capture/scale.h"
#include "host/capture/sinks.h"
#include "host/session.h"
#include "host/views/vram_view.h"
#include "host/window/window_keys.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace host {

struct WindowOptions {
    int scale = 2;            // 320 x 240 times this with aspect correction, 320 x 200 without
    bool aspect = true;       // show the 200-row picture at 4:3, as a monitor did
    bool turbo = false;       // no pacing to real time
    bool fullscreen = false;  // start in fullscreen
    ScaleMode scaleMode = ScaleMode::Sharp;
    CaptureFormat capture;   // for the Ctrl+F5 / Ctrl+F6 captures
    std::string captureDir;  // where they go; empty: the directory vgademo was started in
    // The scene, and the keys it reads (Scene::keys): the title names them
    // until the first key reaches the program, and F1 shows them.
    std::string scene, sceneKeys;
    AnimationFormat recording = AnimationFormat::Webp;  // what Ctrl+F6 records
    int fps = 0;                                        // its frames a second at most (see AnimationCapture)
    std::string name = "vgademo";                       // the program's: its messages begin with it
};

class Window : public LiveSession {
public:
    // Whether a window can be opened at all; why not, when not. Leaves SDL's
    // video subsystem initialised when it can.
    static bool displayAvailable(std::string& why);

    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() override;

    bool open(const std::string& title, const WindowOptions& options, std::string& error);
    // What open changed of what was asked, for the user (a scale larger
    // than the screen holds); empty when nothing.
    const std::string& note() const { return note_; }

    void retrace(uint64_t frame, const GiveKey& give) override;
    void frame(const pc::Frame& frame) override;
    void attach(LiveRequests* requests) override { requests_ = requests; }
    void stopped(const std::string& why) override;
    void repositioned(uint64_t frame) override;

    // After a run whose program ended by itself: shows the machine as the
    // program left it until a key is pressed or the window is closed, or
    // Ctrl+C or SIGTERM comes (host/interrupt.h): then that signal, else 0.
    int holdAfterRun();
    // Whether the user closed the window (which ends a run).
    bool closed() const { return closed_; }

private:
    enum class View { Picture, Memory, Planes, Events, Palette };

    // Handles the events that have come; the program's keys go to give
    // (null after the run: then any key ends the hold).
    void poll(const GiveKey* give);
    void act(WindowAction action);
    void rewind();
    bool pointerAt(int& x, int& y) const;  // the pointer's pixel of what is shown
    void toggleFullscreen();
    void press(pc::Key key, const GiveKey& give);
    bool release(pc::Key key, const GiveKey& give);  // false when it was not held
    void giveWaiting(const GiveKey& give, bool all);
    void showFrame(const pc::Frame& frame, uint64_t phase);
    void present(const RgbImage& image, double shape);
    void show(Size src, double shape);
    void showHelp(int outputWidth, int outputHeight);
    void pace();
    void updateTitle(uint64_t frame);
    void savePng();
    void toggleRecording();
    // Says in the title, for a while, that the capture to `path` failed
    // (standard error has said why).
    void captureFailed(const std::string& path);
    std::string nextFreeName(const char* extension) const;

    WindowOptions options_;
    std::string title_, shownTitle_, note_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // the picture at its own size
    SDL_Texture* sharp_ = nullptr;    // the picture repeated by whole factors, for sharp scaling
    int textureW_ = 0, textureH_ = 0, sharpW_ = 0, sharpH_ = 0;
    std::vector<uint32_t> argb_;
    RgbImage image_;
    RgbImage columns_;  // the video memory view in columns (host/views/vram_columns.h)
    std::string saveDir_;        // the program runs in its data directory; captures go where the user is
    std::set<int> swallowed_;    // scancodes of window keys held down
    std::vector<pc::Key> held_;  // keys given down, released when focus is lost
    // Ctrl and Alt pressed, not yet given: a window key may follow.
    struct Waiting {
        int scancode;
        uint32_t since;  // SDL_GetTicks
    };
    std::vector<Waiting> waiting_;
    std::set<int> chordModifiers_;  // scancodes of modifiers held that a window key took
    bool windowManager_ = true;     // one runs (see toggleFullscreen)
    bool coversScreen_ = false;     // without one: the window is made to cover the screen
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;                    // where it was before
    const pc::Frame* last_ = nullptr;
    View view_ = View::Picture;
    bool paused_ = false, stepping_ = false;
    bool closed_ = false, ended_ = false;
    int speedShift_ = 0;  // the speed is 2 to this power
    bool pngWanted_ = false;
    bool keyGiven_ = false;  // a key has reached the program: the title no longer names the scene's keys
    bool helpShown_ = false;
    SDL_Texture* help_ = nullptr;  // the F1 panel (host/window/help_overlay.h), made when first shown
    int helpW_ = 0, helpH_ = 0;
    AnimationCapture recording_;
    uint64_t recordingPs_ = 0, lastFrameNumber_ = 0;  // the recording's length so far
    std::string failedCapture_;                       // the file of the last capture that failed
    std::chrono::steady_clock::time_point failedUntil_;
    bool pacingStarted_ = false;
    // The run's end of the window's requests (save states, rewind).
    LiveRequests* requests_ = nullptr;
    std::string stopReason_;      // stopped at a breakpoint: the rule and the moment
    bool passBreaks_ = false;     // stepping on from a breakpoint: to the next retrace without stopping
    std::vector<std::pair<pc::Key, bool>> pendingKeys_;  // typed while stopped, given at the next retrace
    bool rewindHeld_ = false;
    RgbImage still_;              // after going back: the picture of that moment, until a frame comes
    bool haveStill_ = false;
    // Where the pointer is, in the window's points, and where the picture
    // was last put (output pixels) and its size, to find what it points at.
    int mouseX_ = -1, mouseY_ = -1;
    int shownX_ = 0, shownY_ = 0, shownW_ = 0, shownH_ = 0, shownSrcW_ = 0, shownSrcH_ = 0;
    std::string hoveredEvent_;  // the event view's mark under the pointer, as the trace names it
    std::chrono::steady_clock::time_point realBase_;
    uint64_t virtualBase_ = 0;
    std::chrono::steady_clock::time_point lastPresent_;
};

}  // namespace host

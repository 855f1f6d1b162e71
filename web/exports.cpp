// What the page's script calls: the scene list, a run and its controls, the
// keys, and the pictures to draw (the frame, the text screen, the video
// memory view) as RGBA pixels in the module's memory.
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/capture/frame_hash.h"
#include "host/capture/image.h"
#include "host/capture/scale.h"
#include "host/keys/keys.h"
#include "host/scene_registry.h"
#include "host/views/textscreen.h"
#include "host/views/vram_view.h"
#include "page_run.h"
#include "pc/beam.h"

namespace web {

namespace {

PageRun page;

enum View { kPicture = 0, kMemory = 1, kPlanes = 2 };
constexpr size_t kCodeBufferBytes = 32;  // the longest KeyboardEvent.code is 20

// A picture for the canvas: RGBA bytes, and the shape to show it in.
struct Picture {
    std::vector<uint32_t> pixels;  // R, G, B, A in memory order
    int width = 0, height = 0;
    double shape = 4.0 / 3;
};

Picture shown, capture;
host::RgbImage rgb;
std::vector<uint32_t> argb;
std::string text;  // what the last call that returns a string returned

// The same frame, view and blink phase need no drawing again.
struct Drawn {
    uint64_t frames = ~uint64_t(0);
    int view = -1;
    uint64_t blinkPhase = 0;
    bool operator==(const Drawn&) const = default;
} drawn;

uint32_t rgbaOf(pc::Rgb c) { return 0xFF000000u | uint32_t(c.b) << 16 | uint32_t(c.g) << 8 | c.r; }

void fromRgb(const host::RgbImage& image, double shape, Picture& out) {
    out.pixels.resize(image.pixels.size());
    for (size_t i = 0; i < image.pixels.size(); ++i) out.pixels[i] = rgbaOf(image.pixels[i]);
    out.width = image.width;
    out.height = image.height;
    out.shape = shape;
}

// The frame's ARGB pixels in the canvas's byte order.
void fromFrame(const pc::Frame& frame, bool scanlines, Picture& out) {
    host::frameToArgb(frame, scanlines, argb);
    out.pixels.resize(argb.size());
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t p = argb[i];
        out.pixels[i] = (p & 0xFF00FF00u) | (p >> 16 & 0xFF) | (p & 0xFF) << 16;
    }
    out.width = frame.width;
    out.height = frame.height / (scanlines || frame.height < 2 ? 1 : 2);
    out.shape = 4.0 / 3;
}

// The frame number that times the text screen's blinking: the frames go on
// at the machine's pace after the program has ended, as in the window.
uint64_t blinkPhase() {
    uint64_t phase = page.latest().number;
    if (page.endedAt() > 0)
        phase += uint64_t((emscripten_get_now() - page.endedAt()) / 1000 * pc::kFrameRate);
    return phase;
}

// What the view shows of the latest frame; scanlines keeps all of a
// picture's lines (the canvas), or every second one (a PNG, as --png).
void draw(int view, bool scanlines, Picture& out) {
    const pc::Frame& frame = page.latest();
    if (view == kMemory || view == kPlanes) {
        host::drawVramView(host::readVramState(frame),
                           view == kMemory ? host::VramLayout::Unchained : host::VramLayout::Planes, rgb);
        fromRgb(rgb, double(rgb.width) / rgb.height, out);
    } else if (!frame.graphics) {
        host::drawTextScreen(host::readTextScreen(), frame.palette, blinkPhase(), rgb);
        fromRgb(rgb, 4.0 / 3, out);
    } else {
        fromFrame(frame, scanlines, out);
    }
}

void appendJson(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += char(c);
        }
    }
    out += '"';
}

}  // namespace

}  // namespace web

using web::page;

extern "C" {

// [{"name", "summary", "keys", "script"}, ...] in the order --list-scenes gives.
EMSCRIPTEN_KEEPALIVE const char* web_scenes() {
    std::string& out = web::text;
    out = "[";
    for (const host::Scene& s : host::scenes()) {
        if (out.size() > 1) out += ',';
        out += "{\"name\":";
        web::appendJson(out, s.name);
        out += ",\"summary\":";
        web::appendJson(out, s.summary);
        out += ",\"keys\":";
        web::appendJson(out, s.keys);
        out += ",\"script\":";
        web::appendJson(out, s.demoScript);
        out += '}';
    }
    out += ']';
    return out.c_str();
}

// Runs the scene with the key script (empty: none) until the program ends
// or web_stop; returns its status, -1 when stopped. Asynchronous: the page
// calls it through ccall with {async: true}.
EMSCRIPTEN_KEEPALIVE int web_run(const char* scene, const char* script) { return page.run(scene, script); }
EMSCRIPTEN_KEEPALIVE void web_stop() { page.stop(); }
EMSCRIPTEN_KEEPALIVE int web_running() { return page.running(); }
EMSCRIPTEN_KEEPALIVE const char* web_error() { return page.error().c_str(); }
EMSCRIPTEN_KEEPALIVE const char* web_console() { return pc::consoleText().c_str(); }

// Where the page writes a KeyboardEvent.code for web_key and web_is_key.
// (A string passed through ccall would do while no run is suspended; a
// ccall made while one is takes the run's place in Asyncify's bookkeeping,
// and the run would never be reported as ended.)
EMSCRIPTEN_KEEPALIVE char* web_code_buffer() {
    static char code[web::kCodeBufferBytes];
    return code;
}
// The key of the code in web_code_buffer goes down or up; 1 when it is one
// of the PC keyboard's (which the page then keeps from the browser).
EMSCRIPTEN_KEEPALIVE int web_key(int down) {
    auto key = host::keyForCode(web_code_buffer());
    if (!key) return 0;
    page.key(*key, down);
    return 1;
}
EMSCRIPTEN_KEEPALIVE int web_is_key() { return host::keyForCode(web_code_buffer()).has_value(); }
EMSCRIPTEN_KEEPALIVE void web_release_keys() { page.releaseHeldKeys(); }

EMSCRIPTEN_KEEPALIVE void web_pause(int on) { page.setPaused(on); }
EMSCRIPTEN_KEEPALIVE int web_paused() { return page.paused(); }
EMSCRIPTEN_KEEPALIVE void web_step() { page.step(); }
// 2^shift times the machine's speed (-3 to 3), or flat out.
EMSCRIPTEN_KEEPALIVE void web_speed(int shift, int flatOut) { page.setSpeed({shift, flatOut != 0}); }

EMSCRIPTEN_KEEPALIVE void web_record_hashes(int on) { page.recordHashes(on); }
// The last run's frames, one "NUMBER HASH" line each, as vgademo
// --frame-hashes writes them.
EMSCRIPTEN_KEEPALIVE const char* web_hashes() {
    std::string& out = web::text;
    out.clear();
    for (const auto& [frame, hash] : page.hashes())
        out += std::to_string(frame) + " " + host::frameHashText(hash) + "\n";
    return out.c_str();
}

// The number of the latest frame, and of the frames shown since the page
// started (which grows with every one): doubles, which JavaScript reads whole.
EMSCRIPTEN_KEEPALIVE double web_frame() { return double(page.latest().number); }
EMSCRIPTEN_KEEPALIVE double web_frames_shown() { return double(page.framesShown()); }

// Draws what the view (0 the picture, or the text screen in a text mode; 1
// the video memory; 2 its planes) shows now into the picture that
// web_pixels gives; 0 when that is what it holds already.
EMSCRIPTEN_KEEPALIVE int web_render(int view) {
    web::Drawn now{page.framesShown(), view, 0};
    if (view == web::kPicture && !page.latest().graphics) now.blinkPhase = web::blinkPhase() / 16;
    if (now == web::drawn) return 0;
    web::drawn = now;
    web::draw(view, true, web::shown);
    return 1;
}
// The same as a PNG would hold it (a 200-row picture with every second
// scan line, as --png writes it), in the picture web_capture_pixels gives.
EMSCRIPTEN_KEEPALIVE void web_capture(int view) { web::draw(view, false, web::capture); }

// Where the window would show a picture of src pixels in the shape given
// (width / height) within box, scaled sharply: the size, then the whole
// factors it repeats each pixel by before the browser interpolates the rest.
EMSCRIPTEN_KEEPALIVE const int* web_fit(int srcW, int srcH, double shape, int boxW, int boxH) {
    static int fit[4];
    const host::Size size = host::fitPicture({srcW, srcH}, shape, host::ScaleMode::Sharp, {boxW, boxH});
    const host::Size k = host::sharpPrescale({srcW, srcH}, size);
    fit[0] = size.w;
    fit[1] = size.h;
    fit[2] = k.w;
    fit[3] = k.h;
    return fit;
}

EMSCRIPTEN_KEEPALIVE const uint32_t* web_pixels(int captured) {
    return (captured ? web::capture : web::shown).pixels.data();
}
EMSCRIPTEN_KEEPALIVE int web_width(int captured) { return (captured ? web::capture : web::shown).width; }
EMSCRIPTEN_KEEPALIVE int web_height(int captured) { return (captured ? web::capture : web::shown).height; }
EMSCRIPTEN_KEEPALIVE double web_shape(int captured) { return (captured ? web::capture : web::shown).shape; }

}  // extern "C"

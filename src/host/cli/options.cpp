/*
 * Turns the command line into the settings of a run, and fetches the key script it names. CLI11
 * writes what it parses straight into the run's options or into local strings, and the strings are
 * then converted and checked here, so that a bad frame number gets a message of its own. The parse
 * either tells the caller to go on or gives the status to exit with. The key script is loaded in a
 * second call, which relies on the flags the parse left about which options were really given.
 */
#include "host/cli/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "host/debug/breakpoints.h"
#include "host/keys/keys.h"
#include "host/keys/keyscript.h"
#include "host/keys/quote.h"
#include "host/scene_registry.h"
#include "host/trace/trace_file.h"
#include "host/window/window_keys.h"

#ifndef VGAKIT_VERSION
// Stands in when the build defines no version. A definition from the build must be a string
// literal too, since --version joins it to its neighbours by literal concatenation.
#define VGAKIT_VERSION "unknown"
#endif

namespace host {

namespace {

// A check that adds nothing to the option's name in --help (CLI11 would
// show "--capture-dir DIR:DIR", "--scale N:INT in [1 - 8]"); the option's
// own text says what it takes.
CLI::Validator quiet(CLI::Validator check) {
    // The validator came in by value, so clearing its description leaves CLI11's own shared
    // checks, such as ExistingDirectory, as they were.
    check.description("");
    return check;
}

// A file or directory option's check: "" names none, and taking it for
// the option left out would let `--gif "$OUT"` with OUT unset end with
// status 0 and no file.
const CLI::Validator kNamed = quiet(CLI::Validator(
    [](std::string& path) { return path.empty() ? std::string("the name is empty") : std::string(); }, ""));

// Builds the text below the options in --help. Scenes, key names and window keys come from their
// own tables and follow them; the frame counts, times and exit statuses are written out here and
// have to be changed by hand along with the code that keeps to them.
std::string footer(const std::string& name) {
    std::string text = "\nScenes:\n";
    for (const Scene& s : scenes()) {
        // Hides the parameter inside the loop: here name is the scene's column, after the loop the
        // program's name again.
        std::string name = "  " + s.name;
        // Two spaces and ten letters make the column of 12. A six-letter scene is padded from 8 to
        // 12; a longer name than ten is not cut, it pushes its summary to the right.
        if (name.size() < 12) name.resize(12, ' ');
        text += name + " " + s.summary + "\n";
    }
    text +=
        "\nKey scripts: one event a line, 'FRAME KEY down|up|tap', '#' starts a comment.\n"
        "  FRAME counts vertical retraces (70.086 a second) from power-on; tap releases\n"
        "  the key two frames after pressing it. KEY, in any case:\n" +
        keyNamesHelp(4, 80) +
        "\nHeadless runs replay --keys, or else the scene's own demonstration script.\n"
        "  When the script has ended and the picture then stays the same for 700 frames\n"
        "  (10 s), or 60 s after the script's last event in any case, or when the\n"
        "  program waits in getch for a key that can no longer come, the run stops with\n"
        "  status 3. --frames N turns those rules off and stops after frame N (status 0).\n"
        "  Without a display " + name + " runs headless and, unless --gif/--webp/--png/--png-at is\n"
        "  given, writes out/SCENE.gif and out/SCENE.png.\n"
        "\nIn the window (these keys never reach the program; the captures go to the\n"
        "  current directory, or --capture-dir):\n" +
        windowKeysHelp(2) +
        "  Closing the window ends the run with status 0; after the program has ended\n"
        "  the window shows its last screen until a key is pressed.\n"
        "\nExit status: the program's own; 2 for a bad command line, key script, data\n"
        "  directory or output file; 3 when a headless run was stopped as above; 4 when\n"
        "  the program ended through its fatal exit (a picture missing or not a PCX);\n"
        "  1 when an output could not be written during the run; 130 or 143 after\n"
        "  Ctrl+C or SIGTERM.\n";
    return text;
}

// What --help says the working directory is without --dir.
std::string dirDefault(const std::string& dir) {
    if (dir.empty()) return "the demo's data files";
    std::error_code ec;
    // Compares the directories themselves, not their spelling, so "." or a link to the current
    // directory counts as the same. With the error code nothing is thrown: a directory that does
    // not exist compares as false and is shown by its path.
    if (std::filesystem::equivalent(dir, std::filesystem::current_path(ec), ec)) return "the current directory";
    return quotePath(dir);
}

// A frame number of the command line: digits only, 1 to kMaxScriptFrame.
bool parseFrameNumber(std::string_view text, uint64_t& n) {
    // from_chars takes no sign, space or 0x for an unsigned number, and reports overflow through
    // ec. It stops quietly at the first other character, so "12x" is refused by the test on end.
    // By then n may already hold 12: callers must not use n after false.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && n >= 1 &&
           n <= kMaxScriptFrame;
}

// Splits an N:FILE argument; despite the name it serves the five options of that form, not
// --png-at alone.
bool parsePngAt(const std::string& arg, std::pair<uint64_t, std::string>& out) {
    size_t colon = arg.find(':');
    // The first colon divides, so the file's name may hold more of them: "12:a:b.png" is frame 12
    // and "a:b.png". An empty name is refused here, an empty number by parseFrameNumber.
    if (colon == std::string::npos || colon + 1 == arg.size()) return false;
    uint64_t n = 0;
    if (!parseFrameNumber(std::string_view(arg).substr(0, colon), n)) return false;
    out = {n, arg.substr(colon + 1)};
    return true;
}

// Reads a key script file of at most kMaxKeyScriptBytes.
bool readKeyScriptFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    // On Linux a directory can be opened as a stream and fails only when read, so it gets its own
    // message first. If the query itself fails it answers false, and the open below reports the
    // trouble.
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read the key script " + quotePath(path) + ": it is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the key script " + quotePath(path) + ": " + std::strerror(errno);
        return false;
    }
    text.clear();
    char buf[65536];
    // The last block is usually short, which makes read fail although bytes arrived; gcount keeps
    // them from being lost. A file of 70000 bytes comes as 65536 and then 4464, and the next read
    // gives 0 and ends the loop. An empty file gives an empty text, not an error.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, size_t(in.gcount()));
        // Tested after each block, so an endless input such as a device stops at most one block
        // past the limit. A file of exactly the limit passes.
        if (text.size() > kMaxKeyScriptBytes) {
            error = "the key script " + quotePath(path) + " is larger than " +
                    std::to_string(kMaxKeyScriptBytes >> 20) + " MiB; a key script is a short text file";
            return false;
        }
    }
    // The end of the file sets the fail and eof bits as well; the bad bit is what tells a real
    // read error from it.
    if (in.bad()) {
        error = "cannot read the key script " + quotePath(path) + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

// Returns -1 when the run may go on, otherwise the status to exit with: 0 after --help or
// --version, kStatusBadInput after a message on standard error. In the second case out may be half
// filled and is not to be used.
int parseCommandLine(int argc, char** argv, const Program& program, CommandLine& out) {
    const std::string& name = program.name;
    CLI::App app{name == "vgademo" ? "vgademo: the VGA demonstration on an emulated PC, in a window or headless."
                                   : name + ": a program on an emulated PC with a VGA, in a window or headless.",
                 name};
    app.set_help_flag("-h,--help", "Show this help and exit");
    // The pieces around VGAKIT_VERSION are joined by the compiler before the + applies to name.
    app.set_version_flag("--version", name == "vgademo" ? name + " " VGAKIT_VERSION : name + " (vgakit " VGAKIT_VERSION ")",
                         "Show the version and exit");
    app.footer(footer(name));
    RunOptions& run = out.run;
    std::vector<std::string> pngAt;
    // Frame numbers are taken as text, so that parseFrameNumber decides what is a number and
    // frameOption words the refusal.
    std::string frames;

    // capture_default_str records the value at this moment for --help, so a default has to be in
    // its variable before the option is added. The pointer is kept because run.scene alone cannot
    // tell a typed scene from the default.
    auto* scene = app.add_option("--scene", run.scene, "Scene to run (see below)")
                      ->type_name("NAME")
                      ->capture_default_str();
    app.add_flag("--headless", out.headless, "No window; also chosen when no display can be opened");
    auto* keys =
        app.add_option("--keys", out.keysFile, "Key script to replay")->type_name("FILE")->check(kNamed);
    // No check for an empty text, unlike the file options: an empty inline script is a script
    // without events, and count() tells that it was given.
    auto* inlineKeys =
        app.add_option("--keys-inline", out.keysInline, "Key script given inline, ';' between events")
            ->type_name("TEXT");
    // Giving both is a parse error, so loadKeyScript never has to choose between them.
    keys->excludes(inlineKeys);
    app.add_option("--record-keys", run.recordKeysPath, "Write the keys of the session as a key script")
        ->type_name("FILE")
        ->check(kNamed);
    app.add_option("--frame-hashes", run.frameHashesPath,
                   "Write each frame's number and a hash of its picture, to compare runs")
        ->type_name("FILE")
        ->check(kNamed);
    auto* framesOpt = app.add_option("--frames", frames, "Stop after frame N (status 0)")->type_name("N");
    app.add_option("--gif", run.gifPath, "Animated GIF of the run")->type_name("FILE")->check(kNamed);
    app.add_option("--webp", run.webpPath, "Animated WebP of the run (lossless, far smaller than the GIF)")
        ->type_name("FILE")
        ->check(kNamed);
    app.add_option("--fps,--gif-fps", run.fps,
                   "At most N (1 to 50) animation frames a second, for a smaller file (default 50)")
        ->type_name("N")
        ->check(quiet(CLI::Range(1, 50)));
    std::string captureFrom, captureTo;
    auto* captureFromOpt =
        app.add_option("--capture-from", captureFrom, "Animations begin at frame N (default: the first)")
            ->type_name("N");
    auto* captureToOpt =
        app.add_option("--capture-to", captureTo, "Animations end with frame N (default: the last)")
            ->type_name("N");
    // The check lets through these two words alone, which is why the conversion after the parse
    // can treat whatever is not "gif" as WebP.
    std::string captureFormat = "webp";
    app.add_option("--capture-format", captureFormat, "What the window's Ctrl+F6 records: webp or gif")
        ->type_name("FORMAT")
        ->check(quiet(CLI::IsMember({"webp", "gif"})))
        ->capture_default_str();
    app.add_option("--png", run.pngPath, "PNG of the last frame")->type_name("FILE")->check(kNamed);
    app.add_option("--png-at", pngAt, "PNG of frame N (repeatable)")->type_name("N:FILE");
    std::vector<std::string> pngVram;
    app.add_option("--png-vram", pngVram,
                   "PNG of all of video memory at frame N, displayed part outlined (repeatable)")
        ->type_name("N:FILE");
    app.add_flag("--vram-planes", run.vramPlanes, "--png-vram shows the four planes side by side, in grey");
    std::vector<std::string> pngPalette, pngEvents, stateAt;
    app.add_option("--png-events", pngEvents,
                   "PNG of frame N's timeline: every line and dot of it, each port access, interrupt and mode "
                   "set a mark where the beam was (repeatable)")
        ->type_name("N:FILE");
    app.add_option("--png-palette", pngPalette,
                   "PNG of the DAC's 256 entries at frame N, those written in the frame outlined (repeatable)")
        ->type_name("N:FILE");
    app.add_option("--break", run.breakRules,
                   std::string("Stop at an access (repeatable): ") + kBreakRulesHelp +
                       "; headless, each hit is listed on standard error")
        ->type_name("RULE");
    app.add_option("--break-png", run.breakPngPath,
                   "PNG of the picture and the video memory view at the first breakpoint hit")
        ->type_name("FILE")
        ->check(kNamed);
    app.add_option("--state-at", stateAt, "Save the machine's state at frame N (repeatable)")->type_name("N:FILE");
    auto* state =
        app.add_option("--state", run.statePath, "Start from a state saved by --state-at or the window")
            ->type_name("FILE")
            ->check(kNamed);
    app.add_flag("--scanlines", run.scanlines,
                 "Captures keep both scan lines of a double-scanned mode's rows (default: one, 320 x 200 in "
                 "mode 0x13)");
    app.add_option("--dir", run.dir, "The program's working directory (default: " + dirDefault(program.dir) + ")")
        ->type_name("DIR")
        ->check(kNamed);
    app.add_flag("--turbo", out.turbo, "Run as fast as possible in the window");
    app.add_option("--scale", out.scale,
                   "Window scale, 1 to 8 (at most what the screen holds)")
        ->type_name("N")
        ->check(quiet(CLI::Range(1, 8)))
        ->capture_default_str();
    bool noAspect = false;
    app.add_flag("--no-aspect", noAspect, "Square pixels in the window (no 4:3 correction)");
    app.add_flag("--fullscreen", out.fullscreen, "Start the window in fullscreen (Alt+Enter leaves it)");
    std::string scaleMode = "sharp";
    app.add_option("--scale-mode", scaleMode,
                   "How the window and scaled captures scale: sharp (whole factors, the rest interpolated), "
                   "integer (whole factors only, letterboxed) or nearest")
        ->type_name("MODE")
        ->check(quiet(CLI::IsMember({"sharp", "integer", "nearest"})))
        ->capture_default_str();
    app.add_option("--capture-scale", run.captureScale,
                   "PNGs and animations N (1 to " + std::to_string(kMaxCaptureScale) +
                       ") times the size (default 1: the frame's, 320 x 200 in mode 0x13)")
        ->type_name("N")
        ->check(quiet(CLI::Range(1, kMaxCaptureScale)));
    app.add_flag(
        "--capture-aspect", run.captureAspect,
        "PNGs and animations at 4:3 (320 x 240 times --capture-scale in mode 0x13; under --scale-mode integer "
        "as near as whole factors come)");
    // Checked during the parse, so a mistyped directory is refused before the run and not at the
    // first capture.
    app.add_option("--capture-dir", out.captureDir,
                   "Where the window's Ctrl+F5 and Ctrl+F6 save (default: here)")
        ->type_name("DIR")
        ->check(quiet(CLI::ExistingDirectory));
    auto* trace = app.add_option("--trace", run.tracePath,
                                 "Write every port access, interrupt and mode set of the run, one line each")
                      ->type_name("FILE")
                      ->check(kNamed);
    std::string tracePorts;
    // needs(trace) makes a port list without --trace a parse error, instead of a filter that
    // filters nothing.
    auto* tracePortsOpt = app.add_option("--trace-ports", tracePorts,
                   "Only these in the trace: ports (3d4, 3c0-3cf) and units (" + traceUnitsHelp() + ")")
        ->type_name("LIST")
        ->needs(trace);
    app.add_flag("--list-scenes", out.listScenes, "Print the scenes and exit");
    std::string latch = "frame";
    app.add_option("--latch", latch,
                   "When a frame takes its start address: 'frame', as the frame begins (the picture the "
                   "program means); 'vga', at the end of the display before it, as the adapter does")
        ->type_name("frame|vga")
        ->check(quiet(CLI::IsMember({"frame", "vga"})))
        ->capture_default_str();
    app.add_flag("--report", run.report,
                 "After the run, list on standard error the frames that judder or tear (see the README)");

    try {
        // The two calls for help and version are exceptions derived from ParseError, so their
        // handlers must stand before the general one. app.exit prints the text and returns 0 for
        // them.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // CLI11's message quotes the arguments it did not take, whole.
        std::fprintf(stderr, "%s: %s\n(%s --help lists the options)\n", name.c_str(),
                     printable(e.what(), 2 * kQuoteLimit).c_str(), name.c_str());
        // CLI11 has a different exit code for each kind of error; they are replaced by the one
        // status the help text promises.
        return kStatusBadInput;
    }
    out.aspect = !noAspect;
    // The state's scene counts only when --scene was not typed: "--state F" sets this, "--state F
    // --scene S" does not. Comparing run.scene with its default would miss a user who typed the
    // default.
    run.sceneFromState = state->count() > 0 && scene->count() == 0;
    // Dereferenced without a test because the option's check admits only known names. A mode added
    // to that check must be known to scaleModeFromName as well.
    run.scaleMode = *scaleModeFromName(scaleMode);
    run.latch = latch == "vga" ? pc::Latch::Vga : pc::Latch::Frame;
    if (tracePortsOpt->count()) run.tracePorts = tracePorts;  // "" names nothing, as "," does
    out.keysGiven = keys->count() > 0;
    out.keysInlineGiven = inlineKeys->count() > 0;
    // A frame number of an option, or false with the message said.
    auto frameOption = [&name](const char* option, const std::string& text, uint64_t& n) {
        if (parseFrameNumber(text, n)) return true;
        // The parse has failed by now; this finds out why. Digits that are not all zeros can only
        // be too large, so the limit is named. "0", "000", "12x" and the empty text get the other
        // message.
        const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        if (digits && text.find_first_not_of('0') != std::string::npos)  // not 0, so too large
            std::fprintf(stderr, "%s: %s can be at most %llu\n", name.c_str(), option,
                         static_cast<unsigned long long>(kMaxScriptFrame));
        else
            std::fprintf(stderr, "%s: %s needs a whole number of at least 1, got %s\n", name.c_str(), option,
                         quote(text).c_str());
        return false;
    };
    // -1 stands for no --frames. It cannot be mistaken for a request, as a frame number is at
    // least 1.
    run.frames = -1;
    if (framesOpt->count()) {
        uint64_t n = 0;
        if (!frameOption("--frames", frames, n)) return kStatusBadInput;
        run.frames = int64_t(n);
    }
    // count() comes first, so an option left out keeps the default in run and is not refused as an
    // empty number.
    if (captureFromOpt->count() && !frameOption("--capture-from", captureFrom, run.captureFrom))
        return kStatusBadInput;
    if (captureToOpt->count() && !frameOption("--capture-to", captureTo, run.captureTo)) return kStatusBadInput;
    out.captureFormat = captureFormat == "gif" ? AnimationFormat::Gif : AnimationFormat::Webp;
    // One loop converts the five N:FILE options. The entries must share one tuple type, so an
    // option added here needs the same kind of lists. Arguments keep their typed order within an
    // option; between options the order of this table decides which mistake is reported first.
    for (auto [args, into, option] :
         {std::tuple{&pngAt, &run.pngAt, "--png-at"}, std::tuple{&pngVram, &run.pngVram, "--png-vram"},
          std::tuple{&pngPalette, &run.pngPalette, "--png-palette"},
          std::tuple{&pngEvents, &run.pngEvents, "--png-events"},
          std::tuple{&stateAt, &run.stateAt, "--state-at"}})
        for (const std::string& arg : *args) {
            std::pair<uint64_t, std::string> at;
            if (!parsePngAt(arg, at)) {
                std::fprintf(stderr, "%s: %s: expected N:FILE with N from 1 to %llu, got %s\n", name.c_str(), option,
                             static_cast<unsigned long long>(kMaxScriptFrame), quote(arg).c_str());
                return kStatusBadInput;
            }
            into->push_back(at);
        }
    return -1;
}

// Goes by the given flags and not by empty strings, so an empty inline script still replaces the
// scene's own. With neither option, run.keys and source stay as the caller had them.
bool loadKeyScript(CommandLine& out, std::string& source, std::string& error) {
    if (out.keysGiven) {
        std::string text;
        // Read into a local text first, so a failure leaves run.keys untouched.
        if (!readKeyScriptFile(out.keysFile, text, error)) return false;
        out.run.keys = std::move(text);
        out.run.keysFile = out.keysFile;
        source = out.keysFile;
    } else if (out.keysInlineGiven) {
        // Works on a copy, so out.keysInline stays as typed.
        std::string text = out.keysInline;
        // A script has one event a line, so "10 K tap;20 K tap" becomes two lines. A ';' inside a
        // '#' comment ends the comment too, and what follows is read as an event.
        for (char& c : text)
            if (c == ';') c = '\n';
        out.run.keys = std::move(text);
        // Takes the place of a file name as the script's source; run.keysFile is left alone, since
        // there is no file.
        source = "--keys-inline";
    }
    return true;
}

}  // namespace host

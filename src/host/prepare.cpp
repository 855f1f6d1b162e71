// Checking a run before the machine starts: the scene, the key script, the
// data directory and every output file, so that a mistake costs no run.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <tuple>

#include "host/keys/quote.h"
#include "host/output/output_file.h"
#include "host/session.h"

// Where the installed data files are, relative to the installed programs
// (set by the build from its install directories).
#ifndef VGAKIT_DATA_FROM_BIN
#define VGAKIT_DATA_FROM_BIN "../share/vgakit"
#endif

namespace fs = std::filesystem;

namespace host {

namespace {

// The program runs in its data directory, so every path of the command
// line is made absolute first.
std::string absolutePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Notes on the scene's data files that are not there to be read in dir,
// or too short to be what the program reads.
void checkDataFiles(const Scene& scene, const std::string& dir, std::vector<std::string>& notes) {
    for (const DataFile& data : scene.dataFiles) {
        const fs::path p = fs::path(dir) / data.name;
        std::error_code ec;
        const fs::file_status st = fs::status(p, ec);
        const std::string file = "the " + scene.name + " scene's data file " + data.name;
        if (!fs::exists(st)) {
            notes.push_back(file + " is not in " + quotePath(dir));
        } else if (!fs::is_regular_file(st)) {
            notes.push_back(file + " in " + quotePath(dir) + " is not a file");
        } else if (access(p.c_str(), R_OK) != 0) {
            notes.push_back(file + " in " + quotePath(dir) + " cannot be read: " + std::strerror(errno));
        } else if (const uintmax_t size = fs::file_size(p, ec); !ec && size < data.minBytes) {
            notes.push_back(file + " in " + quotePath(dir) + " is " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
                            ", too short for " + data.reads + " that the scene reads");
        }
    }
}

// The outputs of a run, each named by its option.
struct Output {
    std::string option, path;  // path absolute
};

// Two outputs naming one file would overwrite each other, and an output
// naming an input would destroy it before, or while, the run reads it:
// both are compared as the files they resolve to, whatever the spelling.
bool checkDistinct(const std::vector<Output>& outputs, std::string& error) {
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (samePath(outputs[i].path, outputs[j].path)) {
                error = outputs[i].option + " and " + outputs[j].option + " name the same file " +
                        quotePath(outputs[i].path);
                return false;
            }
    return true;
}

bool checkInputs(const std::vector<Output>& outputs, const RunOptions& options, const Scene& scene,
                 const std::string& dir, std::string& error) {
    for (const Output& o : outputs) {
        if (!options.keysFile.empty() && samePath(o.path, options.keysFile)) {
            error = o.option + " names the key script " + quotePath(options.keysFile) +
                    ", which the run replays; an output must not overwrite an input";
            return false;
        }
        if (!options.statePath.empty() && samePath(o.path, options.statePath)) {
            error = o.option + " names the state " + quotePath(options.statePath) +
                    ", which the run begins from; an output must not overwrite an input";
            return false;
        }
        for (const DataFile& data : scene.dataFiles)
            if (samePath(o.path, (fs::path(dir) / data.name).string())) {
                error = o.option + " names the " + scene.name + " scene's data file " + data.name + " in " +
                        quotePath(dir) + ", which the run reads; an output must not overwrite an input";
                return false;
            }
    }
    return true;
}

// Whole factors seldom give 4:3: what --capture-aspect with
// --scale-mode integer writes instead, said before the run. Which modes
// the program sets, and so the sizes of its frames, only the run tells,
// so the note speaks of mode 0x13's, the modes' usual one, as an example.
std::string integerAspectNote(const RunOptions& options) {
    if (!options.captureAspect || options.scaleMode != ScaleMode::Integer) return {};
    const auto is43 = [](Size s) { return s.w * 3 == s.h * 4; };
    const auto text = [](Size s) { return std::to_string(s.w) + " x " + std::to_string(s.h); };
    constexpr Size kFrame{320, 400};  // mode 0x13's
    CaptureFormat f = captureFormat(options);
    const Size size = captureSize(f, kFrame);
    if (is43(size)) return {};
    CaptureFormat plain = f;
    plain.aspect = false;
    plain.scale = 1;
    std::string note = "--capture-aspect with --scale-mode integer takes whole factors only: captures are as "
                       "near 4:3 as whole factors of each frame come, so a " +
                       text(captureSize(plain, kFrame)) + " picture (mode 0x13's" +
                       (f.scanlines ? " with --scanlines" : "") + ") is captured " + text(size) + ", not 4:3";
    for (f.scale = 1; f.scale <= kMaxCaptureScale; ++f.scale)
        if (const Size exact = captureSize(f, kFrame); is43(exact))
            return note + " (exactly 4:3 at --capture-scale " + std::to_string(f.scale) + ": " + text(exact) + ")";
    return note;
}

}  // namespace

// Beside the program in a build tree (the build writes the data files into
// assets/ there), or where the install put them relative to the program.
std::vector<std::string> dataDirCandidates() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path bin = exe.parent_path();
    return {(bin / "assets").string(), (bin / VGAKIT_DATA_FROM_BIN).lexically_normal().string()};
}

std::string defaultDataDir() {
    std::error_code ec;
    for (const std::string& dir : dataDirCandidates())
        if (fs::is_directory(dir, ec)) return dir;
    return {};
}

bool prepareRun(const RunOptions& options, std::string_view scriptSource, PreparedRun& prepared,
                std::string& error) {
    prepared = PreparedRun{};
    std::string scene = options.scene;
    if (!options.statePath.empty()) {
        SavedState state;
        if (!readStateFile(options.statePath, state, error)) return false;
        prepared.statePath = absolutePath(options.statePath);
        if (options.sceneFromState) {
            scene = state.scene;
        } else if (state.scene != scene) {
            error = "the state " + quotePath(options.statePath) + " is of the scene " + quote(state.scene) + ", not " +
                    quote(scene);
            return false;
        }
        prepared.state = std::move(state);
    }
    prepared.scene = findScene(scene);
    if (!prepared.scene) {
        error = "unknown scene " + quote(scene) + " (" + options.name + " --list-scenes shows them)";
        return false;
    }
    // The one place that decides what a run replays: the script given; or
    // else, headless, the scene's own demonstration, since no one can type;
    // in a window nothing, since the user plays.
    bool ok = true;
    if (options.keys)
        ok = parseKeyScript(*options.keys, scriptSource.empty() ? "keys" : scriptSource, prepared.script,
                            error);
    else if (options.headless)
        ok = parseKeyScript(prepared.scene->demoScript, options.scene + " demonstration script",
                            prepared.script, error);
    if (!ok) return false;

    std::string dir = options.dir.empty() ? defaultDataDir() : options.dir;
    if (dir.empty()) {
        std::string looked;
        for (const std::string& d : dataDirCandidates()) looked += (looked.empty() ? "" : " or ") + quotePath(d);
        error = "cannot find the demo's data files (no directory " + looked + "); --dir DIR names one";
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "the data directory " + quotePath(dir) +
                (fs::exists(dir, ec) ? " is not a directory" : " does not exist");
        return false;
    }
    // The program runs in it: a directory it cannot enter is no place to
    // look for its data files either.
    if (access(dir.c_str(), X_OK) != 0) {
        error = "cannot enter the data directory " + quotePath(dir) + ": " + std::strerror(errno);
        return false;
    }
    prepared.dir = absolutePath(dir);

    std::vector<Output> outputs;
    auto output = [&](const std::string& option, const std::string& path, std::string& into) {
        if (path.empty()) return true;
        into = absolutePath(path);
        outputs.push_back({option, into});
        return checkOutputPath(path, error);
    };
    if (!output("--gif", options.gifPath, prepared.gifPath) ||
        !output("--png", options.pngPath, prepared.pngPath) ||
        !output("--record-keys", options.recordKeysPath, prepared.recordKeysPath) ||
        !output("--webp", options.webpPath, prepared.webpPath) ||
        !output("--trace", options.tracePath, prepared.tracePath) ||
        !output("--frame-hashes", options.frameHashesPath, prepared.frameHashesPath) ||
        !output("--break-png", options.breakPngPath, prepared.breakPngPath))
        return false;
    for (const std::string& text : options.breakRules) {
        BreakRule rule;
        if (!parseBreakRule(text, rule, error)) return false;
        prepared.breakRules.push_back(rule);
    }
    if (!options.breakPngPath.empty() && prepared.breakRules.empty()) {
        error = "--break-png needs a --break rule";
        return false;
    }
    // A run from a state begins at its frame: nothing before it is shown.
    const uint64_t from = prepared.state ? prepared.state->frame : 0;
    if (options.frames >= 0 && uint64_t(options.frames) < from) {
        error = "--frames " + std::to_string(options.frames) + " ends the run before the state's frame " +
                std::to_string(from);
        return false;
    }
    prepared.traceFilter = TraceFilter::everything();
    if (options.tracePorts && !parseTraceFilter(*options.tracePorts, prepared.traceFilter, error)) return false;
    if (options.captureFrom && options.captureTo && options.captureFrom > options.captureTo) {
        error = "--capture-from " + std::to_string(options.captureFrom) + " comes after --capture-to " +
                std::to_string(options.captureTo);
        return false;
    }
    if (options.frames >= 0 && options.captureFrom > uint64_t(options.frames)) {
        error = "--capture-from " + std::to_string(options.captureFrom) + ": the run stops at frame " +
                std::to_string(options.frames) + " (--frames)";
        return false;
    }
    if ((options.captureFrom || options.captureTo) && options.gifPath.empty() && options.webpPath.empty()) {
        error = std::string(options.captureFrom ? "--capture-from" : "--capture-to") +
                " needs an animation (--gif or --webp)";
        return false;
    }
    for (auto [numbered, option, into] : {std::tuple{&options.pngAt, "--png-at", &prepared.pngAt},
                                          std::tuple{&options.pngVram, "--png-vram", &prepared.pngVram},
                                          std::tuple{&options.pngPalette, "--png-palette", &prepared.pngPalette},
                                          std::tuple{&options.pngEvents, "--png-events", &prepared.pngEvents},
                                          std::tuple{&options.stateAt, "--state-at", &prepared.stateAt}})
        for (const auto& [n, path] : *numbered) {
            std::string name = option;
            name += ' ';
            name += std::to_string(n);
            if (options.frames >= 0 && n > uint64_t(options.frames)) {
                error = name + ": the run stops at frame " + std::to_string(options.frames) + " (--frames)";
                return false;
            }
            // Frame N's timeline ends with the retrace that begins frame N + 1.
            if (into == &prepared.pngEvents && options.frames >= 0 && n == uint64_t(options.frames)) {
                error = name + ": its timeline ends in frame " + std::to_string(n + 1) +
                        ", and the run stops at frame " + std::to_string(options.frames) + " (--frames)";
                return false;
            }
            if (n < from) {
                error = name + ": frame " + std::to_string(n) + " comes before the state's frame " +
                        std::to_string(from);
                return false;
            }
            std::string abs;
            if (!output(name, path, abs)) return false;
            into->emplace_back(n, abs);
        }
    if (!checkDistinct(outputs, error) || !checkInputs(outputs, options, *prepared.scene, prepared.dir, error))
        return false;
    checkDataFiles(*prepared.scene, prepared.dir, prepared.notes);
    if (std::string note = integerAspectNote(options); !note.empty()) prepared.notes.push_back(note);
    return true;
}

}  // namespace host

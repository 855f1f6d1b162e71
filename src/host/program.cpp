// vgademo's command line around a program: its checks, the window or a
// headless run, and what is said after it.
#include "host/program.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/interrupt.h"
#include "host/cli/options.h"
#include "host/keys/quote.h"
#include "host/trace/report.h"
#include "host/scene_registry.h"
#include "host/session.h"
#include "host/window/window.h"

namespace {

// What begins the program's messages: its own name, not vgademo's.
std::string messageName(const host::Program& program, int argc, char** argv) {
    if (!program.name.empty() || argc < 1 || !argv[0]) return program.name.empty() ? "vgademo" : program.name;
    const std::string base = std::filesystem::path(argv[0]).filename().string();
    return base.empty() ? "vgademo" : base;
}

void listScenes() {
    for (const host::Scene& s : host::scenes()) std::printf("%-10s %s\n", s.name.c_str(), s.summary.c_str());
}

// Checks the run. A run that could not have its window still leaves
// something to look at: out/SCENE.gif and out/SCENE.png, unless an image
// output is given. out/ is made only once everything else has passed, and
// removed again (empty, as made) when those cannot be written either, so a
// refused command line leaves nothing behind. Says nothing: what is to be
// said waits until everything has passed.
bool prepare(host::RunOptions& run, bool fallback, const std::string& source, host::PreparedRun& prepared,
             std::string& error) {
    if (!host::prepareRun(run, source, prepared, error)) return false;
    if (!fallback || !run.gifPath.empty() || !run.pngPath.empty() || !run.pngAt.empty() || !run.pngVram.empty() ||
        !run.pngPalette.empty() || !run.pngEvents.empty() || !run.breakPngPath.empty())
        return true;
    host::RunOptions withDefaults = run;
    withDefaults.gifPath = "out/" + run.scene + ".gif";
    withDefaults.pngPath = "out/" + run.scene + ".png";
    std::error_code ec;
    const bool made = std::filesystem::create_directory("out", ec);
    if (ec) {
        error = "cannot create the directory 'out': " + ec.message();
        return false;
    }
    if (!host::prepareRun(withDefaults, source, prepared, error)) {
        if (made) std::filesystem::remove("out", ec);
        return false;
    }
    run = std::move(withDefaults);
    return true;
}

}  // namespace

namespace host {

int runCommandLine(int argc, char** argv, const Program& given) {
    Program program = given;
    program.name = messageName(given, argc, argv);
    const char* name = program.name.c_str();
    auto fail = [name](const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", name, message.c_str());
        return host::kStatusBadInput;
    };
    host::CommandLine cl;
    cl.run.scene = program.scene;
    cl.run.name = program.name;
    if (int status = host::parseCommandLine(argc, argv, program, cl); status >= 0) return status;
    if (cl.listScenes) {
        listScenes();
        return 0;
    }

    std::string source, error;
    if (!host::loadKeyScript(cl, source, error)) return fail(error);
    host::RunOptions& run = cl.run;
    if (run.dir.empty()) run.dir = program.dir;
    run.echoConsole = true;
    run.listBreaks = true;
    run.keepLastFrame = false;  // what is shown goes to the outputs and the window
    // An unknown scene is refused before anything else is decided or made.
    if (!host::findScene(run.scene))
        return fail("unknown scene " + host::quote(run.scene) + " (" + program.name + " --list-scenes shows them)");

    // The run is checked before a window opens, so that a bad command line
    // never flashes one, and before anything is said or made.
    bool headless = cl.headless;
    std::string why;
    const bool noDisplay = !headless && !host::Window::displayAvailable(why);
    headless = headless || noDisplay;
    run.headless = headless;
    const bool imageOutputs =
        !run.gifPath.empty() || !run.pngPath.empty() || !run.pngAt.empty() || !run.pngVram.empty();
    auto goHeadless = [&] {
        std::fprintf(stderr, "%s: %s; running headless\n", name, why.c_str());
        if (!imageOutputs)
            std::fprintf(stderr, "%s: writing %s and %s\n", name, run.gifPath.c_str(), run.pngPath.c_str());
        run.headless = headless = true;
    };
    host::PreparedRun prepared;
    if (noDisplay) {
        if (!prepare(run, true, source, prepared, error)) return fail(error);
        goHeadless();
    } else if (!prepare(run, false, source, prepared, error)) {
        return fail(error);
    }

    std::unique_ptr<host::Window> window;
    if (!headless) {
        window = std::make_unique<host::Window>();
        host::WindowOptions wo;
        wo.scale = cl.scale;
        wo.aspect = cl.aspect;
        wo.turbo = cl.turbo;
        wo.fullscreen = cl.fullscreen;
        wo.scaleMode = run.scaleMode;
        wo.capture = host::captureFormat(run);
        wo.recording = cl.captureFormat;
        wo.scene = prepared.scene->name;
        wo.sceneKeys = prepared.scene->keys;
        wo.fps = run.fps;
        wo.name = program.name;
        wo.captureDir =
            cl.captureDir.empty() ? std::string() : std::filesystem::absolute(cl.captureDir).string();
        const std::string& scene = prepared.scene->name;
        if (!window->open(program.name == scene ? scene : program.name + " - " + scene, wo, why)) {
            window.reset();
            run.headless = true;  // the scene's own script now, since no one can type
            if (!prepare(run, true, source, prepared, error)) return fail(error);
            goHeadless();
        } else if (!window->note().empty()) {
            std::fprintf(stderr, "%s: %s\n", name, window->note().c_str());
        }
    }

    for (const std::string& note : prepared.notes) std::fprintf(stderr, "%s: %s\n", name, note.c_str());
    host::catchInterrupts();
    host::RunResult result = host::runPrepared(run, prepared, window.get());
    // A program that ended by itself leaves its last screen to be read.
    if (window && (result.error.empty() || result.fatalExit) && !result.stoppedByFrameLimit) {
        std::fflush(stdout);
        if (const int signal = window->holdAfterRun()) {
            result.status = host::interruptStatus(signal);
            if (!result.error.empty()) result.error += "; ";
            result.error += std::string(signal == SIGINT ? "interrupted" : "terminated") +
                            " while the window showed the program's last screen";
        }
    }
    window.reset();
    std::fflush(stdout);
    if (run.report) std::fputs(host::formatReport(run.scene, run.latch, result.report).c_str(), stderr);
    if (result.breakHitCount > result.breakHits.size())
        std::fprintf(stderr, "%s: %llu breakpoint hits in all; the first %zu are listed above\n", name,
                     static_cast<unsigned long long>(result.breakHitCount), result.breakHits.size());
    if (!result.error.empty()) std::fprintf(stderr, "%s: %s\n", name, result.error.c_str());
    return result.status;
}

int runProgram(int argc, char** argv, Scene scene) {
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    const Program program{scene.name, scene.name, ec ? std::string(1, '.') : here.string()};
    registerScene(std::move(scene));
    return runCommandLine(argc, argv, program);
}

}  // namespace host

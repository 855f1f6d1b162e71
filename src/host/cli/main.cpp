// vgademo: runs one of the system's scenes on the emulated PC, in a window
// or headless, and exits with the program's status.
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

int fail(const std::string& message, int status = host::kStatusBadInput) {
    std::fprintf(stderr, "vgademo: %s\n", message.c_str());
    return status;
}

void listScenes() {
    for (const host::Scene& s : host::scenes()) std::printf("%-10s %s\n", s.name.c_str(), s.summary.c_str());
}

// Without a window the run still leaves something to look at.
bool defaultOutputs(host::RunOptions& run, std::string& error) {
    if (!run.gifPath.empty() || !run.pngPath.empty() || !run.pngAt.empty() || !run.pngVram.empty() ||
        !run.pngPalette.empty() || !run.stateAt.empty() || !run.breakPngPath.empty())
        return true;
    std::error_code ec;
    std::filesystem::create_directories("out", ec);
    if (ec) {
        error = "cannot create the directory 'out': " + ec.message();
        return false;
    }
    run.gifPath = "out/" + run.scene + ".gif";
    run.pngPath = "out/" + run.scene + ".png";
    std::fprintf(stderr, "vgademo: writing %s and %s\n", run.gifPath.c_str(), run.pngPath.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    host::CommandLine cl;
    if (int status = host::parseCommandLine(argc, argv, cl); status >= 0) return status;
    if (cl.listScenes) {
        listScenes();
        return 0;
    }

    std::string source, error;
    if (!host::loadKeyScript(cl, source, error)) return fail(error);
    host::RunOptions& run = cl.run;
    run.echoConsole = true;
    run.listBreaks = true;
    run.keepLastFrame = false;  // what is shown goes to the outputs and the window
    // An unknown scene is refused before anything else is decided or made.
    if (!host::findScene(run.scene))
        return fail("unknown scene " + host::quote(run.scene) + " (vgademo --list-scenes shows them)");

    // The run is checked before a window opens, so that a bad command line
    // never flashes one.
    auto goHeadless = [&](const std::string& why) {
        std::fprintf(stderr, "vgademo: %s; running headless\n", why.c_str());
        run.headless = true;
        return defaultOutputs(run, error);
    };
    bool headless = cl.headless;
    std::string why;
    if (!headless && !host::Window::displayAvailable(why)) {
        headless = true;
        if (!goHeadless(why)) return fail(error);
    }
    run.headless = headless;
    host::PreparedRun prepared;
    if (!host::prepareRun(run, source, prepared, error)) return fail(error);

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
        wo.captureDir =
            cl.captureDir.empty() ? std::string() : std::filesystem::absolute(cl.captureDir).string();
        if (!window->open("vgademo - " + prepared.scene->name, wo, why)) {
            window.reset();
            if (!goHeadless(why)) return fail(error);
            if (!host::prepareRun(run, source, prepared, error)) return fail(error);
        }
    }

    for (const std::string& note : prepared.notes) std::fprintf(stderr, "vgademo: %s\n", note.c_str());
    host::catchInterrupts();
    host::RunResult result = host::runPrepared(run, prepared, window.get());
    // A program that ended by itself leaves its last screen to be read.
    if (window && result.error.empty() && !result.stoppedByFrameLimit) {
        std::fflush(stdout);
        window->holdAfterRun();
    }
    window.reset();
    std::fflush(stdout);
    if (run.report) std::fputs(host::formatReport(run.scene, run.latch, result.report).c_str(), stderr);
    if (result.breakHitCount > result.breakHits.size())
        std::fprintf(stderr, "vgademo: %llu breakpoint hits in all; the first %zu are listed above\n",
                     static_cast<unsigned long long>(result.breakHitCount), result.breakHits.size());
    if (!result.error.empty()) std::fprintf(stderr, "vgademo: %s\n", result.error.c_str());
    return result.status;
}

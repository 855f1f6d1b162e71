// vgademo in a real window: an X server of the test's own (Xvfb), keys
// typed with xdotool, the program's console text on standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "host/views/font8x16.h"
#include "host/capture/gif_writer.h"
#include "host/capture/png_writer.h"
#include "host/vgademo_process.h"

namespace {

bool haveTool(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// An X server on a free display, for the test's lifetime.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            int log = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(log, 2);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
                   (char*)nullptr);
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it is ready, then a line
        // end; closing the pipe before the line end arrives would kill it.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~Xvfb() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }
    std::string log() const {
        auto bytes = hosttest::readBytes(log_);
        return {bytes.begin(), bytes.end()};
    }

private:
    hosttest::TempDir scratch_;
    std::string log_ = scratch_ / "xvfb.log";
    pid_t pid_ = -1;
    std::string display_;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool("Xvfb") || !haveTool("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed";
        xvfb_ = std::make_unique<Xvfb>();
        if (xvfb_->display().empty()) GTEST_SKIP() << "Xvfb did not start";
        // A busy machine can take a moment before the new server takes clients.
        std::string probe = "env DISPLAY=" + xvfb_->display() + " xdotool getmouselocation >/dev/null 2>&1";
        bool up = false;
        for (int i = 0; i < 50 && !up; ++i) {
            up = std::system(probe.c_str()) == 0;
            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(up) << "cannot reach the X server on " << xvfb_->display() << ":\n" << xvfb_->log();
    }

    // Starts vgademo in a window, then types: each step is an xdotool
    // command ("key Escape") or a pause in seconds ("sleep 0.8").
    hosttest::ProcessResult session(const std::string& args, const std::vector<std::string>& steps) {
        std::string env = "DISPLAY=" + xvfb_->display();
        std::string xdo = "env DISPLAY=" + xvfb_->display() + " xdotool ";
        std::string script;
        // No window manager runs here, so the window is given the focus directly.
        script += "timeout 20 " + xdo +
                  "search --sync --name '^vgademo' windowfocus --sync >/dev/null && sleep 0.5";
        for (const std::string& s : steps) script += s.starts_with("sleep") ? " && " + s : " && " + xdo + s;
        // The typing runs beside vgademo; a hung vgademo is ended by timeout.
        std::thread typist([script] { std::system(script.c_str()); });
        auto r = hosttest::runVgademo(args, dir.path(), env + " timeout 30");
        typist.join();
        return r;
    }

    std::unique_ptr<Xvfb> xvfb_;
    hosttest::TempDir dir;
};

TEST_F(WindowTest, PatternTakesKeysAndHostKeysSaveAPictureAndAGif) {
    auto r = session("--scene pattern", {"key Right", "sleep 0.5", "key ctrl+F5", "key ctrl+F6", "sleep 1",
                                         "key ctrl+F6", "sleep 0.2", "key Escape", "sleep 0.3", "key space"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::regex_match(r.out, std::regex("pattern: [0-9]+ frames, view at [0-9]+,[0-9]+\n")))
        << r.out;
    host::IndexedImage shot;
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "vgademo-0001.png"), shot)) << r.err;
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    std::set<uint8_t> colours(shot.pixels.begin(), shot.pixels.end());
    EXPECT_GT(colours.size(), 20u) << "the pattern, not a blank screen";
    // A second of the moving pattern (fewer frames when a busy host cannot
    // keep up).
    std::vector<host::GifFrame> frames;
    std::string error;
    ASSERT_TRUE(host::readGif(hosttest::readBytes(dir / "vgademo-0001.gif"), frames, error))
        << error << r.err;
    EXPECT_GT(frames.size(), 10u);
    EXPECT_NE(r.err.find("saved"), std::string::npos) << r.err;
}

TEST_F(WindowTest, ScrollerThreeStepsRightThenEscape) {
    // A step glides for 25 frames (0.36 s); a key pressed during a glide is
    // not seen, so each press waits for the glide before it to end.
    std::vector<std::string> steps;
    for (int i = 0; i < 3; ++i) {
        steps.insert(steps.end(), {"keydown Right", "sleep 0.1", "keyup Right", "sleep 0.9"});
    }
    // The text screen then stays until a key.
    steps.insert(steps.end(),
                 {"keydown Escape", "sleep 0.1", "keyup Escape", "sleep 0.5", "key ctrl+F5", "key space"});
    auto r = session("--scene rolscr --record-keys typed.txt", steps);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x,y,?3  0  1");
    // The window showed the position in text mode, drawn in the font.
    host::RgbImage text;
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "vgademo-0001.png"), text)) << r.err;
    ASSERT_EQ(text.width, 640);
    ASSERT_EQ(text.height, 400);
    const std::string printed = "x,y,?3";
    for (size_t c = 0; c < printed.size(); ++c)
        for (int row = 0; row < 16; ++row)
            for (int x = 0; x < 8; ++x) {
                const bool ink = host::font8x16::glyphRow(uint8_t(printed[c]), row) & (0x80 >> x);
                ASSERT_EQ(text.at(int(8 * c) + x, row),
                          ink ? (pc::Rgb{0xAA, 0xAA, 0xAA}) : (pc::Rgb{0, 0, 0}))
                    << "'" << printed[c] << "' row " << row;
            }
    // The keys arrived at the frames they were recorded with, so a headless
    // replay is the same run.
    auto replay = hosttest::runVgademo("--headless --keys typed.txt", dir.path());
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, r.out);
}

// The frame number a "saved ... (frame N)" line of standard error names.
uint64_t savedFrame(const std::string& err, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(err, m, std::regex(name + " \\(frame ([0-9]+)\\)"))) return 0;
    return std::stoull(m[1]);
}

TEST_F(WindowTest, PausedAndSteppedSessionReplaysToTheSamePicture) {
    // Paused, Right held over five single steps, a picture saved, then on.
    const std::string titles = dir / "titles.txt";
    const std::string title = "search --name '^vgademo' getwindowname >> '" + titles + "'";
    std::vector<std::string> steps = {"sleep 0.3", "key Pause", "sleep 0.2", "keydown Right"};
    for (int i = 0; i < 5; ++i) steps.insert(steps.end(), {"key ctrl+period", "sleep 0.1"});
    steps.insert(steps.end(), {"keyup Right", "sleep 0.1", title, "key ctrl+F5", "key ctrl+F6", "sleep 0.2",
                               title, "key Pause", "sleep 0.3", "key ctrl+F6", "key F12", "sleep 0.2", title,
                               "key ctrl+F5", "key F12", "key F12", "key Escape", "sleep 0.3", "key space"});
    auto r = session("--scene pattern --record-keys typed.txt", steps);
    ASSERT_EQ(r.status, 0) << r.err;
    const uint64_t frame = savedFrame(r.err, "vgademo-0001.png");
    ASSERT_GT(frame, 0u) << r.err;

    auto replay = hosttest::runVgademo(
        "--headless --scene pattern --keys typed.txt --png-at " + std::to_string(frame) + ":replay.png",
        dir.path());
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, r.out);
    host::IndexedImage shot, replayed;
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "vgademo-0001.png"), shot));
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "replay.png"), replayed));
    EXPECT_TRUE(shot == replayed) << "frame " << frame;

    // The title said so, and the second picture is the video memory view.
    auto text = hosttest::readBytes(titles);
    const std::string shown(text.begin(), text.end());
    EXPECT_NE(shown.find("paused at frame"), std::string::npos) << shown;
    EXPECT_NE(shown.find("recording vgademo-0001.gif"), std::string::npos) << shown;
    EXPECT_NE(shown.find("video memory"), std::string::npos) << shown;
    host::RgbImage view;
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "vgademo-0002.png"), view));
    EXPECT_EQ(view.width, 320);
    EXPECT_EQ(view.height, 852);
}

}  // namespace

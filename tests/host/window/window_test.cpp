// vgademo in a real window: an X server of the test's own (Xvfb), keys
// typed with xdotool, the program's console text on standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>

#include "host/capture/gif_writer.h"
#include "host/capture/png_writer.h"
#include "host/capture/webp_writer.h"
#include "host/run.h"
#include "host/vgademo_process.h"
#include "pc/font8x16.h"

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
        screenshots_ = haveTool("xwd") && haveTool("xwdtopnm") && haveTool("pnmtopng");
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
    // command ("key Escape"), a pause in seconds ("sleep 0.8"), a wait of
    // up to 20 s until the window's title matches ("await REGEX") or no
    // longer matches ("await-not REGEX") a regular expression, or a shell
    // command after "!" (where $W is the window's search and $SHOT takes a
    // picture of the screen into the file named after it). A loaded machine
    // can keep the window busy longer than any fixed pause: wait for what
    // the window says wherever the next key depends on it.
    hosttest::ProcessResult session(const std::string& args, const std::vector<std::string>& steps,
                                    const std::string& env = "") {
        const std::string display = "DISPLAY=" + xvfb_->display();
        std::string xdo = "env " + display + " xdotool ";
        std::string script = "export " + display + "; W=\"xdotool search --name ^vgademo\"; SHOT=shot; shot() { " +
                             "xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >\"$1\"; }; ";
        // No window manager runs here, so the window is given the focus
        // directly, again until it takes it (found before it is mapped, it
        // refuses).
        script += "for i in $(seq 50); do timeout 20 " + xdo +
                  "search --sync --name '^vgademo' windowfocus --sync >/dev/null 2>&1 && break; sleep 0.1; done"
                  " && sleep 0.5";
        for (const std::string& s : steps) {
            if (s.starts_with("sleep"))
                script += " && " + s;
            else if (s.starts_with("await-not "))
                script += " && { for i in $(seq 400); do " + xdo + "search --name '" + s.substr(10) +
                          "' >/dev/null 2>&1 || break; sleep 0.05; done; }";
            else if (s.starts_with("await "))
                script += " && { for i in $(seq 400); do " + xdo + "search --name '" + s.substr(6) +
                          "' >/dev/null 2>&1 && break; sleep 0.05; done; }";
            else if (s.starts_with("!"))
                script += " && { " + s.substr(1) + "; }";
            else
                script += " && " + xdo + s;
        }
        // The typing runs beside vgademo; a hung vgademo is ended by timeout.
        std::thread typist([this, script] { std::system(("cd '" + dir.path() + "' && " + script).c_str()); });
        auto r = hosttest::runVgademo(args, dir.path(), display + " timeout -k 5 30 " + env);
        typist.join();
        return r;
    }

    // The window's size as "W x H", from the file a step wrote with
    // "$W getwindowgeometry --shell > FILE".
    std::string geometry(const std::string& file) {
        auto bytes = hosttest::readBytes(dir / file);
        const std::string text(bytes.begin(), bytes.end());
        std::smatch w, h;
        if (!std::regex_search(text, w, std::regex("WIDTH=([0-9]+)")) ||
            !std::regex_search(text, h, std::regex("HEIGHT=([0-9]+)")))
            return "none";
        return w[1].str() + " x " + h[1].str();
    }

    // The program has ended and the window holds its last screen.
    static constexpr const char* kAwaitEnd = "await ended";
    // A recording stopped with Ctrl+F6 is written (or has failed).
    static constexpr const char* kAwaitSaved = "await-not recording";

    std::unique_ptr<Xvfb> xvfb_;
    bool screenshots_ = false;  // xwd and netpbm are there
    hosttest::TempDir dir;
};

TEST_F(WindowTest, PatternTakesKeysAndHostKeysSaveAPictureAndAnAnimation) {
    auto r = session("--scene pattern", {"key Right", "sleep 0.5", "key ctrl+F5", "key ctrl+F6", "sleep 1",
                                         "key ctrl+F6", kAwaitSaved, "key Escape", kAwaitEnd, "key space"});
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
    // keep up), as WebP by default.
    std::vector<host::AnimationFrame> frames;
    std::string error;
    ASSERT_TRUE(host::readWebp(hosttest::readBytes(dir / "vgademo-0001.webp"), frames, error))
        << error << r.err;
    EXPECT_GT(frames.size(), 10u);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("saved '.*vgademo-0001.webp' \\([0-9]+\\.[0-9] MB\\)")))
        << r.err;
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
                 {"keydown Escape", "sleep 0.1", "keyup Escape", kAwaitEnd, "key ctrl+F5", "key space"});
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
                const bool ink = pc::font8x16::glyphRow(uint8_t(printed[c]), row) & (0x80 >> x);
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
    if (!std::regex_search(err, m, std::regex(name + "' \\(frame ([0-9]+)\\)"))) return 0;
    return std::stoull(m[1]);
}

TEST_F(WindowTest, PausedAndSteppedSessionReplaysToTheSamePicture) {
    // Paused, Right held over five single steps, a picture saved, then on.
    const std::string titles = dir / "titles.txt";
    const std::string title = "search --name '^vgademo' getwindowname >> '" + titles + "'";
    std::vector<std::string> steps = {"sleep 0.3", "key Pause", "sleep 0.2", "keydown Right"};
    for (int i = 0; i < 5; ++i) steps.insert(steps.end(), {"key ctrl+period", "sleep 0.1"});
    steps.insert(steps.end(), {"keyup Right", "await paused", title, "key ctrl+F5", "key ctrl+F6",
                               "await recording", title, "key Pause", "sleep 0.3", "key ctrl+F6", kAwaitSaved,
                               "key F12", "await video memory", title, "key ctrl+F5", "key F12", "key F12",
                               "key F12", "key F12", "key Escape", kAwaitEnd, "key space"});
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
    EXPECT_TRUE(
        std::regex_search(shown, std::regex("recording vgademo-0001.webp 0:0[0-9], [0-9]+\\.[0-9] MB")))
        << shown;
    EXPECT_NE(shown.find("video memory"), std::string::npos) << shown;
    host::RgbImage view;
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "vgademo-0002.png"), view));
    EXPECT_EQ(view.width, 320);
    EXPECT_EQ(view.height, 852);
}

// The window's own chords never reach the program, nor the recording; a
// modifier pressed on its own does.
TEST_F(WindowTest, ChordsStayTheWindows) {
    auto r = session("--scene rolscr --record-keys typed.txt",
                     {"key alt+Return", "sleep 0.3", "key alt+Return", "sleep 0.3", "key ctrl+F5", "key ctrl+p",
                      "sleep 0.2", "key ctrl+p", "key ctrl+equal", "key ctrl+minus", "key ctrl+F6", "sleep 0.3",
                      "key ctrl+F6", kAwaitSaved, "key F12", "key F12", "key F12", "key F12", "key F12", "sleep 0.2",
                      "key Control_L", "sleep 0.5",
                      "key Escape", kAwaitEnd, "key space"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto bytes = hosttest::readBytes(dir / "typed.txt");
    const std::string typed(bytes.begin(), bytes.end());
    std::smatch m;
    EXPECT_TRUE(std::regex_match(
        typed, m,
        // (Escape's release comes too late for the recording when the program has ended by then.)
        std::regex("# [^\n]*\n([0-9]+) lctrl down\n\\1 lctrl up\n[0-9]+ esc down\n([0-9]+ esc up\n)?")))
        << typed;
}

// Fullscreen and back without a window manager (none runs here): the
// window covers the screen, then is where and as it was, and shows the
// same picture; the text screen after the program is drawn in it.
TEST_F(WindowTest, FullscreenAndBackWithoutAWindowManager) {
    auto r = session("--scene rolscr",
                     {"sleep 0.3", "!shot before.png", "key alt+Return", "sleep 0.5",
                      "!$W getwindowgeometry --shell > full.txt", "key alt+Return", "sleep 0.5",
                      "!$W getwindowgeometry --shell > back.txt", "!shot after.png", "key Escape", kAwaitEnd,
                      "!shot text.png", "key space"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(geometry("full.txt"), "800 x 600");
    EXPECT_EQ(geometry("back.txt"), "640 x 480");
    if (!screenshots_) GTEST_SKIP() << "the pictures need xwd and netpbm";
    host::RgbImage before, after, text;
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "before.png"), before));
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "after.png"), after));
    EXPECT_TRUE(before.pixels == after.pixels) << "the picture as it was";
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "text.png"), text));
    int lit = 0;
    for (const pc::Rgb& p : text.pixels) lit += p.r || p.g || p.b;
    EXPECT_GT(lit, 50) << "the final text screen is drawn";
}

// A newcomer's window: the title names the scene's keys until one reaches
// the program, and F1 shows the keys over the picture and takes it away
// again, never reaching the program itself.
TEST_F(WindowTest, TheTitleAndF1SayWhatToPress) {
    const std::string titles = dir / "titles.txt";
    const std::string title = "search --name '^vgademo' getwindowname >> '" + titles + "'";
    auto r = session("--scene rolscr --record-keys typed.txt",
                     {"sleep 0.3", title, "!shot plain.png", "key F1", "sleep 0.3", "!shot help.png", "key F1",
                      "sleep 0.3", "!shot again.png", "key Right", "sleep 0.5", title, "key Escape", "sleep 0.5",
                      "key space"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto text = hosttest::readBytes(titles);
    const std::string shown(text.begin(), text.end());
    EXPECT_NE(shown.find("vgademo - rolscr - arrow keys: one tile that way"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(F1: all keys)\nvgademo - rolscr\n"), std::string::npos) << shown;
    auto typed = hosttest::readBytes(dir / "typed.txt");
    const std::string keys(typed.begin(), typed.end());
    EXPECT_EQ(keys.find("f1"), std::string::npos) << keys;
    EXPECT_NE(keys.find("right down"), std::string::npos) << keys;
    if (!screenshots_) GTEST_SKIP() << "the pictures need xwd and netpbm";
    host::RgbImage plain, help, again;
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "plain.png"), plain));
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "help.png"), help));
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "again.png"), again));
    // The panel's headings are in a colour the scroller's first screen has nowhere.
    auto headingPixels = [](const host::RgbImage& im) {
        return std::count(im.pixels.begin(), im.pixels.end(), pc::Rgb{255, 220, 90});
    };
    EXPECT_EQ(headingPixels(plain), 0);
    EXPECT_GT(headingPixels(help), 200);
    EXPECT_TRUE(again.pixels == plain.pixels) << "F1 again: the picture as it was";
}

// Once the program has ended and the window holds its last screen, Ctrl+C
// and SIGTERM end vgademo at once, with their usual statuses.
TEST_F(WindowTest, SignalsEndTheHoldAfterTheProgram) {
    for (auto [signal, status] : {std::pair{"INT", 130}, std::pair{"TERM", 143}}) {
        SCOPED_TRACE(signal);
        const auto start = std::chrono::steady_clock::now();
        auto r = session("--scene rolscr", {"key Escape", "sleep 0.5",
                                            std::string("!kill -") + signal + " $($W getwindowpid)"});
        EXPECT_EQ(r.status, status) << r.err;
        EXPECT_NE(r.err.find("while the window showed the program's last screen"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "x,y,?0  0  0");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    }
}

// Paused, stopped at a breakpoint or rewinding, the window holds the run
// where no frame comes to end it at; Ctrl+C and SIGTERM end it all the same.
TEST_F(WindowTest, SignalsEndAPausedStoppedOrRewindingRun) {
    const std::string kill = "!kill -TERM $($W getwindowpid)";
    const struct {
        const char* args;
        std::vector<std::string> steps;
    } cases[] = {
        {"--scene rolscr", {"key ctrl+p", "await paused", kill}},
        {"--scene rolscr --break frame=20", {"await stopped", kill}},
        {"--scene rolscr", {"sleep 1.5", "keydown ctrl+BackSpace", "await rewinding", kill, "keyup ctrl+BackSpace"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps[c.steps.size() > 3 ? 2 : 1]);
        const auto start = std::chrono::steady_clock::now();
        auto r = session(c.args, c.steps);
        EXPECT_EQ(r.status, 143) << r.err;
        EXPECT_NE(r.err.find("vgademo: terminated at frame"), std::string::npos) << r.err;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
    }
}

// A scale larger than the screen holds gives the largest that it does.
TEST_F(WindowTest, ScaleFitsTheScreen) {
    auto r = session("--scene rolscr --scale 8",
                     {"!$W getwindowgeometry --shell > size.txt", "key Escape", kAwaitEnd, "key space"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("vgademo: --scale 8 (2560 x 1920) is larger than the screen (800 x 600): scale 2 (640 x "
                         "480)"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(geometry("size.txt"), "640 x 480");
}

// The window's captures on a full disk: each says so, and leaves nothing.
// The names the window makes under --capture-dir are quoted as every path
// in a message is: a directory's control characters do not reach the
// terminal.
TEST_F(WindowTest, CaptureMessagesQuoteTheirNames) {
    const std::string odd = dir / "c\033d";
    std::filesystem::create_directory(odd);
    auto r = session("--scene pattern --capture-dir \"$(printf 'c\\033d')\"",
                     {"key ctrl+F5", "key ctrl+F6", "sleep 0.3", "key ctrl+F6", kAwaitSaved, "key Escape",
                      kAwaitEnd, "key space"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find('\033'), std::string::npos) << r.err;
    const std::string quoted = "'" + dir / "c\\x1Bd/vgademo-0001";
    for (const std::string& said :
         {"saved " + quoted + ".png' (frame", "recording " + quoted + ".webp' (Ctrl+F6",
          "saved " + quoted + ".webp' ("})
        EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
    EXPECT_TRUE(std::filesystem::exists(odd + "/vgademo-0001.webp"));
}

TEST_F(WindowTest, CapturesOnAFullDiskLeaveNothing) {
    auto r = session("--scene pattern --capture-format gif",
                     {"key ctrl+F5", "key ctrl+F6", "sleep 0.5", "key ctrl+F6", kAwaitSaved, "key Escape",
                      kAwaitEnd, "key space"},
                     hosttest::kFullDisk);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cannot write '" + dir / "vgademo-0001.png" + "': File too large"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("cannot write '" + dir / "vgademo-0001.gif" + "': File too large"), std::string::npos)
        << r.err;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with("vgademo-")) << e.path();
}

// A recording whose file cannot take its first frames is said to have
// failed then, and ends, not "recording ... 0:00" until Ctrl+F6 again.
// Whole-factor frames of 2560 x 1600 fill the GIF writer's buffer at once.
TEST_F(WindowTest, ARecordingThatFailsAtOnceIsSaidAndEnds) {
    auto r = session("--scene pattern --capture-format gif --capture-scale 8",
                     {"key ctrl+F6", "await vgademo-0001.gif failed", "!$W getwindowname > title.txt", "key Escape",
                      kAwaitEnd, "key space"},
                     hosttest::kFullDisk);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto bytes = hosttest::readBytes(dir / "title.txt");
    const std::string title(bytes.begin(), bytes.end());
    EXPECT_NE(title.find("vgademo-0001.gif failed (standard error says why)"), std::string::npos) << title;
    EXPECT_EQ(title.find("recording"), std::string::npos) << title;
    const std::string said = "cannot write '" + dir / "vgademo-0001.gif" + "': File too large";
    const size_t at = r.err.find(said);
    EXPECT_NE(at, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(said, at + 1), std::string::npos) << r.err;  // said once, when it failed
    EXPECT_FALSE(std::filesystem::exists(dir / "vgademo-0001.gif"));
}

}  // namespace

// Time runs back while Ctrl+Backspace is held and on from there when it is
// let go; Ctrl+F7 saves a state and Ctrl+F8 goes back to it. Whatever the
// timing, the keys recorded replay headless to the same end.
TEST_F(WindowTest, RewindAndStatesKeepTheRecordingTrue) {
    const std::string titles = dir / "titles.txt";
    const std::string title = "search --name '^vgademo' getwindowname >> '" + titles + "'";
    auto r = session("--scene rolscr --record-keys typed.txt",
                     {"sleep 0.3", "key Right", "sleep 1.2", "key ctrl+F7", "sleep 0.3", "key Down", "sleep 0.6",
                      "keydown ctrl+BackSpace", "sleep 0.6", title, "sleep 0.4", "keyup ctrl+BackSpace",
                      "sleep 0.5", "key Up", "sleep 0.6", "key ctrl+F8", "sleep 0.5", "key Escape", kAwaitEnd,
                      "key space"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("does not match"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("saved the state '" + dir / "vgademo-0001.state" + "' (frame"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("loading the state"), std::string::npos) << r.err;
    const auto text = hosttest::readBytes(titles);
    EXPECT_NE(std::string(text.begin(), text.end()).find("rewinding: frame"), std::string::npos);
    auto replay = hosttest::runVgademo("--headless --keys typed.txt", dir.path());
    EXPECT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, r.out);
    // Going back to the state undid the Up pressed after it.
    auto keys = hosttest::readBytes(dir / "typed.txt");
    EXPECT_EQ(std::string(keys.begin(), keys.end()).find("up down"), std::string::npos);
}

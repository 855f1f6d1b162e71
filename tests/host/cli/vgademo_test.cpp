// vgademo as a command: what reaches standard output and standard error,
// and the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "host/capture/png_writer.h"
#include "host/device_node.h"
#include "host/program.h"
#include "host/run.h"
#include "host/vgademo_process.h"

namespace {

using hosttest::runVgademo;

class VgademoTest : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }
    hosttest::TempDir dir;
};

TEST_F(VgademoTest, ConsoleTextIsStandardOutputWithLinuxLineEnds) {
    host::RunOptions o;
    o.scene = "pattern";
    o.keys = "30 down tap\n90 esc tap\n";
    host::RunResult inProcess = host::runHeadless(o);
    ASSERT_EQ(inProcess.status, 0) << inProcess.error;
    ASSERT_FALSE(inProcess.console.empty());
    auto r = runVgademo("--headless --scene pattern --keys-inline '30 down tap; 90 esc tap'", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, inProcess.console);
    EXPECT_EQ(r.err, "");

    // The pan scene's farewell: two lines as DOS ends them, the second
    // without an end (a pipe gets none added; a terminal would).
    auto pan = runVgademo("--headless --scene pan", dir.path());
    EXPECT_EQ(pan.status, 0) << pan.err;
    EXPECT_EQ(pan.out, "Thanks for testing\nDemo presented by Orvandis");
}

TEST_F(VgademoTest, ReportGoesToStandardErrorAfterTheRun) {
    auto r = runVgademo(
        "--headless --latch vga --report --keys-inline '10 right tap; 60 esc tap' --png a.png", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x,y,?1  0  1");  // standard output is still the program's alone
    EXPECT_EQ(r.err.rfind("report for rolscr (--latch vga), ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("judder in 6 frames"), std::string::npos) << r.err;
}

TEST_F(VgademoTest, ProgramStatusBecomesTheExitStatus) {
    // The scroller ends with exit(0) after printing its position without a line end.
    auto r = runVgademo("--headless --keys-inline '10 right tap; 60 esc tap'", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x,y,?1  0  1");
    EXPECT_EQ(r.err, "");  // the data files are all there
}

TEST_F(VgademoTest, BadCommandLinesExitNonZeroWithAMessage) {
    hosttest::writeText(dir / "bad.txt", "# two events\n10 right tap\n20 foo down\n");
    hosttest::writeText(dir / "k.txt", "10 esc tap\n");
    std::filesystem::create_directory_symlink(".", dir / "here");
    std::filesystem::create_symlink("b.png", dir / "to-b.png");  // dangling until b.png is written
    std::filesystem::create_directory(dir / "data");
    struct Case {
        std::string args;
        int status;
        std::string message;
    } cases[] = {
        {"--bogus", 2, "--bogus"},
        {"--headless --scene nope", 2, "vgademo: unknown scene 'nope'"},
        {"--scene nope", 2, "vgademo: unknown scene 'nope'"},  // refused before any display fallback
        {"--headless --keys bad.txt", 2, "vgademo: bad.txt:3: unknown key 'foo'"},
        {"--headless --keys-inline '5 esc tap;x esc up'", 2,
         "vgademo: --keys-inline:2: bad frame number 'x'"},
        {"--headless --keys missing.txt", 2, "vgademo: cannot read the key script 'missing.txt'"},
        {"--headless --keys .", 2, "vgademo: cannot read the key script '.': it is a directory"},
        {"--headless --gif no/such/dir/x.gif", 2, "vgademo: cannot write 'no/such/dir/x.gif'"},
        {"--headless --png .", 2, "it is a directory"},
        {"--headless --dir /no/such/dir", 2, "vgademo: the data directory '/no/such/dir' does not exist"},
        {"--headless --frames 0", 2, "vgademo: --frames needs a whole number of at least 1, got '0'"},
        {"--headless --frames -1", 2, "vgademo: --frames needs a whole number of at least 1, got '-1'"},
        {"--headless --frames abc", 2, "vgademo: --frames needs a whole number of at least 1, got 'abc'"},
        {"--headless --frames 99999999999", 2, "vgademo: --frames can be at most 4294967296"},
        {"--headless --frames 99999999999999999999999", 2, "vgademo: --frames can be at most 4294967296"},
        {"--headless --png-at 99999999999:a.png", 2, "vgademo: --png-at: expected N:FILE"},
        {"--headless --keys-inline '5 esc tap; 99999999999 esc tap'", 2,
         "vgademo: --keys-inline:2: frame 99999999999 is past the last frame a run can reach"},
        {"--headless --keys /dev/zero", 2, "vgademo: the key script '/dev/zero' is larger than 4 MiB"},
        {"--headless --scene \"$(printf 'x\\033[2Jy')\"", 2, "vgademo: unknown scene 'x\\x1B[2Jy'"},
        {"--headless --gif same.gif --png same.gif", 2, "vgademo: --gif and --png name the same file"},
        {"--headless --png a.png --png-at 5:./a.png", 2, "vgademo: --png and --png-at 5 name the same file"},
        {"--headless --dir bad.txt", 2, "vgademo: the data directory 'bad.txt' is not a directory"},
        {"--headless --png-at 12", 2, "vgademo: --png-at: expected N:FILE"},
        {"--headless --keys bad.txt --keys-inline '1 a tap'", 2, "excludes"},
        {"--headless --trace-ports crtc", 2, "--trace-ports requires --trace"},
        {"--headless --trace t.txt --trace-ports crtc,nope", 2,
         "vgademo: --trace-ports: 'nope' is neither a port (3d4, 3c0-3cf) nor a unit"},
        {"--headless --trace t.txt --gif t.txt", 2, "vgademo: --gif and --trace name the same file"},
        {"--headless --png a.png --gif here/a.png", 2, "vgademo: --gif and --png name the same file"},
        {"--headless --png b.png --png-at 5:to-b.png", 2, "vgademo: --png and --png-at 5 name the same file"},
        {"--headless --keys k.txt --record-keys k.txt", 2,
         "vgademo: --record-keys names the key script 'k.txt', which the run replays"},
        {"--headless --keys k.txt --trace here/k.txt", 2, "vgademo: --trace names the key script 'k.txt'"},
        {"--headless --dir data --trace data/space.pal", 2,
         "vgademo: --trace names the rolscr scene's data file space.pal in '" + dir / "data" +
             "', which the run reads"},
        {"--headless --scene zoom --png-vram 5:" + std::string(VGAKIT_ASSET_DIR) + "/screen00.pcx", 2,
         "vgademo: --png-vram 5 names the zoom scene's data file"},
        {"--headless --frames 100 --png-at 101:a.png", 2,
         "vgademo: --png-at 101: the run stops at frame 100 (--frames)"},
        {"--headless --frames 100 --png-vram 200:a.png", 2,
         "vgademo: --png-vram 200: the run stops at frame 100 (--frames)"},
        {"--headless --trace t.txt --trace-ports ''", 2, "vgademo: --trace-ports: nothing named"},
        {"--headless --trace t.txt --trace-ports ,", 2, "vgademo: --trace-ports: nothing named"},
        {"--headless --scale-mode blurry", 2, "--scale-mode: blurry not in {sharp,integer,nearest}"},
        {"--headless --capture-scale 9", 2, "--capture-scale: Value 9 not in range 1 to 8"},
        {"--headless --capture-dir /no/such/dir", 2, "--capture-dir: Directory does not exist: /no/such/dir"},
        {"--headless --png-vram 0:v.png", 2, "vgademo: --png-vram: expected N:FILE"},
        {"--headless --png-vram 5:v.png --png-at 5:v.png", 2,
         "vgademo: --png-at 5 and --png-vram 5 name the same file"},
        {"--headless --latch sideways", 2, "--latch: sideways not in {frame,vga}"},
        {"--headless --gif same.x --webp ./same.x", 2, "vgademo: --gif and --webp name the same file"},
        {"--headless --webp no/such/dir/x.webp", 2, "vgademo: cannot write 'no/such/dir/x.webp'"},
        {"--headless --gif a.gif --capture-from 0", 2,
         "vgademo: --capture-from needs a whole number of at least 1"},
        {"--headless --gif a.gif --capture-to x", 2,
         "vgademo: --capture-to needs a whole number of at least 1"},
        {"--headless --gif a.gif --capture-from 20 --capture-to 10", 2,
         "vgademo: --capture-from 20 comes after --capture-to 10"},
        {"--headless --webp a.webp --frames 100 --capture-from 101", 2,
         "vgademo: --capture-from 101: the run stops at frame 100 (--frames)"},
        {"--headless --png a.png --capture-to 10", 2,
         "vgademo: --capture-to needs an animation (--gif or --webp)"},
        {"--headless --capture-format png", 2, "--capture-format: png not in {webp,gif}"},
        {"--headless --fps 51", 2, "--fps: Value 51 not in range 1 to 50"},
        {"--headless --webp ''", 2, "vgademo: --webp: the name is empty"},
        {"--headless --trace '' --trace-ports crtc", 2, "vgademo: --trace: the name is empty"},
        {"--headless --dir ''", 2, "vgademo: --dir: the name is empty"},
        {"--headless --scene pattern --keys-inline '10 a tap'", 3,
         "vgademo: the key script ended at frame 12 and the program was still running 60 s later"},
    };
    for (const Case& c : cases) {
        auto r = runVgademo(c.args, dir.path());
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << "\n" << r.err;
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << c.args;
        }
    }
    // Refused runs write nothing, and leave the inputs as they were.
    for (const char* made : {"out", "a.png", "b.png", "t.txt", "data/space.pal"})
        EXPECT_FALSE(std::filesystem::exists(dir / made)) << made;
    EXPECT_EQ(hosttest::readBytes(dir / "k.txt").size(), 11u);
}

// Every output of the command line onto a device that is always full, and
// onto an existing file on a full disk: status 1 with the reason, and the
// device, or the file with its old bytes, still there and nothing beside it.
TEST_F(VgademoTest, OutputsThatCannotBeWrittenDestroyNothing) {
    namespace fs = std::filesystem;
    const std::string run = "--headless --scene pattern --frames 20 --keys-inline '5 a tap' ";
    const char* const options[] = {
        "--png ", "--gif ", "--webp ", "--png-at 10:", "--png-vram 10:", "--trace ", "--record-keys "};
    const bool devices = hosttest::makeDeviceNode(dir / "full", 1, 7);
    for (const char* option : options) {
        SCOPED_TRACE(option);
        if (devices) {
            auto r = runVgademo(run + option + "full", dir.path());
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_NE(r.err.find("cannot write '" + dir / "full" + "': No space left on device"),
                      std::string::npos)
                << r.err;
            EXPECT_TRUE(hosttest::isDeviceNode(dir / "full", 1, 7));
        }
        hosttest::writeText(dir / "old", "old bytes");
        auto r = runVgademo(run + option + "old", dir.path(), hosttest::kFullDisk);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("cannot write '" + dir / "old" + "': File too large"), std::string::npos) << r.err;
        const auto old = hosttest::readBytes(dir / "old");
        EXPECT_EQ(std::string(old.begin(), old.end()), "old bytes");
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
        EXPECT_EQ(files, devices ? 2u : 1u) << "no temporary file is left behind";
    }
    if (!devices) GTEST_SKIP() << "the device rows need root, to make a device node";
}

TEST_F(VgademoTest, WithoutADisplayRunsHeadlessIntoOut) {
    // A display that cannot be reached is no display either (and no hang),
    // and vgademo's note is all that is said of it.
    // (LeakSanitizer, where it runs, keeps its list of suppressions to itself.)
    const char* lsan = std::getenv("LSAN_OPTIONS");
    const std::string quiet = "LSAN_OPTIONS='" + std::string(lsan ? lsan : "") + ":print_suppressions=0' ";
    auto unreachable = runVgademo(
        "--scene pattern --gif x.gif", dir.path(),
        "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR " + quiet + "DISPLAY=:9876 timeout 20");
    EXPECT_EQ(unreachable.status, 0) << unreachable.err;
    EXPECT_EQ(unreachable.err, "vgademo: no display (cannot connect to DISPLAY ':9876'); running headless\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "x.gif"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out")) << "--gif was given";

    // A refused run says only why, and leaves no out/ behind.
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
    auto refused = runVgademo("--keys-inline '5 foo tap'", dir.path(), noDisplay);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "vgademo: --keys-inline:1: unknown key 'foo'\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));

    auto r = runVgademo("--scene pattern", dir.path(), noDisplay);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("out/pattern.gif"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.starts_with("pattern: ")) << r.out;
    host::IndexedImage png;
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "out/pattern.png"), png));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    EXPECT_GT(std::filesystem::file_size(dir / "out/pattern.gif"), 1000u);
}

TEST_F(VgademoTest, EmptyInlineScriptIsAnEmptyScript) {
    // Not the scene's demonstration: the scroller waits at its start screen.
    for (const char* keys : {"--keys-inline ''", "--keys /dev/null"}) {
        auto r = runVgademo(std::string("--headless ") + keys, dir.path());
        EXPECT_EQ(r.status, 3) << keys << "\n" << r.err;
        EXPECT_NE(r.err.find("the key script is empty and the program is still waiting for keys"),
                  std::string::npos)
            << keys << "\n"
            << r.err;
    }
}

TEST_F(VgademoTest, MissingDataFilesAreNamedBeforeTheRun) {
    std::filesystem::create_directory(dir / "empty");
    auto pan = runVgademo("--headless --scene pan --dir empty", dir.path());
    // The program's own answer stays, its fatal message; vgademo says that
    // it ended through its fatal exit and exits with a status of its own.
    EXPECT_EQ(pan.status, host::kStatusFatal) << pan.err;
    EXPECT_EQ(pan.out, ".pcx not exits");
    const std::string fatal = "vgademo: the program ended through its fatal exit (its own status 0)\n";
    EXPECT_EQ(pan.err, "vgademo: the pan scene's data file space.pcx is not in '" + dir / "empty" +
                           "'\nvgademo: the pan scene's data file vga.pcx is not in '" + dir / "empty" +
                           "'\n" + fatal);

    std::filesystem::create_directory(dir / "empty/space.pal");
    auto rolscr = runVgademo("--headless --dir empty --keys-inline '10 esc tap'", dir.path());
    EXPECT_EQ(rolscr.status, 0) << rolscr.err;
    EXPECT_NE(rolscr.err.find("vgademo: the rolscr scene's data file space.pal in '" + dir / "empty" +
                              "' is not a file"),
              std::string::npos)
        << rolscr.err;

    // Every scene that opens a picture names it; each then ends through the
    // loader's fatal message, as the program does.
    for (auto [scene, file] : {std::pair{"fade", "zetlogo1.pcx"}, std::pair{"zoom", "screen00.pcx"},
                               std::pair{"wave", "screen00.pcx"}, std::pair{"hscroll", "vga.pcx"}}) {
        SCOPED_TRACE(scene);
        auto r = runVgademo(std::string("--headless --scene ") + scene + " --dir empty", dir.path());
        EXPECT_EQ(r.status, host::kStatusFatal) << r.err;
        EXPECT_EQ(r.out, ".pcx not exits");
        EXPECT_EQ(r.err, std::string("vgademo: the ") + scene + " scene's data file " + file + " is not in '" +
                             dir / "empty" + "'\n" + fatal);
    }
}

// A data file too short to be what the scene reads is named before the
// run, which goes on: the program reads it as it is.
TEST_F(VgademoTest, DataFilesTooShortAreNamedBeforeTheRun) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "short");
    for (const char* name : {"space.pcx", "vga.pcx"})
        fs::copy_file(std::string(VGAKIT_ASSET_DIR) + "/" + name, dir / ("short/" + std::string(name)));
    hosttest::writeText(dir / "short/space.pal", std::string(767, '\0'));
    auto rolscr = runVgademo("--headless --dir short --keys-inline '10 esc tap'", dir.path());
    EXPECT_EQ(rolscr.status, 0) << rolscr.err;
    EXPECT_EQ(rolscr.err, "vgademo: the rolscr scene's data file space.pal in '" + dir / "short" +
                              "' is 767 bytes, too short for the 768-byte palette that the scene reads\n");
    fs::resize_file(dir / "short/vga.pcx", 800);
    auto pan = runVgademo("--headless --scene pan --dir short --frames 5", dir.path());
    EXPECT_EQ(pan.err, "vgademo: the pan scene's data file vga.pcx in '" + dir / "short" +
                           "' is 800 bytes, too short for a PCX picture with its 769-byte palette at the end "
                           "that the scene reads\n");
    auto whole = runVgademo("--headless --scene pan --frames 5", dir.path());
    EXPECT_EQ(whole.err, "") << "the built assets pass";
}

// Ctrl+C or SIGTERM in a headless run: the outputs are finished, and the
// status is the shell's for the signal.
TEST_F(VgademoTest, InterruptedRunFinishesItsFiles) {
    for (auto [signal, status] : {std::pair{"INT", 130}, std::pair{"TERM", 143}}) {
        SCOPED_TRACE(signal);
        std::filesystem::remove(dir / "run.gif");
        std::filesystem::remove(dir / "run.png");
        auto r = runVgademo(
            "--headless --scene kit --keys-inline '' --frames 100000000 --gif run.gif --png run.png",
            dir.path(), std::string("timeout --preserve-status -s ") + signal + " 2");
        EXPECT_EQ(r.status, status) << r.err;
        EXPECT_NE(r.err.find(std::string(signal) == "INT" ? "vgademo: interrupted at frame"
                                                          : "vgademo: terminated at frame"),
                  std::string::npos)
            << r.err;
        const std::vector<uint8_t> gif = hosttest::readBytes(dir / "run.gif");
        ASSERT_GT(gif.size(), 1000u);
        EXPECT_EQ(gif.back(), 0x3B) << "the GIF has its trailer";
        host::IndexedImage png;
        EXPECT_TRUE(host::readPng(hosttest::readBytes(dir / "run.png"), png));
    }
}

// A FIFO or pipe whose reader stops reading, or a FIFO no one opens, holds
// the write; SIGTERM still ends the run, with its status, whichever of the
// program's threads it reaches (the trace writes on threads of its own).
TEST_F(VgademoTest, SigtermEndsARunWaitingForAStalledReader) {
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Killed for good 30 s after the signal if it did not end by it: a
    // sanitizer build sharing a loaded machine has taken over 10 s to exit.
    const std::string term = "timeout -k 30 --preserve-status -s TERM 2";
    // Open for writing as well, so that vgademo's open finds a reader that never reads.
    const int held = open(fifo.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    for (const char* output : {"--gif fifo", "--trace fifo"}) {
        SCOPED_TRACE(output);
        auto r = runVgademo(std::string("--headless --scene kit --keys-inline '' --frames 100000000 ") + output,
                            dir.path(), term);
        EXPECT_EQ(r.status, 143) << r.err;
        EXPECT_NE(r.err.find("cannot write '" + fifo + "': Interrupted system call"), std::string::npos) << r.err;
    }
    close(held);

    // No reader at all: the PNG at the end of the run waits to open the FIFO.
    auto r = runVgademo("--headless --scene kit --frames 5 --png fifo", dir.path(), term);
    EXPECT_EQ(r.status, 143) << r.err;
    EXPECT_EQ(r.err, "vgademo: cannot write '" + fifo + "': stopped while it waited for a reader; terminated at "
                     "the end of the run\n");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "the FIFO stays";
}

// A path in a message is shown as a terminal cannot mistake it, and cut
// when it is longer than any typed: the message stays a line.
TEST_F(VgademoTest, PathsInMessagesAreEscapedAndBounded) {
    // The shell's printf makes the escape byte (popen's sh has no $'...').
    const std::string odd = "\"$(printf 'no/" + std::string(3000, 'x') + "\\033[2J.txt')\"";
    for (const char* option : {"--png ", "--keys ", "--state ", "--dir ", "--trace ", "--png-at 5:"}) {
        SCOPED_TRACE(option);
        auto r = runVgademo("--headless --frames 5 " + std::string(option) + odd, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_LT(r.err.size(), 400u) << r.err.size();
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err.substr(0, 300);
        EXPECT_NE(r.err.find("xxx..."), std::string::npos) << r.err.substr(0, 300);
    }
    // Short ones read as before, escapes shown.
    auto r = runVgademo("--headless --frames 5 --keys \"$(printf 'a\\033b')\"", dir.path());
    EXPECT_EQ(r.err, "vgademo: cannot read the key script 'a\\x1Bb': No such file or directory\n");
}

// A state whose replay differs (here: other data files) is named as the
// user named it, whatever directory the program ran in.
TEST_F(VgademoTest, AStateThatDoesNotMatchIsNamedAsGiven) {
    namespace fs = std::filesystem;
    auto save = runVgademo("--headless --state-at 100:s.state --frames 100", dir.path());
    ASSERT_EQ(save.status, 0) << save.err;
    fs::create_directory(dir / "other");
    for (const auto& e : fs::directory_iterator(VGAKIT_ASSET_DIR))
        fs::copy_file(e.path(), dir / "other" / e.path().filename());
    hosttest::writeBytes(dir / "other/space.pal", std::vector<uint8_t>(768, 9));
    auto r = runVgademo("--headless --state s.state --dir other", dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("vgademo: cannot load the state 's.state': after replaying its keys to frame 100 ", 0), 0u)
        << r.err;
}

// A data directory the program cannot enter is refused before the run,
// not taken for one without the scene's files. Root enters any directory,
// so as root vgademo runs as nobody.
TEST_F(VgademoTest, ADataDirectoryThatCannotBeEnteredIsRefused) {
    namespace fs = std::filesystem;
    fs::create_directory(dir / "closed");
    for (const auto& e : fs::directory_iterator(VGAKIT_ASSET_DIR))
        fs::copy_file(e.path(), dir / "closed" / e.path().filename());
    fs::permissions(dir / "closed", fs::perms::none);
    fs::permissions(dir.path(), fs::perms::all);
    const std::string as = getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    auto r = runVgademo("--headless --dir closed --frames 3 --png a.png", dir.path(), as);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vgademo: cannot enter the data directory 'closed': Permission denied\n");
    EXPECT_FALSE(fs::exists(dir / "a.png"));
    fs::permissions(dir / "closed", fs::perms::owner_all);
}

TEST_F(VgademoTest, FindsItsDataFilesByItsOwnLocation) {
    // A copy of vgademo in a bin/ of its own: no assets/ beside it, no
    // installed data directory above it.
    namespace fs = std::filesystem;
    fs::create_directories(dir / "bin");
    fs::copy_file(VGADEMO_PATH, dir / "bin/vgademo");
    auto missing = runVgademo("--headless --scene pan --frames 5", dir.path(), "", dir / "bin/vgademo");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot find the demo's data files (no directory '" + dir.path() +
                               "/bin/assets' or '" + dir.path() + "/share/vgakit'); --dir DIR names one"),
              std::string::npos)
        << missing.err;

    // The installed layout: the data in share/vgakit beside bin/.
    fs::create_directories(dir / "share");
    fs::create_directory_symlink(VGAKIT_ASSET_DIR, dir / "share/vgakit");
    auto installed =
        runVgademo("--headless --scene pan --frames 5 --png p.png", dir.path(), "", dir / "bin/vgademo");
    EXPECT_EQ(installed.status, 0) << installed.err;
    EXPECT_TRUE(fs::exists(dir / "p.png"));
}

TEST_F(VgademoTest, HelpAndSceneList) {
    auto list = runVgademo("--list-scenes", dir.path());
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("pattern "), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("rolscr "), std::string::npos) << list.out;
    auto help = runVgademo("--help", dir.path());
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--scene",        "--headless",   "--keys",           "--keys-inline", "--record-keys",
          "--frames",       "--gif",        "--webp",           "--fps",         "--gif-fps",
          "--capture-from", "--capture-to", "--capture-format", "--png",         "--png-at",
          "--scanlines",    "--dir",        "--turbo",          "--scale",       "--no-aspect"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(help.out.find("status 3"), std::string::npos);
    EXPECT_EQ(help.out.find("DIR:DIR"), std::string::npos) << "an option's value is named once";
    EXPECT_NE(help.out.find("--capture-dir DIR "), std::string::npos);

    auto version = runVgademo("--version", dir.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("vgademo [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << version.out;

    // Every --help exits 0 with its text on standard output; a mistake 2.
    auto assetsHelp = runVgademo("--help", dir.path(), "", VGAASSETS_PATH);
    EXPECT_EQ(assetsHelp.status, 0);
    EXPECT_NE(assetsHelp.out.find("usage: vgaassets build DIR"), std::string::npos) << assetsHelp.out;
    auto assetsWrong = runVgademo("frobnicate", dir.path(), "", VGAASSETS_PATH);
    EXPECT_EQ(assetsWrong.status, 2);
    EXPECT_NE(assetsWrong.err.find("usage: vgaassets"), std::string::npos);
}

// A program that gives itself no name is called as its file is.
TEST_F(VgademoTest, AProgramWithoutANameIsCalledAsItsFile) {
    char arg0[] = "/somewhere/mytool", arg1[] = "--frames", arg2[] = "0";
    char* argv[] = {arg0, arg1, arg2, nullptr};
    host::Program unnamed;
    unnamed.name.clear();
    testing::internal::CaptureStderr();
    const int status = host::runCommandLine(3, argv, unnamed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "mytool: --frames needs a whole number of at least 1, got '0'\n");
    EXPECT_EQ(status, 2);
}

// Whole factors seldom make 4:3: what the captures will be is said first.
TEST_F(VgademoTest, CaptureAspectUnderIntegerScalingIsStated) {
    auto r = runVgademo("--headless --scene pattern --frames 3 --png a.png --capture-aspect --scale-mode integer",
                        dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "vgademo: --capture-aspect with --scale-mode integer takes whole factors only: captures are "
                     "as near 4:3 as whole factors of each frame come, so a 320 x 200 picture (mode 0x13's) is "
                     "captured 320 x 200, not 4:3 (exactly 4:3 at --capture-scale 5: 1600 x 1200)\n");
    // The note names the picture the captures are made of: with both scan
    // lines kept, mode 0x13's is 320 x 400.
    auto lines = runVgademo(
        "--headless --scene pattern --frames 3 --png c.png --capture-aspect --scale-mode integer --scanlines "
        "--capture-scale 2",
        dir.path());
    EXPECT_NE(lines.err.find("a 320 x 400 picture (mode 0x13's with --scanlines) is captured 640 x 400, not 4:3"),
              std::string::npos)
        << lines.err;
    auto exact = runVgademo(
        "--headless --scene pattern --frames 3 --png b.png --capture-aspect --scale-mode integer "
        "--capture-scale 5",
        dir.path());
    EXPECT_EQ(exact.err, "");
    host::IndexedImage png;
    ASSERT_TRUE(host::readPng(hosttest::readBytes(dir / "b.png"), png));
    EXPECT_EQ(png.width, 1600);
    EXPECT_EQ(png.height, 1200);
}

}  // namespace

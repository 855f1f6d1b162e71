// Output files: what each kind of target holds after a good write and
// after a failed one, and how paths are told apart.
#include "host/output/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <thread>

#include "host/device_node.h"
#include "host/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using hosttest::readBytes;
using hosttest::TempDir;
using hosttest::writeText;

std::string text(const std::string& path) {
    auto bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

std::set<std::string> names(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Every write to a file fails as on a full disk (EFBIG) while it lives.
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, SIG_DFL);
    }

private:
    rlimit saved_{};
};

TEST(OutputFile, ReplacesARegularFileOnlyWhenComplete) {
    TempDir dir;
    const std::string path = dir / "a.txt";
    writeText(path, "old contents");
    chmod(path.c_str(), 0640);
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open(path, error)) << error;
    EXPECT_FALSE(out.inPlace());
    out.write("new", 3);
    EXPECT_EQ(text(path), "old contents") << "nothing reaches the target before commit";
    ASSERT_TRUE(out.commit(error)) << error;
    EXPECT_EQ(text(path), "new");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640)) << "the replacement keeps the file's mode";
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"a.txt"});

    // A new file gets 0666 less the umask, as from fopen.
    const mode_t mask = umask(022);
    ASSERT_TRUE(writeOutputFile(dir / "b.txt", std::string("b"), error)) << error;
    umask(mask);
    EXPECT_EQ(fs::status(dir / "b.txt").permissions(), fs::perms(0644));
}

TEST(OutputFile, AFailedOrAbandonedWriteLeavesTheTargetAsItWas) {
    TempDir dir;
    const std::string path = dir / "a.txt";
    writeText(path, "old contents");
    std::string error;
    {
        FullDisk full;
        EXPECT_FALSE(writeOutputFile(path, std::string(100000, 'x'), error));
    }
    EXPECT_EQ(error, "cannot write '" + path + "': File too large");
    {
        FullDisk full;  // a short file that fits the buffer fails when it is flushed
        EXPECT_FALSE(writeOutputFile(dir / "new.txt", std::string("x"), error));
    }
    EXPECT_EQ(error, "cannot write '" + dir / "new.txt" + "': File too large");
    {
        OutputFile out;
        ASSERT_TRUE(out.open(path, error));
        out.write("partial", 7);
    }  // abandoned
    EXPECT_EQ(text(path), "old contents");
    EXPECT_EQ(names(dir.path()), std::set<std::string>{"a.txt"}) << "no temporary file is left behind";
}

TEST(OutputFile, ADeviceIsWrittenInPlaceAndNeverRemoved) {
    TempDir dir;
    const std::string full = dir / "full", null = dir / "null";
    if (!hosttest::makeDeviceNode(full, 1, 7) || !hosttest::makeDeviceNode(null, 1, 3))
        GTEST_SKIP() << "cannot make device nodes here (not root)";
    std::string error;
    OutputFile out;
    ASSERT_TRUE(out.open(full, error)) << error;
    EXPECT_TRUE(out.inPlace());
    out.write("x", 1);
    EXPECT_FALSE(out.commit(error));
    EXPECT_EQ(error, "cannot write '" + full + "': No space left on device");
    EXPECT_TRUE(hosttest::isDeviceNode(full, 1, 7));
    EXPECT_TRUE(writeOutputFile(null, std::string(200000, 'x'), error)) << error;
    EXPECT_TRUE(hosttest::isDeviceNode(null, 1, 3));
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"full", "null"}));
}

TEST(OutputFile, AFifoIsWrittenInPlace) {
    TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string got;
    std::thread reader([&] { got = text(fifo); });
    std::string error;
    EXPECT_TRUE(writeOutputFile(fifo, std::string("through the pipe"), error)) << error;
    reader.join();
    EXPECT_EQ(got, "through the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST(OutputFile, LinksAreFollowedAndKept) {
    TempDir dir;
    writeText(dir / "real.txt", "old");
    fs::create_symlink("real.txt", dir / "link.txt");
    fs::create_symlink("later.txt", dir / "dangling.txt");
    std::string error;
    ASSERT_TRUE(writeOutputFile(dir / "link.txt", std::string("new"), error)) << error;
    ASSERT_TRUE(writeOutputFile(dir / "dangling.txt", std::string("made"), error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(text(dir / "real.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
    EXPECT_EQ(text(dir / "later.txt"), "made");
}

TEST(OutputFile, ANewNameIsClaimedAndNeverReplaced) {
    TempDir dir;
    writeText(dir / "taken.png", "someone else's");
    std::string error;
    OutputFile out;
    EXPECT_FALSE(out.open(dir / "taken.png", error, OutputFile::Claim::NewName));
    EXPECT_EQ(out.errnoValue(), EEXIST);
    EXPECT_EQ(text(dir / "taken.png"), "someone else's");

    ASSERT_TRUE(out.open(dir / "mine.png", error, OutputFile::Claim::NewName)) << error;
    EXPECT_TRUE(fs::exists(dir / "mine.png")) << "the name is held from the start";
    OutputFile rival;
    EXPECT_FALSE(rival.open(dir / "mine.png", error, OutputFile::Claim::NewName));
    out.write("png", 3);
    ASSERT_TRUE(out.commit(error)) << error;
    EXPECT_EQ(text(dir / "mine.png"), "png");

    {
        FullDisk full;
        EXPECT_FALSE(writeOutputFile(dir / "failed.png", std::string("x"), error, OutputFile::Claim::NewName));
    }
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"mine.png", "taken.png"}))
        << "a failed capture takes its placeholder with it";
}

TEST(OutputFile, PathsThatNameOneFile) {
    TempDir dir;
    writeText(dir / "a.png", "a");
    fs::create_directory_symlink(".", dir / "here");
    fs::create_symlink("b.png", dir / "to-b.png");  // dangling
    fs::create_hard_link(dir / "a.png", dir / "hard.png");
    EXPECT_EQ(resolvedPath(dir / "here/here/a.png"), resolvedPath(dir / "a.png"));
    EXPECT_TRUE(samePath(dir / "here/a.png", dir / "a.png"));
    EXPECT_TRUE(samePath(dir / "to-b.png", dir / "b.png"));
    EXPECT_TRUE(samePath(dir / "hard.png", dir / "a.png"));
    EXPECT_TRUE(samePath(dir / "x/../b.png", dir / "b.png"));
    EXPECT_FALSE(samePath(dir / "a.png", dir / "b.png"));
}

TEST(OutputFile, CheckBeforeTheRun) {
    TempDir dir;
    fs::create_directory(dir / "sub");
    std::string error;
    EXPECT_TRUE(checkOutputPath(dir / "new.png", error)) << error;
    EXPECT_FALSE(checkOutputPath(dir / "sub", error));
    EXPECT_EQ(error, "cannot write '" + dir / "sub" + "': it is a directory");
    EXPECT_FALSE(checkOutputPath(dir / "no/x.png", error));
    EXPECT_EQ(error, "cannot write '" + dir / "no/x.png" + "': no directory '" + dir / "no" + "'");
    fs::create_symlink("no/x.png", dir / "away.png");
    EXPECT_FALSE(checkOutputPath(dir / "away.png", error));
    EXPECT_EQ(error, "cannot write '" + dir / "away.png" + "': no directory '" + dir / "no" + "'");
    EXPECT_TRUE(checkOutputPath("/dev/null", error)) << error;
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"away.png", "sub"})) << "the check makes nothing";
}

}  // namespace
}  // namespace host

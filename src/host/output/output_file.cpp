#include "host/output/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>

#include "host/interrupt.h"
#include "host/keys/quote.h"

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr size_t kBufferBytes = 64 * 1024;
// Links followed before a path is taken as it stands (the kernel's own limit).
constexpr int kMaxLinks = 40;
// Room left in a file name for the temporary name's dot and suffix.
constexpr size_t kMaxTempBase = 200;
// How often a write or open that waits for a reader looks whether the run
// has been asked to stop.
constexpr int kStopCheckMs = 100;

// A pipe, FIFO or terminal whose reader has stopped reading would hold a
// write, and a FIFO without a reader an open, for as long as it likes. The
// wait is made here, a piece the pipe takes whole at a time, so that Ctrl+C
// or SIGTERM ends it (with EINTR) whichever of the program's threads the
// signal reached. A disk file never waits so.
bool waitsForReader(int fd) {
    struct stat st{};
    return fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode);
}

bool writeAll(int fd, const uint8_t* p, size_t n, bool waits, int& err) {
    while (n > 0) {
        if (waits) {
            pollfd ready{fd, POLLOUT, 0};
            const int r = ::poll(&ready, 1, kStopCheckMs);
            if (r <= 0) {
                if (pendingInterrupt()) {
                    err = EINTR;
                    return false;
                }
                if (r == 0 || errno == EINTR) continue;
            }
        }
        const ssize_t k = ::write(fd, p, waits ? std::min<size_t>(n, PIPE_BUF) : n);
        if (k < 0) {
            if (errno == EINTR && !pendingInterrupt()) continue;
            err = errno;
            return false;
        }
        if (k == 0) {
            err = EIO;
            return false;
        }
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Opens a target written in place; a FIFO without a reader yet is waited
// for as writeAll waits.
int openInPlace(const char* path, int flags, bool fifo) {
    if (!fifo) return ::open(path, flags);
    for (;;) {
        const int fd = ::open(path, flags | O_NONBLOCK);
        if (fd >= 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            return fd;
        }
        if (errno != ENXIO && errno != EINTR) return -1;
        if (pendingInterrupt()) {
            errno = EINTR;
            return -1;
        }
        ::poll(nullptr, 0, kStopCheckMs);
    }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string parentOf(const std::string& path) {
    std::string parent = fs::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

}  // namespace

std::string resolvedPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    if (ec) p = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        const fs::path name = p.filename();
        if (name.empty() || name == "." || name == "..") break;
        fs::path dir = fs::weakly_canonical(p.parent_path(), ec);
        if (ec) dir = p.parent_path().lexically_normal();
        p = dir / name;
        struct stat link{}, file{};
        if (lstat(p.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        const fs::path next = to.is_absolute() ? to : dir / to;
        // A link to a file that has no name of its own to follow (the
        // links under /proc/self/fd to pipes, terminals and deleted files)
        // is kept as it stands; so is one to a device or FIFO, which is
        // written through the link.
        if (stat(p.c_str(), &file) == 0) {
            struct stat there{};
            if (!S_ISREG(file.st_mode) && !S_ISDIR(file.st_mode)) break;
            if (stat(next.c_str(), &there) != 0 || !sameFile(file, there)) break;
        }
        p = next;
    }
    const fs::path resolved = fs::weakly_canonical(p, ec);
    return ec ? p.lexically_normal().string() : resolved.string();
}

bool samePath(const std::string& a, const std::string& b) {
    if (resolvedPath(a) == resolvedPath(b)) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

bool checkOutputPath(const std::string& path, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = "cannot write " + quotePath(path) + ": " + why;
        return false;
    };
    const std::string target = resolvedPath(path);
    struct stat st{};
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return fail("it is a directory");
        if (access(target.c_str(), W_OK) != 0) return fail(std::strerror(errno));
        if (!S_ISREG(st.st_mode)) return true;  // written in place
    } else if (errno != ENOENT) {
        return fail(std::strerror(errno));
    }
    // The temporary file is made in the target's directory. The message
    // names it as the user spelt it, unless a link led elsewhere.
    const std::string dir = fs::path(target).parent_path().string();
    std::string shown = parentOf(path);
    if (resolvedPath(shown) != dir) shown = dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return fail("no directory " + quotePath(shown));
    if (access(dir.c_str(), W_OK) != 0) return fail(std::strerror(errno));
    return true;
}

// --- OutputFile ------------------------------------------------------------------

OutputFile::~OutputFile() { abandon(); }

std::string OutputFile::message(int err) const {
    return "cannot write " + quotePath(path_) + ": " + std::strerror(err);
}

void OutputFile::failWith(int err) {
    if (errno_ == 0) errno_ = err;
}

bool OutputFile::open(const std::string& path, std::string& error, Claim claim) {
    abandon();
    path_ = path;
    errno_ = 0;
    inPlace_ = false;
    waits_ = false;
    buffer_.clear();
    target_ = resolvedPath(path);
    auto fail = [&](int err, const std::string& why) {
        errno_ = err;
        error = "cannot write " + quotePath(path) + ": " + why;
        closeAndRemove();
        return false;
    };

    struct stat st{};
    bool exists = stat(target_.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return fail(errno, std::strerror(errno));
    if (exists && S_ISDIR(st.st_mode)) return fail(EISDIR, "it is a directory");
    if (exists && claim == Claim::NewName) return fail(EEXIST, std::strerror(EEXIST));
    struct stat link{};
    const bool unnamed = exists && lstat(target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (exists && (!S_ISREG(st.st_mode) || unnamed)) {
        // A device, a FIFO, or a file reached only through a link of its
        // own (standard output redirected to a deleted file): the target
        // itself, which is never removed.
        const int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | (S_ISREG(st.st_mode) ? O_TRUNC : 0);
        fd_ = openInPlace(target_.c_str(), flags, S_ISFIFO(st.st_mode));
        if (fd_ < 0 && errno == EINTR) return fail(EINTR, "stopped while it waited for a reader");
        if (fd_ < 0) return fail(errno, std::strerror(errno));
        inPlace_ = true;
        waits_ = waitsForReader(fd_);
        return true;
    }
    if (claim == Claim::NewName) {
        const int placeholder = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (placeholder < 0) return fail(errno, std::strerror(errno));
        ::close(placeholder);
        claimed_ = true;
    }

    const fs::path target(target_);
    std::string base = target.filename().string();
    if (base.size() > kMaxTempBase) base.resize(kMaxTempBase);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        std::string name = "." + base + ".";
        for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
        temp_ = (target.parent_path() / name).string();
        // 0666 less the umask, as a new file gets from fopen.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            const int err = errno;
            temp_.clear();
            return fail(err, std::strerror(err));
        }
    }
    if (fd_ < 0) {
        temp_.clear();
        return fail(EEXIST, "no free temporary name beside it");
    }
    if (exists) {
        // The replacement is the same file to its owner and readers. Only
        // root can give a file away; elsewhere this changes nothing.
        (void)!fchown(fd_, st.st_uid, st.st_gid);
        (void)!fchmod(fd_, st.st_mode & 07777);
    }
    return true;
}

bool OutputFile::flushBuffer() {
    if (buffer_.empty() || errno_ != 0) {
        buffer_.clear();
        return errno_ == 0;
    }
    int err = 0;
    if (!writeAll(fd_, buffer_.data(), buffer_.size(), waits_, err)) failWith(err);
    buffer_.clear();
    return errno_ == 0;
}

bool OutputFile::write(const void* data, size_t n) {
    if (fd_ < 0) failWith(EBADF);
    if (errno_ != 0) return false;
    const auto* p = static_cast<const uint8_t*>(data);
    if (buffer_.size() + n > kBufferBytes && !flushBuffer()) return false;
    if (n >= kBufferBytes) {
        int err = 0;
        if (!writeAll(fd_, p, n, waits_, err)) failWith(err);
        return errno_ == 0;
    }
    if (buffer_.capacity() < kBufferBytes) buffer_.reserve(kBufferBytes);
    buffer_.insert(buffer_.end(), p, p + n);
    return true;
}

bool OutputFile::commit(std::string& error) {
    if (fd_ < 0) {
        error = path_.empty() ? "no output file open" : message(errno_ ? errno_ : EBADF);
        return false;
    }
    flushBuffer();
    // A device or a pipe has nothing to flush to a disk (and may refuse fsync).
    if (errno_ == 0 && !inPlace_ && fsync(fd_) != 0) failWith(errno);
    // Linux closes the descriptor even when close reports EINTR.
    if (::close(fd_) != 0 && errno != EINTR) failWith(errno);
    fd_ = -1;
    if (errno_ == 0 && !temp_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0) failWith(errno);
    if (errno_ != 0) {
        error = message(errno_);
        closeAndRemove();
        return false;
    }
    if (!temp_.empty()) {
        // The rename itself reaches the disk with the directory.
        const int dir = ::open(fs::path(target_).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            (void)!fsync(dir);
            ::close(dir);
        }
    }
    temp_.clear();
    claimed_ = false;
    buffer_.clear();
    return true;
}

void OutputFile::closeAndRemove() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    if (claimed_) ::unlink(target_.c_str());
    temp_.clear();
    claimed_ = false;
    buffer_.clear();
}

void OutputFile::abandon() { closeAndRemove(); }

bool writeOutputFile(const std::string& path, const void* data, size_t n, std::string& error,
                     OutputFile::Claim claim) {
    OutputFile out;
    if (!out.open(path, error, claim)) return false;
    out.write(data, n);
    return out.commit(error);
}

}  // namespace host

// Output files that never destroy what they name. Every file the host
// writes (PNGs, GIFs, the trace, key recordings, the window's captures)
// goes through OutputFile or writeOutputFile, and every output path of a
// command line is checked with checkOutputPath and compared with
// samePath before the run.
//
//   host::OutputFile out;
//   std::string error;
//   if (!out.open(path, error)) ...;        // nothing has changed on disk that was there
//   out.write(data, n);                     // as often as needed; false once anything failed
//   if (!out.commit(error)) ...;            // the target holds all of it, or what it held
//
//   host::writeOutputFile(path, bytes, error);  // the same for one buffer
//
// Where the bytes go:
// - A regular file, or a name that does not exist yet: a new temporary file
//   (".NAME.XXXXXX", created with O_EXCL) in the target's own directory
//   takes the bytes; commit flushes it to the disk (fsync), closes it and
//   renames it over the target. A failure anywhere, abandon() or the
//   destructor removes only that temporary file, so the target keeps what
//   it held, byte for byte. A replaced file keeps its permission bits; a
//   new one gets 0666 less the umask, as with fopen.
// - A symbolic link is followed (also a dangling one): the file it leads to
//   is the target, as when opening the link, and the link stays.
// - An existing target that is not a regular file (a character device such
//   as /dev/full, a FIFO, a terminal, /dev/stdout on a pipe) is written in
//   place, opened without O_CREAT or O_TRUNC, and is never removed or
//   replaced, whatever fails.
// - A directory is refused.
// Every write, the fsync and the close are checked, so a full disk is a
// failure with errno's message, never a short file reported as written.
// A pipe, FIFO or terminal that stops taking bytes (a FIFO without a reader
// to open it) is waited for until the run is asked to stop (Ctrl+C,
// SIGTERM: host/interrupt.h); then the write or the open fails (EINTR), so
// that a stalled reader cannot keep the program from ending.
//
// Messages have the form "cannot write 'PATH': REASON" (PATH as given, as
// host::quotePath shows it), so that callers can pass them on as they are.
//
// Claim::NewName is for names the program chooses itself (the window's
// numbered captures): open fails with EEXIST (error "exists") when the name
// is taken, and otherwise creates it empty with O_EXCL, so that two
// programs choosing names at once never share one; commit renames over
// that placeholder, and a failure removes the placeholder too, since the
// program made it.
//
// An OutputFile is used by one thread at a time (the trace hands it from
// one writer thread to the next). Writes are buffered (64 KiB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class OutputFile {
public:
    enum class Claim {
        Replace,  // a file that exists is replaced when complete (the command line's outputs)
        NewName,  // the name must not exist yet (see above)
    };

    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();  // abandon() unless committed

    // False with error when the target cannot be written; then nothing was
    // created. With Claim::NewName, errnoValue() tells EEXIST from the rest.
    bool open(const std::string& path, std::string& error, Claim claim = Claim::Replace);
    bool isOpen() const { return fd_ >= 0; }
    // Buffers or writes the bytes; false from the first failure on (the
    // bytes of a failed file go nowhere). commit reports the failure.
    bool write(const void* data, size_t n);
    bool failed() const { return errno_ != 0; }
    int errnoValue() const { return errno_; }
    // Writes what is buffered, flushes and closes the file and (for a
    // regular target) renames it over the target. False with error when
    // anything failed since open, and then as abandon().
    bool commit(std::string& error);
    // Closes without completing: the temporary file (and a NewName
    // placeholder) is removed, the target left as it was. A target written
    // in place keeps what reached it.
    void abandon();

    // The path as given to open.
    const std::string& path() const { return path_; }
    // Whether the target is written in place (not a regular file).
    bool inPlace() const { return inPlace_; }

private:
    bool flushBuffer();
    void failWith(int err);
    std::string message(int err) const;
    void closeAndRemove();

    std::string path_;     // as given
    std::string target_;   // the resolved file the bytes are for
    std::string temp_;     // the temporary file beside it; empty when written in place
    bool inPlace_ = false;
    bool waits_ = false;    // a pipe, FIFO or terminal: its writes wait for the reader
    bool claimed_ = false;  // NewName: the placeholder at target_ is ours
    int fd_ = -1;
    int errno_ = 0;
    std::vector<uint8_t> buffer_;
};

// Writes n bytes to path as OutputFile does. False with error.
bool writeOutputFile(const std::string& path, const void* data, size_t n, std::string& error,
                     OutputFile::Claim claim = OutputFile::Claim::Replace);
inline bool writeOutputFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error,
                            OutputFile::Claim claim = OutputFile::Claim::Replace) {
    return writeOutputFile(path, bytes.data(), bytes.size(), error, claim);
}
inline bool writeOutputFile(const std::string& path, const std::string& text, std::string& error,
                            OutputFile::Claim claim = OutputFile::Claim::Replace) {
    return writeOutputFile(path, text.data(), text.size(), error, claim);
}

// The file a path names once every symbolic link on the way (its last
// component included, even when that link dangles) is followed and "." and
// ".." are resolved: absolute, made from the current directory. Two paths
// name one file when these are equal, whatever their spelling; used to
// keep outputs apart from each other and from the run's inputs.
std::string resolvedPath(const std::string& path);
// Whether two paths name one file: equal resolved paths, or one existing
// file (a hard link) under both.
bool samePath(const std::string& a, const std::string& b);

// The check before a run that path can be written as OutputFile will
// write it: not a directory; an existing target that is not a regular file
// must be writable; otherwise the resolved file's directory must exist and
// be writable, and an existing file writable too (a read-only file is not
// replaced behind its owner's back). False with error ("cannot write
// 'PATH': ..."). Creates, opens and changes nothing.
bool checkOutputPath(const std::string& path, std::string& error);

}  // namespace host

// What the fuzz targets share: reading parameters from the input, files
// served from memory, the machine returned to one start for every input,
// and the checks that apply to every reader of outside input.
//
// A target is a libFuzzer entry point, LLVMFuzzerTestOneInput, that runs one
// routine on one input and checks what the routine's contract promises
// about it. A broken promise ends the process through fuzz::fail, which
// libFuzzer reports as a crash and keeps the input of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "pc/checkpoint.h"
#include "pc/machine.h"

namespace fuzz {

// Prints "fuzz: broken promise: ..." with printf-style detail and aborts.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Parameters taken from the front of an input, then the rest of it as the
// file or text. Bytes past the end read as 0, so every input is valid.
class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    uint16_t word() {
        uint8_t lo = byte();
        return uint16_t(lo | byte() << 8);
    }
    int16_t signedWord() { return int16_t(word()); }
    const uint8_t* data() const { return p_; }
    size_t size() const { return size_t(end_ - p_); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// --- Files ---------------------------------------------------------------------
// The targets are linked with fopen and fclose wrapped (-Wl,--wrap), so a
// routine that opens the name given here for reading reads these bytes as
// a regular file (seeks past the end allowed, reads there at end of file).
// Other names reach the real files.

// Returns the bytes served, which stay until the name is served again.
const std::vector<uint8_t>& serveFile(std::string_view name, const uint8_t* data, size_t size);
void serveMissing(std::string_view name);  // fopen fails with ENOENT
// The rest of the input served as the file, or with `missing` no file of
// that name; returns the bytes served (none when missing).
const std::vector<uint8_t>& serveRest(std::string_view name, const Input& in, bool missing);

// --- The machine -----------------------------------------------------------------

// Once per process: power-on, then `setup`, then a checkpoint. Afterwards
// (and on every later call) returns the machine to that checkpoint.
void startFrom(void (*setup)());

// Every adapter register a program can read back, and the DAC.
struct Registers {
    uint8_t seq[5], gc[9], crtc[25], attr[21];
    uint8_t dac[256][3];
    uint8_t seqIndex, gcIndex, crtcIndex, attrIndex, attrFlipFlop, misc, pelMask, dacAddress;
    bool operator==(const Registers&) const = default;
};
Registers readRegisters();
// As they were at the checkpoint.
const Registers& registersAtStart();
// Fails naming the first register that is not as expected.
void checkRegisters(const Registers& expected, const char* what);

// Fails when memory differs from the checkpoint outside the spans (the BIOS
// tick count, which time moves, is always allowed).
void checkMemory(const std::vector<pc::checkpoint::Span>& ram, const std::vector<pc::checkpoint::Span>& video,
                 const char* what);

// The bytes of machine memory from seg:off on, offsets wrapping in the
// segment (no time is charged that a later check would see: the machine
// returns to its checkpoint before the next input).
std::vector<uint8_t> machineBytes(uint16_t seg, uint16_t off, size_t count);

// For a routine that ended the program: the exit was the fatal one (status
// 0) and the console holds exactly one of the texts.
void checkFatalExit(int status, std::initializer_list<const char*> texts, const char* what);

// Fails when any file the routine opened is still open.
void checkFilesClosed(const char* what);

// A plain PCX decoder: the run-length stream from byte 128 to the end of
// the file as one run of pixels, at most `limit` of them, into `out`.
void decodePcx(const std::vector<uint8_t>& file, size_t limit, std::vector<uint8_t>& out);

// Text shown in a failure message: at most 200 bytes, escaped.
std::string shown(std::string_view text);

}  // namespace fuzz

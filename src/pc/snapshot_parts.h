// How the machine's units write their part of a snapshot (snapshot.h).
// Each writes its fields one by one, never a struct's bytes whole, so that
// padding cannot make two equal machines differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace pc::snapshot {

// The parts, in the order a snapshot holds them; their names are for
// messages.
enum class Part : uint8_t {
    Clock,
    Beam,
    Ram,
    VideoMemory,
    Adapter,
    Keyboard,
    InterruptController,
    Bios,
    Heap,
    Polls,
    Console,
    Count
};

template <typename T, bool = std::is_enum_v<T>>
struct Integer {
    using type = T;
};
template <typename T>
struct Integer<T, true> {
    using type = std::underlying_type_t<T>;
};

class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    // Starts a part: its number and its length, filled in by the next
    // part() or end().
    void part(Part p);
    void end();
    template <typename T>
    void put(T v) {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
        if constexpr (std::is_same_v<T, bool>) {
            out_.push_back(v ? 1 : 0);
        } else {
            using U = std::make_unsigned_t<typename Integer<T>::type>;
            U u = U(v);
            for (size_t i = 0; i < sizeof(U); ++i) out_.push_back(uint8_t(u >> (8 * i)));
        }
    }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }

private:
    std::vector<uint8_t>& out_;
    size_t lengthAt_ = SIZE_MAX;
};

// Each unit's part (by the file that keeps the state).
void clockPart(Writer& w);      // machine.cpp
void beamPart(Writer& w);       // beam.cpp: the frames' timings
void ramPart(Writer& w);        // memory.cpp, with its poll recognition in pollsPart
void adapterPart(Writer& w);    // vga/checkpoint.cpp
void videoPart(Writer& w);      // vga/checkpoint.cpp
void keyboardPart(Writer& w);   // keyboard.cpp
void picPart(Writer& w);        // keyboard.cpp
void biosPart(Writer& w);       // bios.cpp
void heapPart(Writer& w);       // heap.cpp
void memoryPollsPart(Writer& w);  // memory.cpp
void busPollsPart(Writer& w);     // bus.cpp
void consolePart(Writer& w);      // machine.cpp

}  // namespace pc::snapshot

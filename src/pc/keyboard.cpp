// The keyboard and its controller, and the interrupt controller's IRQ 1.
//
// Keys become set-1 scan code bytes on port 0x60, one interrupt at a time at
// the keyboard's serial rate, so a press and a release that the host reports
// together still show the program a held key between them. The grey keys
// send 0xE0 before each code. The last key pressed repeats while it is held
// (500 ms delay, then about 10.9 make codes a second).
#include "pc/keyboard.h"

#include <climits>
#include <deque>
#include <vector>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/snapshot_parts.h"
#include "pc/tracepoint.h"
#include "pc/vectors.h"

namespace pc {

namespace {

constexpr uint64_t kByteIntervalNs = 1'000'000;  // ~11 bits at ~10 kbit/s
constexpr uint64_t kTypematicDelayNs = 500'000'000;
constexpr uint64_t kTypematicPeriodNs = 91'743'119;  // 10.9 a second

struct Keyboard {
    std::deque<uint8_t> pending;  // bytes not yet sent
    uint64_t nextByteAt = 0;      // when the next pending byte may be sent
    uint8_t data = 0;             // output buffer (port 0x60)
    bool full = false;            // output buffer full (status bit 0)
    std::vector<Key> held;
    bool repeating = false;
    Key repeatKey{0, false};
    uint64_t nextRepeatAt = UINT64_MAX;
};
// Reached through a function: the machine powers on during static
// initialisation, possibly before this file's objects would be constructed.
Keyboard& kbd() {
    static Keyboard k;
    return k;
}

struct Pic {
    uint8_t mask = 0xBC;  // IMR as the BIOS leaves it: timer, keyboard, cascade, disks
    bool irq1InService = false;
    bool irq1Requested = false;
};
Pic pic;

void queueCode(Key k, bool release) {
    if (kbd().pending.empty() && kbd().nextByteAt < clk.now) kbd().nextByteAt = clk.now;
    if (k.extended) kbd().pending.push_back(0xE0);
    kbd().pending.push_back(uint8_t((k.make & 0x7F) | (release ? 0x80 : 0)));
}

bool isHeld(Key k) {
    for (const Key& h : kbd().held)
        if (h == k) return true;
    return false;
}

}  // namespace

void keyboardReset() { kbd() = Keyboard{}; }
void picReset() { pic = Pic{}; }

void keyDown(Key k) {
    if (isHeld(k)) return;  // the keyboard makes its own repeats
    kbd().held.push_back(k);
    queueCode(k, false);
    kbd().repeating = true;
    kbd().repeatKey = k;
    kbd().nextRepeatAt = clk.now + kTypematicDelayNs;
    refreshNextEvent();
}

void keyUp(Key k) {
    if (!isHeld(k)) return;
    std::erase(kbd().held, k);
    queueCode(k, true);
    if (kbd().repeating && kbd().repeatKey == k) {
        kbd().repeating = false;
        kbd().nextRepeatAt = UINT64_MAX;
    }
    refreshNextEvent();
}

bool keyboardIdle() { return kbd().pending.empty() && kbd().held.empty() && !pic.irq1Requested; }

uint64_t keyboardNextEvent() {
    const Keyboard& k = kbd();
    uint64_t t = k.nextRepeatAt;
    if (!k.pending.empty() && irq1Deliverable()) t = std::min(t, k.nextByteAt);
    if (pic.irq1Requested && irq1Deliverable()) t = std::min(t, clk.now);
    return t;
}

void keyboardDeliverDue() {
    if (kbd().repeating && kbd().nextRepeatAt <= clk.now) {
        queueCode(kbd().repeatKey, false);
        kbd().nextRepeatAt += kTypematicPeriodNs;
    }
    if (!irq1Deliverable()) return;
    if (!pic.irq1Requested) {
        if (kbd().pending.empty() || kbd().nextByteAt > clk.now) return;
        kbd().data = kbd().pending.front();
        kbd().pending.pop_front();
        kbd().full = true;
        kbd().nextByteAt = clk.now + kByteIntervalNs;
        pic.irq1Requested = true;
    }
    deliverIrq1();
}

uint8_t keyboardReadData() {
    kbd().full = false;
    return kbd().data;
}

uint8_t keyboardStatus() { return kbd().full ? 0x1D : 0x1C; }  // system flag, keyboard enabled

void snapshot::keyboardPart(Writer& w) {
    const Keyboard& k = kbd();
    w.put(uint32_t(k.pending.size()));
    for (uint8_t b : k.pending) w.put(b);
    w.put(k.nextByteAt);
    w.put(k.data);
    w.put(k.full);
    w.put(uint32_t(k.held.size()));
    for (const Key& h : k.held) {
        w.put(h.make);
        w.put(h.extended);
    }
    w.put(k.repeating);
    w.put(k.repeatKey.make);
    w.put(k.repeatKey.extended);
    w.put(k.nextRepeatAt);
}

void snapshot::picPart(Writer& w) {
    w.put(pic.mask);
    w.put(pic.irq1InService);
    w.put(pic.irq1Requested);
}

// --- Interrupt controller (IRQ 1 only; the timer is kept by the BIOS tick) ---

bool irq1Deliverable() { return !pic.irq1InService && !(pic.mask & 0x02); }

void picWrite(uint16_t port, uint8_t value) {
    if (port == 0x21) {
        pic.mask = value;
    } else if ((value & 0xE0) == 0x20 || value == 0x61) {
        // Non-specific or specific EOI for IRQ 1: the only level in service here.
        pic.irq1InService = false;
    }
    refreshNextEvent();  // a byte held back may be due now
}

uint8_t picRead(uint16_t port) {
    if (port == 0x21) return pic.mask;
    return pic.irq1Requested ? 0x02 : 0x00;  // IRR
}

// The handler runs with interrupts disabled; it (or the BIOS handler it
// chains to) must send the end-of-interrupt, or IRQ 1 stays in service.
void deliverIrq1() {
    pic.irq1Requested = false;
    pic.irq1InService = true;
    if (trace::on) trace::noteInterrupt(9, 1, 0);
    if (Handler h = vectorHandler(9)) h();
}

}  // namespace pc

/// \file
/// VGA port numbers and register indexes: the kit's vocabulary, shared by the
/// kit and its tests.
#pragma once

#include <cstdint>

// Ports
constexpr uint16_t AC_INDEX = 0x3C0;         ///< Attribute controller index/data (the flip-flop says which)
constexpr uint16_t AC_READ = 0x3C1;          ///< Attribute controller data read
constexpr uint16_t MISC_WRITE = 0x3C2;       ///< Miscellaneous Output write
constexpr uint16_t SC_INDEX = 0x3C4;         ///< Sequencer index
constexpr uint16_t SC_DATA = 0x3C5;          ///< Sequencer data
constexpr uint16_t PEL_MASK = 0x3C6;         ///< DAC PEL mask
constexpr uint16_t DAC_READ_INDEX = 0x3C7;   ///< DAC read index (read: the DAC's state)
constexpr uint16_t DAC_WRITE_INDEX = 0x3C8;  ///< DAC write index
constexpr uint16_t DAC_DATA = 0x3C9;         ///< DAC data: red, green, blue, then the next entry
constexpr uint16_t MISC_READ = 0x3CC;        ///< Miscellaneous Output read
constexpr uint16_t GC_INDEX = 0x3CE;         ///< Graphics controller index
constexpr uint16_t GC_DATA = 0x3CF;          ///< Graphics controller data
constexpr uint16_t CRTC_INDEX = 0x3D4;       ///< CRT controller index (colour addresses)
constexpr uint16_t CRTC_DATA = 0x3D5;        ///< CRT controller data
constexpr uint16_t INPUT_STATUS_1 = 0x3DA;   ///< Input Status 1; a read also resets the attribute flip-flop

// Input status 1 bits
constexpr uint8_t IS1_DISPLAY_DISABLED = 0x01;  ///< Display disabled: the beam is in a blank
constexpr uint8_t IS1_VRETRACE = 0x08;          ///< Vertical retrace

// Sequencer indexes
constexpr uint8_t SC_RESET = 0x00;     ///< Reset
constexpr uint8_t SC_CLOCKING = 0x01;  ///< Clocking Mode
constexpr uint8_t SC_MAPMASK = 0x02;   ///< Map Mask: the planes a write reaches (the kit leaves it at 0x0F)
constexpr uint8_t SC_CHARMAP = 0x03;   ///< Character Map Select
constexpr uint8_t SC_MEMMODE = 0x04;   ///< Memory Mode (chain-4, odd/even)

// Graphics controller indexes
constexpr uint8_t GC_SETRESET = 0x00;         ///< Set/Reset
constexpr uint8_t GC_ENABLE_SETRESET = 0x01;  ///< Enable Set/Reset
constexpr uint8_t GC_COLOR_COMPARE = 0x02;    ///< Color Compare
constexpr uint8_t GC_ROTATE = 0x03;           ///< Data Rotate / Function Select
constexpr uint8_t GC_READMAP = 0x04;          ///< Read Map Select
constexpr uint8_t GC_MODE = 0x05;             ///< Mode: write mode (bits 0-1), read mode (bit 3)
constexpr uint8_t GC_MISC = 0x06;             ///< Miscellaneous
constexpr uint8_t GC_COLOR_DONTCARE = 0x07;   ///< Color Don't Care
constexpr uint8_t GC_BITMASK = 0x08;          ///< Bit Mask (the kit draws under 0xFF)

// CRT controller indexes
constexpr uint8_t CRTC_OVERFLOW = 0x07;      ///< Overflow (line compare bit 8 in bit 4)
constexpr uint8_t CRTC_PRESET_ROW = 0x08;    ///< Preset Row Scan
constexpr uint8_t CRTC_MAX_SCAN = 0x09;      ///< Maximum Scan Line (line compare bit 9 in bit 6)
constexpr uint8_t CRTC_START_HIGH = 0x0C;    ///< Start Address High
constexpr uint8_t CRTC_START_LOW = 0x0D;     ///< Start Address Low
constexpr uint8_t CRTC_VRETRACE_END = 0x11;  ///< Vertical Retrace End (bit 7 protects indexes 0-7)
constexpr uint8_t CRTC_OFFSET = 0x13;        ///< Offset: the row width in words
constexpr uint8_t CRTC_UNDERLINE = 0x14;     ///< Underline Location (doubleword addressing)
constexpr uint8_t CRTC_MODE = 0x17;          ///< Mode Control (byte or word addressing)
constexpr uint8_t CRTC_LINE_COMPARE = 0x18;  ///< Line Compare, bits 0-7: the split screen's line

// Attribute controller indexes
constexpr uint8_t AC_MODE = 0x10;         ///< Attribute Mode Control
constexpr uint8_t AC_PEL_PANNING = 0x13;  ///< Horizontal Pel Panning
constexpr uint8_t AC_PAS = 0x20;          ///< Palette address source in the index: display on

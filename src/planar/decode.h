/// \file
/// The zero-run stream decoder.
#pragma once

#include <cstdint>

#include "dos/dos.h"

/// Decodes length bytes of records (a zero count byte, a literal count word low byte first, the
/// literal bytes) to destination, then 200 zero bytes; returns the bytes written in all, as a
/// 16-bit count. The destination needs room for them; a record cut short does what its bytes allow.
uint16_t asmDecode(dos::FarPtr source, dos::FarPtr destination, int16_t length);

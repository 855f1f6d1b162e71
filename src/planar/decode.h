// The zero-run stream decoder.
#pragma once

#include <cstdint>

#include "dos/dos.h"

uint16_t asmDecode(dos::FarPtr source, dos::FarPtr destination, int16_t length);

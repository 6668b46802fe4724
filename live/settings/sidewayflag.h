#pragma once

// The process-wide side-track flag: 1 while the car runs on a side track of a crossover. The
// main frame and the start-ride dialog set it on the GUI thread; the receivers copy it into every
// frame they decode, without a lock.

#include <cstdint>

std::uint8_t GetSidewayFlag();
void SetSidewayFlag(std::uint8_t flag);

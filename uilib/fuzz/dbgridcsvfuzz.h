#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the table grid's CSV target: one byte choosing the columns (1 to 4, named C0, C1, ...)
// and the separator (";" or ","), then the bytes of a file. The file is refused with one of the
// reader's own messages, or it gives rows of as many cells as columns, which written again by
// the writer's cell rules read back equal. Any other exception breaks the target.
VFuzzOutcome FuzzDBGridCsv(const std::uint8_t* data, std::size_t size);

// Files with plain, quoted, empty and multi-line cells, blank lines, both line ends, a
// byte-order mark, and files refused for their header, a row, an open quote.
std::vector<VFuzzSeed> MakeDBGridCsvSeeds();

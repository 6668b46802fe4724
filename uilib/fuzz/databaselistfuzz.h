#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the database-list target: the bytes of a ".databases" settings file. The file reads
// as a list of entries, each either parsed, its six-field text form parsing back to itself, or
// kept as the line that does not parse; the whole list is refused with the located parse error
// "Ошибка разбора строки: <line> [file:line]" exactly when a line does not parse. Reading changes
// nothing on disk; opening the first parsed entry makes it the active entry on disk, and a file
// with damaged lines is then kept byte for byte in a copy beside it; removing the first entry
// leaves exactly the others, renumbered. Any other exception, and an input that takes more than a
// second of processor time, break it.
VFuzzOutcome FuzzDatabaseList(const std::uint8_t* data, std::size_t size);

// Lists of the programs (UTF-8, CP1251, with a byte order mark, with a gap, with short lines and
// escapes, in a group of its own), the empty file, and lines of a wrong field count.
std::vector<VFuzzSeed> MakeDatabaseListSeeds();

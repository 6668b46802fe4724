#pragma once

#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>

class VMultiData;

// Reads the bytes as a stand-alone key/value store file ("MultiData000", the entry count, the
// entries) and lists what was read. A store read whole is then saved as a block of a trip data
// file and loaded back, and the store loaded from the block is saved as a stand-alone file and
// loaded back. Properties: the block holds every defined entry and loads whole with as many
// entries as it holds; the store from the block comes back from its own file unchanged.
VFuzzOutcome FuzzMultiData(const std::uint8_t* data, std::size_t size);

// Goes through every listing of a store (the text and HTML tables, the list items), so that
// values only a damaged input holds are formatted too; checks nothing.
void ListStore(const VMultiData& store);

#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the key-tree targets: the text of a control message, as UTF-8. It is imported twice into
// a store that held another entry (JSON; XML both as bytes by its declaration and as the decoded
// text). Properties: a text that parses leaves "<formatImported>" and no "<errorMessage>"; one
// that does not leaves exactly the format and the error message; nothing of the old store stays;
// the second import gives what the first gave.
VFuzzOutcome FuzzKeyTreeJson(const std::uint8_t* data, std::size_t size);
VFuzzOutcome FuzzKeyTreeXml(const std::uint8_t* data, std::size_t size);

// The texts of the key-tree tests: arrays of one and two objects, repeated elements with
// attributes, blanks, a byte order mark, broken texts, a document type, CP1251 by its declaration.
std::vector<VFuzzSeed> MakeKeyTreeJsonSeeds();
std::vector<VFuzzSeed> MakeKeyTreeXmlSeeds();

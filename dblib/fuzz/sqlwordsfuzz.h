#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Reads the bytes as user SQL text: splits it into tokens and asks whether it would change the
// database when read. Properties: the tokens are non-empty and make up the text exactly; a
// refused text holds one of the refused words; the text inside a string literal (its quotes
// doubled) or after a line comment (one line) is never refused.
VFuzzOutcome FuzzSqlWords(const std::uint8_t* data, std::size_t size);

// Statements of report templates and chart layouts, allowed and refused, with the words in
// strings, quoted names and comments.
std::vector<VFuzzSeed> MakeSqlWordsSeeds();

#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the source-call target: the data type text of a graph of a chart layout (UTF-8,
// invalid bytes as U+FFFD), split into its source name and arguments. The text is the name, "(",
// the argument text and then nothing or ")" with no further ")" after it; the name holds no "(";
// the arguments are the argument text's pieces between commas, trimmed, none for no argument
// text; each reads as a finite number or raises the number parser's error. Or the text is
// refused with the located error "Неверная запись источника данных: <text> [file:line]". Any
// other exception, and a text that takes more than a second of processor time, break it.
VFuzzOutcome FuzzSourceCall(const std::uint8_t* data, std::size_t size);

// Data types of the layouts: sources with and without arguments, formulas, queries, empty and
// blank arguments, and texts with their brackets the wrong way round.
std::vector<VFuzzSeed> MakeSourceCallSeeds();

#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Input of the formula target: the text of a formula (UTF-8, invalid bytes as U+FFFD), evaluated
// over a short synthetic trip of 1000 frames with level, gauge, alignment and speed. A formula
// gives a result of one value per frame of the trip (none for «PARAMETER» of a parameter the trip
// lacks), or fails with one of the project's errors
// (VException, or a runtime error in the located form "text [file:line]") and leaves the output
// as it was; any other exception, and an input that takes more than a second of processor time, break it.
VFuzzOutcome FuzzFunctionParser(const std::uint8_t* data, std::size_t size);

// A call of every function of the language with arguments its checks take, the parameter itself,
// calls nested as deep as a formula may nest and one deeper, and formulas refused for an unknown
// function or parameter, a wrong argument count and a missing closing bracket.
std::vector<VFuzzSeed> MakeFunctionParserSeeds();

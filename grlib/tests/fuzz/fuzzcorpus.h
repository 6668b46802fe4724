#pragma once

#include "t6flib/fuzz/fuzzseeds.h"
#include "t6flib/fuzz/fuzztarget.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// The chart library's fuzz folder in the source tree.
const std::filesystem::path& GrlibFuzzFolder();

// The quoted tokens of a target's dictionary, escapes left as they are.
std::vector<std::string> ReadDictionaryTokens(const std::string& target);

// Replays `count` inputs, each one of the given inputs with three random edits (a dictionary
// token put in or a few bytes cut out), from a fixed seed; every broken property fails the
// test with the input. Gives the stages the inputs reached.
std::set<std::string> ReplayEditedInputs(VFuzzBody body, const std::vector<VFuzzSeed>& inputs,
                                         const std::vector<std::string>& tokens, unsigned seed, int count = 1000);

// Replays `count` texts from a fixed seed: every other one a run of up to twelve dictionary
// tokens, the others one of the saved inputs with a token put in or a few bytes cut out; every
// broken property fails the test with the text. Gives the stages the texts reached.
std::set<std::string> ReplayTokenTexts(VFuzzBody body, const std::vector<VFuzzSeed>& saved,
                                       const std::vector<std::string>& tokens, unsigned seed, int count = 2000);

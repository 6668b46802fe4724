/*
 * Helpers shared by the corpus tests: they locate the fuzz folder, read dictionary tokens and feed
 * generated texts to a fuzz body. Each replay function draws all its choices from one generator,
 * so adding or reordering a draw changes the later texts. Failures are recorded without stopping
 * the loop, and the caller gets the union of reached stages to compare.
 */
#include "grlib/tests/fuzz/fuzzcorpus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

const std::filesystem::path& GrlibFuzzFolder()
{
    static const std::filesystem::path folder = std::filesystem::path(SLEDIX_SOURCE_DIR) / "grlib" / "fuzz";
    return folder;
}

std::vector<std::string> ReadDictionaryTokens(const std::string& target)
{
    std::ifstream in(GrlibFuzzFolder() / "dictionaries" / (target + ".dict"));
    std::vector<std::string> tokens;
    // Keeps only lines that start and end with a quote: "<a>" gives <a>, while name="value" is
    // skipped. The size test comes first because front() needs a non-empty line.
    for (std::string line; std::getline(in, line);)
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"')
            tokens.push_back(line.substr(1, line.size() - 2));
    return tokens;
}

std::set<std::string> ReplayEditedInputs(VFuzzBody body, const std::vector<VFuzzSeed>& inputs,
                                         const std::vector<std::string>& tokens, unsigned seed, int count)
{
    std::mt19937 random(seed);
    // Both bounds are inclusive, hence size - 1; a size of 0 would wrap to the largest value, so
    // the lists must not be empty.
    auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    std::set<std::string> reached;
    for (int n = 0; n < count; ++n)
    {
        std::string text = inputs[pick(inputs.size())].bytes;
        for (int k = 0; k < 3; ++k)
        {
            // The extra position lets an edit land at the very end and keeps pick valid once
            // earlier edits have emptied the text.
            const std::size_t at = pick(text.size() + 1);
            // The cut asks for 0 to 3 bytes and erase stops at the end: at 4 in a 5-byte text, a
            // draw of 3 removes one byte.
            if (pick(2) == 0)
                text.insert(at, tokens[pick(tokens.size())]);
            else
                text.erase(at, pick(4));
        }
        const VFuzzOutcome outcome = ReplayFuzzInput(body, text);
        EXPECT_EQ(outcome.failure, "") << text;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    return reached;
}

std::set<std::string> ReplayTokenTexts(VFuzzBody body, const std::vector<VFuzzSeed>& saved,
                                       const std::vector<std::string>& tokens, unsigned seed, int count)
{
    std::mt19937 random(seed);
    auto pick = [&](std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random); };
    std::set<std::string> reached;
    for (int n = 0; n < count; ++n)
    {
        std::string text;
        // Even n builds a text from tokens alone; among the odd, n = 1, 5, 9 insert a token and n
        // = 3, 7, 11 cut bytes.
        if (n % 2 == 0)
        {
            for (std::size_t k = 1 + pick(12); k > 0; --k)
                text += tokens[pick(tokens.size())];
        }
        else
        {
            text = saved[pick(saved.size())].bytes;
            const std::size_t at = pick(text.size() + 1);
            if (n % 4 == 1)
                text.insert(at, tokens[pick(tokens.size())]);
            else
                text.erase(at, pick(4));
        }
        const VFuzzOutcome outcome = ReplayFuzzInput(body, text);
        EXPECT_EQ(outcome.failure, "") << text;
        reached.insert(outcome.reached.begin(), outcome.reached.end());
    }
    return reached;
}

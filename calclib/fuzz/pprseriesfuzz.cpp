/*
 * Reads the input as a run of length-prefixed answers through ReadPprSeriesAnswer and checks what
 * comes back against the raw bytes. One reader serves the whole input, so the place where an
 * answer ends decides where the next one starts. The loop stops at the end of the bytes, a
 * cut-off, a refusal or the first broken property, and RunCatchingEscapes wraps it.
 */
#include "calclib/fuzz/pprseriesfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/imagesource/pprdataclient.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::uint32_t Little(const std::uint8_t* at)
{
    // Each byte is widened before the shift, so a top byte of 0x80 or more cannot reach the sign
    // bit of an int.
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    VFuzzInputReader read(data, size);
    while (read.GetPosition() < size)
    {
        const std::size_t start = read.GetPosition();
        std::vector<std::uint32_t> words;
        try
        {
            words = ReadPprSeriesAnswer(std::ref(read));
        }
        catch (const VFuzzInputEnd&)
        {
            // The bytes may end inside the length itself, so this branch does not read the word at
            // start.
            outcome.reached.insert("cut off");
            return;
        }
        catch (const std::runtime_error& error)
        {
            const std::uint32_t length = Little(data + start);
            const std::string expected = "Неверная длина ответа сервера ППР: " + std::to_string(length);
            if (error.what() != expected)
                outcome.failure = std::string("an answer is refused with another text: ") + error.what();
            else if (length <= PPR_SERIES_MAX_ANSWER && length % 4 == 0)
                outcome.failure = "an answer of a sound length is refused";
            else if (read.GetPosition() != start + 4)
                outcome.failure = "a refused answer is read past its length";
            else
                outcome.reached.insert("refused");
            // After a refusal the start of a next answer is unknown, so the rest stays unread.
            return;
        }
        const std::uint32_t length = Little(data + start);
        if (length > PPR_SERIES_MAX_ANSWER || length % 4 != 0)
        {
            outcome.failure = "an answer of a length past the bound or of no whole value is accepted";
            return;
        }
        // A length of 8 at start 0 must give 2 words and leave the reader at 12.
        if (words.size() != length / 4 || read.GetPosition() != start + 4 + length)
        {
            outcome.failure = "an answer does not give one value per 4 bytes of its length";
            return;
        }
        for (std::size_t k = 0; k < words.size(); ++k)
        {
            if (words[k] != Little(data + start + 4 + 4 * k))
            {
                outcome.failure = "a value is not the little-endian word at its place";
                return;
            }
        }
        outcome.reached.insert(words.empty() ? "empty" : "values");
    }
}

} // namespace

VFuzzOutcome FuzzPprSeriesAnswer(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "rail-profile data series answer", data, size);
}

std::vector<VFuzzSeed> MakePprSeriesAnswerSeeds()
{
    // The length one value past the bound is still a multiple of 4, so only the bound can refuse
    // it; 6 is within the bound and fails only the whole-value test.
    return {{"two-answers", LengthPrefixedAnswer(8, 8) + LengthPrefixedAnswer(12, 12)},
            {"empty", LengthPrefixedAnswer(0, 0) + LengthPrefixedAnswer(4, 4)},
            {"longest", LengthPrefixedAnswer(PPR_SERIES_MAX_ANSWER, PPR_SERIES_MAX_ANSWER)},
            {"one-value-past", LengthPrefixedAnswer(PPR_SERIES_MAX_ANSWER + 4, 16)},
            {"no-whole-value", LengthPrefixedAnswer(6, 6)},
            {"four-gib", LengthPrefixedAnswer(0xffffffffu, 8)},
            {"cut-off", LengthPrefixedAnswer(400, 20)}};
}

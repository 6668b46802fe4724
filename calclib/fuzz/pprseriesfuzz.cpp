#include "calclib/fuzz/pprseriesfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/imagesource/pprdataclient.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Thrown by the reader when the input ends inside a read.
struct VInputEnd
{
};

std::uint32_t Little(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    std::size_t at = 0;
    const auto read = [&](void* buffer, std::size_t count) {
        if (size - at < count)
            throw VInputEnd();
        std::memcpy(buffer, data + at, count);
        at += count;
    };
    while (at < size)
    {
        const std::size_t start = at;
        std::vector<std::uint32_t> words;
        try
        {
            words = ReadPprSeriesAnswer(read);
        }
        catch (const VInputEnd&)
        {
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
            else if (at != start + 4)
                outcome.failure = "a refused answer is read past its length";
            else
                outcome.reached.insert("refused");
            return;
        }
        const std::uint32_t length = Little(data + start);
        if (length > PPR_SERIES_MAX_ANSWER || length % 4 != 0)
        {
            outcome.failure = "an answer of a length past the bound or of no whole value is accepted";
            return;
        }
        if (words.size() != length / 4 || at != start + 4 + length)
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

std::string Answer(std::uint32_t length, std::size_t valueBytes)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(length >> (8 * i)));
    for (std::size_t i = 0; i < valueBytes; ++i)
        bytes.push_back(static_cast<char>(i * 37 + 1));
    return bytes;
}

} // namespace

VFuzzOutcome FuzzPprSeriesAnswer(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "rail-profile data series answer", data, size);
}

std::vector<VFuzzSeed> MakePprSeriesAnswerSeeds()
{
    return {{"two-answers", Answer(8, 8) + Answer(12, 12)},
            {"empty", Answer(0, 0) + Answer(4, 4)},
            {"longest", Answer(PPR_SERIES_MAX_ANSWER, PPR_SERIES_MAX_ANSWER)},
            {"one-value-past", Answer(PPR_SERIES_MAX_ANSWER + 4, 16)},
            {"no-whole-value", Answer(6, 6)},
            {"four-gib", Answer(0xffffffffu, 8)},
            {"cut-off", Answer(400, 20)}};
}

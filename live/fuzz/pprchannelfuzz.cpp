#include "live/fuzz/pprchannelfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "live/processing/parametersourceppr.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Thrown by the reader when the input ends inside a read.
struct VInputEnd
{
};

std::uint32_t Little(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    std::size_t at = 0;
    std::size_t largestRead = 0;
    const auto read = [&](void* buffer, std::size_t count) {
        largestRead = std::max(largestRead, count);
        if (size - at < count)
            throw VInputEnd();
        std::memcpy(buffer, data + at, count);
        at += count;
    };
    while (at < size)
    {
        const std::size_t start = at;
        std::deque<float> values;
        try
        {
            values = ReadPprChannelAnswer(read);
        }
        catch (const VInputEnd&)
        {
            outcome.reached.insert("cut off");
            return;
        }
        catch (const std::runtime_error& error)
        {
            const std::uint32_t length = Little(data + start);
            const std::string expected =
                length == 0 ? "Нет данных ППР [" : "Неверная длина ответа сервера ППР: " + std::to_string(length) + " [";
            if (!StartsWith(error.what(), expected))
                outcome.failure = std::string("an answer is refused with another text: ") + error.what();
            else if (length != 0 && length <= PPR_CHANNEL_MAX_ANSWER)
                outcome.failure = "an answer of a sound count is refused";
            else if (at != start + 4)
                outcome.failure = "a refused answer is read past its count";
            else
                outcome.reached.insert(length == 0 ? "no data" : "refused");
            return;
        }
        if (largestRead > PPR_ANSWER_PIECE)
        {
            outcome.failure = "an answer is read in a piece larger than 64 KiB";
            return;
        }
        const std::uint32_t length = Little(data + start);
        if (length == 0 || length > PPR_CHANNEL_MAX_ANSWER)
        {
            outcome.failure = "an answer of no values or past the bound is accepted";
            return;
        }
        if (values.size() != length / 4 || at != start + 4 + length)
        {
            outcome.failure = "an answer does not give one value per whole 4 bytes of its count";
            return;
        }
        for (std::size_t k = 0; k < values.size(); ++k)
        {
            if (std::bit_cast<std::uint32_t>(values[k]) != Little(data + start + 4 + 4 * k))
            {
                outcome.failure = "a value is not the little-endian word at its place";
                return;
            }
        }
        outcome.reached.insert(length % 4 == 0 ? "values" : "values with trailing bytes");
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

VFuzzOutcome FuzzPprChannelAnswer(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "rail-profile channel answer", data, size);
}

std::vector<VFuzzSeed> MakePprChannelAnswerSeeds()
{
    return {{"two-answers", Answer(8, 8) + Answer(14, 14)},
            {"no-data", Answer(4, 4) + Answer(0, 0)},
            {"one-past-the-bound", Answer(PPR_CHANNEL_MAX_ANSWER + 1, 16)},
            {"four-gib", Answer(0xffffffffu, 8)},
            {"two-pieces", Answer(PPR_ANSWER_PIECE + 8, PPR_ANSWER_PIECE + 8)},
            {"cut-off", Answer(400, 20)}};
}

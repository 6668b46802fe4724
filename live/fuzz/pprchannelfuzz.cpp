/*
 * Reads the input as a run of rail-profile channel answers and checks each against the raw bytes
 * it came from. One reader carries the position through the loop in Run, so an answer begins where
 * the one before it ended. The start kept before each read lets the checks decode the count again,
 * apart from the code under test. The first answer that is cut off, refused or wrong ends the run.
 */
#include "live/fuzz/pprchannelfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/imagesource/imagesource.h"
#include "calclib/imagesource/pprdataclient.h"
#include "live/processing/parametersourceppr.h"

#include <boost/endian/conversion.hpp>

#include <bit>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

// A text shorter than the prefix gives false: compare cuts its range to the length of the text and
// does not throw.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    VInputReader read(data, size);
    while (!read.AtEnd())
    {
        const std::size_t start = read.At();
        std::deque<float> values;
        try
        {
            // The length through the live client's own check, as the stage reads it.
            values = ReadPprChannelAnswer([&] { return ReadPprAnswerLength(std::ref(read)); }, std::ref(read));
        }
        catch (const VInputEnd&)
        {
            // Bytes that end inside an answer are an ordinary end of input, so this is marked as
            // reached and not as a failure.
            outcome.reached.insert("cut off");
            return;
        }
        catch (const std::runtime_error& error)
        {
            const std::uint32_t length = boost::endian::load_little_u32(data + start);
            // Compared up to the opening bracket; what the message has after it is left open. A
            // count of 4294967295 expects "Неверная длина ответа сервера ППР: 4294967295 [".
            const std::string expected =
                length == 0 ? "Нет данных ППР [" : "Неверная длина ответа сервера ППР: " + std::to_string(length) + " [";
            if (!StartsWith(error.what(), expected))
                outcome.failure = std::string("an answer is refused with another text: ") + error.what();
            else if (length != 0 && length <= VTripImageSource::MAX_PICTURE_SIZE)
                outcome.failure = "an answer of a sound count is refused";
            else if (read.At() != start + 4)
                outcome.failure = "a refused answer is read past its count";
            else
                outcome.reached.insert(length == 0 ? "no data" : "refused");
            return;
        }
        if (read.GetLargestRead() > PPR_ANSWER_PIECE)
        {
            outcome.failure = "an answer is read in a piece larger than 64 KiB";
            return;
        }
        const std::uint32_t length = boost::endian::load_little_u32(data + start);
        if (length == 0 || length > VTripImageSource::MAX_PICTURE_SIZE)
        {
            outcome.failure = "an answer of no values or past the bound is accepted";
            return;
        }
        // The division rounds down while the position moves by the whole count: 14 bytes give 3
        // values and end at start + 18, so the next count is looked for behind the 2 trailing
        // bytes.
        if (values.size() != length / 4 || read.At() != start + 4 + length)
        {
            outcome.failure = "an answer does not give one value per whole 4 bytes of its count";
            return;
        }
        for (std::size_t k = 0; k < values.size(); ++k)
        {
            // Bits are compared, not floats: a NaN differs from itself, and 0 equals -0.
            if (std::bit_cast<std::uint32_t>(values[k]) != boost::endian::load_little_u32(data + start + 4 + 4 * k))
            {
                outcome.failure = "a value is not the little-endian word at its place";
                return;
            }
        }
        outcome.reached.insert(length % 4 == 0 ? "values" : "values with trailing bytes");
    }
}

} // namespace

VFuzzOutcome FuzzPprChannelAnswer(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "rail-profile channel answer", data, size);
}

std::vector<VFuzzSeed> MakePprChannelAnswerSeeds()
{
    // The answer of no values follows an accepted one, so its refusal is checked at a start other
    // than 0.
    return {{"two-answers", LengthPrefixedAnswer(8, 8) + LengthPrefixedAnswer(14, 14)},
            {"no-data", LengthPrefixedAnswer(4, 4) + LengthPrefixedAnswer(0, 0)},
            {"one-past-the-bound", LengthPrefixedAnswer(std::uint32_t(VTripImageSource::MAX_PICTURE_SIZE + 1), 16)},
            {"four-gib", LengthPrefixedAnswer(0xffffffffu, 8)},
            {"two-pieces", LengthPrefixedAnswer(std::uint32_t(PPR_ANSWER_PIECE + 8), PPR_ANSWER_PIECE + 8)},
            {"cut-off", LengthPrefixedAnswer(400, 20)}};
}

/*
 * Reads the input as a run of picture answers and holds each result against the input bytes it
 * came from. The reader is the byte source that ReadPictureAnswer draws on, and its position
 * before and after a call shows how much was taken. Input that runs out or a refused answer ends
 * the run; a picture or a missing one lets the loop go on to the next answer.
 */
#include "calclib/fuzz/pictureanswerfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/imagesource/imagesource.h"

#include <functional>
#include <stdexcept>
#include <string>

namespace {

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    VInputReader read(data, size);
    while (!read.AtEnd())
    {
        const std::size_t start = read.At();
        std::string bytes;
        bool found = false;
        try
        {
            // Passed by reference so that the position moves in this reader. With a copy, At()
            // would stand still here and the loop would not advance.
            found = ReadPictureAnswer(std::ref(read), bytes);
        }
        catch (const VInputEnd&)
        {
            outcome.reached.insert("cut off");
            return;
        }
        catch (const std::runtime_error& error)
        {
            const std::uint32_t length = LittleU32(data + start);
            const std::string expected =
                "Сервер сообщил недопустимый размер изображения: " + std::to_string(length) + " байт [";
            // Tests the start of the text alone; what follows the bracket is free.
            if (std::string(error.what()).rfind(expected, 0) != 0)
                outcome.failure = std::string("an answer is refused with another text: ") + error.what();
            else if (length <= VTripImageSource::MAX_PICTURE_SIZE)
                outcome.failure = "a picture of a sound size is refused";
            else if (read.At() != start + 4)
                outcome.failure = "a refused answer is read past its size";
            else
                outcome.reached.insert("refused");
            return;
        }
        const std::uint32_t length = LittleU32(data + start);
        if (length > VTripImageSource::MAX_PICTURE_SIZE)
        {
            outcome.failure = "a picture past the bound is accepted";
            return;
        }
        // A size of 5 at position 0 must give found, 5 bytes and position 9; a size of 0 must give
        // not found, no bytes and position 4.
        if (found != (length != 0) || bytes.size() != length || read.At() != start + 4 + length)
        {
            outcome.failure = "an answer does not give exactly the bytes of its size";
            return;
        }
        // The check above has shown that the reader passed these length bytes, so they lie within
        // the input.
        if (bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data + start + 4), length) != 0)
        {
            outcome.failure = "a picture's bytes are not those that follow its size";
            return;
        }
        outcome.reached.insert(found ? "picture" : "missing");
    }
}

} // namespace

VFuzzOutcome FuzzPictureAnswer(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "picture answer", data, size);
}

std::vector<VFuzzSeed> MakePictureAnswerSeeds()
{
    // In the seeds the first number is the size announced and the second the bytes that follow;
    // cut-off announces 400 and brings 20.
    const auto bound = static_cast<std::uint32_t>(VTripImageSource::MAX_PICTURE_SIZE);
    return {{"two-pictures", LengthPrefixedAnswer(5, 5) + LengthPrefixedAnswer(12, 12)},
            {"missing-between", LengthPrefixedAnswer(3, 3) + LengthPrefixedAnswer(0, 0) + LengthPrefixedAnswer(4, 4)},
            {"one-byte-past", LengthPrefixedAnswer(bound + 1, 16)},
            {"four-gib", LengthPrefixedAnswer(0xffffffffu, 8)},
            {"cut-off", LengthPrefixedAnswer(400, 20)}};
}

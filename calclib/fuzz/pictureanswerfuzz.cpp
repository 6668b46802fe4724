#include "calclib/fuzz/pictureanswerfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/imagesource/imagesource.h"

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
        std::string bytes;
        bool found = false;
        try
        {
            found = ReadPictureAnswer(read, bytes);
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
                "Сервер сообщил недопустимый размер изображения: " + std::to_string(length) + " байт [";
            if (std::string(error.what()).rfind(expected, 0) != 0)
                outcome.failure = std::string("an answer is refused with another text: ") + error.what();
            else if (length <= VTripImageSource::MAX_PICTURE_SIZE)
                outcome.failure = "a picture of a sound size is refused";
            else if (at != start + 4)
                outcome.failure = "a refused answer is read past its size";
            else
                outcome.reached.insert("refused");
            return;
        }
        const std::uint32_t length = Little(data + start);
        if (length > VTripImageSource::MAX_PICTURE_SIZE)
        {
            outcome.failure = "a picture past the bound is accepted";
            return;
        }
        if (found != (length != 0) || bytes.size() != length || at != start + 4 + length)
        {
            outcome.failure = "an answer does not give exactly the bytes of its size";
            return;
        }
        if (bytes.compare(0, bytes.size(), reinterpret_cast<const char*>(data + start + 4), length) != 0)
        {
            outcome.failure = "a picture's bytes are not those that follow its size";
            return;
        }
        outcome.reached.insert(found ? "picture" : "missing");
    }
}

std::string Answer(std::uint32_t length, std::size_t pictureBytes)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(length >> (8 * i)));
    for (std::size_t i = 0; i < pictureBytes; ++i)
        bytes.push_back(static_cast<char>(i * 37 + 1));
    return bytes;
}

} // namespace

VFuzzOutcome FuzzPictureAnswer(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "picture answer", data, size);
}

std::vector<VFuzzSeed> MakePictureAnswerSeeds()
{
    const auto bound = static_cast<std::uint32_t>(VTripImageSource::MAX_PICTURE_SIZE);
    return {{"two-pictures", Answer(5, 5) + Answer(12, 12)},
            {"missing-between", Answer(3, 3) + Answer(0, 0) + Answer(4, 4)},
            {"one-byte-past", Answer(bound + 1, 16)},
            {"four-gib", Answer(0xffffffffu, 8)},
            {"cut-off", Answer(400, 20)}};
}

/*
 * Plays a server's answer from a memory buffer into ReadAvikonAnswer and judges what comes back.
 * Run picks the command from the first byte and hands over a reader that walks the remaining
 * bytes. The outcome is then a cut-off, a refusal with a known text or an accepted answer, and
 * pictures are also compared with the input. Answer builds the seeds in the same layout.
 */
#include "calclib/fuzz/avikonanswerfuzz.h"

#include "calclib/fuzz/fuzzbodies.h"
#include "calclib/imagesource/avikonanswer.h"

#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>

#include <cstring>
#include <string>

namespace {

// Run indexes this by the first byte modulo 6, so the order gives the seeds their command numbers:
// 4 is GFRM, and so is 10.
const char* const COMMANDS[] = {"SSET", "SBEG", "SEND", "FMRK", "GFRM", "NFRM"};

bool StartsWith(const std::wstring& text, const std::wstring& head)
{
    return text.rfind(head, 0) == 0;
}

void Run(const std::uint8_t* data, std::size_t size, VFuzzOutcome& outcome)
{
    if (size < 1)
        return;
    const std::string command = COMMANDS[data[0] % 6];
    std::size_t at = 1;
    const VReadBytes read = [&](void* target, std::size_t count) {
        // The position does not pass size, so the subtraction cannot wrap; a short read throws
        // before it copies or advances.
        if (size - at < count)
            throw boost::system::system_error(boost::asio::error::eof, "read");
        std::memcpy(target, data + at, count);
        at += count;
    };
    VAvikonAnswer answer;
    std::wstring wrong;
    try
    {
        wrong = ReadAvikonAnswer(command, read, answer);
    }
    catch (const boost::system::system_error&)
    {
        outcome.reached.insert("cut off");
        return;
    }
    if (!wrong.empty())
    {
        if (!StartsWith(wrong, L"Сервер вернул ошибку ") && !StartsWith(wrong, L"Некорректный ответ (") &&
            !StartsWith(wrong, L"Недопустимый размер изображения ("))
            outcome.failure = "an answer is refused with another text";
        else if (!answer.picture.empty())
            outcome.failure = "a refused answer leaves a picture";
        else
            outcome.reached.insert("refused");
        return;
    }
    if (command == "GFRM" || command == "NFRM")
    {
        // The picture starts at 14, after the command byte and fields of 4, 1, 4 and 4 bytes. With
        // five picture bytes the position must be 19, which also keeps memcmp inside the input.
        if (answer.picture.size() > AVIKON_MAX_PICTURE || at != 14 + answer.picture.size() ||
            (!answer.picture.empty() && std::memcmp(answer.picture.data(), data + 14, answer.picture.size()) != 0))
        {
            outcome.failure = "the picture is not the bytes its size announced";
            return;
        }
        outcome.reached.insert("picture");
        return;
    }
    outcome.reached.insert("accepted");
}

std::string Answer(std::uint8_t command, std::initializer_list<std::pair<std::uint32_t, std::size_t>> fields,
                   const std::string& tail = std::string())
{
    std::string bytes(1, static_cast<char>(command));
    // Fields go out low byte first: {500, 4} becomes F4 01 00 00.
    for (const auto& [value, width] : fields)
        for (std::size_t i = 0; i < width; ++i)
            bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes + tail;
}

} // namespace

VFuzzOutcome FuzzAvikonAnswer(const std::uint8_t* data, std::size_t size)
{
    return RunCatchingEscapes(Run, "flaw-detector answer", data, size);
}

std::vector<VFuzzSeed> MakeAvikonAnswerSeeds()
{
    // For a picture the first field is 13, the width of the fixed fields with itself included (4 +
    // 1 + 4 + 4); the short one says 12.
    return {{"session-start", Answer(1, {{8, 4}, {0xFFFFFFFBu, 4}})},
            {"found-frame", Answer(3, {{9, 4}, {2, 1}, {500, 4}})},
            {"picture", Answer(4, {{13, 4}, {2, 1}, {500, 4}, {5, 4}}, "JPEG!")},
            {"empty-picture", Answer(5, {{13, 4}, {2, 1}, {501, 4}, {0, 4}})},
            {"error-code", Answer(0, {{0xFFFFFFFAu, 4}})},
            {"short-first-field", Answer(4, {{12, 4}})},
            {"past-the-cap", Answer(4, {{13, 4}, {2, 1}, {500, 4}, {0xFFFFFFF0u, 4}})},
            {"cut-off", Answer(4, {{13, 4}, {2, 1}, {500, 4}, {100, 4}}, "JPEG")}};
}

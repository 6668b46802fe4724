/*
 * Takes one server answer from a byte reader, field after field, with the command deciding which
 * fields follow. The first field is either an error code or the answer's size, and the remaining
 * fields are read only if it is acceptable. Each command returns as soon as its last field has
 * been read, so the order of the branches follows the layout of the answers.
 */
#include "calclib/imagesource/avikonanswer.h"

#include <map>

namespace {

std::uint32_t Little(const std::uint8_t* bytes, std::size_t size)
{
    std::uint32_t value = 0;
    // The lowest byte comes first: FA FF FF FF becomes 0xFFFFFFFA, which the caller's signed cast
    // turns into -6.
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint32_t(bytes[i]) << (8 * i);
    return value;
}

std::uint32_t ReadUint32(const VReadBytes& read)
{
    std::uint8_t bytes[4] = {};
    read(bytes, sizeof(bytes));
    return Little(bytes, sizeof(bytes));
}

// The fixed answer sizes, the first field included; SSET has none (its first field is the answer).
const std::map<std::string, std::int32_t>& FixedSizes()
{
    // The sizes add up from the fields: 4 for the first field and 4 for a value make 8; with a
    // channel byte and a frame number it is 9, and a picture size makes 13.
    static const std::map<std::string, std::int32_t> sizes = {
        {"SBEG", 8}, {"SEND", 8}, {"FMRK", 9}, {"GFRM", 13}, {"NFRM", 13}};
    return sizes;
}

} // namespace

std::wstring AvikonErrorName(std::int32_t code)
{
    switch (code)
    {
    case -1:
        return L"UNKNOWN_COMMAND";
    case -5:
        return L"SET_REQUIRED";
    case -6:
        return L"DATA_NOT_FOUND";
    case -7:
        return L"WRONG_REQUEST";
    case -10:
        return L"INTERNAL";
    default:
        return L"GENERIC";
    }
}

std::wstring ReadAvikonAnswer(const std::string& command, const VReadBytes& read, VAvikonAnswer& answer)
{
    answer.picture.clear();
    const auto first = static_cast<std::int32_t>(ReadUint32(read));
    const auto fixed = FixedSizes().find(command);
    // A listed command accepts its fixed size or more, while SSET accepts exactly 0. For GFRM, 12
    // is too short and 13 is an answer with an empty picture.
    const bool bad = fixed == FixedSizes().end() ? first != 0 : first < fixed->second;
    if (bad)
    {
        if (first < 0)
            return L"Сервер вернул ошибку " + AvikonErrorName(first) + L" (" + std::to_wstring(first) + L")";
        return L"Некорректный ответ (" + std::to_wstring(first) + L" байт)";
    }
    if (command == "SBEG" || command == "SEND")
    {
        answer.value = static_cast<std::int32_t>(ReadUint32(read));
        return std::wstring();
    }
    if (command == "SSET")
        return std::wstring();
    std::uint8_t channel = 0;
    read(&channel, 1);
    answer.channel = channel;
    answer.frame = ReadUint32(read);
    if (command == "FMRK")
        return std::wstring();
    const std::uint32_t size = ReadUint32(read);
    if (size > AVIKON_MAX_PICTURE)
        return L"Недопустимый размер изображения (" + std::to_wstring(size) + L" байт)";
    std::vector<std::uint8_t> picture(size);
    if (size != 0)
        read(picture.data(), picture.size());
    // The picture is handed over only after it has been read whole; if the reader throws,
    // answer.picture stays empty.
    answer.picture = std::move(picture);
    return std::wstring();
}

#include "dblib/services/backupinfo.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace
{

enum class VValueKind
{
    Text,
    Number,
};

struct VAttributeLine
{
    const char* caption;
    VValueKind kind;
};

// The caption of an attribute by its type (1 to 8); other types are not shown.
const VAttributeLine* FindAttributeLine(unsigned char type)
{
    static const VAttributeLine lines[] = {
        {"Дата резервного копирования: ", VValueKind::Text},
        {"Версия бэкапа: ", VValueKind::Number},
        {"Версия ОС: ", VValueKind::Text},
        {"Сжатие: ", VValueKind::Number},
        {"Переносимость: ", VValueKind::Number},
        {"Размер блока: ", VValueKind::Number},
        {"Файл БД: ", VValueKind::Text},
        {"Backup volume: ", VValueKind::Number},
    };
    return type >= 1 && type <= 8 ? &lines[type - 1] : nullptr;
}

// A little-endian number of unsigned bytes kept as a 32-bit integer: bytes past the fourth add
// nothing.
std::int32_t ReadNumber(const std::string& value)
{
    std::uint32_t number = 0;
    for (std::size_t i = 0; i < value.size() && i < 4; ++i)
        number |= static_cast<std::uint32_t>(static_cast<unsigned char>(value[i])) << (8 * i);
    return static_cast<std::int32_t>(number);
}

// The value bytes as text up to a NUL, in whatever code page the server wrote them, made valid
// UTF-8 so that the description always shows; a control character becomes a blank, so that a
// value never makes a line of its own.
std::string ReadText(const std::string& value)
{
    std::wstring text = DecodeToWString(value.substr(0, value.find('\0')));
    std::replace_if(
        text.begin(), text.end(), [](wchar_t c) { return c < L' ' || (c >= 0x7F && c < 0xA0); }, L' ');
    return WStringToUtf8(text);
}

} // namespace

std::string NotABackupText(const std::string& name)
{
    return "Файл " + name + " не является резервной копией Firebird: сведения выводятся только о резервных копиях "
                            "(*.fbk, *.gbk).";
}

std::string DescribeBackupHeader(std::istream& input, const std::string& name)
{
    char record = 0;
    if (!input.get(record))
        return "Файл пуст.";
    if (record != 0)
        return NotABackupText(name);
    std::string description;
    for (;;)
    {
        char type = 0;
        char length = 0;
        if (!input.get(type) || type == 0 || !input.get(length))
            return description;
        std::string value(static_cast<unsigned char>(length), '\0');
        if (!input.read(value.data(), static_cast<std::streamsize>(value.size())))
            return description;
        const VAttributeLine* line = FindAttributeLine(static_cast<unsigned char>(type));
        if (!line)
            continue;
        description += line->caption;
        description += line->kind == VValueKind::Text ? ReadText(value) : std::to_string(ReadNumber(value));
        description += "\n";
    }
}

std::string ReadBackupInfo(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw VSimpleException(L"Не удалось открыть файл резервной копии.", Utf8ToWString(path), V_SOURCE);
    return DescribeBackupHeader(file, path);
}

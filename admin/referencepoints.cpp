/*
 * Reads plane points from delimited text in two stages: the file is loaded whole into one string,
 * then cut into lines and fields that are views into it. A line with another number of fields is
 * passed over, but a bad coordinate in a six-field line ends the parse by exception, so a caller
 * gets the full list or none. Nothing is kept between calls.
 */
#include "admin/referencepoints.h"

#include "baselib/core/exception.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace {

constexpr std::size_t POINT_FIELDS = 6;

std::optional<double> ReadCoordinate(std::string_view field)
{
    // from_chars takes a leading minus but no plus, so one plus is dropped here: "+1.5" reads as
    // 1.5, while "+-1.5" keeps its plus and is refused.
    if (field.size() > 1 && field.front() == '+' && field[1] != '-')
        field.remove_prefix(1);
    double value = 0;
    const char* end = field.data() + field.size();
    const auto [last, error] = std::from_chars(field.data(), end, value, std::chars_format::general);
    if (field.empty() || error != std::errc() || last != end)
        return std::nullopt;
    return value;
}

} // namespace

std::vector<VPlanePoint> ParseReferencePoints(std::string_view text)
{
    std::vector<VPlanePoint> points;
    std::size_t lineNumber = 0;
    while (!text.empty())
    {
        const std::size_t feed = text.find('\n');
        const std::string_view line = text.substr(0, feed);
        // A last line without a feed takes the rest of the text; npos + 1 would wrap to 0 and the
        // loop would not end.
        text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
        ++lineNumber;

        std::vector<std::string_view> fields;
        for (std::size_t from = 0;;)
        {
            const std::size_t separator = line.find(';', from);
            fields.push_back(line.substr(from, separator == std::string_view::npos ? line.npos : separator - from));
            // Cutting stops at a seventh field, which already rules the line out. Empty fields
            // count: "1;2;;;;" has six.
            if (separator == std::string_view::npos || fields.size() > POINT_FIELDS)
                break;
            from = separator + 1;
        }
        if (fields.size() != POINT_FIELDS)
            continue;
        const std::optional<double> x = ReadCoordinate(fields[0]);
        const std::optional<double> y = ReadCoordinate(fields[1]);
        if (!x || !y)
            throw VSimpleException(
                (ClassicFormat(L"Строка %1% файла эталонных точек: координаты не являются числами") % lineNumber)
                    .str(),
                Cp1251ToWString(std::string(line)), V_SOURCE);
        points.push_back({*x, *y});
    }
    return points;
}

std::vector<VPlanePoint> ReadReferencePoints(const std::wstring& path)
{
    std::error_code error;
    std::ifstream file;
    // A directory or missing path leaves the stream closed, which the check below reports; an
    // empty regular file passes and gives no points.
    if (std::filesystem::is_regular_file(ToFsPath(path), error))
        file.open(ToFsPath(path), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.is_open() || file.bad())
        throw VSimpleException(L"Не удалось прочитать файл эталонных точек", path, V_SOURCE);
    return ParseReferencePoints(bytes);
}

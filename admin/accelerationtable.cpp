/*
 * Turns the bytes of a delimited text file into typed rows and a tally of the lines left out.
 * ReadAccelerationTable loads the whole file and hands it to ParseAccelerationTable, which cuts it
 * into lines; ParseLine cuts a line into fields, and ParseRow converts the used ones. Fields are
 * views into the bytes, while the rows hold numbers, so the table outlives the buffer.
 */
#include "admin/accelerationtable.h"

#include "baselib/platform/fspath.h"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// A whole field as a number of the type; an empty field is 0.
template <class T>
bool ParseField(std::string_view field, T& value)
{
    // Set first because from_chars leaves the value untouched on failure and an empty field
    // returns at once.
    value = T();
    if (field.empty())
        return true;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    // The stop position must be the end of the field: "12.5" in an integer column stops at the
    // point and is refused.
    if (error != std::errc() || stop != end)
        return false;
    // from_chars reads "inf" and "nan" as numbers, so they are refused here.
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(value);
    return true;
}

// The row of a line of at least ACCELERATION_FIELDS fields; false when a used field is bad.
bool ParseRow(const std::array<std::string_view, ACCELERATION_FIELDS>& fields, VAccelerationRow& row)
{
    return ParseField(fields[10], row.speed) && ParseField(fields[9], row.sdaz) && ParseField(fields[8], row.sday) &&
           ParseField(fields[7], row.sdax) && ParseField(fields[6], row.az) && ParseField(fields[5], row.ay) &&
           ParseField(fields[4], row.ax) && ParseField(fields[3], row.metre) && ParseField(fields[2], row.km);
}

void ParseLine(std::string_view line, std::size_t number, VAccelerationTable& table)
{
    std::array<std::string_view, ACCELERATION_FIELDS> fields;
    std::size_t count = 0;
    std::size_t begin = 0;
    while (count < ACCELERATION_FIELDS)
    {
        const std::size_t end = line.find_first_of(",\t", begin);
        fields[count++] = line.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (end == std::string_view::npos)
            break;
        // After a trailing separator begin equals the line's length; substr accepts that and
        // yields an empty last field.
        begin = end + 1;
    }
    if (count < ACCELERATION_FIELDS)
    {
        ++table.shortLines;
        return;
    }
    VAccelerationRow row;
    if (ParseRow(fields, row))
        table.rows.push_back(row);
    else
        table.badLines.push_back(number);
}

} // namespace

VAccelerationTable ParseAccelerationTable(std::string_view bytes)
{
    VAccelerationTable table;
    std::size_t number = 0;
    while (!bytes.empty())
    {
        // A final LF adds no extra line: "h\n1\n" is two lines.
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (++number > 1)
            ParseLine(line, number, table);
    }
    return table;
}

std::optional<VAccelerationTable> ReadAccelerationTable(const std::wstring& path, std::wstring& error)
{
    const std::filesystem::path file = ToFsPath(path);
    std::error_code ignored;
    std::ifstream in;
    // A folder or a missing path leaves the stream closed, so both end in the message below.
    if (std::filesystem::is_regular_file(file, ignored))
        in.open(file, std::ios::binary);
    if (!in.is_open())
    {
        error = L"Не удалось открыть файл " + path;
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 1 << 16> buffer;
    // The last block is usually short: read then fails but gcount is above 0, so its bytes are
    // still appended.
    while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0)
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    // Reaching the end sets only the eof and fail bits; the bad bit means a real read error.
    if (in.bad())
    {
        error = L"Не удалось прочитать файл " + path;
        return std::nullopt;
    }
    return ParseAccelerationTable(bytes);
}

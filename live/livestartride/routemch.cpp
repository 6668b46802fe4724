/*
 * Turns a route into the bytes of an MCH file and back, and wraps both directions in file dialogs
 * and message boxes. Saving formats the whole route in memory before the file is touched. Reading
 * splits the bytes into lines and fields, looks for way entries with the line's codes and resolves
 * the two point keys among an entry's points. A line that cannot be placed is reported and
 * skipped, while a wrong field count ends the reading.
 */
#include "live/livestartride/routemch.h"

#include "baselib/platform/atomicfile.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "uilib/dialogs/filechooser.h"
#include "uilib/messages/messagebox.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

const std::wstring MCH_NOT_A_ROUTE_FILE = L"Выбранный файл не является файлом маршрута";

namespace {

const char* const HEADER = "MARCHROUTE";
const char* const LINE_END = "\r\n";
constexpr std::size_t FIELD_COUNT = 12;
const std::wstring FILE_TYPES = L"*.MCH|*.MCH";

// Truncated toward zero and held within the 32-bit range the reader reads back.
std::int32_t WholeMetres(float m)
{
    constexpr float limit = 2147483520.0f; // the greatest float below 2^31
    // The negated comparison also catches NaN, which is not below zero either and so becomes 0.
    // Metres at or below the negative limit become -2147483520.
    if (!(m > -limit))
        return m < 0 ? -static_cast<std::int32_t>(limit) : 0;
    // 345.9 gives 345 and -345.9 gives -345. The limit is tested before the cast, because
    // converting a float outside the integer's range is undefined.
    return m >= limit ? static_cast<std::int32_t>(limit) : static_cast<std::int32_t>(std::trunc(m));
}

std::wstring Number(std::int32_t value)
{
    return std::to_wstring(value);
}

// The format has no quoting, so a separator inside a name would shift the fields after it and a
// line break would split the line.
bool Writable(const std::wstring& text)
{
    return text.find_first_of(L";\r\n") == std::wstring::npos;
}

// Empty lines in the middle are kept, so that a line's index still tells its place in the file; a
// line end at the very end adds no empty line. "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size())
    {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// Gives one field more than there are separators: "a;;b" gives three with an empty middle one, and
// an empty line gives one empty field.
std::vector<std::wstring> SplitFields(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = line.find(L';', start);
        fields.push_back(line.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            return fields;
        start = end + 1;
    }
}

// A field that is wholly a decimal integer of 32 bits.
std::optional<std::int32_t> WholeInteger(const std::wstring& field)
{
    int value = 0;
    if (!TryParseInt(field, value))
        return std::nullopt;
    return value;
}

// One section line, with the coordinates of fields 4 to 7 parsed into numbers. Start() and End()
// put 0 in place of a number that did not parse, so StartWhole() and EndWhole() must be asked
// where the coordinate itself is to be used.
struct VMchLine
{
    std::vector<std::wstring> fields;
    std::optional<std::int32_t> numbers[4];

    VWayCoord Start() const { return VWayCoord(numbers[0].value_or(0), static_cast<float>(numbers[1].value_or(0))); }
    VWayCoord End() const { return VWayCoord(numbers[2].value_or(0), static_cast<float>(numbers[3].value_or(0))); }
    bool StartWhole() const { return numbers[0] && numbers[1]; }
    bool EndWhole() const { return numbers[2] && numbers[3]; }
};

// The way's point is truncated as it was when written: a switch at 12 km 345.7 m was saved as 345
// and still matches.
bool AtWrittenPlace(const VWayPoint& point, const VWayCoord& written)
{
    return point.coord.km == written.km && static_cast<float>(WholeMetres(point.coord.m)) == written.m;
}

// The point of the entry that the key names at the written coordinate; null when there is none.
std::shared_ptr<VWayPoint> FindPoint(const VDirWayEntry& entry, const std::wstring& key, const VWayCoord& written)
{
    // The first switch at the written coordinate, kept in case no switch there has the exact key.
    std::shared_ptr<VWayPoint> switchHere;
    for (const auto& point : entry.points)
    {
        if (point->kind == WAY_POINT_SWITCH)
        {
            if (point->GetTag() == key && AtWrittenPlace(*point, written))
                return point;
            if (!switchHere && AtWrittenPlace(*point, written))
                switchHere = point;
        }
        else if (point->GetTag() == key)
            return point;
    }
    // The fallback is for switch keys alone; a key of another kind that was not found gives null,
    // even with a switch at the place.
    return key.rfind(L"<Стрелка/", 0) == 0 ? switchHere : nullptr;
}

// The section of the line on the entry, or nothing; a free point takes the line's coordinates
// only when the section is made.
std::optional<VLiveRouteFragment> MakeSection(const VDirWayEntry& entry, const VMchLine& line)
{
    // Both ends must lie on this entry before its points are searched. The keys are fields 9 and
    // 11, each behind its binding in 8 and 10.
    if (!entry.Covers(line.Start()) || !entry.Covers(line.End()))
        return std::nullopt;
    const auto start = FindPoint(entry, line.fields[9], line.Start());
    const auto end = FindPoint(entry, line.fields[11], line.End());
    if (!start || !end || start->kind == WAY_POINT_NONE || end->kind == WAY_POINT_NONE)
        return std::nullopt;
    // Metres that are no whole number cannot place a free point.
    if ((start->kind == WAY_POINT_USER && !line.StartWhole()) || (end->kind == WAY_POINT_USER && !line.EndWhole()))
        return std::nullopt;
    // This changes the entry's own shared point, so it waits until nothing more can refuse the
    // line.
    if (start->kind == WAY_POINT_USER)
        start->coord = line.Start();
    if (end->kind == WAY_POINT_USER)
        end->coord = line.End();
    return VLiveRouteFragment(entry.way, start, end);
}

// Uses the raw field texts, so a number that did not parse is shown as it stands in the file. The
// line must have its full field count, as the fields are indexed without a test. wayKnown picks
// the reason: the codes matched an entry but no section fitted, or no entry had them.
std::wstring RefusedLine(std::size_t number, const VMchLine& line, bool wayKnown)
{
    const auto& f = line.fields;
    return L"Участок #" + std::to_wstring(number) + L" (" + f[0] + L"-" + f[1] + L"; " + f[4] + L"." + f[5] + L" - " +
           f[6] + L"." + f[7] + L") не добавлен в маршрут.\n\n" +
           (wayKnown ? L"Участок маршрута не укладывается в пределы участка пути." : L"Неизвестные направление-путь.");
}

void ShowRefusal(const std::wstring& text, wxWindow* parent)
{
    ShowMessageBox(text, MESSAGE_CAPTION, wxOK, parent);
}

std::optional<std::string> ReadFileBytes(const std::wstring& path)
{
    // With the error code a missing or unreachable path gives false instead of an exception, and a
    // folder is turned down as well.
    std::error_code error;
    if (!std::filesystem::is_regular_file(ToFsPath(path), error))
        return std::nullopt;
    std::ifstream file(ToFsPath(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return std::nullopt;
    return bytes;
}

std::wstring FolderOf(const std::wstring& path)
{
    return FromFsPath(ToFsPath(path).parent_path()) + L"/";
}

} // namespace

// Every section needs a way and both points set. One field that cannot be written abandons the
// whole route, so the count in the second line agrees with the lines that follow.
std::optional<std::string> FormatRouteMch(const std::vector<VLiveRouteFragment>& route)
{
    std::string bytes = std::string(HEADER) + LINE_END + std::to_string(route.size()) + LINE_END;
    for (const VLiveRouteFragment& section : route)
    {
        const std::vector<std::wstring> fields = {section.way->directionCode,
                                                  section.way->wayNumber,
                                                  L"0",
                                                  L"0",
                                                  Number(section.start->coord.km),
                                                  Number(WholeMetres(section.start->coord.m)),
                                                  Number(section.end->coord.km),
                                                  Number(WholeMetres(section.end->coord.m)),
                                                  Number(section.start->binding),
                                                  section.start->GetTag(),
                                                  Number(section.end->binding),
                                                  section.end->GetTag()};
        std::wstring line;
        for (std::size_t i = 0; i < fields.size(); ++i)
        {
            if (!Writable(fields[i]))
                return std::nullopt;
            line += (i == 0 ? L"" : L";") + fields[i];
        }
        bytes += WStringToCp1251(line) + LINE_END;
    }
    return bytes;
}

VRouteMchReading ReadRouteMch(const std::string& bytes, const VDirWayList& ways)
{
    VRouteMchReading reading;
    const std::vector<std::string> lines = SplitLines(bytes);
    // The first line must match exactly; a space after the word is enough to make it a foreign
    // file.
    if (lines.empty() || lines[0] != HEADER)
        return reading;
    reading.routeFile = true;
    // The number the line begins with; 0 without one.
    const std::int32_t count = lines.size() > 1 ? WStringToInt(Cp1251ToWString(lines[1])) : 0;
    // A count of 0 or less reads no section, and the file is still a route file.
    for (std::int32_t n = 1; n <= count; ++n)
    {
        // Section 1 stands in lines[2], behind the header and the count. A line missing at the end
        // is read as empty text with one field, so a count larger than the file stops at the first
        // missing line.
        const std::size_t index = static_cast<std::size_t>(n) + 1;
        VMchLine line;
        line.fields = SplitFields(index < lines.size() ? Cp1251ToWString(lines[index]) : std::wstring());
        if (line.fields.size() != FIELD_COUNT)
        {
            reading.messages.push_back(MCH_NOT_A_ROUTE_FILE);
            break;
        }
        for (std::size_t i = 0; i < 4; ++i)
            line.numbers[i] = WholeInteger(line.fields[4 + i]);
        bool wayKnown = false;
        std::optional<VLiveRouteFragment> section;
        // Several entries may have the same codes for different extents of a way, so the search
        // goes on until one of them takes the section.
        for (const VDirWayEntry& entry : ways)
        {
            // Entries without way ends were listed without points and cannot resolve a key.
            if (!entry.wayStart || !entry.wayEnd || entry.way->directionCode != line.fields[0] ||
                entry.way->wayNumber != line.fields[1])
                continue;
            wayKnown = true;
            section = MakeSection(entry, line);
            if (section)
                break;
        }
        if (section)
            reading.route.push_back(std::move(*section));
        else
            reading.messages.push_back(RefusedLine(static_cast<std::size_t>(n), line, wayKnown));
    }
    return reading;
}

void SaveRouteMch(const std::vector<VLiveRouteFragment>& route, const std::wstring& folder, wxWindow* parent)
{
    const auto chosen = ChooseFile({L"Укажите имя файла MCH", folder, L"", FILE_TYPES,
                                    wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent});
    if (!chosen)
        return;
    std::wstring path = chosen->path;
    // "route" becomes "route.MCH", while "route.txt" keeps its own extension.
    if (!ToFsPath(path).has_extension())
        path += L".MCH";
    // Formatted before the file is opened, so a route that cannot be written leaves an existing
    // file as it was.
    const std::optional<std::string> bytes = FormatRouteMch(route);
    if (!bytes)
    {
        ShowRefusal(L"Название пути или станции маршрута содержит \";\" или перевод строки. Маршрут не сохранен",
                    parent);
        return;
    }
    if (!WriteFileAtomically(ToNativePath(path), *bytes))
        ShowRefusal(L"Не открыть для записи выбранный файл", parent);
}

bool LoadRouteMch(std::vector<VLiveRouteFragment>& route, const VDirWayList& ways, std::wstring& folder,
                  wxWindow* parent)
{
    if (!route.empty() && ShowMessageBox(L"Набранный маршрут будет утерян", L"", wxYES_NO, parent) != wxYES)
        return false;
    // Cleared before the file is chosen: a cancelled chooser or an unreadable file also leaves an
    // empty route, which is why those paths return true and the caller redraws.
    route.clear();
    const auto chosen = ChooseFile({L"Выберите файл MCH", folder, L"", FILE_TYPES, wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                                    parent});
    if (!chosen)
        return true;
    const std::optional<std::string> bytes = ReadFileBytes(chosen->path);
    if (!bytes)
    {
        ShowRefusal(L"Не удалось прочитать выбранный файл", parent);
        return true;
    }
    VRouteMchReading reading = ReadRouteMch(*bytes, ways);
    if (!reading.routeFile)
    {
        ShowRefusal(MCH_NOT_A_ROUTE_FILE, parent);
        return true;
    }
    // The sections that were read are taken even when other lines were refused.
    route = std::move(reading.route);
    for (const std::wstring& message : reading.messages)
        ShowRefusal(message, parent);
    // Reached only for a route file, so a failed choice does not move the remembered folder.
    folder = FolderOf(chosen->path);
    return true;
}

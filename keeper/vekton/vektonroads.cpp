/*
 * Turns a text file of road numbers and names into a map, and gives the path of that file beside
 * the program. The text is read whole, then split into lines and checked; the first bad line drops
 * the roads already gathered, so a caller gets the full list or an empty map.
 */
#include "keeper/vekton/vektonroads.h"

#include "keeper/vekton/vektonreadings.h"

#include "baselib/log/log.h"
#include "baselib/text/textfile.h"
#include "baselib/platform/fspath.h"
#include "t6flib/files/filename.h"
#include "t6flib/files/programfolders.h"

#include <boost/algorithm/string/trim.hpp>

#include <filesystem>
#include <optional>
#include <sstream>

namespace
{

const std::wstring FILE_NAME = L"vekton_roads.txt";

std::map<std::uint16_t, std::wstring> Refused(const std::wstring& text)
{
    VLogStream(LOG_LEVEL_ERROR) << text;
    return {};
}

} // namespace

std::map<std::uint16_t, std::wstring> ReadVektonRoadNames(const std::wstring& path)
{
    std::wstring text;
    std::wstring failure;
    std::error_code error;
    if (!std::filesystem::exists(ToFsPath(path), error))
        return Refused(L"Нет списка дорог ВЕКТОН " + path);
    if (!ReadTextFile(path, text, &failure))
        return Refused(L"Не удалось прочитать список дорог ВЕКТОН " + path + L": " + failure);
    std::map<std::uint16_t, std::wstring> roads;
    std::wistringstream lines(text);
    std::wstring line;
    // Blank lines are counted too, so the number in an error message is the line's number in the
    // file.
    for (int number = 1; std::getline(lines, line); ++number)
    {
        boost::algorithm::trim(line);
        if (line.empty())
            continue;
        const std::size_t separator = line.find(L';');
        const std::optional<std::int32_t> code =
            separator == std::wstring::npos ? std::nullopt : ReadVektonInt32(line.substr(0, separator));
        const std::wstring name =
            separator == std::wstring::npos ? L"" : boost::algorithm::trim_copy(line.substr(separator + 1));
        // The first semicolon divides the line: "17;A;B" is road 17 named "A;B", while "17;" and
        // "70000;A" refuse the list.
        if (!code || *code < 0 || *code > 0xFFFF || name.empty())
            return Refused(L"Ошибка в строке " + std::to_wstring(number) + L" списка дорог ВЕКТОН " + path + L": " +
                           line);
        // A number that comes twice keeps its first name.
        roads.emplace(static_cast<std::uint16_t>(*code), name);
    }
    return roads;
}

std::wstring VektonRoadNamesPath()
{
    return VFileName(VProgramFolders::Instance().GetProgramFolder(), FILE_NAME).GetPath();
}

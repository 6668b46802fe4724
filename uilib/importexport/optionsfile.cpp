/*
 * Writes the options of a registry to a file for exchange and reads such a file back, leaving
 * secret options out in both directions. Import expects pairs of lines, a comment beginning with
 * "//" and then key=value, and works in two passes: the first checks everything and collects the
 * values, the second sets them. A file refused in the first pass thus changes nothing. Both
 * functions answer with a text for the user, and an empty one means success.
 */
#include "uilib/importexport/optionsfile.h"

#include "baselib/core/exceptiontext.h"
#include "baselib/platform/fspath.h"
#include "baselib/text/strlib.h"
#include "calclib/options/options.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

// An option file of a registry holds a few kilobytes; anything far larger is no option file.
constexpr std::uintmax_t MAX_OPTION_FILE_SIZE = 4 * 1024 * 1024;

// Lines are counted from 1, as an editor shows them, so callers add 1 to their index.
std::wstring DamagedText(const std::wstring& path, std::size_t line)
{
    return (boost::wformat(L"Файл %1% поврежден или не является файлом настроек (строка %2%).") % path % line).str();
}

// The lines of the text without their line ends (LF or CR LF), blank lines at the end dropped.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        // A last line without a line end finds no '\n'; the minimum then makes the end of the text
        // its end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    // A blank line left at the end would be taken for a comment line and the file refused.
    // "a\r\nb\n\n" gives "a", "b" and "", of which the last is dropped here.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

} // namespace

std::wstring ExportOptions(const VOptions& options, const std::wstring& path)
{
    // The program's own file written without its passwords would lose them at the next start.
    std::error_code error;
    // Equal names are caught even when the file does not exist yet; equivalent() finds the same
    // file under another spelling or through a link. Its error argument keeps a missing file from
    // throwing.
    if (!options.GetFileName().empty() &&
        (options.GetFileName() == path ||
         std::filesystem::equivalent(ToNativePath(options.GetFileName()), ToNativePath(path), error)))
        return (boost::wformat(L"Файл %1% хранит настройки программы; выберите для экспорта другой файл.") % path)
            .str();
    // A temporary registry receives the options that are not secret, in their order, and does the
    // writing itself.
    VOptions shared;
    shared.Reserve(options.GetCount());
    for (std::size_t i = 0; i < options.GetCount(); ++i)
        if (!options.GetAt(i).IsSecret())
            shared.AddOption(options.GetAt(i));
    try
    {
        shared.Save(path);
    }
    catch (const std::exception& failure)
    {
        return DescribeExceptionForUser(failure);
    }
    return {};
}

std::wstring ImportOptions(VOptions& options, const std::wstring& path)
{
    const std::string native = ToNativePath(path);
    std::error_code error;
    std::ifstream file;
    if (std::filesystem::is_regular_file(native, error))
        file.open(native, std::ios::binary);
    if (!file.is_open())
        return (boost::wformat(L"Не удалось открыть файл конфигурации %1%.") % path).str();
    const std::uintmax_t size = std::filesystem::file_size(native, error);
    // Tested before reading so that a huge file is not loaded into memory; exactly 4194304 bytes
    // still pass.
    if (error || size > MAX_OPTION_FILE_SIZE)
        return DamagedText(path, 1);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad())
        return (boost::wformat(L"Не удалось открыть файл конфигурации %1%.") % path).str();

    // An editor may have put a byte order mark before the first comment.
    const std::string_view bom = "\xEF\xBB\xBF";
    // With the mark left in place the first line would not begin with "//" and the file would
    // count as damaged.
    const std::vector<std::string> lines = SplitLines(text.rfind(bom, 0) == 0 ? text.substr(bom.size()) : text);
    if (lines.empty())
        return DamagedText(path, 1);
    // The values to take, checked all before the first is taken.
    std::vector<std::pair<std::wstring, std::wstring>> taken;
    // Set before secret options are passed over, so a file whose only known key is a secret one is
    // accepted without changing anything.
    bool known = false;
    for (std::size_t i = 0; i < lines.size(); i += 2)
    {
        const std::string& comment = lines[i];
        if (comment.rfind("//", 0) != 0 || comment.find('\0') != std::string::npos)
            return DamagedText(path, i + 1);
        if (i + 1 == lines.size())
            return DamagedText(path, i + 2);
        const std::string& line = lines[i + 1];
        // The first '=' divides the line, so a value may contain more of them: "a=b=c" gives key
        // "a" and value "b=c". An empty value passes here, an empty key does not.
        const std::size_t equals = line.find('=');
        if (equals == 0 || equals == std::string::npos || line.find('\0') != std::string::npos)
            return DamagedText(path, i + 2);
        const std::wstring key = DecodeToWString(line.substr(0, equals));
        if (!options.HasOption(key))
            continue;
        known = true;
        const VOption& option = options.GetOption(key);
        if (option.IsSecret())
            continue;
        const std::wstring value = DecodeToWString(line.substr(equals + 1));
        // An option without a list of allowed values takes any text at this step; the range is
        // tested next.
        bool allowed = option.GetAllowedValueCount() == 0;
        for (std::size_t j = 0; !allowed && j < option.GetAllowedValueCount(); ++j)
            allowed = option.GetAllowedValue(j) == value;
        if (!allowed || !option.IsInRange(value))
            return (boost::wformat(L"Недопустимое значение \"%1%\" настройки %2% в файле %3% (строка %4%).") % value %
                    key % path % (i + 2))
                .str();
        taken.emplace_back(key, value);
    }
    if (!known)
        return (boost::wformat(L"Файл %1% не содержит ни одной настройки этого набора.") % path).str();
    // Values are set in file order, so for a repeated key the last one holds.
    for (const auto& [key, value] : taken)
        options.GetOption(key).SetValue(value);
    return {};
}

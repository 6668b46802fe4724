#include "dblib/scripts/sqlscript.h"

#include "dblib/connection/database.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <fstream>
#include <iterator>
#include <regex>

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string Trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Removes "--" comments with their line end and one-line block comments, leaving quoted
// strings ('...' and "...") untouched.
std::wstring RemoveComments(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        const wchar_t c = text[i];
        if (c == L'\'' || c == L'"')
        {
            // A doubled quote inside the string continues it.
            const std::size_t close = text.find(c, i + 1);
            const std::size_t end = close == std::wstring::npos ? text.size() : close + 1;
            result.append(text, i, end - i);
            i = end;
        }
        else if (c == L'-' && i + 1 < text.size() && text[i + 1] == L'-')
        {
            std::size_t end = text.find_first_of(L"\n\r", i);
            i = end == std::wstring::npos ? text.size() : end + 1;
        }
        else if (c == L'/' && i + 1 < text.size() && text[i + 1] == L'*')
        {
            const std::size_t lineEnd = text.find_first_of(L"\n\r", i);
            const std::size_t line = lineEnd == std::wstring::npos ? text.size() : lineEnd;
            const std::size_t close = text.rfind(L"*/", line);
            if (close != std::wstring::npos && close >= i + 2)
                i = close + 2;
            else
            {
                // A block comment over several lines goes to the server, which skips it.
                const std::size_t end = text.find(L"*/", i + 2);
                const std::size_t stop = end == std::wstring::npos ? text.size() : end + 2;
                result.append(text, i, stop - i);
                i = stop;
            }
        }
        else
        {
            result += c;
            ++i;
        }
    }
    return result;
}

// Where the terminator next stands outside quoted strings and block comments (those over
// several lines stay in the text), at or after a position.
std::size_t FindTerminator(const std::string& text, const std::string& terminator, std::size_t from)
{
    std::size_t i = from;
    while (i + terminator.size() <= text.size())
    {
        const char c = text[i];
        if (c == '\'' || c == '"')
        {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::string::npos)
                return std::string::npos;
            i = close + 1;
        }
        else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
        {
            const std::size_t close = text.find("*/", i + 2);
            if (close == std::string::npos)
                return std::string::npos;
            i = close + 2;
        }
        else if (text.compare(i, terminator.size(), terminator) == 0)
            return i;
        else
            ++i;
    }
    return std::string::npos;
}

void RunStatement(VIBDatabase& database, VIBTransaction& transaction, const std::string& statement,
                  std::string& terminator)
{
    static const std::regex setTerm("[Ss][Ee][Tt]\\s+[Tt][Ee][Rr][Mm]\\s+");
    std::smatch match;
    if (std::regex_search(statement, match, setTerm))
        terminator = Trim(match.suffix().str());
    else
        database.ExecuteImmediate(transaction, statement.c_str());
}

} // namespace

void RunSqlScriptText(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& text)
{
    const std::string script = WStringToUtf8(RemoveComments(text));
    std::string terminator = ";";
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t found = FindTerminator(script, terminator, start);
        if (found == std::string::npos)
            break;
        const std::size_t length = terminator.size();
        RunStatement(database, transaction, script.substr(start, found - start), terminator);
        start = found + length;
    }
    // A last statement without its terminator is run as well instead of being skipped.
    const std::string rest = script.substr(std::min(start, script.size()));
    if (!Trim(rest).empty())
        RunStatement(database, transaction, rest, terminator);
}

void VIBDatabase::RunScript(VIBTransaction& transaction, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw RUNTIME_ERROR((boost::format(WStringToUtf8(L"Не удалось открыть файл (%1%)")) % path).str());
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!IsUtf8Text(bytes))
        throw RUNTIME_ERROR((boost::format(WStringToUtf8(L"Требуется файл SQL в UTF-8 (%1%)")) % path).str());
    StripUtf8Bom(bytes);
    // Windows line ends are read as the text mode of the system they were written on reads them.
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    RunSqlScriptText(*this, transaction, Utf8ToWString(text));
}

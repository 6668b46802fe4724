#include "dblib/scripts/sqlscript.h"

#include "dblib/connection/database.h"
#include "dblib/statements/sqltext.h"
#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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
            // The line end stays: it parts the words before the comment from those after it.
            const std::size_t end = text.find_first_of(L"\n\r", i);
            i = end == std::wstring::npos ? text.size() : end;
        }
        else if (c == L'/' && i + 1 < text.size() && text[i + 1] == L'*')
        {
            // The comment ends at the first "*/": what follows it on the line is text again.
            const std::size_t lineEnd = text.find_first_of(L"\n\r", i);
            const std::size_t line = lineEnd == std::wstring::npos ? text.size() : lineEnd;
            const std::size_t close = text.find(L"*/", i + 2);
            if (close != std::wstring::npos && close + 2 <= line)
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

// The first words of a statement in capitals, white space and block comments skipped.
std::vector<std::string> LeadingWords(const std::string& statement, std::size_t count)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < statement.size() && words.size() < count)
    {
        if (IsBlank(statement[i]))
            ++i;
        else if (statement.compare(i, 2, "/*") == 0)
        {
            const std::size_t close = statement.find("*/", i + 2);
            i = close == std::string::npos ? statement.size() : close + 2;
        }
        else
        {
            std::string word;
            for (; i < statement.size() && !IsBlank(statement[i]) && statement.compare(i, 2, "/*") != 0; ++i)
                word += static_cast<char>(std::toupper(static_cast<unsigned char>(statement[i])));
            words.push_back(word);
        }
    }
    return words;
}

// COMMIT or ROLLBACK with or without WORK: the statements that end the transaction. With
// RETAIN, or TO a savepoint, they keep it and go to the server as they are.
bool EndsTransaction(const std::vector<std::string>& words)
{
    return (words.size() == 1 || (words.size() == 2 && words[1] == "WORK")) &&
           (words[0] == "COMMIT" || words[0] == "ROLLBACK");
}

bool StartsTransaction(const std::vector<std::string>& words)
{
    return words.size() == 2 && words[0] == "SET" && words[1] == "TRANSACTION";
}

// After blanks and block comments, "SET TERM" and a blank or the end: the text after TERM, or
// nothing when the statement is another one.
std::optional<std::string> SetTermArgument(const std::string& statement)
{
    std::size_t i = 0;
    for (;;)
    {
        while (i < statement.size() && IsBlank(statement[i]))
            ++i;
        if (statement.compare(i, 2, "/*") != 0)
            break;
        const std::size_t close = statement.find("*/", i + 2);
        if (close == std::string::npos)
            return std::nullopt;
        i = close + 2;
    }
    const auto word = [&](const char* expected) {
        const std::size_t length = std::char_traits<char>::length(expected);
        if (statement.size() - i < length)
            return false;
        for (std::size_t k = 0; k < length; ++k)
            if (std::toupper(static_cast<unsigned char>(statement[i + k])) != expected[k])
                return false;
        i += length;
        return i == statement.size() || IsBlank(statement[i]);
    };
    if (!word("SET"))
        return std::nullopt;
    while (i < statement.size() && IsBlank(statement[i]))
        ++i;
    if (!word("TERM"))
        return std::nullopt;
    return statement.substr(i);
}

// A terminator the splitting can find: one that opens a string or a comment never ends a
// statement, and the rest of the script would run as one.
void CheckTerminator(const std::string& terminator, const std::string& statement)
{
    if (terminator.empty())
        throw VSimpleException(L"В SET TERM скрипта SQL не указан новый терминатор.", Utf8ToWString(Trim(statement)),
                               V_SOURCE);
    if (terminator.find_first_of("'\"") != std::string::npos || terminator.find("/*") != std::string::npos)
        throw VSimpleException(L"Терминатор в SET TERM скрипта SQL не может содержать кавычки и начала комментариев.",
                               Utf8ToWString(Trim(statement)), V_SOURCE);
    // A letter, digit or underscore would end statements inside words and numbers, SET TERM's
    // own included, so that the script could never change its terminator back.
    const auto wordCharacter = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
    if (std::any_of(terminator.begin(), terminator.end(), wordCharacter))
        throw VSimpleException(L"Терминатор в SET TERM скрипта SQL не может содержать букв, цифр и знаков подчёркивания.",
                               Utf8ToWString(Trim(statement)), V_SOURCE);
}

// The statements of a script in order; SET TERM statements only change the terminator.
std::vector<VSqlScriptStatement> SplitStatements(const std::string& script)
{
    std::vector<VSqlScriptStatement> statements;
    std::string terminator = ";";
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t found = FindTerminator(script, terminator, start);
        if (found == std::string::npos)
            break;
        const std::size_t length = terminator.size();
        std::string statement = script.substr(start, found - start);
        if (const std::optional<std::string> argument = SetTermArgument(statement))
        {
            const std::string next = Trim(*argument);
            CheckTerminator(next, statement);
            terminator = next;
        }
        else
            statements.push_back({std::move(statement), terminator});
        start = found + length;
    }
    // A last statement without its terminator is run as well instead of being skipped; a last
    // SET TERM changes nothing that follows.
    std::string rest = script.substr(std::min(start, script.size()));
    if (!Trim(rest).empty() && !SetTermArgument(rest))
        statements.push_back({std::move(rest), terminator});
    return statements;
}

} // namespace

std::vector<VSqlScriptStatement> SplitSqlScript(const std::wstring& text)
{
    // What the runner refuses is refused before the first statement runs.
    CheckNoNulByte(WStringToUtf8(text));
    std::vector<VSqlScriptStatement> statements = SplitStatements(WStringToUtf8(RemoveComments(text)));
    for (const VSqlScriptStatement& statement : statements)
        if (StartsTransaction(LeadingWords(statement.text, 2)))
            throw VSimpleException(L"Скрипт SQL не может начинать транзакцию: её начинает программа.",
                                   Utf8ToWString(Trim(statement.text)), V_SOURCE);
    return statements;
}

void RunSqlScriptText(VIBDatabase& database, VIBTransaction& transaction, const std::wstring& text)
{
    for (const VSqlScriptStatement& statement : SplitSqlScript(text))
    {
        const std::vector<std::string> words = LeadingWords(statement.text, 3);
        if (EndsTransaction(words))
        {
            // COMMIT and ROLLBACK of a script are steps of their own. Their retaining forms
            // commit (or undo) the work so far and go on in a new transaction under the same
            // handle and with the same parameters (a read-only transaction stays read-only):
            // the caller's handle and the connection's set of open transactions stay true, and
            // the caller commits or rolls back what follows, as after any script.
            database.ExecuteImmediate(transaction, words[0] == "COMMIT" ? "COMMIT RETAIN" : "ROLLBACK RETAIN");
            transaction.executed = false;
        }
        else
            database.ExecuteImmediate(transaction, statement.text);
    }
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

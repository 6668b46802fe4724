/*
 * Cuts SQL text into tokens and uses them to refuse statements that would change data even when
 * run read-only. ReadToken picks the kind of a token from its first one or two bytes, and
 * SplitSqlTokens calls it again from each end until the text is used up. ChangesDataWhenRead drops
 * spaces and comments and looks for forbidden word sequences in the rest; CheckReadOnlySql turns a
 * hit into a log entry and an exception. The tokens are views, so the text must outlive them.
 */
#include "dblib/statements/sqlwords.h"

#include "dblib/timing/querystatistics.h"
#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"

#include <array>
#include <cctype>

const wchar_t* const DATA_CHANGE_REFUSED_TEXT = L"Запрос изменяет данные и не может быть выполнен";

namespace
{

// Fixed ASCII ranges keep the result independent of the locale. Bytes of other UTF-8 letters match
// no class here, so outside strings, quoted names and comments they become one-byte symbols.
bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsWordPart(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '$';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The end of a text quoted by the character at start, a doubled quote standing for one.
std::size_t QuotedEnd(std::string_view sql, std::size_t start)
{
    const char quote = sql[start];
    std::size_t i = start + 1;
    while (i < sql.size())
    {
        // In 'it''s' the pair at offsets 3 and 4 is skipped together, so the quote at 6 closes the
        // text and 7 is returned.
        if (sql[i] != quote)
            ++i;
        else if (i + 1 < sql.size() && sql[i + 1] == quote)
            i += 2;
        else
            return i + 1;
    }
    return sql.size();
}

// The end of q'<c>…<c>' starting at the q; the brackets (, [, {, < close with their pair.
std::size_t QStringEnd(std::string_view sql, std::size_t start)
{
    if (start + 2 >= sql.size())
        return sql.size();
    char close = sql[start + 2];
    switch (close)
    {
    case '(':
        close = ')';
        break;
    case '[':
        close = ']';
        break;
    case '{':
        close = '}';
        break;
    case '<':
        close = '>';
        break;
    default:
        break;
    }
    // Only the closing character directly before a quote ends the string: in q'[a]b]' the first
    // bracket is passed over and the result is 8.
    for (std::size_t i = start + 3; i + 1 < sql.size(); ++i)
    {
        if (sql[i] == close && sql[i + 1] == '\'')
            return i + 2;
    }
    return sql.size();
}

std::size_t NumberEnd(std::string_view sql, std::size_t i)
{
    while (i < sql.size() && (IsDigit(sql[i]) || sql[i] == '.'))
        ++i;
    if (i < sql.size() && (sql[i] == 'e' || sql[i] == 'E'))
    {
        // The exponent is taken only if a digit follows. "1e+5" is one number, while "1ex" gives
        // the number "1" and then the word "ex".
        std::size_t j = i + 1;
        if (j < sql.size() && (sql[j] == '+' || sql[j] == '-'))
            ++j;
        if (j < sql.size() && IsDigit(sql[j]))
        {
            while (j < sql.size() && IsDigit(sql[j]))
                ++j;
            return j;
        }
    }
    return i;
}

// The kind and end of the token that starts at i.
VSqlTokenKind ReadToken(std::string_view sql, std::size_t i, std::size_t& end)
{
    const char c = sql[i];
    const char next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    // Must precede the word test: otherwise q would become a word and q'(it's)' would end at its
    // inner quote.
    if ((c == 'q' || c == 'Q') && next == '\'')
    {
        end = QStringEnd(sql, i);
        return VSqlTokenKind::String;
    }
    // A character set introducer (_UTF8) is a word too.
    if (IsLetter(c) || (c == '_' && IsLetter(next)))
    {
        end = i + 1;
        while (end < sql.size() && IsWordPart(sql[end]))
            ++end;
        return VSqlTokenKind::Word;
    }
    if (IsDigit(c) || (c == '.' && IsDigit(next)))
    {
        end = NumberEnd(sql, i);
        return VSqlTokenKind::Number;
    }
    if (c == '\'')
    {
        end = QuotedEnd(sql, i);
        return VSqlTokenKind::String;
    }
    if (c == '"')
    {
        end = QuotedEnd(sql, i);
        return VSqlTokenKind::QuotedName;
    }
    if (c == '-' && next == '-')
    {
        end = sql.find('\n', i);
        end = end == std::string_view::npos ? sql.size() : end + 1;
        return VSqlTokenKind::Comment;
    }
    if (c == '/' && next == '*')
    {
        end = sql.find("*/", i + 2);
        end = end == std::string_view::npos ? sql.size() : end + 2;
        return VSqlTokenKind::Comment;
    }
    if (IsSpace(c))
    {
        end = i + 1;
        while (end < sql.size() && IsSpace(sql[end]))
            ++end;
        return VSqlTokenKind::Space;
    }
    end = i + 1;
    return VSqlTokenKind::Symbol;
}

// The word must be given in capitals, because only the token's letters are raised before
// comparing.
bool IsWord(const VSqlToken& token, std::string_view word)
{
    if (token.kind != VSqlTokenKind::Word || token.text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        if (std::toupper(static_cast<unsigned char>(token.text[i])) != word[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<VSqlToken> SplitSqlTokens(std::string_view sql)
{
    std::vector<VSqlToken> tokens;
    std::size_t i = 0;
    while (i < sql.size())
    {
        std::size_t end = i;
        const VSqlTokenKind kind = ReadToken(sql, i, end);
        tokens.push_back({kind, sql.substr(i, end - i)});
        // Every branch of ReadToken sets an end beyond i, so the loop always advances.
        i = end;
    }
    return tokens;
}

bool ChangesDataWhenRead(std::string_view sql)
{
    // The words of the statement alone: what lies between them does not separate them.
    std::vector<VSqlToken> words;
    for (const VSqlToken& token : SplitSqlTokens(sql))
    {
        // Strings, quoted names and symbols stay in the list, so that they still break a sequence:
        // NEXT, VALUE FOR does not match.
        if (token.kind != VSqlTokenKind::Space && token.kind != VSqlTokenKind::Comment)
            words.push_back(token);
    }
    // The index is a copy, so looking ahead does not move the caller's loop.
    const auto followedBy = [&words](std::size_t i, std::initializer_list<std::string_view> rest) {
        for (std::string_view word : rest)
        {
            if (++i >= words.size() || !IsWord(words[i], word))
                return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < words.size(); ++i)
    {
        if (IsWord(words[i], "GEN_ID") || (IsWord(words[i], "NEXT") && followedBy(i, {"VALUE", "FOR"})) ||
            (IsWord(words[i], "EXECUTE") && followedBy(i, {"STATEMENT"})))
            return true;
    }
    return false;
}

void CheckReadOnlySql(std::string_view sql)
{
    if (!ChangesDataWhenRead(sql))
        return;
    // Masked once, before use, so that neither the log nor the exception details get the unmasked
    // text.
    const std::wstring text = MaskPasswords(Utf8ToWString(std::string(sql)));
    VLogStream(LOG_LEVEL_ERROR) << DATA_CHANGE_REFUSED_TEXT << L": " << text;
    throw VSimpleException(DATA_CHANGE_REFUSED_TEXT, text, V_SOURCE);
}

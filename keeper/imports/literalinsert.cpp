/*
 * Turns an INSERT whose values are plain integers and quoted texts into the same statement with ?
 * markers plus the list of values. One index moves forward over the text: the head is checked and
 * copied, then each literal is stored in params and answered by one marker. Whatever falls outside
 * this narrow grammar gives nullopt, so a result exists only once the whole statement has been
 * matched.
 */
#include "keeper/imports/literalinsert.h"

#include <cstdint>
#include <cwctype>
#include <string_view>

std::optional<VParameterizedInsert> ParameterizeLiteralInsert(const std::wstring& sql)
{
    const auto upper = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; };
    const auto space = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; };
    // Only the statement's side is folded to upper case, so word has to be given in capitals.
    const auto startsWith = [&](std::size_t at, std::wstring_view word) {
        if (at + word.size() > sql.size())
            return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (upper(sql[at + i]) != word[i])
                return false;
        return true;
    };
    if (!startsWith(0, L"INSERT") || sql.size() < 7 || !space(sql[6]))
        return std::nullopt;
    // The head, up to VALUES, holds names only: no literal, marker or quoted name.
    std::size_t at = 0;
    // VALUES counts only after a space or a closing bracket, so a column such as OLDVALUES does
    // not end the head.
    while (at < sql.size() && !(startsWith(at, L"VALUES") && at > 0 && (space(sql[at - 1]) || sql[at - 1] == L')')))
    {
        const wchar_t c = sql[at];
        if (!(std::iswalnum(c) || c == L'_' || c == L'$' || c == L',' || c == L'.' || c == L'(' || c == L')' || space(c)))
            return std::nullopt;
        ++at;
    }
    if (at == sql.size())
        return std::nullopt;
    VParameterizedInsert result;
    result.sql = sql.substr(0, at) + L"VALUES (";
    at += 6;
    const auto skip = [&] { while (at < sql.size() && space(sql[at])) ++at; };
    skip();
    if (at == sql.size() || sql[at] != L'(')
        return std::nullopt;
    ++at;
    for (;;)
    {
        skip();
        if (at == sql.size())
            return std::nullopt;
        if (sql[at] == L'\'')
        {
            std::wstring text;
            for (++at;; ++at)
            {
                if (at == sql.size())
                    return std::nullopt;
                // For 'it''s' the first quote of the pair steps onto the second, which is
                // appended, giving it's; a lone quote ends the text.
                if (sql[at] == L'\'')
                {
                    if (at + 1 < sql.size() && sql[at + 1] == L'\'')
                        ++at;
                    else
                        break;
                }
                text += sql[at];
            }
            ++at;
            result.params.push_back(VIBField::FromText(text));
        }
        else
        {
            const std::size_t start = at;
            if (sql[at] == L'-')
                ++at;
            // Counted after the sign, so -999999999 passes; a lone minus, NULL or an empty list
            // has no digits and gives none.
            const std::size_t digits = at;
            while (at < sql.size() && sql[at] >= L'0' && sql[at] <= L'9')
                ++at;
            // Nine digits always fit an INTEGER, as a literal of them is one.
            if (at == digits || at - digits > 9)
                return std::nullopt;
            result.params.push_back(VIBField::FromLong(static_cast<std::int32_t>(std::stol(sql.substr(start, at - start)))));
        }
        result.sql += result.params.size() == 1 ? L"?" : L", ?";
        skip();
        if (at == sql.size())
            return std::nullopt;
        if (sql[at] == L')')
            break;
        if (sql[at] != L',')
            return std::nullopt;
        ++at;
    }
    ++at;
    skip();
    if (at != sql.size())
        return std::nullopt;
    result.sql += L")";
    return result;
}

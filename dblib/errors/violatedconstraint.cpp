/*
 * Cuts the token after the first "constraint " out of an error text, ended by its closing quote or
 * by " on ", and turns a known message back into its constraint name. An unended token gives an
 * empty result.
 */
#include "dblib/errors/violatedconstraint.h"

#include "dblib/errors/constraintmessages.h"

namespace
{

bool IsPlainName(const std::wstring& text)
{
    if (text.empty())
        return false;
    for (const wchar_t c : text)
        if (!((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'$'))
            return false;
    return true;
}

} // namespace

std::wstring FindViolatedConstraint(const std::wstring& errorText)
{
    const std::wstring marker = L"constraint ";
    const std::size_t found = errorText.find(marker);
    if (found == std::wstring::npos)
        return {};
    const std::size_t start = found + marker.size();
    std::wstring token;
    if (start < errorText.size() && errorText[start] == L'"')
    {
        const std::size_t end = errorText.find(L'"', start + 1);
        if (end == std::wstring::npos)
            return {};
        token = errorText.substr(start + 1, end - start - 1);
    }
    else
    {
        // In "CHECK constraint CHK_KM on table T" the token is CHK_KM.
        const std::size_t end = errorText.find(L" on ", start);
        if (end == std::wstring::npos)
            return {};
        token = errorText.substr(start, end - start);
    }
    // A known constraint stands there as its message.
    for (const auto& [name, message] : GetConstraintMessages())
        if (message == token)
            return name;
    // A token with blanks or small letters is an unknown sentence rather than a name, so it gives
    // an empty result.
    return IsPlainName(token) ? token : std::wstring();
}

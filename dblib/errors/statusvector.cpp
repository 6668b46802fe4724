/*
 * Reads Firebird status vectors and turns them into text for the user. The lookups by code and by
 * system error share one walk over the entries, and the attach messages are chosen through them.
 * The formatter lets the client library interpret the vector, then puts the constraint sentences
 * in place of the names, using a table built once per process.
 */
#include "dblib/errors/statusvector.h"

#include "dblib/errors/attachmessages.h"
#include "dblib/errors/constraintmessages.h"
#include "baselib/text/strlib.h"

#include <boost/format.hpp>

#include <cwctype>
#include <locale>

const VConstraintMessages& GetConstraintMessages()
{
    // A local static is initialised once even when several threads arrive together, and on first
    // use whatever the order in which files are initialised.
    static const VConstraintMessages messages = [] {
        VConstraintMessages built;
        BuildConstraintMessages(built);
        return built;
    }();
    return messages;
}

namespace
{

// Built while the program starts, so that no failure path pays for it.
const VConstraintMessages& startupMessages = GetConstraintMessages();

bool IsNameCharacter(wchar_t c)
{
    return c == L'_' || std::isalnum(c, std::locale());
}

std::wstring ToUpper(const std::wstring& text)
{
    // Each character maps to exactly one, so a position in the upper-case copy is the same
    // position in the original.
    std::wstring upper(text);
    const std::locale locale;
    for (wchar_t& c : upper)
        c = std::toupper(c, locale);
    return upper;
}

} // namespace

bool IsStatusFailure(const ISC_STATUS* status)
{
    // The vector must begin with an error entry (isc_arg_gds is 1) whose code is not zero; one
    // that carries only a warning is no failure.
    return status[0] == 1 && status[1] != 0;
}

namespace
{

bool StatusContainsEntry(const ISC_STATUS* status, ISC_STATUS kind, ISC_STATUS value)
{
    if (!IsStatusFailure(status))
        return false;
    // Entries are a kind and its value; a counted string has a length before its pointer.
    for (std::size_t i = 0; i < ISC_STATUS_LENGTH && status[i] != isc_arg_end;)
    {
        // The kind is compared as well, so a numeric argument that happens to equal an error code
        // does not match.
        if (status[i] == kind && i + 1 < ISC_STATUS_LENGTH && status[i + 1] == value)
            return true;
        i += status[i] == isc_arg_cstring ? 3 : 2;
    }
    return false;
}

} // namespace

bool StatusContainsCode(const ISC_STATUS* status, ISC_STATUS code)
{
    return StatusContainsEntry(status, isc_arg_gds, code);
}

bool StatusContainsSystemError(const ISC_STATUS* status, int error)
{
    return StatusContainsEntry(status, isc_arg_unix, error);
}

const VAttachMessage* FindAttachMessage(const ISC_STATUS* status)
{
    // The code and the system error may stand in different entries of the chain; both only have to
    // be present.
    for (const VAttachMessage& row : GetAttachMessages())
        if (StatusContainsCode(status, row.code) &&
            (row.systemError == 0 || StatusContainsSystemError(status, row.systemError)))
            return &row;
    return nullptr;
}

std::wstring GetAttachFailureMessage(const ISC_STATUS* status, const std::wstring& database)
{
    const VAttachMessage* row = FindAttachMessage(status);
    return (boost::wformat(row ? row->text : L"Не удалось соединиться с базой %1%.") % database).str();
}

std::wstring ReplaceConstraintNames(const std::wstring& text)
{
    std::wstring result(text);
    // Through the accessor, so that a failure reported while other files are still being
    // initialised finds the table too.
    for (const auto& [name, message] : GetConstraintMessages())
    {
        // Made afresh for each name, because an earlier replacement may have shifted the
        // positions.
        const std::wstring upperText = ToUpper(result);
        const std::wstring upperName = ToUpper(name);
        for (std::size_t pos = upperText.find(upperName); pos != std::wstring::npos;
             pos = upperText.find(upperName, pos + 1))
        {
            const std::size_t end = pos + upperName.size();
            // A name inside a longer one is left alone: "UNQ_TRAIL" does not match in
            // "UNQ_TRAIL_2", since the underscore after it is a name character.
            const bool wholeBefore = pos == 0 || !IsNameCharacter(upperText[pos - 1]);
            const bool wholeAfter = end >= upperText.size() || !IsNameCharacter(upperText[end]);
            if (wholeBefore && wholeAfter)
            {
                result.replace(pos, upperName.size(), message);
                // After the replacement upperText no longer fits result, so the search ends here:
                // one whole occurrence of each name is replaced, and later ones stay.
                break;
            }
        }
    }
    return result;
}

std::string FormatStatusVector(const ISC_STATUS* status)
{
    std::wstring text;
    if (IsStatusFailure(status))
    {
        // fb_interpret moves the pointer on to the next message, so it gets a copy; it returns 0
        // when none is left.
        const ISC_STATUS* cursor = status;
        char buffer[4096];
        while (fb_interpret(buffer, sizeof(buffer), &cursor) > 0)
        {
            text += DecodeToWString(buffer);
            text += L' ';
        }
    }
    else
        text = L"Success!";
    return WStringToUtf8(ReplaceConstraintNames(text));
}

#include "uilib/messages/errormessages.h"

#include "baselib/core/exception.h"
#include "baselib/core/exceptiontext.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "uilib/messages/messagebox.h"

#include <wx/defs.h>

#include <algorithm>
#include <cstddef>
#include <sstream>

namespace {

// Neither the log nor the box may let an exception out of the handler that reports one.
void LogAndShow(const std::wstring& logged, const std::wstring& shown, wxWindow* parent,
                const std::wstring& details = {}) noexcept
{
    try
    {
        VLog::Instance().Write(VLogRecord(logged, LOG_LEVEL_ERROR));
    }
    catch (...)
    {
    }
    try
    {
        ShowMessageBox(VMessageBox{shown, L"Ошибка", wxOK | wxICON_ERROR, parent, details});
    }
    catch (...)
    {
    }
}

} // namespace

bool IsForeignDetail(const std::wstring& details)
{
    const auto isLatin = [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); };
    const auto isRussian = [](wchar_t c) { return (c >= L'А' && c <= L'я') || c == L'Ё' || c == L'ё'; };
    // The words between blanks, paths left out: a path is the offending value whatever its
    // letters, and a field's name before its value ("ID = 7") is no sentence.
    std::size_t latinWords = 0;
    std::ptrdiff_t latin = 0;
    std::ptrdiff_t russian = 0;
    std::wistringstream words(details);
    for (std::wstring word; words >> word;)
    {
        if (word.find_first_of(L"/\\") != std::wstring::npos)
            continue;
        const auto latinLetters = std::count_if(word.begin(), word.end(), isLatin);
        latinWords += latinLetters >= 2 ? 1 : 0;
        latin += latinLetters;
        russian += std::count_if(word.begin(), word.end(), isRussian);
    }
    return latinWords >= 2 && latin > russian;
}

void ShowVExceptionMessage(const VException& error, wxWindow* parent)
{
    try
    {
        // The system's own words make the box's line; the engine's or the library's go under it.
        if (IsForeignDetail(error.GetDetails()) && !error.GetMessage().empty())
            LogAndShow(error.GetFullDescription(), error.GetMessage(), parent, error.GetDetails());
        else
            LogAndShow(error.GetFullDescription(), error.GetDescription(), parent);
    }
    catch (...)
    {
    }
}

void ShowErrorMessage(const std::wstring& text, wxWindow* parent)
{
    LogAndShow(text, text, parent);
}

void ShowErrorMessage(const std::wstring& logged, const std::wstring& shown, wxWindow* parent)
{
    LogAndShow(logged, shown, parent);
}

void ShowStdExceptionMessage(const std::exception& error, wxWindow* parent)
{
    try
    {
        // A first line of the system's own over the engine's or the library's words: the line
        // makes the box's text, the words its details.
        const std::wstring text = DescribeExceptionForUser(error);
        const std::size_t lineEnd = text.find(L'\n');
        if (lineEnd != std::wstring::npos && lineEnd > 0 && IsForeignDetail(text.substr(lineEnd + 1)))
            LogAndShow(Utf8ToWString(error.what()), text.substr(0, lineEnd), parent, text.substr(lineEnd + 1));
        else
            LogAndShow(Utf8ToWString(error.what()), text, parent);
    }
    catch (...)
    {
    }
}

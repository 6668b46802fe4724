/*
 * Puts the facts about the build and the libraries into one text and shows it in a box. The text
 * is built anew on each call, so the local server's version is asked for every time the box opens.
 */
#include "uilib/messages/aboutdialog.h"

#include "baselib/core/version.h"
#include "baselib/text/strlib.h"
#include "dblib/services/clientversion.h"
#include "dblib/services/serverversion.h"
#include "uilib/messages/messagebox.h"

#include <boost/format.hpp>
#include <boost/version.hpp>
#include <cairo.h>
#include <wx/defs.h>
#include <wx/version.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

std::wstring RussianCompileDate(const std::string& compilerDate)
{
    static constexpr std::array<std::string_view, 12> MONTHS = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::string_view date = compilerDate;
    const auto month = std::find(MONTHS.begin(), MONTHS.end(), date.substr(0, 3));
    unsigned day = 0;
    unsigned year = 0;
    // The length is tested first, so the offset of 4 stays inside the text. For "Jan  1 2027" the
    // scan starts at " 1 2027", skips the blank and reads 1 and 2027.
    if (date.size() != 11 || month == MONTHS.end() || std::sscanf(compilerDate.c_str() + 4, "%2u %4u", &day, &year) != 2)
        return Utf8ToWString(compilerDate);
    return (boost::wformat(L"%02d.%02d.%04d") % day % (month - MONTHS.begin() + 1) % year).str();
}

std::wstring GetAboutText(const std::wstring& title)
{
    // Boost.Format throws when the arguments do not match the placeholders in number, so a new
    // line needs both, in the same place. The date and time are those of compiling this source.
    return (boost::wformat(L"%s\nРевизия %s\nСборка от %s - %s\nwxWidgets %d.%d.%d\nCairo %s\nboost %s\n"
                           L"Локальный сервер: %s\nКлиент: %s") %
            title % GetVersionWithBuild() % RussianCompileDate(__DATE__) % Utf8ToWString(__TIME__) % wxMAJOR_VERSION %
            wxMINOR_VERSION % wxRELEASE_NUMBER % Utf8ToWString(cairo_version_string()) %
            Utf8ToWString(BOOST_LIB_VERSION) % GetServerVersion("localhost") % GetFirebirdClientVersion())
        .str();
}

void ShowAboutDialog(const std::wstring& title)
{
    ShowMessageBox(GetAboutText(title), L"О программе", wxOK | wxICON_INFORMATION, nullptr);
}

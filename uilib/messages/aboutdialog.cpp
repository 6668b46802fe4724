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

std::wstring GetAboutText(const std::wstring& title)
{
    return (boost::wformat(L"%s\nРевизия %s\nСборка от %s - %s\nwxWidgets %d.%d.%d\nCairo %s\nboost %s\n"
                           L"Локальный сервер: %s\nКлиент: %s") %
            title % GetVersionWithBuild() % Utf8ToWString(__DATE__) % Utf8ToWString(__TIME__) % wxMAJOR_VERSION %
            wxMINOR_VERSION % wxRELEASE_NUMBER % Utf8ToWString(cairo_version_string()) %
            Utf8ToWString(BOOST_LIB_VERSION) % GetServerVersion("localhost") % GetFirebirdClientVersion())
        .str();
}

void ShowAboutDialog(const std::wstring& title)
{
    ShowMessageBox(GetAboutText(title), L"О программе", wxOK | wxICON_INFORMATION, nullptr);
}

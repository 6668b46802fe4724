#include "uilib/app/programstart.h"

#include "baselib/core/exception.h"
#include "baselib/log/log.h"
#include "baselib/text/programlocale.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/firebirdclient.h"
#include "t6flib/files/programfolders.h"
#include "t6flib/files/programlog.h"
#include "uilib/app/endsignals.h"
#include "uilib/app/firstsample.h"
#include "uilib/app/windowplacement.h"
#include "uilib/databasedialogs/accountsettings.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/uilocale.h>

#include <filesystem>

void SetProgramIcon(wxTopLevelWindow& window, const VFileName& pngFile)
{
    if (!pngFile.Exists())
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Нет значка программы " << pngFile.GetPath();
        return;
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // The toolkit's own box for a damaged file is kept quiet.
    wxLogNull quiet;
    const wxImage image(pngFile.GetPath(), wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
    {
        VLogStream(LOG_LEVEL_DEBUG) << L"Не читается значок программы " << pngFile.GetPath();
        return;
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    window.SetIcon(icon);
}

void RemoveOutdatedLogs(const VFileName& logFolder, const std::wstring& programName)
{
    try
    {
        for (const std::wstring& path : RemoveOldLogFiles(logFolder, programName))
            VLogStream(LOG_LEVEL_INFO) << L"Удален устаревший журнал: " << path;
    }
    catch (const std::filesystem::filesystem_error& e)
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось удалить устаревший журнал: " << Utf8ToWString(e.what());
    }
}

void BeginProgramStart(const std::wstring& programName, VOptionSetChoice choice)
{
    // First of all: from here on an end signal asks the program to end, where its default would
    // kill it.
    HandleEndSignals();
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    // The toolkit's locale sets every category of the C run-time from the environment, so the
    // program's own rule (numbers with a point) comes after it.
    wxUILocale::UseDefault();
    SetProgramLocale();
    const VProgramFolders& folders = VProgramFolders::Instance();
    // Without its folders the program would run without a log and lose its settings.
    folders.CheckUserFolders();
    OpenProgramLog(VLog::Instance(), folders.GetLogFolder(), programName);
    // Where the shipped files come from: the build tree or the installed share folder.
    VLogStream(LOG_LEVEL_INFO) << L"Папка файлов программы: " << folders.GetProgramFolder().GetPath();
    PrepareOptionSets(folders.GetConfigFolder(), choice);
    // Before the main window connects as the product account.
    ReadAccountSettings(VFileName(folders.GetConfigFolder(), ACCOUNT_SETTINGS));
    // The database client puts handlers of its own in place when it is loaded; on SIGTERM they
    // shut its engine down under the starting program, which then went on without its database
    // (its attachment failed with "connection shutdown"). Loaded here, before any window, its
    // handlers are replaced by the program's at once. A client that cannot be made ready keeps
    // the program from nothing but its databases: the first connection says why, as before.
    try
    {
        PrepareFirebirdClient();
    }
    catch (const VException& error)
    {
        VLogStream(LOG_LEVEL_ERROR) << error.GetFullDescription();
    }
    HandleEndSignals();
    // Before the main window reads the database list.
    MakeSampleAtFirstStart();
}

void ShowProgramMainWindow(wxTopLevelWindow& window, const std::wstring& programName, int themeMode)
{
    VLogStream(LOG_LEVEL_INFO) << L"Тема интерфейса: " << themeMode;
    const VProgramFolders& folders = VProgramFolders::Instance();
    RemoveOutdatedLogs(folders.GetLogFolder(), programName);
    SetProgramIcon(window, VFileName(folders.GetProgramFolder(), programName + L".png"));
    ShowMaximized(window);
    // Again once the main window attached its database.
    HandleEndSignals();
}

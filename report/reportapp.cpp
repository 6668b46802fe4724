#include "report/reportapp.h"

#include "baselib/log/log.h"
#include "baselib/text/programlocale.h"
#include "report/mainframe.h"
#include "report/reportstartup.h"
#include "t6flib/files/programfolders.h"
#include "t6flib/files/programlog.h"
#include "uilib/app/exceptionhooks.h"
#include "uilib/app/optionfiles.h"
#include "uilib/app/programstart.h"
#include "uilib/databasedialogs/accountsettings.h"
#include "uilib/theme/thememode.h"

#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/uilocale.h>

#include <cstdlib>
#include <utility>

VReportApp::VReportApp()
    : VReportApp([] { return new ReportMainFrame(DefaultReportFrameSetup()); })
{
}

VReportApp::VReportApp(VFrameMaker makeFrame) : makeFrame(std::move(makeFrame))
{
}

bool VReportApp::OnInit()
{
    // The release defaults of the toolkit: no assertion boxes, its own messages from the
    // information level up.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    try
    {
        // The toolkit's locale sets every category of the C run-time from the environment, so
        // the program's own rule (numbers with a point) comes after it.
        wxUILocale::UseDefault();
        SetProgramLocale();
        const VProgramFolders& folders = VProgramFolders::Instance();
        // Without its folders the program would run without a log and lose its settings.
        folders.CheckUserFolders();
        OpenProgramLog(VLog::Instance(), folders.GetLogFolder(), L"report");
        PrepareOptionSets(folders.GetConfigFolder(), VOptionSetChoice::WithoutExport);
        // Before the main window connects as the product account.
        ReadAccountSettings(VFileName(folders.GetConfigFolder(), ACCOUNT_SETTINGS));
        // Peer settings.
        PrepareReportStartup(folders.GetConfigFolder());
        // Read before any window exists: the windows take their colours from it.
        IsDarkThemeEnabled();
        // wxWidgets 3.2 cannot set the application's appearance: the choice is only logged.
        const int themeMode = GetUIThemeMode();

        mainFrame = makeFrame();
        SetTopWindow(mainFrame);
        // After the head of the run that the main window writes.
        VLogStream(LOG_LEVEL_INFO) << L"Тема интерфейса: " << themeMode;
        RemoveOutdatedLogs(folders.GetLogFolder(), L"report");
        SetProgramIcon(*mainFrame, VFileName(folders.GetProgramFolder(), L"report.png"));
        mainFrame->Show();
        mainFrame->Maximize();
    }
    catch (...)
    {
        ReportStartupException(std::current_exception());
        std::exit(3);
    }
    return true;
}

void VReportApp::OnEventLoopEnter(wxEventLoopBase* loop)
{
    if (loop && loop->IsMain() && mainFrame)
        mainFrame->GetConfigWatcher().StartConfigWatcher();
}

int VReportApp::OnExit()
{
    return 0;
}

void VReportApp::OnUnhandledException()
{
    ShowUnknownException();
}

bool VReportApp::OnExceptionInMainLoop()
{
    if (HandleLoopException(std::current_exception()))
        return true;
    throw;
}

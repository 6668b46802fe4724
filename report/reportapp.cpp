#include "report/reportapp.h"

#include "report/mainframe.h"
#include "report/reportstartup.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/exceptionhooks.h"
#include "uilib/app/programstart.h"
#include "uilib/theme/thememode.h"

#include <wx/evtloop.h>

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
    try
    {
        BeginProgramStart(L"report", VOptionSetChoice::WithoutExport);
        const VProgramFolders& folders = VProgramFolders::Instance();
        // Peer settings.
        PrepareReportStartup(folders.GetConfigFolder());
        // Read before any window exists: the windows take their colours from it.
        IsDarkThemeEnabled();
        // wxWidgets 3.2 cannot set the application's appearance: the choice is only logged.
        const int themeMode = GetUIThemeMode();

        mainFrame = makeFrame();
        SetTopWindow(mainFrame);
        // After the head of the run that the main window writes.
        ShowProgramMainWindow(*mainFrame, L"report", themeMode);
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

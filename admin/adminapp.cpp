#include "admin/adminapp.h"

#include "admin/mainframe.h"
#include "admin/startup.h"
#include "baselib/log/log.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/exceptionhooks.h"
#include "uilib/app/programstart.h"
#include "uilib/http/peersettingsload.h"
#include "uilib/messages/messagebox.h"
#include "uilib/theme/thememode.h"

#include <wx/msgdlg.h>

#include <cstdlib>
#include <utility>

VAdminApp::VAdminApp() : VAdminApp([] { CheckParameterRegistry(); })
{
}

VAdminApp::VAdminApp(VRegistryCheck checkRegistry) : checkRegistry(std::move(checkRegistry))
{
}

bool VAdminApp::OnInit()
{
    try
    {
        BeginProgramStart(L"admin", VOptionSetChoice::All);
        const VProgramFolders& folders = VProgramFolders::Instance();
        checkRegistry();
        // Curve card pictures.
        PrepareAdminStartup();
        // Peer settings.
        LoadPeerSettings(VFileName(folders.GetConfigFolder(), L".admin"));
        // Read before any window exists: the windows take their colours from it.
        IsDarkThemeEnabled();
        // wxWidgets 3.2 cannot set the application's appearance: the choice is only logged.
        const int themeMode = GetUIThemeMode();

        mainFrame = new VAdminMainFrame();
        SetTopWindow(mainFrame);
        // After the head of the run that the main window writes.
        ShowProgramMainWindow(*mainFrame, L"admin", themeMode);
    }
    catch (...)
    {
        ReportStartupException(std::current_exception());
        std::exit(3);
    }
    return true;
}

void VAdminApp::OnEventLoopEnter(wxEventLoopBase* loop)
{
    if (loop && loop->IsMain() && mainFrame)
        mainFrame->StartConfigWatcher();
}

void VAdminApp::OnFatalException()
{
    ShowMessageBox(L"Неисправимая ошибка. Приложение будет закрыто", L"Ошибка", wxOK | wxICON_ERROR, nullptr);
}

void VAdminApp::OnUnhandledException()
{
    ShowUnknownException();
}

bool VAdminApp::OnExceptionInMainLoop()
{
    if (HandleLoopException(std::current_exception()))
        return true;
    throw;
}

#include "admin/adminapp.h"

#include "admin/mainframe.h"
#include "admin/startup.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parameterregistry.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/exceptionhooks.h"
#include "uilib/app/programstart.h"
#include "uilib/http/peersettingsload.h"
#include "uilib/messages/messagebox.h"
#include "uilib/theme/thememode.h"

#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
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

        // Already while the main window is built: its boxes (a damaged database list, a failed
        // connection) come before the main loop.
        HandleEndSignals();
        mainFrame = new VAdminMainFrame();
        SetTopWindow(mainFrame);
        // After the head of the run that the main window writes.
        ShowProgramMainWindow(*mainFrame, L"admin", themeMode);
        // Again after the database client's own handlers, which would keep the program running.
        HandleEndSignals();
    }
    catch (...)
    {
        ReportStartupException(std::current_exception());
        std::exit(3);
    }
    return true;
}

void VAdminApp::HandleEndSignals()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        if (!SetSignalHandler(signal, &VAdminApp::OnEndSignal))
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось установить обработчик сигнала " << signal;
}

void VAdminApp::OnEndSignal(int signal)
{
    // Called from the event loop, not from the signal itself.
    VLogStream(LOG_LEVEL_INFO) << L"Получен сигнал завершения " << signal << L" (" << Utf8ToWString(strsignal(signal))
                               << L")";
    if (auto* app = dynamic_cast<VAdminApp*>(wxTheApp))
        app->RequestEnd();
}

void VAdminApp::RequestEnd()
{
    if (endRequested)
        return;
    endRequested = true;
    VProgressWindow::StopEveryWindow();
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    // The timer's event comes in any loop; the frame is closed only from the main one.
    endTimer = std::make_unique<wxTimer>();
    endTimer->Bind(wxEVT_TIMER, &VAdminApp::OnEndTimer, this);
    endTimer->Start(50);
}

void VAdminApp::OnEndTimer(wxTimerEvent&)
{
    // A command still runs while a loop of its own (a dialog, a progress window's yield) is active.
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop == nullptr || !loop->IsMain() || loop->IsYielding())
        return;
    endTimer->Stop();
    if (wxWindow* top = GetTopWindow())
        top->Close(true);
    else
        ExitMainLoop();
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

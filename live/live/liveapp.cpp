/*
 * Runs the live program from its start to its main loop. OnInit checks the display, prepares the
 * services, then has makeFrame build the main window, which the later hooks reach through
 * mainFrame. Failures during preparation end the process there; those inside the main loop come to
 * OnExceptionInMainLoop, which decides whether the loop goes on.
 */
#include "live/live/liveapp.h"

#include "live/app/uiappearance.h"
#include "live/frame/displaysize.h"
#include "live/frame/mainframe.h"
#include "live/live/livestartup.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/endsignals.h"
#include "uilib/app/exceptionhooks.h"
#include "uilib/app/programstart.h"
#include "uilib/messages/messagebox.h"

#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <utility>

namespace {

VLiveMainFrame* MakeProgramFrame()
{
    return new VLiveMainFrame(DefaultLiveFrameSetup(), nullptr, wxID_ANY, wxGetTranslation(LIVE_FRAME_TITLE),
                              wxDefaultPosition, wxDefaultSize,
                              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX |
                                  wxRESIZE_BORDER | wxRAISED_BORDER);
}

} // namespace

VLiveApp::VLiveApp() : VLiveApp(MakeProgramFrame)
{
}

VLiveApp::VLiveApp(VFrameMaker makeFrame) : makeFrame(std::move(makeFrame))
{
}

bool VLiveApp::OnInit()
{
    // Comes before the services, so a refused display leaves no log or option file behind.
    const std::wstring screen = CheckLiveScreenSize(GetLiveDisplaySize());
    if (!screen.empty())
    {
        ShowMessageBox(screen, SCREEN_SIZE_CAPTION, wxOK | wxCENTRE, nullptr);
        return false;
    }
    wxHandleFatalExceptions(false);
    try
    {
        BeginProgramStart(L"live", VOptionSetChoice::All);
        const VProgramFolders& folders = VProgramFolders::Instance();
        PrepareLiveStartup(folders.GetConfigFolder());
        // wxWidgets 3.2 cannot set the application's appearance: the choice is only logged.
        ReadUiAppearance(folders.GetConfigFolder());

        // The maker runs only after the preparation above, so the window can rely on the services
        // and settings.
        mainFrame = makeFrame();
        SetTopWindow(mainFrame);
        // After the head of the run that the main window writes.
        RemoveOutdatedLogs(folders.GetLogFolder(), L"live");
        SetProgramIcon(*mainFrame, VFileName(folders.GetProgramFolder(), L"live.png"));
        mainFrame->Show();
        // Over the database client's own handlers, which the frame's attachment put in place.
        HandleEndSignals();
    }
    catch (...)
    {
        ReportStartupException(std::current_exception());
        std::exit(3);
    }
    return true;
}

void VLiveApp::OnEventLoopEnter(wxEventLoopBase* loop)
{
    // The window is missing when start-up has not made it; the loops of dialogs are not main
    // loops.
    if (loop && loop->IsMain() && mainFrame)
        mainFrame->GetConfigWatcher().StartConfigWatcher();
}

void VLiveApp::OnUnhandledException()
{
    ShowUnknownException();
}

bool VLiveApp::OnExceptionInMainLoop()
{
    if (HandleLoopException(std::current_exception()))
        return true;
    // Passes on the exception being handled, so this hook may only be called from within a catch
    // block, as wxWidgets does.
    throw;
}

#include "keeper/app/keeperapp.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "keeper/app/keeperstartup.h"
#include "keeper/frame/mainframe.h"
#include "t6flib/files/programfolders.h"
#include "uilib/app/exceptionhooks.h"
#include "uilib/app/programstart.h"
#include "uilib/messages/messagebox.h"
#include "uilib/theme/thememode.h"

#include <wx/evtloop.h>
#include <wx/msgdlg.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

VKeeperMainFrame* MakeProgramFrame()
{
    return new VKeeperMainFrame(DefaultKeeperFrameSetup(), nullptr, wxID_ANY, KEEPER_FRAME_TITLE,
                                wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
}

} // namespace

VKeeperApp::VKeeperApp() : VKeeperApp(MakeProgramFrame)
{
}

VKeeperApp::VKeeperApp(VFrameMaker makeFrame) : makeFrame(std::move(makeFrame))
{
}

bool VKeeperApp::OnInit()
{
    try
    {
        BeginProgramStart(L"keeper", VOptionSetChoice::All);
        PrepareKeeperStartup(VProgramFolders::Instance().GetConfigFolder());
        // wxWidgets 3.2 cannot set the application's appearance: the choice is only logged.
        const int themeMode = GetUIThemeMode();
        mainFrame = makeFrame();
        SetTopWindow(mainFrame);
        // After the head of the run that the main window writes.
        ShowProgramMainWindow(*mainFrame, L"keeper", themeMode);
    }
    catch (...)
    {
        ReportStartupException(std::current_exception());
        std::exit(3);
    }
    return true;
}

void VKeeperApp::OnEventLoopEnter(wxEventLoopBase* loop)
{
    if (loop && loop->IsMain() && mainFrame)
        mainFrame->GetConfigWatcher().StartConfigWatcher();
}

int VKeeperApp::OnExit()
{
    wxApp::OnExit();
    return 0;
}

void VKeeperApp::OnFatalException()
{
    ShowMessageBox(L"Неисправимая ошибка. Приложение будет закрыто", L"Ошибка", wxOK | wxICON_ERROR, nullptr);
}

void VKeeperApp::OnUnhandledException()
{
    ShowUnknownException();
}

bool VKeeperApp::OnExceptionInMainLoop()
{
    // A command that met a lost attachment: said once by the connection, not as its own error.
    // The top window, which is gone with the frame (the member would dangle).
    auto* frame = dynamic_cast<VKeeperMainFrame*>(GetTopWindow());
    if (frame != nullptr && !frame->IsBeingDeleted())
    {
        std::wstring failure;
        try
        {
            throw;
        }
        catch (const VException& error)
        {
            failure = error.GetDescription();
        }
        catch (const std::exception& error)
        {
            failure = Utf8ToWString(error.what());
        }
        catch (...)
        {
        }
        if (!failure.empty() && frame->GetConnection().NoticeLostConnection(failure))
            return true;
    }
    if (HandleLoopException(std::current_exception()))
        return true;
    throw;
}

#include "uilib/app/endsignals.h"

#include "baselib/log/log.h"
#include "baselib/progress/progresswindow.h"
#include "baselib/text/strlib.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <csignal>
#include <cstring>
#include <memory>

namespace {

// The end once asked for: the timer that waits for the main loop. It lives until the process
// ends; the toolkit's timers need the application object, which outlives the main loop.
class VProgramEnd
{
public:
    static VProgramEnd& Instance()
    {
        static VProgramEnd end;
        return end;
    }

    bool IsRequested() const { return requested; }

    void Request()
    {
        if (requested)
            return;
        requested = true;
        StopCommands();
        if (wxTheApp == nullptr)
            return;
        timer = std::make_unique<wxTimer>();
        timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); });
        timer->Start(50);
    }

private:
    static void StopCommands()
    {
        VProgressWindow::StopEveryWindow();
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
    }

    void OnTimer()
    {
        // A command still runs while a loop of its own (a dialog, a progress window's yield) is
        // active; what it opens after the request is stopped too.
        StopCommands();
        const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (loop == nullptr || !loop->IsMain() || loop->IsYielding())
            return;
        timer->Stop();
        if (wxWindow* top = wxTheApp->GetTopWindow())
            top->Close(true);
        else
            wxTheApp->ExitMainLoop();
    }

    bool requested = false;
    std::unique_ptr<wxTimer> timer;
};

void OnEndSignal(int signal)
{
    // Called from the event loop, not from the signal itself.
    VLogStream(LOG_LEVEL_INFO) << L"Получен сигнал завершения " << signal << L" (" << Utf8ToWString(strsignal(signal))
                               << L")";
    RequestProgramEnd();
}

bool& EndSignalsHandled()
{
    static bool handled = false;
    return handled;
}

} // namespace

void HandleEndSignals()
{
    if (wxTheApp == nullptr)
        return;
    EndSignalsHandled() = true;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        if (!wxTheApp->SetSignalHandler(signal, &OnEndSignal))
            VLogStream(LOG_LEVEL_ERROR) << L"Не удалось установить обработчик сигнала " << signal;
}

void RenewEndSignals()
{
    if (EndSignalsHandled())
        HandleEndSignals();
}

void RequestProgramEnd()
{
    VProgramEnd::Instance().Request();
}

bool IsProgramEndRequested()
{
    return VProgramEnd::Instance().IsRequested();
}

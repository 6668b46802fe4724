#pragma once

#include <wx/app.h>

#include <functional>

class ReportMainFrame;

// The report forms program. Its start-up prepares the process-wide services in a fixed order and
// shows the main window; its hooks sort the exceptions that escape from the start-up and from the
// commands. The program takes no command-line arguments.
class VReportApp : public wxApp
{
public:
    // Makes the main window: the frame over DefaultReportFrameSetup unless another maker is given
    // (the tests give one that fails).
    using VFrameMaker = std::function<ReportMainFrame*()>;
    VReportApp();
    explicit VReportApp(VFrameMaker makeFrame);

    // Start-up, in this order: the locale (numbers with a point), the per-user folders checked
    // for writing, the program log "report[YYYYMMDD.hhmmss.pid].log" at the debug level, the
    // calculation, detection and report option files created or completed (not the export
    // options, which this program has no use for), the database accounts, the theme read before
    // any window exists, then the main window made the top window, given its icon, shown and
    // maximised; logs older than 30 days go. Any exception ends the process with exit code 3
    // after its message.
    bool OnInit() override;
    // The main loop starts the main window's watcher of the configuration folder; the loops of
    // modal dialogs do nothing here.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;
    int OnExit() override;
    // The box for an exception of no known kind; the program ends after it.
    void OnUnhandledException() override;
    // An exception that a command let escape: logged or shown as its kind says, and the loop
    // goes on; one of no known kind is thrown on.
    bool OnExceptionInMainLoop() override;

    // The main window once start-up made it; the toolkit owns it.
    ReportMainFrame* GetMainFrame() const { return mainFrame; }

private:
    VFrameMaker makeFrame;
    ReportMainFrame* mainFrame = nullptr;
};

#pragma once

#include <wx/app.h>

#include <functional>

class VLiveMainFrame;

// The on-board program. Its start-up checks the display, prepares the process-wide services in a
// fixed order and shows the main window; its hooks sort the exceptions that escape from the
// start-up and from the commands. The program takes no command-line arguments.
class VLiveApp : public wxApp
{
public:
    // Makes the main window: the frame over DefaultLiveFrameSetup unless another maker is given
    // (the tests give their own).
    using VFrameMaker = std::function<VLiveMainFrame*()>;
    VLiveApp();
    explicit VLiveApp(VFrameMaker makeFrame);

    // Start-up, in this order: a display below 1024 × 600 shows why and ends the start (false);
    // the toolkit's fatal-exception handling off; the locale (numbers with a point), the per-user
    // folders, the program log "live[YYYYMMDD.hhmmss.pid].log" at the debug level, the four
    // option files created or completed (never written at the end; one that exists but cannot be
    // read ends the start with every file as it was), the database accounts, the
    // peer settings, the appearance of ".ui"; then the main window made the top window, given its
    // icon and shown; logs older than 30 days go. Any exception ends the process with exit code 3
    // after its message.
    bool OnInit() override;
    // The main loop starts the main window's watcher of the configuration folder; the loops of
    // modal dialogs do nothing here.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;
    // The box for an exception of no known kind; the program ends after it.
    void OnUnhandledException() override;
    // An exception that a command let escape: logged or shown as its kind says, and the loop
    // goes on; one of no known kind is thrown on.
    bool OnExceptionInMainLoop() override;

    // The main window once start-up made it; the toolkit owns it.
    VLiveMainFrame* GetMainFrame() const { return mainFrame; }

private:
    VFrameMaker makeFrame;
    VLiveMainFrame* mainFrame = nullptr;
};

#pragma once

#include <wx/app.h>

#include <functional>

class VKeeperMainFrame;

// The database editor. With the single argument "install" it sets up the product's account on
// the server of this computer and ends (install.h); otherwise its start-up prepares the
// process-wide services in a fixed order and shows the main window, and its hooks sort the
// exceptions that escape from the start-up and from the commands.
class VKeeperApp : public wxApp
{
public:
    // Makes the main window: the frame over DefaultKeeperFrameSetup unless another maker is given
    // (the tests give their own).
    using VFrameMaker = std::function<VKeeperMainFrame*()>;
    VKeeperApp();
    explicit VKeeperApp(VFrameMaker makeFrame);

    // The set-up: the locale and the account settings only (no log, no option file, no window
    // of the program), then the process ends with the set-up's exit code.
    // The start: the locale (numbers with a point), the per-user folders, the program log
    // "keeper[YYYYMMDD.hhmmss.pid].log" at the debug level (the frame then sets the level it
    // keeps), the four option files created or completed, the database accounts, the peers of
    // the update check from ".keeper", the theme read; then the main window made the top window,
    // given its icon, shown and maximised. Any exception ends the process with exit code 3 after
    // its message.
    bool OnInit() override;
    // The main loop starts the main window's watcher of the configuration folder; the loops of
    // modal dialogs do nothing here.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;
    int OnExit() override;
    // "Неисправимая ошибка. Приложение будет закрыто".
    void OnFatalException() override;
    // The box for an exception of no known kind; the program ends after it.
    void OnUnhandledException() override;
    // An exception that a command let escape: an interrupted operation logged, a VException or a
    // standard exception shown under "Ошибка", and the loop goes on; one of no known kind is
    // thrown on.
    bool OnExceptionInMainLoop() override;

    // The main window once start-up made it; the toolkit owns it.
    VKeeperMainFrame* GetMainFrame() const { return mainFrame; }

private:
    VFrameMaker makeFrame;
    VKeeperMainFrame* mainFrame = nullptr;
};

#pragma once

#include <wx/app.h>

#include <functional>

class VAdminMainFrame;

// The admin program. Its start-up prepares the process-wide services in a fixed order and shows
// the main window; its hooks sort the exceptions that escape from the start-up and from the
// commands. The program takes no command-line arguments.
class VAdminApp : public wxApp
{
public:
    // The check of the parameter registry that start-up runs: it throws when a code lacks its
    // description. The process-wide registry's check unless another is given.
    using VRegistryCheck = std::function<void()>;
    VAdminApp();
    explicit VAdminApp(VRegistryCheck checkRegistry);

    // Start-up, in this order: the locale (numbers with a point), the per-user folders checked
    // for writing (VProgramFolders::CheckUserFolders), the program log
    // "admin[YYYYMMDD.hhmmss.pid].log" at the debug level, the four option files created or
    // completed, the parameter registry checked, the theme read before any window exists, then
    // the main window made the top window, given its icon, shown and maximised; logs older than
    // 30 days go. Any exception ends the process with exit code 3 after its message.
    bool OnInit() override;
    // The main loop starts the main window's watcher of the configuration folder; the loops of
    // modal dialogs do nothing here.
    void OnEventLoopEnter(wxEventLoopBase* loop) override;
    // "Неисправимая ошибка. Приложение будет закрыто".
    void OnFatalException() override;
    // The box for an exception of no known kind; the program ends after it.
    void OnUnhandledException() override;
    // An exception that a command let escape: logged or shown as its kind says, and the loop
    // goes on; one of no known kind is thrown on.
    bool OnExceptionInMainLoop() override;

    // The main window once start-up made it; the toolkit owns it.
    VAdminMainFrame* GetMainFrame() const { return mainFrame; }

private:
    VRegistryCheck checkRegistry;
    VAdminMainFrame* mainFrame = nullptr;
};

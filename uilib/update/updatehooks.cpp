/*
 * Holds the one process-wide set of functions through which the update check reaches the GUI, the
 * installation and the desktop. The set starts with the defaults and is read and replaced as a
 * whole under one mutex, so a caller goes on working with its copy while another thread puts in a
 * new set. The default question is queued to the GUI thread, and the asking thread blocks until
 * the answer comes.
 */
#include "uilib/update/updatehooks.h"

#include "baselib/core/version.h"
#include "baselib/platform/shellopen.h"
#include "baselib/theme/windowtheme.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"
#include "t6flib/files/programfolders.h"
#include "uilib/dialogs/choicedialog.h"
#include "uilib/update/updatecheck.h"

#include <wx/app.h>

#include <future>
#include <memory>
#include <mutex>

namespace
{
// Shows the question on the GUI thread and waits for its answer; -1 without an application.
int AskOnGuiThread(const std::wstring& caption, const std::wstring& message, const std::vector<std::wstring>& choices)
{
    wxAppConsole* app = wxApp::GetInstance();
    if (app == nullptr)
        return -1;
    // The queued function has to be copyable, which a std::promise is not, so both sides share it
    // through a pointer.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> result = answer->get_future();
    app->CallAfter([answer, caption, message, choices] {
        wxArrayString items;
        for (const std::wstring& choice : choices)
            items.Add(wxString(choice));
        VChoiceDialog dialog(nullptr, wxString(message), wxString(caption), items,
                             wxDEFAULT_DIALOG_STYLE | wxOK | wxCENTRE);
        // Without a Cancel button the close box and Escape would answer OK with the first choice
        // selected: they mean no answer.
        dialog.SetEscapeId(wxID_CANCEL);
        ApplyWindowTheme(&dialog);
        answer->set_value(dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1);
    });
    // Meant for worker threads: on the GUI thread this wait would block the very event loop that
    // has to show the dialog.
    return result.get();
}

std::mutex& HooksMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Call it with HooksMutex held and do not keep the reference past the lock, since it leads to the
// shared object itself.
VUpdateHooks& Hooks()
{
    static VUpdateHooks hooks = DefaultUpdateHooks();
    return hooks;
}

template <class Function>
void Fill(Function& function, const Function& fallback)
{
    // Calling an empty std::function throws std::bad_function_call, so gaps are closed before the
    // set comes into force.
    if (!function)
        function = fallback;
}
}

VUpdateHooks DefaultUpdateHooks()
{
    VUpdateHooks hooks;
    hooks.isCheckSwitchedOn = [] { return DebugOptionValue<debugtags::CHECK_FOR_UPDATES>(); };
    hooks.isInstalled = [] { return IsInstalled(); };
    hooks.buildBranch = [] { return GetBuildBranch(); };
    hooks.ask = AskOnGuiThread;
    hooks.startProgram = [](const std::vector<std::string>& arguments) { return StartDetachedProcess(arguments); };
    hooks.openFolder = [](const std::wstring& folder) { OpenWithShell(DEFAULT_OPEN_COMMAND, folder); };
    return hooks;
}

VUpdateHooks GetUpdateHooks()
{
    const std::lock_guard lock(HooksMutex());
    return Hooks();
}

VUpdateHooks SetUpdateHooks(const VUpdateHooks& hooks)
{
    VUpdateHooks filled = hooks;
    // The gaps are filled before the lock is taken, so it covers just the exchange. updatesFolder
    // stays as given: empty has a meaning there, which GetUpdatesFolder resolves.
    const VUpdateHooks defaults = DefaultUpdateHooks();
    Fill(filled.isCheckSwitchedOn, defaults.isCheckSwitchedOn);
    Fill(filled.isInstalled, defaults.isInstalled);
    Fill(filled.buildBranch, defaults.buildBranch);
    Fill(filled.ask, defaults.ask);
    Fill(filled.startProgram, defaults.startProgram);
    Fill(filled.openFolder, defaults.openFolder);
    const std::lock_guard lock(HooksMutex());
    VUpdateHooks before = Hooks();
    Hooks() = filled;
    return before;
}

std::wstring GetUpdatesFolder()
{
    std::wstring folder = GetUpdateHooks().updatesFolder;
    if (folder.empty())
        folder = VProgramFolders::Instance().GetUpdatesFolder().GetPath();
    // "/a/b//" becomes "/a/b"; the size test keeps a lone "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    return folder;
}

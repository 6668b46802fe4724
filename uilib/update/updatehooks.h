#pragma once

// What the update check asks of its surroundings, replaceable as a whole so that tests run the
// check without an installation, a build of the development branch or a user: the defaults are
// the real ones. The check's threads take a copy when they start.

#include <functional>
#include <string>
#include <vector>

struct VUpdateHooks
{
    // The automatic check is switched on (the debug option CHECK_FOR_UPDATES of ".debug").
    std::function<bool()> isCheckSwitchedOn;
    // The program was installed by the installer (IsInstalled).
    std::function<bool()> isInstalled;
    // The branch of the build (GetBuildBranch).
    std::function<std::wstring()> buildBranch;
    // A single-choice question with an OK button only: the index of the choice, -1 when the
    // dialog was closed otherwise. By default shown by the GUI thread while the asking worker
    // waits.
    std::function<int(const std::wstring& caption, const std::wstring& message, const std::vector<std::wstring>& choices)>
        ask;
    // Starts a program with its argument vector, detached (StartDetachedProcess).
    std::function<bool(const std::vector<std::string>& arguments)> startProgram;
    // Opens a folder with the desktop's file manager.
    std::function<void(const std::wstring& folder)> openFolder;
    // The folder of the downloads and ".checked"; empty: the user's updates folder.
    std::wstring updatesFolder;
};

// The real surroundings.
VUpdateHooks DefaultUpdateHooks();
// The hooks in force; safe to call from several threads.
VUpdateHooks GetUpdateHooks();
// Replaces the hooks and returns those in force before. An empty function stands for its default.
VUpdateHooks SetUpdateHooks(const VUpdateHooks& hooks);
// The updates folder of the hooks in force, ending without "/".
std::wstring GetUpdatesFolder();

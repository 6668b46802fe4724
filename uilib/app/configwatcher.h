#pragma once

// The watcher of a program's configuration folder: a change of any file there reloads the
// program's option sets, so that edits that another program of the installation saves reach this
// one while it runs. The watcher's events go to the frame given at construction; while a command
// edits options itself they are held away from it. GUI thread only.

#include "t6flib/files/filename.h"

#include <wx/fswatcher.h>

#include <functional>
#include <memory>

class wxEvtHandler;

class VConfigWatcher
{
public:
    // Takes the option sets from the files of the folder.
    using VReload = std::function<void(const VFileName& configFolder)>;

    // The frame must outlive the watcher; reload is ReloadOptionSets (uilib/app/optionfiles.h)
    // when empty. Nothing is watched before StartConfigWatcher.
    VConfigWatcher(wxEvtHandler& frame, const VFileName& configFolder, VReload reload = {});
    ~VConfigWatcher();
    VConfigWatcher(const VConfigWatcher&) = delete;
    VConfigWatcher& operator=(const VConfigWatcher&) = delete;

    // Creates the watcher once, for modification events only, with the frame as the owner of its
    // events. A folder that cannot be watched leaves it without one, and no message is shown.
    void StartConfigWatcher();
    // Ends watching (until started again), e.g. before the frame writes its own settings at its end.
    void StopConfigWatcher();
    // Whether the events reach the frame (false when nothing is watched).
    bool IsWatcherOwnedByFrame() const;
    // While a command edits or changes options: the watcher becomes the owner of its own events,
    // so that no reload runs meanwhile; attaching gives them back to the frame. Both do nothing
    // when nothing is watched.
    void DetachConfigWatcher();
    void AttachConfigWatcher();

private:
    // Logs the notice at the debug level and reloads.
    void OnConfigFileChanged(wxFileSystemWatcherEvent& event);

    wxEvtHandler& frame;
    VFileName configFolder;
    VReload reload;
    std::unique_ptr<wxFileSystemWatcher> watcher;
};

// Keeps a watcher away from its frame while it lives.
class VConfigWatcherAway
{
public:
    explicit VConfigWatcherAway(VConfigWatcher& watcher) : watcher(watcher) { watcher.DetachConfigWatcher(); }
    ~VConfigWatcherAway() { watcher.AttachConfigWatcher(); }
    VConfigWatcherAway(const VConfigWatcherAway&) = delete;
    VConfigWatcherAway& operator=(const VConfigWatcherAway&) = delete;

private:
    VConfigWatcher& watcher;
};

/*
 * Turns file system notices for one folder into calls of the reload function. The handler stays
 * bound for the object's whole life, while the wxFileSystemWatcher exists only between start and
 * stop. Switching that watcher's owner decides whether its notices reach the handler.
 */
#include "uilib/app/configwatcher.h"

#include "baselib/log/log.h"
#include "uilib/app/optionfiles.h"

#include <wx/event.h>
#include <wx/filename.h>
#include <wx/log.h>

// The lambda is needed because a std::function cannot supply the default arguments of
// ReloadOptionSets.
VConfigWatcher::VConfigWatcher(wxEvtHandler& frame, const VFileName& configFolder, VReload reload)
    : frame(frame), configFolder(configFolder), reload(reload ? std::move(reload) : VReload([](const VFileName& folder) { ReloadOptionSets(folder); }))
{
    frame.Bind(wxEVT_FSWATCHER, &VConfigWatcher::OnConfigFileChanged, this);
}

VConfigWatcher::~VConfigWatcher()
{
    watcher.reset();
    frame.Unbind(wxEVT_FSWATCHER, &VConfigWatcher::OnConfigFileChanged, this);
}

void VConfigWatcher::StartConfigWatcher()
{
    if (watcher)
        return;
    // The watcher reports a folder it cannot watch through the log window; the program goes on
    // without reloading instead.
    wxLogNull quiet;
    auto created = std::make_unique<wxFileSystemWatcher>();
    created->SetOwner(&frame);
    if (!created->Add(wxFileName::DirName(configFolder.GetPath()), wxFSW_EVENT_MODIFY))
        return;
    // Kept only once the folder was added, so a non-null watcher means watching and a failed start
    // can be tried again.
    watcher = std::move(created);
}

void VConfigWatcher::StopConfigWatcher()
{
    watcher.reset();
}

bool VConfigWatcher::IsWatcherOwnedByFrame() const
{
    return watcher && watcher->GetOwner() == &frame;
}

void VConfigWatcher::DetachConfigWatcher()
{
    // Notices delivered meanwhile miss the frame's handler, and attaching does not replay them.
    if (watcher)
        watcher->SetOwner(watcher.get());
}

void VConfigWatcher::AttachConfigWatcher()
{
    if (watcher)
        watcher->SetOwner(&frame);
}

void VConfigWatcher::OnConfigFileChanged(wxFileSystemWatcherEvent& event)
{
    VLog::Instance().Write(VLogRecord(event.ToString().ToStdWstring(), LOG_LEVEL_DEBUG));
    reload(configFolder);
}

/*
 * Brings lists held in memory into step with the disk and the database for a given set of files.
 * UpdateListEntries walks the files and calls one of two helpers for a known kind: one works on
 * the folder's own collection, the other on the rows and trips the caller passes in. The caller's
 * callback redraws the lists once, after the last file.
 */
#include "admin/listupdate.h"

#include "calclib/trips/tripstatus.h"
#include "uilib/tripfiles/descriptions.h"
#include "uilib/tripfiles/directory.h"
#include "uilib/tripfiles/trailreading.h"

#include <vector>

namespace {

void UpdateFolderEntry(const std::shared_ptr<VIBDatabase>& database, const VFileName& file, VDirectory& folder)
{
    folder.UpdateFile(file);
    // Looked up only after the update, because UpdateFile may have appended the entry.
    const std::uint64_t index = folder.files.Find(file);
    if (index != VListFiles::NOT_FOUND)
        folder.files.SetInBase(index, IsTrailInDatabase(database, file));
}

void UpdateDatabaseState(const std::shared_ptr<VIBDatabase>& database, const VFileName& file,
                         const VDirectory& folder, VListFiles& fileRows, VListTrails& trailRows)
{
    const bool stored = IsTrailInDatabase(database, file);
    const std::uint64_t trail = trailRows.Find(file);
    std::vector<VListTrails::VItem>& trails = trailRows.Items();
    if (stored)
    {
        auto description = std::make_shared<VTrailDescription>(ReadTrailDescription(file, database, 0));
        // The trip gets the collection's folder with the file's own name, whatever folder the
        // reading gave it.
        description->file = VFileName(folder.files.GetFolder(), file.GetName());
        if (trail == VListTrails::NOT_FOUND)
            trailRows.Add(description);
        else
            trails[trail] = description;
    }
    else if (trail != VListTrails::NOT_FOUND)
        trails.erase(trails.begin() + static_cast<std::ptrdiff_t>(trail));
    fileRows.SetInBase(fileRows.Find(file), stored);
}

} // namespace

bool RereadListedFile(VDirectory& folder, const VFileName& file)
{
    // Both tests come before the update, so a file of the same name from another folder leaves the
    // collection untouched.
    if (folder.files.Find(file) == VListFiles::NOT_FOUND ||
        !IsSameFile(VFileName(file.GetFolder()), VFileName(folder.files.GetFolder())))
        return false;
    folder.UpdateFile(file);
    return true;
}

void UpdateListEntries(const std::shared_ptr<VIBDatabase>& database, const std::vector<VFileName>& files,
                       const std::set<std::int32_t>& kinds, VDirectory& folder, VListFiles& fileRows,
                       VListTrails& trailRows, const VTripProgressFactory& newProgress,
                       const std::function<void()>& refreshLists)
{
    if (kinds.empty() || files.empty())
        return;
    VProgressBox progress(newProgress(1, L"Обновление списка файлов", false));
    progress.SetRange(0, static_cast<int>(files.size()));
    for (const VFileName& file : files)
    {
        progress.SetMessage(0, file.GetName());
        // A set iterates in ascending order, so with {0, 1} the folder entry is re-read before the
        // database state. Other numbers are passed over.
        for (const std::int32_t kind : kinds)
        {
            if (kind == UPDATE_FOLDER_ENTRY)
                UpdateFolderEntry(database, file, folder);
            else if (kind == UPDATE_DATABASE_STATE)
                UpdateDatabaseState(database, file, folder, fileRows, trailRows);
        }
        progress.Step(0);
    }
    refreshLists();
}

#pragma once

#include "calclib/trips/tripprogress.h"
#include "uilib/tripfiles/descriptions.h"

#include "baselib/progress/progressbox.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The trip files of the trip folder: the main-way and the station-way list with their caches
// inside the folder. An update opens only the files that are new or whose last-write time or size
// changed, and lists the folder only when its own time changed or when forced. GUI thread only.
class wxWindow;

// Copies the source into the destination in blocks of 65536 bytes with the percentage on bar 0.
// The copy goes into a temporary file beside the destination that replaces it only when the whole
// file was copied: a failure or the stop flag leaves an old destination as it was and no partial
// file. False as well for a source that is the destination itself.
bool CopyFileData(const VFileName& source, const VFileName& destination, VProgressBox& progress);

// The two lines of the replace question: time and size of both files, " [новый файл]" on the
// strictly newer one.
std::wstring DescribeFilePair(const VFileStamp& source, const VFileStamp& destination);

class VDirectory
{
public:
    static constexpr std::int64_t CACHE_VERSION = 20;

    // progress makes the update's window (the programs pass NewProgressWindow).
    VDirectory(const std::wstring& folder, VTripProgressFactory progress);

    // Updates the list from the folder and marks the files whose trips are in the trip list; false
    // when the folder is missing or the user cancelled. A file that cannot be read is named in a
    // box the first time; later updates only log it. The file list stays sorted by trip date in
    // the direction the user chose.
    bool UpdateFiles(const std::wstring& folder, const VListTrails& trails, bool force);
    bool UpdateStations(const std::wstring& folder, const VListTrails& trails, bool force);
    // Marks again the main-way files whose trips are in the trip list, without looking at the
    // folder: the list read the trips of other days.
    void MarkStoredFiles(const VListTrails& trails);
    // Re-reads one trip file that a command has just rewritten, whatever its stamp says (a header
    // corrected within the same second keeps time and size); a new file is appended.
    bool UpdateFile(const VFileName& file);
    bool UpdateStation(const VFileName& file);
    // The entry of the old file takes the new path, is re-read and is no longer in the database.
    void RenameFile(const VFileName& oldFile, const std::wstring& newPath);
    void RenameStation(const VFileName& oldFile, const std::wstring& newPath);
    void SaveFilesCache();
    void SaveStationsCache();

    // Copies the named files of the source folder into the trip folder, asking before a file of
    // the same name is replaced; a replaced file is put in place only when the whole copy
    // succeeded. A file that is the destination itself is skipped.
    void AddFiles(const std::vector<std::wstring>& names, const std::wstring& sourceFolder, const VListTrails& trails,
                  wxWindow* parent);
    void AddStations(const std::vector<std::wstring>& names, const std::wstring& sourceFolder,
                     const VListTrails& trails, wxWindow* parent);
    // Copies the selected files into the target folder; lists and caches stay.
    void CopyFilesTo(const std::wstring& targetFolder, wxWindow* parent);
    void CopyStationsTo(const std::wstring& targetFolder, wxWindow* parent);
    // Deletes the selected files, into the user's trash or for good; a file that cannot be
    // deleted keeps its entry and is among those answered.
    std::vector<VFileName> DeleteFiles(bool toTrash);
    std::vector<VFileName> DeleteStations(bool toTrash);

    VListFiles files;
    VListFiles selectedFiles;
    VListStations stations;
    VListStations selectedStations;

private:
    template <class List>
    bool UpdateList(List& list, const std::wstring& folder, const VListTrails& trails, bool force,
                    const std::wstring& title, std::int64_t& folderTime);
    template <class List>
    bool LoadCache(List& list, std::int64_t& folderTime);
    template <class List>
    void SaveCache(const List& list);
    template <class List>
    void AddNewFiles(List& list);
    template <class List>
    bool UpdateEntry(List& list, const VFileName& file, bool whateverStamp);
    template <class List>
    void RenameEntry(List& list, const VFileName& oldFile, const std::wstring& newPath);
    template <class List>
    void CopyIntoFolder(List& list, const std::vector<std::wstring>& names, const std::wstring& sourceFolder,
                        const VListTrails& trails, wxWindow* parent, std::int64_t& folderTime);
    template <class List>
    void CopyToFolder(const List& selection, const std::wstring& targetFolder, wxWindow* parent);
    template <class List>
    std::vector<VFileName> DeleteEntries(List& list, const List& selection, bool toTrash, std::int64_t& folderTime);

    // One box per unreadable file in the life of the directory, a log line after it.
    void ReportUnreadable(const std::vector<std::wstring>& skipped);

    VTripProgressFactory progress;
    // The unreadable files already named in a box.
    std::set<std::wstring> reportedUnreadable;
    // Each list keeps the folder time of its own last scan: a file of one kind that arrives after
    // a scan of the other kind is found without force.
    std::int64_t filesFolderTime = 0;
    std::int64_t stationsFolderTime = 0;
};

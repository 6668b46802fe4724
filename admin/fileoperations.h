#pragma once

// The commands of the folder lists on the trip files themselves: adding and copying files,
// deleting them into the trash or for good, and rewriting the start coordinates of trips. The
// frame's handlers read the view and the selection and call these. GUI thread only.

#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class VDataSet;
class wxWindow;

// Files chosen in an open dialog: their folder and their names in it.
struct VChosenFiles
{
    std::wstring folder;
    std::vector<std::wstring> names;
};

// The open dialog "Открыть" over the parent, starting in the folder, with the filter; nothing
// chosen (cancelled) gives no names.
using VTripFilesChooser =
    std::function<VChosenFiles(wxWindow* parent, const std::wstring& folder, const std::wstring& filter)>;
// The folder dialog "Обзор папок" starting in the folder; empty when cancelled.
using VFolderChooser = std::function<std::wstring(wxWindow* parent, const std::wstring& folder)>;

// The toolkit's dialogs: several existing files, the process's current folder following the
// dialog.
VChosenFiles ChooseTripFilesWithDialog(wxWindow* parent, const std::wstring& folder, const std::wstring& filter);
std::wstring ChooseFolderWithDialog(wxWindow* parent, const std::wstring& folder);

// The filter of the open dialog of a view: main-way or station-way trip files.
std::wstring TripFileFilter(bool stationView);

// Whether the target lies in the source's folder, asked of the file system: folders whose names
// differ only in letter case are two folders. A folder that does not exist is no other's.
bool IsInFolderOf(const VFileName& target, const VFileName& source);

// The deletion question "Удалить <n> файлов?" under "Удаление файлов", each full path followed by
// a line feed in its details, with the box "Переместить в корзину" in the state given: nothing
// for No, else the box's state (true: into the trash).
std::optional<bool> AskDeleteFiles(const std::vector<VFileName>& files, bool toTrash, wxWindow* parent);

// "Не удалось открыть для чтения файл <path>" in a box over the parent.
void ReportNotOpened(const VFileName& file, wxWindow* parent);

// Saves a data set whose pictures were imported into its own file; a failure is shown with the
// file's path and that it is unchanged. True when saved.
bool SavePicturesIntoTrip(VDataSet& dataSet, wxWindow* parent);

// Takes each file's start coordinates from its GPS or inertial measurements into its header, in
// order, under one progress window; a file is saved and logged only when the coordinates were
// found, a file that does not open or save is named in a box and the run goes on.
void UpdateStartCoordinates(const std::vector<VFileName>& files, const VTripProgressFactory& progress,
                            wxWindow* parent);

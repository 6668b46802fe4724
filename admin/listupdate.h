#pragma once

// What the main frame does when a list control asks it, after one of the control's own actions,
// to bring the main-way lists up to date for some files (the list-update event).

#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class VDirectory;
class VIBDatabase;
class VListFiles;
class VListTrails;

// Re-reads the file's entry of the folder's main-way collection when the collection lists it: the
// file lies in the collection's folder and an entry has its name (an update would append a file
// the list lacks). Whether it was re-read.
bool RereadListedFile(VDirectory& folder, const VFileName& file);

// The update kinds of the event.
inline constexpr std::int32_t UPDATE_FOLDER_ENTRY = 0;
inline constexpr std::int32_t UPDATE_DATABASE_STATE = 1;

// For each file, under a progress window of one gauge without a Cancel button ("Обновление
// списка файлов", the file's name on line 0), each kind in ascending order: kind 0 re-reads the
// file's entry of the folder's main-way collection and sets its "База" from the database; kind 1
// replaces the file's trip in the trip list (list 75) with its description read from the database,
// in the collection's folder, appends it when the list has none, or removes it when the trip is
// not stored, and sets "База" of the file in the file list's rows (list 74). Then refreshLists.
// No kind or no file does nothing at all.
void UpdateListEntries(const std::shared_ptr<VIBDatabase>& database, const std::vector<VFileName>& files,
                       const std::set<std::int32_t>& kinds, VDirectory& folder, VListFiles& fileRows,
                       VListTrails& trailRows, const VTripProgressFactory& newProgress,
                       const std::function<void()>& refreshLists);

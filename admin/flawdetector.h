#pragma once

// The exchange with the flaw-detector system over the trip files: its rail gaps, sleepers and
// beacon-mark shifts brought in, the rail-profile unit's gaps sent out; and the data of the
// rail-profile car brought into a trip file. The frame's handlers read the view and the selection
// and call these. GUI thread only.

#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <boost/shared_ptr.hpp>

#include <chrono>
#include <string>
#include <vector>

class VDataSet;
class wxWindow;

// An import of the flaw-detector system's files into trip files: true when it added records; it
// appends its file-level failures to the journal.
using VRaImportService = bool (*)(const std::vector<VFileName>& trips, std::wstring& journal,
                                  const VTripProgressFactory& newProgress);

// Runs the import over the files and shows a journal that holds text: under "Ошибка" with the
// error icon when the import added records, else under "Предупреждение" with the warning icon.
void RunRaImportCommand(VRaImportService import, const std::vector<VFileName>& files,
                        const VTripProgressFactory& newProgress, wxWindow* parent);

// Writes the rail-profile unit's gaps of each file, in order, as "<ride id>.csv" into the folder
// (made when missing), each file whole or not at all, under one progress window. A file that does
// not open, lacks what the lines need or whose ride identifier cannot name a file is named in a box
// and the export goes on; a side without its gap list is named in a box and the other side is
// written; a file with gaps left out is reported in a box with its counts. A folder that cannot be
// made and a file that cannot be written are named in a box and stop the export.
void ExportPprGaps(const std::vector<VFileName>& files, const std::wstring& folder,
                   const VTripProgressFactory& newProgress, wxWindow* parent);

// A loading of the rail-profile car's data into a trip file (over the data set, its file name).
using VPprService = bool (*)(const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& fileName,
                             const VTripProgressFactory& newProgress, std::chrono::milliseconds timeout);

// Runs the loading on the file; what it throws (settings, connection) is logged and shown under
// "Ошибка". True when the loading ran to the end.
bool RunPprService(VPprService service, const VFileName& file, const VTripProgressFactory& newProgress,
                   std::chrono::milliseconds timeout, wxWindow* parent);

#pragma once

// The table exports of a selected trip file: the statement dialog of a row of the table family,
// the list of the ППР machine's LSF file names and the table of overstep types. Every file is
// written whole or not at all, and every failure is shown naming the file. GUI thread only.

#include "t6flib/files/filename.h"

#include <functional>
#include <memory>
#include <string>

class VIBDatabase;
class VSaveTableDialog;
struct VTableExport;
class wxWindow;

// Shows the statement dialog modally and returns how it ended; empty: ShowModal.
using VSaveTableShow = std::function<int(VSaveTableDialog& dialog)>;

// The dialog of the row over the trip; after "Сохранить" the row's writer writes the file and
// the dialog shows its error or opens it. False when nothing was written.
bool ExportTripTable(wxWindow* parent, const VTableExport& row, const VFileName& trip,
                     const std::shared_ptr<VIBDatabase>& database, const VSaveTableShow& show);

// One line per distinct LSF file code of the trip's frames, ascending: the code, ", ", the
// file's name and CR LF. Empty on success, else why, naming the trip or the output file; nothing
// is written then.
std::wstring WriteLsfFileNames(const VFileName& trip, const std::wstring& path);
// Asks where to save the trip's LSF names (the trip's name with ".txt" in the report folder) and
// writes them; a failure is shown.
void SaveLsfFileNames(wxWindow* parent, const VFileName& trip);

// Asks for a file and writes the overstep type list over it; a failure is shown.
void SaveOverstepTypes(wxWindow* parent);

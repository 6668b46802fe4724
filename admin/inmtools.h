#pragma once

// The INM tools of the tools menu and the file list export of the folder popups: the
// information page of an INM file, its dump as a CSV table with the progress of every block of
// records, and the rows of a list after its filters as an HTML page or a CSV table.

#include "admin/errorreport.h"
#include "baselib/time/timelib.h"
#include "calclib/trips/tripprogress.h"

#include <cstdint>
#include <functional>
#include <string>

class wxListCtrl;
class wxWindow;

// Whole seconds from any fixed start; the dump's messages measure their time with it.
using VSecondsClock = std::function<std::int64_t()>;
// The steady clock of the process.
VSecondsClock SteadySecondsClock();

// The bar text of the dump before the record first of count: the share done in two decimals
// and the time passed; after more than 5 seconds the rate of the bytes written in KiB a second.
std::wstring InmDumpMessage(std::uint64_t first, std::uint64_t count, std::int64_t seconds, std::uint64_t bytes);

// Dumps the INM file into the CSV file under one progress bar "Преобразование INM -> CSV",
// which ends with "Завершение записи"; the CSV is put in place only when every record was
// written. The log line gives the records and the time taken. Empty on success, otherwise the
// reason naming the file (the CSV there before then stays as it was); a CSV path naming the INM
// file itself is refused. Empty progress: no
// window; empty clock: the steady clock.
std::wstring ConvertInmToCsv(const std::wstring& inmPath, const std::wstring& csvPath,
                             const VTripProgressFactory& progress, const VSecondsClock& clock);

// The commands: the INM file and the output asked for in file dialogs over the parent, a box
// "Ошибка" for a failure. The page and the saved list are opened (empty opener: the desktop's
// program).
void RunInmInfoPage(wxWindow* parent, const VReportFileOpener& open);
void RunInmToCsv(wxWindow* parent, const VTripProgressFactory& progress, const VSecondsClock& clock);
// The rows of the list saved as HTML (the first file type) or CSV, offered in the report folder
// as "<database name>_<the time in twelve digits>".
void RunSaveFileList(wxWindow* parent, wxListCtrl& list, const std::wstring& databaseName, const VTime& now,
                     const VReportFileOpener& open);

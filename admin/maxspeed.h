#pragma once

// "Вычисление максимальной скорости на километре по ГРК": for each selected trip file, the highest
// speed that the measured track geometry allows on each kilometre, written into a table the user
// chooses. GUI thread only; the trip files are read and never changed.

#include "admin/passportquestion.h"
#include "t6flib/coords/speeds.h"
#include "t6flib/files/filename.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class VAprinfo;
class VIBDatabase;
class VProgressBox;
class VSaveTableDialog;
class wxWindow;

// Shows the table dialog of a file and answers its end; empty: ShowModal.
using VSaveTableShow = std::function<int(VSaveTableDialog& dialog)>;
// The clock the work is timed by; empty: the steady clock.
using VMaxSpeedClock = std::function<std::chrono::steady_clock::time_point()>;

// What a file's a-priori information makes of its rating. Without an error or warning text the
// file goes on unasked; any other text, one of blanks alone too, is logged trimmed (an error when
// the information's error flag is set, else a warning) and asks the passport question without
// the check box, the trimmed text as its details.
VPassportAnswer AskAboutPassport(const VAprinfo& aprinfo, wxWindow* parent);

// The table of the map: no header, a line "km<separator>speed" per kilometre in ascending order,
// the highest speed of the kilometre's set (-1 for an empty one), plain decimal integers. Written
// whole in UTF-8 with a byte-order mark, CR LF line ends, or not at all; the error text is empty
// on success, else the text for the user naming the path.
std::wstring SaveMaxSpeedTable(const std::map<std::int32_t, VSpeeds>& speeds, const std::wstring& separator,
                               const std::wstring& path);

// How a run over the files ended.
enum class VMaxSpeedEnd
{
    // Every file was handled and the summary logged.
    FINISHED,
    // "Прервать" in the passport question: the later files untouched, no summary.
    STOPPED,
};

// The run over the files in their order, each with the a-priori information of the database at
// the trip's date (a file that does not open, or whose information does not load, is logged and
// left out), the passport question over the parent when the information holds errors or warnings
// (Continue, Skip, Stop), the maximum speeds, and, for a file whose speeds were found, the table
// dialog ("grk_max_spd.csv"): its save writes the table with the dialog's separator, a failure
// shown by the dialog's check. Progress bar 0 runs over the files, line 1 tells the step. The
// times logged for each file whose speeds were found (before its table dialog) and for the run
// are those of the work, without the time the user spends in the questions and dialogs.
VMaxSpeedEnd CalculateMaxSpeedsOfFiles(wxWindow* parent, const std::vector<VFileName>& files,
                                       const std::shared_ptr<VIBDatabase>& database, VProgressBox& progress,
                                       const VSaveTableShow& showTable = {}, const VMaxSpeedClock& clock = {});

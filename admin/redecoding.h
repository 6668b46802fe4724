#pragma once

// The command "Оценка ГРК": the selected trip files decoded again, each with a-priori information
// built anew, under a progress window, and their new results saved only when the user agreed
// beforehand. GUI thread only.

#include "baselib/progress/progresswindow.h"
#include "calclib/assembly/recalculator.h"
#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VDirectory;
class VIBDatabase;
class VProgramFolders;
class wxWindow;

// What the re-decoding form answered.
struct VRedecodingChoices
{
    // VRedetectForm's source: 0 the database on the trip's date, 1 the database now, 2 the file.
    std::int32_t passportSource = 0;
    bool turnRound = false;
};

// VRedetectForm over the parent, shown modally; nothing unless it ended with OK. Throws, showing
// nothing, when the detection options were never loaded.
std::optional<VRedecodingChoices> AskRedecodingChoices(wxWindow* parent);

// The graph tapes of the chart library, as the program draws them for a recalculation.
VTapeStageFactory ChartTapeStages();

// How the frame's configuration watcher is kept away from the frame while the command may change
// options in memory: detach when the command starts; attach on every way out of it, an exception
// included.
struct VWatcherSwitch
{
    std::function<void()> detach;
    std::function<void()> attach;
};

// What a run uses besides its data; the defaults are the program's own, tests put their own.
struct VRedecodingServices
{
    std::function<std::optional<VRedecodingChoices>(wxWindow* parent)> askChoices = AskRedecodingChoices;
    // Made once per run with two lines and a Cancel button.
    VTripProgressFactory newProgress = NewProgressWindow;
    VTapeStageFactory makeTapeStage = ChartTapeStages();
    // Where the recalculation writes its output and temporary folders; none: the program's.
    const VProgramFolders* folders = nullptr;
};

enum class VRedecodingEnd
{
    // Cancelled in the form or in the save question: nothing was done.
    CANCELLED,
    // Ended by the user ("Прервать", or Cancel in the progress window): the later files untouched.
    STOPPED,
    // Every file was handled and the summary logged.
    FINISHED,
};

// The command over the selected files, in their order: the form, the question "Сохранить
// результаты перешифровки?" (Yes, No, Cancel), then for each file the a-priori information of the
// chosen source (the database on the trip's date or now, with load mode 3; or the file's own,
// which never touches the database and fails for a file without it), the passport-warning
// handling of SHOW_PASSPORT_WARNINGS (ask, go on or skip; the question through
// ShowRichMessageBox over the parent), and Recalculator, which writes the file only after Yes.
// After Yes each rewritten file's entry of the directory (its station list when stationFiles,
// else its file list) is re-read; no directory re-reads nothing. A file that does not open, whose
// information does not load, or whose recalculation fails is logged and the next one follows.
// The database may be null or disconnected.
//
// Cancel in the progress window stops the file in work at its next kilometre, unsaved. An
// exception of the services leaves the function (the watcher attached again, the progress window
// closed). The caller repaints its file list afterwards whatever the end (the station-way view
// refreshes its lists, so that they show the database's counts too).
VRedecodingEnd RedecodeTripFiles(wxWindow* parent, const std::vector<VFileName>& files,
                                 const std::shared_ptr<VIBDatabase>& database, VDirectory* directory,
                                 bool stationFiles, const VWatcherSwitch& watcher,
                                 const VRedecodingServices& services = {});

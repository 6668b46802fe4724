#pragma once

// The command "Оценка ГРК": the selected trip files decoded again, each with a-priori information
// built anew, under a progress window, and their new results saved only when the user agreed
// beforehand. Called on the GUI thread; the recalculations run on threads of their own.

#include "baselib/progress/progresswindow.h"
#include "calclib/assembly/recalculator.h"
#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VDirectory;
class VIBDatabase;
class VProgramFolders;
class wxWindow;

// A file whose saving would lose corrections, with those corrections as CorrectionName gives
// them.
struct VLostCorrections
{
    std::wstring fileName;
    std::vector<std::wstring> corrections;
};
// The save question of such files: "Сохранить результаты перешифровки?", then "Корректировки,
// которые будут потеряны:" with each file's name and its corrections, one a line, and what Yes
// and No do.
std::wstring LostCorrectionsQuestion(const std::vector<VLostCorrections>& files);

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

// What a finished run tells at its end.
struct VRedecodingSummary
{
    // The selected files, skipped and failed ones included.
    std::size_t files = 0;
    // Those that did not open, whose information did not load or whose recalculation failed.
    std::size_t failed = 0;
    // The output folders of the recalculated files (tapes, reports, logs), in the order they
    // ended, each once.
    std::vector<std::wstring> folders;
};

// Opens a folder for the user; throws std::runtime_error when no program can be started for it.
using VFolderOpener = std::function<void(const std::wstring& folder)>;
// The desktop's default program for folders (OpenWithShell).
void OpenFolderWithDesktop(const std::wstring& folder);
// Opens the folder; a failure is logged and said in a box "Ошибка" over the parent naming the
// folder and the reason, and nothing is thrown.
void ShowFolderToUser(const std::wstring& folder, const VFolderOpener& open, wxWindow* parent);

// The folder the end of a run offers: the one output folder, or the folder that holds them all;
// empty without any.
std::wstring ResultsFolder(const VRedecodingSummary& summary);
// The end of a finished run over the parent: when files failed, how many of how many; when files
// were recalculated, the folder of their results and the question whether to open it, which Yes
// opens through ShowFolderToUser. One box (the error icon when files failed); none when no file
// failed and none was recalculated.
void ReportRedecodingEnd(wxWindow* parent, const VRedecodingSummary& summary, const VFolderOpener& open);

// What a run uses besides its data; the defaults are the program's own, tests put their own.
struct VRedecodingServices
{
    std::function<std::optional<VRedecodingChoices>(wxWindow* parent)> askChoices = AskRedecodingChoices;
    // Made once per run with a line for the run and one for each file, and a Cancel button.
    VTripProgressFactory newProgress = NewLinesProgressWindow;
    VTapeStageFactory makeTapeStage = ChartTapeStages();
    // Where the recalculation writes its output and temporary folders; none: the program's.
    const VProgramFolders* folders = nullptr;
    // How many files are recalculated at once; 0: as many as the machine has processors.
    std::size_t parallel = 0;
    // The end of a finished run; empty: ReportRedecodingEnd with the desktop's folder program.
    std::function<void(wxWindow* parent, const VRedecodingSummary& summary)> reportEnd;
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

// The command over the selected files: the form, the question "Сохранить результаты
// перешифровки?" (Yes, No, Cancel), then, one file after another in their order, the a-priori
// information of the chosen source (the database on the trip's date or now, with load mode 3, a
// station-way trip's from the station-way tables for either date; or the file's own, which never
// touches the database and fails for a file without it) and the
// passport-warning handling of SHOW_PASSPORT_WARNINGS (ask, go on or skip; the question through
// ShowRichMessageBox over the parent). The files made ready are then recalculated at once
// (RecalculateBatch, services.parallel at a time), each file written only after Yes and its whole
// run. The operator's corrections of a file are carried onto its new oversteps; a file that
// would lose some is not written with the others: once every file has ended, one question
// (LostCorrectionsQuestion, No by default) names them per file, and only its Yes writes those
// files; a stopped run asks nothing and leaves them as they were. After Yes each rewritten
// file's entry of the directory (its station list when stationFiles, else its file list) is
// re-read; no directory re-reads nothing. A file that does not open, whose
// information does not load, or whose recalculation fails is logged and the others go on. The
// database may be null or disconnected.
//
// The progress window has a line for the run (0) and one for each file (its number). Cancel there
// stops every file in work at its next kilometre, unsaved, and begins no other; the files that
// ended keep their results. Each recalculated file's output folder is logged after it; a finished
// run logs its summary, the failed files as an error, and hands its summary to services.reportEnd.
// "Прервать" in the passport question leaves out that file and the later
// ones; those made ready before it are recalculated. An exception of the services leaves the
// function (the watcher attached again, the progress window closed); a failure of a tape stage is
// that file's failure. The caller repaints its file list afterwards whatever the end (the
// station-way view refreshes its lists, so that they show the database's counts too).
VRedecodingEnd RedecodeTripFiles(wxWindow* parent, const std::vector<VFileName>& files,
                                 const std::shared_ptr<VIBDatabase>& database, VDirectory* directory,
                                 bool stationFiles, const VWatcherSwitch& watcher,
                                 const VRedecodingServices& services = {});

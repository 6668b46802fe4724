#pragma once

// Building the report forms the user chose over the current selection: one file per form in the
// save folder, each shown in the program's own view or opened by the open command. Everything
// the run needs comes in VReportRun, so that the frame hands in its windows and the tests their
// recorders.

#include "calclib/trips/tripprogress.h"
#include "report/reportparameters.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class VIBDatabase;
class VPreview;
class VXMLReportBuilder;
class wxWindow;

struct VReportRun
{
    // Boxes and dialogs stand over it (may be none).
    wxWindow* parent = nullptr;
    std::shared_ptr<VIBDatabase> database;
    // The save folder; empty when the user chose none. Empty: ChooseSaveFolder over the parent.
    std::function<std::wstring()> chooseFolder;
    // The progress window of the run. Empty: NewProgressWindow.
    VTripProgressFactory progress;
    // The parameters of the selection, read again before each form.
    std::function<VSelectionParameters()> selection;
    // The open command of the report options (empty for the program's own view), read before and
    // after each form. Empty: VSystemOptions::GetOpenCommand.
    std::function<std::wstring()> openCommand;
    // Shows a built form in the program's own view: its address and title. Empty: VReportView.
    std::function<void(const std::wstring& address, const std::wstring& title)> showView;
    // Opens a built form with a command. Empty: OpenWithShell.
    std::function<void(const std::wstring& command, const std::wstring& path)> launch;
    // The preview of each form's query rows. Empty: VQueryResultsPreview over the parent.
    std::function<std::shared_ptr<VPreview>()> preview;
};

// Creates the folder and its missing parents with the mode 0755 less the umask; a folder that is
// there stays as it is. Throws when it cannot.
void CreateReportFolder(const std::wstring& folder);

// Builds the forms in list order into the chosen folder (nothing at all when none is chosen),
// under one progress window, each with the parameters of the selection, and shows or opens each.
// A form that waits for a choice the selection lacks (MissingChoice) is named in one log line and
// the next one is built; a form that fails is reported in the error box and the next one is
// built; a stop asked in the progress window is logged and ends the run; a selection the mode
// refuses is reported and ends the run. The progress window closes at the end.
void BuildReports(std::vector<std::shared_ptr<VXMLReportBuilder>> reports, const VReportRun& run);

#pragma once

// The quality report over the trip files an operator selected: the page file is asked for, every
// file is added in order under the progress, and the written page is opened. No trip file is
// changed.

#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class wxWindow;

// Asks for the page file in the report folder ("Оценка качества", HTML); a name without an
// extension gets ".html". Nothing when the user cancelled.
std::optional<VFileName> ChooseFileQualityPage(wxWindow* parent);

// Opens the written page for the user; empty: the desktop's program.
using VQualityPageOpener = std::function<void(const std::wstring& path)>;

// What the report over several files leaves.
struct VFileQualityOutcome
{
    // The written page; nothing when no page was chosen or it could not be written (a box then
    // says so).
    std::optional<std::wstring> page;
    // The files that do not open or whose checks failed, "path: reason" a line each; they have no
    // row, and the caller names them to the user.
    std::wstring errors;
};

// Asks for the page file and adds the files to it in order under a progress window of two lines
// ("Файл %1% из %2%" on the second) whose Cancel is read between files; the page then holds the
// files done. A written page is opened; one that could not be written is shown and not opened.
VFileQualityOutcome BuildFileQualityReport(wxWindow* parent, const std::vector<VFileName>& trips,
                                           const VTripProgressFactory& progress, const VQualityPageOpener& open);

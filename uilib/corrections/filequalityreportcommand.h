#pragma once

// The quality report over the trip files an operator selected: the page file is asked for, every
// file is added in order under the progress, and the written page is opened with the desktop's
// program. No trip file is changed.

#include "t6flib/files/filename.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class VAUIProgressDialog;
class wxWindow;

// Asks for the page file in the report folder ("Оценка качества", HTML); a name without an
// extension gets ".html". Nothing when the user cancelled.
std::optional<VFileName> ChooseFileQualityPage(wxWindow* parent);

// The progress (may be empty) is started with two bars, "Файл %1% из %2%" on the second before
// each file, and finished on every way out. The written page's path; nothing when no file was
// chosen or the page could not be written, which a box then says.
std::optional<std::wstring> BuildFileQualityReport(wxWindow* parent, const std::vector<VFileName>& trips,
                                                   const std::shared_ptr<VAUIProgressDialog>& progress);

#pragma once

// The checks of produced documents and of trip files: whether a protected report document is
// untouched, and the quality report of several trip files. Results are logged and shown, since
// the log pane is hidden by default. GUI thread only.

#include "admin/errorreport.h"
#include "calclib/trips/tripprogress.h"
#include "t6flib/files/filename.h"

#include <string>
#include <vector>

class wxWindow;

// Logs "Верификация документа: " and the path, then "Ok!" at the information level when the
// document's integrity mark holds, else "Fail!" at the error level (with the reason on a line of
// its own when the file cannot be read or does not parse), and shows the same in a box. True for
// "Ok!".
bool VerifyDocument(const std::wstring& path, wxWindow* parent);
// Asks for an XML document and verifies it; Cancel does nothing.
void VerifyChosenDocument(wxWindow* parent);

// Asks where to write the quality report of the files (the report folder, "Оценка качества",
// ".html" added when the name has none) and adds the files to it in order under a progress window
// whose Cancel is read between files; the report then holds the files done. A report that could
// not be written is shown and not opened; a written one is opened (empty opener: the desktop's
// program). The files whose checks failed are named at the end.
void ReportFileQuality(wxWindow* parent, const std::vector<VFileName>& files, const VTripProgressFactory& progress,
                       const VReportFileOpener& open);

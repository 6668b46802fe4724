#pragma once

// The chart window of the selected trip files: a layout chosen in VGraphSelectDialog, built over
// the files and the way chosen in the tree, shown in a VDrawingFrame. The main frame keeps each
// open window with its files, and re-reads those files when the window goes, since the chart's
// actions may have changed them; not when the main frame closes, which takes its chart windows
// with it. GUI thread only.

#include "t6flib/files/filename.h"

#include <memory>
#include <string>
#include <vector>

class VDrawingFrame;
class VIBDatabase;
class VParameterDrawing;
class VWaySelection;
class wxWindow;

// The kind of layouts offered in a view: "station" or "main".
std::wstring ChartKind(bool station);

// The files ordered by folder, then by name.
std::vector<VFileName> SortedChartFiles(std::vector<VFileName> files);

// A new chart window named "VDrawingFrame" over the parent, titled with the chart's name, with
// the chart's dialogs over it, the chart built over the files, the database and the first way of
// the selection, and shown. A selection without a way, or a chart that fails to build, closes the
// window and is shown in the error box over the parent; a build the user stopped closes it and
// is logged. Null then.
VDrawingFrame* OpenChartWindow(wxWindow* parent, const std::shared_ptr<VParameterDrawing>& chart,
                               const std::vector<VFileName>& files, const std::shared_ptr<VIBDatabase>& database,
                               const VWaySelection& ways);

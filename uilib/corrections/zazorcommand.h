#pragma once

// The rail gap correction of one trip file: the operator chooses one of its gap or rail-length
// lists, marks records as measurement failures or clears the marks, and "OK" saves the marks
// into the file. GUI thread only.

#include "baselib/progress/progresswindow.h"
#include "calclib/trips/tripprogress.h"

#include <boost/shared_ptr.hpp>

#include <memory>

class VDataSet;
class VFileName;
class VIBDatabase;
class wxWindow;

// Runs the correction over the data set (opened on the file unless it is there already). True
// when a list was chosen and the correction did not fail to save; false when the trip cannot be
// corrected (said under "Ошибка"), the choice was cancelled or the save failed (the data set's
// text said under "Ошибка", the data set as before). "Отмена" in the correction leaves the data
// set as it was.
bool CorrectRailGaps(wxWindow* parent, const boost::shared_ptr<VDataSet>& dataSet, const VFileName& fileName,
                     const std::shared_ptr<VIBDatabase>& database,
                     const VTripProgressFactory& newProgress = NewProgressWindow);

// The same over a new data set of the file.
bool CorrectRailGapsOfFile(wxWindow* parent, const VFileName& fileName, const std::shared_ptr<VIBDatabase>& database,
                           const VTripProgressFactory& newProgress = NewProgressWindow);

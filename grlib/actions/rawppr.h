#pragma once

// "Получить данные ППР": writes the rail cross-sections of the selected section, one line per
// frame, into a CSV file, fetched frame by frame from the rail-profile server
// (VPprProfileClient). Each line is "km, metres" of the frame, then ", x, y" of every point. At
// most MAX_RAW_PPR_SECTION metres (".debug", 500 by default) from the lower end of the selection
// are written. The data set is not changed.

#include "calclib/trips/tripprogress.h"
#include "grlib/actions/action.h"

#include <boost/shared_ptr.hpp>

#include <memory>

class VAUISaveFileDialog;
class VAxes;
class VDataSet;
class VSelectionInfo;

class VRawPPR : public VAction
{
public:
    // An empty data set or selection raises the null-pointer error; the axes and the dialog may
    // be empty. The progress window is NewProgressWindow's, or the factory's.
    VRawPPR(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
            const std::shared_ptr<VSelectionInfo>& selection, const std::shared_ptr<VAUISaveFileDialog>& dialog);
    VRawPPR(const std::weak_ptr<VAxes>& axes, const boost::shared_ptr<VDataSet>& dataSet,
            const std::shared_ptr<VSelectionInfo>& selection, const std::shared_ptr<VAUISaveFileDialog>& dialog,
            VTripProgressFactory newProgress);

    // While the selection holds a section.
    bool IsEnabled() const override;
    // Without the axes nothing happens. The section is clamped to the trip. A trip without the
    // rail-profile codes or DPP logs "В файле отсутствует необходимый параметр: " and the title
    // at the error level and stops before connecting. A server that cannot be reached throws
    // before the dialog is shown. A file that cannot be created throws VSimpleException before any
    // frame is fetched; the file is put in place whole when every line is written. A frame whose
    // points could not be read gets its coordinate only, and the count of such frames is logged.
    void Execute() override;

private:
    std::weak_ptr<VAxes> axes;
    boost::shared_ptr<VDataSet> dataSet;
    std::shared_ptr<VSelectionInfo> selection;
    std::shared_ptr<VAUISaveFileDialog> dialog;
    VTripProgressFactory newProgress;
};

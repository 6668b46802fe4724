/*
 * Fits a straight line to the course over the selected frames and hands it to the data set, which
 * does the correction. Execute starts with the same check as IsEnabled, so running a disabled
 * action ends quietly.
 */
#include "grlib/actions/fixcoursedeviation.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "grlib/actions/selectedframes.h"
#include "grlib/elements/selectioninfo.h"

VFixCourseDeviation::VFixCourseDeviation(const std::shared_ptr<VSelectionInfo>& selection,
                                         const boost::shared_ptr<VDataSet>& dataSet, const std::wstring& name)
{
    SetName(name);
    if (!selection || !dataSet)
        return;
    this->selection = selection;
    this->dataSet = dataSet;
    // The results are not looked at here: a parameter that did not load keeps IsEnabled false.
    dataSet->Load(ABS_COORD);
    dataSet->Load(KURS);
}

bool VFixCourseDeviation::IsEnabled() const
{
    return selection && selection->HasSelection() && dataSet->IsLoaded(KURS) && dataSet->IsLoaded(ABS_COORD);
}

void VFixCourseDeviation::Execute()
{
    if (!IsEnabled())
        return;
    const VTemplateParameter<double>& coordinates = dataSet->GetAbsCoord();
    const auto frames = GetSelectedFrames(*selection, coordinates);
    // Equal indices leave no two different frames to draw a slope through.
    if (!frames || frames->first >= frames->second)
        throw VSimpleException(L"Невозможно получить уравнение прямой", L"", V_SOURCE);
    const VLineEquation line =
        dataSet->GetParameter(KURS).GetRegressionLine(frames->first, frames->second, coordinates);
    if (!dataSet->CorrectCourseDrift(line))
        throw VSimpleException(dataSet->GetLastError(), L"", V_SOURCE);
}

/*
 * Runs the data set's way-marker correction of the coordinate, straight or piecewise according to
 * a flag fixed at construction. Both variants share the availability test and the error path; the
 * flag also picks the picture.
 */
#include "grlib/actions/autocorrectionaction.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "grlib/actions/coordinateicons.h"

VAutocorrectionAction::VAutocorrectionAction(const boost::shared_ptr<VDataSet>& dataSet)
    : VAutocorrectionAction(dataSet, true)
{
}

VAutocorrectionAction::VAutocorrectionAction(const boost::shared_ptr<VDataSet>& dataSet, bool linear)
    : dataSet(dataSet), linear(linear)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(L"Автоматическая коррекция координаты по маркерам");
    SetIcon(linear ? AUTOCORRECTION_ICON : AUTOCORRECTION_NONLINEAR_ICON);
}

bool VAutocorrectionAction::IsEnabled() const
{
    return dataSet->HasWayMarkerCorrection();
}

void VAutocorrectionAction::Execute()
{
    if (!dataSet->AutoCorrectCoordinates(linear))
        throw VSimpleException(dataSet->GetLastError(), L"", V_SOURCE);
}

// Passing false to the protected constructor is the whole difference; IsEnabled and Execute are
// inherited and read the flag.
VAutocorrectionNonlinearAction::VAutocorrectionNonlinearAction(const boost::shared_ptr<VDataSet>& dataSet)
    : VAutocorrectionAction(dataSet, false)
{
}

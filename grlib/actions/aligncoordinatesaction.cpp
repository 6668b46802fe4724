/*
 * Replaces the measured coordinates by evenly spaced ones through the data set and turns a refusal
 * into an exception carrying the data set's last error.
 */
#include "grlib/actions/aligncoordinatesaction.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

VAlignCoordinatesAction::VAlignCoordinatesAction(const boost::shared_ptr<VDataSet>& dataSet,
                                                 const std::wstring& name)
    : dataSet(dataSet)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VAlignCoordinatesAction::IsEnabled() const
{
    return dataSet->IsLoaded(ABS_COORD);
}

void VAlignCoordinatesAction::Execute()
{
    // A step needs two neighbouring frames, so none can be computed from 0 or 1.
    if (dataSet->GetAbsCoord().GetCount() < 2)
        return;
    if (!dataSet->SetConstantStep())
        throw VSimpleException(L"Не удалось установить постоянный шаг измерений", dataSet->GetLastError(), V_SOURCE);
}

/*
 * Reverses one parameter in place inside the shared data set and then marks it, so that the new
 * order counts as an unsaved edit.
 */
#include "grlib/actions/reverseparameteraction.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"

VReverseParameterAction::VReverseParameterAction(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code,
                                                 const std::wstring& name)
    : dataSet(dataSet), code(code)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VReverseParameterAction::IsEnabled() const
{
    return dataSet->IsLoaded(code);
}

void VReverseParameterAction::Execute()
{
    // Execute can be called without asking IsEnabled first; this return keeps an unloaded code
    // from being marked changed.
    if (!dataSet->IsLoaded(code))
        return;
    dataSet->GetParameter(code).Reverse();
    dataSet->MarkChanged(code);
}

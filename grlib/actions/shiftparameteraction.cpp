/*
 * Adds a fixed step to one parameter of the data set. The axes serve only to decide whether the
 * action is enabled; Execute does without them.
 */
#include "grlib/actions/shiftparameteraction.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "grlib/axes/axes.h"

VShiftParameterAction::VShiftParameterAction(const std::weak_ptr<VAxes>& axes,
                                             const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code,
                                             double step, const std::wstring& name)
    : axes(axes), dataSet(dataSet), code(code), step(step)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VShiftParameterAction::IsEnabled() const
{
    // The weak pointer does not keep the axes alive; the lock holds them just for this test and
    // yields an empty pointer once they are gone.
    const auto locked = axes.lock();
    return locked && locked->IsActive() && dataSet->IsLoaded(code);
}

void VShiftParameterAction::Execute()
{
    if (!dataSet->IsLoaded(code))
        return;
    // The step is narrowed to float for the offset, so a step such as 0.1 is added as the nearest
    // float.
    dataSet->GetParameter(code).AddOffset(static_cast<float>(step));
    dataSet->MarkChanged(code);
}

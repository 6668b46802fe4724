/*
 * Exchanges two parameters of a data set after a question to the user. The data set does the
 * exchange itself, and its refusal is turned into an exception that names both titles. The axes
 * have no part in the exchange; they only decide whether the action is enabled.
 */
#include "grlib/actions/swapparametersaction.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parameterregistry.h"
#include "grlib/axes/axes.h"

#include <boost/format.hpp>

VSwapParametersAction::VSwapParametersAction(const std::weak_ptr<VAxes>& axes,
                                             const boost::shared_ptr<VDataSet>& dataSet, std::int32_t first,
                                             std::int32_t second, const std::wstring& name)
    : axes(axes), dataSet(dataSet), first(first), second(second)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
    // Built once here, so the question keeps the titles as they were at construction.
    question = (boost::wformat(L"Переставить местами параметры %1% и %2%?") % GetParameterTitle(first) %
                GetParameterTitle(second))
                   .str();
}

bool VSwapParametersAction::IsEnabled() const
{
    // The local pointer keeps the axes alive until the whole test is done.
    const auto locked = axes.lock();
    return locked && locked->IsActive() && dataSet->IsLoaded(first) && dataSet->IsLoaded(second);
}

void VSwapParametersAction::Execute()
{
    if (!dataSet->SwapParameters(first, second))
        throw VSimpleException(L"Невозможно переставить параметры",
                               GetParameterTitle(first) + L", " + GetParameterTitle(second), V_SOURCE);
}

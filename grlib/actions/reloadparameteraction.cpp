/*
 * Swaps the edited values of one code for those in the file by an unload followed by a load. The
 * data set holds both the values and the changed mark.
 */
#include "grlib/actions/reloadparameteraction.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"

VReloadParameterAction::VReloadParameterAction(const boost::shared_ptr<VDataSet>& dataSet, std::int32_t code,
                                               const std::wstring& name, bool needsConfirmation,
                                               const std::wstring& question)
    : dataSet(dataSet), code(code), needsConfirmation(needsConfirmation), question(question)
{
    if (!dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VReloadParameterAction::IsEnabled() const
{
    return dataSet->IsChanged(code);
}

void VReloadParameterAction::Execute()
{
    dataSet->Unload(code);
    // The result is kept rather than acted on at once: throwing here would skip the clearing below
    // and leave a parameter without values still marked changed.
    const bool loaded = dataSet->Load(code);
    // The edits are gone either way, and their mark with them.
    dataSet->ClearChanged(code);
    if (!loaded)
        throw VSimpleException(dataSet->GetLastError(), L"", V_SOURCE);
}

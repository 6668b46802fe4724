/*
 * Sets or clears the corrupt flag over the selected frames, with the flag value and the parameter
 * code fixed at construction. Both IsEnabled and Execute turn the selection into a frame range
 * with GetSelectedFrames and then branch on FlagHolderOf, because the flags sit in different
 * containers depending on the code. IsEnabled only reads them to see whether the edit is worth
 * offering; Execute writes them and reports the change to the data set. Execute repeats the loaded
 * and range checks, so it does not depend on IsEnabled having been called first.
 */
#include "grlib/actions/corruptparameteraction.h"

#include "baselib/core/exception.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "grlib/actions/selectedframes.h"
#include "grlib/elements/selectioninfo.h"

#include <algorithm>

namespace {

enum class VFlagHolder
{
    GAP_LIST,
    RAIL_LENGTH_LIST,
    BEACON_LIST,
    PARAMETER,
};

// A code not named here counts as a per-frame parameter, so a new list-type code has to be added,
// or its flags would be looked for through GetParameter.
VFlagHolder FlagHolderOf(std::int32_t code)
{
    switch (code)
    {
    case ZAZOR_LEFT:
    case ZAZOR_RIGHT:
    case MAG_ZAZOR_LEFT:
    case MAG_ZAZOR_RIGHT:
    case PPR_ZAZOR_LEFT:
    case PPR_ZAZOR_RIGHT:
    case RA_ZAZOR_LEFT:
    case RA_ZAZOR_RIGHT:
        return VFlagHolder::GAP_LIST;
    case RAIL_LEN_LEFT:
    case RAIL_LEN_RIGHT:
        return VFlagHolder::RAIL_LENGTH_LIST;
    case BEACONS_LEFT:
    case BEACONS_RIGHT:
        return VFlagHolder::BEACON_LIST;
    default:
        return VFlagHolder::PARAMETER;
    }
}

} // namespace

VCorruptParameterAction::VCorruptParameterAction(const std::shared_ptr<VSelectionInfo>& selection,
                                                 const boost::shared_ptr<VDataSet>& dataSet, bool corrupt,
                                                 std::int32_t code, const std::wstring& name)
    : selection(selection), dataSet(dataSet), corrupt(corrupt), code(code)
{
    if (!selection || !dataSet)
        throw NULL_POINTER_ERROR;
    SetName(name);
}

bool VCorruptParameterAction::IsEnabled() const
{
    if (!selection->HasSelection() || !dataSet->IsLoaded(code))
        return false;
    const auto frames = GetSelectedFrames(*selection, dataSet->GetAbsCoord());
    if (!frames)
        return false;
    const auto [first, last] = *frames;
    switch (FlagHolderOf(code))
    {
    case VFlagHolder::GAP_LIST:
    {
        const VZazorList& gaps = dataSet->GetZazorList(code);
        // Marking needs a record that is still valid, unmarking one that is already corrupt.
        return corrupt ? gaps.HasValidIn(first, last) : gaps.HasCorruptIn(first, last);
    }
    case VFlagHolder::RAIL_LENGTH_LIST:
    case VFlagHolder::BEACON_LIST:
        return true;
    case VFlagHolder::PARAMETER:
    {
        const VParameterCorrupt& flags = *dataSet->GetParameter(code).GetCorrupt();
        // The selection may reach past the flags: with frames 10 to 20 and 15 flags, frames 10 to
        // 14 are compared, and one differing flag is enough.
        for (std::size_t k = first; k <= last && k < flags.GetCount(); ++k)
        {
            if (flags.Get(k) != corrupt)
                return true;
        }
        return false;
    }
    }
    return false;
}

void VCorruptParameterAction::Execute()
{
    if (!dataSet->IsLoaded(code))
        return;
    const auto frames = GetSelectedFrames(*selection, dataSet->GetAbsCoord());
    if (!frames)
        return;
    const auto [first, last] = *frames;
    switch (FlagHolderOf(code))
    {
    case VFlagHolder::GAP_LIST:
    case VFlagHolder::RAIL_LENGTH_LIST:
    {
        VZazorList& gaps = dataSet->GetZazorList(code);
        // Unlike the frame range, this is a half-open range of record indices, hence the strict
        // comparison below. When from equals to, no flag is set, yet the list is still marked
        // changed.
        const auto [from, to] = gaps.FindRange(first, last);
        for (std::size_t i = from; i < to; ++i)
            gaps.SetCorrupt(i, corrupt);
        dataSet->MarkChanged(code);
        break;
    }
    case VFlagHolder::BEACON_LIST:
    {
        VUgonList& beacons = dataSet->GetUgonList(code);
        // The whole list is scanned, so no order of the beacons is assumed. For frames 100 to 200
        // a beacon at 200 is changed and one at 201 is not.
        for (std::size_t i = 0; i < beacons.GetCount(); ++i)
        {
            VUgon& beacon = beacons.GetItem(i);
            if (beacon.frameIndex >= first && beacon.frameIndex <= last)
                beacon.corrupt = corrupt;
        }
        dataSet->MarkChanged(code);
        break;
    }
    case VFlagHolder::PARAMETER:
    {
        VParameterCorrupt& flags = *dataSet->GetParameter(code).GetCorrupt();
        for (std::size_t k = first; k <= last && k < flags.GetCount(); ++k)
            flags.Set(k, corrupt);
        dataSet->MarkChanged(CORRUPT);
        break;
    }
    }
}

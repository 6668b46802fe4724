/*
 * Holds shared overstep pointers in the order they were added; unloading drops this list's share
 * of them together with the loaded mark and status.
 */
#include "calclib/oversteps/oversteplist.h"

void VOverstepList::Unload()
{
    items.clear();
    loaded = false;
    status.clear();
}

void VOverstepList::Add(const boost::shared_ptr<VBasicOverstep>& overstep)
{
    items.push_back(overstep);
}

const boost::shared_ptr<VBasicOverstep>& VOverstepList::GetItem(std::size_t index) const
{
    return items.at(index);
}

boost::shared_ptr<VBasicOverstep>& VOverstepList::GetItem(std::size_t index)
{
    return items.at(index);
}

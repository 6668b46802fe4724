/*
 * Copies one thread's list of installed objects and replays it on another, changing that list and
 * the slots of the types together.
 */
#include "baselib/core/singleton.h"

VThreadInstances VThreadInstances::Capture()
{
    VThreadInstances result;
    result.entries = Installed();
    return result;
}

std::vector<VThreadInstances::VEntry>& VThreadInstances::Installed()
{
    thread_local std::vector<VEntry> entries;
    return entries;
}

VThreadInstances::VScope::VScope(const VThreadInstances& instances) : entries(instances.entries)
{
    previous.reserve(entries.size());
    for (const VEntry& entry : entries)
    {
        previous.push_back(entry.exchange(entry.object));
        Installed().push_back(entry);
    }
}

VThreadInstances::VScope::~VScope()
{
    // Backwards, because two entries of one type must end with what stood there before the first.
    for (std::size_t i = entries.size(); i-- > 0;)
    {
        Installed().pop_back();
        entries[i].exchange(previous[i]);
    }
}

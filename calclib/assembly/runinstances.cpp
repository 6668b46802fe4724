#include "calclib/assembly/runinstances.h"

namespace {

// A copy of the set that never writes its file when it goes.
template <class Set>
Set UnsavedCopy(const Set& set)
{
    Set copy(set);
    copy.SetSaveOnDestroy(false);
    return copy;
}

} // namespace

VRunInstances::VRunInstances(const VDetectOptions& detect, const VCalcOptions& calc)
    : detectOptions(UnsavedCopy(detect)), calcOptions(UnsavedCopy(calc))
{
}

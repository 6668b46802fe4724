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

// Whether any value of the two registries differs.
bool ValuesDiffer(const VOptions& a, const VOptions& b)
{
    if (a.GetCount() != b.GetCount())
        return true;
    for (std::size_t i = 0; i < a.GetCount(); ++i)
        if (a.GetAt(i).GetValue() != b.GetAt(i).GetValue())
            return true;
    return false;
}

// The run's copy made again from the process-wide set; true when a value changed.
template <class Set>
bool Refresh(Set& copy, const Set& process)
{
    const bool changed = ValuesDiffer(copy, process);
    copy = process;
    copy.SetSaveOnDestroy(false);
    return changed;
}

} // namespace

VRunInstances::VRunInstances(const VDetectOptions& detect, const VCalcOptions& calc)
    : VRunInstances(detect, calc, std::unique_lock(ProcessOptionSetsMutex()))
{
}

VRunInstances::VRunInstances(const VDetectOptions& detect, const VCalcOptions& calc, std::unique_lock<std::mutex>)
    : detectOptions(UnsavedCopy(detect)), calcOptions(UnsavedCopy(calc))
{
}

bool RefreshRunOptions()
{
    VDetectOptions& detect = VSingleton<VDetectOptions>::Instance();
    VCalcOptions& calc = VSingleton<VCalcOptions>::Instance();
    const VDetectOptions& processDetect = VSingleton<VDetectOptions>::ProcessObject();
    const VCalcOptions& processCalc = VSingleton<VCalcOptions>::ProcessObject();
    if (&detect == &processDetect || &calc == &processCalc)
        return false;
    const std::lock_guard lock(ProcessOptionSetsMutex());
    const bool detectChanged = Refresh(detect, processDetect);
    return Refresh(calc, processCalc) || detectChanged;
}

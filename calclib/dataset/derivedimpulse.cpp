/*
 * Fills one impulse overstep list on demand. The code is split into a side and a base, the source
 * channel for that side is loaded, and the search writes into the list, which is marked loaded
 * last so that a failed request can be tried again.
 */
#include "calclib/dataset/derivedloaders.h"

#include "baselib/text/classicformat.h"
#include "calclib/dataset/dataset.h"
#include "calclib/oversteps/impulseoverstep.h"

bool ComputeImpulseOversteps(VDataSet& dataSet, std::int32_t code, std::uint16_t, std::wstring& reason)
{
    VOverstepList& list = dataSet.GetOverstepList(code);
    if (list.IsLoaded())
        return true;
    std::int32_t side = 0;
    std::int32_t base = 0;
    GetImpulseListKind(code, side, base);
    // The base is held in tenths of a metre: 10 is 1.0 m and passes, while 15 is refused with 1.5
    // in the message.
    if (base != 10)
    {
        reason = (ClassicFormat(L"неровности на базе %1$.1f м не рассчитываются") % (base / 10.0)).str();
        return false;
    }
    const std::int32_t channel = GetImpulseSourceCode(GetRange10SourceBase(), side);
    if (!dataSet.Load(channel))
    {
        reason = dataSet.GetLastError();
        return false;
    }
    list.Unload();
    FindImpulseOversteps({dataSet.GetAbsCoord(), dataSet.GetParameter(channel), dataSet.GetAprinfo(),
                          dataSet.GetSideways(), dataSet.GetComplexJoints()},
                         side, base, list);
    list.SetLoaded();
    return true;
}

#include "calclib/profile/uklon.h"

#include "baselib/math/interval.h"
#include "baselib/signal/excess.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/rangecondition.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"

#include <cfloat>
#include <cmath>

namespace
{

constexpr double SHORT_BASE = 10;
constexpr double LONG_BASE = 25;
constexpr double SHORT_THRESHOLD = 5;
// On the 25 m base the threshold is lower where the line is fast.
constexpr std::int32_t FAST_SPEED = 120;
constexpr double FAST_THRESHOLD = 8;
constexpr double SLOW_THRESHOLD = 10;

double LongThreshold(const VAprinfo& aprinfo, double x)
{
    return aprinfo.GetSpeeds(x).GetMaxSpeed() > FAST_SPEED ? FAST_THRESHOLD : SLOW_THRESHOLD;
}

VRangeCondition AtLeast(double threshold)
{
    return VRangeCondition(VInterval(threshold, DBL_MAX, true, true), VInterval(0, DBL_MAX, true, true));
}

// One base: the finder of its stretches and the stretches found, in their order.
class VBaseSearch
{
public:
    explicit VBaseSearch(double base) : base(base) {}

    // Offers the swing of the gradient within the base around frame i, unless the window holds a
    // corrupt frame: such a frame neither extends nor ends a stretch.
    void Put(const VParameter& gradient, const VCoordinateParameter& coordinate, std::size_t i,
             const VRangeCondition& condition)
    {
        if (gradient.GetCorruptCountAround(i, base, coordinate) != 0)
            return;
        const double swing = std::fabs(gradient.GetSwingAround(i, base, coordinate));
        finder.Put(VPoint(coordinate.GetItem(i), swing), condition);
    }

    // Flushes the finder, so that a stretch reaching the last frame is kept, and appends the
    // stretches to the list.
    template <class Threshold>
    void Emit(VUklonList& list, Threshold threshold)
    {
        finder.Flush();
        while (!finder.Empty())
        {
            const VExcess& run = *finder.Front();
            VUklon record;
            record.length = run.GetLength();
            record.value = run.GetMaxValue();
            record.base = static_cast<std::int32_t>(base);
            record.coordinate = run.GetMiddleCoordinate();
            record.threshold = static_cast<std::int32_t>(threshold(record.coordinate));
            list.Add(record);
            finder.Pop();
        }
    }

private:
    double base;
    VFindExcess finder;
};

} // namespace

bool VUklonList::Load(VDataSet& dataSet)
{
    if (IsLoaded())
        return true;
    if (!dataSet.Load(ABS_COORD) || !dataSet.Load(GRADIENT))
    {
        status = L"Необходимый параметр не загружен";
        return false;
    }
    Clear();
    const VCoordinateParameter& coordinate = dataSet.GetAbsCoord();
    const VParameter& gradient = dataSet.GetParameter(GRADIENT);
    const VAprinfo& aprinfo = dataSet.GetAprinfo();
    const VRangeCondition shortCondition = AtLeast(SHORT_THRESHOLD);
    VBaseSearch shortBase(SHORT_BASE);
    VBaseSearch longBase(LONG_BASE);
    const std::size_t frames = std::min(coordinate.GetCount(), gradient.GetCount());
    for (std::size_t i = 0; i < frames; ++i)
    {
        shortBase.Put(gradient, coordinate, i, shortCondition);
        longBase.Put(gradient, coordinate, i, AtLeast(LongThreshold(aprinfo, coordinate.GetItem(i))));
    }
    shortBase.Emit(*this, [](double) { return SHORT_THRESHOLD; });
    longBase.Emit(*this, [&](double x) { return LongThreshold(aprinfo, x); });
    SetLoaded(dataSet.GetFrameCount());
    return true;
}

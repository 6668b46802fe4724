/*
 * Keeps waiting oversteps in a binary heap whose top is the next to leave. Put sifts an entry in,
 * Ready tests only the top against the latest coordinate, and Pop removes it, all under the one
 * ordering LeavesAfter.
 */
#include "calclib/assembly/oversteparranger.h"

#include "baselib/log/log.h"
#include "calclib/oversteps/basicoverstep.h"

#include <algorithm>
#include <cmath>

namespace {

// The comparator of the instance applied to the rounded centres instead of the pointers.
template <class Compare>
struct VCentreOrder;

// Rebinds the comparator's template to double, so std::less of pointers becomes std::less<double>.
template <template <class> class Order>
struct VCentreOrder<Order<boost::shared_ptr<VBasicOverstep>>>
{
    static bool Before(double a, double b) { return Order<double>()(a, b); }
};

} // namespace

template <class Compare>
VOverstepArrangerImpl<Compare>::~VOverstepArrangerImpl()
{
    if (!heap.empty())
        VLogStream(LOG_LEVEL_ERROR) << L"VOverstepArrangerImpl: Необработанные данные...";
}

template <class Compare>
bool VOverstepArrangerImpl<Compare>::LeavesAfter(const VEntry& a, const VEntry& b)
{
    const double x = a.overstep->GetAbsCoord();
    const double y = b.overstep->GetAbsCoord();
    if (x != y)
        return VCentreOrder<Compare>::Before(x, y);
    // Equal centres: arrival 7 leaves after arrival 3.
    return a.arrival > b.arrival;
}

template <class Compare>
void VOverstepArrangerImpl<Compare>::Put(const VOverstepPtr& overstep)
{
    heap.push_back(VEntry{overstep, arrivals++});
    std::push_heap(heap.begin(), heap.end(), LeavesAfter);
}

template <class Compare>
bool VOverstepArrangerImpl<Compare>::Ready()
{
    // Strictly more: a centre at 1000 is held at 1150 and ready at 1151.
    return !heap.empty() && std::fabs(heap.front().overstep->GetAbsCoord() - current) > OVERSTEP_ARRANGER_LAG;
}

template <class Compare>
void VOverstepArrangerImpl<Compare>::Pop()
{
    // Moves the top to the back, where pop_back can drop it; the heap must not be empty.
    std::pop_heap(heap.begin(), heap.end(), LeavesAfter);
    heap.pop_back();
}

template class VOverstepArrangerImpl<std::less<boost::shared_ptr<VBasicOverstep>>>;
template class VOverstepArrangerImpl<std::greater<boost::shared_ptr<VBasicOverstep>>>;

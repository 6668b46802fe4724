#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <vector>

class VBasicOverstep;

// How far the car must be past an overstep's centre before the arranger lets it leave.
constexpr double OVERSTEP_ARRANGER_LAG = 150.0;

// The stage that puts the oversteps of a composite detector, released out of order by its
// members, back into the order in which the car passes them.
class VOverstepArranger
    : public VDataProcessor<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>
{
};

// The arranger over a heap of rounded centres: with std::less the greatest centre leaves first
// (the coordinate decreases), with std::greater the least (it grows). An overstep is ready once
// the current coordinate lies more than 150 m from its centre; the owner drains the rest by
// Empty at the end. Oversteps of equal centre leave in the order they came.
template <class Compare>
class VOverstepArrangerImpl : public VOverstepArranger, public VDataIn<double>
{
public:
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

    VOverstepArrangerImpl() = default;
    VOverstepArrangerImpl(const VOverstepArrangerImpl&) = delete;
    VOverstepArrangerImpl& operator=(const VOverstepArrangerImpl&) = delete;
    // Reports oversteps still in the heap as an error.
    ~VOverstepArrangerImpl() override;

    void Put(const VOverstepPtr& overstep) override;
    // The car's current coordinate.
    void Put(const double& coordinate) override { current = coordinate; }

    bool Ready() override;
    bool Empty() override { return heap.empty(); }
    VOverstepPtr& Front() override { return heap.front().overstep; }
    void Pop() override;

private:
    struct VEntry
    {
        VOverstepPtr overstep;
        // The arrival number, which orders equal centres.
        std::uint64_t arrival;
    };
    // True when a leaves after b: the heap's top is the entry no other one precedes.
    static bool LeavesAfter(const VEntry& a, const VEntry& b);

    double current = 0;
    std::vector<VEntry> heap;
    std::uint64_t arrivals = 0;
};

extern template class VOverstepArrangerImpl<std::less<boost::shared_ptr<VBasicOverstep>>>;
extern template class VOverstepArrangerImpl<std::greater<boost::shared_ptr<VBasicOverstep>>>;

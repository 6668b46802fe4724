#pragma once

#include "grlib/providers/dataprovider.h"

#include <boost/shared_ptr.hpp>

#include <deque>

class VBasicOverstep;

// The oversteps a graph tape hands over while it draws a ride, in the order they came: X the
// nearer end, the extent along X the distance between the ends, the extent along Y the degree
// (4 for a degree-0 overstep that restricts the speed), flags 1 for an excluded overstep.
class VLiveOverstepData : public VDataProvider
{
public:
    std::size_t GetCount() const override;
    double GetX(std::size_t i) const override;
    double GetY(std::size_t i) const override;
    double GetSizeX(std::size_t i) const override;
    double GetSizeY(std::size_t i) const override;
    std::uint64_t GetFlags(std::size_t i) const override;
    std::wstring GetLabel(std::size_t i) const override;
    // X of the first and the last overstep; 0 when empty.
    double GetMinX() const override;
    double GetMaxX() const override;

    // "Null pointer" for no overstep.
    void AddOverstep(const boost::shared_ptr<VBasicOverstep>& overstep);
    void Clear() { oversteps.clear(); }

private:
    const VBasicOverstep& At(std::size_t i) const;

    std::deque<boost::shared_ptr<VBasicOverstep>> oversteps;
};

#pragma once

// Pickets whose measurements of one parameter failed: the detector collects the frames of the
// current picket and, when the picket closes, emits a record if too many of them were corrupt.

#include "calclib/oversteps/basicoverstep.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

// A failed picket: value the per cent of corrupt frames, placed in the middle of [start, end],
// positioned by the process-wide situation; no speeds and no a-priori context. The m-text is the
// picket's "ПК%d".
template <int Group>
class VPkCorruptOverstep : public VBasicOverstep
{
public:
    VPkCorruptOverstep(double start, double end, double percentage, std::uint32_t typeCode);

    int GetGroup() const override { return Group; }
    std::wstring GetMText() const override;
    std::wstring GetValueText() const override { return std::wstring(); }
    std::wstring GetLengthText() const override { return std::wstring(); }
};

extern template class VPkCorruptOverstep<3>;

// Collects the frames of one picket with their corrupt flags and rates them when the picket
// closes, by the process-wide situation.
class VPkCorruptDetector
{
public:
    // The record's type code, the per cent of corrupt frames that must be exceeded and the
    // parameter's name for the debug line.
    VPkCorruptDetector(std::uint32_t typeCode, double threshold, const std::wstring& name);

    void Put(double coordinate, bool corrupt);
    // Rates the collected frames and forgets them. A record, with the debug line "Сбои: км … пк …
    // name per cent", when more than the threshold of them were corrupt and the first and the
    // last frame lie inside the direction; null otherwise, and always for a picket without frames.
    boost::shared_ptr<VBasicOverstep> ClosePicket();

private:
    struct VFrame
    {
        double coordinate;
        bool corrupt;
    };

    std::uint32_t typeCode;
    double threshold;
    std::wstring name;
    std::vector<VFrame> frames;
};

#pragma once

// The stages that only a whole kilometre's oversteps feed. Under "ГН-617" the accumulation
// detectors turn many small deviations of one kilometre into one overstep of the kilometre;
// under the other instructions the summary detectors merge the canting and the rail-inclination
// deviations of the kilometre into summary oversteps. The rater makes them afresh for every
// kilometre record and flushes them once; each reports output nobody took when destroyed.

#include "baselib/dataflow/dataflow.h"
#include "calclib/oversteps/groupoversteps.h"
#include "calclib/oversteps/leveloversteps.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <deque>
#include <string>

// Collects the oversteps the kind accepts; Flush makes the kind's overstep of them, if any, and
// starts afresh.
class VKmAccumulationDetector
    : public VDataProcessor<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>
{
public:
    VKmAccumulationDetector(const VKmAccumulationDetector&) = delete;
    VKmAccumulationDetector& operator=(const VKmAccumulationDetector&) = delete;
    ~VKmAccumulationDetector() override;

    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;
    // Nothing without collected oversteps.
    void Flush() override;

protected:
    // The class name the destructor reports with.
    explicit VKmAccumulationDetector(std::wstring name);

    virtual bool Accepts(const VBasicOverstep& overstep) const = 0;
    // The overstep of the collected ones (at least one); null when they make none.
    virtual boost::shared_ptr<VBasicOverstep> Make(const VOverstepSeries& collected) const = 0;

private:
    std::wstring name;
    VOverstepSeries collected;
};

// "К100": degree-2 oversteps above 60 and up to 140 km/h whose amounts sum above 100.
class VK100OverstepDetector : public VKmAccumulationDetector
{
public:
    VK100OverstepDetector() : VKmAccumulationDetector(L"VK100OverstepDetector") {}

protected:
    bool Accepts(const VBasicOverstep& overstep) const override;
    boost::shared_ptr<VBasicOverstep> Make(const VOverstepSeries& collected) const override;
};

// "К60": degree-2 pits, alignment and distortions above 60 and up to 140 km/h whose amounts
// sum above 60.
class VK60OverstepDetector : public VKmAccumulationDetector
{
public:
    VK60OverstepDetector() : VKmAccumulationDetector(L"VK60OverstepDetector") {}

protected:
    bool Accepts(const VBasicOverstep& overstep) const override;
    boost::shared_ptr<VBasicOverstep> Make(const VOverstepSeries& collected) const override;
};

// "Ш10": degree-3 gauge oversteps above 25 and up to 140 km/h whose amounts sum above 10.
class VW10OverstepDetector : public VKmAccumulationDetector
{
public:
    VW10OverstepDetector() : VKmAccumulationDetector(L"VW10OverstepDetector") {}

protected:
    bool Accepts(const VBasicOverstep& overstep) const override;
    boost::shared_ptr<VBasicOverstep> Make(const VOverstepSeries& collected) const override;
};

// "3Ст": degree-3 pits, alignment, distortions and level at any speed, when their overstep
// restricts speed.
class VD3OverstepDetector : public VKmAccumulationDetector
{
public:
    VD3OverstepDetector() : VKmAccumulationDetector(L"VD3OverstepDetector") {}

protected:
    bool Accepts(const VBasicOverstep& overstep) const override;
    boost::shared_ptr<VBasicOverstep> Make(const VOverstepSeries& collected) const override;
};

// Sorts one rail-cant kind into four buckets: left above 5, left up to 5, the other rail above
// 5, the other rail up to 5; Flush makes one summary of each bucket that holds any, in that
// order. Oversteps of another kind are not taken.
class VKmCantSummaryDetector
    : public VDataProcessor<boost::shared_ptr<VBasicOverstep>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VCantSeries = std::deque<boost::shared_ptr<VRailCantOverstep>>;

    VKmCantSummaryDetector(const VKmCantSummaryDetector&) = delete;
    VKmCantSummaryDetector& operator=(const VKmCantSummaryDetector&) = delete;
    ~VKmCantSummaryDetector() override;

    void Put(const boost::shared_ptr<VBasicOverstep>& overstep) override;
    void Flush() override;

protected:
    // The class name the destructor reports with.
    explicit VKmCantSummaryDetector(std::wstring name);

    virtual boost::shared_ptr<VBasicOverstep> Make(const VCantSeries& bucket) const = 0;

private:
    std::wstring name;
    std::array<VCantSeries, 4> buckets;
};

// Canting summaries of the canting oversteps (codes 10039 to 10042).
class VSummaryCantingOverstepDetector : public VKmCantSummaryDetector
{
public:
    VSummaryCantingOverstepDetector() : VKmCantSummaryDetector(L"VSummaryCantingOverstepDetector") {}

protected:
    boost::shared_ptr<VBasicOverstep> Make(const VCantSeries& bucket) const override;
};

// Rail-inclination summaries of the НПК oversteps (codes 10076 to 10079).
class VSummaryNPKOverstepDetector : public VKmCantSummaryDetector
{
public:
    VSummaryNPKOverstepDetector() : VKmCantSummaryDetector(L"VSummaryNPKOverstepDetector") {}

protected:
    boost::shared_ptr<VBasicOverstep> Make(const VCantSeries& bucket) const override;
};

// The overstep codes the summary detectors take.
bool IsCantingCode(std::uint32_t code);
bool IsNPKCode(std::uint32_t code);

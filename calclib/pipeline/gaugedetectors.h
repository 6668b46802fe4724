#pragma once

// The gauge narrowing and widening detectors. Each cuts the gauge samples into runs, one finder
// per degree, and turns finished runs into oversteps. The general pair serves every instruction
// but "УТН-436/р": it filters each run as it ends and holds the newest overstep back, since a
// later run of its degree may still be merged into it. The "УТН-436/р" pair keeps the runs in the
// finders until a frame fails its gate (or the data end), then sorts everything found and merges
// neighbouring oversteps of one degree.

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/findexcess.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class VBasicOverstep;
class VExcess;
class VLiveParameter;

// What the gauge detectors share: the finders, indexed by degree (0 the near-limit one), the
// tolerance and the report of lost oversteps.
class VGaugeOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
    using VRunPtr = boost::shared_ptr<VExcess>;

    VGaugeOverstepDetector(const VGaugeOverstepDetector&) = delete;
    VGaugeOverstepDetector& operator=(const VGaugeOverstepDetector&) = delete;
    // Oversteps nobody took are reported as lost under the detector's class name.
    ~VGaugeOverstepDetector() override;

    // Flushes the finders in the class's order, then runs its processing step once.
    void Flush() override;

    // 2 m under "УТН-436/р", else 1 m; read at each call.
    static double GetTolerance();

protected:
    // Makes an overstep of the degree from a run: a narrowing or a widening.
    using VMakeOverstep = VOverstepPtr (*)(const VRunPtr& run, std::uint64_t degree);

    VGaugeOverstepDetector(std::wstring className, VMakeOverstep makeOverstep,
                           std::array<std::size_t, 5> flushOrder);

    // Feeds the finders of degree 4 down to the lowest, in this order, with their conditions.
    template <class MakeCondition>
    void FeedDegrees(const VPoint& sample, std::int64_t lowest, const MakeCondition& condition);
    virtual void Process() = 0;

    std::array<VFindExcess, 5> finders;
    VMakeOverstep makeOverstep;

private:
    std::wstring className;
    std::array<std::size_t, 5> flushOrder;
};

// The general detectors: after every frame the finished runs that pass the filter become
// oversteps; under "УТН-436/р" a degree-3 or -2 run that starts less than the tolerance after the
// rounded end of the newest overstep of its degree is appended to it.
class VGeneralGaugeOverstepDetector : public VGaugeOverstepDetector
{
public:
    // Only while more than one overstep is held.
    bool Ready() override;

protected:
    VGeneralGaugeOverstepDetector(std::wstring className, VMakeOverstep makeOverstep,
                                  std::array<std::size_t, 5> flushOrder, std::size_t lastFinder,
                                  double minDegree4Length);

    void Process() override;

private:
    // The finder drained last (degree 1 or the near-limit one) and the degree its oversteps get.
    std::size_t lastFinder;
    // A degree-4 run must be longer than this.
    double minDegree4Length;
};

// The "УТН-436/р" detectors: the runs wait in the finders until Flush.
class VGaugeOverstepDetector436 : public VGaugeOverstepDetector
{
public:
    // Removes the degree-a oversteps shorter than minA, merges every pair of neighbouring
    // degree-b oversteps into the first one, then removes the degree-b ones shorter than minB.
    void MergeSameDegree(std::uint64_t a, std::uint64_t b, double minA, double minB);

protected:
    using VGaugeOverstepDetector::VGaugeOverstepDetector;

    // Drains every finder of degree 1 to 4 with no filter, sorts the output by centre and merges.
    void Process() override;
    // Whether a sample goes on to the finders: valid, deviating beyond the degree-1 lower bound
    // and away from frogs; otherwise the detector flushes.
    bool PassesGate(const VPoint& sample, double deviation, double degree1Lower) const;
};

class VNarrowOverstepDetector : public VGeneralGaugeOverstepDetector
{
public:
    VNarrowOverstepDetector();
    void Put(const VFramePtr& frame) override;
};

// No degree 1; under "ГН-617" the near-limit runs (degree 3 only without the wear allowance)
// become degree-0 oversteps.
class VWidenOverstepDetector : public VGeneralGaugeOverstepDetector
{
public:
    VWidenOverstepDetector();
    void Put(const VFramePtr& frame) override;
};

class VNarrowOverstepDetector436 : public VGaugeOverstepDetector436
{
public:
    VNarrowOverstepDetector436();
    void Put(const VFramePtr& frame) override;
};

// With SHOW_EXCLUDED_WIDENS on, near-limit runs (a gauge of at least 1543 mm that is a degree-3 or
// -2 widening only without the wear allowance) longer than the tolerance become degree-0 oversteps.
class VWidenOverstepDetector436 : public VGaugeOverstepDetector436
{
public:
    VWidenOverstepDetector436();
    void Put(const VFramePtr& frame) override;

protected:
    void Process() override;
};

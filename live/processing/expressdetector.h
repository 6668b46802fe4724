#pragma once

// The express assessment of the ride: while the car runs, the places where the gauge is too wide
// or too narrow, a rail is worn beyond a limit or a gap is too large, by four fixed thresholds of
// the detection options (EXPRESS_*) instead of the norm tables, each record made at the first
// frame after its stretch.

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/dataparallel.h"
#include "baselib/signal/excess.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/point.h"
#include "baselib/signal/rangecondition.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"
#include "live/processing/resultbuffers.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <string>

class VSituation;

// The records. Start and end are those of the run (of the sample for a gap), moved by the
// process-wide coordinate correction when it is valid, else kept with the comment "неточная
// координата"; the centre is never moved. Speeds at the rounded centre, restriction 0 for the
// passenger, freight and empty freight categories.

// What the four kinds share: no restriction text, and the ends, centre, way coordinate, speeds,
// restriction, direction and orientation set from the situation.
class VExpressOverstep : public VBasicOverstep
{
public:
    std::wstring GetRestrictionText() const override { return std::wstring(); }

protected:
    // Corrects start and end under the correction's lock; the length from the corrected ends for
    // a run kind, at least 1 m.
    void Place(double first, double last, double centre, bool run, const VSituation& situation);
    // The positions of the run's samples, then Place, the values and the type.
    void PlaceRun(const VExcess& run, std::uint32_t code, double mainValue, const VSituation& situation);
};

// Type 1 "Уш", group 5: the value the run's largest gauge.
class VWidenExpress : public VExpressOverstep
{
public:
    VWidenExpress(const boost::shared_ptr<VExcess>& run, const VSituation& situation);

    int GetGroup() const override { return 5; }
};

// Type 2 "Суж", group 5: the value the run's smallest gauge.
class VNarrowExpress : public VExpressOverstep
{
public:
    VNarrowExpress(const boost::shared_ptr<VExcess>& run, const VSituation& situation);

    int GetGroup() const override { return 5; }
};

// Type 33 "Изн.лв" (side -1), 34 "Изн.пр" (+1), 4 "Изн" (other), group 6: the run's largest wear.
class VWearExpress : public VExpressOverstep
{
public:
    VWearExpress(const boost::shared_ptr<VExcess>& run, std::int32_t side, const VSituation& situation);

    int GetGroup() const override { return 6; }
    std::int32_t GetWearSide() const { return wearSide; }

private:
    std::int32_t wearSide;
};

// Type 21 "Заз.лв" (side -1) or 22 "Заз.пр" (other), group 6: one sample, length 0 with no text.
class VZazorExpress : public VExpressOverstep
{
public:
    VZazorExpress(const VPoint& sample, std::int32_t side, const VSituation& situation);

    int GetGroup() const override { return 6; }
    std::wstring GetLengthText() const override { return std::wstring(); }
    std::int32_t GetZazorSide() const { return zazorSide; }

private:
    std::int32_t zazorSide;
};

using VExpressStage = VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>;

// The run detectors: the runs of the samples in the condition's intervals (both ends included);
// a run becomes a record when it passes the acceptance test and has no corrupt sample.
class VRunExpressDetector : public VExpressStage
{
public:
    VRunExpressDetector(const VRunExpressDetector&) = delete;
    VRunExpressDetector& operator=(const VRunExpressDetector&) = delete;
    ~VRunExpressDetector() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;

protected:
    VRunExpressDetector(const std::wstring& name, const VInterval& values);

private:
    virtual VPoint SampleOf(const VLiveParameter& frame) const = 0;
    virtual bool Accepts(const VExcess& run) const = 0;
    virtual boost::shared_ptr<VBasicOverstep> Make(const boost::shared_ptr<VExcess>& run) const = 0;

    std::wstring name;
    VFindExcess finder;
    VRangeCondition condition;
};

// Gauge (WIDTH_SOURCE) from EXPRESS_WIDEN_THRESHOLD up, as taken at construction; runs longer
// than 0.
class VWidenExpressDetector : public VRunExpressDetector
{
public:
    VWidenExpressDetector();

private:
    VPoint SampleOf(const VLiveParameter& frame) const override;
    bool Accepts(const VExcess& run) const override;
    boost::shared_ptr<VBasicOverstep> Make(const boost::shared_ptr<VExcess>& run) const override;
};

// Gauge from 0 to EXPRESS_NARROW_THRESHOLD, as taken at construction; runs longer than 0.
class VNarrowExpressDetector : public VRunExpressDetector
{
public:
    VNarrowExpressDetector();

private:
    VPoint SampleOf(const VLiveParameter& frame) const override;
    bool Accepts(const VExcess& run) const override;
    boost::shared_ptr<VBasicOverstep> Make(const boost::shared_ptr<VExcess>& run) const override;
};

// The side's wear from EXPRESS_WEAR_THRESHOLD up, as taken at construction; any run, but under
// "УТН-436/р" (asked for every run) only runs of 5 m or more.
class VWearExpressDetector : public VRunExpressDetector
{
public:
    explicit VWearExpressDetector(std::int32_t side);

private:
    VPoint SampleOf(const VLiveParameter& frame) const override;
    bool Accepts(const VExcess& run) const override;
    boost::shared_ptr<VBasicOverstep> Make(const boost::shared_ptr<VExcess>& run) const override;

    std::int32_t side;
};

// Every gap sample (ZAZOR_SOURCE) of the side above EXPRESS_ZAZOR_THRESHOLD, whatever its corrupt
// flag. The threshold is taken anew at the first frame after any option changed, so a change of
// the options on the stage's thread counts from the next frame.
class VZazorExpressDetector : public VExpressStage
{
public:
    explicit VZazorExpressDetector(std::int32_t side);
    VZazorExpressDetector(const VZazorExpressDetector&) = delete;
    VZazorExpressDetector& operator=(const VZazorExpressDetector&) = delete;
    ~VZazorExpressDetector() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;

private:
    double Threshold();

    std::int32_t side;
    std::uint64_t thresholdTakenAt;
    double threshold = 0;
};

// The ride's express assessment: the frames go to the detectors the options switch on (gauge
// with UseWidth, each wear with UseWearLeft/Right, each gap with UseZazorLeft/Right, decided at
// construction), their records into a buffer, in the order of the detectors for one frame. Lives
// for the whole ride and is never flushed: a run open at the end of a section goes on.
class VLiveExpressDetector : public VExpressStage
{
public:
    VLiveExpressDetector();
    VLiveExpressDetector(const VLiveExpressDetector&) = delete;
    VLiveExpressDetector& operator=(const VLiveExpressDetector&) = delete;
    ~VLiveExpressDetector() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    bool Ready() override { return buffer.Ready(); }
    bool Empty() override { return buffer.Empty(); }
    boost::shared_ptr<VBasicOverstep>& Front() override { return buffer.Front(); }
    void Pop() override { buffer.Pop(); }

    const VDataParallel<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>& GetDetectors() const
    {
        return detectors;
    }

private:
    VDataParallel<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>> detectors;
    VOverstepAggregator buffer;
};

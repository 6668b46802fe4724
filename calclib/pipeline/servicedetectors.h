#pragma once

// The checks of the measuring system over the whole ride, reported once at End: the zero of each
// gauge channel against the working gauge outside curves, the correlation of each gauge channel
// with the working gauge, and the wheel-diameter error the way-marker correction found. Put only
// accumulates; Flush releases nothing. Every record carries the coordinate of the end of the data.

#include "calclib/markers/waymarkercorrection.h"

#include "baselib/dataflow/dataflow.h"
#include "baselib/stats/correlationaccumulator.h"
#include "baselib/stats/runningstat.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <mutex>

class VBasicOverstep;
class VLiveParameter;

// The wheel-diameter state of the process: the correction the coordinate corrector binds its way
// markers into, empty until it does. Read and change it only while holding
// GetWheelDiameterMutex (a plain mutex: never lock it twice on one thread).
VWayMarkerCorrection& GetWheelDiameterState();
std::mutex& GetWheelDiameterMutex();

// The common part of the three: the output of frames into records and the class name of the
// report of records nobody took.
class VServiceDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VServiceDetector(const VServiceDetector&) = delete;
    VServiceDetector& operator=(const VServiceDetector&) = delete;
    ~VServiceDetector() override;

    // The coordinate the records are placed at.
    double GetLastCoord() const { return lastCoord; }

protected:
    explicit VServiceDetector(const wchar_t* className) : className(className) {}

    // The first coordinate as it is, then whole metres: down when the ride moved on past the
    // stored one, up otherwise.
    void UpdateLastCoord(double x);
    // Appends the record and logs its description as a warning.
    void Report(const boost::shared_ptr<VBasicOverstep>& overstep);

    double lastCoord = 0;

private:
    const wchar_t* className;
};

// The mean difference of the working gauge and each gauge channel ("ноль ШК" 10027 to 10030):
// a record when more than 1000 differences were taken outside curves and the mean exceeds 2 mm
// in either direction.
class VWidthZeroDetector : public VServiceDetector
{
public:
    VWidthZeroDetector() : VServiceDetector(L"VWidthZeroDetector") {}

    void Put(const VFramePtr& frame) override;
    void End() override;

private:
    // The standard, rail-profile, front and back channels.
    std::array<VRunningStat, 4> differences;
};

// The correlation of the working gauge with each gauge channel ("корреляция ШК" 10031 to 10034),
// curves included: a record when more than 10000 pairs give a coefficient below 0.9 (one that is
// not a number gives none).
class VCorrelationVerificator : public VServiceDetector
{
public:
    VCorrelationVerificator() : VServiceDetector(L"VCorrectionVerificator") {}

    void Put(const VFramePtr& frame) override;
    void End() override;

private:
    std::array<VCorrelationAccumulator, 4> correlations;
};

// "диаметр колеса" (10038) from the mean slope of the lines of the wheel-diameter state, when it
// holds any.
class VWheelDiameterDetector : public VServiceDetector
{
public:
    VWheelDiameterDetector() : VServiceDetector(L"VWheelDiameterDetector") {}

    void Put(const VFramePtr& frame) override;
    void End() override;
};

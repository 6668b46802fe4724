#pragma once

// The cant detectors of one rail: rail cant from the rail-profile system (ППР) and the
// inclination of the rolling surface (НПК), with the same tolerance. Runs outside it that are long
// enough and wholly valid become oversteps, except on switches: there the valid samples are kept
// for the control record, which reports their median once more than 500 have gathered. The
// control record is made only when ENABLE_CONTROL_CANTING (".debug", read once per process) is
// on; otherwise no samples are kept. The open run spans frames; Flush finishes it.

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/excess.h"
#include "baselib/signal/findexcess.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class VBasicOverstep;
class VLiveParameter;
class VSituation;

// The run finder and the control samples of one cant kind; the kinds below give the sample,
// the minimum length and the records.
class VRailCantDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

    VRailCantDetector(const VRailCantDetector&) = delete;
    VRailCantDetector& operator=(const VRailCantDetector&) = delete;
    // Oversteps nobody took are reported as lost under the detector's class name.
    ~VRailCantDetector() override;

    // Reads the alignment side and the working level norm at the frame from the process-wide
    // situation.
    void Put(const VFramePtr& frame) override;
    // Finishes the open run and reports it.
    void Flush() override;

    // How many switch samples wait for the control record.
    std::size_t GetControlSampleCount() const { return controlSamples.size(); }

protected:
    struct VKind
    {
        std::wstring className;
        VPoint (*sample)(const VLiveParameter& record, std::int32_t side);
        // A run must be longer than this (m).
        double minLength;
        VOverstepPtr (*overstep)(const VExcess& run, std::int32_t side, const VSituation& situation);
        VOverstepPtr (*control)(const std::deque<VPoint>& samples, double median, std::int32_t side,
                                const VSituation& situation);
    };

    VRailCantDetector(std::int32_t side, const VKind& kind);

private:
    void Process();

    std::int32_t side;
    VKind kind;
    VFindExcess runs;
    std::deque<VPoint> controlSamples;
};

// Rail cant of the side (-1 left, +1 right), runs longer than 4 m; "КПод" control records.
class VCantingOverstepDetector : public VRailCantDetector
{
public:
    explicit VCantingOverstepDetector(std::int32_t side);
};

// Rolling-surface inclination of the side, runs longer than 1 m; "КНПК" control records.
class VNPKOverstepDetector : public VRailCantDetector
{
public:
    explicit VNPKOverstepDetector(std::int32_t side);
};

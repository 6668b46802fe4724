#pragma once

// The wave detectors: pits of one rail, alignment deviations of one rail and distortions of the
// cross level. Each turns the frames into samples of its signal and passes them through its own
// chain: runs of one value collapsed, local extrema, half-waves between them, the half-waves that
// an opposite one splits dropped, the check of each half-wave against its norm, and the worst
// overstep of each cluster. A cluster leaves once the ride is more than 300 m away from it, or at
// End; Flush releases nothing, so clusters span kilometre and division boundaries.

#include "calclib/assembly/worstoverstepselector.h"
#include "calclib/pipeline/traveldirection.h"
#include "calclib/pipeline/wavechecks.h"

#include "baselib/dataflow/dataflow.h"
#include "baselib/signal/constantfilter.h"
#include "baselib/signal/findextremum.h"
#include "baselib/signal/findwave.h"
#include "baselib/signal/point.h"
#include "baselib/signal/wavefilter.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class VBasicOverstep;
class VLiveParameter;

// The chain of one wave detector; the kinds below give its sample, sizes and check.
class VWaveOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

    VWaveOverstepDetector(const VWaveOverstepDetector&) = delete;
    VWaveOverstepDetector& operator=(const VWaveOverstepDetector&) = delete;
    // Oversteps nobody took are reported as lost under the detector's class name.
    ~VWaveOverstepDetector() override;

    void Put(const VFramePtr& frame) override;
    // Drains every stage in chain order and releases all that the selector holds.
    void End() override;

protected:
    // The sizes of the inner stages, in metres.
    struct VChainSettings
    {
        double maxConstantLength;
        double extremumBase;
        double extremumWindow;
        double waveSpan;
        int waveMode;
        double filterAmplitude;
        double filterLength;
        double selectorDistance;
    };
    using VSampleSource = std::function<VPoint(const VLiveParameter&)>;
    using VCheckStage = VDataProcessor<VHalfWave, VOverstepPtr>;

    VWaveOverstepDetector(std::wstring className, VSampleSource sample, const VChainSettings& settings,
                          std::unique_ptr<VCheckStage> check);

private:
    // Moves what the selector holds into the output, the newest one included.
    void DrainSelector();

    std::wstring className;
    VSampleSource sample;
    VTravelDirection direction;
    VConstantFilter constantFilter;
    VFindExtremum findExtremum;
    VFindWave findWave;
    VWaveFilter waveFilter;
    std::unique_ptr<VCheckStage> check;
    VWorstOverstepSelector selector;
};

// Pits of one rail (side -1 left, +1 right) from its pit channel under USE_PIT_LEFT/RIGHT;
// clusters within WAVE_SELECTOR_DISTANCE.
class VPitOverstepDetector : public VWaveOverstepDetector
{
public:
    explicit VPitOverstepDetector(std::int32_t side);
};

// Alignment deviations of one rail from its alignment channel under USE_RICH_LEFT/RIGHT.
class VRichOverstepDetector : public VWaveOverstepDetector
{
public:
    explicit VRichOverstepDetector(std::int32_t side);
};

// Distortions from the cross level under USE_LEVEL.
class VDistortionOverstepDetector : public VWaveOverstepDetector
{
public:
    VDistortionOverstepDetector();
};

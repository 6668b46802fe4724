/*
 * Pushes each frame's sample through six linked stages and queues the oversteps that survive. Put
 * first settles a cluster the ride has left behind, then moves whatever is ready down the chain;
 * End empties the same chain stage by stage. The concrete detectors add no behaviour of their own,
 * only a sample source, sizes and a check stage.
 */
#include "calclib/pipeline/wavedetectors.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A cluster of the selector is decided once a frame lies further than this from both its ends.
constexpr double CLUSTER_RELEASE_DISTANCE = 300.0;

} // namespace

VWaveOverstepDetector::VWaveOverstepDetector(std::wstring className, VSampleSource sample,
                                             const VChainSettings& settings, std::unique_ptr<VCheckStage> check)
    : className(std::move(className)), sample(std::move(sample)), constantFilter(settings.maxConstantLength, true),
      findExtremum(settings.extremumBase, settings.extremumWindow), findWave(settings.waveSpan, 0.0, settings.waveMode),
      waveFilter(1, settings.filterAmplitude, settings.filterLength), check(std::move(check)),
      selector(settings.selectorDistance, true)
{
}

VWaveOverstepDetector::~VWaveOverstepDetector() { ReportUnprocessedData(className); }

void VWaveOverstepDetector::Put(const VFramePtr& frame)
{
    const double x = frame->absCoord;
    const VInterval cluster = selector.GetCandidateRange();
    // Taking the nearer end makes the test work in either direction of travel. With a cluster from
    // 1000 to 1040, a frame at 1340 keeps it and one at 1341 releases it, before that frame's own
    // sample enters the chain.
    if (!cluster.Intersects(VInterval(x, x, true, true)) &&
        std::min(std::fabs(x - cluster.lower), std::fabs(x - cluster.upper)) > CLUSTER_RELEASE_DISTANCE)
    {
        selector.Flush();
        DrainSelector();
    }
    direction.Update(x);
    // Set before the transfers, so that oversteps reaching the selector in this call meet the
    // current direction.
    selector.direction = direction.GetSign();

    constantFilter.Put(sample(*frame));
    // Upstream stages go first, so that one result can travel the whole chain in a single call
    // instead of waiting for the next frame.
    TransferReady(constantFilter, findExtremum);
    TransferReady(findExtremum, findWave);
    TransferReady(findWave, waveFilter);
    TransferReady(waveFilter, *check);
    TransferReady(*check, selector);
    for (; selector.Ready(); selector.Pop())
        outputQueue.push_back(selector.Front());
}

void VWaveOverstepDetector::End()
{
    // A stage is ended only after its predecessor has handed over its remainder; ended earlier, it
    // would miss the last pieces of the ride.
    constantFilter.End();
    FlushTransfer(constantFilter, findExtremum);
    findExtremum.End();
    FlushTransfer(findExtremum, findWave);
    findWave.End();
    FlushTransfer(findWave, waveFilter);
    waveFilter.End();
    FlushTransfer(waveFilter, *check);
    check->End();
    FlushTransfer(*check, selector);
    selector.End();
    DrainSelector();
}

void VWaveOverstepDetector::DrainSelector()
{
    // Tests Empty where Put tests Ready, so a cluster still open goes out too.
    for (; !selector.Empty(); selector.Pop())
        outputQueue.push_back(selector.Front());
}

VPitOverstepDetector::VPitOverstepDetector(std::int32_t side)
    : VWaveOverstepDetector(L"VPitOverstepDetector", VPitExtractor{side},
                            {DebugOptionValue<debugtags::MAX_PIT_CONSTANT_LENGTH>(), 1.0, 10.0, 10.0, 1, 1.0, 3.0,
                             DebugOptionValue<debugtags::WAVE_SELECTOR_DISTANCE>()},
                            std::make_unique<VCheckPit>(side))
{
}

VRichOverstepDetector::VRichOverstepDetector(std::int32_t side)
    : VWaveOverstepDetector(L"VRichOverstepDetector", VRichExtractor{side},
                            {DebugOptionValue<debugtags::MAX_RICH_CONSTANT_LENGTH>(), 1.0, 30.0, 30.0, 0, 3.0, 5.0,
                             30.0},
                            std::make_unique<VCheckRich>(side))
{
}

VDistortionOverstepDetector::VDistortionOverstepDetector()
    : VWaveOverstepDetector(L"VDistortionOverstepDetector", VLevelExtractor{},
                            {DebugOptionValue<debugtags::MAX_DISTORTION_CONSTANT_LENGTH>(), 1.0, 30.0, 30.0, 1, 6.0,
                             6.0, 30.0},
                            std::make_unique<VCheckDistortion>())
{
}

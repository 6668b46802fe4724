#pragma once

// The coordinate correction of the ride's frame chain: the corrector hands every measured mark of
// a frame to the process-wide correction (GetWheelDiameterState) and releases the frames with
// corrected coordinates once the correction is valid; the verificator behind it judges how well
// the corrected coordinates fit the passport.

#include "baselib/dataflow/dataflow.h"
#include "baselib/stats/correlationaccumulator.h"
#include "calclib/frames/liveparameter.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

// Holds the frames until the correction is valid, but never more than a stretch of
// MAX_CORRECTION_HOLD_DISTANCE metres: a section without a bindable mark would otherwise keep all
// of its frames from everything behind it. Frames beyond the stretch leave uncorrected.
class VCoordCorrector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // Starts the process-wide correction afresh over the a-priori information of the current
    // situation, with MIN_MARKER_COUNT and MAX_MARKER_COUNT as its marker counts.
    VCoordCorrector();
    VCoordCorrector(const VCoordCorrector&) = delete;
    VCoordCorrector& operator=(const VCoordCorrector&) = delete;
    // Logs the correction's results when it is valid, then empties it.
    ~VCoordCorrector() override;

    void Put(const VFramePtr& frame) override;
    // Releases every held frame, corrected when the correction is valid.
    void Flush() override;
    // At a standstill the held frames go as Flush lets them, with the coordinate known so far
    // while the correction is not valid yet, so that the recording has them; the frames after
    // them wait for the correction as before, each at most the stretch from its own coordinate.
    void HandHeld() override { Flush(); }

    // How many frames wait for the correction.
    std::size_t GetHeldCount() const { return frames.size(); }

private:
    // Hands the frame's marks to the correction, in ascending kind.
    static void BindMarks(const VLiveParameter& frame);

    VStageQueue<VFramePtr> frames;
    double holdDistance;
    bool holdExceeded = false;
};

// Passes every frame at once and keeps, for the log at its end, the correlation of the measured
// curvature with the passport's at the corrected coordinate (plus a small noise, so that a
// straight does not give 0/0), the steps between the coordinates of consecutive frames and
// reports frames out of order. The noise comes from a generator of a given seed, so that two runs
// of one stream log the same.
class VCorrectionVerificator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    static constexpr std::uint32_t DEFAULT_SEED = 5489u;

    explicit VCorrectionVerificator(std::uint32_t seed = DEFAULT_SEED);
    VCorrectionVerificator(const VCorrectionVerificator&) = delete;
    VCorrectionVerificator& operator=(const VCorrectionVerificator&) = delete;
    ~VCorrectionVerificator() override;

    void Put(const VFramePtr& frame) override;

private:
    std::array<double, 3> lastCoords{};
    std::size_t coordCount = 0;
    double maxStep;
    double minStep;
    std::uint64_t stepCount = 0;
    double stepSum = 0;
    VCorrelationAccumulator correlation;
    std::mt19937 random;
    std::normal_distribution<double> noise{0.0, 0.1};
};

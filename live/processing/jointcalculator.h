#pragma once

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

class VLiveParameter;

// The running statistics of the offsets of one joint sensor: count, sum and the population
// variance, in constant memory whatever the length of the ride.
struct VJointPhaseAccumulator
{
    void Add(double offset);
    double GetMean() const;
    // The square root of the variance over the count; 0 before the first offset.
    double GetDeviation() const;

    std::uint64_t count = 0;
    double sum = 0;
    double variance = 0;
};

// A rail joint is seen by several sensors of the car, each at its own place along the track: the
// joint-bar marks (operator-mark flags 13 left, 14 right), the rail-profile gaps, the vertical and
// horizontal steps of the rail ends, the optical and the magnetic gaps. The calculator gathers the
// frames of one joint, moves every measurement of the joint onto the frame nearest the middle of
// them, and keeps the statistics of how far each sensor was from that frame (the phasing of the
// joint sensors), which it logs when it goes. A joint ends with a measurement that it holds
// already, or once its frames span more than JOINT_CALCULATOR_BUFFER_LENGTH.
class VJointCalculator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // The joint measurements in the order of the statistics: the two joint-bar flags, the
    // rail-profile gaps, the vertical and the horizontal steps, the optical and the magnetic
    // gaps, each left then right.
    static constexpr std::size_t MEASUREMENT_COUNT = 12;

    VJointCalculator();
    VJointCalculator(const VJointCalculator&) = delete;
    VJointCalculator& operator=(const VJointCalculator&) = delete;
    // Logs the phasing statistics.
    ~VJointCalculator() override;

    void Put(const VFramePtr& frame) override;
    // Phases the joint held and lets its frames go.
    void Flush() override;

    const std::array<VJointPhaseAccumulator, MEASUREMENT_COUNT>& GetAccumulators() const { return accumulators; }
    std::size_t GetHeldCount() const { return frames.size(); }

    // The measurements a frame has, one bit per row of the statistics from bit 0.
    static std::uint16_t GetMeasurements(const VLiveParameter& frame);

private:
    double bufferLength;
    VStageQueue<VFramePtr> frames;
    // The measurements of the held frames together.
    std::uint16_t heldMeasurements = 0;
    std::array<VJointPhaseAccumulator, MEASUREMENT_COUNT> accumulators;
};

// Marks the gaps of a frame corrupt (the optical and the rail-profile gaps of both rails) when
// fewer than two indications of a joint are on it: an optical or rail-profile gap of 0 or more, a
// magnetic gap above 0, a joint-bar mark; both rails count together. Frames leave at once.
class VJointValidator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VJointValidator() = default;
    VJointValidator(const VJointValidator&) = delete;
    VJointValidator& operator=(const VJointValidator&) = delete;
    ~VJointValidator() override;

    void Put(const VFramePtr& frame) override;
};

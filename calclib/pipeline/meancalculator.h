#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/slidingbuffer.h"
#include "baselib/math/compensatedsum.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstddef>
#include <cstdint>

class VLiveParameter;

// Writes the sliding-window means of every frame: curvature, cross level and alignments over
// DEFAULT_MEAN_BASE, the cross level over the unbalanced-acceleration base of the highest speed,
// the four plan channels over the base of the base speed and (with speeds) of the highest
// speed, the profile height over MEAN_PROFILE_BASE and the gauges over 10 m; it copies the
// wear channels. A window is centred on its frame and shrinks symmetrically near the ends of the
// data. Frames are computed one per Put, once the data reach 80 m past them, and leave 80 m
// behind the frame being computed; Flush computes and releases the rest.
// Each mean keeps a running compensated sum that the frames entering and leaving its window
// change, so the cost per frame does not grow with the window. The window ends are found by
// moving them on from where the frame before left them while the held coordinates run one way
// (where any search finds the same frames), else by binary search.
class VMeanCalculator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // The longest window the buffer holds on both sides of a frame, m.
    static constexpr double MAX_BASE = 160.0;

    // Throws VSimpleException when DEFAULT_MEAN_BASE or MEAN_PROFILE_BASE lies outside
    // [0, MAX_BASE]: the windows would reach beyond the frames held.
    VMeanCalculator();
    VMeanCalculator(const VMeanCalculator&) = delete;
    VMeanCalculator& operator=(const VMeanCalculator&) = delete;

    void Put(const VFramePtr& frame) override;
    void Flush() override;

    static constexpr std::size_t GROUP_COUNT = 6;
    static constexpr std::size_t CHANNEL_COUNT = 18;
    // The measured channels those are taken of.
    static constexpr std::size_t SOURCE_COUNT = 9;

private:
    // One averaged channel: its running sum and how many frames of its window are corrupt.
    struct VAccumulator
    {
        VCompensatedSum sum;
        std::int32_t corruptCount = 0;
    };
    // A measured value as a mean reads it.
    struct VSourceValue
    {
        float value = 0;
        bool corrupt = false;
    };
    // A run of buffered frames in the order of increasing coordinate: [first, last).
    struct VRun
    {
        std::size_t first = 0;
        std::size_t last = 0;
    };

    // The means of the buffered frame at `index` (arrival order).
    void ComputeMeans(std::size_t index);
    // Index in the order of increasing coordinate <-> index in arrival order.
    std::size_t ArrivalIndex(std::size_t ordered, bool reversed) const;
    // The frames within `half` of `centre`; `hint` is where the search starts when the held
    // coordinates are in order.
    VRun FindWindow(double centre, double half, bool reversed, const VRun& hint) const;
    // The held coordinates never fall (reversed: never rise) from one frame to the next.
    bool InOrder(bool reversed) const { return reversed ? risings == 0 : fallings == 0; }

    VStageQueue<VFramePtr> buffer;
    // The coordinates of the buffered frames, side by side for the searches, whether their
    // means are written, and the measured values the means read: the windows reach frames far
    // apart, whose records would each be fetched from memory.
    VSlidingBuffer<double> coordinates;
    VSlidingBuffer<std::uint8_t> written;
    VSlidingBuffer<std::array<VSourceValue, SOURCE_COUNT>> sources;
    // How many neighbouring held frames rise or fall in coordinate.
    std::size_t risings = 0;
    std::size_t fallings = 0;
    double meanHalf;
    double profileHalf;
    // Nothing has been averaged yet: the old windows are empty.
    bool started = false;
    double previousCentre = 0;
    std::array<double, GROUP_COUNT> previousHalf{};
    // The windows of the frame before, in the order of increasing coordinate.
    std::array<VRun, GROUP_COUNT> previousRun{};
    std::array<VAccumulator, CHANNEL_COUNT> accumulators;
};

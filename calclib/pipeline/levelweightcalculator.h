#pragma once

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/slidingbuffer.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

class VLiveParameter;

// Writes for each rail side how far a frame belongs to a curve turning to that side, a weight
// from 0 to 1: 1 inside such a curve, 0 with none within LEVEL_WEIGHT_BASE metres on either side,
// and in between by the distances in frames to the nearest curve frames behind and ahead. A frame
// leaves once the data reach LEVEL_WEIGHT_BASE past it; the newest output waits for the next.
class VLevelWeightCalculator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    // Throws VSimpleException when LEVEL_WEIGHT_BASE is negative or not a number.
    VLevelWeightCalculator();
    VLevelWeightCalculator(const VLevelWeightCalculator&) = delete;
    VLevelWeightCalculator& operator=(const VLevelWeightCalculator&) = delete;

    void Put(const VFramePtr& frame) override;
    // Weighs and releases every frame still held.
    void Flush() override;
    // True while more than one frame waits.
    bool Ready() override;

private:
    // Weighs the first frame of the look-ahead and moves it out.
    void ProcessFront();
    // The weight of the first look-ahead frame for side -1 or +1.
    double ComputeWeight(std::int32_t side) const;

    // The curve frames of one side, by their places in the order of arrival: those of the
    // look-ahead, oldest first, and the newest that has left it. They spare every weight a search
    // through both windows, which straight track would walk to their ends.
    struct VSideMarks
    {
        VSlidingBuffer<std::size_t> ahead;
        std::optional<std::size_t> newestBehind;
    };
    VSideMarks& MarksOf(std::int32_t side) { return marks[side > 0]; }
    const VSideMarks& MarksOf(std::int32_t side) const { return marks[side > 0]; }

    double reach;
    VStageQueue<VFramePtr> ahead;
    VStageQueue<VFramePtr> history;
    // The place of the first look-ahead frame in the order of arrival.
    std::size_t aheadFirst = 0;
    VSideMarks marks[2];
};

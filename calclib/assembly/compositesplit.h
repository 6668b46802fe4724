#pragma once

// The children of a composite run on threads of their own: a part runs some of the children on
// the frames before the composite gets them and records what each of them released on each
// Put, Flush or End; in the composite a replaying child stands in each one's place and hands
// the recorded oversteps on at the same call. The composite then gathers them in the order of
// one thread. A part runs its children under the same steps of the composite (a copy of it with
// its children only), so that it calls them as the composite would.

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/basicoverstep.h"

#include "baselib/dataflow/dataflow.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <deque>
#include <exception>
#include <utility>
#include <vector>

using VSplitChild = VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>;

// What one child released on one call, or what the call threw.
struct VChildEvent
{
    std::vector<boost::shared_ptr<VBasicOverstep>> oversteps;
    std::exception_ptr failure;
};

// The events of a part's children in the order of their calls, each with its child's place
// among the composite's children.
using VChildRecording = std::vector<std::pair<std::size_t, VChildEvent>>;

// A child run in a part: each call goes to the child, what the child then offers (while Ready
// after Put, until Empty after Flush and End, as its group takes it) is recorded; a failure is
// recorded and thrown on. It offers nothing itself.
class VRecordingChild : public VSplitChild
{
public:
    VRecordingChild(boost::shared_ptr<VSplitChild> child, std::size_t place, VChildRecording& recording);

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void Flush() override;
    void End() override;

private:
    template <class Call>
    void Record(Call call, bool all);

    boost::shared_ptr<VSplitChild> child;
    std::size_t place;
    VChildRecording& recording;
};

// A child's place in the composite or in a later part: each call takes the next recorded event
// of the child, throws its failure or offers its oversteps (only when it hands them on, in the
// composite; a later part only needs the failures, to stop where the composite stops).
class VReplayingChild : public VSplitChild
{
public:
    explicit VReplayingChild(bool handsOn) : handsOn(handsOn) {}

    void Receive(const VChildEvent& event);

    void Put(const boost::shared_ptr<VLiveParameter>&) override { Replay(); }
    void Flush() override { Replay(); }
    void End() override { Replay(); }

private:
    // std::logic_error when the child's event has not come: the part ran out of step.
    void Replay();

    bool handsOn;
    std::deque<VChildEvent> events;
};

// The replaying children of a composite or a part, by their places.
class VChildReplay
{
public:
    boost::shared_ptr<VReplayingChild> Add(std::size_t place, bool handsOn);
    // Each event to the child of its place; the places of none here are left out.
    void Receive(const VChildRecording& recording);

private:
    std::vector<boost::shared_ptr<VReplayingChild>> children;
};

// The contiguous ranges of children, given the work of each, that parts of their own run with
// the least work on the busiest: `parts` ranges at most, each the first child of the range; the
// last range, the composite's own, carries `ownWork` besides, every other `partWork`.
std::vector<std::size_t> SplitChildren(const std::vector<double>& work, std::size_t parts, double partWork,
                                       double ownWork);

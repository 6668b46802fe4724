/*
 * Moves the outcome of each child call from where the child runs to where its result is needed,
 * and picks the ranges of children to run apart. A recording child appends one event per call to a
 * list it is given; VChildReplay deals that list out to queues by place, and a replaying child
 * uses up one event per call. So an event must be received before its matching call is made.
 * SplitChildren shares no state with these classes and works on the given numbers alone.
 */
#include "calclib/assembly/compositesplit.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <limits>
#include <stdexcept>

// The recording is held by reference, so it must outlive this child.
VRecordingChild::VRecordingChild(boost::shared_ptr<VSplitChild> child, std::size_t place, VChildRecording& recording)
    : child(std::move(child)), place(place), recording(recording)
{
}

template <class Call>
void VRecordingChild::Record(Call call, bool all)
{
    VChildEvent event;
    try
    {
        call();
    }
    catch (...)
    {
        // What the child offered before it threw stays with it, as in its group, for the next call.
        event.failure = std::current_exception();
        recording.emplace_back(place, std::move(event));
        throw;
    }
    for (; all ? !child->Empty() : child->Ready(); child->Pop())
        event.oversteps.push_back(child->Front());
    recording.emplace_back(place, std::move(event));
}

void VRecordingChild::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    Record([&] { child->Put(frame); }, false);
}

void VRecordingChild::Flush()
{
    Record([&] { child->Flush(); }, true);
}

void VRecordingChild::End()
{
    Record([&] { child->End(); }, true);
}

void VReplayingChild::Receive(const VChildEvent& event)
{
    // Without handsOn an event still enters the queue, emptied of its oversteps, so that calls and
    // events stay one to one.
    if (handsOn)
        events.push_back(event);
    else
        events.push_back({{}, event.failure});
}

void VReplayingChild::Replay()
{
    if (events.empty())
        throw std::logic_error("a composite's child called where its part did not call it");
    VChildEvent event = std::move(events.front());
    // Removed before the failure is rethrown, so the next call meets the next event and not the
    // same failure again.
    events.pop_front();
    if (event.failure)
        std::rethrow_exception(event.failure);
    for (boost::shared_ptr<VBasicOverstep>& overstep : event.oversteps)
        outputQueue.push_back(std::move(overstep));
}

boost::shared_ptr<VReplayingChild> VChildReplay::Add(std::size_t place, bool handsOn)
{
    // Places skipped by the resize stay null, which Receive checks for.
    if (children.size() <= place)
        children.resize(place + 1);
    children[place] = boost::make_shared<VReplayingChild>(handsOn);
    return children[place];
}

void VChildReplay::Receive(const VChildRecording& recording)
{
    for (const auto& [place, event] : recording)
        if (place < children.size() && children[place])
            children[place]->Receive(event);
}

std::vector<std::size_t> SplitChildren(const std::vector<double>& work, std::size_t parts, double partWork,
                                       double ownWork)
{
    const std::size_t count = work.size();
    // Zero parts count as one, and no children still give an upper bound of one, as clamp needs;
    // the result is then {0}.
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    std::vector<double> before(count + 1, 0);
    for (std::size_t i = 0; i < count; ++i)
        before[i + 1] = before[i] + work[i];
    const auto range = [&](std::size_t from, std::size_t to) { return before[to] - before[from]; };
    // best[k][i]: the least work of the busiest of k parts of their own over the first i
    // children; cut[k][i] the first child of the last of them.
    constexpr double NONE = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> best(parts, std::vector<double>(count + 1, NONE));
    std::vector<std::vector<std::size_t>> cut(parts, std::vector<std::size_t>(count + 1, 0));
    // The rest of row 0 stays infinite, which forces the first part to start at child 0.
    best[0][0] = 0;
    for (std::size_t k = 1; k < parts; ++k)
        for (std::size_t i = 1; i <= count; ++i)
            for (std::size_t j = k - 1; j < i; ++j)
            {
                const double busiest = std::max(best[k - 1][j], partWork + range(j, i));
                if (busiest < best[k][i])
                {
                    best[k][i] = busiest;
                    cut[k][i] = j;
                }
            }
    // The composite's own range closes the split: the fewer parts of their own, the better
    // when they do not lower the busiest.
    std::size_t bestParts = 0;
    std::size_t bestStart = 0;
    double bestWork = ownWork + range(0, count);
    // Stopping i short of count leaves the composite at least one child.
    for (std::size_t k = 1; k < parts; ++k)
        for (std::size_t i = 1; i < count; ++i)
        {
            const double busiest = std::max(best[k][i], ownWork + range(i, count));
            if (busiest < bestWork)
            {
                bestWork = busiest;
                bestParts = k;
                bestStart = i;
            }
        }
    std::vector<std::size_t> starts{bestStart};
    // Walks the cuts back from the last range. Work {4, 4, 2} with parts 2, partWork 1 and ownWork
    // 3 gives max(5, 9) = 9 at i = 1, against 13 unsplit; the starts are {1}, then cut[1][1] = 0,
    // reversed to {0, 1}.
    for (std::size_t k = bestParts, i = bestStart; k > 0; i = cut[k][i], --k)
        starts.push_back(cut[k][i]);
    std::reverse(starts.begin(), starts.end());
    return starts;
}

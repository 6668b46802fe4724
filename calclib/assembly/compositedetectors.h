#pragma once

// The three composite detectors of every detection chain: each feeds every frame to the children
// chosen when it is built and hands their oversteps on, through an arranger, in the order in
// which the car passes them (geometry, additional parameters, service checks of the measuring
// system). The arranger orders only what reaches it within its lag: a child that holds an
// overstep longer (a wave cluster until the car is 300 m past it, a gauge overstep until the next
// one or the flush at the kilometre's end) lets it leave after later ones; the kilometre
// processor puts them in order.

#include "calclib/assembly/compositechildren.h"
#include "calclib/assembly/compositesplit.h"
#include "calclib/assembly/oversteparranger.h"
#include "calclib/pipeline/traveldirection.h"

#include "baselib/signal/changetracker.h"

class VSituation;

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The arranger of a composite: none until the first frame that moves, then the one for the
// direction of that step, kept for the composite's life.
class VCompositeArranger
{
public:
    using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;

    bool Exists() const { return arranger != nullptr; }
    // Makes the arranger for a step of previous minus current coordinate: a positive step
    // (decreasing coordinates) releases the greatest centre first, any other the least.
    void Create(double step);
    // The car's coordinate; only with an arranger.
    void MoveTo(double x) { coordinate->Put(x); }
    // The overstep input; only with an arranger.
    VDataIn<VOverstepPtr>& Input() { return *arranger; }

    bool Ready() const { return Exists() && arranger->Ready(); }
    bool Empty() const { return !Exists() || arranger->Empty(); }
    VOverstepPtr& Front() { return arranger->Front(); }
    void Pop()
    {
        if (Exists())
            arranger->Pop();
    }

    // "<className>: Необработанные данные..." when the arranger still holds oversteps.
    void ReportUnprocessed(const std::wstring& className) const;

private:
    boost::shared_ptr<VOverstepArranger> arranger;
    VDataIn<double>* coordinate = nullptr;
};

// Where the composite's frames are: the travel direction and the kilometre and division watches.
struct VCompositeWatch
{
    VTravelDirection travel;
    VChangeTracker<std::uint64_t> kmWatch;
    VChangeTracker<std::uint64_t> divisionWatch;
};

// What the three composites share: frames in, and the queue operations of their arranger out
// (Ready false and Empty true while there is none; Pop then does nothing).
class VCompositeOverstepDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VBasicOverstep>>
{
public:
    bool Ready() override { return Arranger().Ready(); }
    bool Empty() override { return Arranger().Empty(); }
    boost::shared_ptr<VBasicOverstep>& Front() override { return Arranger().Front(); }
    void Pop() override { Arranger().Pop(); }

protected:
    // What a frame did to the arranger.
    enum class VFrameStep
    {
        // The car did not move (or it is the first frame): nothing leaves the groups.
        STILL,
        // The first frame that moves made the arranger; nothing leaves the groups yet.
        ARRANGER_MADE,
        // The arranger has the frame's coordinate: the ready oversteps move into it now.
        MOVED,
    };

    virtual VCompositeArranger& Arranger() = 0;
    // The steps every composite takes with a frame, in order: a kilometre or division change
    // flushes the composite; inside the way's direction the frame goes to the groups, outside
    // they are flushed; then the frame's step decides the arranger.
    VFrameStep Advance(const VSituation& situation, const boost::shared_ptr<VLiveParameter>& frame,
                       VCompositeWatch& watch, std::initializer_list<VFrameDetectorGroup*> groups);
};

struct VGeometryPart;

// Track geometry: gauge, pits, level, alignment, their groups and combinations, the picket
// corruption messages and the markers of switched-off channels. Building one marks the
// process-wide penalty tables installed; penalties cannot be computed before.
class VGeometryOverstepDetector : public VCompositeOverstepDetector
{
public:
    using VFillChildren = std::function<void(VFrameDetectorGroup& channelState, VFrameDetectorGroup& primary,
                                             VOverstepStageGroup& overstepGroup)>;

    // The children the detection options ask for.
    VGeometryOverstepDetector();
    // The children the function adds; the penalty tables are marked installed all the same.
    explicit VGeometryOverstepDetector(const VFillChildren& fill);
    VGeometryOverstepDetector(const VGeometryOverstepDetector&) = delete;
    VGeometryOverstepDetector& operator=(const VGeometryOverstepDetector&) = delete;
    // Reports oversteps left in the arranger.
    ~VGeometryOverstepDetector() override;

    // The first frame sets the ride's time base and start time in the current situation; a
    // kilometre or division change flushes first; frames outside the way's direction flush the
    // groups instead of entering them. The first frame that moves makes the arranger and sets
    // the situation's direction of motion and car orientation; each later one moves the ready
    // oversteps into it.
    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    // Moves everything the groups hold into the arranger; nothing without an arranger.
    void Flush() override;
    // Ends the three groups in member order; nothing moves into the arranger.
    void End() override;

    // How far from the last frame an overstep released from now on may lie (by its rounded
    // centre), while the frames move one way and the ready oversteps are taken after every frame:
    // what the groups hold comes from the frames since the last flush, and what the arranger holds
    // lies within its lag.
    double GetReleaseDistance() const;

    // Before the first frame: the frame children (the channel state's, then the primary ones, by
    // the work of each) in at most `parts` contiguous ranges, the last of them kept here, each of
    // the others run by a part of its own; empty when the children are not worth splitting. Here
    // each child of a part is replaced by one that replays it: the composite then needs, before
    // each frame and before End, what the parts recorded up to it (Receive), and gives the
    // oversteps of one thread in the same order. Each part, for a thread before this one, gets
    // the same frames and the same End and Flush, and needs what the parts before it recorded.
    // `besides`: the work of what else runs on the composite's thread, in the units of
    // GeometryChildWork.
    std::vector<VGeometryPart> Split(std::size_t parts, double besides = 0);
    // What a part recorded, to the children that replay it.
    void Receive(const VChildRecording& recording) { replay.Receive(recording); }

private:
    // A part of a split composite, over the frame children `fill` adds; it logs no ride line.
    struct VPartTag
    {
    };
    VGeometryOverstepDetector(VPartTag, const VFillChildren& fill);

    VCompositeArranger& Arranger() override { return arranger; }
    // Moves the primary group's oversteps (all of them, or only the ready ones) into the arranger
    // and the overstep group, in that order.
    void MovePrimary(bool all);

    VFrameDetectorGroup channelState;
    VFrameDetectorGroup primary;
    VOverstepStageGroup overstepGroup;
    VCompositeWatch watch;
    VCompositeArranger arranger;
    std::once_flag rideSetUp;
    // The last frame's coordinate and the coordinates the frames since the last flush spanned.
    double lastCoord = 0;
    double spanLow = std::numeric_limits<double>::infinity();
    double spanHigh = -std::numeric_limits<double>::infinity();
    VChildReplay replay;
    bool logsRide = true;
};

// A part of a split geometry composite: the events its children recorded since they were last
// taken, the children of the parts before it that it replays, and its copy of the composite.
struct VGeometryPart
{
    std::unique_ptr<VChildRecording> recording = std::make_unique<VChildRecording>();
    VChildReplay replay;
    std::unique_ptr<VGeometryOverstepDetector> composite;
};

// The additional parameters (wear, gaps, canting, profile, accelerations) and the markers of
// their switched-off channels. Sets nothing in the situation.
class VExtraOverstepDetector : public VCompositeOverstepDetector
{
public:
    using VFillChildren = std::function<void(VFrameDetectorGroup& markers, VFrameDetectorGroup& detectors)>;

    VExtraOverstepDetector();
    explicit VExtraOverstepDetector(const VFillChildren& fill);
    VExtraOverstepDetector(const VExtraOverstepDetector&) = delete;
    VExtraOverstepDetector& operator=(const VExtraOverstepDetector&) = delete;
    ~VExtraOverstepDetector() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void Flush() override;
    // Ends the marker group, then the detector group, so that what they still hold open (the
    // anp window, a closed-joint series) is evaluated; nothing moves into the arranger.
    void End() override;

private:
    VCompositeArranger& Arranger() override { return arranger; }

    VFrameDetectorGroup markers;
    VFrameDetectorGroup detectors;
    VCompositeArranger arranger;
    VCompositeWatch watch;
};

// The service checks of the measuring system. Sets nothing in the situation.
class VServiceOverstepDetector : public VCompositeOverstepDetector
{
public:
    using VFillChildren = std::function<void(VFrameDetectorGroup& detectors)>;

    VServiceOverstepDetector();
    explicit VServiceOverstepDetector(const VFillChildren& fill);
    VServiceOverstepDetector(const VServiceOverstepDetector&) = delete;
    VServiceOverstepDetector& operator=(const VServiceOverstepDetector&) = delete;
    ~VServiceOverstepDetector() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    void Flush() override;
    // Ends the group; nothing moves into the arranger.
    void End() override;

private:
    VCompositeArranger& Arranger() override { return arranger; }

    VFrameDetectorGroup detectors;
    VCompositeWatch watch;
    VCompositeArranger arranger;
};

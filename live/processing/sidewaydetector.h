#pragma once

// Recognises from the frames alone that the car crossed over to a parallel track through a pair
// of switches, and sets the side-track flag (onCrossover) of the frames of that stretch.

#include "baselib/dataflow/dataflow.h"
#include "baselib/dataflow/stagequeue.h"
#include "baselib/signal/point.h"
#include "calclib/frames/liveparameter.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

// Holds the frames of the last 100 m. Whenever they span more than that, all of them get the flag
// when, between the oldest, the middle (by count) and the newest frame, the course (KURS, radians)
// turns by more than 5° one way and then by more than 5° the other, the course varies at all,
// some frame has CURV above 60 and some below -60, and some frame carries a switch mark (operator
// flags 4, 7 to 12). A flag once set stays. A frame leaves once it lies more than 100 m behind the
// newest one. The window is summed up as frames come and go (counts, running extremes of the
// course), so a frame costs the same whatever the window holds.
//
// At a standstill (HandHeld) the held frames leave at once with the flag they have so far, so
// that the recording gets them; they stay in the window, by what the detector keeps of them, and
// the frames after them are flagged as without the standstill. A crossing recognised later flags
// only the frames not handed on yet: a handed frame is another stage's and may be written already.
//
// The switch points and frogs the rail-profile system marks (flags 11, 9, 12, 10) are kept for
// the section and logged when the detector goes.
class VSidewayDetector
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    // The span of the window, m.
    static constexpr double WINDOW = 100;

    VSidewayDetector() = default;
    VSidewayDetector(const VSidewayDetector&) = delete;
    VSidewayDetector& operator=(const VSidewayDetector&) = delete;
    ~VSidewayDetector() override;

    void Put(const boost::shared_ptr<VLiveParameter>& frame) override;
    // Hands over the held frames without a last check.
    void Flush() override;
    void HandHeld() override;

    // The frames held back now.
    std::size_t GetHeldCount() const { return std::size_t(nextNumber - std::max(firstNumber, handedUpTo)); }

private:
    // A rail-profile switch mark: 0 switch point left, 1 frog left, 2 switch point right, 3 frog
    // right; with the curvature sample of its frame.
    struct VEvent
    {
        std::int32_t kind;
        VPoint sample;
    };
    // A course value of the window and the number of its frame.
    struct VCourse
    {
        std::uint64_t number;
        double value;
    };

    // A frame of the window and what the window reads of it, kept so that a frame handed on at a
    // standstill is not read again.
    struct VHeld
    {
        boost::shared_ptr<VLiveParameter> frame;
        double coord;
        double course;
        bool switchMark;
        bool leftBend;
        bool rightBend;
    };

    void Release();
    bool CrossesOver() const;

    std::vector<VEvent> events;
    VStageQueue<VHeld> frames;
    // Numbers of the oldest held frame and of the next frame to come.
    std::uint64_t firstNumber = 0;
    std::uint64_t nextNumber = 0;
    // Frames below this number are all flagged already.
    std::uint64_t flaggedUpTo = 0;
    // Frames below this number were handed on at a standstill.
    std::uint64_t handedUpTo = 0;
    // The held frames with a switch mark, with CURV above 60, with CURV below -60.
    std::size_t switchMarks = 0;
    std::size_t leftBends = 0;
    std::size_t rightBends = 0;
    // The course's running largest and smallest values: each queue's front is the extreme of the
    // held frames.
    VStageQueue<VCourse> largest;
    VStageQueue<VCourse> smallest;
};

// The name of an event kind in the log: "o_left", "x_left", "o_right", "x_right", else "unknown".
const wchar_t* SidewayEventName(std::int32_t kind);

// The stages that lead the ride's main chain when the hidden setting DETECT_SIDEWAYS is on: the
// detector and the handler that tells the operator; none when it is off.
std::vector<boost::shared_ptr<VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>>>
MakeSidewayStages();

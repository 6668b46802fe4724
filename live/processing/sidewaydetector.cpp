/*
 * Finds a crossover to a parallel track in a sliding window of frames and sets onCrossover on them
 * while they are held. Put takes a frame into the window and its running sums, lets CrossesOver
 * judge once the window is long enough, and then Release passes on the frames that fell out.
 * Frames carry running numbers, so the window's start, the flagged part and the part handed on at
 * a standstill are plain bounds compared with them. Flush empties the window but keeps the
 * numbering going.
 */
#include "live/processing/sidewaydetector.h"

#include "baselib/log/log.h"
#include "calclib/frames/parametersources.h"
#include "live/processing/resultbuffers.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <locale>
#include <numbers>
#include <sstream>

namespace {

// The course turn that counts, degrees; the curvature of a strong bend.
constexpr double TURN = 5;
constexpr double BEND = 60;

// The operator-mark flags of the rail-profile system's switch marks, in the order of the kinds.
constexpr std::array<std::size_t, 4> eventFlags{11, 9, 12, 10};

double Degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// Zero counts as positive. CrossesOver also asks both turns to exceed TURN, so the sign of a zero
// turn never decides.
double Sign(double x)
{
    return x >= 0 ? 1 : -1;
}

double Course(const VLiveParameter& frame)
{
    return frame.kurs.GetValue();
}

double Curvature(const VLiveParameter& frame)
{
    return frame.curv.GetValue();
}

} // namespace

const wchar_t* SidewayEventName(std::int32_t kind)
{
    switch (kind)
    {
    case 0: return L"o_left";
    case 1: return L"x_left";
    case 2: return L"o_right";
    case 3: return L"x_right";
    default: return L"unknown";
    }
}

VSidewayDetector::~VSidewayDetector()
{
    // The marks are what the section saw, no fault: they go at the debug level, the numbers as a
    // stream writes them by default (the log's own would give two decimals).
    for (const VEvent& event : events)
    {
        std::wostringstream text;
        text.imbue(std::locale::classic());
        text << SidewayEventName(event.kind) << L", " << event.sample.coordinate << L", " << event.sample.value;
        VLogStream(LOG_LEVEL_DEBUG) << text.str();
    }
    ReportUnprocessedData(L"VSidewayDetector");
}

void VSidewayDetector::Put(const boost::shared_ptr<VLiveParameter>& frame)
{
    const VLiveParameter& f = *frame;
    for (std::size_t kind = 0; kind < eventFlags.size(); ++kind)
        if (f.marks.flags.Get(eventFlags[kind]))
        {
            const double value = sampling::Options().curv ? Curvature(f) : 0;
            events.push_back(VEvent{std::int32_t(kind), VPoint(f.coord, value)});
        }

    const double course = Course(f);
    frames.push_back(VHeld{frame, f.coord, course, f.marks.flags.AnySidewayMark(), Curvature(f) > BEND,
                           Curvature(f) < -BEND});
    const VHeld& held = frames.back();
    const std::uint64_t number = nextNumber++;
    switchMarks += held.switchMark ? 1 : 0;
    leftBends += held.leftBend ? 1 : 0;
    rightBends += held.rightBend ? 1 : 0;
    // An older value that is not above the new one cannot become the maximum again, since it
    // leaves the window first. Courses 3, 1, 2 leave 3, 2 in largest and 1, 2 in smallest.
    while (!largest.empty() && !(largest.back().value > course))
        largest.pop_back();
    largest.push_back(VCourse{number, course});
    while (!smallest.empty() && !(smallest.back().value < course))
        smallest.pop_back();
    smallest.push_back(VCourse{number, course});

    // The check has to come before Release, which cuts the window back to WINDOW or less, a span
    // that would not pass this test.
    if (std::fabs(frames.front().coord - frames.back().coord) > WINDOW && CrossesOver())
    {
        // Every held frame below flaggedUpTo has the flag from an earlier window.
        for (std::uint64_t k = std::max({flaggedUpTo, handedUpTo, firstNumber}); k < nextNumber; ++k)
            frames[std::size_t(k - firstNumber)].frame->onCrossover = 1;
        flaggedUpTo = nextNumber;
    }
    Release();
}

bool VSidewayDetector::CrossesOver() const
{
    if (switchMarks == 0 || leftBends == 0 || rightBends == 0)
        return false;
    if (Degrees(largest.front().value - smallest.front().value) == 0)
        return false;
    const double oldest = frames.front().course;
    const double middle = frames[frames.size() / 2].course;
    const double newest = frames.back().course;
    // Courses of 0°, 8° and 1° give e = -8 and f = 7: opposite signs and both beyond TURN, so the
    // course speaks for a crossing.
    const double e = Degrees(oldest - middle);
    const double f = Degrees(middle - newest);
    return Sign(e) != Sign(f) && std::fabs(e) > TURN && std::fabs(f) > TURN;
}

void VSidewayDetector::Release()
{
    // The newest frame stays, its distance to itself being 0, so the queues of extremes keep a
    // front.
    while (!frames.empty() && std::fabs(frames.front().coord - frames.back().coord) > WINDOW)
    {
        const VHeld& held = frames.front();
        switchMarks -= held.switchMark ? 1 : 0;
        leftBends -= held.leftBend ? 1 : 0;
        rightBends -= held.rightBend ? 1 : 0;
        // An extreme leaves together with its frame. The numbers are compared before firstNumber
        // is raised at the end of the step.
        if (largest.front().number == firstNumber)
            largest.pop_front();
        if (smallest.front().number == firstNumber)
            smallest.pop_front();
        if (firstNumber >= handedUpTo)
            outputQueue.push_back(held.frame);
        frames.pop_front();
        ++firstNumber;
    }
}

void VSidewayDetector::Flush()
{
    // The hand-over reads the held frames, so it comes before they are cleared.
    HandHeld();
    frames.clear();
    largest.clear();
    smallest.clear();
    firstNumber = nextNumber;
    switchMarks = 0;
    leftBends = 0;
    rightBends = 0;
}

void VSidewayDetector::HandHeld()
{
    for (std::uint64_t k = std::max(handedUpTo, firstNumber); k < nextNumber; ++k)
        outputQueue.push_back(frames[std::size_t(k - firstNumber)].frame);
    handedUpTo = nextNumber;
}

std::vector<boost::shared_ptr<VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>>>
MakeSidewayStages()
{
    if (!DebugOptionValue<debugtags::DETECT_SIDEWAYS>())
        return {};
    return {boost::make_shared<VSidewayDetector>(), boost::make_shared<VSidewayHandler<VDefaultSidewayHandler>>()};
}

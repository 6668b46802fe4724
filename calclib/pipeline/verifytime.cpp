/*
 * Compares each frame's two time stamps with one reading of the clock, counts both kinds of error
 * over the stage's life and logs their shares from the destructor.
 */
#include "calclib/pipeline/verifytime.h"

#include "baselib/log/log.h"
#include "baselib/time/timelib.h"
#include "calclib/frames/liveparameter.h"

#include <ctime>
#include <string>

namespace {

constexpr std::uint16_t GPS_STATUS_OK = 0xFFFF;

void ReportShare(const wchar_t* kind, std::uint64_t errors, std::uint64_t frames)
{
    // The division drops the fraction, so 1 error in 300 frames is logged as 0%; the test for zero
    // frames also guards that division.
    if (frames != 0 && errors != 0)
        VLogStream(LOG_LEVEL_WARN) << L"Ошибки отметок времени " << kind << L": "
                                   << std::to_wstring(errors * 100 / frames) << L"%";
}

} // namespace

VVerifyTime::VVerifyTime() : VVerifyTime([] { return static_cast<std::uint32_t>(std::time(nullptr)); }) {}

VVerifyTime::VVerifyTime(VClock clock) : clock(std::move(clock)) {}

VVerifyTime::~VVerifyTime()
{
    ReportShare(L"ПЭВМ-1", pcTimeErrors, frameCount);
    ReportShare(L"GPS", gpsTimeErrors, frameCount);
}

void VVerifyTime::Put(const VFramePtr& frame)
{
    const double gpsTime = frame->gpsTime.GetValue();
    if (!started)
    {
        firstGpsTime = gpsTime;
        started = true;
    }
    ++frameCount;
    const std::uint32_t now = clock();
    if (frame->frameTime < frame->startTime || frame->frameTime > now)
        ++pcTimeErrors;
    const double gpsMoment = WeekSecondsDiff(firstGpsTime, gpsTime) + frame->startTime;
    // The negated comparison also counts a GPS moment that is not a number as an error.
    if (frame->gpsStatus != GPS_STATUS_OK || !(static_cast<double>(now) >= gpsMoment))
        ++gpsTimeErrors;
    outputQueue.push_back(frame);
}

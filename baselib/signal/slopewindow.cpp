#include "baselib/signal/slopewindow.h"

#include "baselib/log/log.h"
#include "baselib/stats/leastsquareswindow.h"

#include <cmath>
#include <utility>

void VSlopeWindow::Put(const VPoint& sample)
{
    // A sample without a coordinate would never leave the window's front, which would then grow
    // without bound and give no further output.
    if (std::isnan(sample.coordinate))
        return;
    while (!window.empty() && std::fabs(window.front().coordinate - sample.coordinate) > base)
    {
        const VPoint& m = window[window.size() / 2];
        outputQueue.emplace_back(m.coordinate, Slope(window), corruptCount > 0, crossoverCount > 0, m.dpp,
                                 m.pprFrameCode, m.pprFileCode, m.latitude, m.longitude, m.altitude, m.time);
        corruptCount -= window.front().corrupt ? 1 : 0;
        crossoverCount -= window.front().onCrossover ? 1 : 0;
        window.pop_front();
    }
    window.push_back(sample);
    corruptCount += sample.corrupt ? 1 : 0;
    crossoverCount += sample.onCrossover ? 1 : 0;
}

void VSlopeWindow::ReportUnread(const wchar_t* className) const
{
    if (!outputQueue.empty())
        VLogStream(LOG_LEVEL_ERROR) << className << L": output buffer is not empty";
}

double VFindLSQ::Slope(const VStageQueue<VPoint>& window) const
{
    // A fresh fit over the whole window, so rounding does not accumulate along the trip.
    return VLeastSquaresSums::Of(window, [](const VPoint& p) { return std::pair{p.coordinate, p.value}; })
        .GetLine()
        .GetSlope();
}

double VFindOtvod::Slope(const VStageQueue<VPoint>& window) const
{
    return (window.back().value - window.front().value) / (window.back().coordinate - window.front().coordinate);
}

/*
 * Reduces each frame to a record of samples and evaluates the collected records as one stretch.
 * Add builds and appends a record; the evaluations then read the shared section and ask the
 * situation for the speeds that apply, so they can be repeated without changing the window.
 */
#include "calclib/assembly/anpwindow.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/frames/parametersources.h"
#include "calclib/situation/situation.h"

#include <algorithm>
#include <cmath>

void VAnpWindow::BuildRecord(VAnpFrameRecord& record, const VLiveParameter& frame)
{
    // A sample's position in this list decides its slot, so the order must stay that of the
    // record's codes.
    record = VAnpFrameRecord(VAnpFrameRecord::VPoints{GetKursSample(frame),
                                                      GetSpeedBaseCurvSample(frame),
                                                      GetSpeedBaseLevelSample(frame),
                                                      GetThirdBaseCurvSample(frame),
                                                      GetThirdBaseLevelSample(frame),
                                                      GetWearSample(frame, 0),
                                                      GetPprWearSample(frame, 0),
                                                      GetRawCurvSample(frame),
                                                      VLevelExtractor{}(frame)});
}

void VAnpWindow::Add(const VLiveParameter& frame)
{
    VAnpFrameRecord record;
    BuildRecord(record, frame);
    section.PushPoint(record);
}

double VAnpWindow::GetLength() const
{
    // The coordinate getters throw on an empty window, so emptiness is tested first. The absolute
    // value covers trips towards falling coordinates.
    return section.Empty() ? 0.0 : std::fabs(GetFirstCoordinate() - GetLastCoordinate());
}

VAnpPeak VAnpWindow::GetMaxAnp(VSpeedCategory category, const VSituation& situation) const
{
    // The speed is asked for at each sample's own coordinate, so a speed change inside the window
    // is taken into account.
    return FindLargestAnp(section, category, [&](const VCurveSample& sample) {
        return GetAnpSpeed(sample.GetCoordinate(), category, situation);
    });
}

VPsiRecord VAnpWindow::GetMaxPsi(VSpeedCategory category, const VSituation& situation) const
{
    VPsiRecord largest;
    for (const VPsiRecord& record :
         GetPsiWindows(section, category, [&](double at) { return GetAnpSpeed(at, category, situation); }))
        if (record.psi > largest.psi)
            largest = record;
    return largest;
}

VSpeeds VAnpWindow::GetSpeedsInRange(const VSituation& situation) const
{
    // Needs at least one record, as the getters throw otherwise. Coordinates may fall along the
    // trip, so the bounds are put in ascending order.
    const double first = GetFirstCoordinate();
    const double last = GetLastCoordinate();
    return situation.GetSpeedsInRange(std::min(first, last), std::max(first, last));
}

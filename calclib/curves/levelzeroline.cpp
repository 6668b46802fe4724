/*
 * Builds two per-frame level signals: a zero line, which follows the norm elevation on straights
 * and the level marks through curves, and the deviation of the measured level from the curves'
 * model level. The zero line is first gathered as linear segments, straights and curves in turn in
 * frame order, and then written out frame by frame. The deviation does not read the zero line; it
 * is computed for the whole trip or refreshed over the marked frames of one curve.
 */
#include "calclib/curves/levelzeroline.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/curves/curvelist.h"
#include "calclib/parameters/parameter.h"

#include <algorithm>
#include <vector>

namespace {

// A piece of the zero line: from its first to its last frame, linear by coordinate.
struct VZeroLineSegment
{
    std::size_t from = 0;
    std::size_t to = 0;
    // Elevations at the two frames, not coordinates; equal on a constant piece.
    double start = 0;
    double end = 0;
};

// Segments are kept in the order they are added, and that order must follow the frames, because
// Fill treats the last one specially. The coordinates and the a-priori information are held by
// reference and must outlive the builder.
class VLevelZeroLineBuilder
{
public:
    VLevelZeroLineBuilder(const VTemplateParameter<double>& coordinates, const VAprinfo& aprinfo, int carSideFactor)
        : coordinates(coordinates), aprinfo(aprinfo), withNorms(aprinfo.IsLoaded()), carSideFactor(carSideFactor)
    {
    }

    // The norm elevation of straights from frame a to frame b: a constant segment per norm
    // record (clipped), or one segment of 0 without the a-priori information.
    void AddStraight(std::size_t a, std::size_t b)
    {
        if (!withNorms)
        {
            segments.push_back({a, b, 0, 0});
            return;
        }
        const double x = coordinates.GetItem(a);
        const double y = coordinates.GetItem(b);
        auto records = aprinfo.GetNormLevelList(std::min(x, y), std::max(x, y), true);
        // The segments follow the frames: on a ride against the kilometres they meet the records
        // from the last, each at its upper end first.
        const bool falling = y < x;
        if (falling)
            std::reverse(records.begin(), records.end());
        for (const VAprinfoIndexRecord& record : records)
        {
            // On a falling ride from 2000 to 1000 with records 1000-1500 and 1500-2000, the first
            // segment runs from the frame at 2000 to the frame at 1500.
            const std::size_t base = FrameAt(record.base);
            const std::size_t end = FrameAt(record.end);
            const double norm = carSideFactor * double(record.value);
            segments.push_back({falling ? end : base, falling ? base : end, norm, norm});
        }
    }

    // One segment per pair of neighbouring level marks, the ends taken from the norm.
    void AddCurve(const VCurve& curve)
    {
        const std::size_t count = curve.GetLevelMarkCount();
        for (std::size_t j = 1; j < count; ++j)
        {
            const VCurveMark& left = curve.GetLevelMark(j - 1);
            const VCurveMark& right = curve.GetLevelMark(j);
            VZeroLineSegment segment{OnTrip(left.index), OnTrip(right.index), left.value, right.value};
            // The outer ends take the norm at their frames instead of the mark values, so the
            // curve joins the neighbouring straights without a step. With norms loaded, a curve of
            // two marks has both ends replaced and neither mark value is used.
            if (j == 1)
                segment.start = Norm(segment.from);
            if (j + 1 == count && withNorms)
                segment.end = Norm(segment.to);
            segments.push_back(segment);
        }
    }

    // A segment stops before its end frame, which the next segment writes as its own start. Frames
    // that no segment covers keep the 0 given by Create.
    void Fill(VParameter& line) const
    {
        line.Create(coordinates.GetCount(), 1, 0.0f);
        for (std::size_t s = 0; s < segments.size(); ++s)
        {
            const VZeroLineSegment& segment = segments[s];
            // The last segment holds its end frame too, so that the trip's last frame has a value.
            const std::size_t end = s + 1 == segments.size() ? segment.to + 1 : segment.to;
            const double from = coordinates.GetItem(segment.from);
            const double length = coordinates.GetItem(segment.to) - from;
            for (std::size_t k = segment.from; k < end; ++k)
            {
                // With coordinates 100 to 150 and values 0 to 60, the frame at 125 has share 0.5
                // and gets 30. On a falling ride both differences are negative and the share is
                // the same. A segment of zero length takes its start value.
                const double share = length == 0 ? 0 : (coordinates.GetItem(k) - from) / length;
                line.GetItem(k) = static_cast<float>(segment.start + (segment.end - segment.start) * share);
            }
        }
        line.ResetCaches();
    }

private:
    std::size_t FrameAt(double coordinate) const { return coordinates.FindIndex(coordinate, true); }
    std::size_t OnTrip(std::uint64_t frame) const { return std::min<std::size_t>(frame, coordinates.GetCount() - 1); }
    double Norm(std::size_t frame) const
    {
        // The car side factor applies to norm values only; mark values are used as they stand.
        return withNorms ? carSideFactor * aprinfo.GetNormLevel(coordinates.GetItem(frame)) : 0;
    }

    const VTemplateParameter<double>& coordinates;
    const VAprinfo& aprinfo;
    const bool withNorms;
    const int carSideFactor;
    std::vector<VZeroLineSegment> segments;
};

double DeviationAt(VCurveList& curves, const VParameter& level, const VTemplateParameter<double>& coordinates,
                   std::size_t frame)
{
    const double measured = frame < level.GetCount() ? level.GetItem(frame) : 0;
    return measured - curves.GetModelLevelAt(frame, coordinates);
}

} // namespace

void BuildLevelZeroLine(VParameter& line, const VTemplateParameter<double>& coordinates, const VCurveList& curves,
                        const VAprinfo& aprinfo, int carSideFactor)
{
    // Handled first because count - 1, here and in OnTrip, would wrap around on an empty trip.
    if (coordinates.GetCount() == 0)
    {
        line.Create(0, 1, 0.0f);
        return;
    }
    const std::size_t lastFrame = coordinates.GetCount() - 1;
    VLevelZeroLineBuilder builder(coordinates, aprinfo, carSideFactor);
    std::vector<const VCurve*> marked;
    for (std::size_t i = 0; i < curves.GetCount(); ++i)
    {
        // A segment needs a pair of marks, so a curve with fewer than two is passed over and its
        // frames count as straight.
        if (curves.GetItem(i).GetLevelMarkCount() > 1)
            marked.push_back(&curves.GetItem(i));
    }
    // The straights lie between the curves in the order of the frames: the list of a ride against
    // the kilometres holds its curves along the coordinate.
    std::stable_sort(marked.begin(), marked.end(), [](const VCurve* a, const VCurve* b) {
        return a->GetLevelMark(0).index < b->GetLevelMark(0).index;
    });
    if (marked.empty())
        builder.AddStraight(0, lastFrame);
    for (std::size_t i = 0; i < marked.size(); ++i)
    {
        const VCurve& curve = *marked[i];
        const std::uint64_t previousEnd = i == 0 ? 0 : marked[i - 1]->GetLevelMark(marked[i - 1]->GetLevelMarkCount() - 1).index;
        builder.AddStraight(std::min<std::size_t>(previousEnd, lastFrame),
                            std::min<std::size_t>(curve.GetLevelMark(0).index, lastFrame));
        builder.AddCurve(curve);
        if (i + 1 == marked.size())
            builder.AddStraight(std::min<std::size_t>(curve.GetLevelMark(curve.GetLevelMarkCount() - 1).index, lastFrame),
                                lastFrame);
    }
    builder.Fill(line);
}

// A frame on no curve has a model of 0, so its deviation is the measured level itself; a frame
// past the end of the level counts as measured 0.
void BuildLevelDeviation(VParameter& deviation, VCurveList& curves, const VParameter& level,
                         const VTemplateParameter<double>& coordinates)
{
    deviation.Create(coordinates.GetCount(), 1, 0.0f);
    const std::vector<std::int64_t> found = curves.FindEachByLevelMarks(deviation.GetCount());
    for (std::size_t i = 0; i < deviation.GetCount(); ++i)
    {
        const double measured = i < level.GetCount() ? level.GetItem(i) : 0;
        const double model =
            found[i] < 0 ? 0 : curves.GetItem(static_cast<std::size_t>(found[i])).GetModelLevelAt(i, coordinates);
        deviation.GetItem(i) = static_cast<float>(measured - model);
    }
    deviation.ResetCaches();
}

void UpdateLevelDeviation(VParameter& deviation, VCurveList& curves, const VParameter& level,
                          const VTemplateParameter<double>& coordinates, std::int64_t curve)
{
    // A negative or too large curve position, or a deviation that does not match the trip's
    // frames, leads to a full rebuild. The sign is tested before the cast to unsigned.
    if (!deviation.IsLoaded() || deviation.GetCount() != coordinates.GetCount() || curve < 0 ||
        static_cast<std::uint64_t>(curve) >= curves.GetCount())
    {
        BuildLevelDeviation(deviation, curves, level, coordinates);
        return;
    }
    const VCurve& changed = curves.GetItem(static_cast<std::size_t>(curve));
    if (changed.GetLevelMarkCount() == 0)
        return;
    const std::size_t from = changed.GetLevelMark(0).index;
    // The last mark's frame is included: marks at 200 and 480 on a longer trip recompute frames
    // 200 to 480.
    const std::size_t to = std::min<std::size_t>(changed.GetLevelMark(changed.GetLevelMarkCount() - 1).index + 1,
                                                 deviation.GetCount());
    for (std::size_t i = from; i < to; ++i)
        deviation.GetItem(i) = static_cast<float>(DeviationAt(curves, level, coordinates, i));
    deviation.ResetCaches();
}

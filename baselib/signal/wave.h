#pragma once

#include "baselib/math/interval.h"
#include "baselib/math/lineequation.h"
#include "baselib/signal/extremum.h"
#include "baselib/signal/point.h"

#include <boost/shared_ptr.hpp>

#include <cmath>
#include <deque>
#include <span>
#include <utility>

class VWave;
struct VHalfWave;
using VWavePair = std::pair<VWave, VWave>;

// A half-wave from one extremum to the next, in the order of the data (so the end's
// coordinate may be smaller than the start's), with the samples it spans.
class VWave
{
public:
    VWave() = default;
    // From the first extremum's sample to the second's; the second extremum's samples that lie
    // within 1 m of the wave's coordinate range.
    VWave(const VExtremum& first, const VExtremum& second);
    // From start to end, with the listed samples that lie within 1 m of that range.
    VWave(const VPoint& start, const VPoint& end, const std::deque<VPoint>& samples);
    // The half-wave of the record. Its samples are taken from the source extremum's buffer, which
    // the wave shares, only when first asked for; the extremum's samples must not change while
    // the wave lives.
    explicit VWave(const VHalfWave& halfWave);
    // From start to end, with the samples of `from` (whose coordinates go in the given order)
    // that lie within 1 m of that range; keeper owns what `from` points into.
    VWave(const VPoint& start, const VPoint& end, std::span<const VPoint> from, boost::shared_ptr<const void> keeper,
          VSampleOrder order);

    double GetLength() const;
    double GetAmplitude() const;
    // (end − start value)/(end − start coordinate); 0 when the coordinates are equal.
    double GetSlope() const;
    // The length, amplitude and slope of a wave between the two samples, without making it.
    // Inline: the finder, the filter and the checks take them of every half-wave record.
    static double GetLength(const VPoint& start, const VPoint& end) { return std::fabs(start.coordinate - end.coordinate); }
    static double GetAmplitude(const VPoint& start, const VPoint& end) { return std::fabs(start.value - end.value); }
    static double GetSlope(const VPoint& start, const VPoint& end)
    {
        if (end.coordinate == start.coordinate)
            return 0;
        return (end.value - start.value) / (end.coordinate - start.coordinate);
    }
    double GetMiddleCoordinate() const;
    // The sample nearest to the middle coordinate, the first of equally near ones; the wave
    // must have samples (out-of-bounds error otherwise).
    const VPoint& GetCentreSample() const;
    VInterval GetCoordinateInterval() const;
    const VPoint& GetStart() const { return start; }
    const VPoint& GetEnd() const { return end; }
    // In the order of the data.
    std::span<const VPoint> GetSamples() const;
    // The samples reach over both the start and the end coordinate; false without samples.
    bool IsCoveredBySamples() const;
    bool IsAllValid() const;
    // The amplitude measured from a reference line (a zero or trend line)...
    double GetAmplitudeToLine(const VLineEquation& line) const;
    // ...or from one line at the start and another at the end.
    double GetAmplitudeToLines(const VLineEquation& startLine, const VLineEquation& endLine) const;
    // ((end.value − L1(end)) − (start.value − L2(start)))/(end − start coordinate); 0 when the
    // coordinates are equal.
    double GetSlopeToLines(const VLineEquation& l1, const VLineEquation& l2) const;
    // The two ends of the wave, each about d metres long: (start to the sample nearest d from
    // the start, the sample nearest d from the end to end). The wave must have samples.
    VWavePair Split(double d) const;
    // The samples within width/2 of the middle span less than maxRange in value (also true when
    // there are none); false for a wave without samples.
    bool IsFlatAroundMiddle(double width, double maxRange) const;

private:
    // Takes the samples of `from` (whose coordinates go in the wave's order) within 1 m of the
    // wave's range: a part of `from` when they lie there in one stretch, as they do in the
    // finder's buffer, else a copy of them.
    void TakeSamplesAround(std::span<const VPoint> from, boost::shared_ptr<const void> fromKeeper) const;

    VPoint start;
    VPoint end;
    boost::shared_ptr<const VExtremum> source;
    // The order of the samples' coordinates, so that the searches among them halve the samples.
    VSampleOrder order = VSampleOrder::RISING;
    // Filled on first use, so a wave must not be read by two threads at once. The samples lie in
    // what keeper owns (the source extremum's block or a copy), so copies of the wave share them.
    mutable boost::shared_ptr<const void> keeper;
    mutable std::span<const VPoint> samples;
    mutable bool samplesTaken = false;
};

// A half-wave as the wave finder hands it on: its two ends and the newer extremum, whose samples
// it spans. A plain value in the stages' reused queues, so that the filter and the checks' length
// tests sort the half-waves out without making a VWave of each; a check makes one of those it
// judges.
struct VHalfWave
{
    double GetLength() const { return VWave::GetLength(start, end); }
    double GetAmplitude() const { return VWave::GetAmplitude(start, end); }
    double GetSlope() const { return VWave::GetSlope(start, end); }

    VPoint start;
    VPoint end;
    boost::shared_ptr<const VExtremum> source;
};

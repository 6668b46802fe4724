#pragma once

// Alignment on the symmetric chord: the car measures the alignment of each rail as the versine
// on its own chord of 17.4 m behind and 4.1 m ahead of the measuring point; the processing wants
// the versine on a chord of 10 m + 10 m.

#include "baselib/dataflow/dataflow.h"
#include "baselib/stats/medianstats.h"

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class VLiveParameter;

// A frame stage that replaces RICH_LEFT and RICH_RIGHT of every frame with the versine on the
// symmetric chord. It rebuilds the plan of each rail from the measured versines, corrects that
// plan until the versines on the measuring chord computed from it match the measured ones, and
// measures the symmetric versine on the corrected plan. A corrupt alignment is replaced by the
// one the frame's curvature gives. The work is done in blocks of RICH_CALC_BUFFER metres; a
// frame leaves when it lies far enough from the end of the buffer. Frames within 2 * lag + 1 m
// of either end of the ride get no result: they keep their measured alignment, flagged corrupt.
//
// The settings (arms, buffer, iteration limit, precision, step) are the debug settings of the
// process. The first frame's direction decides the arms for the whole ride: backwards, the
// front and the back arm change places. On destruction the stage logs what it still held and
// the iteration statistics of its computations.
class VRichCalculator
    : public VDataProcessor<boost::shared_ptr<VLiveParameter>, boost::shared_ptr<VLiveParameter>>
{
public:
    using VFramePtr = boost::shared_ptr<VLiveParameter>;

    VRichCalculator();
    VRichCalculator(const VRichCalculator&) = delete;
    VRichCalculator& operator=(const VRichCalculator&) = delete;
    ~VRichCalculator() override;

    void Put(const VFramePtr& frame) override;
    // Computes what the buffer still allows and lets every frame go.
    void Flush() override;

    // The distance from a frame at which the measuring and the symmetric chords both lie on
    // the frames: the longer arm plus the longer symmetric half.
    double GetLag() const { return lag; }
    // "Статистика числа итераций ...": the largest, smallest and median number of correction
    // iterations of the computations so far.
    std::wstring GetStatisticsText() const;

private:
    // One rail at one frame: the reconstructed plan and the versines.
    struct VRailPoint
    {
        bool done = false;
        double angle = 0;
        // The measured versine on the measuring chord, mm.
        double input = 0;
        // The versine on the measuring chord of the reconstructed plan, mm.
        double chord = 0;
        double x = 0;
        double y = 0;
        // The versine on the symmetric chord, mm.
        double result = 0;
    };

    struct VRichRecord
    {
        // Position along the line, m: the frame's coordinate, then evenly spaced.
        double x = 0;
        VRailPoint left;
        VRailPoint right;
        VFramePtr frame;
    };

    // The frames of a chord around each record: the first and the last index it reaches.
    struct VChordEnds
    {
        std::size_t back = 0;
        std::size_t front = 0;
        // Where each end lies between its frame (1) and the frame inside it (0).
        double backWeight = 1;
        double frontWeight = 1;
    };

    // The span of the buffer by the frames' own coordinates.
    double BufferSpan() const;
    void Compute();
    // Integrates the plan of both rails from the measured versines, evenly spaced.
    void IntegrateGeometry();
    // Moves the plan points until the versines on the measuring chord match the measured ones.
    void CorrectGeometry();
    // The versine on the symmetric chord wherever both halves lie on the buffer.
    void ComputeSymmetricRich();
    // The chord ends around i: the last index not nearer than behind metres back and not
    // nearer than ahead metres forward, or the buffer's end.
    VChordEnds FindChordEnds(std::size_t i, double behind, double ahead) const;
    // The signed distance (mm) of the point i from the chord through k and l of the rail.
    double Versine(VRailPoint VRichRecord::*rail, std::size_t i, const VChordEnds& ends) const;
    // Writes the results into the frame and hands it on.
    void Release();

    double frontArm;
    double backArm;
    const double bufferLength;
    const std::uint32_t maxIterations;
    const double precision;
    const double step;
    const double lag;
    bool firstSeen = false;
    std::deque<VRichRecord> buffer;
    // The chord ends of the records, kept between computations to save allocations.
    std::vector<VChordEnds> chordEnds;
    // The iteration counts of the computations.
    VMedianStats statistics;
};

#pragma once

#include "grlib/tapes/livegraph.h"

#include <array>
#include <memory>
#include <string>

class VArea;
class VAxes;
class VDequeData;
class VLiveOverstepData;
class VVectorData;

// The track geometry tape ("_ГРК"): one kilometre a page with, between the km strip and the event
// strip, an area for each geometry parameter (left and right pit, gauge, left and right alignment,
// level) with its curve, norm lines, reference lines and overstep boxes, and a thin strip of the
// acceleration, acceleration rate, slope and gauge ramp marks over the bottom of the level area.
//
// The norm document (INSTRUCTION), SCALE and DEVELOPER_MODE choose the layout when the tape is
// built; under 436 the right pit and right alignment areas lie above the left ones and the
// alignment and level axes point down. Each kilometre reads INSTRUCTION and DEVELOPER_MODE anew
// for what it fills.
class VLiveGeometryGraph : public VProfiledGraph
{
public:
    VLiveGeometryGraph(const std::wstring& outputFolder, const std::wstring& tempFolder,
                       const std::wstring& baseName);
    ~VLiveGeometryGraph() override;

    // The kilometre frame with the tape's own series, marks and overstep lists; a kilometre
    // without frames changes nothing.
    void DrawKm(const VLiveKmData& km, const VSituation& situation) override;
    // ClearCommon, then every own provider and the switch marks of the common code.
    void ClearKm() override;

    // The parameters, in the order of their areas, axes, series and overstep lists.
    enum VParameter
    {
        LEFT_PIT,
        RIGHT_PIT,
        GAUGE,
        LEFT_RICH,
        RIGHT_RICH,
        LEVEL,
        PARAMETER_COUNT
    };
    // The reference lines, each drawn on the axes of its parameter.
    enum VReference
    {
        PASSPORT_LEVEL,
        PASSPORT_PLAN,
        GAUGE_NORM,
        WORK_PLAN,
        WORK_LEVEL,
        REFERENCE_COUNT
    };
    // The developer's curves, on the gauge, alignment and level axes.
    enum VDiagnostic
    {
        WEAR_NORM_GAUGE,
        GAUGE_NORM_MAX,
        GAUGE_NORM_MIN,
        WORK_PLAN_CURVATURE,
        LEFT_RICH_FROM_ZERO,
        RIGHT_RICH_FROM_ZERO,
        LEVEL_FROM_NORM,
        LEVEL_WEIGHT_MIDDLE,
        LEVEL_WEIGHT_LEFT,
        LEVEL_WEIGHT_RIGHT,
        WEIGHTED_LEVEL_LEFT,
        WEIGHTED_LEVEL_RIGHT,
        DIAGNOSTIC_COUNT
    };
    // The mark lists of the acceleration strip.
    enum VStripMark
    {
        ACCELERATION,
        ACCELERATION_RATE,
        SLOPE,
        GAUGE_RAMP,
        STRIP_MARK_COUNT
    };

    const std::shared_ptr<VArea>& GetArea(VParameter parameter) const { return areas.at(parameter); }
    const std::shared_ptr<VArea>& GetAccelerationArea() const { return accelerationArea; }
    const std::shared_ptr<VAxes>& GetAxes(VParameter parameter) const { return axes.at(parameter); }
    const std::shared_ptr<VVectorData>& GetSeries(VParameter parameter) const { return series.at(parameter); }
    // Of the left and right alignment and the level; empty outside 436.
    const std::shared_ptr<VVectorData>& GetSecondSeries(VParameter parameter) const;
    const std::shared_ptr<VVectorData>& GetReference(VReference line) const { return references.at(line); }
    const std::shared_ptr<VVectorData>& GetDiagnostic(VDiagnostic curve) const { return diagnostics.at(curve); }
    const std::shared_ptr<VLiveOverstepData>& GetOversteps(VParameter parameter) const
    {
        return oversteps.at(parameter);
    }
    const std::shared_ptr<VDequeData>& GetStripMarks(VStripMark marks) const { return stripMarks.at(marks); }
    // Side -1 left, +1 right.
    const std::shared_ptr<VDequeData>& GetGapMarks(int side) const { return gapMarks.at(side > 0); }
    const std::shared_ptr<VDequeData>& GetSwitchMarks(int side) const { return switchMarks.at(side > 0); }

private:
    void AddAreas();
    void AddOwnAxes();
    void AddProviders();
    void AddAreaNames();
    void AddNormLines();
    void AddGraphs();
    // The steps between the stage line and the common annotations.
    void DrawOwnKm(const VLiveKmData& km, const VSituation& situation);
    void RouteOversteps(const VLiveKmData& km);

    // The layout as the options were when the tape was built.
    bool layout436;
    bool layoutDeveloper;
    bool layout617;
    std::wstring scale;

    std::array<std::shared_ptr<VArea>, PARAMETER_COUNT> areas;
    std::shared_ptr<VArea> accelerationArea;
    std::array<std::shared_ptr<VAxes>, PARAMETER_COUNT> axes;
    std::shared_ptr<VAxes> accelerationAxes;

    std::array<std::shared_ptr<VVectorData>, PARAMETER_COUNT> series;
    // Indexed by VParameter; only the alignments and the level have one.
    std::array<std::shared_ptr<VVectorData>, PARAMETER_COUNT> secondSeries;
    std::array<std::shared_ptr<VVectorData>, REFERENCE_COUNT> references;
    // Left, right.
    std::array<std::shared_ptr<VDequeData>, 2> gapMarks;
    std::array<std::shared_ptr<VDequeData>, 2> switchMarks;
    std::array<std::shared_ptr<VLiveOverstepData>, PARAMETER_COUNT> oversteps;
    std::array<std::shared_ptr<VDequeData>, STRIP_MARK_COUNT> stripMarks;
    std::array<std::shared_ptr<VVectorData>, DIAGNOSTIC_COUNT> diagnostics;
};

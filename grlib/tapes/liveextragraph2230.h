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

// The tape of additional track parameters rated under regulation 2230 ("_ДОП_2230"): one
// kilometre a page with, between the km strip and the event strip, the gauge, the difference of
// the gauge channels, and for each rail the rail cant, the tilt of the rolling surface, the side
// wear and the joint gaps, each with its norm lines. The gauge widening and narrowing oversteps
// are boxed on the gauge graph; they and the other oversteps of additional parameters are listed
// on the event strip. The page is 98 % wide so that the names of the rail pairs stand in a column
// of their own to the right of "Лев." and "Прав.".
//
// The page depends only on SCALE, INVERSE_X_AXIS, SHOW_CORRUPT_GRAPH and INSTRUCTION as they were
// when the tape was built; each kilometre reads the options of its series anew.
class VLiveExtraGraph2230 : public VProfiledGraph
{
public:
    VLiveExtraGraph2230(const std::wstring& outputFolder, const std::wstring& tempFolder,
                        const std::wstring& baseName);
    ~VLiveExtraGraph2230() override;

    // The kilometre frame with the tape's own series, gap sticks and oversteps; a kilometre
    // without frames changes nothing.
    void DrawKm(const VLiveKmData& km, const VSituation& situation) override;
    // ClearCommon, then every own provider.
    void ClearKm() override;

    // The own areas in the order they are made and named; in every pair the right rail's area lies
    // above the left one's, and the group area spans both and carries only the pair's name.
    enum VAreaIndex
    {
        GAUGE_AREA,
        GAUGE_DIFF_AREA,
        LEFT_CANT_AREA,
        RIGHT_CANT_AREA,
        CANT_GROUP_AREA,
        LEFT_TILT_AREA,
        RIGHT_TILT_AREA,
        TILT_GROUP_AREA,
        LEFT_WEAR_AREA,
        RIGHT_WEAR_AREA,
        WEAR_GROUP_AREA,
        LEFT_GAP_AREA,
        RIGHT_GAP_AREA,
        GAP_GROUP_AREA,
        AREA_COUNT
    };
    // The parameters, in the order of their axes and series (the gaps have sticks, not series).
    enum VParameter
    {
        GAUGE,
        GAUGE_DIFF,
        LEFT_CANT,
        RIGHT_CANT,
        LEFT_TILT,
        RIGHT_TILT,
        LEFT_WEAR,
        RIGHT_WEAR,
        LEFT_GAP,
        RIGHT_GAP,
        PARAMETER_COUNT,
        SERIES_COUNT = LEFT_GAP
    };

    const std::shared_ptr<VArea>& GetArea(VAreaIndex area) const { return areas.at(area); }
    const std::shared_ptr<VAxes>& GetAxes(VParameter parameter) const { return axes.at(parameter); }
    // Of the gauge to the right wear.
    const std::shared_ptr<VVectorData>& GetSeries(VParameter parameter) const { return series.at(parameter); }
    // Side -1 left, +1 right.
    const std::shared_ptr<VDequeData>& GetGapSticks(int side) const { return gapSticks.at(side > 0); }
    const std::shared_ptr<VLiveOverstepData>& GetGaugeOversteps() const { return gaugeOversteps; }

private:
    void AddAreas();
    void AddOwnAxes();
    void AddProviders();
    void AddAreaNames();
    void AddNormLines();
    void AddGraphs();
    // The steps between the stage line and the common annotations.
    void DrawOwnKm(const VLiveKmData& km);
    void RouteOversteps(const VLiveKmData& km);

    std::array<std::shared_ptr<VArea>, AREA_COUNT> areas;
    std::array<std::shared_ptr<VAxes>, PARAMETER_COUNT> axes;
    std::array<std::shared_ptr<VVectorData>, SERIES_COUNT> series;
    // Left, right.
    std::array<std::shared_ptr<VDequeData>, 2> gapSticks;
    std::shared_ptr<VLiveOverstepData> gaugeOversteps;
};

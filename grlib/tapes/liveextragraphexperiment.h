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

// The experimental tape of additional parameters ("_ДОП_Эксперимент"): one kilometre a page with,
// between the km strip and the event strip, the plan (curvature), the gauge with its widening and
// narrowing boxes, the rail cant, the side wear and the rail gaps of the right and the left rail,
// and the profile irregularities, each with its norm lines. The page is 98 % wide; the group
// areas of the three rail pairs span the full width, so their titles stand in a column of their
// own beside the "Прав." and "Лев." titles.
//
// The page is fixed when the tape is built (under 436 the plan is drawn upside down); every
// kilometre reads the detection options anew for which series it fills.
class VLiveExtraGraphExperiment : public VProfiledGraph
{
public:
    VLiveExtraGraphExperiment(const std::wstring& outputFolder, const std::wstring& tempFolder,
                              const std::wstring& baseName);
    ~VLiveExtraGraphExperiment() override;

    // The kilometre frame with the tape's own series and overstep boxes; a kilometre without
    // frames changes nothing.
    void DrawKm(const VLiveKmData& km, const VSituation& situation) override;
    // ClearCommon, then every own provider.
    void ClearKm() override;

    // The parameters, in the order of their axes and providers.
    enum VParameter
    {
        PLAN,
        GAUGE,
        LEFT_CANT,
        RIGHT_CANT,
        LEFT_WEAR,
        RIGHT_WEAR,
        LEFT_GAP,
        RIGHT_GAP,
        PROFILE,
        PARAMETER_COUNT
    };
    // The title-only areas over the rail pairs.
    enum VGroup
    {
        CANT_GROUP,
        WEAR_GROUP,
        GAP_GROUP,
        GROUP_COUNT
    };

    const std::shared_ptr<VArea>& GetArea(VParameter parameter) const { return areas.at(parameter); }
    const std::shared_ptr<VArea>& GetGroupArea(VGroup group) const { return groupAreas.at(group); }
    const std::shared_ptr<VAxes>& GetAxes(VParameter parameter) const { return axes.at(parameter); }
    // Of every parameter but the gaps (empty pointers for those).
    const std::shared_ptr<VVectorData>& GetSeries(VParameter parameter) const { return series.at(parameter); }
    // Side -1 left, +1 right.
    const std::shared_ptr<VDequeData>& GetGaps(int side) const { return gaps.at(side > 0); }
    // The gauge widenings and narrowings of the kilometre.
    const std::shared_ptr<VLiveOverstepData>& GetGaugeOversteps() const { return gaugeOversteps; }

private:
    // A rail pair's area or a parameter's.
    std::shared_ptr<VArea>& OwnArea(bool group, int index);
    void AddAreas();
    void AddOwnAxes();
    void AddProviders();
    void AddAreaNames();
    void AddNormLines();
    void AddGraphs();
    // The steps between the stage line and the common annotations.
    void DrawOwnKm(const VLiveKmData& km);
    void RouteOversteps(const VLiveKmData& km);

    std::array<std::shared_ptr<VArea>, PARAMETER_COUNT> areas;
    std::array<std::shared_ptr<VArea>, GROUP_COUNT> groupAreas;
    std::array<std::shared_ptr<VAxes>, PARAMETER_COUNT> axes;
    std::array<std::shared_ptr<VVectorData>, PARAMETER_COUNT> series;
    // Left, right.
    std::array<std::shared_ptr<VDequeData>, 2> gaps;
    std::shared_ptr<VLiveOverstepData> gaugeOversteps;
};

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

// The tape of additional parameters under the norm document 436 ("_ДОП_436р"): one kilometre a
// page with, between the km strip and the event strip, the plan (or the horizontal acceleration),
// the gauge, the gauge difference, the side wear, the gaps of both rails with their magnetic gaps
// and butt straps, the profile unevenness and a thin strip of the unbalanced-acceleration marks.
//
// The layout is fixed when the tape is built: SHOW_DIFF_WIDTH gives nine-percent strips with the
// gauge difference, else ten-percent strips without it; the acceleration takes the plan's place
// when both acceleration options are "Да" and the a-priori information has set speeds; under 436
// the right gap strip lies above the left one and the plan axes point down. Each kilometre fills
// the providers of the graphs that exist, whatever its situation says.
class VLiveExtraGraph : public VProfiledGraph
{
public:
    VLiveExtraGraph(const std::wstring& outputFolder, const std::wstring& tempFolder, const std::wstring& baseName);
    ~VLiveExtraGraph() override;

    // The kilometre frame with the tape's own samples, marks and oversteps; a kilometre without
    // frames changes nothing.
    void DrawKm(const VLiveKmData& km, const VSituation& situation) override;
    // ClearCommon, then every own provider and the switch marks the common code fills.
    void ClearKm() override;

    // The own strips from the top (the gap strips swap places under 436); the difference strip
    // and its axes exist only with SHOW_DIFF_WIDTH. The plan strip's axes are the acceleration
    // axes in acceleration mode.
    enum VStrip
    {
        PLAN,
        GAUGE,
        DIFFERENCE,
        WEAR,
        LEFT_GAP,
        RIGHT_GAP,
        PROFILE,
        ANP,
        STRIP_COUNT
    };
    // The line graphs' samples.
    enum VSeries
    {
        PLAN_SAMPLES,
        ACCELERATION_SAMPLES,
        GAUGE_SAMPLES,
        DIFFERENCE_SAMPLES,
        WEAR_SAMPLES,
        SECONDARY_WEAR_SAMPLES,
        PROFILE_SAMPLES,
        SERIES_COUNT
    };
    // The sparse marks of the gap strips.
    enum VMarks
    {
        LEFT_GAPS,
        RIGHT_GAPS,
        LEFT_MAGNETIC_GAPS,
        RIGHT_MAGNETIC_GAPS,
        LEFT_BUTT_STRAPS,
        RIGHT_BUTT_STRAPS,
        MARKS_COUNT
    };

    // Null for the difference strip without SHOW_DIFF_WIDTH.
    const std::shared_ptr<VArea>& GetArea(VStrip strip) const { return areas.at(strip); }
    const std::shared_ptr<VAxes>& GetAxes(VStrip strip) const { return axes.at(strip); }
    const std::shared_ptr<VVectorData>& GetSeries(VSeries series) const { return samples.at(series); }
    const std::shared_ptr<VDequeData>& GetMarks(VMarks list) const { return marks.at(list); }
    // Of code 4 and of codes 20100 and 20101.
    const std::shared_ptr<VLiveOverstepData>& GetWearOversteps() const { return wearOversteps; }
    const std::shared_ptr<VLiveOverstepData>& GetAnpOversteps() const { return anpOversteps; }
    bool IsAccelerationMode() const { return accelerationMode; }
    bool HasDifference() const { return showDifference; }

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

    // The layout as the options and the trip's situation were when the tape was built.
    bool showDifference;
    bool accelerationMode;
    bool layout436;

    std::array<std::shared_ptr<VArea>, STRIP_COUNT> areas;
    std::array<std::shared_ptr<VAxes>, STRIP_COUNT> axes;
    std::array<std::shared_ptr<VVectorData>, SERIES_COUNT> samples;
    std::array<std::shared_ptr<VDequeData>, MARKS_COUNT> marks;
    std::shared_ptr<VLiveOverstepData> wearOversteps;
    std::shared_ptr<VLiveOverstepData> anpOversteps;
};

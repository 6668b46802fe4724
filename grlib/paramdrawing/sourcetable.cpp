// The data sources of graphs: one row per source, in matching order; each names the member that
// checks its arguments and makes its providers.
#include "grlib/paramdrawing/parameterdrawing.h"

#include "grlib/providers/abscoordstepdata.h"
#include "grlib/providers/anpdata.h"
#include "grlib/providers/overstepdata.h"
#include "grlib/providers/photodata.h"
#include "grlib/providers/profileelementsdata.h"
#include "grlib/providers/profilemarkdata.h"
#include "grlib/providers/sidewaydata.h"
#include "grlib/providers/waymarkerdata.h"

// A new source needs a row here besides its member. The member pointer also serves as an identity:
// GetDrawnParameterCodes picks only graphs whose row holds MakeParameterSource itself, so a
// wrapper in the PARAMETER row would stop the preloading of its parameters, and giving that member
// to a second row would extend the preloading to that name. CURVE_MARKS, LEVEL_MARKS, SIDEWAYS and
// PROF_ELEMENTS are tool names as well; the tools have a table of their own, and a change to one
// table leaves the other as it is.
const std::vector<VParameterDrawing::VSourceRow>& VParameterDrawing::SourceRows()
{
    using V = VParameterDrawing;
    // Built on the first call, which the language guards against several threads at once, and
    // shared by all charts from then on. Sources that differ just in their data class use one
    // template: WAY_MARKER and SIDEWAYS both go to MakeEachDataSetSource, each with its own class.
    // The optional number after the class tells left from right, but not by one convention:
    // CANTING_LEFT_OVERSTEPS passes -1 and CANTING_RIGHT_OVERSTEPS 1, while the camera rows pass 1
    // and 2. QUERY and TRAIL_QUERY share a member, so the member pointer alone does not tell them
    // apart.
    static const std::vector<VSourceRow> rows = {
        {L"COORDINATES", &V::MakeCoordinatesSource},
        {L"CONSTANT", &V::MakeConstantSource},
        {L"RANGE", &V::MakeRangeSource},
        {L"OPTION", &V::MakeOptionSource},
        {L"SYMMETRIC_RANGE_OPTION", &V::MakeSymmetricRangeOptionSource},
        {L"PARAMETER", &V::MakeParameterSource},
        {L"STATISTICS", &V::MakeStatisticsSource},
        {L"OPERATOR_MARK", &V::MakeOperatorMarkSource},
        {L"MARK", &V::MakeMarkSource},
        {L"SPALA_MARKER", &V::MakeSpalaMarkerSource},
        {L"WAY_MARKER", &V::MakeEachDataSetSource<VWayMarkerData>},
        {L"WAY_MARKER_DEVIATION", &V::MakeEachDataSetSource<VWayMarkerDeviationData>},
        {L"WAY_MARKER_DEVIATION_LINE", &V::MakeEachDataSetSource<VWayMarkerCorrectionLineData>},
        {L"WAY_MARKER_FILTERED_DATA", &V::MakeEachDataSetSource<VWayMarkerCorrectionFilteredData>},
        {L"ABSCOORD_STEP", &V::MakeEachDataSetSource<VAbsCoordStepData>},
        {L"FUNCTION", &V::MakeFunctionSource},
        {L"ANP_MODEL", &V::MakeSpeedCategorySource<VAnpModelData>},
        {L"ANP_REAL", &V::MakeSpeedCategorySource<VAnpRealData>},
        {L"ANP_EXPERIMENT", &V::MakeSpeedCategorySource<VAnpExperimentData>},
        {L"PSI_REAL", &V::MakeSpeedCategorySource<VPsiRealData>},
        {L"CURVE_MARKS", &V::MakeCurveMarksSource},
        {L"LEVEL_MARKS", &V::MakeLevelMarksSource},
        {L"APRINFO_SPEED_SECTIONS", &V::MakeAprinfoSpeedSectionsSource},
        {L"APRINFO_CURVE_SECTIONS", &V::MakeAprinfoCurveSectionsSource},
        {L"APRINFO_RADIUS_SECTIONS", &V::MakeAprinfoRadiusSectionsSource},
        {L"APRINFO_BRIDGE_SECTIONS", &V::MakeAprinfoBridgeSectionsSource},
        {L"APRINFO_TUNNEL_SECTIONS", &V::MakeAprinfoTunnelSectionsSource},
        {L"APRINFO_CROSSING_SECTIONS", &V::MakeAprinfoCrossingSectionsSource},
        {L"APRINFO_CURVES", &V::MakeAprinfoCurvesSource},
        {L"APRINFO_LEVEL", &V::MakeAprinfoLevelSource},
        {L"SIDEWAYS", &V::MakeEachDataSetSource<VSidewayData>},
        {L"LSF_NAMES", &V::MakeLsfNamesSource},
        {L"APR_PROFMARKS", &V::MakeEachDataSetSource<VProfileMarkData>},
        {L"PROF_ELEMENTS", &V::MakeEachDataSetSource<VProfileElementsData>},
        {L"SLOPE", &V::MakeSlopeSource},
        {L"SLOPE_DIFF", &V::MakeSlopeDiffSource},
        {L"HEIGHT", &V::MakeHeightSource},
        {L"REPAIR_HEIGHT", &V::MakeRepairHeightSource},
        {L"REPAIR_PROJECT_HEIGHT", &V::MakeRepairProjectHeightSource},
        {L"REPAIR_SLOPE", &V::MakeRepairSlopeSource},
        {L"REPAIR_PROJECT_SLOPE", &V::MakeRepairProjectSlopeSource},
        {L"QUERY", &V::MakeQuerySource},
        {L"TRAIL_QUERY", &V::MakeQuerySource},
        {L"MAIN_WAY_OBJECTS", &V::MakeMainWayObjectsSource},
        {L"STATION_AXIS_DISTANCES", &V::MakeStationAxisDistancesSource},
        {L"STATION_WAY_OBJECTS", &V::MakeStationWayObjectsSource},
        {L"STATION_WAY_KM", &V::MakeStationWayKmSource},
        {L"JAGGY_PROFILE_OVERSTEPS", &V::MakeEachDataSetSource<VJaggyProfileOverstepData>},
        {L"JAGGY_PLAN_OVERSTEPS", &V::MakeEachDataSetSource<VJaggyPlanOverstepData>},
        {L"JAGGY_ACCELERATION_HORIZONTAL_OVERSTEPS", &V::MakeEachDataSetSource<VAccelerationHorizontalOverstepData>},
        {L"JAGGY_ACCELERATION_VERTICAL_OVERSTEPS", &V::MakeEachDataSetSource<VAccelerationVerticalOverstepData>},
        {L"DIFF_WIDTH_OVERSTEPS", &V::MakeDiffWidthOverstepsSource},
        {L"SUMMARY_ACCELERATION_OVERSTEPS", &V::MakeEachDataSetSource<VSummaryAccelerationOverstepData>},
        {L"COMFORT_INDICATOR_DISCRETE_OVERSTEPS", &V::MakeEachDataSetSource<VComfortIndicatorDiscreteOverstepData>},
        {L"CANTING_LEFT_OVERSTEPS", &V::MakeEachDataSetSource<VCantingOverstepData, -1>},
        {L"CANTING_RIGHT_OVERSTEPS", &V::MakeEachDataSetSource<VCantingOverstepData, 1>},
        {L"EQUIVALENT_CONICITY_OVERSTEPS", &V::MakeEachDataSetSource<VEquivalentConicityOverstepData>},
        {L"EXT_WEAR_LEFT_OVERSTEPS", &V::MakeEachDataSetSource<VExtWearOverstepData, -1>},
        {L"EXT_WEAR_RIGHT_OVERSTEPS", &V::MakeEachDataSetSource<VExtWearOverstepData, 1>},
        {L"CAMERA_UNDERCARRIAGE_LEFT", &V::MakeEachDataSetSource<VPhotoData, 1>},
        {L"CAMERA_UNDERCARRIAGE_RIGHT", &V::MakeEachDataSetSource<VPhotoData, 2>},
    };
    // The table lives until the program ends and does not change once built, so a pointer to one
    // of its rows stays good and nothing needs copying.
    return rows;
}

// The tools of a chart description: one row per tool name, in the order the build compares the
// names, each naming the branch that builds the tool.
#include "grlib/paramdrawing/parameterdrawing.h"

// CreateTool walks the rows from the front and takes the first whose name equals the tool's. Names
// are compared whole, so CURVES standing before CURVES_INFO hides nothing, and as no name occurs
// twice the order does not alter the result. A second row under a name already listed would never
// be reached.
const std::vector<VParameterDrawing::VToolRow>& VParameterDrawing::GetToolRows()
{
    using D = VParameterDrawing;
    using T = VToolCall;
    // The lambdas capture nothing: the chart and the tool call come in at each build, so one table
    // serves all charts. Where tools share a branch, the row fixes what sets them apart:
    // SHOW_LV_LEFT calls CreateShowLVTool with -1 and SHOW_LV_RIGHT with 1. The same numbers mean
    // something else to CreateCurvesTool, which gets 0, 1 and -1 for CURVES, MODEL_CURVES and
    // ANY_CURVES. A flag does this for the exports, where EXPORT_MAIN_WAY passes true and
    // EXPORT_STATION_WAY false.
    static const std::vector<VToolRow> rows = {
        // Curves and their passports.
        {L"CURVES", [](D& d, const T& t) { d.CreateCurvesTool(t, 0); }},
        {L"MODEL_CURVES", [](D& d, const T& t) { d.CreateCurvesTool(t, 1); }},
        {L"ANY_CURVES", [](D& d, const T& t) { d.CreateCurvesTool(t, -1); }},
        {L"MODEL_LINES", [](D& d, const T& t) { d.CreateModelLinesTool(t); }},
        {L"CURVES_INFO", [](D& d, const T& t) { d.CreateCurvesInfoTool(t); }},
        {L"CURVES_PASSPORT", [](D& d, const T& t) { d.CreateCurvesPassportTool(t); }},
        {L"LEVEL_PASSPORT", [](D& d, const T& t) { d.CreateLevelPassportTool(t); }},
        {L"ANP_PASSPORT", [](D& d, const T& t) { d.CreateAnpPassportTool(t); }},
        // Corrections of parameters, gaps and coordinates.
        {L"CORRUPT", [](D& d, const T& t) { d.CreateCorruptTool(t); }},
        {L"SHIFT_ZAZOR", [](D& d, const T& t) { d.CreateShiftZazorTool(t); }},
        {L"SYNC_ZAZOR_PPR", [](D& d, const T& t) { d.CreateSyncZazorPPRTool(t); }},
        {L"COPY_ZAZOR", [](D& d, const T& t) { d.CreateCopyZazorTool(t); }},
        {L"AUTOCORRECTION", [](D& d, const T& t) { d.CreateAutocorrectionTool(t, false); }},
        {L"AUTOCORRECTION_NONLINEAR", [](D& d, const T& t) { d.CreateAutocorrectionTool(t, true); }},
        {L"CORRELATION", [](D& d, const T& t) { d.CreateCorrelationTool(t); }},
        {L"FIX_COURSE_DEVIATION", [](D& d, const T& t) { d.CreateFixCourseDeviationTool(t); }},
        {L"ALIGN_PARAMETER_MEAN", [](D& d, const T& t) { d.CreateAlignParameterMeanTool(t); }},
        {L"ALIGN_PARAMETER", [](D& d, const T& t) { d.CreateAlignParameterTool(t); }},
        {L"ALIGN_PARAMETER_MEAN_ON_LINES", [](D& d, const T& t) { d.CreateAlignParameterMeanOnLinesTool(t); }},
        {L"ALIGN_PARAMETER_MEAN_ON_CHECK_SECTIONS",
         [](D& d, const T& t) { d.CreateAlignParameterMeanOnCheckSectionsTool(t); }},
        {L"SHIFT_PARAMETER", [](D& d, const T& t) { d.CreateShiftParameterTool(t); }},
        {L"REVERSE_PARAMETER", [](D& d, const T& t) { d.CreateReverseParameterTool(t); }},
        {L"SWAP_PARAMETERS", [](D& d, const T& t) { d.CreateSwapParametersTool(t); }},
        {L"SHIFT_COORD", [](D& d, const T& t) { d.CreateShiftCoordTool(t); }},
        {L"SCALE_COORD", [](D& d, const T& t) { d.CreateScaleCoordTool(t); }},
        {L"ALIGN_COORD", [](D& d, const T& t) { d.CreateAlignCoordTool(t); }},
        // Marking of curves, level, straights, side tracks and profile.
        {L"CURVE_MARKS", [](D& d, const T& t) { d.CreateCurveMarksTool(t); }},
        {L"LEVEL_MARKS", [](D& d, const T& t) { d.CreateLevelMarksTool(t); }},
        {L"LINE_MARKS", [](D& d, const T& t) { d.CreateLineMarksTool(t); }},
        {L"SIDEWAYS", [](D& d, const T& t) { d.CreateSidewaysTool(t); }},
        {L"PROF_ELEMENTS", [](D& d, const T& t) { d.CreateProfileElementsTool(t); }},
        // Station ways, exports and images.
        {L"EXTRACT_STATION_WAY", [](D& d, const T& t) { d.CreateExtractStationWayTool(t); }},
        {L"STATION_WAY_MARKS", [](D& d, const T& t) { d.CreateStationWayMarksTool(t); }},
        {L"EXPORT_STATION_WAY", [](D& d, const T& t) { d.CreateExportWayTool(t, false); }},
        {L"EXPORT_MAIN_WAY", [](D& d, const T& t) { d.CreateExportWayTool(t, true); }},
        {L"SHOW_PPR", [](D& d, const T& t) { d.CreateShowPPRTool(t); }},
        {L"RAW_PPR", [](D& d, const T& t) { d.CreateRawPPRTool(t); }},
        {L"SHOW_LV_LEFT", [](D& d, const T& t) { d.CreateShowLVTool(t, -1); }},
        {L"SHOW_LV_RIGHT", [](D& d, const T& t) { d.CreateShowLVTool(t, 1); }},
        {L"SHOW_JOINT_LEFT", [](D& d, const T& t) { d.CreateShowJointTool(t, -1); }},
        {L"SHOW_JOINT_RIGHT", [](D& d, const T& t) { d.CreateShowJointTool(t, 1); }},
        {L"SHOW_ZAZOR_LEFT", [](D& d, const T& t) { d.CreateShowZazorTool(t, -1); }},
        {L"SHOW_ZAZOR_RIGHT", [](D& d, const T& t) { d.CreateShowZazorTool(t, 1); }},
    };
    // Handed out by reference: the rows are static and constant, so the iterator CreateTool holds
    // stays valid while a branch runs, even if that branch asks for the table again.
    return rows;
}

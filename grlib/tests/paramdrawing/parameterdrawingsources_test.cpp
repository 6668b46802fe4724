#include "grlib/tests/paramdrawing/sourcedrawing.h"

#include <boost/lexical_cast.hpp>
#include <gmock/gmock.h>

#include <set>

namespace {

using ::testing::MatchesRegex;

class ParameterDrawingSourcesTest : public VSourceDrawingTest
{
};

// The source names in the order they are matched.
const std::vector<std::wstring> SOURCE_NAMES = {
    L"COORDINATES", L"CONSTANT", L"RANGE", L"OPTION", L"SYMMETRIC_RANGE_OPTION",
    L"PARAMETER", L"STATISTICS", L"OPERATOR_MARK", L"MARK", L"SPALA_MARKER", L"WAY_MARKER",
    L"WAY_MARKER_DEVIATION", L"WAY_MARKER_DEVIATION_LINE", L"WAY_MARKER_FILTERED_DATA", L"ABSCOORD_STEP",
    L"FUNCTION", L"ANP_MODEL", L"ANP_REAL", L"ANP_EXPERIMENT", L"PSI_REAL", L"CURVE_MARKS", L"LEVEL_MARKS",
    L"APRINFO_SPEED_SECTIONS", L"APRINFO_CURVE_SECTIONS", L"APRINFO_RADIUS_SECTIONS", L"APRINFO_BRIDGE_SECTIONS",
    L"APRINFO_TUNNEL_SECTIONS", L"APRINFO_CROSSING_SECTIONS", L"APRINFO_CURVES", L"APRINFO_LEVEL",
    L"SIDEWAYS", L"LSF_NAMES", L"APR_PROFMARKS", L"PROF_ELEMENTS",
    L"SLOPE", L"SLOPE_DIFF", L"HEIGHT",
    L"REPAIR_HEIGHT", L"REPAIR_PROJECT_HEIGHT", L"REPAIR_SLOPE", L"REPAIR_PROJECT_SLOPE", L"QUERY", L"TRAIL_QUERY",
    L"MAIN_WAY_OBJECTS", L"STATION_AXIS_DISTANCES", L"STATION_WAY_OBJECTS", L"STATION_WAY_KM",
    L"JAGGY_PROFILE_OVERSTEPS", L"JAGGY_PLAN_OVERSTEPS", L"JAGGY_ACCELERATION_HORIZONTAL_OVERSTEPS",
    L"JAGGY_ACCELERATION_VERTICAL_OVERSTEPS", L"DIFF_WIDTH_OVERSTEPS", L"SUMMARY_ACCELERATION_OVERSTEPS",
    L"COMFORT_INDICATOR_DISCRETE_OVERSTEPS", L"CANTING_LEFT_OVERSTEPS", L"CANTING_RIGHT_OVERSTEPS",
    L"EQUIVALENT_CONICITY_OVERSTEPS", L"EXT_WEAR_LEFT_OVERSTEPS", L"EXT_WEAR_RIGHT_OVERSTEPS",
    L"CAMERA_UNDERCARRIAGE_LEFT", L"CAMERA_UNDERCARRIAGE_RIGHT",
};

TEST_F(ParameterDrawingSourcesTest, TableHoldsTheSixtyOneSourcesInMatchingOrder)
{
    std::vector<std::wstring> names;
    for (const auto& row : VSourceDrawing::SourceRows())
    {
        names.push_back(row.name);
        EXPECT_NE(row.make, nullptr) << WStringToUtf8(row.name);
    }
    EXPECT_EQ(names, SOURCE_NAMES);
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()).size(), 61u);
}

TEST_F(ParameterDrawingSourcesTest, NamesMatchIgnoringLetterCaseAlone)
{
    const auto& rows = VSourceDrawing::SourceRows();
    const auto row = [&](const wchar_t* name) { return &*std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
        return std::wstring(r.name) == name;
    }); };
    EXPECT_EQ(VSourceDrawing::FindSource(L"PARAMETER"), row(L"PARAMETER"));
    EXPECT_EQ(VSourceDrawing::FindSource(L"parameter"), row(L"PARAMETER"));
    EXPECT_EQ(VSourceDrawing::FindSource(L"Slope_Diff"), row(L"SLOPE_DIFF"));
    EXPECT_EQ(VSourceDrawing::FindSource(L"trail_query")->make, row(L"QUERY")->make);
    for (const wchar_t* name : {L" PARAMETER", L"PARAMETER ", L"PARAMETERS", L"PARAM", L"", L"X)", L"FOO"})
        EXPECT_EQ(VSourceDrawing::FindSource(name), nullptr) << WStringToUtf8(name);
}

TEST_F(ParameterDrawingSourcesTest, UnknownSourceNamesTheWholeDataType)
{
    for (const wchar_t* dataType : {L"FOO(1)", L" PARAMETER(WIDTH)", L"X)", L"PARAMETER (WIDTH)", L""})
    {
        SCOPED_TRACE(WStringToUtf8(dataType));
        const auto [message, file] = SplitPlace(ErrorOf([&] { Make(dataType); }));
        EXPECT_EQ(message, "Неопределенная команда: " + WStringToUtf8(dataType));
        EXPECT_EQ(file, "parameterdrawingsources.cpp");
    }
    EXPECT_THAT(ErrorOf([&] { Make(L")X("); }), MatchesRegex("Неверная запись источника данных: \\)X\\( .*"));
}

// Without a trip file the sources of each trip make nothing, but still check their arguments.
TEST_F(ParameterDrawingSourcesTest, WithoutTripsSourcesOfEachTripMakeNothing)
{
    for (const wchar_t* dataType :
         {L"PARAMETER(WIDTH)", L"parameter(WIDTH)", L"PARAMETER(NO_SUCH)", L"STATISTICS(PPR_POD_LEFT, 1)",
          L"OPERATOR_MARK()", L"OPERATOR_MARK(NO_SUCH)", L"OPERATOR_MARK(WIDTH)", L"MARK(1F)", L"SPALA_MARKER",
          L"SPALA_MARKER(WIDTH)", L"WAY_MARKER", L"WAY_MARKER_DEVIATION", L"WAY_MARKER_DEVIATION_LINE",
          L"WAY_MARKER_FILTERED_DATA", L"ABSCOORD_STEP", L"FUNCTION(NO_SUCH(1))", L"ANP_MODEL(0)", L"ANP_REAL(1)",
          L"ANP_EXPERIMENT(-1)", L"PSI_REAL(13)", L"CURVE_MARKS", L"LEVEL_MARKS", L"SIDEWAYS", L"APR_PROFMARKS",
          L"PROF_ELEMENTS", L"JAGGY_PROFILE_OVERSTEPS", L"JAGGY_PLAN_OVERSTEPS",
          L"JAGGY_ACCELERATION_HORIZONTAL_OVERSTEPS", L"JAGGY_ACCELERATION_VERTICAL_OVERSTEPS",
          L"DIFF_WIDTH_OVERSTEPS", L"SUMMARY_ACCELERATION_OVERSTEPS", L"COMFORT_INDICATOR_DISCRETE_OVERSTEPS",
          L"CANTING_LEFT_OVERSTEPS", L"CANTING_RIGHT_OVERSTEPS", L"EQUIVALENT_CONICITY_OVERSTEPS",
          L"EXT_WEAR_LEFT_OVERSTEPS", L"EXT_WEAR_RIGHT_OVERSTEPS", L"CAMERA_UNDERCARRIAGE_LEFT",
          L"CAMERA_UNDERCARRIAGE_RIGHT(1,2)"})
    {
        SCOPED_TRACE(WStringToUtf8(dataType));
        VParameterDrawing::VProviderList providers{nullptr};
        EXPECT_NO_THROW(providers = Make(dataType));
        EXPECT_TRUE(providers.empty());
    }
}

TEST_F(ParameterDrawingSourcesTest, ArgumentChecksFailWithTheWholeDataType)
{
    for (const wchar_t* dataType :
         {L"PARAMETER", L"PARAMETER()", L"PARAMETER(WIDTH, LEVEL)", L"STATISTICS(PPR_POD_LEFT)",
          L"STATISTICS(PPR_POD_LEFT, 1, 2)", L"STATISTICS(WIDTH, 1)", L"STATISTICS(NO_SUCH, 1)",
          L"OPERATOR_MARK(A, B)", L"SPALA_MARKER(,)", L"MARK", L"MARK()", L"MARK(1, 2)", L"MARK(XYZ)",
          L"MARK(1FZ)", L"MARK(10000)", L"ANP_MODEL", L"ANP_REAL()", L"ANP_EXPERIMENT(1, 2)", L"PSI_REAL(,)"})
    {
        SCOPED_TRACE(WStringToUtf8(dataType));
        const auto [message, file] = SplitPlace(ErrorOf([&] { Make(dataType); }));
        EXPECT_EQ(message, "Неверные параметры функции: " + WStringToUtf8(dataType));
        EXPECT_THAT(file, MatchesRegex("parameterdrawing[a-z]*\\.(cpp|h)"));
    }
}

TEST_F(ParameterDrawingSourcesTest, MalformedNumbersFailWithTheNumberParsersError)
{
    for (const wchar_t* dataType : {L"STATISTICS(WIDTH, x)", L"STATISTICS(PPR_POD_LEFT, 1.5)", L"ANP_MODEL(x)",
                                    L"ANP_REAL(1.0)", L"ANP_EXPERIMENT( )", L"PSI_REAL(1 2)"})
    {
        SCOPED_TRACE(WStringToUtf8(dataType));
        EXPECT_THROW(Make(dataType), boost::bad_lexical_cast);
    }
}

// Drawing-wide, a constant line of one area would leave every later area without its own.
TEST_F(ParameterDrawingSourcesTest, SingleUseRuleHoldsWithinOneArea)
{
    drawing.CreateLayers();
    for (int area = 0; area < 2; ++area)
    {
        SCOPED_TRACE(area);
        const auto areaAxes = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(VAreaLayout()));
        for (const wchar_t* dataType : {L"CONSTANT(1.5)", L"RANGE(-10, 10)", L"OPTION(EXT_WEAR_THRESHOLD)"})
        {
            SCOPED_TRACE(WStringToUtf8(dataType));
            EXPECT_EQ(drawing.CreateDataProviders(areaAxes, Graph(dataType)).size(), 1u);
            EXPECT_TRUE(drawing.CreateDataProviders(areaAxes, Graph(dataType)).empty());
        }
    }
}

} // namespace

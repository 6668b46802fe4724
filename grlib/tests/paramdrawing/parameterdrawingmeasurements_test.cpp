/*
 * Checks how the data type text of a graph, such as PARAMETER(WIDTH), is turned into data
 * providers. A test loads a number of synthetic trips with Load, sometimes from a changed spec or
 * with lists filled by hand, and then calls Make with the text. Make returns one provider per
 * loaded trip, in the order of the trips. The tests look at the class of the providers, the values
 * they give and the legend names from Names, while ErrorOf catches the message of a refused text.
 * Trips and lists must be prepared before Make is called.
 */
#include "grlib/tests/paramdrawing/sourcedrawing.h"

#include "baselib/core/exception.h"
#include "calclib/oversteps/oversteplist.h"
#include "calclib/parameters/parameter.h"
#include "grlib/providers/abscoordstepdata.h"
#include "grlib/providers/anpdata.h"
#include "grlib/providers/currentspeeddata.h"
#include "grlib/providers/curvemarksdata.h"
#include "grlib/providers/markdata.h"
#include "grlib/providers/operatormarkdata.h"
#include "grlib/providers/overstepdata.h"
#include "grlib/providers/parameterdata.h"
#include "grlib/providers/parameterfunctiondata.h"
#include "grlib/providers/photodata.h"
#include "grlib/providers/profileelementsdata.h"
#include "grlib/providers/profilemarkdata.h"
#include "grlib/providers/raildata.h"
#include "grlib/providers/sidewaydata.h"
#include "grlib/providers/spalamarkerdata.h"
#include "grlib/providers/statisticsdata.h"
#include "grlib/providers/waymarkerdata.h"
#include "grlib/providers/zazordata.h"
#include "grlib/tests/providers/testoverstep.h"

#include <boost/core/demangle.hpp>
#include <gmock/gmock.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <typeindex>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ParameterDrawingMeasurementsTest : public VSourceDrawingTest
{
protected:
    // Dereferencing gives the dynamic class, which the tests print when a provider is of another
    // class than expected.
    std::string ClassOf(const std::shared_ptr<VDataProvider>& provider) const
    {
        return boost::core::demangle(typeid(*provider).name());
    }
    // Returns a reference to the data set the drawing itself uses, so a test can fill its lists
    // before Make reads them. An index beyond the loaded trips throws std::out_of_range.
    VDataSet& DataSet(std::size_t i) { return *drawing.dataSets.at(i); }
};

TEST_F(ParameterDrawingMeasurementsTest, ParameterMakesOneProviderPerTripInTheTripsOrder)
{
    Load(3);
    // The function name is matched in any case and spaces around the argument are dropped. The
    // argument itself keeps its case, which a later test pins down.
    for (const wchar_t* dataType : {L"PARAMETER(WIDTH)", L"parameter(WIDTH)", L"Parameter( WIDTH )"})
    {
        SCOPED_TRACE(WStringToUtf8(dataType));
        const auto providers = Make(dataType);
        ASSERT_EQ(providers.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
        {
            const auto* data = dynamic_cast<VParameterData*>(providers[i].get());
            // Ends the test on a provider of another class, since the lines below dereference the
            // pointer.
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->GetCode(), WIDTH);
            // The count is compared with the data set of the same index, which ties provider i to
            // trip i.
            EXPECT_EQ(data->GetCount(), DataSet(i).GetParameter(WIDTH).GetCount());
        }
        // The name carries the file of the trip in the middle and a comment after the last bar.
        // WIDTH has no comment, so the names end with the bar.
        EXPECT_THAT(Names(providers), ElementsAre(L"G|t0.t6f|", L"G|t1.t6f|", L"G|t2.t6f|"));
    }
}

TEST_F(ParameterDrawingMeasurementsTest, PlainParameterCarriesItsInformationTextInTheLegend)
{
    Load(2);
    const auto providers = Make(L"PARAMETER(PROFILE)");
    ASSERT_EQ(providers.size(), 2u);
    const std::wstring info = DataSet(0).GetParameter(PROFILE).GetInfo();
    // The profile tells how it was tied.
    ASSERT_FALSE(info.empty());
    // The text of trip 0 is expected for trip 1 as well, which holds because both trips are made
    // from the same spec.
    EXPECT_THAT(Names(providers), ElementsAre(L"G|t0.t6f|" + info, L"G|t1.t6f|" + info));
}

// The parameter name decides the provider class within the one function PARAMETER. These special
// classes leave the comment part of the legend empty, unlike the plain PROFILE parameter above.
TEST_F(ParameterDrawingMeasurementsTest, ParameterCodesChooseTheirClassAndGoWithoutComment)
{
    Load(1);
    struct VCase
    {
        const wchar_t* name;
        std::type_index type;
    };
    const std::vector<VCase> cases = {
        {L"SPEED", typeid(VCurrentSpeedData)},
        {L"UGON_LEFT", typeid(VUgonData)},
        {L"UGON_RIGHT", typeid(VUgonData)},
        {L"BEACONS_RIGHT", typeid(VUgonData)},
        {L"SLEEPERS", typeid(VUgonData)},
        {L"ZAZOR_LEFT", typeid(VZazorData)},
        {L"MAG_ZAZOR_RIGHT", typeid(VZazorData)},
        {L"PPR_ZAZOR_RIGHT", typeid(VZazorData)},
        {L"RA_ZAZOR_LEFT", typeid(VZazorData)},
        {L"JOINTS_RIGHT", typeid(VZazorData)},
        {L"GPS_ALTITUDE", typeid(VGPSAltitudeData)},
        {L"RAIL_LEN_LEFT", typeid(VRailLenLeftData)},
        {L"RAIL_LEN_RIGHT", typeid(VRailLenRightData)},
        {L"RAILS_LEFT", typeid(VRailsLeftData)},
        {L"RAILS_RIGHT", typeid(VRailsRightData)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.name));
        const auto providers = Make(L"PARAMETER(" + std::wstring(c.name) + L")");
        ASSERT_EQ(providers.size(), 1u);
        // Comparing type_index values asks for exactly this class, where a dynamic_cast would also
        // let a derived one pass.
        EXPECT_EQ(std::type_index(typeid(*providers[0])), c.type) << ClassOf(providers[0]);
        EXPECT_THAT(Names(providers), ElementsAre(L"G|t0.t6f|"));
    }
}

TEST_F(ParameterDrawingMeasurementsTest, ParameterNamesAreCaseSensitiveOnceATripIsLoaded)
{
    Load(2);
    // A name in the wrong case, an unknown name and an empty argument end in the same error, which
    // repeats the data type text as it was given.
    for (const wchar_t* dataType : {L"PARAMETER(width)", L"PARAMETER(NO_SUCH)", L"PARAMETER()"})
    {
        SCOPED_TRACE(WStringToUtf8(dataType));
        // SplitPlace parts the message from the source place added to it, so the comparison does
        // not depend on a line number.
        EXPECT_EQ(SplitPlace(ErrorOf([&] { Make(dataType); })).first,
                  "Неверные параметры функции: " + WStringToUtf8(dataType));
    }
}

TEST_F(ParameterDrawingMeasurementsTest, StatisticsTakeOnlyTheRailProfileParameters)
{
    // The trips are loaded with the rail profile codes, so that the PPR parameters named below
    // exist in them.
    Load(2, Spec(VSyntheticTripSpec::RailProfileCodes()));
    // The second argument may be negative, and the space after the comma does no harm.
    for (const wchar_t* dataType : {L"STATISTICS(PPR_POD_LEFT, 1)", L"STATISTICS(PPR_NAK_RIGHT, -2)"})
    {
        SCOPED_TRACE(WStringToUtf8(dataType));
        const auto providers = Make(dataType);
        ASSERT_EQ(providers.size(), 2u);
        // Looking at the last provider shows that the second trip gets the statistics class too,
        // not just the first.
        EXPECT_NE(dynamic_cast<VStatisticsData*>(providers[1].get()), nullptr) << ClassOf(providers[1]);
        EXPECT_THAT(Names(providers), ElementsAre(L"G|t0.t6f|", L"G|t1.t6f|"));
    }
    // WIDTH is a valid name for PARAMETER, yet STATISTICS refuses it with the error used for a
    // wrong argument.
    EXPECT_EQ(SplitPlace(ErrorOf([&] { Make(L"STATISTICS(WIDTH, 1)"); })).first,
              "Неверные параметры функции: STATISTICS(WIDTH, 1)");
}

TEST_F(ParameterDrawingMeasurementsTest, MarkCodeIsHexadecimalInEitherCase)
{
    Load(2);
    for (const wchar_t* dataType : {L"MARK(1F)", L"MARK(1f)", L"mark( 1F )"})
    {
        SCOPED_TRACE(WStringToUtf8(dataType));
        const auto providers = Make(dataType);
        ASSERT_EQ(providers.size(), 2u);
        for (const auto& provider : providers)
        {
            const auto* marks = dynamic_cast<VMarkData*>(provider.get());
            ASSERT_NE(marks, nullptr);
            // 1F in hexadecimal is 1 * 16 + 15 = 31. Read as a decimal number the text would stop
            // at the 1.
            EXPECT_EQ(marks->GetMask(), 31);
        }
    }
    // Text without hexadecimal digits is an error and does not quietly become a mask of 0.
    EXPECT_EQ(SplitPlace(ErrorOf([&] { Make(L"MARK(XYZ)"); })).first, "Неверные параметры функции: MARK(XYZ)");
}

TEST_F(ParameterDrawingMeasurementsTest, SpeedCategoriesAreHandedOnAsSixteenBits)
{
    Load(1);
    struct VCase
    {
        const wchar_t* dataType;
        std::type_index type;
        VSpeedCategory category;
    };
    // The argument is a signed number kept in 16 bits: -1 wraps to 65536 - 1 = 65535, and an
    // explicit plus sign is accepted.
    const std::vector<VCase> cases = {
        {L"ANP_REAL(1)", typeid(VAnpRealData), 1},
        {L"ANP_REAL(-1)", typeid(VAnpRealData), 65535},
        {L"ANP_REAL(+0)", typeid(VAnpRealData), 0},
        {L"ANP_MODEL(0)", typeid(VAnpModelData), 0},
        {L"ANP_EXPERIMENT(1)", typeid(VAnpExperimentData), 1},
        {L"PSI_REAL(0)", typeid(VPsiRealData), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.dataType));
        const auto providers = Make(c.dataType);
        ASSERT_EQ(providers.size(), 1u);
        EXPECT_EQ(std::type_index(typeid(*providers[0])), c.type) << ClassOf(providers[0]);
        // The category is read through VAnpSpeedType, which the ANP and PSI classes in the table
        // all have to offer.
        const auto* speed = dynamic_cast<VAnpSpeedType*>(providers[0].get());
        ASSERT_NE(speed, nullptr);
        EXPECT_EQ(speed->GetSpeedType(), c.category);
        EXPECT_THAT(Names(providers), ElementsAre(L"G|t0.t6f|"));
    }
}

TEST_F(ParameterDrawingMeasurementsTest, SourcesWithoutArgumentsMakeTheirClassForEveryTrip)
{
    Load(2);
    struct VCase
    {
        const wchar_t* dataType;
        std::type_index type;
    };
    // Arguments given to these sources do not change the class and raise no error, even when they
    // name no known parameter. CURVE_MARKS and LEVEL_MARKS share one class, so a later test tells
    // them apart by their values.
    const std::vector<VCase> cases = {
        {L"OPERATOR_MARK", typeid(VOperatorMarkData)},
        {L"OPERATOR_MARK(NO_SUCH)", typeid(VOperatorMarkData)},
        {L"OPERATOR_MARK(WIDTH)", typeid(VOperatorMarkData)},
        {L"SPALA_MARKER()", typeid(VSpalaMarkerData)},
        {L"SPALA_MARKER(WIDTH)", typeid(VSpalaMarkerData)},
        {L"WAY_MARKER", typeid(VWayMarkerData)},
        {L"WAY_MARKER_DEVIATION", typeid(VWayMarkerDeviationData)},
        {L"WAY_MARKER_DEVIATION_LINE", typeid(VWayMarkerCorrectionLineData)},
        {L"WAY_MARKER_FILTERED_DATA(1)", typeid(VWayMarkerCorrectionFilteredData)},
        {L"ABSCOORD_STEP", typeid(VAbsCoordStepData)},
        {L"CURVE_MARKS", typeid(VCurveMarksData)},
        {L"LEVEL_MARKS", typeid(VCurveMarksData)},
        {L"SIDEWAYS", typeid(VSidewayData)},
        {L"SIDEWAYS()", typeid(VSidewayData)},
        {L"SIDEWAYS(1,2)", typeid(VSidewayData)},
        {L"APR_PROFMARKS", typeid(VProfileMarkData)},
        {L"PROF_ELEMENTS", typeid(VProfileElementsData)},
        {L"JAGGY_PROFILE_OVERSTEPS", typeid(VJaggyProfileOverstepData)},
        {L"JAGGY_PLAN_OVERSTEPS", typeid(VJaggyPlanOverstepData)},
        {L"JAGGY_ACCELERATION_HORIZONTAL_OVERSTEPS", typeid(VAccelerationHorizontalOverstepData)},
        {L"JAGGY_ACCELERATION_VERTICAL_OVERSTEPS", typeid(VAccelerationVerticalOverstepData)},
        {L"SUMMARY_ACCELERATION_OVERSTEPS", typeid(VSummaryAccelerationOverstepData)},
        {L"COMFORT_INDICATOR_DISCRETE_OVERSTEPS", typeid(VComfortIndicatorDiscreteOverstepData)},
        {L"EQUIVALENT_CONICITY_OVERSTEPS", typeid(VEquivalentConicityOverstepData)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(WStringToUtf8(c.dataType));
        const auto providers = Make(c.dataType);
        ASSERT_EQ(providers.size(), 2u);
        for (const auto& provider : providers)
            EXPECT_EQ(std::type_index(typeid(*provider)), c.type) << ClassOf(provider);
        EXPECT_THAT(Names(providers), ElementsAre(L"G|t0.t6f|", L"G|t1.t6f|"));
    }
}

// An unknown parameter shows the marks on the zero line, as no parameter does.
TEST_F(ParameterDrawingMeasurementsTest, OperatorMarksLieOnTheNamedParameterOrOnZero)
{
    VSyntheticTripSpec spec = Spec();
    // Two entries, 20 and 60 past the start of the trip, are the two marks counted below.
    spec.listItems[21] = {{spec.startCoordinate + 20, 1}, {spec.startCoordinate + 60, 1}};
    Load(1, spec);
    // Makes the provider anew for each text and collects its Y values, one for each mark.
    const auto yOf = [&](const wchar_t* dataType) {
        const auto providers = Make(dataType);
        EXPECT_EQ(providers.size(), 1u);
        std::vector<double> values;
        // at(0) throws if Make returned nothing, since the EXPECT above it reports the failure but
        // does not stop.
        for (std::size_t i = 0; i < providers.at(0)->GetCount(); ++i)
            values.push_back(providers[0]->GetY(i));
        return values;
    };
    const std::vector<double> onWidth = yOf(L"OPERATOR_MARK(WIDTH)");
    const VParameter& width = DataSet(0).GetParameter(WIDTH);
    ASSERT_EQ(onWidth.size(), 2u);
    // Without this check the test could not tell a mark on the parameter from one on the zero
    // line.
    EXPECT_NE(onWidth[0], 0);
    // Exact equality is right here: the mark takes the stored value of the frame it points to,
    // with no interpolation.
    EXPECT_EQ(onWidth[0], width.GetItem(DataSet(0).GetOpMarks().GetItem(0).frameIndex));
    // The vector holds two zeros, one per mark, so the marks must still be there and not be
    // dropped.
    EXPECT_EQ(yOf(L"OPERATOR_MARK()"), std::vector<double>(2, 0));
    EXPECT_EQ(yOf(L"OPERATOR_MARK(NO_SUCH)"), std::vector<double>(2, 0));
}

TEST_F(ParameterDrawingMeasurementsTest, CurveAndLevelMarksShowTheirOwnMarksOfTheMarkedCurves)
{
    VSyntheticTripSpec spec = Spec();
    // The curve has a radius of 500 and an elevation of 40. The expected values are therefore
    // 50000 / 500 = 100 on the plan and 40 on the level, far enough apart that swapped sources
    // would fail.
    spec.curves = {{spec.startCoordinate + 10, 20, 30, 20, 500, 40, 0}};
    spec.curveMarkBlocks = {15};
    Load(1, spec);
    const auto largestOf = [&](const wchar_t* dataType) {
        const auto providers = Make(dataType);
        EXPECT_EQ(providers.size(), 1u);
        // The X range takes in every finite coordinate. The second pair is passed upside down, low
        // end at DBL_MAX and high end at -DBL_MAX, which is the usual empty range to be widened.
        // The values are read after this call.
        providers.at(0)->GetVisibleRanges(-DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX);
        double largest = 0;
        // The absolute value makes the result independent of the side the curve turns to. A
        // provider without values leaves 0, which fails both checks.
        for (std::size_t i = 0; i < providers[0]->GetCount(); ++i)
            largest = std::max(largest, std::abs(providers[0]->GetY(i)));
        return largest;
    };
    // 50000/R on the plan, the elevation on the level.
    EXPECT_NEAR(largestOf(L"CURVE_MARKS"), 100, 1e-3);
    EXPECT_NEAR(largestOf(L"LEVEL_MARKS"), 40, 1e-3);
}

TEST_F(ParameterDrawingMeasurementsTest, SidedSourcesHandTheirSide)
{
    Load(1);
    struct VCase
    {
        const wchar_t* dataType;
        std::int32_t listCode;
    };
    // Each list holds as many oversteps as its place here, whatever the trip computes.
    const std::vector<VCase> cases = {{L"CANTING_LEFT_OVERSTEPS", CANTING_LEFT_OVERSTEPS},
                                      {L"CANTING_RIGHT_OVERSTEPS", CANTING_RIGHT_OVERSTEPS},
                                      {L"EXT_WEAR_LEFT_OVERSTEPS", EXT_WEAR_LEFT_OVERSTEPS},
                                      {L"EXT_WEAR_RIGHT_OVERSTEPS", EXT_WEAR_RIGHT_OVERSTEPS}};
    // List i receives i + 1 oversteps, from 1 for the left canting to 4 for the right external
    // wear. The differing counts identify the list a provider reads.
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        VOverstepList& list = DataSet(0).GetOverstepList(cases[i].listCode);
        // The extents do not overlap: 10 to 12, 15 to 17, 20 to 22 and so on.
        for (std::size_t n = 0; n <= i; ++n)
            list.Add(VTestOverstep().Extent(10 + 5 * n, 12 + 5 * n).Share());
        // Marked as loaded after the last Add, so that the list counts as complete with just these
        // entries.
        list.SetLoaded();
    }
    // A second loop, because all four lists must be filled before the first provider is made. A
    // source that took the wrong side would then show the count of another list.
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(WStringToUtf8(cases[i].dataType));
        const auto providers = Make(cases[i].dataType);
        ASSERT_EQ(providers.size(), 1u);
        EXPECT_EQ(providers[0]->GetCount(), i + 1);
    }
    // std::pair deduces const wchar_t* from both literals, so the two pairs have the same type
    // although the texts differ in length.
    for (const auto& [dataType, kind] :
         {std::pair{L"CAMERA_UNDERCARRIAGE_LEFT", 1}, std::pair{L"CAMERA_UNDERCARRIAGE_RIGHT", 2}})
    {
        const auto providers = Make(dataType);
        ASSERT_EQ(providers.size(), 1u);
        const auto* photos = dynamic_cast<VPhotoData*>(providers[0].get());
        ASSERT_NE(photos, nullptr);
        EXPECT_EQ(photos->GetKind(), kind);
    }
}

TEST_F(ParameterDrawingMeasurementsTest, DiffWidthOverstepsCarryTheStatusOfTheirList)
{
    Load(2);
    // The status is set on the second trip alone, so the test notices a provider that takes it
    // from the first trip.
    VOverstepList& list = DataSet(1).GetOverstepList(DIFF_WIDTH_OVERSTEP);
    list.SetStatus(L"Отжатия выше нормы");
    list.SetLoaded();
    const auto providers = Make(L"DIFF_WIDTH_OVERSTEPS");
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_NE(dynamic_cast<VDiffWidthOverstepData*>(providers[1].get()), nullptr);
    // The first name is built from whatever status trip 0 has of its own, and the second must
    // carry the text set above.
    EXPECT_THAT(Names(providers),
                ElementsAre(L"G|t0.t6f|" + DataSet(0).GetOverstepList(DIFF_WIDTH_OVERSTEP).GetStatus(),
                            L"G|t1.t6f|Отжатия выше нормы"));
}

TEST_F(ParameterDrawingMeasurementsTest, FunctionTakesTheWholeArgumentTextAsItsFormula)
{
    Load(2);
    // The formula contains a comma and nested brackets. It must reach the provider as
    // MEAN(PARAMETER(WIDTH),20), not be split at the comma like the arguments of STATISTICS.
    const auto providers = Make(L"FUNCTION(MEAN(PARAMETER(WIDTH),20))");
    ASSERT_EQ(providers.size(), 2u);
    EXPECT_NE(dynamic_cast<VParameterFunctionData*>(providers[0].get()), nullptr);
    // The result of the formula has one value for each value of WIDTH.
    EXPECT_EQ(providers[0]->GetCount(), DataSet(0).GetParameter(WIDTH).GetCount());
    EXPECT_THAT(Names(providers), ElementsAre(L"G|t0.t6f|", L"G|t1.t6f|"));
    // Formula errors are the first trip's provider's and end the call.
    EXPECT_THAT(ErrorOf([&] { Make(L"FUNCTION(NO_SUCH(PARAMETER(WIDTH)))"); }), HasSubstr("NO_SUCH"));
}

// A list or a non-float channel drawn as a curve would fail at every paint instead.
TEST_F(ParameterDrawingMeasurementsTest, ParameterOfNoFrameValuesFailsBeforeAnythingIsDrawn)
{
    Load(1);
    for (const wchar_t* dataType : {L"PARAMETER(CURVE_MARKS)", L"PARAMETER(OP_MARKS)"})
    {
        SCOPED_TRACE(WStringToUtf8(dataType));
        // The exception has to come from Make itself; no provider is read here.
        EXPECT_THROW(Make(dataType), VException);
    }
}

} // namespace

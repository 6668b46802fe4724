// The graph sources that make one provider each: constants and ranges, options, the kilometres,
// the a-priori sections of the active trip and its profile lists with their context actions.

#include "grlib/paramdrawing/parameterdrawing.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "baselib/tests/fixtures/scratchfolder.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/synthetic/synthetictrip.h"
#include "grlib/actions/action.h"
#include "grlib/actions/setslopetype.h"
#include "grlib/axes/axes.h"
#include "grlib/drawing/area.h"
#include "grlib/providers/aprinfodata.h"
#include "grlib/providers/coordinatesdata.h"
#include "grlib/providers/lsfnamesdata.h"
#include "grlib/providers/slopedata.h"
#include "grlib/providers/yconstantdata.h"
#include "grlib/tests/fixtures/dialogfakes.h"
#include "grlib/tests/paramdrawing/opendrawing.h"
#include "t6flib/files/filename.h"

#include <boost/core/demangle.hpp>
#include <boost/lexical_cast.hpp>
#include <boost/make_shared.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using VProviders = std::vector<std::shared_ptr<VDataProvider>>;

class VSourcesDrawing : public VOpenParameterDrawing
{
public:
    using VParameterDrawing::axesActions;
};

// The names the axes' context menu offers, in order.
std::vector<std::wstring> ActionNames(const std::vector<std::shared_ptr<VAction>>& actions)
{
    std::vector<std::wstring> names;
    for (const auto& action : actions)
        names.push_back(action->GetName());
    return names;
}

std::vector<std::wstring> ProviderNames(const VProviders& providers)
{
    std::vector<std::wstring> names;
    for (const auto& provider : providers)
        names.push_back(provider->GetName());
    return names;
}

std::string ClassName(const VDataProvider& provider)
{
    return boost::core::demangle(typeid(provider).name());
}

// A chart that takes its a-priori information from the active trip, with one area and its axes;
// the trips are 300 m of the synthetic way from 100 km with their stored a-priori blocks.
class ParameterDrawingSingleSourcesTest : public ::testing::Test
{
protected:
    ParameterDrawingSingleSourcesTest()
    {
        drawing.layout.aprinfoSource = 1;
        drawing.SetSelectItemDialog(dialog);
        drawing.CreateLayers();
        axes = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(VAreaLayout()));
    }

    // A trip file of the day of May 2024 (the latest trip comes first in the chart).
    VFileName Write(const std::string& name, std::uint16_t day,
                    const std::function<void(VSyntheticTripSpec&)>& change = {})
    {
        VSyntheticTripSpec spec;
        spec.length = 300;
        spec.noiseScale = 0;
        spec.aprinfoBlocks = {10};
        spec.header.start.day = day;
        if (change)
            change(spec);
        const auto path = folder / name;
        WriteSyntheticTrip(path.wstring(), spec);
        return VFileName(path.wstring());
    }

    // Files a, b, c of the 5th, 6th and 7th: the chart lists them c, b, a.
    void LoadThree()
    {
        drawing.LoadDataSets({Write("a.t6f", 5), Write("b.t6f", 6), Write("c.t6f", 7)}, nullptr, VWaySectionEntry());
    }
    void LoadOne() { drawing.LoadDataSets({Write("a.t6f", 5)}, nullptr, VWaySectionEntry()); }

    // Trips filled in as the build would, in the order given, each with its own a-priori
    // information and no active trip chosen yet.
    void Fill(const std::vector<VFileName>& files)
    {
        for (const auto& file : files)
        {
            auto dataSet = boost::make_shared<VDataSet>();
            dataSet->Open(file, 1);
            ASSERT_TRUE(dataSet->IsOpen()) << WStringToUtf8(dataSet->GetLastError());
            ASSERT_TRUE(dataSet->Load(ABS_COORD));
            ASSERT_TRUE(dataSet->Load(APRINFO)) << WStringToUtf8(dataSet->GetLastError());
            drawing.dataSets.push_back(dataSet);
        }
        drawing.aprinfo = std::make_shared<VAprinfo>(drawing.dataSets.front()->GetAprinfo());
    }

    VProviders Make(const std::wstring& dataType, const std::shared_ptr<VAxes>& owner)
    {
        VGraphLayout graph;
        graph.name = L"Профиль";
        graph.dataType = dataType;
        return drawing.CreateDataProviders(owner, graph);
    }
    VProviders Make(const std::wstring& dataType) { return Make(dataType, axes); }

    std::vector<std::wstring> ContextNames() { return ActionNames(drawing.axesActions.at(axes)); }

    VScratchFolder folder;
    std::shared_ptr<VFakeSelectItemDialog> dialog = std::make_shared<VFakeSelectItemDialog>();
    VSourcesDrawing drawing;
    std::shared_ptr<VAxes> axes;
};

std::string ErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return std::string();
}

TEST_F(ParameterDrawingSingleSourcesTest, AConstantIsReadInSinglePrecisionAndNamedAfterTheGraph)
{
    const VProviders providers = Make(L"CONSTANT(0.1)");
    ASSERT_EQ(providers.size(), 1u);
    const auto* constant = dynamic_cast<const VYConstantData*>(providers[0].get());
    ASSERT_TRUE(constant) << ClassName(*providers[0]);
    EXPECT_EQ(constant->GetY(0), 0.100000001490116119384765625);
    EXPECT_EQ(constant->GetLabel(0), L"Профиль");
    EXPECT_EQ(constant->GetName(), L"Профиль");
}

TEST_F(ParameterDrawingSingleSourcesTest, ARangeTakesItsTwoNumbersInOrder)
{
    const VProviders providers = Make(L"RANGE(-10, 10)");
    ASSERT_EQ(providers.size(), 1u);
    const auto* range = dynamic_cast<const VYRangeData*>(providers[0].get());
    ASSERT_TRUE(range) << ClassName(*providers[0]);
    EXPECT_EQ(range->GetY(0), -10);
    EXPECT_EQ(range->GetSizeY(0), 20);
    EXPECT_EQ(range->GetName(), L"Профиль");
}

TEST_F(ParameterDrawingSingleSourcesTest, OptionLinesFollowTheirCalculationOption)
{
    const VScopedCalcOption threshold(L"EXT_WEAR_THRESHOLD", L"12.5");
    const VProviders line = Make(L"OPTION(EXT_WEAR_THRESHOLD)");
    ASSERT_EQ(line.size(), 1u);
    ASSERT_TRUE(dynamic_cast<const VYOptionData*>(line[0].get())) << ClassName(*line[0]);
    EXPECT_EQ(line[0]->GetY(0), 12.5);
    EXPECT_EQ(line[0]->GetName(), L"Профиль");

    const VProviders band = Make(L"SYMMETRIC_RANGE_OPTION(EXT_WEAR_THRESHOLD)");
    ASSERT_EQ(band.size(), 1u);
    ASSERT_TRUE(dynamic_cast<const VSymmetricYRangeOptionData*>(band[0].get())) << ClassName(*band[0]);
    EXPECT_EQ(band[0]->GetY(0), -12.5);
    EXPECT_EQ(band[0]->GetSizeY(0), 25);
    EXPECT_EQ(band[0]->GetName(), L"Профиль");
}

TEST_F(ParameterDrawingSingleSourcesTest, WrongArgumentsAreRefusedWithTheWholeText)
{
    LoadOne();
    const auto before = ContextNames();
    for (const wchar_t* text :
         {L"CONSTANT", L"CONSTANT()", L"CONSTANT(1, 2)", L"RANGE(10)", L"RANGE(1,2,3)", L"OPTION()",
          L"OPTION(NO_SUCH_KEY)", L"OPTION(ext_wear_threshold)", L"OPTION(EXT_WEAR_THRESHOLD, 1)",
          L"SYMMETRIC_RANGE_OPTION()", L"SYMMETRIC_RANGE_OPTION(NO_SUCH_KEY)", L"SLOPE()", L"SLOPE(NO_SUCH)",
          L"SLOPE(profile)", L"SLOPE(PROFILE, LEVEL)", L"SLOPE_DIFF(NO_SUCH)", L"SLOPE_DIFF()", L"HEIGHT(NO_SUCH)",
          L"HEIGHT(PROFILE,)"})
        EXPECT_THAT(ErrorOf([&] { Make(text); }),
                    StartsWith("Неверные параметры функции: " + WStringToUtf8(text) + " [parameterdrawing"))
            << WStringToUtf8(text);
    EXPECT_EQ(ContextNames(), before);
}

TEST_F(ParameterDrawingSingleSourcesTest, AMalformedNumberFailsBeforeTheTextCountsAsUsed)
{
    for (const wchar_t* text : {L"CONSTANT(abc)", L"CONSTANT(1.5x)", L"RANGE(1, x)", L"RANGE(,1)"})
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_THROW(Make(text), boost::bad_lexical_cast) << WStringToUtf8(text) << " pass " << pass;
}

TEST_F(ParameterDrawingSingleSourcesTest, ATextGetsItsProviderOnceAndOnlyTheVerySameTextCounts)
{
    const auto other = drawing.CreateAxes(VAxesLayout(), drawing.CreateArea(VAreaLayout()));
    struct VCase
    {
        const wchar_t* first;
        const wchar_t* second;
        std::size_t secondCount;
    } cases[] = {
        {L"CONSTANT(1.5)", L"CONSTANT(1.5)", 0},
        {L"CONSTANT(0)", L"CONSTANT( 0 )", 1},
        {L"RANGE(1,2)", L"RANGE(1,2)", 0},
        {L"RANGE(3,4)", L"range(3,4)", 1},
        {L"OPTION(EXT_WEAR_THRESHOLD)", L"OPTION(EXT_WEAR_THRESHOLD)", 0},
        {L"SYMMETRIC_RANGE_OPTION(EXT_WEAR_THRESHOLD)", L"SYMMETRIC_RANGE_OPTION(EXT_WEAR_THRESHOLD)", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Make(c.first, other).size(), 1u) << WStringToUtf8(c.first);
        EXPECT_EQ(Make(c.second, other).size(), c.secondCount) << WStringToUtf8(c.second);
    }
}

TEST_F(ParameterDrawingSingleSourcesTest, AnUnknownOptionFailsOnceAndThenGivesNothing)
{
    EXPECT_THAT(ErrorOf([&] { Make(L"OPTION(NO_SUCH_KEY)"); }),
                StartsWith("Неверные параметры функции: OPTION(NO_SUCH_KEY) ["));
    EXPECT_THAT(Make(L"OPTION(NO_SUCH_KEY)"), IsEmpty());
}

TEST_F(ParameterDrawingSingleSourcesTest, TheKilometresComeEveryTimeWithoutAName)
{
    LoadOne();
    const VProviders first = Make(L"COORDINATES");
    const VProviders second = Make(L"COORDINATES(ignored, 2)");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0], second[0]);
    ASSERT_TRUE(dynamic_cast<const VCoordinatesData*>(first[0].get())) << ClassName(*first[0]);
    EXPECT_EQ(first[0]->GetName(), L"");
    // Every kilometre of the a-priori information, not only those of the trip: the synthetic
    // blocks describe the 1000 m kms over the trip, so the first starts at 100 km.
    ASSERT_GT(first[0]->GetCount(), 0u);
    EXPECT_EQ(first[0]->GetX(0), 100000);
    EXPECT_EQ(first[0]->GetLabel(0), L"101");
}

TEST_F(ParameterDrawingSingleSourcesTest, ProfileSourcesNeedATrip)
{
    const auto before = ContextNames();
    for (const wchar_t* text : {L"SLOPE(PROFILE)", L"SLOPE_DIFF(PROFILE)", L"HEIGHT(PROFILE)"})
        EXPECT_THAT(Make(text), IsEmpty()) << WStringToUtf8(text);
    EXPECT_EQ(ContextNames(), before);
}

struct VProfileCase
{
    const char* label;
    const wchar_t* text;
    std::type_index provider;
    std::vector<std::wstring> actions;
    std::vector<std::int32_t> codes;
};

class ParameterDrawingProfileSourcesTest : public ParameterDrawingSingleSourcesTest,
                                           public ::testing::WithParamInterface<VProfileCase>
{
};

TEST_P(ParameterDrawingProfileSourcesTest, OneProviderOfTheActiveTripAndItsSwitches)
{
    const VProfileCase& c = GetParam();
    const auto before = ContextNames();
    dialog->ChooseIndex(1);
    LoadThree();
    const VProviders providers = Make(c.text);
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(std::type_index(typeid(*providers[0])), c.provider) << ClassName(*providers[0]);
    EXPECT_EQ(providers[0]->GetName(), L"Профиль");
    ASSERT_EQ(dialog->shown.size(), 1u);

    std::vector<std::wstring> expected = before;
    expected.insert(expected.end(), c.actions.begin(), c.actions.end());
    const auto& actions = drawing.axesActions.at(axes);
    ASSERT_THAT(ActionNames(actions), ElementsAreArray(expected));

    // Each switch sets its own kind on this provider and is offered only while another is shown.
    const auto profile = std::dynamic_pointer_cast<VSlopeParameterType>(providers[0]);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->GetSlopeType(), PROFILE);
    for (std::size_t i = 0; i < c.codes.size(); ++i)
    {
        const auto& action = actions[before.size() + i];
        ASSERT_TRUE(std::dynamic_pointer_cast<VSetSlopeType>(action));
        EXPECT_TRUE(action->IsEnabled());
        action->Execute();
        EXPECT_EQ(profile->GetSlopeType(), c.codes[i]) << WStringToUtf8(action->GetName());
        EXPECT_FALSE(action->IsEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ParameterDrawingProfileSourcesTest,
    ::testing::Values(
        VProfileCase{"Slope", L"SLOPE(PROFILE)", typeid(VSlopeData),
                     {L"Показать уклоны на элементах", L"Показать уклоны на километрах", L"Показать уклоны на пикетах",
                      L"Показать уклоны на половинах пикетов"},
                     {PROFILE_SLOPE_ELEMENT, PROFILE_SLOPE_KM, PROFILE_SLOPE_PK, PROFILE_SLOPE_HPK}},
        VProfileCase{"SlopeDiff", L"slope_diff( PROFILE )", typeid(VSlopeDiffData),
                     {L"Показать на километрах", L"Показать на пикетах", L"Показать на половинах пикетов"},
                     {PROFILE_SLOPE_KM, PROFILE_SLOPE_PK, PROFILE_SLOPE_HPK}},
        VProfileCase{"Height", L"HEIGHT(PROFILE)", typeid(VHeightData),
                     {L"Показать оцифровку на элементах", L"Показать оцифровку на километрах",
                      L"Показать оцифровку на пикетах", L"Показать оцифровку на половинах пикетов"},
                     {PROFILE_SLOPE_ELEMENT, PROFILE_SLOPE_KM, PROFILE_SLOPE_PK, PROFILE_SLOPE_HPK}}),
    [](const auto& info) { return std::string(info.param.label); });

struct VActiveTripCase
{
    const char* label;
    const wchar_t* text;
    std::type_index provider;
};

class ParameterDrawingActiveTripSourcesTest : public ParameterDrawingSingleSourcesTest,
                                              public ::testing::WithParamInterface<VActiveTripCase>
{
};

// The provider shows the active trip and carries its legend text, whichever trip comes first.
TEST_P(ParameterDrawingActiveTripSourcesTest, OneProviderOfTheActiveTripNamedAfterIt)
{
    const VActiveTripCase& c = GetParam();
    dialog->ChooseIndex(1);
    LoadThree();
    const VProviders providers = Make(c.text);
    ASSERT_EQ(providers.size(), 1u);
    EXPECT_EQ(std::type_index(typeid(*providers[0])), c.provider) << ClassName(*providers[0]);
    EXPECT_EQ(drawing.GetActiveDataSet(), drawing.GetDataSets()[1]);
    EXPECT_THAT(ProviderNames(providers), ElementsAre(L"Профиль [b.t6f] "));
}

TEST_P(ParameterDrawingActiveTripSourcesTest, NothingWithoutATrip)
{
    EXPECT_THAT(Make(GetParam().text), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ParameterDrawingActiveTripSourcesTest,
    ::testing::Values(VActiveTripCase{"Speeds", L"APRINFO_SPEED_SECTIONS", typeid(VAprinfoSpeedSectionData)},
                      VActiveTripCase{"Curves", L"APRINFO_CURVE_SECTIONS()", typeid(VAprinfoCurveSectionData)},
                      VActiveTripCase{"Radii", L"APRINFO_RADIUS_SECTIONS(1)", typeid(VAprinfoRadiusSectionData)},
                      VActiveTripCase{"Bridges", L"APRINFO_BRIDGE_SECTIONS", typeid(VAprinfoBridgeData)},
                      VActiveTripCase{"Tunnels", L"APRINFO_TUNNEL_SECTIONS", typeid(VAprinfoTunnelData)},
                      VActiveTripCase{"Crossings", L"APRINFO_CROSSING_SECTIONS", typeid(VAprinfoCrossingData)},
                      VActiveTripCase{"CurveList", L"APRINFO_CURVES", typeid(VAprinfoCurvesData)},
                      VActiveTripCase{"Level", L"APRINFO_LEVEL", typeid(VAprinfoLevelData)},
                      VActiveTripCase{"LsfNames", L"LSF_NAMES", typeid(VLsfNamesData)}),
    [](const auto& info) { return std::string(info.param.label); });

// Each trip with its own a-priori information: the speeds come from the active trip's, limited to
// the trips' span.
TEST_F(ParameterDrawingSingleSourcesTest, ASectionSourceReadsTheActiveTripsAprioriInformationOverTheTrips)
{
    const auto zone = [](std::int32_t speed) {
        return [speed](VSyntheticTripSpec& spec) { spec.speedZones = {{99000, 102000, speed, speed, 0}}; };
    };
    Fill({Write("a.t6f", 7, zone(60)), Write("b.t6f", 6, zone(80)), Write("c.t6f", 5, zone(100))});
    dialog->ChooseIndex(1);

    const VProviders providers = Make(L"APRINFO_SPEED_SECTIONS");
    ASSERT_EQ(providers.size(), 1u);
    const VAprinfoSpeedSectionData expected(drawing.dataSets[1]->GetAprinfo(), 100000, 100000 + 300 - 0.25);
    ASSERT_GT(expected.GetCount(), 0u);
    ASSERT_EQ(providers[0]->GetCount(), expected.GetCount());
    for (std::size_t i = 0; i < expected.GetCount(); ++i)
    {
        EXPECT_EQ(providers[0]->GetX(i), expected.GetX(i)) << i;
        EXPECT_EQ(providers[0]->GetSizeX(i), expected.GetSizeX(i)) << i;
        EXPECT_EQ(providers[0]->GetLabel(i), expected.GetLabel(i)) << i;
    }
    EXPECT_EQ(providers[0]->GetName(), L"Профиль [b.t6f] ");
}

TEST_F(ParameterDrawingSingleSourcesTest, ACancelledChoiceOfTheActiveTripEndsTheBuild)
{
    Fill({Write("a.t6f", 7), Write("b.t6f", 6)});
    dialog->Cancel();
    for (const wchar_t* text : {L"APRINFO_CURVES", L"SLOPE(PROFILE)", L"LSF_NAMES"})
        EXPECT_THROW(Make(text), VUserException) << WStringToUtf8(text);
}

} // namespace

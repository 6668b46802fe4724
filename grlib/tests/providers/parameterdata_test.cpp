/*
 * Checks the providers that turn the channels of a trip into graph points, one per frame, along
 * with the factory that picks a provider by code and the cursor that holds the current frame. Each
 * test starts from a synthetic trip opened in SetUp, fills a channel with values computed from the
 * frame number, and derives its expectations from the same formula. VParameterData reads the data
 * set as it is at the time of the call, also after its values, marks or options change.
 * VParameterFunctionData instead keeps the results computed in its constructor.
 */
#include "grlib/providers/parameterdata.h"

#include "baselib/core/exception.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "grlib/providers/currentspeeddata.h"
#include "grlib/providers/framecursor.h"
#include "grlib/providers/parameterfunctiondata.h"
#include "grlib/providers/parameterprovider.h"
#include "grlib/providers/raildata.h"
#include "grlib/providers/zazordata.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <stdexcept>
#include <typeinfo>

namespace {

class ParameterDataTest : public VTripDataSetTest
{
protected:
    // A test that needs another trip calls Open again, which replaces this one. Providers must be
    // built after that.
    void SetUp() override { Open(Spec()); }

    // PIT_LEFT 0 over the first 100 and the last 50 frames, 1 + frame / 100 between.
    VParameter& FillWithZeroEnds()
    {
        const std::size_t n = trip.frameCount;
        // The first non-zero value is at frame 100, 1 + 100 / 100 = 2, and the last at frame n -
        // 51. The tests of ranges and bounds rely on these two frames.
        return Fill(PIT_LEFT, [n](std::size_t i) { return i < 100 || i >= n - 50 ? 0.0 : 1 + i / 100.0; });
    }
};

TEST_F(ParameterDataTest, UndefinedEndsAreDrawnOnlyWhenTheOptionSaysSo)
{
    FillWithZeroEnds();
    // Built before the option is set, and the same object gives both answers below, so the option
    // is read at each call and not at construction.
    const VParameterData data(dataSet, PIT_LEFT);
    const std::size_t n = trip.frameCount;
    ASSERT_EQ(data.GetCount(), n);
    const double start = trip.CoordinateOf(0);
    const double end = trip.CoordinateOf(n - 1);
    // The whole trip, a window over the start, one over the end.
    const std::pair<double, double> windows[] = {{start - 10, end + 10}, {start, start + 50}, {end - 50, end}};
    {
        // Zeros at the ends count as undefined, and with the option at Нет the range shrinks to
        // the frames 100 to n - 51. The block ends the life of this setting before the opposite
        // one is made.
        const VScopedCalcOption option(L"SHOW_UNDEFINED_VALUES", L"Нет");
        EXPECT_EQ(data.GetVisibleRanges(windows[0].first, 0, windows[0].second, 0),
                  (std::vector<std::size_t>{100, n - 51}));
        const auto head = data.GetVisibleRanges(windows[1].first, 0, windows[1].second, 0);
        ASSERT_EQ(head.size(), 2u);
        EXPECT_EQ(head[0], 100u);
        const auto tail = data.GetVisibleRanges(windows[2].first, 0, windows[2].second, 0);
        ASSERT_EQ(tail.size(), 2u);
        EXPECT_EQ(tail[1], n - 51);
    }
    const VScopedCalcOption option(L"SHOW_UNDEFINED_VALUES", L"Да");
    EXPECT_EQ(data.GetVisibleRanges(windows[0].first, 0, windows[0].second, 0), (std::vector<std::size_t>{0, n - 1}));
}

TEST_F(ParameterDataTest, ValueAtCoordinateIsTheFoundFrameWithoutInterpolation)
{
    // Frame i holds 2i + 1, so frame 10 reads 21 and frame 11 reads 23. An interpolated value
    // would fall between them and match neither.
    Fill(PIT_LEFT, [](std::size_t i) { return 2.0 * i + 1; });
    const VParameterData data(dataSet, PIT_LEFT);
    // A coordinate before the start of the trip takes the value of the first frame, 1.
    EXPECT_EQ(data.GetYAt(trip.CoordinateOf(0) - 100), 1);
    EXPECT_EQ(data.GetYAt(trip.CoordinateOf(10)), 21);
    const double between = trip.CoordinateOf(10) + 0.1;
    const std::size_t found = dataSet->GetAbsCoord().FindIndex(between, true);
    // Which neighbour is found depends on the spacing of the frames, so the expectation follows
    // the search of the data set and only requires one of the two.
    ASSERT_TRUE(found == 10 || found == 11) << found;
    EXPECT_EQ(data.GetYAt(between), 2.0 * found + 1);
    EXPECT_EQ(data.GetX(10), trip.CoordinateOf(10));
    EXPECT_EQ(data.GetMinX(), trip.CoordinateOf(0));
    EXPECT_EQ(data.GetMaxX(), trip.CoordinateOf(trip.frameCount - 1));
}

TEST_F(ParameterDataTest, ARideAgainstTheKilometresFindsTheFramesOfItsWindow)
{
    VSyntheticTripSpec spec = Spec();
    spec.descending = true;
    Open(spec);
    Fill(PIT_LEFT, [](std::size_t i) { return 1 + double(i); });
    const VParameterData data(dataSet, PIT_LEFT);
    // Confirms that coordinates really fall as frame numbers rise; otherwise the rest of the test
    // would repeat the ordinary case.
    ASSERT_GT(trip.CoordinateOf(0), trip.CoordinateOf(1));
    const VScopedCalcOption option(L"SHOW_UNDEFINED_VALUES", L"Да");
    // Frames 400 .. 800 lie in the window; one more on each side is drawn.
    const auto range = data.GetVisibleRanges(trip.CoordinateOf(800), 0, trip.CoordinateOf(400), 0);
    ASSERT_EQ(range.size(), 2u);
    EXPECT_LE(range[0], 400u);
    EXPECT_GE(range[0], 399u);
    EXPECT_GE(range[1], 800u);
    EXPECT_LE(range[1], 801u);
    EXPECT_EQ(data.GetYAt(trip.CoordinateOf(600)), 601);
    // Past the high end of the coordinates lies the start of this ride, so the first frame
    // answers.
    EXPECT_EQ(data.GetYAt(trip.CoordinateOf(0) + 100), 1);
    EXPECT_EQ(data.GetMinX(), trip.CoordinateOf(trip.frameCount - 1));
    EXPECT_EQ(data.GetMaxX(), trip.CoordinateOf(0));
}

TEST_F(ParameterDataTest, FlagsFollowTheCorruptMarkAndRecordItChanged)
{
    Fill(PIT_LEFT, [](std::size_t) { return 1.0; });
    VParameterData data(dataSet, PIT_LEFT);
    // A flag can only be stored if the parameter has an array of marks, so the test first makes
    // sure that there is one.
    ASSERT_FALSE(dataSet->GetParameter(PIT_LEFT).GetCorrupt()->IsEmpty());
    EXPECT_EQ(data.GetFlags(5), 0u);
    data.SetFlags(5, 1);
    EXPECT_EQ(data.GetFlags(5), 1u);
    EXPECT_TRUE(dataSet->GetParameter(PIT_LEFT).IsCorrupt(5));
    // Setting a flag also reports the marks as changed in the data set, beside writing the mark
    // itself.
    EXPECT_TRUE(dataSet->IsChanged(CORRUPT));
    data.SetFlags(5, 0);
    EXPECT_EQ(data.GetFlags(5), 0u);
    EXPECT_FALSE(dataSet->GetParameter(PIT_LEFT).IsCorrupt(5));
}

// A graph reads a long range as blocks: the block holds what the single calls give, a corrected
// value or mark included, and a block reaching past the last frame is refused whole.
TEST_F(ParameterDataTest, APointBlockHoldsTheFramesAsTheyAreNow)
{
    Fill(PIT_LEFT, [](std::size_t i) { return 1 + i / 100.0; });
    VParameterData data(dataSet, PIT_LEFT);
    data.SetFlags(7, 1);
    // Changed after the provider was built, between frames that keep the formula, so a stale copy
    // would show 1.06 at this place.
    dataSet->GetParameter(PIT_LEFT).GetItem(6) = 42;
    VPointBlock block;
    // The block starts with ten old values, and the call must leave exactly four: it replaces the
    // content and does not append to it.
    block.x.assign(10, -1);
    data.GetPoints(5, 4, block);
    ASSERT_EQ(block.x.size(), 4u);
    ASSERT_EQ(block.y.size(), 4u);
    ASSERT_EQ(block.flags.size(), 4u);
    const std::vector<double> y{1.05, 42, 1.07, 1.08};
    const std::vector<std::uint64_t> flags{0, 0, 1, 0};
    for (std::size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(block.x[k], dataSet->GetAbsCoord().GetItem(5 + k)) << k;
        EXPECT_FLOAT_EQ(block.y[k], y[k]) << k;
        EXPECT_EQ(block.flags[k], flags[k]) << k;
    }
    const std::size_t n = trip.frameCount;
    // Frames n - 2 and n - 1 are the last two, so a count of 2 just fits and a count of 3 reaches
    // one frame too far.
    data.GetPoints(n - 2, 2, block);
    EXPECT_EQ(block.y.size(), 2u);
    EXPECT_FLOAT_EQ(block.y[1], 1 + (n - 1) / 100.0);
    EXPECT_THROW(data.GetPoints(n - 2, 3, block), std::out_of_range);
    // A start beyond the end is refused even when no point is asked for.
    EXPECT_THROW(data.GetPoints(n + 1, 0, block), std::out_of_range);
}

TEST_F(ParameterDataTest, AParameterWithoutMarksAnswersFlagsZeroAndKeepsNone)
{
    Fill(PIT_LEFT, [](std::size_t) { return 1.0; });
    VParameterData data(dataSet, PIT_LEFT);
    // With the marks emptied, SetFlags has nowhere to store the flag. It must do nothing, neither
    // fail nor report a change.
    dataSet->GetParameter(PIT_LEFT).GetCorrupt()->Resize(0);
    data.SetFlags(5, 1);
    EXPECT_EQ(data.GetFlags(5), 0u);
    EXPECT_FALSE(dataSet->IsChanged(CORRUPT));
}

TEST_F(ParameterDataTest, YBoundsAreThoseOfTheNonZeroStretch)
{
    FillWithZeroEnds();
    const VParameterData data(dataSet, PIT_LEFT);
    // The lowest value is 2, from frame 100; counting the zeros at the ends would give 0.
    EXPECT_FLOAT_EQ(data.GetMinY(), 2);
    EXPECT_GT(data.GetMaxY(), 2);
    // The upper limit is the formula at the last non-zero frame, n - 51, with a small allowance
    // for the float storage.
    EXPECT_LE(data.GetMaxY(), 1 + (trip.frameCount - 51) / 100.0 + 1e-4);
    // The same provider now meets a channel of zeros alone: its bounds fall back to 0, and with
    // undefined values hidden no frame is left to draw.
    Fill(PIT_LEFT, [](std::size_t) { return 0.0; });
    EXPECT_EQ(data.GetMinY(), 0);
    EXPECT_EQ(data.GetMaxY(), 0);
    const VScopedCalcOption option(L"SHOW_UNDEFINED_VALUES", L"Нет");
    EXPECT_TRUE(data.GetVisibleRanges(0, 0, 1e9, 0).empty());
}

TEST_F(ParameterDataTest, AnEmptyDataSetIsRefused)
{
    EXPECT_THROW(VParameterData(nullptr, PIT_LEFT), std::runtime_error);
    EXPECT_THROW(VFrameCursor(nullptr), std::runtime_error);
    EXPECT_THROW(VParameterFunctionData(nullptr, L"PARAMETER(PIT_LEFT)"), std::runtime_error);
}

TEST_F(ParameterDataTest, TheProviderOfACodeIsTheOneItsDataNeeds)
{
    struct VCase
    {
        std::int32_t code;
        // A reference, because type_info cannot be copied. The objects that typeid refers to last
        // until the program ends.
        const std::type_info& type;
    };
    const VCase cases[] = {
        {SPEED, typeid(VCurrentSpeedData)},      {UGON_LEFT, typeid(VUgonData)},
        {ZAZOR_LEFT, typeid(VZazorData)},        {GPS_ALTITUDE, typeid(VGPSAltitudeData)},
        {RAIL_LEN_LEFT, typeid(VRailLenLeftData)}, {RAIL_LEN_RIGHT, typeid(VRailLenRightData)},
        {RAILS_LEFT, typeid(VRailsLeftData)},    {RAILS_RIGHT, typeid(VRailsRightData)},
        {LEVEL, typeid(VParameterData)},
    };
    // Takes the place of the trip from SetUp, now with the profile codes, before any provider is
    // asked for.
    Open(Spec(300, VSyntheticTripSpec::ProfileCodes()));
    for (const VCase& c : cases)
    {
        std::shared_ptr<VDataProvider> provider;
        try
        {
            provider = CreateParameterProvider(dataSet, c.code);
        }
        catch (const std::exception& e)
        {
            // A provider that fails to build is recorded as a failure and the loop goes on, so one
            // bad code does not hide the others.
            ADD_FAILURE() << c.code << ": " << e.what();
            continue;
        }
        catch (const VException& e)
        {
            ADD_FAILURE() << c.code << ": " << std::string(e.GetDescription().begin(), e.GetDescription().end()).size();
            continue;
        }
        ASSERT_NE(provider, nullptr);
        const VDataProvider& p = *provider;
        // Applied to a reference, typeid gives the dynamic type, and the match is exact: a class
        // derived from the expected one would not pass.
        EXPECT_EQ(typeid(p), c.type) << c.code;
    }
}

TEST_F(ParameterDataTest, AFormulaIsComputedOnceAndAlwaysNarrowed)
{
    const std::size_t n = trip.frameCount;
    Fill(PIT_LEFT, [n](std::size_t i) { return i < 100 || i >= n - 50 ? 0.0 : 3.0; });
    const VParameterFunctionData data(dataSet, L"PARAMETER(PIT_LEFT)");
    ASSERT_EQ(data.GetCount(), n);
    EXPECT_EQ(data.GetY(200), 3);
    EXPECT_EQ(data.GetMinY(), 3);
    // The narrowing to frames 100 to n - 51 holds even with the option at Да, where VParameterData
    // would give the whole trip.
    const VScopedCalcOption option(L"SHOW_UNDEFINED_VALUES", L"Да");
    EXPECT_EQ(data.GetVisibleRanges(0, 0, 1e9, 0), (std::vector<std::size_t>{100, n - 51}));
    EXPECT_TRUE(data.CanSaveCSV());
    EXPECT_TRUE(data.CanSaveStatistics());
    EXPECT_FALSE(data.CanSaveSpectrum());
    // A copy: a later change of the data set does not show.
    Fill(PIT_LEFT, [](std::size_t) { return 7.0; });
    EXPECT_EQ(data.GetY(200), 3);
}

TEST_F(ParameterDataTest, AFormulaErrorLeavesTheConstructorWithTheParsersMessage)
{
    try
    {
        // The object is a temporary; only the exception from its constructor matters. The error
        // arrives as a standard exception with UTF-8 text, of which only the start is compared.
        VParameterFunctionData(dataSet, L"NO_SUCH_FUNCTION(LEVEL)");
        ADD_FAILURE() << "no error";
    }
    catch (const std::exception& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind(WStringToUtf8(L"Неизвестная функция: NO_SUCH_FUNCTION"), 0), 0u)
            << e.what();
    }
}

TEST_F(ParameterDataTest, TheFrameCursorAcceptsOnlyFramesOfTheTrip)
{
    VFrameCursor cursor(dataSet);
    EXPECT_EQ(cursor.GetCurrent(), 0u);
    EXPECT_EQ(cursor.GetFirst(), 0u);
    EXPECT_EQ(cursor.GetLast(), trip.frameCount - 1);
    cursor.SetCurrent(trip.frameCount - 1);
    EXPECT_EQ(cursor.GetCurrent(), trip.frameCount - 1);
    // The frame count is one past the last index. The cursor stays on the last frame and does not
    // throw.
    cursor.SetCurrent(trip.frameCount);
    EXPECT_EQ(cursor.GetCurrent(), trip.frameCount - 1);
    cursor.SetCurrent(7);
    EXPECT_EQ(cursor.GetCurrent(), 7u);
    // A data set without frames accepts none, instead of every index below the wrapped last one.
    VFrameCursor empty(boost::make_shared<VDataSet>());
    EXPECT_EQ(empty.GetLast(), 0u);
    empty.SetCurrent(0);
    empty.SetCurrent(5);
    EXPECT_EQ(empty.GetCurrent(), 0u);
}

} // namespace

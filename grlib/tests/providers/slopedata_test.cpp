/*
 * Checks the providers that turn slope lists into chart items: elements with their gradient or
 * radius, boundary heights, gradient changes, height differences between two lists, and the CSV
 * export. Most tests assign the lists by hand, so expected values follow from the numbers given;
 * SlopeListTripTest has the data set compute them from profile marks. The height and angle
 * providers follow a list that is replaced under them, whereas VSlopeDiffData keeps the
 * differences it found until its slope type is set again. Coordinates are in metres and heights in
 * centimetres.
 */
#include "grlib/providers/slopedata.h"

#include "baselib/core/exception.h"
#include "baselib/tests/fixtures/filebytes.h"
#include "baselib/text/strlib.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/slope.h"
#include "calclib/tests/fixtures/filesizelimit.h"
#include "grlib/tests/providers/tripdataset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// With metres along and centimetres up, the gradient in per mille is ten times the rise over the
// length: 100 cm over 200 m is 5.0. The curve flag is left at its default.
VSlope Straight(double x0, double h0, double x1, double h1)
{
    VSlope slope;
    slope.start = {x0, h0};
    slope.end = {x1, h1};
    return slope;
}

// In the cases that check a radius the centre stands straight above or below the start, so the
// radius is the difference in height: 1500000 cm reads as R=15.00, in kilometres.
VSlope Curve(double x0, double h0, double x1, double h1, double centreX, double centreHeight)
{
    VSlope slope = Straight(x0, h0, x1, h1);
    slope.curve = true;
    slope.centre = {centreX, centreHeight};
    return slope;
}

// A 2.5 km trip from 100 km (kilometres of 1000 m numbered from 101) whose lists the tests set.
class SlopeDataTest : public VTripDataSetTest
{
protected:
    void SetUp() override { Open(Spec(2500)); }

    // The list of the code holds these elements, as a computed list would.
    void SetElements(std::int32_t code, std::vector<VSlope> elements)
    {
        // Replaces the whole list of the code, so a second call within a test leaves nothing of
        // the first.
        dataSet->GetSlopeList(code).Assign(std::move(elements), trip.frameCount);
    }
};

TEST_F(SlopeDataTest, ElementsReadAsTheirGradientOrRadius)
{
    // The flags tell the shape: 0 level, 1 rising, 2 falling, 3 convex, 4 concave. A grade that
    // rounds to 0.0 counts as level: 1 cm over 1000 m is 0.01 per mille and gets 0, while 10 cm
    // over 1000 m is 0.1 and gets 2. An element of no length has no gradient to divide out and
    // reads as level too, though its height size is still 200.
    const struct
    {
        const char* what;
        VSlope slope;
        std::uint64_t flags;
        const wchar_t* label;
        double sizeX;
        double sizeY;
    } cases[] = {
        {"rising 5 per mille", Straight(100, 1000, 300, 1100), 1, L"5.0", 200, 100},
        {"falling 5 per mille", Straight(100, 1100, 300, 1000), 2, L"-5.0", 200, -100},
        {"rising 1 cm over 1000 m", Straight(0, 1000, 1000, 1001), 0, L"0.0", 1000, 1},
        {"falling 0.1 per mille, the least grade", Straight(0, 1000, 1000, 990), 2, L"-0.1", 1000, -10},
        {"of no length", Straight(500, 1000, 500, 1200), 0, L"0.0", 0, 200},
        {"convex curve, centre 15000 m below", Curve(1000, 5000, 1400, 4900, 1000, 5000 - 1500000), 3, L"R=15.00",
         400, -100},
        {"concave curve, centre 2500 m above", Curve(1000, 5000, 1400, 5100, 1000, 5000 + 250000), 4, L"R=2.50",
         400, 100},
    };
    for (const auto& c : cases)
    {
        SetElements(PROFILE_SLOPE_ELEMENT, {c.slope});
        VSlopeData data(dataSet, PROFILE_SLOPE_ELEMENT);
        ASSERT_EQ(data.GetCount(), 1u) << c.what;
        EXPECT_EQ(data.GetX(0), c.slope.start.coordinate) << c.what;
        EXPECT_EQ(data.GetY(0), c.slope.start.height) << c.what;
        EXPECT_EQ(data.GetSizeX(0), c.sizeX) << c.what;
        EXPECT_EQ(data.GetSizeY(0), c.sizeY) << c.what;
        EXPECT_EQ(data.GetFlags(0), c.flags) << c.what;
        EXPECT_EQ(data.GetLabel(0), c.label) << c.what;
        // The Y bounds are 0 whatever the heights are, so they cannot be used to find the vertical
        // extent of the profile.
        EXPECT_EQ(data.GetMinY(), 0) << c.what;
        EXPECT_EQ(data.GetMaxY(), 0) << c.what;
    }
}

TEST_F(SlopeDataTest, HeightPointsAreTheElementBoundaries)
{
    // Neighbouring elements share their boundary, so three elements give four points: the start of
    // each and then the end of the last.
    SetElements(PROFILE_SLOPE_ELEMENT, {Straight(100, 1000, 300, 1100), Straight(300, 1100, 450, 1050),
                                        Curve(450, 1050, 700, 1234.6, 450, -100000)});
    VHeightData heights(dataSet, PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(heights.GetCount(), 4u);
    // Indices past the last point answer that last point instead of throwing, as 4 and 100 show.
    // Labels are in metres with two decimals: 1234.6 cm is 12.346 m, shown as 12.35.
    const struct
    {
        std::size_t i;
        double x;
        double y;
        const wchar_t* label;
    } points[] = {{0, 100, 1000, L"10.00"}, {1, 300, 1100, L"11.00"}, {2, 450, 1050, L"10.50"},
                  {3, 700, 1234.6, L"12.35"}, {4, 700, 1234.6, L"12.35"}, {100, 700, 1234.6, L"12.35"}};
    for (const auto& p : points)
    {
        EXPECT_EQ(heights.GetX(p.i), p.x) << p.i;
        EXPECT_EQ(heights.GetY(p.i), p.y) << p.i;
        EXPECT_EQ(heights.GetLabel(p.i), p.label) << p.i;
        EXPECT_EQ(heights.GetFlags(p.i), 0u) << p.i;
        EXPECT_EQ(heights.GetSizeX(p.i), 0) << p.i;
    }
    EXPECT_EQ(heights.GetMinX(), 100);
    EXPECT_EQ(heights.GetMaxX(), 700);

    // The provider built above is used on purpose: it must show the emptied list without being
    // built again.
    SetElements(PROFILE_SLOPE_ELEMENT, {});
    EXPECT_EQ(heights.GetCount(), 0u);
    EXPECT_TRUE(heights.GetVisibleRanges(0, 1, 1000, 0).empty());
}

TEST_F(SlopeDataTest, AnglesAreTheGradientChangesAtTheBoundaries)
{
    // 2.0, -3.5, then a curve and a straight after it.
    SetElements(PROFILE_SLOPE_ELEMENT, {Straight(0, 1000, 100, 1020), Straight(100, 1020, 300, 950),
                                        Curve(300, 950, 500, 940, 400, -200000), Straight(500, 940, 600, 950)});
    VSlopeAngleData angles(dataSet, PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(angles.GetCount(), 4u);
    // Item i stands at the end of element i and is labelled with the next gradient minus its own:
    // -3.5 - 2.0 is -5.5. The label is empty where either neighbour is a curve, as for items 1 and
    // 2, and at the last element, which has no next one.
    const wchar_t* labels[] = {L"-5.5", L"", L"", L""};
    const double ends[] = {100, 300, 500, 600};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(angles.GetX(i), ends[i]) << i;
        EXPECT_EQ(angles.GetY(i), 0) << i;
        EXPECT_EQ(angles.GetLabel(i), labels[i]) << i;
    }

    SetElements(PROFILE_SLOPE_ELEMENT, {Straight(0, 1000, 100, 1020), Straight(100, 1020, 300, 950)});
    EXPECT_EQ(angles.GetLabel(0), L"-5.5");
    // Element 1 is now the last one, so its label is empty for lack of a successor and no longer
    // because of the curve.
    EXPECT_EQ(angles.GetLabel(1), L"");
}

TEST_F(SlopeDataTest, AnIndexBeyondTheElementsRaisesTheListError)
{
    SetElements(PROFILE_SLOPE_ELEMENT, {Straight(0, 1000, 100, 1020), Straight(100, 1020, 300, 950)});
    VSlopeData slopes(dataSet, PROFILE_SLOPE_ELEMENT);
    VSlopeAngleData angles(dataSet, PROFILE_SLOPE_ELEMENT);
    // The error is the list's std::out_of_range, a logic_error. Code that catches runtime_error,
    // the type VSlopeDiffData raises for a bad index, does not catch it.
    EXPECT_THROW(slopes.GetX(2), std::out_of_range);
    EXPECT_THROW(slopes.GetFlags(2), std::out_of_range);
    EXPECT_THROW(slopes.GetLabel(2), std::out_of_range);
    EXPECT_THROW(angles.GetX(2), std::out_of_range);
    EXPECT_THROW(angles.GetLabel(2), std::out_of_range);
}

TEST_F(SlopeDataTest, AnEmptyDataSetIsRefused)
{
    const boost::shared_ptr<VDataSet> none;
    // Takes a callable because the constructor itself has to throw; the four providers then share
    // one check of the message's prefix.
    const auto refused = [](const auto& make) {
        try
        {
            make();
            ADD_FAILURE() << "no error";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_EQ(std::string(e.what()).rfind("Null pointer [", 0), 0u) << e.what();
        }
    };
    refused([&] { VHeightData data(none, PROFILE_SLOPE_ELEMENT); });
    refused([&] { VSlopeData data(none, PROFILE_SLOPE_ELEMENT); });
    refused([&] { VSlopeAngleData data(none, PROFILE_SLOPE_ELEMENT); });
    refused([&] { VSlopeDiffData data(none, PROFILE_SLOPE_ELEMENT); });
}

// Profile marks at 100.3 km, 101.5 km and 102.2 km: one list per element of two elements, a
// kilometre list of three.
class SlopeListTripTest : public VTripDataSetTest
{
protected:
    void SetUp() override
    {
        VSyntheticTripSpec spec = Spec(2500);
        spec.profileMarks = {{100300, 1000, false}, {101500, 1300, false}, {102200, 1230, false}};
        Open(spec);
    }
};

TEST_F(SlopeListTripTest, SetSlopeTypeSwitchesTheListInPlace)
{
    VSlopeData slopes(dataSet, PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(slopes.GetCount(), 2u);
    EXPECT_EQ(slopes.GetSlopeType(), PROFILE_SLOPE_ELEMENT);
    EXPECT_EQ(slopes.GetX(0), 100300);
    // From the marks: 300 cm over 1200 m is 2.5 per mille, and -70 cm over 700 m is -1.0.
    EXPECT_EQ(slopes.GetLabel(0), L"2.5");
    EXPECT_EQ(slopes.GetLabel(1), L"-1.0");

    // The switch goes through the base class, and the same provider object must then show the
    // other list.
    VSlopeParameterType& type = slopes;
    type.SetSlopeType(PROFILE_SLOPE_KM);
    EXPECT_EQ(slopes.GetSlopeType(), PROFILE_SLOPE_KM);
    ASSERT_EQ(slopes.GetCount(), 3u);
    // The kilometre list covers the whole trip and not just the stretch between the marks, so it
    // starts at 100000 and its last element is cut to 499.75 m.
    const double starts[] = {100000, 101000, 102000};
    // the last frame lies at 102499.75 m
    const double ends[] = {101000, 102000, 102499.75};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(slopes.GetX(i), starts[i]) << i;
        EXPECT_EQ(slopes.GetSizeX(i), ends[i] - starts[i]) << i;
    }

    // Any other code shows the list per element.
    type.SetSlopeType(PROFILE);
    // The code is reported back as it was set, even though the list shown is the one per element.
    EXPECT_EQ(slopes.GetSlopeType(), PROFILE);
    EXPECT_EQ(slopes.GetCount(), 2u);
}

TEST_F(SlopeListTripTest, DifferencesLieWhereBothListsReach)
{
    // Two elements have four ends, but the inner one is shared, and an x is listed once: three
    // differences.
    VSlopeDiffData itself(dataSet, PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(itself.GetCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(itself.GetY(i), 0) << i;

    // The kilometre ends 101 and 102 km inside the marks, the marks inside the kilometres; not
    // the trip's ends, which the marks do not reach.
    VSlopeDiffData kilometres(dataSet, PROFILE_SLOPE_KM);
    // The ends of both lists come merged in ascending order: 101000, a kilometre end, falls
    // between the marks at 100300 and 101500.
    const double xs[] = {100300, 101000, 101500, 102000, 102200};
    ASSERT_EQ(kilometres.GetCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(kilometres.GetX(i), xs[i]) << i;
}

TEST_F(SlopeListTripTest, ARecomputedProfileShowsAtOnce)
{
    VHeightData heights(dataSet, PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(heights.GetCount(), 3u);
    VProfileMarkList& marks = dataSet->GetProfileMarks();
    // This changes the mark in memory; the slope lists take it up through RecalcProfile. The
    // provider was built before that and still has to show the new height.
    marks.GetItem(1).height = 1400;
    ASSERT_TRUE(dataSet->RecalcProfile()) << WStringToUtf8(dataSet->GetLastError());
    EXPECT_EQ(heights.GetY(1), 1400);
    EXPECT_EQ(heights.GetLabel(1), L"14.00");
}

// In these tests the list per element is the one subtracted from, and the list of the provider's
// code is the one subtracted.
class SlopeDiffDataTest : public SlopeDataTest
{
};

TEST_F(SlopeDiffDataTest, DifferencesAtTheEndsOfEitherListTheOtherCovers)
{
    // Per element: 0..100 m rising 0 to 50 cm, 100..200 m to 100 cm. Chosen: 50..250 m rising
    // 1 cm a metre from 10 cm.
    SetElements(PROFILE_SLOPE_ELEMENT, {Straight(0, 0, 100, 50), Straight(100, 50, 200, 100)});
    SetElements(PROFILE_SLOPE_KM, {Straight(50, 10, 250, 210)});
    VSlopeDiffData diff(dataSet, PROFILE_SLOPE_KM);
    // 50: a chosen end, 25 - 10; 100 and 200: ends per element, 50 - 60 and 100 - 160; 0 and 250
    // lie outside the other list.
    const struct
    {
        double x;
        double difference;
        const wchar_t* label;
    } expected[] = {{50, 15, L"15"}, {100, -10, L"-10"}, {200, -60, L"-60"}};
    ASSERT_EQ(diff.GetCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(diff.GetX(i), expected[i].x) << i;
        EXPECT_DOUBLE_EQ(diff.GetY(i), expected[i].difference) << i;
        EXPECT_EQ(diff.GetLabel(i), expected[i].label) << i;
        EXPECT_EQ(diff.GetFlags(i), 0u) << i;
    }
    EXPECT_EQ(diff.GetMinX(), 50);
    EXPECT_EQ(diff.GetMaxX(), 200);
    // The Y bounds stay 0 although the differences run from -60 to 15.
    EXPECT_EQ(diff.GetMinY(), 0);
    EXPECT_EQ(diff.GetMaxY(), 0);

    // The differences stay as found until the list is switched: against itself, none.
    SetElements(PROFILE_SLOPE_KM, {});
    EXPECT_EQ(diff.GetCount(), 3u);
    diff.SetSlopeType(PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(diff.GetCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        // A list covers its own ends, so 0, 100 and 200 all count now, with the shared 100 listed
        // once.
        EXPECT_EQ(diff.GetX(i), 100.0 * static_cast<double>(i)) << i;
        EXPECT_EQ(diff.GetY(i), 0) << i;
        EXPECT_EQ(diff.GetLabel(i), L"0") << i;
    }
}

TEST_F(SlopeDiffDataTest, TheFirstDifferenceFoundAtAnXIsKept)
{
    // Both lists jump at 100 m: per element from 50 to 70 cm, the chosen one from 100 to 120 cm.
    // There a list answers the height of its later element once the earlier one was found.
    SetElements(PROFILE_SLOPE_ELEMENT, {Straight(0, 0, 100, 50), Straight(100, 70, 200, 100)});
    SetElements(PROFILE_SLOPE_KM, {Straight(0, 0, 100, 100), Straight(100, 120, 200, 200)});
    VSlopeDiffData diff(dataSet, PROFILE_SLOPE_KM);
    // 100 m is found first as the end of the chosen list's first element: 70 - 100. Its other
    // differences there (70 - 120 as the chosen list's next start, and those of the two ends per
    // element) are dropped.
    ASSERT_EQ(diff.GetCount(), 3u);
    // Both lists start at 0 cm and end at 100 and 200 cm, hence 0 and -100 at the outer points.
    // The inner point alone depends on the order of the search.
    EXPECT_EQ(diff.GetY(0), 0);
    EXPECT_EQ(diff.GetX(1), 100);
    EXPECT_EQ(diff.GetY(1), -30);
    EXPECT_EQ(diff.GetY(2), -100);
}

TEST_F(SlopeDiffDataTest, AnIndexBeyondTheDifferencesIsOutOfBounds)
{
    SetElements(PROFILE_SLOPE_ELEMENT, {Straight(0, 0, 100, 50)});
    VSlopeDiffData diff(dataSet, PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(diff.GetCount(), 2u);
    // The first index past the end, and one far beyond it.
    for (std::size_t i : {std::size_t{2}, std::size_t{1000}})
    {
        // Pointers to members let GetX and GetY run through the same check.
        for (const auto& read : {&VSlopeDiffData::GetX, &VSlopeDiffData::GetY})
        {
            try
            {
                (diff.*read)(i);
                ADD_FAILURE() << "no error at " << i;
            }
            catch (const std::runtime_error& e)
            {
                EXPECT_EQ(std::string(e.what()).rfind("Out of bounds [", 0), 0u) << e.what();
            }
        }
    }
    EXPECT_THROW(diff.GetLabel(2), std::runtime_error);
}

TEST_F(SlopeDiffDataTest, ALongListReadsEveryDifferenceInOrder)
{
    // 2000 elements of 1 m, alternately rising and falling 1 cm; the chosen list is 1000 elements
    // of 2 m on the same points but level.
    std::vector<VSlope> elements;
    std::vector<VSlope> chosen;
    for (int i = 0; i < 2000; ++i)
        elements.push_back(Straight(i, i % 2, i + 1, (i + 1) % 2));
    // Each level element spans two of the others, so its ends fall on even metres.
    for (int i = 0; i < 2000; i += 2)
        chosen.push_back(Straight(i, 0, i + 2, 0));
    SetElements(PROFILE_SLOPE_ELEMENT, std::move(elements));
    SetElements(PROFILE_SLOPE_KM, std::move(chosen));
    VSlopeDiffData diff(dataSet, PROFILE_SLOPE_KM);
    // 2000 adjoining elements have 2001 distinct boundaries. The ends of the chosen list coincide
    // with the even ones and must add nothing.
    ASSERT_EQ(diff.GetCount(), 2001u);
    for (std::size_t i = 0; i < diff.GetCount(); ++i)
    {
        // ASSERT stops at the first wrong item, so one slip in the order does not print two
        // thousand failures.
        ASSERT_EQ(diff.GetX(i), static_cast<double>(i));
        // At odd metres the element list stands 1 cm above the level chosen list.
        ASSERT_EQ(diff.GetY(i), static_cast<double>(i % 2)) << i;
    }
}

class SlopeCsvTest : public SlopeDataTest
{
protected:
    std::wstring Path(const char* name) const { return (folder / name).wstring(); }
};

// Held as CP1251 bytes because the file is compared byte for byte. It names the ten columns and
// ends in a bare line feed.
const std::string CSV_HEADER = WStringToCp1251(
    L"Начало (м), Км, м, Профиль (см), Конец (м), Км, м, Профиль (см), Уклон/Радиус, Длина (м)\n");

TEST_F(SlopeCsvTest, WritesTheHeaderAndTenFieldsPerElementOfTheInterval)
{
    SetElements(PROFILE_SLOPE_ELEMENT,
                {Straight(100100, 1000, 100300, 1100), Straight(100300, 1100, 101250.25, 1234.5678901234),
                 Curve(101250.25, 1234.5678901234, 101449.6, 1200, 101250.25, 1234.5678901234 - 1500000)});
    VSlopeData slopes(dataSet, PROFILE_SLOPE_ELEMENT);
    EXPECT_TRUE(slopes.CanSaveCSV());
    // The interval is open at 100100 and closed at 101250.25 and is matched against the start of
    // an element: the first element drops out, and the third is written whole although it runs on
    // to 101449.6.
    slopes.SaveCSV(Path("slopes.csv"), VInterval(100100, 101250.25, false, true));
    // Lengths are written as whole metres, 950.25 as 950 and 199.35 as 199, and heights with
    // twelve significant digits. The metre within the kilometre passes through single precision,
    // which is why 449.6 appears as 449.600006104. Kilometres are numbered from one, so 101250.25
    // is metre 250.25 of kilometre 102.
    EXPECT_EQ(ReadBytes(folder / "slopes.csv"),
              CSV_HEADER + "100300, 101, 300, 1100, 101250.25, 102, 250.25, 1234.56789012, 1.4, 950\n"
                           "101250.25, 102, 250.25, 1234.56789012, 101449.6, 102, 449.600006104, 1200, R=15.00, "
                           "199\n");
}

TEST_F(SlopeCsvTest, AnIntervalWithoutElementsWritesTheHeaderAlone)
{
    SetElements(PROFILE_SLOPE_ELEMENT, {Straight(100100, 1000, 100300, 1100)});
    VSlopeData slopes(dataSet, PROFILE_SLOPE_ELEMENT);
    // The interval overlaps the element, which runs from 100100 to 100300, but does not hold its
    // start, so no row is written.
    slopes.SaveCSV(Path("none.csv"), VInterval(100200, 100400, true, true));
    EXPECT_EQ(ReadBytes(folder / "none.csv"), CSV_HEADER);
}

TEST_F(SlopeCsvTest, AFileThatCannotBeWrittenFailsAndKeepsTheOldOne)
{
    SetElements(PROFILE_SLOPE_ELEMENT, {Straight(100100, 1000, 100300, 1100)});
    VSlopeData slopes(dataSet, PROFILE_SLOPE_ELEMENT);
    const std::wstring missing = (folder / "no folder" / "slopes.csv").wstring();
    try
    {
        slopes.SaveCSV(missing, VInterval::All());
        ADD_FAILURE() << "no error";
    }
    catch (const VSimpleException& e)
    {
        EXPECT_EQ(e.GetMessage(), L"Не удалось открыть файл для записи");
        EXPECT_EQ(e.GetDetails(), missing);
    }
    // A missing folder is an error; the export must not create it.
    EXPECT_FALSE(std::filesystem::exists(folder / "no folder"));

    {
        // The inner scope closes the stream, so the old content is on disk before the export
        // starts.
        std::ofstream old(folder / "kept.csv");
        old << "old";
    }
    {
        // A disk that fills up after a few bytes.
        VFileSizeLimit limit(16);
        // Sixteen bytes are less than the header alone, so writing must fail. The old file has to
        // survive that, which it would not if the export wrote straight over it.
        EXPECT_THROW(slopes.SaveCSV(Path("kept.csv"), VInterval::All()), VSimpleException);
    }
    // Read after the limit's scope has ended.
    EXPECT_EQ(ReadBytes(folder / "kept.csv"), "old");
}

} // namespace

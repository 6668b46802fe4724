/*
 * Checks what the data set derives from profile marks on a synthetic trip: the slope elements, the
 * ideal profile built on them and the deviation of the measured profile from it. The tests open a
 * trip, load or recalculate the derived codes through the shared data set, and compare the lists
 * and values it then holds. The later tests move marks, by hand, through a fit of one mark or by
 * optimization, and check that the results follow.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/profile/profilemarkfit.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A noise-free trip of 2000 m from 100 km whose gradient is a 4 per mille wave, with profile marks.
class DerivedProfileTest : public VProcessingTest
{
protected:
    static constexpr double START = 100000;

    void Open(const std::vector<VSyntheticProfileMark>& marks)
    {
        VSyntheticTripSpec spec = DefaultSpec();
        spec.length = 2000;
        spec.noiseScale = 0;
        spec.codes.push_back(GRADIENT);
        spec.profileMarks = marks;
        OpenTrip(spec);
        // The parameter-like local hides the member here; the tests later ask the member for the
        // height at a coordinate.
        this->spec = spec;
    }
    VSyntheticProfileMark OnProfile(double x, bool curve = false) const
    {
        return {START + x, static_cast<float>(spec.ProfileHeight(START + x)), curve};
    }
    std::vector<VSyntheticProfileMark> FiveMarks() const
    {
        // Frames are 0.25 m apart, so 1999.75 is the last frame of 2000 m. Five marks from end to
        // end give four elements.
        return {OnProfile(0), OnProfile(450), OnProfile(900, true), OnProfile(1400), OnProfile(1999.75)};
    }
    // The values of a float parameter as they are now.
    std::vector<float> Values(std::int32_t code)
    {
        // The copy matters: a later recalculation may write into the parameter, and the saved
        // values must not follow it.
        const std::span<const float> values = dataSet->GetParameter(code).GetValues();
        return {values.begin(), values.end()};
    }

    VSyntheticTripSpec spec;
    // As a member it is in place before a test body opens its trip, and lasts as long as the
    // fixture.
    VScopedCalcOption gnss{L"USE_GNSS_ALTITUDE", L"Нет"};
};

TEST_F(DerivedProfileTest, ElementSlopesIdealProfileAndDeviation)
{
    Open(FiveMarks());
    // Loading the last code of the chain is enough: the marks, the profile, the elements and the
    // ideal profile come with it.
    ASSERT_TRUE(dataSet->Load(DIFF_PROFILE)) << dataSet->GetLastError();
    for (std::int32_t code : {PROFILE, PROF_MARKS, PROFILE_SLOPE_ELEMENT, APROX_PROFILE})
        EXPECT_TRUE(dataSet->IsLoaded(code)) << code;
    const VSlopeList& slopes = dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT);
    ASSERT_EQ(slopes.GetCount(), 4u);
    EXPECT_EQ(slopes.GetItem(1).startIndex, trip.FrameAt(START + 450));
    // An element starts at its mark's height rounded to a whole number, halves upwards: 12.4 gives
    // 12 and 12.5 gives 13.
    EXPECT_DOUBLE_EQ(slopes.GetItem(1).start.height, std::floor(spec.ProfileHeight(START + 450) + 0.5));
    // The curve flag of a mark applies to the element that starts there: mark 2, at 900 m, makes
    // the element up to 1400 m a curve.
    EXPECT_TRUE(slopes.GetItem(2).IsCurve());
    EXPECT_GT(slopes.GetItem(2).GetRadius(), 0);

    const VParameter& ideal = dataSet->GetParameter(APROX_PROFILE);
    const VParameter& deviation = dataSet->GetParameter(DIFF_PROFILE);
    const VParameter& profile = dataSet->GetParameter(PROFILE);
    const std::size_t middle = trip.FrameAt(START + 200);
    EXPECT_FLOAT_EQ(ideal.GetItem(middle), slopes.GetHeight(trip.CoordinateOf(middle)));
    // Positive where the measured profile lies above the ideal one; a difference of 0.5 is stored
    // as 5.
    EXPECT_FLOAT_EQ(deviation.GetItem(middle), (profile.GetItem(middle) - ideal.GetItem(middle)) * 10);
    // the vertical curve follows the measured profile closely, better than the straights
    const std::size_t onCurve = trip.FrameAt(START + 1150);
    // 1150 m is the middle of the curve from 900 to 1400 m, 675 m the middle of the straight from
    // 450 to 900 m.
    EXPECT_LT(std::fabs(deviation.GetItem(onCurve)), std::fabs(deviation.GetItem(trip.FrameAt(START + 675))));

    // the other cuts
    ASSERT_TRUE(dataSet->Load(PROFILE_SLOPE_KM)) << dataSet->GetLastError();
    // The 2000 m start on a whole kilometre, so they make exactly two.
    EXPECT_EQ(dataSet->GetSlopeList(PROFILE_SLOPE_KM).GetCount(), 2u);
    ASSERT_TRUE(dataSet->Load(PROFILE_SLOPE_FICTION)) << dataSet->GetLastError();
    const VSlopeList& chain = dataSet->GetSlopeList(PROFILE_SLOPE_FICTION);
    // One element fewer than between the marks: the first runs on to 900 m, past the mark at 450
    // m, and the curve stays an element of its own.
    ASSERT_EQ(chain.GetCount(), 3u);
    EXPECT_TRUE(chain.GetItem(1).IsCurve());
    EXPECT_EQ(chain.GetItem(0).endIndex, trip.FrameAt(START + 900));

    const std::set<std::int32_t> dropped = dataSet->Unload(PROFILE_SLOPE_ELEMENT);
    EXPECT_EQ(dropped.count(PROFILE_SLOPE_ELEMENT), 1u);
    // The reference was taken before the unload: the list is emptied in place, not replaced.
    EXPECT_EQ(slopes.GetCount(), 0u);
    EXPECT_FALSE(slopes.IsLoaded());
}

TEST_F(DerivedProfileTest, MarkBasedCodesNeedTheMarks)
{
    Open({});
    EXPECT_FALSE(dataSet->Load(PROFILE_SLOPE_FICTION));
    // A find result of 0 means that the message begins with this text; what follows it is left
    // open.
    EXPECT_EQ(dataSet->GetLastError().find(L"Не загружен параметр: "), 0u);
    EXPECT_FALSE(dataSet->IsLoaded(PROFILE_SLOPE_FICTION));
    EXPECT_FALSE(dataSet->Load(APROX_PROFILE));
    EXPECT_FALSE(dataSet->Load(DIFF_PROFILE));
    // the kms need no marks
    EXPECT_TRUE(dataSet->Load(PROFILE_SLOPE_KM)) << dataSet->GetLastError();
}

TEST_F(DerivedProfileTest, LocalRecalculationEqualsTheWholeOne)
{
    Open(FiveMarks());
    ASSERT_TRUE(dataSet->Load(DIFF_PROFILE)) << dataSet->GetLastError();
    VProfileMark& mark = dataSet->GetProfileMarks().GetItem(3);
    // 120 frames are 30 m, so the mark goes from 1400 to 1370 m and stays beyond its neighbour at
    // 900 m. Frame, coordinate and height have to move together, or the mark would describe two
    // places at once.
    mark.frameIndex -= 120;
    mark.coordinate = dataSet->GetAbsCoord().GetItem(mark.frameIndex);
    mark.height = dataSet->GetParameter(PROFILE).GetItem(mark.frameIndex);
    ASSERT_TRUE(dataSet->RecalcProfileElements(3)) << dataSet->GetLastError();
    EXPECT_EQ(dataSet->GetSlopeList(PROFILE_SLOPE_ELEMENT).GetItem(3).startIndex, mark.frameIndex);
    // Saved before the whole recalculation overwrites them. The comparison is exact, so both ways
    // must arrive at the same floats.
    const std::vector<float> ideal = Values(APROX_PROFILE);
    const std::vector<float> deviation = Values(DIFF_PROFILE);
    ASSERT_TRUE(dataSet->RecalcProfile()) << dataSet->GetLastError();
    EXPECT_EQ(Values(APROX_PROFILE), ideal);
    EXPECT_EQ(Values(DIFF_PROFILE), deviation);
    EXPECT_TRUE(dataSet->IsLoaded(APROX_PROFILE));
    EXPECT_TRUE(dataSet->IsLoaded(DIFF_PROFILE));

    // what was not computed yet is computed whole
    dataSet->Unload(APROX_PROFILE);
    dataSet->Unload(DIFF_PROFILE);
    ASSERT_TRUE(dataSet->RecalcProfileElements(3)) << dataSet->GetLastError();
    // The comparison covers the whole trip, including the elements that mark 3 does not touch.
    EXPECT_EQ(Values(APROX_PROFILE), ideal);
    EXPECT_EQ(Values(DIFF_PROFILE), deviation);
}

TEST_F(DerivedProfileTest, MarkFitStaysBetweenItsNeighbours)
{
    Open(FiveMarks());
    ASSERT_TRUE(dataSet->Load(DIFF_PROFILE)) << dataSet->GetLastError();
    VProfileMarkList& marks = dataSet->GetProfileMarks();
    // A fit needs a neighbour on either side, so the first mark, the last one and an index past
    // the end are all refused.
    for (std::size_t k : {std::size_t{0}, marks.GetCount() - 1, marks.GetCount()})
    {
        const std::string text = ErrorText([&] { const VProfileMarkFit refused(k, dataSet); });
        EXPECT_EQ(text, "Out of bounds") << k;
    }
    try
    {
        const VProfileMarkFit refused(0, dataSet);
        ADD_FAILURE() << "the first mark was taken";
    }
    catch (const std::runtime_error& e)
    {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test; the line number after the colon stays free.
        EXPECT_EQ(std::string(e.what()).rfind("Out of bounds [profilemarkfit.cpp:", 0), 0u) << e.what();
    }

    VProfileMarkFit fit(2, dataSet);
    const std::uint64_t frame = marks.GetItem(2).frameIndex;
    EXPECT_EQ(fit.GetPosition(), VSearchPoint{static_cast<double>(frame)});
    const double value = fit.GetValue();
    EXPECT_GT(value, 0);
    for (std::size_t neighbour : {1, 3})
    {
        // The limits are exclusive: a neighbour's own frame is already refused, and the mark and
        // its value stay as they were. Two marks on one frame would enclose an element of no
        // length.
        fit.Evaluate({static_cast<double>(marks.GetItem(neighbour).frameIndex)});
        EXPECT_EQ(marks.GetItem(2).frameIndex, frame);
        EXPECT_EQ(fit.GetValue(), value);
    }
    // a move takes the frame's coordinate and profile height, and back again the value remembered
    fit.Evaluate({static_cast<double>(frame) + 40.6});
    // The fraction is cut off, not rounded: 40.6 moves the mark by 40 frames, which is 10 m.
    EXPECT_EQ(marks.GetItem(2).frameIndex, frame + 40);
    EXPECT_EQ(marks.GetItem(2).coordinate, dataSet->GetAbsCoord().GetItem(frame + 40));
    EXPECT_FLOAT_EQ(marks.GetItem(2).height, dataSet->GetParameter(PROFILE).GetItem(frame + 40));
    EXPECT_NE(fit.GetValue(), value);
    fit.Evaluate({static_cast<double>(frame)});
    EXPECT_EQ(fit.GetValue(), value);
}

TEST_F(DerivedProfileTest, OptimizationFindsTheBreak)
{
    // a summit at 1000 m: +5 per mille up to it, -5 after
    Open({});
    ASSERT_TRUE(dataSet->Load(GRADIENT));
    // Must come before PROFILE is loaded, as the height is derived from the gradient and would
    // otherwise still show the wave.
    Fill(GRADIENT, [this](std::size_t i) { return trip.CoordinateOf(i) < START + 1000 ? 5.0 : -5.0; });
    ASSERT_TRUE(dataSet->Load(PROFILE)) << dataSet->GetLastError();
    const VParameter& profile = dataSet->GetParameter(PROFILE);
    std::vector<VProfileMark> marks;
    for (double x : {0.0, 820.0, 1999.75})
    {
        const std::size_t frame = trip.FrameAt(START + x);
        marks.push_back({frame, trip.CoordinateOf(frame), profile.GetItem(frame), false});
    }
    dataSet->GetProfileMarks().Assign(marks, trip.frameCount);
    // The marks were assigned by hand, so the data set has to be told that they are there; without
    // them DIFF_PROFILE does not load.
    dataSet->SetLoaded(PROF_MARKS);
    ASSERT_TRUE(dataSet->Load(DIFF_PROFILE)) << dataSet->GetLastError();
    // With 0 given as the mean, the spread is taken about the ideal profile itself, so a constant
    // offset counts as an error too.
    const double before = dataSet->GetParameter(DIFF_PROFILE).GetStdDev(0, trip.frameCount - 1, 0);

    // Of the three marks only the middle one has two neighbours, so it is the one that can move.
    OptimizeProfileMarks(dataSet, nullptr);
    const VProfileMark& moved = dataSet->GetProfileMarks().GetItem(1);
    // The way from 820 to 1000 m is 720 frames; the mark must end within 4 frames, or 1 m, of the
    // summit.
    EXPECT_NEAR(static_cast<double>(moved.frameIndex), static_cast<double>(trip.FrameAt(START + 1000)), 4);
    EXPECT_TRUE(dataSet->IsChanged(PROF_MARKS));
    EXPECT_LT(dataSet->GetParameter(DIFF_PROFILE).GetStdDev(0, trip.frameCount - 1, 0), before / 10);
    // the results follow the mark where it stayed
    const std::vector<float> ideal = Values(APROX_PROFILE);
    // Results left over from some other trial position would differ from this recalculation.
    ASSERT_TRUE(dataSet->RecalcProfile());
    EXPECT_EQ(Values(APROX_PROFILE), ideal);
}

} // namespace

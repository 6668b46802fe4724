/*
 * Tests the zero line of the level, the deviation of the level from it, and the reading of profile
 * marks, on a synthetic trip. The fixture writes the curve marks and the profile marks into the
 * blocks of the trip, so the tests load them as from a recorded one. The deviation is reached in
 * two ways: Load brings in what it needs by itself, while CalcDiffLevel works only on what is
 * already loaded and can limit itself to the active curve.
 */
#include "calclib/curves/curvelist.h"
#include "calclib/dataset/dataset.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/tests/processing/processingfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A trip with one right-hand curve of 120 mm elevation marked in block 15, and profile marks.
class DerivedLevelTest : public VProcessingTest
{
protected:
    void SetUp() override
    {
        VProcessingTest::SetUp();
        VSyntheticTripSpec spec = DefaultSpec();
        spec.curves.push_back({100010, 30, 100, 30, 800, 120, 0});
        spec.curveMarkBlocks = {VCurveList::CURVE_MARKS_BLOCK};
        // Two records of 64 bytes each. The frame, the kind and the height take the first 12
        // bytes, and the rest stays zero.
        std::string marks(128, '\0');
        const std::uint32_t frames[] = {40, 900};
        const std::int32_t kinds[] = {1, 2};
        const float heights[] = {150.5f, 149.0f};
        for (std::size_t i = 0; i < 2; ++i)
        {
            // The buffer holds plain characters, so the fields are copied bytewise at their
            // offsets 0, 4 and 8.
            std::memcpy(marks.data() + 64 * i, &frames[i], 4);
            std::memcpy(marks.data() + 64 * i + 4, &kinds[i], 4);
            std::memcpy(marks.data() + 64 * i + 8, &heights[i], 4);
        }
        // The record size, the record count and the bytes have to agree: 64 * 2 = 128.
        spec.recordBlocks[17] = {64, 2, marks};
        OpenTrip(spec);
    }
};

TEST_F(DerivedLevelTest, ZeroLineAndDeviationFollowTheCurveMarks)
{
    ASSERT_TRUE(dataSet->Load(LEVEL_ZLINE)) << dataSet->GetLastError();
    ASSERT_TRUE(dataSet->Load(DIFF_LEVEL)) << dataSet->GetLastError();
    const VSyntheticCurvePlace& place = trip.curves.at(0);
    const VParameter& line = dataSet->GetParameter(LEVEL_ZLINE);
    const VParameter& deviation = dataSet->GetParameter(DIFF_LEVEL);
    const VParameter& level = dataSet->GetParameter(LEVEL);
    ASSERT_EQ(line.GetCount(), trip.frameCount);
    ASSERT_EQ(deviation.GetCount(), trip.frameCount);
    // The line is 0 up to the curve and returns to 0 behind it; in the middle of the circular part
    // it equals the full elevation.
    EXPECT_EQ(line.GetItem(place.start - 1), 0);
    EXPECT_FLOAT_EQ(line.GetItem((place.bodyFirst + place.bodyLast) / 2), 120);
    EXPECT_EQ(line.GetItem(trip.frameCount - 1), 0);
    // Outside the curve the zero line is 0, so the deviation is the level itself and is compared
    // exactly.
    for (std::size_t frame : {std::size_t{0}, place.start - 1, place.end + 1, trip.frameCount - 1})
        EXPECT_EQ(deviation.GetItem(frame), level.GetItem(frame)) << frame;
    const std::size_t middle = (place.bodyFirst + place.bodyLast) / 2;
    // Inside the curve the elevation is taken off: a level of 123 mm would leave a deviation of 3
    // mm.
    EXPECT_FLOAT_EQ(deviation.GetItem(middle), level.GetItem(middle) - 120);
    // the trip has no model curves
    EXPECT_FALSE(dataSet->Load(DIFF_LEVEL_MODEL));
}

TEST_F(DerivedLevelTest, CalcDiffLevelFollowsTheActiveCurve)
{
    // Nothing is read for it: without LEVEL the deviation stays unbuilt.
    ASSERT_TRUE(dataSet->Load(CURVE_MARKS)) << dataSet->GetLastError();
    // Only the curve marks are present. The call has to fail without loading LEVEL by itself and
    // without leaving a partly filled channel behind.
    EXPECT_FALSE(dataSet->CalcDiffLevel(false));
    EXPECT_NE(dataSet->GetLastError().find(L"Необходимый параметр не загружен"), std::wstring::npos);
    EXPECT_FALSE(dataSet->IsLoaded(LEVEL));
    EXPECT_FALSE(dataSet->IsLoaded(DIFF_LEVEL));
    EXPECT_EQ(dataSet->GetParameter(DIFF_LEVEL).GetCount(), 0u);
    EXPECT_FALSE(dataSet->CalcDiffLevel(true));

    ASSERT_TRUE(dataSet->Load(LEVEL)) << dataSet->GetLastError();
    ASSERT_TRUE(dataSet->CalcDiffLevel(false)) << dataSet->GetLastError();
    ASSERT_TRUE(dataSet->IsLoaded(DIFF_LEVEL));
    // Computing the deviation does not count as changing it.
    EXPECT_FALSE(dataSet->IsChanged(DIFF_LEVEL));
    // Not const, because the test overwrites the samples below. The reference is used across the
    // later calculations, so they have to refill this same object.
    VParameter& deviation = dataSet->GetParameter(DIFF_LEVEL);
    const VParameter& level = dataSet->GetParameter(LEVEL);
    ASSERT_EQ(deviation.GetCount(), trip.frameCount);
    const VSyntheticCurvePlace& place = trip.curves.at(0);
    const std::size_t middle = (place.bodyFirst + place.bodyLast) / 2;
    EXPECT_FLOAT_EQ(deviation.GetItem(middle), level.GetItem(middle) - 120);
    EXPECT_EQ(deviation.GetItem(0), level.GetItem(0));

    // With a curve active only the frames of its level marks are computed again; with none, all.
    VCurveList& curves = dataSet->GetCurveList(CURVE_MARKS);
    const VCurve& curve = curves.GetItem(0);
    // With two marks or more, the first and the last one bound a real range of frames.
    ASSERT_GT(curve.GetLevelMarkCount(), 1u);
    const std::size_t first = curve.GetLevelMark(0).index;
    const std::size_t last = curve.GetLevelMark(curve.GetLevelMarkCount() - 1).index;
    // Fills the channel with a value the calculation is not expected to give, so a frame that
    // still holds 999 was not computed again.
    const auto spoil = [&deviation] {
        for (std::size_t i = 0; i < deviation.GetCount(); ++i)
            deviation.GetItem(i) = 999;
    };
    spoil();
    curves.SetActiveCurve(0);
    ASSERT_EQ(curves.GetActiveCurve(), 0);
    ASSERT_TRUE(dataSet->CalcDiffLevel(false));
    // The frames next to the marked range on either side show that the limits are exact: first - 1
    // and last + 1 are left alone, while first and last are computed.
    for (std::size_t frame : {std::size_t{0}, first - 1, last + 1, trip.frameCount - 1})
        EXPECT_EQ(deviation.GetItem(frame), 999) << frame;
    for (std::size_t frame : {first, middle, last})
        EXPECT_NE(deviation.GetItem(frame), 999) << frame;
    EXPECT_FLOAT_EQ(deviation.GetItem(middle), level.GetItem(middle) - 120);

    // Spoiled again, so that the frames computed in the previous step cannot pass for the result
    // of the next one.
    spoil();
    // Applying the curve also ends its active state, which the index -1 shows, and the next
    // calculation covers the whole trip.
    curves.ApplyActiveCurve();
    ASSERT_EQ(curves.GetActiveCurve(), -1);
    ASSERT_TRUE(dataSet->CalcDiffLevel(false));
    for (std::size_t frame : {std::size_t{0}, first, middle, last, trip.frameCount - 1})
        EXPECT_NE(deviation.GetItem(frame), 999) << frame;
    EXPECT_EQ(deviation.GetItem(trip.frameCount - 1), level.GetItem(trip.frameCount - 1));
}

TEST_F(DerivedLevelTest, ProfileMarksComeFromBlock17)
{
    ASSERT_TRUE(dataSet->Load(PROF_MARKS)) << dataSet->GetLastError();
    const VProfileMarkList& marks = dataSet->GetProfileMarks();
    ASSERT_EQ(marks.GetCount(), 2u);
    EXPECT_EQ(marks.GetItem(1).frameIndex, 900u);
    // The second record was written with kind 2, which is read back as a curve mark.
    EXPECT_TRUE(marks.GetItem(1).curve);
    EXPECT_FLOAT_EQ(marks.GetItem(0).height, 150.5);
    // The record carries only a frame index, so the coordinate has to come from the trip: that of
    // frame 40 for the first mark.
    EXPECT_DOUBLE_EQ(marks.GetItem(0).coordinate, trip.CoordinateOf(40));
}

} // namespace

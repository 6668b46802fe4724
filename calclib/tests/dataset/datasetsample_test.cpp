/*
 * Writes a synthetic trip file, opens it as a data set and checks how single-frame samples are
 * copied into a checker field and a status word. The fixture loads gauge and level from a trip
 * with known corrupt ranges, and the tests compare each sample with the data set's own parameter
 * or with fixed values. The float and double samplers leave the field alone when the code is not
 * loaded, while the gap sampler overwrites it. In each of them the status bit follows the corrupt
 * state the field ends up with.
 */
#include "calclib/dataset/dataset.h"
#include "calclib/derived/constparamchecker.h"
#include "calclib/parameters/parametercodes.h"
#include "calclib/synthetic/synthetictrip.h"
#include "t6flib/tests/datafile/testfolder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class DataSetSampleTest : public VTestFolder
{
protected:
    // The typical trip without noise as a station trip (it opens without an a-priori block), with
    // its gauge and level loaded: both hold a corrupt range with the stuck value of the frame
    // before it.
    void SetUp() override
    {
        VTestFolder::SetUp();
        // Read before anything that can fail, because TearDown writes this value back even when an
        // assertion here ends the set-up early.
        savedLimit = VConstParamLimit::Get();
        VSyntheticTripSpec spec = VSyntheticTripSpec::Typical(2500, 3);
        spec.noiseScale = 0;
        spec.header.directionCode = 0;
        spec.header.stationCode = 77;
        trip = WriteSyntheticTrip(Path("trip.t6f"), spec);
        dataSet.Open(VFileName(trip.fileName), 1);
        ASSERT_TRUE(dataSet.Load(WIDTH)) << dataSet.GetLastError();
        ASSERT_TRUE(dataSet.Load(LEVEL)) << dataSet.GetLastError();
        ASSERT_FALSE(trip.corrupt.empty());
    }
    void TearDown() override
    {
        // The limit is static state shared by the whole process, so a value set by one test would
        // otherwise reach the next ones.
        VConstParamLimit::Set(savedLimit);
        VTestFolder::TearDown();
    }

    VSyntheticTrip trip;
    VDataSet dataSet;
    std::int32_t savedLimit = 0;
};

} // namespace

TEST_F(DataSetSampleTest, LoadedCodeGivesValueFlagAndStatusBit)
{
    for (const VSyntheticCorruptPlace& place : trip.corrupt)
    {
        SCOPED_TRACE(place.corrupt.code);
        // A channel without a code: only the stored flags count here.
        VConstParamChecker<float> field;
        VConstParamChecker<float> unmasked;
        const float stuck = dataSet.GetParameter(place.corrupt.code).GetItem(place.first - 1);
        // Three sound frames on either side show that the flag starts and ends exactly with the
        // range. The index is unsigned, so the range must begin at frame 3 or later.
        for (std::size_t frame = place.first - 3; frame <= place.last + 3; ++frame)
        {
            // Starting from a bit that is already set shows that the sampler adds its own bit and
            // keeps the others.
            std::uint32_t status = 0x1;
            std::uint32_t untouched = 0x1;
            VDataSet::FillFloatSample(field, status, dataSet, frame, place.corrupt.code, place.bit);
            // With a zero mask the status stays as it was even on corrupt frames, though the field
            // is filled from the same frame.
            VDataSet::FillFloatSample(unmasked, untouched, dataSet, frame, place.corrupt.code, 0);
            const bool flagged = frame >= place.first && frame <= place.last;
            ASSERT_EQ(field.IsCorrupt(), flagged) << frame;
            ASSERT_EQ(field.IsRawCorrupt(), flagged) << frame;
            ASSERT_EQ(status, flagged ? (0x1 | place.bit) : 0x1) << frame;
            ASSERT_EQ(untouched, 0x1u) << frame;
            ASSERT_EQ(field.GetValue(), dataSet.GetParameter(place.corrupt.code).GetItem(frame)) << frame;
            if (flagged)
            {
                ASSERT_EQ(field.GetValue(), stuck) << frame;
            }
        }
    }
}

TEST_F(DataSetSampleTest, CodeNotLoadedLeavesTheFieldAndStillSetsTheBit)
{
    VConstParamChecker<float> measured(WIDTH_FRONT);
    measured.Set(1520.5f, false);
    std::uint32_t status = 0;
    VDataSet::FillFloatSample(measured, status, dataSet, 10, WIDTH_FRONT, 0x4000);
    EXPECT_EQ(measured.GetValue(), 1520.5f);
    EXPECT_FALSE(measured.IsCorrupt());
    // The status follows the field, which was last set as sound, so the missing code alone raises
    // no bit.
    EXPECT_EQ(status, 0u);

    // A field never set counts as corrupt.
    VConstParamChecker<float> neverSet(WIDTH_FRONT, 1520);
    VDataSet::FillFloatSample(neverSet, status, dataSet, 10, WIDTH_FRONT, 0x4000);
    EXPECT_EQ(neverSet.GetValue(), 1520.0f);
    EXPECT_EQ(status, 0x4000u);
}

TEST_F(DataSetSampleTest, ConstantCheckFlagsARepeatedSample)
{
    // The same sound frame again and again is a frozen channel to the check.
    VConstParamLimit::Set(2);
    // Ten frames before the corrupt range the stored flag is clear, so a corrupt result can come
    // only from the constant check.
    const std::size_t frame = trip.corrupt.front().first - 10;
    // The initial value differs from the level there, so the first call is no repetition.
    VConstParamChecker<float> field(LEVEL, -999);
    // With a limit of 2, call 1 brings a new value, calls 2 and 3 are the first and second
    // repetition, and call 4 is the third, which exceeds the limit and flags the field.
    for (int call = 1; call <= 5; ++call)
    {
        std::uint32_t status = 0;
        VDataSet::FillFloatSample(field, status, dataSet, frame, LEVEL, 0x4);
        EXPECT_FALSE(field.IsRawCorrupt()) << call;
        EXPECT_EQ(field.IsCorrupt(), call >= 4) << call;
        EXPECT_EQ(status, call >= 4 ? 0x4u : 0u) << call;
    }
    // Calls 4 and 5 are both flagged, but the message is logged once.
    EXPECT_EQ(CountLogged(L"Параметр Возвышение помечен как сбойный: константа"), 1u);
}

TEST_F(DataSetSampleTest, FramePastTheTripIsARangeError)
{
    VConstParamChecker<float> field(WIDTH);
    field.Set(1521, false);
    std::uint32_t status = 0;
    // Frames count from 0, so frameCount is the first index past the end. The throw must come
    // before the field or the status is written.
    EXPECT_THROW(VDataSet::FillFloatSample(field, status, dataSet, trip.frameCount, WIDTH, 0x2), std::out_of_range);
    EXPECT_EQ(field.GetValue(), 1521.0f);
    EXPECT_EQ(status, 0u);
}

TEST_F(DataSetSampleTest, DoubleSampleTakesTheLatitude)
{
    VSyntheticTripSpec spec;
    spec.length = 40;
    spec.codes.push_back(GPS_LATITUDE);
    spec.header.directionCode = 0;
    spec.header.stationCode = 77;
    const VSyntheticTrip gnss = WriteSyntheticTrip(Path("gnss.t6f"), spec);
    VDataSet withGnss;
    withGnss.Open(VFileName(gnss.fileName), 1);
    ASSERT_TRUE(withGnss.IsOpen()) << withGnss.GetLastError();
    VConstParamChecker<double> field(GPS_LATITUDE);
    std::uint32_t status = 0;
    VDataSet::FillDoubleSample(field, status, withGnss, 7, GPS_LATITUDE, 0x8);
    EXPECT_TRUE(field.IsCorrupt()) << "not loaded: the field as it was";
    EXPECT_EQ(status, 0x8u);

    ASSERT_TRUE(withGnss.Load(GPS_LATITUDE)) << withGnss.GetLastError();
    // Cleared because the first call left 0x8 set, which would hide whether the second call raises
    // it.
    status = 0;
    VDataSet::FillDoubleSample(field, status, withGnss, 7, GPS_LATITUDE, 0x8);
    EXPECT_EQ(field.GetValue(), withGnss.GetDoubleParameter(GPS_LATITUDE).GetItem(7));
    EXPECT_FALSE(field.IsCorrupt());
    EXPECT_EQ(status, 0u);
    EXPECT_THROW(VDataSet::FillDoubleSample(field, status, withGnss, gnss.frameCount, GPS_LATITUDE, 0x8),
                 std::out_of_range);
}

TEST_F(DataSetSampleTest, GapSampleIsTheGapAtExactlyTheFrameElseMinusOne)
{
    // The records are added without marking the list loaded, so the first case finds a gap at
    // frame 100 that must still be ignored.
    VZazorList& gaps = dataSet.GetZazorList(ZAZOR_LEFT);
    gaps.Add({100, 12.5f, true});
    gaps.Add({200, 8.0f, false});
    const struct
    {
        bool loaded;
        std::size_t frame;
        float value;
        bool corrupt;
    } cases[] = {
        {false, 100, VDataSet::NO_GAP_VALUE, false},
        {true, 100, 12.5f, true},
        {true, 101, VDataSet::NO_GAP_VALUE, false},
        {true, 200, 8.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.loaded << " " << c.frame);
        // The loaded state stays on for the following cases, so the case that is not loaded has to
        // come first.
        if (c.loaded)
            dataSet.SetLoaded(ZAZOR_LEFT);
        VConstParamChecker<float> field;
        // A corrupt 33 beforehand proves that a frame without a gap replaces both value and flag
        // instead of leaving the old ones.
        field.Set(33, true);
        std::uint32_t status = 0;
        VDataSet::FillGapSample(field, status, dataSet, c.frame, ZAZOR_LEFT, 0x10);
        EXPECT_EQ(field.GetValue(), c.value);
        EXPECT_EQ(field.IsCorrupt(), c.corrupt);
        EXPECT_EQ(status, c.corrupt ? 0x10u : 0u);
    }
}

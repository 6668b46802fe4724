/*
 * Feeds runs of good and corrupt frames to a detector and checks what closing the picket returns
 * and logs. Frames go in through PutFrames, and ClosePicket turns them into a record or a null
 * pointer and drops them, so one detector can serve several cases in turn. The current situation
 * is put in place first, because the place of the frames on the way is taken from it.
 */
#include "calclib/oversteps/pkcorruptdetector.h"

#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts `count` frames one metre apart from `from`, the first `corrupt` of them corrupt.
void PutFrames(VPkCorruptDetector& detector, double from, int count, int corrupt)
{
    for (int i = 0; i < count; ++i)
        detector.Put(from + i, i < corrupt);
}

} // namespace

TEST(PkCorruptDetector, RecordAboveTheThreshold)
{
    // Km 12 over [0, 1000) with pickets of 100 m; the direction ends at 2500.
    const VScopedCurrentSituation current{VSituation(VSituationTestWay::Make())};
    VPkCorruptDetector detector(46, 25, L"Шаблон");
    struct VCase
    {
        double from;
        int count;
        int corrupt;
        bool emitted;
    };
    // The share has to exceed 25 percent: 3 of 10 is 30 and gives a record, 5 of 20 is exactly 25
    // and does not. Frames from 2495 run to 2504, past the end of the direction, so even 50
    // percent gives nothing there.
    const std::vector<VCase> cases{
        {100, 10, 3, true},  {100, 20, 5, false}, {100, 10, 0, false},
        {2480, 10, 5, true}, {2495, 10, 5, false}, {2600, 10, 10, false},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.corrupt << "/" << c.count);
        // Created anew for each case, so that the line count below covers this case alone.
        const VDebugLogCapture log;
        PutFrames(detector, c.from, c.count, c.corrupt);
        const auto record = detector.ClosePicket();
        EXPECT_EQ(record != nullptr, c.emitted);
        EXPECT_EQ(log.Lines().size(), c.emitted ? 1u : 0u);
        // The frames are gone whether or not a record was made.
        EXPECT_EQ(detector.ClosePicket(), nullptr);
    }

    const VDebugLogCapture log;
    PutFrames(detector, 110, 10, 3);
    const auto record = detector.ClosePicket();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetValue(), 30);
    EXPECT_EQ(record->GetStart(), 110);
    EXPECT_EQ(record->GetEnd(), 119);
    // Halfway between the first and last frame: (110 + 119) / 2. The way coordinate below is the
    // one of 115.
    EXPECT_EQ(record->GetAbsCoordExact(), 114.5);
    EXPECT_EQ(record->GetLength(), 9);
    EXPECT_EQ(record->GetType(), 46u);
    EXPECT_EQ(record->GetGroup(), 3);
    EXPECT_EQ(record->GetDegree(), 0u);
    EXPECT_FALSE(record->GetSpeeds().IsDefined());
    EXPECT_EQ(record->GetWayCoord(), CurrentSituation().GetRealCoord(115));
    EXPECT_EQ(record->GetMText(), L"ПК2");
    EXPECT_EQ(record->GetValueText(), L"");
    EXPECT_EQ(record->GetLengthText(), L"");
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>{L"Сбои: км 12 пк 2 Шаблон 30"});
}

TEST(PkCorruptDetector, EmptyPicketGivesNoRecord)
{
    const VScopedCurrentSituation current{VSituation(VSituationTestWay::Make())};
    VPkCorruptDetector detector(46, 0, L"Шаблон");
    const VDebugLogCapture log;
    EXPECT_EQ(detector.ClosePicket(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    // A threshold of 0 still needs one corrupt frame.
    PutFrames(detector, 100, 10, 0);
    EXPECT_EQ(detector.ClosePicket(), nullptr);
    // 1 of 10 is 10 percent, which is above 0.
    PutFrames(detector, 100, 10, 1);
    EXPECT_NE(detector.ClosePicket(), nullptr);
}

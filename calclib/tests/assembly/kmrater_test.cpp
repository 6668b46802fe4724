#include "calclib/assembly/kmrater.h"

#include "baselib/signal/excess.h"
#include "calclib/frames/liveparameter.h"
#include "calclib/norms/kmscorecounter.h"
#include "calclib/oversteps/leveloversteps.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace {

using VOverstepPtr = boost::shared_ptr<VBasicOverstep>;
using VRecordPtr = boost::shared_ptr<VLiveKmData>;

constexpr const wchar_t* GN515 = L"ГН-515";
constexpr const wchar_t* UTN436 = L"УТН-436/р";
constexpr const wchar_t* GN617 = L"ГН-617";
constexpr std::uint32_t KM_CORRUPT = 10035;
constexpr std::uint32_t KM_NO_SPEEDS = 10080;

// A frame at x with every geometry channel valid, or with the left pit corrupt; on a side track
// when asked.
boost::shared_ptr<VLiveParameter> Frame(double x, bool failed = false, bool sideTrack = false)
{
    auto frame = boost::make_shared<VLiveParameter>();
    frame->coord = x;
    frame->speed = 60;
    frame->onCrossover = sideTrack ? 1 : 0;
    for (VLiveChannelValue* channel : {&frame->pitLeft, &frame->pitRight, &frame->width, &frame->widthFront,
                                       &frame->widthBack, &frame->richLeft, &frame->richRight, &frame->level})
        channel->Set(0, false);
    frame->pitLeft.Set(0, failed);
    return frame;
}

std::vector<std::uint32_t> Codes(const VLiveKmData& record)
{
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < record.GetOverstepCount(); ++i)
        codes.push_back(record.GetOverstep(i)->GetCode());
    return codes;
}

std::vector<std::wstring> Reasons(const VLiveKmData& record)
{
    std::vector<std::wstring> reasons;
    for (std::size_t i = 0; i < record.GetOverstepCount(); ++i)
        reasons.push_back(record.GetOverstep(i)->GetExclReason());
    return reasons;
}

// The rater's record after Put, which must come out unchanged as the one put in.
VRecordPtr Rate(const VRecordPtr& record)
{
    VKmRater rater;
    rater.Put(record);
    EXPECT_TRUE(rater.Ready());
    const VRecordPtr out = rater.Front();
    rater.Pop();
    EXPECT_TRUE(rater.Empty());
    EXPECT_EQ(out, record);
    return out;
}

// Km 12 [0, 1000) of the test way (or of a way of kilometres only) as the current situation.
class KmRaterTest : public testing::Test
{
protected:
    VRecordPtr Km12() { return boost::make_shared<VLiveKmData>(12, 500, CurrentSituation()); }

    VScopedCurrentSituation situation{VSituation(VSituationTestWay::Make())};
};

}  // namespace

// Under "ГН-617" the accumulation oversteps are appended, and none of the checks runs: a
// kilometre of failed frames on a side track without set speeds keeps its oversteps as they are.
TEST(KmRater, AccumulationOnlyUnderGn617)
{
    const VNormOptions options(GN617);
    const VScopedCurrentSituation kmsOnly(VSituation(VSituationTestWay::MakeKms()));
    const auto record = boost::make_shared<VLiveKmData>(12, 500, CurrentSituation());
    ASSERT_FALSE(record->GetSetSpeeds().IsDefined());
    for (double x = 100; x < 1000; x += 100)
        record->AddFrame(Frame(x, true, true));
    const VSpeeds fast(120, 80);
    record->AddOverstep(VKmTestOverstep(5, 2, 100).Speeds(fast).Amount(60).Extent(90, 110).Share());
    record->AddOverstep(VKmTestOverstep(13, 2, 300).Speeds(fast).Amount(41).Extent(290, 310).Share());
    Rate(record);
    // Both are wave kinds as well, so "К60" follows "К100".
    EXPECT_EQ(Codes(*record), (std::vector<std::uint32_t>{5, 13, 54, 55}));
    EXPECT_EQ(Reasons(*record), std::vector<std::wstring>(4));
    EXPECT_FALSE(record->IsNotRated());
}

// Degree-2 amounts of exactly 100 make no "К100", 101 make one, through the rater.
TEST_F(KmRaterTest, K100Limit)
{
    const VNormOptions options(GN617);
    for (const auto& [second, k100] : std::vector<std::pair<int, bool>>{{40, false}, {41, true}})
    {
        const VRecordPtr record = Km12();
        record->AddOverstep(VKmTestOverstep(1, 2, 100).Amount(60).Share());
        record->AddOverstep(VKmTestOverstep(1, 2, 200).Amount(second).Share());
        Rate(record);
        EXPECT_EQ(record->GetOverstepCount(), k100 ? 3u : 2u) << second;
    }
}

// Failed frames exactly a third of the own frames leave the kilometre rated; one more marks it:
// "отказ ГРК" at the back, and its oversteps of groups 1, 2 and 7 excluded, the others and the
// mark itself not. Failed frames beyond the own ones do not count.
TEST_F(KmRaterTest, FailedKilometre)
{
    const VNormOptions options(GN515);
    for (const int failed : {3, 4})
    {
        const VRecordPtr record = Km12();
        for (int i = 0; i < 9; ++i)
            record->AddFrame(Frame(100 + 100 * i, i < failed));
        // Frames of the next kilometre that the visible range adds.
        for (double x : {1010, 1020, 1030})
            record->AddFrame(Frame(x, true));
        for (int group : {1, 2, 7, 0, 3})
            record->AddOverstep(VKmTestOverstep(5, 2, 100.0 * group).Group(group).Share());
        Rate(record);
        if (failed == 3)
        {
            EXPECT_EQ(record->GetOverstepCount(), 5u);
            EXPECT_FALSE(record->IsNotRated());
            continue;
        }
        const std::wstring excluded = L"Км исключен из оценки";
        EXPECT_EQ(Codes(*record), (std::vector<std::uint32_t>{5, 5, 5, 5, 5, KM_CORRUPT}));
        EXPECT_EQ(Reasons(*record), (std::vector<std::wstring>{excluded, excluded, excluded, L"", L"", L""}));
        EXPECT_TRUE(record->IsKmCorrupt());
        const VBasicOverstep& mark = *record->GetOverstep(5);
        EXPECT_EQ(mark.GetStart(), 0);
        EXPECT_EQ(mark.GetEnd(), 1000);
        EXPECT_EQ(mark.GetAbsCoord(), 999);
        EXPECT_EQ(mark.GetLength(), 1000);
    }
}

// On a debug ride the failed kilometre is marked but keeps its oversteps; a kilometre without
// frames is never marked.
TEST_F(KmRaterTest, DebugRideAndEmptyKilometre)
{
    const VNormOptions options(UTN436);
    {
        CurrentSituation().SetTrailType(4);
        const VRecordPtr record = Km12();
        for (double x : {100, 200, 300})
            record->AddFrame(Frame(x, true));
        record->AddOverstep(VKmTestOverstep(5, 2, 150).Share());
        Rate(record);
        EXPECT_EQ(Codes(*record), (std::vector<std::uint32_t>{5, KM_CORRUPT}));
        EXPECT_FALSE(record->GetOverstep(0)->IsExcluded());
        CurrentSituation().SetTrailType(0);
    }
    const VRecordPtr empty = Km12();
    empty->AddOverstep(VKmTestOverstep(5, 2, 150).Share());
    Rate(empty);
    EXPECT_EQ(Codes(*empty), std::vector<std::uint32_t>{5});
}

// An overstep whose closed extent holds an own frame on a side track is excluded, the mark of the
// kilometre included; a side-track frame beyond the own ones does not count.
TEST_F(KmRaterTest, SideTrack)
{
    const VNormOptions options(GN515);
    const VRecordPtr record = Km12();
    for (double x = 100; x < 1000; x += 100)
        record->AddFrame(Frame(x, x <= 400, x == 500));
    record->AddFrame(Frame(1050, false, true));
    record->AddOverstep(VKmTestOverstep(5, 2, 500).Extent(490, 510).Share());
    record->AddOverstep(VKmTestOverstep(5, 2, 510).Extent(510, 500).Share());
    record->AddOverstep(VKmTestOverstep(5, 2, 600).Extent(501, 610).Share());
    record->AddOverstep(VKmTestOverstep(5, 2, 990).Extent(980, 1060).Share());
    Rate(record);
    const std::wstring sideTrack = L"Съезд на боковой путь";
    EXPECT_EQ(Codes(*record), (std::vector<std::uint32_t>{5, 5, 5, 5, KM_CORRUPT}));
    // The failed frames exclude the oversteps first; the side track then gives its own reason.
    EXPECT_EQ(Reasons(*record), (std::vector<std::wstring>{sideTrack, sideTrack, L"Км исключен из оценки",
                                                           L"Км исключен из оценки", sideTrack}));
}

// A kilometre without set speeds gets "не заданы установленные скорости", itself not excluded.
TEST(KmRater, NoSetSpeeds)
{
    const VNormOptions options(GN515);
    const VScopedCurrentSituation kmsOnly(VSituation(VSituationTestWay::MakeKms()));
    const auto record = boost::make_shared<VLiveKmData>(12, 500, CurrentSituation());
    record->AddFrame(Frame(100));
    Rate(record);
    EXPECT_EQ(Codes(*record), std::vector<std::uint32_t>{KM_NO_SPEEDS});
    EXPECT_FALSE(record->GetOverstep(0)->IsExcluded());
    EXPECT_TRUE(record->HasNoSpeeds());
}

// Outside "ГН-617" a left canting of 6 and a right one of 3 give two summaries at the back, and
// no accumulation overstep comes.
TEST_F(KmRaterTest, CantingSummaries)
{
    const VNormOptions options(UTN436);
    const auto run = [](double from, double value) {
        std::deque<VPoint> points;
        for (double x = from; x <= from + 4; x += 1)
            points.emplace_back(x, value);
        return VExcess(points, {});
    };
    const VRecordPtr record = Km12();
    record->AddOverstep(boost::make_shared<VCantingOverstep>(run(100, 6), -1, CurrentSituation()));
    record->AddOverstep(boost::make_shared<VCantingOverstep>(run(200, 3), 1, CurrentSituation()));
    record->AddOverstep(VKmTestOverstep(1, 2, 300).Amount(101).Share());
    Rate(record);
    const std::vector<std::uint32_t> codes = Codes(*record);
    ASSERT_EQ(codes.size(), 5u);
    EXPECT_EQ(codes[3], 79u);
    EXPECT_EQ(codes[4], 80u);
}

// Method 2 of the score counter grades with the strict thresholds from 60 km/h of the highest
// passenger speed; the record's own grade under "УТН-436/р" only above 60 km/h.
TEST_F(KmRaterTest, StrictThresholdsAt60And61)
{
    const VNormOptions options(UTN436);
    struct VCase
    {
        std::int32_t speed;
        int counterGrade;
        int recordGrade;
    };
    for (const VCase& c : std::vector<VCase>{{59, 5, 5}, {60, 4, 5}, {61, 4, 4}})
    {
        CurrentSituation().SetOverrideSpeeds(VSpeeds(c.speed, c.speed));
        const VRecordPtr record = Km12();
        const VOverstepPtr distortion = VKmTestOverstep(11, 2, 100).Speeds(VSpeeds(c.speed, c.speed)).Penalty(6).Share();
        record->AddOverstep(distortion);
        VKmScoreCounter counter(INSTRUCTION_436);
        counter.AddOverstep(distortion);
        EXPECT_EQ(counter.GetScore(), 6) << c.speed;
        EXPECT_EQ(counter.GetGrade(), c.counterGrade) << c.speed;
        EXPECT_EQ(record->GetGrade(), c.recordGrade) << c.speed;
    }
}

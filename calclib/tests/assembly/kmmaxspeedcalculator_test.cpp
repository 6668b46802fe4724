#include "calclib/assembly/kmmaxspeedcalculator.h"

#include "baselib/tables/overstepgroups.h"
#include "calclib/oversteps/livekmdata.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace {

using VKmPtr = boost::shared_ptr<VLiveKmData>;

// A record of a kilometre of the test way (km 12: [0, 1000), km 13: [1000, 2000)) rated under
// "УТН-436/р", its set speeds those of the situation.
VKmPtr Record(const VSituation& situation, int km)
{
    return boost::make_shared<VLiveKmData>(km, km * 1000 - 11500, situation, INSTRUCTION_436);
}

// What the calculator logs for the record.
std::wstring LogLine(const VLiveKmData& record, int grade)
{
    return std::to_wstring(record.km) + L" " + std::to_wstring(record.GetSetSpeeds().GetMaxSpeed()) + L" " +
           std::to_wstring(grade) + L" " + std::to_wstring(record.GetCategoryScore(MAIN_CATEGORY_CODES)) + L" " +
           record.GetCategoryText(MAIN_CATEGORY_CODES);
}

}  // namespace

TEST(KmMaxSpeedCalculator, EmptyAtConstruction)
{
    EXPECT_TRUE(VKmMaxSpeedCalculator().GetResult().empty());
}

TEST(KmMaxSpeedCalculator, KeepsTheSetSpeedsOfKilometresRatedFive)
{
    const VSituation situation(VSituationTestWay::Make());
    VKmMaxSpeedCalculator calculator;
    const VKmPtr clean = Record(situation, 12);
    ASSERT_EQ(clean->GetMainGrade(), 5);
    const VDebugLogCapture log;
    calculator.Put(clean);
    EXPECT_EQ(log.Lines(), std::vector<std::wstring>{L"12 120 5 0 "});
    ASSERT_EQ(calculator.GetResult().size(), 1u);
    EXPECT_EQ(calculator.GetResult().at(12), VSpeeds(120, 80));
}

TEST(KmMaxSpeedCalculator, KilometresNotRatedFiveAreLoggedButNotKept)
{
    // A restricting main overstep gives grade 2, a failed measurement grade 0.
    const VSituation situation(VSituationTestWay::Make());
    const VKmPtr restricted = Record(situation, 12);
    restricted->AddOverstep(VKmTestOverstep(5, 3, 500).Value(25).Length(8).Restrict(VSpeeds(60, 50)).Share());
    ASSERT_EQ(restricted->GetMainGrade(), 2);
    const VKmPtr failed = Record(situation, 13);
    failed->AppendOverstep(VKmTestOverstep(10035, 0, 1500).Share());
    ASSERT_EQ(failed->GetMainGrade(), 0);

    VKmMaxSpeedCalculator calculator;
    const VDebugLogCapture log;
    calculator.Put(restricted);
    calculator.Put(failed);
    EXPECT_TRUE(calculator.GetResult().empty());
    const std::vector<std::wstring> lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], LogLine(*restricted, 2));
    EXPECT_EQ(lines[1], L"13 160 0 0 отказ ГРК ");
    // The restricting overstep shows in the main category text of the line.
    EXPECT_NE(lines[0].find(L"12 120 2 "), std::wstring::npos);
    EXPECT_GT(lines[0].size(), std::wstring(L"12 120 2 0 ").size());
}

TEST(KmMaxSpeedCalculator, TheLastRecordRatedFiveOfAKilometreHolds)
{
    // Two passes over km 12 under other set speeds, both rated 5; then one that is not rated 5
    // leaves the entry as it was.
    VSituation fast(VSituationTestWay::Make());
    fast.SetOverrideSpeeds(VSpeeds(140, 90, 90, 200));
    VSituation slow(VSituationTestWay::Make());
    slow.SetOverrideSpeeds(VSpeeds(60, 60, 60, 60));

    VKmMaxSpeedCalculator calculator;
    calculator.Put(Record(slow, 12));
    calculator.Put(Record(fast, 12));
    calculator.Put(Record(slow, 13));
    const VKmPtr restricted = Record(slow, 12);
    restricted->AddOverstep(VKmTestOverstep(5, 3, 500).Restrict(VSpeeds(40, 40)).Share());
    calculator.Put(restricted);

    const VKmMaxSpeedCalculator::VResult expected{{12, VSpeeds(140, 90, 90, 200)}, {13, VSpeeds(60, 60, 60, 60)}};
    EXPECT_EQ(calculator.GetResult(), expected);
}

TEST(KmMaxSpeedCalculator, KilometreWithoutSetSpeedsLogsMinusOne)
{
    // A record outside the speed records: no set speed at all.
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    const VSituation situation(aprinfo);
    const VKmPtr record = Record(situation, 12);
    ASSERT_FALSE(record->GetSetSpeeds().IsDefined());
    VKmMaxSpeedCalculator calculator;
    const VDebugLogCapture log;
    calculator.Put(record);
    const std::vector<std::wstring> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(L"12 -1 ", 0), 0u) << lines[0];
}

TEST(KmMaxSpeedCalculator, ARatingTakenFromARecordServesAsTheRecord)
{
    // The ratings of a restricted and of a clean record, put after the records are gone, give the
    // same lines and the same map as the records themselves.
    const VSituation situation(VSituationTestWay::Make());
    VKmPtr restricted = Record(situation, 12);
    restricted->AddOverstep(VKmTestOverstep(5, 3, 500).Value(25).Length(8).Restrict(VSpeeds(60, 50)).Share());
    VKmPtr clean = Record(situation, 13);
    const std::vector<std::wstring> expectedLines = {LogLine(*restricted, 2), LogLine(*clean, 5)};
    const VKmMaxSpeedCalculator::VRating restrictedRating = VKmMaxSpeedCalculator::Rate(*restricted);
    const VKmMaxSpeedCalculator::VRating cleanRating = VKmMaxSpeedCalculator::Rate(*clean);
    EXPECT_EQ(restrictedRating.km, 12);
    EXPECT_EQ(restrictedRating.grade, 2);
    EXPECT_EQ(cleanRating.setSpeeds, VSpeeds(160, 90));
    restricted.reset();
    clean.reset();

    VKmMaxSpeedCalculator calculator;
    const VDebugLogCapture log;
    calculator.Put(restrictedRating);
    calculator.Put(cleanRating);
    EXPECT_EQ(log.Lines(), expectedLines);
    const VKmMaxSpeedCalculator::VResult expected{{13, VSpeeds(160, 90)}};
    EXPECT_EQ(calculator.GetResult(), expected);
}

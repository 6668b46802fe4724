/*
 * Checks the speed cursor against direct lookups in the aprinfo it was made from, over a small set
 * of zones with one gap and two meeting points. The first test asks the same questions forwards,
 * backwards and in jumps, since an answer must not depend on the queries before it. The second
 * covers spans, which have one speed only when they lie inside a single record.
 */
#include "calclib/aprinfo/speedcursor.h"

#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Zones with a gap between 400 and 500 m and records meeting at 300 and 700 m.
VAprinfo MakeZones()
{
    VAprinfo aprinfo = VSituationTestWay::MakeKms();
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(100, 300, VSpeeds(120, 80)));
    // The largest speed here is the fourth value, so the maximum at 350 m is 200 and not 160.
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(300, 400, VSpeeds(160, 90, 90, 200)));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(500, 700, VSpeeds(140, 90)));
    aprinfo.speedList.Add(VSituationTestWay::SpeedRecord(700, 2000, VSpeeds(250, 90)));
    return aprinfo;
}

void ExpectSameAnswers(const VAprinfo& aprinfo, VSpeedCursor& cursor, double x)
{
    EXPECT_EQ(cursor.MaxSpeedAt(x), aprinfo.GetSpeeds(x).GetMaxSpeed()) << x;
    EXPECT_TRUE(cursor.SpeedsAt(x) == aprinfo.GetSpeeds(x)) << x;
}

} // namespace

TEST(SpeedCursorTest, AnswersAsTheAprinfoInEveryOrderOfQueries)
{
    const VAprinfo aprinfo = MakeZones();
    std::vector<double> points;
    // A step of 0.25 is exact in binary, so the walk lands precisely on the record bounds 300,
    // 400, 500, 700 and 2000.
    for (double x = 0; x <= 2100; x += 0.25)
        points.push_back(x);
    VSpeedCursor forward(aprinfo);
    for (double x : points)
        ExpectSameAnswers(aprinfo, forward, x);
    VSpeedCursor backward(aprinfo);
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        ExpectSameAnswers(aprinfo, backward, *it);
    // The fixed seed repeats the same jumps on every run; the range reaches past the records at
    // both ends.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> anywhere(-100, 2200);
    VSpeedCursor jumping(aprinfo);
    for (int k = 0; k < 2000; ++k)
        ExpectSameAnswers(aprinfo, jumping, anywhere(random));
    // These queries reuse the cursor that has just jumped about. NaN compares false with every
    // bound, so it needs a case of its own.
    for (double x : {300.0, 400.0, 500.0, 700.0, 2000.0, std::numeric_limits<double>::quiet_NaN()})
        ExpectSameAnswers(aprinfo, jumping, x);
    EXPECT_EQ(jumping.MaxSpeedAt(450), NoSpeed);
    EXPECT_EQ(jumping.MaxSpeedAt(350), 200);
}

TEST(SpeedCursorTest, ASpanInsideOneRecordHasOneSpeed)
{
    const VAprinfo aprinfo = MakeZones();
    VSpeedCursor cursor(aprinfo);
    // A record's end belongs to the next one: 500..699 has one speed, 650..700 does not. Spans
    // that touch the gap, lie before the first record or run backwards (600..590) have none.
    const struct
    {
        double a;
        double b;
        bool constant;
        std::int32_t speed;
    } cases[] = {
        {100, 299.9, true, 120}, {290, 310, false, 0}, {300, 399.9, true, 200}, {390, 410, false, 0},
        {410, 490, false, 0},    {500, 699, true, 140}, {650, 700, false, 0},   {700, 1999.9, true, 250},
        {1990, 2010, false, 0},  {50, 60, false, 0},    {600, 590, false, 0},
    };
    for (const auto& c : cases)
    {
        // No case expects -7, so a true answer that left the output unset would fail.
        std::int32_t speed = -7;
        EXPECT_EQ(cursor.IsConstantOver(c.a, c.b, speed), c.constant) << c.a << ".." << c.b;
        if (c.constant)
        {
            EXPECT_EQ(speed, c.speed) << c.a << ".." << c.b;
        }
    }
    // Braces are needed: with parentheses this line would declare a function.
    VSpeedCursor empty{VAprinfo()};
    std::int32_t speed = 0;
    EXPECT_FALSE(empty.IsConstantOver(0, 1, speed));
    EXPECT_EQ(empty.MaxSpeedAt(0), NoSpeed);
}

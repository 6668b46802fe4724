/*
 * Checks the exact wording that a VLiveKmData record gives for one kilometre: category texts,
 * statement lines, restriction counts and restricted speeds. A test puts norm options in scope
 * where the wording depends on them, builds a record from a situation, adds oversteps through the
 * fixture builder and compares whole strings, so order, punctuation and trailing blanks all count.
 * The options and the situation are also consulted when a text is requested, so changing either
 * between two calls can change the wording of the same record.
 */
#include "calclib/oversteps/livekmdata.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/oversteps/normdocuments.h"
#include "calclib/situation/situation.h"
#include "calclib/tests/fixtures/situationfixture.h"
#include "calclib/tests/norms/normoptionsfixture.h"
#include "calclib/tests/fixtures/kmtestoverstep.h"

#include "baselib/log/log.h"
#include "baselib/tables/overstepgroups.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace {

constexpr const wchar_t* UTN436 = L"УТН-436/р";
constexpr const wchar_t* GN617 = L"ГН-617";

// Km 12 of the test way: set speeds 120/80 over [0, 1000), default pickets.
struct VKm12
{
    // Must stay declared before the record: members are initialised in declaration order, and the
    // record's initialiser uses the situation.
    VSituation situation{VSituationTestWay::Make()};
    VLiveKmData record{12, 500, situation, INSTRUCTION_436};

    VPicket Picket(std::int32_t number) const
    {
        for (const VPicket& picket : record.GetPickets())
            if (picket.pk == number)
                return picket;
        // The failure is non-fatal, so the test runs on with a default picket and later text
        // comparisons may fail as a consequence.
        ADD_FAILURE() << "no picket " << number;
        return VPicket();
    }
    void Add(const VKmTestOverstep& overstep) { record.AddOverstep(overstep.Share()); }
};

// A restricting "Пр.лв" of value 25, length 8 and comment "ис": 60/50 instead of 120/80.
VKmTestOverstep RestrictingPit(double x)
{
    return VKmTestOverstep(5, 3, x).Value(25).Length(8).Restrict(VSpeeds(60, 50)).Comment(L"ис");
}

}  // namespace

TEST(LiveKmTexts, NotRatedKilometre)
{
    const VNormOptions options(UTN436);
    VKm12 km;
    // This pit would normally give a picket part, but the expected text holds only the refusal, so
    // a refused kilometre suppresses its restrictions.
    km.Add(RestrictingPit(450));
    km.Add(VKmTestOverstep(10035, 0, 500));
    EXPECT_EQ(km.record.GetCategoryText(MAIN_CATEGORY_CODES), L"отказ ГРК ");
    // The second reason is appended to the first, and both show whichever category set is asked
    // for.
    km.Add(VKmTestOverstep(10080, 0, 500));
    EXPECT_EQ(km.record.GetCategoryText(EXTRA_CATEGORY_CODES), L"отказ ГРК не заданы установленные скорости ");
    EXPECT_EQ(km.record.GetStatementLine(1, km.situation), L"Оценка км прекращена ");
    EXPECT_EQ(km.record.GetStatementLine(2, km.situation), L"Оценка км прекращена ");

    VKm12 noSpeeds;
    noSpeeds.Add(VKmTestOverstep(10080, 0, 500));
    EXPECT_EQ(noSpeeds.record.GetCategoryText(CURVE_CATEGORY_CODES), L"не заданы установленные скорости ");
}

TEST(LiveKmTexts, PicketPart)
{
    const VNormOptions options(UTN436);
    VKm12 km;
    const VPicket pk5 = km.Picket(5);
    km.Add(RestrictingPit(pk5.base + 10));
    EXPECT_EQ(km.record.GetCategoryText(MAIN_CATEGORY_CODES), L"пк5 V=60/50 Пр.лв 25/8 ис ");

    // A value of "0" and no length leave two blanks.
    VKm12 bare;
    bare.Add(RestrictingPit(pk5.base + 10).Value(0).Length(0));
    EXPECT_EQ(bare.record.GetCategoryText(MAIN_CATEGORY_CODES), L"пк5 V=60/50 Пр.лв  ис ");

    // The end of a picket belongs to the next one; each picket is named once.
    VKm12 edge;
    // Added in the order picket 6, 6, 5, yet picket 5 comes first in the text. The second entry of
    // picket 6 drops the picket number but repeats its speeds.
    edge.Add(RestrictingPit(pk5.end));
    edge.Add(RestrictingPit(pk5.end + 20).Value(30));
    edge.Add(RestrictingPit(pk5.base));
    EXPECT_EQ(edge.record.GetCategoryText(MAIN_CATEGORY_CODES),
              L"пк5 V=60/50 Пр.лв 25/8 ис пк6 V=60/50 Пр.лв 25/8 ис V=60/50 Пр.лв 30/8 ис ");

    // Nothing restricting: no picket part.
    VKm12 calm;
    calm.Add(VKmTestOverstep(5, 2, pk5.base + 10).Value(15).Length(4));
    EXPECT_EQ(calm.record.GetCategoryText(MAIN_CATEGORY_CODES), L"");

    // The curve set shows no gaps, the extra set no pickets of curve oversteps.
    VKm12 mixed;
    mixed.Add(VKmTestOverstep(21, 2, 100).Value(35));
    // Freight stays at its set speed of 80, so it prints as a dash: 70/-. The missing comment
    // still leaves its separator, hence the two blanks at the end.
    mixed.Add(VKmTestOverstep(56, 3, pk5.base + 10).Value(0.9).Length(30).Restrict(VSpeeds(70, 80)));
    EXPECT_EQ(mixed.record.GetCategoryText(CURVE_CATEGORY_CODES), L"пк5 V=70/- Анп 0.9/30  ");
    EXPECT_EQ(mixed.record.GetCategoryText(EXTRA_CATEGORY_CODES), L"Заз.лв 35  ");
}

TEST(LiveKmTexts, OtherPartsInOrder)
{
    const VNormOptions options(UTN436);
    VKm12 km;
    // Added in reverse order of the parts; the text follows the parts' order. Picket 1 ends at 101.
    km.Add(VKmTestOverstep(0x3000006, 2, 150).Value(20).Length(5).Comment(L"ис"));
    // Neither of the two 0x2000005 oversteps appears in any of the three expected texts, not even
    // the one of degree 3.
    km.Add(VKmTestOverstep(0x2000005, 2, 140).Value(18).Length(6));
    km.Add(VKmTestOverstep(0x2000005, 3, 130).Value(40).Length(6));
    // One overstep stands for the code: the largest value that is not excluded. 0.8/40 beats the
    // longer 0.7/50, and 0.9 is out because it is excluded.
    km.Add(VKmTestOverstep(10083, 2, 120).Value(0.7).Length(50));
    km.Add(VKmTestOverstep(10083, 2, 125).Value(0.8).Length(40));
    km.Add(VKmTestOverstep(10083, 2, 126).Value(0.9).Length(40).Excluded());
    km.Add(VKmTestOverstep(20100, 2, 110).Value(3).Comment(L"лв"));
    // The restriction moves this one into the picket part, under picket 2 because 111 lies past
    // 101. The unrestricted value 3 is still listed separately at the end of the text.
    km.Add(VKmTestOverstep(20100, 2, 111).Value(4).Restrict(VSpeeds(60, 50)));
    // At 120 km/h degree 2 of profile unevenness is above 50.
    km.Add(VKmTestOverstep(90, 2, 100).Value(55).Length(20));
    // 70 beats 55, and the equal 70 at 102 does not replace it although it is longer, so the text
    // shows 70/25.
    km.Add(VKmTestOverstep(90, 2, 101).Value(70).Length(25));
    km.Add(VKmTestOverstep(90, 2, 102).Value(70).Length(30));
    km.Add(VKmTestOverstep(90, 2, 103).Value(45).Length(30));
    // Exclusion does not hide this code: 1530 is still expected, unlike the excluded oversteps of
    // codes 10083 and 76.
    km.Add(VKmTestOverstep(93, 2, 90).Value(1530).Excluded());
    // Of the two comments, only the first reaches the text.
    km.Add(VKmTestOverstep(22, 2, 80).Value(30).Comment(L"стрXк").Comment(L"стр.к2"));
    km.Add(VKmTestOverstep(21, 2, 70).Value(35).Comment(L"стр.к"));
    // Being restricting, this gap is shown under picket 1 and does not compete with the one at 70,
    // so 35 is still listed although 40 is larger.
    km.Add(VKmTestOverstep(21, 2, 75).Value(40).Restrict(VSpeeds(60, 50)));
    km.Add(VKmTestOverstep(76, 2, 60).Value(12).Length(30));
    km.Add(VKmTestOverstep(76, 2, 61).Value(14).Length(30).Excluded());

    EXPECT_EQ(km.record.GetCategoryText(CURVE_CATEGORY_CODES), L"ПрУ 12/30 Доп.Aнп 0.8/40 ");
    EXPECT_EQ(km.record.GetCategoryText(EXTRA_CATEGORY_CODES),
              L"пк1 V=60/50 Заз.лв 40  пк2 V=60/50 УДНг 4  Заз.лв 35 стр.к Заз.пр 30 стрXк Нер.Проф. 70/25 УДНг 3 лв ");
    EXPECT_EQ(km.record.GetCategoryText(MAIN_CATEGORY_CODES), L"ОШП 1530 Пр.пр 20/5 ис ");
}

TEST(LiveKmTexts, SumMarkAboveTheGrade3Threshold)
{
    const VNormOptions options(UTN436);
    // 120 km/h: the grade-3 threshold is 100.
    VKm12 high;
    // The comparison is strict: 101 points give the mark, exactly 100 do not.
    high.Add(VKmTestOverstep(5, 2, 100).Value(15).Length(4).Penalty(101));
    EXPECT_EQ(high.record.GetCategoryText(MAIN_CATEGORY_CODES), L"сумм. ");
    VKm12 low;
    low.Add(VKmTestOverstep(5, 2, 100).Penalty(100));
    EXPECT_EQ(low.record.GetCategoryText(MAIN_CATEGORY_CODES), L"");
    // A restriction in the category leaves the mark out.
    VKm12 restricted;
    restricted.Add(VKmTestOverstep(5, 2, 100).Penalty(101));
    restricted.Add(RestrictingPit(restricted.Picket(3).base));
    EXPECT_EQ(restricted.record.GetCategoryText(MAIN_CATEGORY_CODES), L"пк3 V=60/50 Пр.лв 25/8 ис ");
}

TEST(LiveKmTexts, StatementLine436)
{
    const VNormOptions options(UTN436);
    VKm12 km;
    km.Add(VKmTestOverstep(5, 1, 100).Amount(4));
    km.Add(VKmTestOverstep(5, 2, 100).Penalty(10).Amount(3));
    km.Add(VKmTestOverstep(56, 3, 200).Penalty(5).Amount(2));
    // Excluded, so the count for degree 4 stays 0.
    km.Add(VKmTestOverstep(6, 4, 200).Amount(1).Excluded());
    // These 15 points are the extra share. Neither this overstep nor the next enters the degree
    // counts of part 1, where degree 2 stays at 3.
    km.Add(VKmTestOverstep(4, 2, 300).Penalty(15));
    km.Add(VKmTestOverstep(90, 2, 400).Restrict(VSpeeds(70, 60)));
    // The sign is dropped and the speed is printed whole; 62.4 and 61.8 both round to 62.
    for (float speed : {-62.4f, -61.8f})
    {
        auto frame = boost::make_shared<VLiveParameter>();
        frame->speed = speed;
        km.record.AddFrame(frame);
    }
    const std::wstring tail = L"Кол.ст. - 1:4; 2:3; 3:2; 4:0; Кол.огр. 0/0 Огр. -/- Скор.62";
    {
        // The blocks end one option's life before the next begins. With the extra share the total
        // is 10 + 5 + 15 = 30, without it 10 + 5 = 15.
        const VScopedDetectOption extra(L"SHOW_EXTRA_PENALTY", L"Да");
        EXPECT_EQ(km.record.GetStatementLine(1, km.situation), L"Балл: 30 (Осн: 10 Крив: 5 Доп: 15) " + tail);
    }
    {
        const VScopedDetectOption extra(L"SHOW_EXTRA_PENALTY", L"Нет");
        EXPECT_EQ(km.record.GetStatementLine(1, km.situation), L"Балл: 15 (Осн: 10 Крив: 5) " + tail);
    }
    // Part 2 carries what part 1 left out: the 15 extra points and the restriction to 70/60, which
    // lowers both speeds and so counts as 1/1.
    EXPECT_EQ(km.record.GetStatementLine(2, km.situation), L"Балл - 15 Кол.огр. 1/1 Огр. 70/60 Скор.62");
}

TEST(LiveKmTexts, StatementLine617)
{
    const VNormOptions options(GN617);
    VSituation situation(VSituationTestWay::Make());
    VLiveKmData scored(12, 500, situation, INSTRUCTION_GN617);
    scored.AddOverstep(VKmTestOverstep(5, 3, 100).Share());
    // The counter's points, the counts from degree 2, and where the kilometre's start lies.
    EXPECT_EQ(scored.GetStatementLine(1, situation),
              L"Балл: 150 Кол.ст. - 2:0; 3:1; 4:0; Кол.огр. 0 Огр. -/- Скор.0 [паспорт]");
    // The zone is added after the record was built, yet the same record now reports the other
    // source, so the mark follows the situation at the time of the call.
    situation.AddZone(VInterval(0, 1000, true, false));
    EXPECT_EQ(scored.GetStatementLine(2, situation), L"Кол.огр. 0 Огр. -/- Скор.0 [факт]");

    // A score of 0 is logged and left out of the line.
    const VLiveKmData unscored(12, 500, situation, INSTRUCTION_436);
    // Taken before the call so that it is also the index of the entry the call adds. The assertion
    // below stops the test before reading an entry that is not there.
    const std::size_t logged = VLog::Instance().GetRecordCount();
    EXPECT_EQ(unscored.GetStatementLine(1, situation), L"Кол.ст. - 2:0; 3:0; 4:0; Кол.огр. 0/0 Огр. -/- Скор.0 [факт]");
    ASSERT_EQ(VLog::Instance().GetRecordCount(), logged + 1);
    const VLogRecord record = VLog::Instance().GetRecord(logged);
    EXPECT_EQ(record.GetText(), L"12км: оценка километра не была произведена");
    EXPECT_EQ(record.GetLevel(), LOG_LEVEL_ERROR);
}

TEST(LiveKmTexts, RestrictionCountsAndSpeeds)
{
    // Set speeds of the categories 0, 1, 4 and 11.
    VSpeeds set(120, 80);
    set.SetSpeed(SPEED_TARVEL, 200);
    set.SetSpeed(SPEED_FREIGHT_120, 90);
    VSituation situation(VSituationTestWay::Make());
    situation.SetOverrideSpeeds(set);
    // Lowers only the listed categories to 40; the rest keep their set speed and so do not count
    // as restricted.
    const auto lowered = [&](std::initializer_list<VSpeedCategory> categories) {
        VSpeeds restriction = set;
        for (VSpeedCategory c : categories)
            restriction.SetSpeed(c, 40);
        return VKmTestOverstep(5, 3, 100).Speeds(set).Restrict(restriction).Share();
    };
    for (int instruction : {INSTRUCTION_436, INSTRUCTION_GN617})
    {
        VLiveKmData record(12, 500, situation, instruction);
        record.AddOverstep(lowered({SPEED_PASSENGER, SPEED_FREIGHT, SPEED_TARVEL, SPEED_FREIGHT_120}));
        record.AddOverstep(lowered({SPEED_PASSENGER, SPEED_FREIGHT}));
        record.AddOverstep(lowered({SPEED_FREIGHT}));
        // Instruction 436 counts by category: passenger is lowered twice, freight three times, the
        // other two once each, and 0 stands for a category nobody lowers. The other instruction
        // counts the three oversteps once each.
        EXPECT_EQ(record.GetRestrictionCountText(1), instruction == INSTRUCTION_436 ? L"трвл1/2/0/1/3" : L"3");
        EXPECT_EQ(record.GetRestrictionCountText(2), instruction == INSTRUCTION_436 ? L"трвл0/0/0/0/0" : L"0");
    }

    // Only passenger and freight speeds: "<passenger>/<freight>".
    VKm12 km;
    km.Add(RestrictingPit(100));
    // Freight keeps its 80, so this adds to the passenger count only, giving 2/1.
    km.Add(VKmTestOverstep(6, 3, 200).Restrict(VSpeeds(60, 80)));
    EXPECT_EQ(km.record.GetRestrictionCountText(1), L"2/1");

    // The restricted speeds: short under "УТН-436/р", the ordinary form otherwise.
    VKm12 empty;
    // One record is read under both norms, which shows that the form is chosen at the call and not
    // when the record is built.
    empty.Add(VKmTestOverstep(5, 3, 100).Speeds(VSpeeds(120, 80, 70)).Restrict(VSpeeds(60, 50, 40)));
    {
        const VNormOptions options(UTN436);
        EXPECT_EQ(empty.record.GetRestrictedSpeedsText(1), L"60/50");
    }
    {
        const VNormOptions options(GN617);
        EXPECT_EQ(empty.record.GetRestrictedSpeedsText(1), L"60/50/40");
    }
}

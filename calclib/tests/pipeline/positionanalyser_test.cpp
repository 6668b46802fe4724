/*
 * Drives the position analyser frame by frame over a test way and checks the messages it queues,
 * the location record it fills and the lines it logs. Most tests pass a frame at a chosen
 * coordinate through the same four steps, and the analyser reports what differs from the frame
 * before. Expected results therefore depend on pairs of frames: one sets the earlier state, the
 * next one is judged. Tests of the comparison itself use an analyser of their own and leave out
 * the location lookup, so that values set by hand reach it unchanged.
 */
#include "calclib/pipeline/positionanalyser.h"

#include "calclib/frames/liveparameter.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "calclib/tests/fixtures/situationfixture.h"

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using VTexts = std::vector<std::wstring>;
using Way = VSituationTestWay;

// GoogleTest builds a new fixture for each test, so a test starts with a cleared analyser and
// frame number 0. Inside a test the state carries on: loops over cases share the analyser unless
// they create their own.
class PositionAnalyserTest : public ::testing::Test
{
protected:
    // The frame state of a car moving up the coordinate, numbered on.
    VPositionFrame FrameAt(double x)
    {
        // Distance travelled and coordinate get the same value, so the step check between two such
        // frames finds a difference of 0, even after a jump. The number is raised before it is
        // used: the first frame is 1 and the next 2, which keeps the warning about skipped frames
        // quiet.
        VPositionFrame frame;
        frame.valid = 1;
        frame.pathPassed = x;
        frame.absCoord = x;
        frame.frameNumber = ++frameNumber;
        frame.wayCoord = aprinfo.GetRealCoord(x);
        frame.moveDirection = 1;
        return frame;
    }

    // One frame through the four steps; the messages it made.
    std::vector<VLiveMessageData> Pass(const VPositionFrame& frame, bool switchMarks = true)
    {
        // The order matters. UpdateLocation looks up the place of the frame set just before and
        // fills in its norms, speeds and objects; DetectEvents compares these with the frame
        // before; KeepFrame closes the frame and so comes after the comparison.
        analyser.SetFrame(frame);
        analyser.UpdateLocation(aprinfo);
        analyser.DetectEvents(aprinfo, switchMarks);
        analyser.KeepFrame();
        return Drain();
    }

    std::vector<VLiveMessageData> Drain()
    {
        // Empties the queue, copying the front message before Pop removes it. A message left
        // behind would turn up among those of the next frame and spoil the comparison there.
        std::vector<VLiveMessageData> messages;
        while (analyser.Ready())
        {
            messages.push_back(analyser.Front());
            analyser.Pop();
        }
        return messages;
    }

    static VTexts TextsOf(const std::vector<VLiveMessageData>& messages, std::int32_t kind)
    {
        // Keeps the order of the messages, so a comparison with an expected list checks the
        // sequence as well as the texts.
        VTexts texts;
        for (const VLiveMessageData& message : messages)
            if (message.kind == kind)
                texts.push_back(message.text);
        return texts;
    }

    // The track events of the frame at `to` right after one at `from`.
    VTexts EventsBetween(double from, double to)
    {
        // The messages of the first frame are dropped on purpose. They hold whatever changed since
        // the frame of an earlier call; after them the analyser stands at `from`, and the result
        // depends on the step to `to` alone.
        Pass(FrameAt(from));
        return TextsOf(Pass(FrameAt(to)), VLiveMessageData::KIND_APRINFO_EVENT);
    }

    // The a-priori information is a member and not a shared constant, so a test can replace its
    // lists without touching other tests.
    VAprinfo aprinfo = Way::MakeWithTrackObjects();
    VPositionAnalyser analyser;
    std::uint64_t frameNumber = 0;
};

TEST_F(PositionAnalyserTest, FirstFrameReportsEveryValueThatDiffersFromTheClearedState)
{
    // With no frame before, the comparison runs against cleared values. Coordinate 10 lies on a
    // stage of km 12, outside curves, bridges and test runs, so none of these appears in the list.
    const std::vector<VLiveMessageData> messages = Pass(FrameAt(10));
    EXPECT_EQ(TextsOf(messages, VLiveMessageData::KIND_APRINFO_EVENT),
              (VTexts{L"Направление: Тестовое направление (90001-1)", L"Дистанция: ПЧ-5 (Первая дистанция)",
                      L"Перегон: Ясное - Алексеевка", L"Класс пути: 1", L"Специализация пути: Скоростная",
                      L"Километр 12: 999 м", L"Скорость по приказу 120/80", L"Норма ШК 1520",
                      L"Рихт. нить в прямых: правая"}));
    // Stops the test before front() is called on an empty vector, which would be undefined
    // behaviour. The first message must carry the frame's way coordinate and a time, although the
    // frame sets none.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().wayCoord, aprinfo.GetRealCoord(10));
    EXPECT_FALSE(messages.front().overstep);
    EXPECT_FALSE(messages.front().kmData);
    EXPECT_FALSE(messages.front().time.IsEmpty());
}

TEST_F(PositionAnalyserTest, FramesOnOneRecordMakeNoEvents)
{
    EXPECT_EQ(EventsBetween(10, 20), VTexts{});
}

// Each case steps over one boundary of the way from a frame just before it to one just after.
TEST_F(PositionAnalyserTest, EveryBoundaryOfTheWayGivesItsEvents)
{
    struct VCase
    {
        const char* name;
        double from;
        double to;
        // The expected order is part of the check: an end comes before the beginning that replaces
        // it, and the left rail comes before the right. An empty list means that the step must
        // stay silent, as for a level norm that changes inside a level curve.
        VTexts events;
    };
    // Lengths are cut to whole metres and a kilometre is reported unless that gives 1000: 999.9 m
    // becomes 999 and is reported, 1000.7 m becomes 1000 and is not. For bridges the state reached
    // counts, not those jumped over: 570 to 590 reports the protection zone and 590 to 610 the
    // bridge, while 570 to 610 reports the bridge alone.
    const VCase cases[] = {
        {"km of 999.9 m", 999.95, 999.85, {L"Километр 12: 999 м"}},
        {"km of 1000.7 m", 999.85, 999.95, {}},
        {"km of 1000 m", 2000.5, 2000.7, {}},
        {"division", 1495, 1505, {L"Дистанция: ПЧ-6 (Вторая дистанция)"}},
        {"out of the distances", 2495, 2505, {L"Дистанция: ПЧ-0 (Выход за пределы направления)"}},
        {"stage to station", 195, 205, {L"Ст. Алексеевка (101)"}},
        {"station to station", 495, 505, {L"Ст. Алексеевка (101) - конец", L"Ст. Борисовка (102)"}},
        {"station code with another name", 795, 805, {L"Ст. Борисовка (102) - конец", L"Ст. Борисовка-2 (102)"}},
        {"station to stage", 1045, 1055, {L"Ст. Борисовка-2 (102) - конец"}},
        {"stage to stage", 1795, 1805, {L"Перегон: Борисовка - Веселое - конец", L"Перегон: Веселое - Грушевка"}},
        {"long rails begin", 95, 105, {L"Плеть левая 1Л - начало", L"Плеть правая 1П - начало"}},
        {"long rail of another state", 245, 255,
         {L"Плеть левая 1Л - конец", L"Плеть левая 2Л - начало", L"Плеть правая 1П - конец"}},
        {"long rail ends", 445, 455, {L"Плеть левая 2Л - конец"}},
        {"test run without speed", 1615, 1625, {L"Обкатка (ВПО + ВПР, -) - начало"}},
        {"test run to test run", 1895, 1905, {L"Обкатка (ВПО + ВПР, -) - конец", L"Обкатка (ВПО, 25) - начало"}},
        {"test run ends", 2035, 2045, {L"Обкатка (ВПО, 25) - конец"}},
        {"line class", 2345, 2355, {L"Класс пути: 2", L"Специализация пути: Грузонапряжённая"}},
        {"set speeds", 1995, 2005, {L"Скорость по приказу 60/60"}},
        {"temporary restriction", 295, 305, {L"Врем. огр. скорости 40/40"}},
        {"temporary restriction ends", 395, 405, {L"Врем. огр. скорости - конец"}},
        {"gauge norm", 1095, 1105, {L"Норма ШК 1524"}},
        {"level norm inside a level curve", 1295, 1305, {}},
        {"level norm outside level curves", 2875, 2885, {L"Норма возвышения 0"}},
        {"sleepers", 2795, 2805, {L"Тип шпал: дерево"}},
        {"straight thread", 2945, 2955, {L"Рихт. нить в прямых: левая"}},
        {"open track to bridge", 570, 610, {L"Мост (30 м)"}},
        {"open track to protection zone", 570, 590, {L"Мост - охр.зона"}},
        {"protection zone to bridge", 590, 610, {L"Мост (30 м)"}},
        {"bridge to protection zone", 625, 635, {L"Мост - конец"}},
        {"protection zone to open track", 645, 655, {L"Мост - охр.зона - конец"}},
        {"bridge without zones", 695, 705, {L"Мост (20 м)"}},
        {"bridge to open track", 715, 725, {L"Мост - конец"}},
        {"tunnel zone", 2045, 2055, {L"Тоннель - охр.зона - начало"}},
        {"tunnel", 2095, 2105, {L"Тоннель (100 м)"}},
        {"tunnel ends", 2195, 2205, {L"Тоннель - конец"}},
        {"tunnel zone ends", 2245, 2255, {L"Тоннель - охр.зона - конец"}},
        {"curve of orientation 0 begins", 1195, 1205, {}},
        {"circular part without norms", 1245, 1255, {L"Радиус (R500)", L"Возвышение в кривой 120 мм"}},
        {"circular part ends", 1345, 1355, {L"Радиус - конец", L"Возвышение в кривой - конец"}},
        {"adjacent curves", 1395, 1405, {L"Кривая - конец", L"Кривая (Лв, 1R)"}},
        {"circular part with norms", 1445, 1455, {L"Радиус (R650/ШК1530/Изн8)"}},
        {"circular part to transition", 1545, 1555, {L"Радиус - конец"}},
        {"curve ends", 1595, 1605, {L"Кривая - конец"}},
        {"curve begins", 2395, 2405, {L"Кривая (Пр, 1R)"}},
        {"first circular part", 2445, 2455, {L"Радиус (R1000)"}},
        {"inner transition", 2475, 2485, {L"Радиус - конец"}},
        {"circular part the a-priori information lacks", 2545, 2555, {L"Радиус (информация не доступна)"}},
        {"last circular part ends", 2595, 2605, {L"Радиус - конец"}},
        {"curve of orientation +1 ends", 2695, 2705, {L"Кривая - конец"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases run on one analyser, so they may stand in any order: the jump from the last
        // case's end to this `from` is absorbed by the first frame of EventsBetween.
        EXPECT_EQ(EventsBetween(c.from, c.to), c.events);
    }
}

// The values kept from record to record are those the a-priori information gives at every frame,
// up the way, back down it and after jumps.
TEST_F(PositionAnalyserTest, LocatedValuesAreTheAnswersOfTheAprioriInformationAtEveryFrame)
{
    // The sweep reaches 5 beyond both ends of the way, where lookups find no record of it. Steps
    // of 0.25 and 0.5 are exact in binary, so the sums gather no rounding error and record
    // boundaries at such values are hit exactly.
    std::vector<double> coords;
    for (double x = -5; x < Way::TrackObjectsEnd + 5; x += 0.25)
        coords.push_back(x);
    for (double x = Way::TrackObjectsEnd + 5; x > -5; x -= 0.5)
        coords.push_back(x);
    // Jumps leave the kept record by far more than one neighbour, forwards and backwards. The pair
    // 1400 and 1399.9 steps back over the boundary between two adjacent curves.
    for (double x : {1250.0, 10.0, 2999.0, 1400.0, 1399.9, 600.0, 1500.0})
        coords.push_back(x);
    for (double x : coords)
    {
        VPositionFrame frame = FrameAt(x);
        frame.moveDirection = 1;
        Pass(frame);
        const VPositionFrame& f = analyser.GetCurrentFrame();
        const VTrackLocation& place = analyser.GetCurrentLocation();
        // ASSERT and not EXPECT: one wrong record would otherwise fail at thousands of
        // coordinates. The coordinate is printed to show where the values first part.
        ASSERT_EQ(f.speeds, aprinfo.GetSpeeds(x)) << x;
        ASSERT_EQ(f.tempSpeeds, aprinfo.GetTempSpeeds(x)) << x;
        ASSERT_EQ(f.testRunSpeeds, aprinfo.GetTestrunSpeeds(x)) << x;
        ASSERT_EQ(f.planElement, aprinfo.GetPassportPlanZeroLineType(x)) << x;
        ASSERT_EQ(f.levelElement, aprinfo.GetPassportLevelZeroLineType(x)) << x;
        ASSERT_EQ(f.inLevelCurve, aprinfo.IsOnPassportLevelCurve(x)) << x;
        ASSERT_EQ(f.levelNorm, aprinfo.GetNormLevel(x)) << x;
        ASSERT_EQ(f.gaugeNorm, aprinfo.GetNormWidth(x)) << x;
        ASSERT_EQ(f.sleeperType, aprinfo.GetSpala(x)) << x;
        ASSERT_EQ(f.straightThread, aprinfo.GetStraightThread(x)) << x;
        ASSERT_EQ(f.bridge, aprinfo.GetBridge(x)) << x;
        // A length belongs to the bridge itself, state 1; in other states it must be 0. The cast
        // cuts the fraction, so the frame holds whole metres. The tunnel below follows the same
        // rule.
        ASSERT_EQ(f.bridgeLength, f.bridge == 1 ? static_cast<int>(aprinfo.GetBridgeLength(x)) : 0) << x;
        ASSERT_EQ(f.tunnel, aprinfo.GetTunnel(x)) << x;
        ASSERT_EQ(f.tunnelLength, f.tunnel == 1 ? static_cast<int>(aprinfo.GetTunnelLength(x)) : 0) << x;
        ASSERT_EQ(place.divisionShortName, aprinfo.GetPchShortName(x)) << x;
        ASSERT_EQ(place.divisionName, aprinfo.GetPchName(x)) << x;
        ASSERT_EQ(place.roadName, aprinfo.GetRoadName(x)) << x;
        ASSERT_EQ(place.pointCode, aprinfo.GetPntCode(x)) << x;
        // The direction 1 given here has to match the frame's moveDirection, because a stage's
        // name is turned round when the car runs the other way.
        ASSERT_EQ(place.pointName, aprinfo.GetPntName(x, 1, false)) << x;
        ASSERT_EQ(place.leftRailState != 0, aprinfo.HasWobLeft(x)) << x;
        ASSERT_EQ(place.leftRailName, aprinfo.GetWobLeftNum(x)) << x;
        ASSERT_EQ(place.rightRailName, aprinfo.GetWobRightNum(x)) << x;
        ASSERT_EQ(place.testRunText, GetTestrunMachineName(static_cast<int>(aprinfo.GetTestrunMachine(x)))) << x;
        ASSERT_EQ(place.lineClass, aprinfo.GetLineClassDescr(x)) << x;
        ASSERT_EQ(place.specialisation, aprinfo.GetLineSpecDescr(x)) << x;
    }
}

// Kilometres made up beyond a list counted against the coordinate have a negative length in the
// a-priori information; they are 1000 m long all the same.
TEST_F(PositionAnalyserTest, KilometresCountedDownGiveTheirLength)
{
    // The numbers fall while the coordinate rises. Km 13 is 999.5 m long and counts as 999, so it
    // is reported; km 12 is 1000.5 m long, counts as 1000 and is not.
    std::vector<VAprinfoKmRecord> kms = {VAprinfoKmRecord(14, 0, 1000), VAprinfoKmRecord(13, 1000, 1999.5),
                                         VAprinfoKmRecord(12, 1999.5, 3000)};
    for (VAprinfoKmRecord& km : kms)
        km.FillPk();
    // The list is replaced before the first frame is passed, so the analyser has not yet kept a
    // record of the old one.
    aprinfo.SetKmList(kms);
    // These two checks prove that the case exists: 3010 lies beyond the list, in a made-up km 11
    // whose length is negative. If that changed, the last expectation would pass without testing
    // anything.
    ASSERT_EQ(aprinfo.GetRealCoord(3010).km, 11);
    ASSERT_LT(aprinfo.GetKmLength(11), 0);
    // Such long steps cross other boundaries too. From 900 to 1100, for example, the car also
    // leaves a station, so the events are narrowed to those about kilometres.
    const auto kmEvents = [this](double from, double to) {
        VTexts texts;
        for (const std::wstring& text : EventsBetween(from, to))
            if (text.starts_with(L"Километр"))
                texts.push_back(text);
        return texts;
    };
    EXPECT_EQ(kmEvents(900, 1100), VTexts{L"Километр 13: 999 м"});
    EXPECT_EQ(kmEvents(1900, 2100), VTexts{});
    EXPECT_EQ(kmEvents(2990, 3010), VTexts{});
}

TEST_F(PositionAnalyserTest, StageNamesFollowTheDirectionOfMotion)
{
    // The stage begins at 1800. Running down the way from 1810, the car has 10 m of it left, hence
    // 0.01 km, and the two station names change places.
    VPositionFrame frame = FrameAt(1810);
    frame.moveDirection = -1;
    Pass(frame);
    EXPECT_EQ(analyser.GetCurrentLocation().pointName, L"Грушевка - Веселое");
    EXPECT_EQ(analyser.GetCurrentLocation().pointNameWithDistance, L"Грушевка - Веселое [ещё 0.01 км]");
}

TEST_F(PositionAnalyserTest, LocationHoldsTheTextsOfThePlace)
{
    Pass(FrameAt(1610));
    const VTrackLocation& place = analyser.GetCurrentLocation();
    EXPECT_EQ(place.dirCode, L"90001");
    EXPECT_EQ(place.wayCode, L"1");
    EXPECT_EQ(place.roadCode, L"17");
    EXPECT_EQ(place.roadName, L"Тестовая дорога");
    EXPECT_EQ(place.vektonCode, L"17-90001-1");
    // The remaining distance is worked out anew at each frame, though the stage record stays the
    // same: the stage ends at 1800, so 190 m are left at 1610 and 170 m at 1630.
    EXPECT_EQ(place.pointNameWithDistance, L"Борисовка - Веселое [ещё 0.19 км]");
    Pass(FrameAt(1630));
    EXPECT_EQ(analyser.GetCurrentLocation().testRunText, L"ВПО + ВПР");
    EXPECT_EQ(analyser.GetCurrentLocation().testRunSpeed, -1);
    EXPECT_EQ(analyser.GetCurrentLocation().pointNameWithDistance, L"Борисовка - Веселое [ещё 0.17 км]");
}

TEST_F(PositionAnalyserTest, RideTextsAreCarriedAsTheyAreFromTheNextFrameOn)
{
    Pass(FrameAt(10));
    EXPECT_EQ(analyser.GetCurrentLocation().rideTexts, (std::array<std::wstring, 3>{}));
    // The texts wait until the next frame's UpdateLocation. The current record stays as it was,
    // and after the next frame it becomes the previous one, which therefore still has the byte 0.
    analyser.SetRideTexts({L"Поездка 7", L"", L"<ВПС>"}, 3);
    EXPECT_TRUE(analyser.GetCurrentLocation().rideTexts[0].empty());
    Pass(FrameAt(20));
    EXPECT_EQ(analyser.GetCurrentLocation().rideTexts, (std::array<std::wstring, 3>{L"Поездка 7", L"", L"<ВПС>"}));
    EXPECT_EQ(analyser.GetCurrentLocation().rideByte, 3);
    EXPECT_EQ(analyser.GetPreviousLocation().rideByte, 0);
}

TEST_F(PositionAnalyserTest, ClearedLocationIsReportedAgain)
{
    Pass(FrameAt(10));
    analyser.ClearLocation();
    // -1 means that there is no test-run speed, the same value a test run without a speed gives. A
    // cleared record must hold it and not 0, which would read as a speed.
    EXPECT_EQ(analyser.GetCurrentLocation().testRunSpeed, -1);
    EXPECT_TRUE(analyser.GetCurrentLocation().dirCode.empty());
    // The previous record still holds the place: only what the new fragment's first frame
    // differs in is reported, which is nothing here.
    EXPECT_EQ(TextsOf(Pass(FrameAt(20)), VLiveMessageData::KIND_APRINFO_EVENT), VTexts{});
    EXPECT_EQ(analyser.GetCurrentLocation().dirCode, L"90001");
}

TEST_F(PositionAnalyserTest, LocationRecordsCarryTheHostDescriptionAlsoWhenCleared)
{
    // The expected text is taken from the machine the test runs on, so no fixed value is assumed.
    // Clearing a location must put this description back in place and not blank it with the rest.
    const std::wstring machine = DescribeNetworkAdapters();
    EXPECT_EQ(analyser.GetHost().adapterId, machine);
    Pass(FrameAt(10));
    analyser.ClearLocation();
    for (const VTrackLocation* place : {&analyser.GetCurrentLocation(), &analyser.GetPreviousLocation()})
    {
        EXPECT_EQ(place->host.adapterId, machine);
        EXPECT_TRUE(place->host.secondText.empty());
        EXPECT_TRUE(place->host.thirdText.empty());
    }
}

TEST_F(PositionAnalyserTest, NanGaugeNormOnEitherSideIsAChange)
{
    // NaN is unequal to everything, itself included. A plain comparison therefore sees a change
    // from NaN to NaN, and the norm is reported again although nothing new was set.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct VCase
    {
        float before;
        float now;
        VTexts events;
    };
    const VCase cases[] = {
        {1520, nan, {L"Норма ШК nan"}},
        {nan, 1520, {L"Норма ШК 1520"}},
        {nan, nan, {L"Норма ШК nan"}},
        {1520, 1520, {}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.now);
        // UpdateLocation is left out here, because it would overwrite the gauge norm with that of
        // the way. A new analyser for each case keeps the norm of the case before out of the
        // comparison.
        VPositionAnalyser own;
        VPositionFrame frame;
        frame.gaugeNorm = c.before;
        own.SetFrame(frame);
        own.KeepFrame();
        frame.gaugeNorm = c.now;
        own.SetFrame(frame);
        own.DetectEvents(aprinfo, true);
        VTexts texts;
        // The loop must pop every message, whether its text is wanted or not, or it would not end.
        // Other kinds of event may be queued as well, so the texts are picked by their beginning.
        while (own.Ready())
        {
            if (own.Front().text.starts_with(L"Норма ШК"))
                texts.push_back(own.Front().text);
            own.Pop();
        }
        EXPECT_EQ(texts, c.events);
    }
}

TEST_F(PositionAnalyserTest, MarksComeInTheirOrderSwitchMarksOnlyWhenAskedFor)
{
    const VTexts switchTexts = {L"Стрелка левая (остряк)",          L"Стрелка правая (остряк)",
                                L"Стрелка левая (остряк, ппр)",     L"Стрелка правая (остряк, ппр)",
                                L"Стрелка левая (крестовина, ппр)", L"Стрелка правая (крестовина, ппр)",
                                L"Накладка левая (ппр)",            L"Накладка правая (ппр)"};
    const VTexts otherTexts = {L"Мост", L"Радар", L"Станция", L"Стрелка", L"Пикет", L"Км. столб"};
    VLiveParameter measured;
    measured.wayCoord = aprinfo.GetRealCoord(10);
    // Flag 0 is left out, as it has no mark of its own; marks begin with flag 1.
    for (std::size_t flag = 1; flag < VOpMarkFlags::FLAG_COUNT; ++flag)
        measured.marks.flags.Set(flag, true);
    measured.rfidTag = 0xABCDEF;
    VPositionFrame frame = VPositionFrame::FromFrame(measured);

    // Messages do not follow the flag numbers: the switch and joint-bar marks come first although
    // their flags start at 7, then the marks of flags 1 to 6, and the RFID tag last, padded to
    // eight hexadecimal digits.
    VTexts all = switchTexts;
    all.insert(all.end(), otherTexts.begin(), otherTexts.end());
    all.push_back(L"RFID 0x00ABCDEF");
    EXPECT_EQ(TextsOf(Pass(frame, true), VLiveMessageData::KIND_OPERATOR_MARK), all);

    // The same tag again is not reported; without the flag no switch or joint-bar mark.
    EXPECT_EQ(TextsOf(Pass(frame, false), VLiveMessageData::KIND_OPERATOR_MARK), otherTexts);

    // Each flag alone gives its own text.
    for (std::size_t flag = 1; flag < VOpMarkFlags::FLAG_COUNT; ++flag)
    {
        SCOPED_TRACE(flag);
        VLiveParameter single;
        single.marks.flags.Set(flag, true);
        // Flags 1 to 6 index the first list and later ones the second. Flag 6 gives otherTexts[5],
        // the kilometre post; flag 7 gives switchTexts[7 - 1 - 6], its first entry.
        const VTexts expected = {flag <= otherTexts.size() ? otherTexts[flag - 1]
                                                           : switchTexts[flag - 1 - otherTexts.size()]};
        EXPECT_EQ(TextsOf(Pass(VPositionFrame::FromFrame(single)), VLiveMessageData::KIND_OPERATOR_MARK), expected);
    }
}

TEST_F(PositionAnalyserTest, NewRfidTagIsReportedOnce)
{
    struct VCase
    {
        std::uint32_t before;
        std::uint32_t now;
        VTexts marks;
    };
    // A tag is reported when it is not 0 and differs from that of the frame before. Its
    // disappearance, the last case, makes no message.
    const VCase cases[] = {
        {0, 0xABCDEF, {L"RFID 0x00ABCDEF"}},
        {0xABCDEF, 0xABCDEF, {}},
        {0xABCDEF, 0x12345678, {L"RFID 0x12345678"}},
        {0xABCDEF, 0, {}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.now);
        VPositionFrame frame = FrameAt(10);
        frame.rfidTag = c.before;
        Pass(frame);
        frame = FrameAt(10);
        frame.rfidTag = c.now;
        EXPECT_EQ(TextsOf(Pass(frame), VLiveMessageData::KIND_OPERATOR_MARK), c.marks);
    }
}

TEST_F(PositionAnalyserTest, FrameStreamWarningsGoToTheProgramLog)
{
    struct VCase
    {
        const char* name;
        std::uint64_t previousNumber;
        std::uint64_t number;
        float previousLeft;
        bool previousLeftFlag;
        float left;
        float previousRight;
        float right;
        bool rightFlag;
        VTexts warnings;
    };
    // An alignment warning needs a change of sign and a large enough step: 15 to -20 is logged, 10
    // to -15 is not. Zero has no sign, so even 0 to -300 stays silent. Frame number 0 means that
    // there is none, and the gap check is skipped.
    const VCase cases[] = {
        {"frame skipped", 10, 12, 0, false, 0, 0, 0, false, {L"Кадр #12 после #10"}},
        {"next frame", 10, 11, 0, false, 0, 0, 0, false, {}},
        {"no frame number", 10, 0, 0, false, 0, 0, 0, false, {}},
        {"left sign change", 10, 11, 15, false, -20, 0, 0, false,
         {L"Смена знака левой рихтовки в точке 100.00 [7]: 15.00 --> -20.00"}},
        {"left change of a flagged value", 10, 11, 15, true, -20, 0, 0, false,
         {L"Смена знака левой рихтовки в точке 100.00 [7]: 15.00 [*] --> -20.00"}},
        {"small left change", 10, 11, 10, false, -15, 0, 0, false, {}},
        {"from zero", 10, 11, 0, false, -300, 0, 0, false, {}},
        {"right sign change", 10, 11, 0, false, 0, -15, 20, true,
         {L"Смена знака правой рихтовки в точке 100.00 [7]: -15.00 --> 20.00 [*]"}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VPositionAnalyser own;
        VPositionFrame frame;
        frame.frameNumber = c.previousNumber;
        frame.leftAlignment = c.previousLeft;
        frame.leftAlignmentFlag = c.previousLeftFlag;
        frame.rightAlignment = c.previousRight;
        own.SetFrame(frame);
        own.KeepFrame();
        // Starting from a fresh frame drops the earlier flag. Otherwise the flagged case would
        // carry it into the new value, and the text would show [*] after -20.00 too.
        frame = VPositionFrame();
        frame.frameNumber = c.number;
        frame.absCoord = 100;
        frame.dpp = 7;
        frame.leftAlignment = c.left;
        frame.rightAlignment = c.right;
        frame.rightAlignmentFlag = c.rightFlag;
        own.SetFrame(frame);
        const VDebugLogCapture log;
        own.DetectEvents(aprinfo, true);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_WARN), c.warnings);
        while (own.Ready())
            own.Pop();
    }
}

TEST_F(PositionAnalyserTest, StepDifferenceOfMoreThanAMetreIsAnError)
{
    struct VCase
    {
        double path;
        double coord;
        VTexts errors;
    };
    // The difference is the step in distance minus the step in coordinate, both from 100: (110 -
    // 100) - (112 - 100) = -2. Both signs count, and a difference of exactly one metre, as with
    // 111, is still allowed.
    const VCase cases[] = {
        {110, 112, {L"Разница в шаге по wayPassed и absCoord -2.00 в точке 112.00"}},
        {110, 108.5, {L"Разница в шаге по wayPassed и absCoord 1.50 в точке 108.50"}},
        {110, 111, {}},
        {110, 110, {}},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.coord);
        VPositionFrame frame = FrameAt(100);
        frame.pathPassed = 100;
        Pass(frame);
        frame = FrameAt(c.coord);
        frame.pathPassed = c.path;
        // Capturing starts after the first frame on purpose. Going back to 100 from the first
        // case's end, coordinate 112 and distance 110, is itself a step difference of 2 and would
        // add an error to the next case.
        const VDebugLogCapture log;
        Pass(frame);
        EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), c.errors);
    }
}

TEST_F(PositionAnalyserTest, FirstFrameHasNoStepToCheck)
{
    VPositionFrame frame = FrameAt(100);
    // Compared with a frame at zero, distance 0 and coordinate 100 would differ by 100 m. No error
    // may come of it, because there is no earlier frame to measure a step from.
    frame.pathPassed = 0;
    const VDebugLogCapture log;
    Pass(frame);
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR), VTexts{});
}

TEST_F(PositionAnalyserTest, FrameStateTakesTheMeasuredValues)
{
    VLiveParameter measured;
    measured.path = 12.5;
    measured.absCoord = 1234.5;
    measured.richLeft.Set(3.5f, false);
    measured.richRight.Set(-4.5f, true);
    measured.frameNumber = 77;
    measured.dpp = 555;
    measured.wayCoord = VWayCoord(13, 234.5f);
    measured.moveDirection = -1;
    // Flag n goes to marks[n - 1]: flag 1 sets the first element and flag 14 the last, while flag
    // 0 has no place in the array and must leave no trace there.
    measured.marks.flags.Set(0, true);
    measured.marks.flags.Set(1, true);
    measured.marks.flags.Set(14, true);
    measured.rfidTag = 9;
    const VPositionFrame frame = VPositionFrame::FromFrame(measured);
    EXPECT_EQ(frame.valid, 1);
    // Exact comparison is right here, since the values are copied without arithmetic and 12.5, 3.5
    // and the like have exact binary forms.
    EXPECT_EQ(frame.pathPassed, 12.5);
    EXPECT_EQ(frame.absCoord, 1234.5);
    EXPECT_EQ(frame.leftAlignment, 3.5f);
    EXPECT_EQ(frame.leftAlignmentFlag, 0);
    EXPECT_EQ(frame.rightAlignment, -4.5f);
    EXPECT_EQ(frame.rightAlignmentFlag, 1);
    EXPECT_EQ(frame.frameNumber, 77u);
    EXPECT_EQ(frame.dpp, 555u);
    EXPECT_EQ(frame.wayCoord, VWayCoord(13, 234.5f));
    EXPECT_EQ(frame.moveDirection, -1);
    const std::array<std::uint8_t, VPositionFrame::MARK_COUNT> marks = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(frame.marks, marks);
    EXPECT_EQ(frame.rfidTag, 9u);
}

} // namespace

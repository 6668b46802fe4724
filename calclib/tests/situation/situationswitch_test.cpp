/*
 * Checks how measured marks correct the switches and insulated joints of a way. A switch mark is
 * matched by its distance from the recorded point or frog, and the attached marks give one shift
 * in whole metres that moves the point, the frog and the zones used by later queries. The first
 * tests work on a bare VSituationSwitchList, the later ones on a whole VSituation, where joint
 * marks and the correction CSV come in too. Records go in before marks, because a mark is matched
 * against the switches already in the list.
 */
#include "calclib/situation/situation.h"

#include "calclib/options/detectoptions.h"
#include "t6flib/tests/datafile/testfolder.h"

#include "baselib/core/singleton.h"
#include "baselib/text/strlib.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A switch whose frog mark has no table entry: 2.5 m beyond the point, 25 m to the frog and
// 2.5 m beyond it.
VAprinfoSwitchRecord MakeSwitch(std::int32_t dir, std::int32_t side, double o, const std::wstring& num = L"7",
                                const std::wstring& crossMark = L"Р65")
{
    return VAprinfoSwitchRecord(dir, side, o, num, crossMark, 1);
}

// A switch of unknown direction over [o - 2.5, o + 27.5], its frog at o + 25.
VAprinfoSwitchRecord MakeUndirectedSwitch(double o, const std::wstring& crossMark = L"Р65")
{
    VAprinfoSwitchRecord record = MakeSwitch(1, 0, o, L"7", crossMark);
    // Cleared only after construction, so the record keeps the extents worked out for direction 1.
    record.dir = 0;
    return record;
}

// Kind 1 marks the point and kind 2 the frog; side 0 names no rail.
VSituationSwitchMark Mark(std::int32_t kind, double coord, std::int32_t side = 0)
{
    return VSituationSwitchMark{kind, coord, side, 0};
}

VSituationSwitchList MakeList(const std::vector<VAprinfoSwitchRecord>& records)
{
    VSituationSwitchList list;
    list.Assign(records);
    return list;
}

// A way of km 12 over [0, 1000) and km 13 over [1000, 4000) with the switches and insulated joints.
VSituation MakeSituation(const std::vector<VAprinfoSwitchRecord>& switches, const std::vector<double>& joints = {})
{
    VAprinfo aprinfo;
    aprinfo.SetWay(L"1", L"1");
    aprinfo.SetKmList({VAprinfoKmRecord(12, 0, 1000), VAprinfoKmRecord(13, 1000, 4000)});
    for (const VAprinfoSwitchRecord& record : switches)
        aprinfo.switchList.Add(record);
    for (double coord : joints)
    {
        VAprinfoBasicLabel label;
        label.coord = coord;
        aprinfo.insJointList.Add(label);
    }
    aprinfo.SetLoadMode(VAprinfo::Manual);
    return VSituation(aprinfo);
}

// The closed interval spans the whole way, so joints at its very ends would be returned too.
std::vector<double> JointsOf(const VSituation& situation)
{
    std::vector<double> coords;
    for (const VAprinfoBasicLabel& joint : situation.GetInsulatedJoints(VInterval(0, 4000, true, true)))
        coords.push_back(joint.coord);
    return coords;
}
} // namespace

class SituationSwitchTest : public VTestFolder
{
protected:
    // The option lives in a singleton shared by the whole process. Without the reset, a value set
    // by one test would carry over into the next.
    void TearDown() override
    {
        SideCorrection().SetValue(SideCorrection().GetDefault());
        VTestFolder::TearDown();
    }
    static VOption& SideCorrection()
    {
        return VSingleton<VDetectOptions>::Instance().GetOption(L"SWITCH_SIDE_CORRECTION");
    }
};

TEST_F(SituationSwitchTest, MarkIsAttachedOnlyNearerThanTheCorrectionDistance)
{
    struct Case
    {
        double distance;
        bool attached;
        std::wstring record;
    };
    // The limit is strict: 29.9 m from the point attaches the mark and exactly 30 m drops it. The
    // log names the switch only when the mark was attached.
    for (const Case& c : {Case{29.9, true, L"1029.90 - Положение стрелки 7"},
                          Case{30.0, false, L"1030.00 - Положение стрелки (не найдена в БПД) x"}})
    {
        SCOPED_TRACE(c.distance);
        VSituationSwitchList list = MakeList({MakeSwitch(1, 0, 1000)});
        list.AddMark(Mark(1, 1000 + c.distance));
        EXPECT_EQ(c.attached ? 1u : 0u, list.GetSwitches()[0].marks.size());
        EXPECT_TRUE(Logged(c.record));
        // A dropped mark stays findable as unmatched within 20 m.
        EXPECT_EQ(!c.attached, list.FindUnmatchedNear(1000 + c.distance + 19.9).has_value());
        // This limit is strict as well, so exactly 20 m finds nothing. For the attached mark both
        // searches are empty, since it never becomes unmatched.
        EXPECT_FALSE(list.FindUnmatchedNear(1000 + c.distance + 20).has_value());
    }
}

TEST_F(SituationSwitchTest, ShiftTakesTheMarkNearestItsOwnKind)
{
    // Both orders must give the same result: the shift depends on distance, not on which mark came
    // first.
    for (bool frogFirst : {false, true})
    {
        SCOPED_TRACE(frogFirst);
        VSituationSwitchList list = MakeList({MakeSwitch(1, 0, 1000)});
        const VSituationSwitchMark point = Mark(1, 1003.6);
        const VSituationSwitchMark frog = Mark(2, 1025 + 2.4);
        list.AddMark(frogFirst ? frog : point);
        list.AddMark(frogFirst ? point : frog);
        const VSituationSwitch& item = list.GetSwitches()[0];
        // The point mark is 3.6 m from the point at 1000 and the frog mark 2.4 m from the frog at
        // 1025. The smaller offset wins and is rounded to 2, which then moves every coordinate
        // below.
        EXPECT_DOUBLE_EQ(2, item.GetShift());
        EXPECT_DOUBLE_EQ(1002, item.GetCoord(1));
        EXPECT_DOUBLE_EQ(1027, item.GetCoord(2));
        EXPECT_DOUBLE_EQ(999.5, item.GetFrontCoord());
        EXPECT_DOUBLE_EQ(1029.5, item.GetTailCoord());
        EXPECT_EQ(VInterval(999.5, 1029.5, true, true), item.GetZone());
        // Only the tail side is extended, by 10 m beyond the shifted end at 1029.5.
        EXPECT_EQ(VInterval(999.5, 1039.5, true, true), item.GetZoneExtended());
        // The front zone ends at the shifted point, 1000 + 2.
        EXPECT_EQ(VInterval(999.5, 1002, true, true), item.GetFrontZone());
    }
}

TEST_F(SituationSwitchTest, UnknownDirectionAndSideComeFromThePointAndFrogMarks)
{
    struct Case
    {
        std::wstring crossMark;
        std::wstring correction;
        double frog;
        std::int32_t dir;
        std::int32_t side;
        VInterval zone;
    };
    // Point mark at 1003 (shift 3), frog mark on the right rail.
    const VInterval shifted(1000.5, 1030.5, true, true);
    const VInterval unshifted(997.5, 1027.5, true, true);
    // With the option off, neither direction nor side is derived and the marks do not move the
    // zone either. For the last two cross marks the direction is derived but the side stays 0. A
    // frog mark at 999 is 26 m from the frog at 1025, still near enough to attach, while the point
    // mark at 3 m sets the shift.
    for (const Case& c : {Case{L"Р65", L"Да", 1028, -1, 1, shifted}, Case{L"Р65", L"Да", 999, 1, -1, shifted},
                          Case{L"Р65", L"Нет", 1028, 0, 0, unshifted},
                          Case{L"Дв.перекр.", L"Да", 1028, -1, 0, shifted},
                          Case{L"Гл.пер.2/9", L"Да", 1028, -1, 0, shifted}})
    {
        SCOPED_TRACE(WStringToUtf8(c.crossMark + L" " + c.correction) + " " + std::to_string(c.frog));
        SideCorrection().SetValue(c.correction);
        VAprinfoSwitchRecord record = MakeUndirectedSwitch(1000);
        // Assigned after construction, so the geometry is the same in each case whatever the cross
        // mark.
        record.cross_mark = c.crossMark;
        VSituationSwitchList list = MakeList({record});
        list.AddMark(Mark(1, 1003));
        // One mark cannot give a direction; it takes the positions of both kinds relative to each
        // other.
        EXPECT_EQ(0, list.GetSwitches()[0].GetDir()) << "a point mark alone";
        list.AddMark(Mark(2, c.frog, 1));
        const VSituationSwitch& item = list.GetSwitches()[0];
        EXPECT_EQ(c.dir, item.GetDir());
        EXPECT_EQ(c.side, item.GetSide());
        EXPECT_EQ(c.zone, item.GetZone());
    }
}

TEST_F(SituationSwitchTest, NearFrogWithinTheFrogWindowOfTheShiftedFrog)
{
    struct Case
    {
        std::wstring crossMark;
        double offset;
        bool near;
    };
    // The window is closed: 7.5 m either way still counts and 7.6 m does not. For "1/11п" it is
    // only 2.5 m, and the final letter matters, since "1/11" has the wide one.
    for (const Case& c : {Case{L"Р65", 7.5, true}, Case{L"Р65", 7.6, false}, Case{L"Р65", -7.5, true},
                          Case{L"Р65", -7.6, false}, Case{L"1/11п", 2.5, true}, Case{L"1/11п", 2.6, false},
                          Case{L"1/11", 7.5, true}})
    {
        SCOPED_TRACE(WStringToUtf8(c.crossMark) + " " + std::to_string(c.offset));
        VSituationSwitchList list = MakeList({MakeSwitch(1, 0, 1000, L"7", c.crossMark)});
        list.AddMark(Mark(1, 1002));
        const double frog = list.GetSwitches()[0].GetCoord(2);
        // Stops the case unless the frog really moved by the 2 m of the point mark, as the offsets
        // below are measured from the moved frog.
        ASSERT_DOUBLE_EQ(list.GetSwitches()[0].x + 2, frog);
        EXPECT_EQ(c.near, list.IsNearFrog(VInterval(frog + c.offset, frog + c.offset, true, true)));
    }
}

TEST_F(SituationSwitchTest, FindFromKeepsSixtyMetresAroundTheInterval)
{
    // Zones [997.5, 1027.5] and [1157.6, 1187.6] around the interval [1087.5, 1097.5].
    const VSituationSwitchList list = MakeList({MakeSwitch(1, 0, 1000, L"1"), MakeSwitch(1, 0, 1160.1, L"2")});
    // Widened by 60 m the interval is [1027.5, 1157.5]. It touches the first zone at its closed
    // end and stops 0.1 m short of the second.
    const std::vector<const VSituationSwitch*> found = list.FindFrom(VInterval(1087.5, 1097.5, true, true));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(L"1", found[0]->num);
    // 1097.6 + 60 reaches 1157.6, the start of the second zone. The shorter interval below widens
    // to [1027.6, 1157.4] and misses both.
    EXPECT_EQ(2u, list.FindFrom(VInterval(1087.5, 1097.6, true, true)).size());
    EXPECT_TRUE(list.FindFrom(VInterval(1087.6, 1097.4, true, true)).empty());
}

// The list is ordered by base, but a long switch's frog and zone end lie beyond those of a short
// switch of the opposite direction that starts after it.
TEST_F(SituationSwitchTest, SearchesFindALongSwitchBeforeAShortOneOfTheOppositeDirection)
{
    // The frog and the end are moved out by hand, so this zone is [999.5, 1160] and encloses that
    // of the short switch, [1012.5, 1042.5].
    VAprinfoSwitchRecord longSwitch = MakeSwitch(1, 0, 1002, L"long");
    longSwitch.x = 1150;
    longSwitch.frogEnd = longSwitch.end = 1160;
    VSituationSwitchList list = MakeList({longSwitch, MakeSwitch(-1, 0, 1040, L"short"), MakeSwitch(1, 0, 5000, L"far")});
    // Confirms the order the test relies on: the short switch is second, with its frog 25 m before
    // its point at 1040.
    ASSERT_EQ(1015, list.GetSwitches()[1].x);

    // 1155 is past the end of the short switch, so a search that gives up there would miss the
    // long one.
    EXPECT_TRUE(list.FindOnInterval(VInterval(1155, 1155, true, true)).first);
    // 1210 - 60 = 1150 is still inside the long zone but far beyond the short one.
    const std::vector<const VSituationSwitch*> found = list.FindFrom(VInterval(1210, 1210, true, true));
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(L"long", found[0]->num);

    // A mark goes to the nearest frog, not to the nearest start: 1151 is 1 m from the long
    // switch's frog at 1150. The mark at 1016 lies inside the long zone too, yet goes to the short
    // switch, whose frog is at 1015.
    list.AddMark(Mark(2, 1151));
    EXPECT_EQ(1u, list.GetSwitches()[0].marks.size());
    list.AddMark(Mark(2, 1016));
    EXPECT_EQ(1u, list.GetSwitches()[1].marks.size());
    EXPECT_TRUE(list.GetSwitches()[2].marks.empty());
}

TEST_F(SituationSwitchTest, SwitchQueriesOfTheSituation)
{
    // Zone [997.5, 1027.5], extended to 1037.5, front part [997.5, 1000], frog 1025; direction x
    // side is 1, so the switch lies on side -1. A "1/22" switch lies at 3000.
    const VSituation situation = MakeSituation({MakeSwitch(1, 1, 1000), MakeSwitch(1, 0, 3000, L"8", L"1/22")});
    const auto closed = [](double a, double b) { return VInterval(a, b, true, true); };
    const std::pair<bool, bool> found{true, true};
    const std::pair<bool, bool> none{false, false};

    // 1030 to 1035 is past the plain zone, so this match comes from the extended one.
    EXPECT_EQ(found, situation.FindSwitchOnSide(closed(1030, 1035), -1, true));
    EXPECT_EQ(none, situation.FindSwitchOnSide(closed(1030, 1035), 1, true));
    // With false the interval must fit in whole: 1040 sticks out beyond 1037.5, while 1000 to 1037
    // below fits.
    EXPECT_EQ(none, situation.FindSwitchOnSide(closed(1030, 1040), -1, false));
    EXPECT_EQ(found, situation.FindSwitchOnSide(closed(1000, 1037), -1, false));
    // A switch of unknown side matches here, but not in FindSwitchNotOnSide below.
    EXPECT_EQ(found, situation.FindSwitchOnSide(closed(3010, 3012), 1, true)) << "side unknown";

    EXPECT_EQ(found, situation.FindSwitchNotOnSide(closed(1020, 1022), 1, true));
    EXPECT_EQ(none, situation.FindSwitchNotOnSide(closed(1020, 1022), -1, true));
    // This query uses the plain zone: 1030 is beyond 1027.5, although the extended zone would hold
    // it.
    EXPECT_EQ(none, situation.FindSwitchNotOnSide(closed(1020, 1030), 1, false));
    EXPECT_EQ(found, situation.FindSwitchNotOnSide(closed(1000, 1020), 1, false));
    EXPECT_EQ(none, situation.FindSwitchNotOnSide(closed(3010, 3012), 1, true)) << "side unknown";

    EXPECT_EQ(found, situation.FindSwitch1to22(closed(3010, 3010)));
    EXPECT_EQ(none, situation.FindSwitch1to22(closed(1010, 1010)));

    EXPECT_TRUE(situation.HasSwitchFrontIn(closed(997, 998)));
    // The front is exactly at 997.5, so opening that end of the interval excludes it.
    EXPECT_FALSE(situation.HasSwitchFrontIn(VInterval(997.5, 998, false, true)));
    // Side 0 accepts a switch on either side; the tail is at 1027.5.
    EXPECT_TRUE(situation.HasSwitchTailIn(closed(1027, 1028), 0));
    EXPECT_TRUE(situation.HasSwitchTailIn(closed(1027, 1028), -1));
    EXPECT_FALSE(situation.HasSwitchTailIn(closed(1027, 1028), 1));
    EXPECT_TRUE(situation.HasSwitchFrogIn(closed(1024, 1026), -1));
    EXPECT_FALSE(situation.HasSwitchFrogIn(closed(1024, 1026), 1));
    EXPECT_TRUE(situation.HasSwitchFrontPartIn(closed(999, 999)));
    EXPECT_FALSE(situation.HasSwitchFrontPartIn(closed(1001, 1001)));
    EXPECT_FALSE(situation.IsAwayFromFrogs(1025));
    EXPECT_TRUE(situation.IsAwayFromFrogs(1040));
    EXPECT_EQ(1u, situation.GetSwitches(closed(1000, 1000)).size());
    EXPECT_EQ(found, situation.IsOnSwitch(1010));
    // The 10 m extension does not count here, so 1030 is off the switch.
    EXPECT_EQ(none, situation.IsOnSwitch(1030));
}

TEST_F(SituationSwitchTest, MarksMoveTheSwitchQueries)
{
    VSituation situation = MakeSituation({MakeSwitch(1, 1, 1000)});
    situation.AddSwitchMark(Mark(1, 1004));
    // The 4 m shift moves the zone to [1001.5, 1031.5], which now holds 1030.
    EXPECT_EQ(std::make_pair(true, false), situation.IsOnSwitch(1030));
    EXPECT_TRUE(situation.HasSwitchFrogIn(VInterval(1029, 1029, true, true), -1));
    // 1036 is 7 m from the shifted frog at 1029; from the recorded one it would be 11 m.
    EXPECT_FALSE(situation.IsAwayFromFrogs(1036));
}

TEST_F(SituationSwitchTest, JointMarkMovesAnInsulatedJointOneToSixMetresAwayOnce)
{
    struct Case
    {
        double offset;
        bool moves;
    };
    // Both limits are included, and they hold in either direction along the way. A mark nearer
    // than 1 m leaves the joint where it is and adds no note.
    for (const Case& c : {Case{1, true}, Case{6, true}, Case{-6, true}, Case{0.9, false}, Case{6.1, false}})
    {
        SCOPED_TRACE(c.offset);
        VSituation situation = MakeSituation({}, {1000, 2000});
        situation.AddJointMark(1000 + c.offset, 0);
        EXPECT_EQ(c.moves ? 1000 + c.offset : 1000, JointsOf(situation).at(0));
        EXPECT_EQ(c.moves ? 1u : 0u, situation.GetCorrectionNotes().size());
    }

    VSituation situation = MakeSituation({}, {1000, 2000});
    situation.AddJointMark(1003, -1);
    // 1005 is 5 m from the recorded joint and 2 m from the moved one, but a joint moves only once.
    // The mark is still kept among the measured joints of its side.
    situation.AddJointMark(1005, 1);
    EXPECT_EQ((std::vector<double>{1003, 2000}), JointsOf(situation));
    ASSERT_EQ(1u, situation.GetCorrectionNotes().size());
    EXPECT_EQ(1003, situation.GetCorrectionNotes()[0].first);
    EXPECT_EQ(L"Положение изостыка (3 м)", situation.GetCorrectionNotes()[0].second);
    ASSERT_EQ(1u, situation.GetCorrectionNoteCount());
    EXPECT_EQ(std::make_pair(1003.0, std::wstring(L"Положение изостыка (3 м)")), situation.GetCorrectionNote(0));
    EXPECT_THROW(situation.GetCorrectionNote(1), std::out_of_range);
    EXPECT_EQ((std::deque<double>{1003}), situation.GetMeasuredJoints(-1));
    EXPECT_EQ((std::deque<double>{1005}), situation.GetMeasuredJoints(1));
    // The second joint can still move. A mark with side 0 is added to the measured joints of
    // neither side.
    situation.AddJointMark(1997, 0);
    EXPECT_EQ((std::vector<double>{1003, 1997}), JointsOf(situation));
    EXPECT_EQ(1u, situation.GetMeasuredJoints(-1).size());
    EXPECT_EQ(1u, situation.GetMeasuredJoints(1).size());
}

TEST_F(SituationSwitchTest, SwitchCorrectionCsvListsTheSwitchesWithMarks)
{
    VSituation situation =
        MakeSituation({MakeSwitch(1, 0, 345, L"12", L"1/11"), MakeSwitch(1, 0, 600, L"14"), MakeSwitch(-1, 0, 1500, L"15, а")});
    situation.AddSwitchMark(Mark(1, 348));
    situation.AddSwitchMark(Mark(1, 1498.2));
    const std::wstring path = Path("switches.csv");
    ASSERT_TRUE(situation.WriteSwitchCorrectionCsv(path));
    // Switch 14 has no mark and is left out. Switch 15 is 1.8 m off, which rounds to -2, and its
    // number is quoted because it contains the separator. Km 13 starts at 1000, so 1500 is written
    // as 13:500. An empty line ends the file.
    const std::wstring golden = L"Номер, Тип, Координата по БПД (км:м), Координата (км:м), Коррекция (м)\r\n"
                                L"12, 1/11, 12:345, 12:348, 3.00\r\n"
                                L"\"15, а\", Р65, 13:500, 13:498, -2.00\r\n"
                                L"\r\n";
    const std::wstring goldenPath = Path("golden.csv");
    WriteBytes(goldenPath, WStringToCp1251(golden));
    const std::string written = ReadBytes(path);
    EXPECT_EQ(ReadBytes(goldenPath), written);
    // The expected bytes come from WStringToCp1251, so one fixed byte checks the encoding
    // independently of that function.
    EXPECT_EQ('\xCD', written.at(0)) << "CP1251 Н";

    // The failed write must report false, log the failure and leave the earlier file untouched.
    WriteBytes(path, "old");
    EXPECT_FALSE(situation.WriteSwitchCorrectionCsv(Path("missing/switches.csv")));
    EXPECT_TRUE(Logged(L"Не удалось записать файл коррекции стрелок"));
    EXPECT_EQ("old", ReadBytes(path));
}

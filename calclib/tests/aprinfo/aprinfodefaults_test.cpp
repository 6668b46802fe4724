/*
 * Checks how the container fills its empty lists with default records, through FillDefaults on a
 * prepared kilometre list and through MakeManual on a bare interval. Each list is reduced to a
 * comparable state of count, default flag and outer bounds, so tables of named lists can run one
 * expectation over different record types. Kilometres and given records go in before the filling,
 * because it depends on them: lists with records stay, and some defaults follow given speeds and
 * norms.
 */
#include "calclib/aprinfo/aprinfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One list of the container as the default filling leaves it.
struct ListState
{
    std::uint64_t count;
    bool isDefault;
    // Both bounds stay 0 for an empty list and for record types not derived from
    // VAprinfoBasicRecord, so a list that is only marked gives {0, true, 0, 0}.
    double base;
    double end;

    bool operator==(const ListState&) const = default;
};

std::ostream& operator<<(std::ostream& stream, const ListState& state)
{
    return stream << state.count << (state.isDefault ? " made up " : " given ") << state.base << ".." << state.end;
}

// Takes the base from the first record and the end from the last, so gaps in between don't show;
// with a count of 1 the bounds describe the whole record.
template <class T>
ListState StateOf(const VAprinfoParameter<T>& list)
{
    ListState state{list.GetCount(), list.isDefault, 0, 0};
    if constexpr (std::derived_from<T, VAprinfoBasicRecord>)
    {
        if (list.GetCount() > 0)
        {
            state.base = list.GetItem(0).base;
            state.end = list.GetLastItem().end;
        }
    }
    return state;
}

struct NamedList
{
    const char* name;
    // std::function hides the record type, which differs between lists, so the entries fit in one
    // vector.
    std::function<ListState(const VAprinfo&)> state;
};

// The # keeps the argument as text, so a nested member is named "crvPassport.widthList" in a
// failure. The manual build test also compares this name to pick out speedList.
#define LIST(member) NamedList{#member, [](const VAprinfo& a) { return StateOf(a.member); }}

// Every list the default filling gives a record over the section.
const std::vector<NamedList>& CoveredLists()
{
    static const std::vector<NamedList> lists = {
        LIST(nwidthStraightList),   LIST(nlevelStraightList),    LIST(wobLeftList),
        LIST(wobRightList),         LIST(pntList),               LIST(pchList),
        LIST(divisionList),         LIST(speedList),             LIST(speedExpList),
        LIST(speedProjList),        LIST(speedTmpList),          LIST(spalaList),
        LIST(bridgeList),           LIST(tonnelList),            LIST(wayCatList),
        LIST(holeList),             LIST(switchList),            LIST(routeList),
        LIST(threadStraightList),   LIST(chrouteList),           LIST(repairList),
        LIST(testrunList),          LIST(railsType),             LIST(railsBrace),
        LIST(chamJointList),        LIST(trafficList),           LIST(wayClassList),
        LIST(subgradeList),         LIST(crvPassport.curvePlanList), LIST(crvPassport.curveLevelList),
        LIST(crvPassport.zlPlanList), LIST(crvPassport.zlRichList), LIST(crvPassport.zlLevelList),
        LIST(crvPassport.widthList), LIST(crvPassport.threadList), LIST(crvFact.curvePlanList),
        LIST(crvFact.curveLevelList), LIST(crvFact.zlPlanList),   LIST(crvFact.zlRichList),
        LIST(crvFact.zlLevelList),  LIST(crvFact.widthList),     LIST(crvFact.threadList),
    };
    return lists;
}

// The lists the default filling only marks as made up.
const std::vector<NamedList>& MarkedLists()
{
    static const std::vector<NamedList> lists = {
        LIST(insJointList), LIST(crossingList), LIST(profList), LIST(rfidList), LIST(gnssList),
    };
    return lists;
}

#undef LIST

// Cuts the section into kilometres of 1000 m and shortens the last one: 0 to 2500 would give
// 0..1000, 1000..2000 and 2000..2500. A base at or past the end gives none.
VAprinfo MakeAprinfo(double base, double end)
{
    VAprinfo aprinfo;
    std::vector<VAprinfoKmRecord> kms;
    for (double x = base; x < end; x += 1000)
        kms.emplace_back(static_cast<std::int32_t>(x / 1000) + 1, x, std::min(x + 1000, end));
    aprinfo.SetKmList(kms);
    return aprinfo;
}

TEST(AprinfoDefaults, EveryEmptyListGetsItsDefaultOverTheSection)
{
    VAprinfo aprinfo = MakeAprinfo(0, 3000);
    aprinfo.FillDefaults();
    for (const NamedList& list : CoveredLists())
        EXPECT_EQ(list.state(aprinfo), (ListState{1, true, 0, 3000})) << list.name;
    for (const NamedList& list : MarkedLists())
        EXPECT_EQ(list.state(aprinfo), (ListState{0, true, 0, 0})) << list.name;
    // Check sections are held by type, not as named members, so they are walked here instead of
    // through the tables.
    for (const auto& [type, list] : aprinfo.checkSections)
    {
        EXPECT_EQ(StateOf(list), (ListState{1, true, 0, 3000})) << type;
        EXPECT_EQ(list.GetItem(0).isThere, 0) << type;
    }
    EXPECT_EQ(aprinfo.lineClassList.GetCount(), 0u);
    EXPECT_FALSE(aprinfo.lineClassList.isDefault);
    for (const VAprinfoKmRecord& km : aprinfo.kmList.GetItems())
        EXPECT_FALSE(km.pk.empty()) << km.km;

    // The values the answers by coordinate find in the made-up records.
    EXPECT_EQ(aprinfo.nwidthStraightList.GetItem(0).value, 1520);
    EXPECT_EQ(aprinfo.holeList.GetItem(0).value, 36);
    EXPECT_EQ(aprinfo.threadStraightList.GetItem(0).value, 1);
    EXPECT_EQ(aprinfo.spalaList.GetItem(0).value, 2);
    EXPECT_EQ(aprinfo.spalaList.GetItem(0).value_original, 2);
    EXPECT_EQ(aprinfo.pchList.GetItem(0).pchCode, L"0");
    // The middle of the section, (0 + 3000) / 2.
    EXPECT_DOUBLE_EQ(aprinfo.pntList.GetItem(0).axis, 1500);
    EXPECT_EQ(aprinfo.pntList.GetItem(0).isThere, 0);
    EXPECT_FALSE(aprinfo.speedList.GetItem(0).spd.IsDefined());
    EXPECT_EQ(aprinfo.wayCatList.GetItem(0).value, 6);
    EXPECT_EQ(aprinfo.switchList.GetItem(0).uid, VAprinfoSwitchRecord::NoUid);
    EXPECT_EQ(aprinfo.switchList.GetItem(0).isThere, 0);
    EXPECT_EQ(aprinfo.railsType.GetItem(0).value, 2);
    EXPECT_EQ(aprinfo.railsType.GetItem(0).descr, L"р65");
    EXPECT_EQ(aprinfo.railsType.GetItem(0).head, 75);
    EXPECT_EQ(aprinfo.railsBrace.GetItem(0).value, 1);
    EXPECT_EQ(aprinfo.railsBrace.GetItem(0).descr, L"К2");
    EXPECT_EQ(aprinfo.crvPassport.curvePlanList.GetItem(0).isThere, 0);
    EXPECT_FLOAT_EQ(aprinfo.crvPassport.widthList.GetItem(0).width_begin, 1520);
    EXPECT_EQ(aprinfo.crvFact.threadList.GetItem(0).value, 1);
}

// One record is enough to keep a list from being filled, even if it covers just a part: the norm
// ends at 1200 of 3000 and is not extended.
TEST(AprinfoDefaults, ListsWithRecordsStayAndASecondFillingAddsNothing)
{
    VAprinfo aprinfo = MakeAprinfo(0, 3000);
    VAprinfoIndexRecord norm;
    norm.base = 0;
    norm.end = 1200;
    norm.value = 1524;
    aprinfo.nwidthStraightList.Add(norm);
    aprinfo.speedStatus = 3;
    aprinfo.speedList.Add(VAprinfoSpeedRecord());
    aprinfo.FillDefaults();
    EXPECT_EQ(StateOf(aprinfo.nwidthStraightList), (ListState{1, false, 0, 1200}));
    EXPECT_EQ(aprinfo.speedStatus, 3);
    // The passport width on the straight follows the given norm.
    EXPECT_FLOAT_EQ(aprinfo.crvPassport.widthList.GetItem(0).width_begin, 1524);

    // The copy has to be taken between the two fillings; it is the state the second one must
    // reproduce.
    const VAprinfo first = aprinfo;
    aprinfo.FillDefaults();
    for (const NamedList& list : CoveredLists())
        EXPECT_EQ(list.state(aprinfo), list.state(first)) << list.name;

    // Setting absCoordEnd alone gives no kilometres to fill over, so the lists stay empty and,
    // unlike after a real filling, unmarked.
    VAprinfo empty;
    empty.absCoordEnd = 1000;
    empty.FillDefaults();
    for (const NamedList& list : CoveredLists())
        EXPECT_EQ(list.state(empty), (ListState{0, false, 0, 0})) << list.name;
    for (const NamedList& list : MarkedLists())
        EXPECT_FALSE(list.state(empty).isDefault) << list.name;
}

// The table holds both sides of each limit, so a shifted limit or a wrong comparison fails: 140
// gives 1 and 141 gives 0. Above 200 the category is -1; 40 and a missing speed both give 6.
TEST(AprinfoDefaults, WayCategoryFollowsTheHighestPassengerSpeed)
{
    const std::pair<std::int32_t, std::int32_t> categories[] = {
        {250, -1}, {201, -1}, {200, 0}, {141, 0}, {140, 1}, {121, 1}, {120, 2}, {101, 2},
        {100, 3},  {81, 3},   {80, 4},  {61, 4},  {60, 5},  {41, 5},  {40, 6},  {NoSpeed, 6},
    };
    for (const auto& [speed, category] : categories)
    {
        VAprinfo aprinfo = MakeAprinfo(0, 2000);
        VAprinfoDistRecord distance;
        distance.end = 2000;
        aprinfo.pchList.Add(distance);
        VAprinfoSpeedRecord speeds;
        speeds.end = 2000;
        speeds.spd.SetSpeed(SPEED_PASSENGER, speed);
        // Freight stays at 250 in each row. If it took part, the row for 40 would give -1 instead
        // of 6.
        speeds.spd.SetSpeed(SPEED_FREIGHT, 250);
        aprinfo.speedList.Add(speeds);
        aprinfo.FillDefaults();
        ASSERT_EQ(aprinfo.wayCatList.GetCount(), 1u);
        EXPECT_EQ(aprinfo.wayCatList.GetItem(0).value, category) << speed;
    }

    VAprinfo aprinfo = MakeAprinfo(0, 2000);
    for (const auto& [base, end, speed] : {std::tuple{0.0, 1200.0, 160}, {1200.0, 2000.0, 40}})
    {
        VAprinfoDistRecord distance;
        distance.base = base;
        distance.end = end;
        aprinfo.pchList.Add(distance);
        VAprinfoSpeedRecord speeds;
        speeds.base = base;
        speeds.end = end;
        // The second speed is 80 in both parts and would give category 4 if it decided; the first
        // gives 0 for 160 and 6 for 40.
        speeds.spd = VSpeeds(speed, 80);
        aprinfo.speedList.Add(speeds);
    }
    aprinfo.FillDefaults();
    // Distances and speeds both change at 1200, and the derived list gets a record on each side.
    // It is still marked as made up, although it was worked out from given records.
    ASSERT_EQ(aprinfo.wayCatList.GetCount(), 2u);
    EXPECT_EQ(aprinfo.wayCatList.GetItem(0).value, 0);
    EXPECT_EQ(aprinfo.wayCatList.GetItem(1).value, 6);
    EXPECT_DOUBLE_EQ(aprinfo.wayCatList.GetItem(1).base, 1200);
    EXPECT_TRUE(aprinfo.wayCatList.isDefault);
}

// Only the plan list is given, and it stays as it is. The width, thread and level lists of the
// same curve set are empty and get defaults over the whole section, not just over 500..800.
TEST(AprinfoDefaults, CurvesWithoutNormsGetTheStraightNorm)
{
    VAprinfo aprinfo = MakeAprinfo(0, 2000);
    VAprinfoPlanCurve curve;
    curve.base = 500;
    curve.end = 800;
    curve.isThere = 1;
    curve.id = 3;
    aprinfo.crvFact.curvePlanList.Add(curve);
    aprinfo.FillDefaults();

    const VAprinfoCurves& fact = aprinfo.crvFact;
    EXPECT_EQ(StateOf(fact.curvePlanList), (ListState{1, false, 500, 800}));
    EXPECT_EQ(fact.zlPlanList.GetCount(), 0u);
    ASSERT_EQ(StateOf(fact.widthList), (ListState{1, true, 0, 2000}));
    EXPECT_EQ(fact.widthList.GetItem(0).zlType, 0);
    EXPECT_FLOAT_EQ(fact.widthList.GetItem(0).Radius, 50000);
    EXPECT_FLOAT_EQ(fact.widthList.GetItem(0).width_begin, 1520);
    EXPECT_FLOAT_EQ(fact.widthList.GetItem(0).width_end, 1520);
    EXPECT_EQ(StateOf(fact.threadList), StateOf(aprinfo.threadStraightList));
    EXPECT_EQ(StateOf(fact.curveLevelList), (ListState{1, true, 0, 2000}));
}

TEST(AprinfoDefaults, ManualBuildOverAnInterval)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(aprinfo.MakeManual(0, 2500, 7));
    // Numbers run on from the third argument, 7, and the last kilometre is cut at the end of the
    // interval: 2500 - 2000 = 500.
    const struct
    {
        std::int32_t km;
        double base;
        double end;
        float len;
    } kms[] = {{7, 0, 1000, 1000}, {8, 1000, 2000, 1000}, {9, 2000, 2500, 500}};
    ASSERT_EQ(aprinfo.kmList.GetCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const VAprinfoKmRecord& km = aprinfo.kmList.GetItem(i);
        EXPECT_EQ(km.km, kms[i].km);
        EXPECT_DOUBLE_EQ(km.base, kms[i].base) << km.km;
        EXPECT_DOUBLE_EQ(km.end, kms[i].end) << km.km;
        EXPECT_FLOAT_EQ(km.len, kms[i].len) << km.km;
        EXPECT_FLOAT_EQ(km.start_m, 0) << km.km;
        EXPECT_FALSE(km.pk.empty()) << km.km;
    }
    EXPECT_FALSE(aprinfo.kmList.isDefault);
    EXPECT_EQ(aprinfo.GetRealCoord(2250), VWayCoord(9, 250));
    ASSERT_EQ(StateOf(aprinfo.speedList), (ListState{1, false, 0, 2500}));
    EXPECT_EQ(aprinfo.speedList.GetItem(0).spd, VSpeeds(40, 40, 40));
    EXPECT_EQ(aprinfo.speedStatus, 0);
    for (const NamedList& list : CoveredLists())
    {
        // The manual speed list counts as given, so the shared expectation with the flag set
        // doesn't fit it.
        if (std::string(list.name) == "speedList")
            continue;
        EXPECT_EQ(list.state(aprinfo), (ListState{1, true, 0, 2500})) << list.name;
    }
    EXPECT_EQ(aprinfo.wayCatList.GetItem(0).value, 6);
    EXPECT_EQ(aprinfo.GetLoadMode(), VAprinfo::Manual);
    EXPECT_TRUE(aprinfo.message.empty());
}

// An interval of zero length is accepted but has no kilometres to fill over: the speed record
// becomes 100..100, while pchList stays empty and gnssList unmarked.
TEST(AprinfoDefaults, ManualBuildOfAnEmptyOrBadInterval)
{
    VAprinfo point;
    ASSERT_TRUE(point.MakeManual(100, 100, 1));
    EXPECT_EQ(point.kmList.GetCount(), 0u);
    ASSERT_EQ(StateOf(point.speedList), (ListState{1, false, 100, 100}));
    EXPECT_EQ(point.speedList.GetItem(0).spd.GetSpeed(SPEED_EMPTY_FREIGHT), 40);
    EXPECT_EQ(point.pchList.GetCount(), 0u);
    EXPECT_FALSE(point.gnssList.isDefault);
    EXPECT_EQ(point.GetLoadMode(), VAprinfo::Manual);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Reversed, NaN and infinite bounds are refused. So is a kilometre number that would overflow:
    // 3000 m from max - 1 needs max - 1, max and max + 1. Near 1e20 neighbouring doubles are 16384
    // apart, so adding 1000 m gives the same coordinate again.
    const struct
    {
        double a;
        double b;
        std::int32_t firstKm;
    } refused[] = {
        {5, 4, 1}, {nan, 100, 1}, {0, nan, 1}, {0, inf, 1}, {0, 3000, std::numeric_limits<std::int32_t>::max() - 1},
        {1e20, 1e20 + 1e6, 1},
    };
    for (const auto& c : refused)
    {
        VAprinfo aprinfo;
        EXPECT_FALSE(aprinfo.MakeManual(c.a, c.b, c.firstKm)) << c.a << " " << c.b;
        EXPECT_EQ(aprinfo.kmList.GetCount(), 0u);
        EXPECT_EQ(aprinfo.speedList.GetCount(), 0u);
        EXPECT_DOUBLE_EQ(aprinfo.absCoordEnd, 0);
        EXPECT_FALSE(aprinfo.IsLoaded());
        EXPECT_EQ(aprinfo.message, L"Загрузка не производилась");
    }
}

} // namespace

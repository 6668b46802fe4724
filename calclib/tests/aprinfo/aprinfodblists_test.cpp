/*
 * Loads a test database into VAprinfo and checks the lists that come out of it. Interval lists are
 * flattened by Pieces into plain VPiece rows and compared whole, while point lists are read record
 * by record. Expected bounds are mostly way coordinates, converted through VLoadedWay by the same
 * loaded object, so the load has to succeed before a bound can be formed. The rule behind the
 * interval checks is that the pieces run from the section's start to its end without holes, and
 * stretches that no row covers carry a default value. Tests that need other rows or a broken
 * schema change a VAprinfoTestDatabaseCopy before loading, which keeps those changes out of the
 * shared database.
 */
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "calclib/tests/fixtures/childprocesshome.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "t6flib/debug/debugoption.h"
#include "t6flib/debug/debugtags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using AprinfoDbListsTest = VAprinfoDbTest;

// One record of an interval list as the tests compare it.
struct VPiece
{
    // The text may be left out, so converters for records that hold just a code can return {0, 0,
    // value}.
    VPiece(double base, double end, std::int32_t value, std::wstring text = L"")
        : base(base), end(end), value(value), text(std::move(text))
    {
    }

    // Absolute coordinates, not km and metre. Neighbouring pieces share a bound: the end of one is
    // the base of the next.
    double base;
    double end;
    // What the number stands for depends on the converter: a kind, a 0/1 presence flag, a side, or
    // several values packed into one integer.
    std::int32_t value;
    std::wstring text;

    // Compares the doubles exactly, without a tolerance. That works because the expected bounds
    // come from the same GetAbsCoord of the same loaded object; a bound worked out in another way
    // could differ in the last bit and fail.
    bool operator==(const VPiece&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VPiece. Without it a failed comparison would show the pieces as raw bytes. The wide text is
// turned into UTF-8 because the stream is narrow.
void PrintTo(const VPiece& piece, std::ostream* out)
{
    *out << "[" << piece.base << ", " << piece.end << "] " << piece.value << " " << WStringToUtf8(piece.text);
}

// Keeps the order of the list, so a comparison also checks the sorting. Callers must name T
// themselves: a lambda or function is not a std::function yet, and the compiler can't deduce T
// from it.
template <class T>
std::vector<VPiece> Pieces(const VAprinfoParameter<T>& list, std::function<VPiece(const T&)> value)
{
    std::vector<VPiece> pieces;
    for (const T& record : list.GetItems())
    {
        // The converter fills in only the value and the text. Its two leading zeros are
        // placeholders that the next two lines overwrite with the record's own bounds.
        VPiece piece = value(record);
        piece.base = record.base;
        piece.end = record.end;
        pieces.push_back(piece);
    }
    return pieces;
}

// A rail kind by its id, its name and its head width.
VPiece RailPiece(const VAprinfoRailRecord& record)
{
    // The head has to be of an integer type for the expected texts to hold: 75 gives "/75", where
    // a floating value would give "/75.000000".
    return VPiece{0, 0, record.value, record.descr + L"/" + std::to_wstring(record.head)};
}

// Also passed for the chamfered joints, whose record type must therefore stay convertible to a
// const VAprinfoIndexRecord reference.
VPiece Value(const VAprinfoIndexRecord& record)
{
    return {0, 0, record.value};
}

// Create it after a successful load: the conversion uses the km list, and Base and End read the
// section bounds at the moment of the call. It is named "at" in the tests so that at(10, 201)
// reads as km 10 m 201.
class VLoadedWay
{
public:
    explicit VLoadedWay(const VAprinfo& aprinfo) : aprinfo(aprinfo) {}

    // The absolute coordinate of a way coordinate over the loaded km list.
    double operator()(std::int32_t km, float m) const { return aprinfo.GetAbsCoord(VWayCoord(km, m)); }
    double Base() const { return aprinfo.absCoordBase; }
    double End() const { return aprinfo.absCoordEnd; }

private:
    // A reference, not a copy, so the VAprinfo has to outlive this object.
    const VAprinfo& aprinfo;
};

// Text and level must match in the same record. The text may be any part of the message, but the
// level must be equal, so the same words logged at another level don't count.
bool Logged(std::size_t from, const std::wstring& text, std::int32_t level)
{
    // Starts at a record count the caller took before the load, which keeps messages of earlier
    // tests in the same process from satisfying the check.
    for (std::size_t i = from; i < VLog::Instance().GetRecordCount(); ++i)
        if (VLog::Instance().GetRecord(i).GetText().find(text) != std::wstring::npos &&
            VLog::Instance().GetRecord(i).GetLevel() == level)
            return true;
    return false;
}

// Code 1 is the structure, 2 its approach zone and 0 the free way. In the last pair, the bridges
// at m 1 to 101 and m 401 to 501 of km 14 leave 300 m between them, less than one 500 m zone, so
// both zones are cut at the bridges and merge into a single piece.
TEST_F(AprinfoDbListsTest, StructuresWithApproachZonesCutToTheSection)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const VLoadedWay at(aprinfo);
    // These two are the only bounds given as plain numbers. They tie the relative coordinates
    // below to the fixture's section, so a changed fixture shows up here first.
    ASSERT_EQ(10001, at.Base());
    ASSERT_EQ(15599, at.End());

    // 20 m: no zones; 60 m: 200-m zones; 150 m: 500-m zones; two 100-m bridges 300 m apart: their
    // overlapping zones make one piece of code 2 between them and never cover a bridge.
    EXPECT_EQ(Pieces<VAprinfoIndexRecord>(aprinfo.bridgeList, Value),
              (std::vector<VPiece>{{at.Base(), at(10, 201), 0},
                                   {at(10, 201), at(10, 221), 1},
                                   {at(10, 221), at(11, 401) - 200, 0},
                                   {at(11, 401) - 200, at(11, 401), 2},
                                   {at(11, 401), at(11, 461), 1},
                                   {at(11, 461), at(11, 461) + 200, 2},
                                   {at(11, 461) + 200, at(12, 501) - 500, 0},
                                   {at(12, 501) - 500, at(12, 501), 2},
                                   {at(12, 501), at(12, 651), 1},
                                   {at(12, 651), at(12, 651) + 500, 2},
                                   {at(12, 651) + 500, at(14, 1) - 500, 0},
                                   {at(14, 1) - 500, at(14, 1), 2},
                                   {at(14, 1), at(14, 101), 1},
                                   {at(14, 101), at(14, 401), 2},
                                   {at(14, 401), at(14, 501), 1},
                                   {at(14, 501), at(14, 501) + 500, 2},
                                   {at(14, 501) + 500, at.End(), 0}}));
    // The list was built from rows; a list filled only with its default record would have the flag
    // set.
    EXPECT_FALSE(aprinfo.bridgeList.isDefault);

    // A tunnel reaching out of the section's start keeps its part inside and its zone.
    ASSERT_GT(at(10, 51) - at(9, 901), 100);
    // Only the part from the section's start is kept as code 1, and no zone is expected before it,
    // since that would lie outside. The 500 m zone belongs to a structure of the full length,
    // which the assertion above checks to be over 100 m.
    EXPECT_EQ(Pieces<VAprinfoIndexRecord>(aprinfo.tonnelList, Value),
              (std::vector<VPiece>{
                  {at.Base(), at(10, 51), 1}, {at(10, 51), at(10, 51) + 500, 2}, {at(10, 51) + 500, at.End(), 0}}));
}

TEST_F(AprinfoDbListsTest, PointObjectsInTheClosedSection)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const VLoadedWay at(aprinfo);

    // A joint exactly at the section's end is in, one a metre beyond it is not.
    ASSERT_EQ(2u, aprinfo.insJointList.GetCount());
    // Items come in coordinate order, which lets the test address them by index.
    EXPECT_EQ(at(11, 1), aprinfo.insJointList.GetItem(0).coord);
    EXPECT_EQ(at.End(), aprinfo.insJointList.GetItem(1).coord);
    EXPECT_EQ(at.End() + 1, at(15, 501));

    ASSERT_EQ(1u, aprinfo.profList.GetCount());
    EXPECT_EQ(at(10, 501), aprinfo.profList.GetItem(0).coord);
    EXPECT_FLOAT_EQ(123.5f, aprinfo.profList.GetItem(0).value);

    // A crossing sits at its middle; its side is the sign of the side id.
    const struct
    {
        std::wstring name;
        double coord;
        double len;
        // -1 or 1. With the middle as the coordinate, the first crossing of 10 m at m 105 reaches
        // from m 100 to m 110, and the second of 20 m at m 611 from m 601 to m 621.
        std::int32_t side;
    } crossings[] = {{L"Переезд 1", at(12, 105), 10, -1}, {L"Переезд 2", at(13, 611), 20, 1}};
    // Must be an ASSERT, because the loop below indexes the list by the expected count.
    ASSERT_EQ(std::size(crossings), aprinfo.crossingList.GetCount());
    for (std::size_t i = 0; i < std::size(crossings); ++i)
    {
        const VAprinfoCrossing& crossing = aprinfo.crossingList.GetItem(i);
        EXPECT_EQ(crossings[i].name, crossing.name);
        EXPECT_EQ(crossings[i].coord, crossing.coord);
        EXPECT_EQ(crossings[i].len, crossing.len);
        EXPECT_EQ(crossings[i].side, crossing.side);
    }
}

TEST_F(AprinfoDbListsTest, SwitchesTakeTheGeometryOfTheirCrossMark)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const VLoadedWay at(aprinfo);

    // The reference rows' marks are those of the geometry table, so no switch falls back to the
    // geometry of an unknown mark.
    const struct
    {
        std::uint32_t uid;
        std::wstring mark;
    } marks[] = {{2001, L"Дв.перекр."}, {2002, L"1/11п"},      {2003, L"1/18п"},
                 {2004, L"1/22п"},      {2005, L"Гл.пер.2/9"}, {2006, L"Гл.пер.2/11"}};
    // Looks switches up by uid, so the test does not depend on their order. The pointer leads into
    // the list itself and is valid only while that list stays unchanged; nullptr means the switch
    // was not loaded.
    const auto find = [&aprinfo](std::uint32_t uid) -> const VAprinfoSwitchRecord* {
        for (const VAprinfoSwitchRecord& record : aprinfo.switchList.GetItems())
            if (record.uid == uid)
                return &record;
        return nullptr;
    };
    for (const auto& mark : marks)
    {
        SCOPED_TRACE(WStringToUtf8(mark.mark));
        const VAprinfoSwitchRecord* record = find(mark.uid);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(mark.mark, record->cross_mark);
        const VSwitchLengths* lengths = FindSwitchLengths(record->cross_mark);
        ASSERT_NE(nullptr, lengths);
        // The geometry runs from o in the direction dir: x lies l2 further on. The point end is l1
        // away from o and the frog end l3 away from x; taking absolute distances makes the two
        // checks below work for both directions.
        EXPECT_DOUBLE_EQ(record->o + record->dir * lengths->l2, record->x);
        EXPECT_NEAR(lengths->l1, std::abs(record->pointEnd - record->o), 1e-6);
        EXPECT_NEAR(lengths->l3, std::abs(record->frogEnd - record->x), 1e-6);
        EXPECT_TRUE(record->isThere);
    }

    // The switch whose point lies a metre beyond the section reaches back into it; the one
    // wholly outside is left out.
    const VAprinfoSwitchRecord* edge = find(2007);
    // With o one metre past the end and dir -1, the body extends back towards the start, so base
    // falls inside the section. Being loaded depends on the extent of the switch, not on where its
    // point lies.
    ASSERT_NE(nullptr, edge);
    EXPECT_EQ(at(15, 501), edge->o);
    EXPECT_GT(edge->o, at.End());
    EXPECT_LT(edge->base, at.End());
    EXPECT_EQ(-1, edge->dir);
    EXPECT_EQ(1, edge->side);
    EXPECT_EQ(L"13", edge->num);
    EXPECT_EQ(nullptr, find(2008));
    // The six switches of the table above plus the one at the edge.
    EXPECT_EQ(7u, aprinfo.switchList.GetCount());
}

TEST_F(AprinfoDbListsTest, ASwitchOfAnUnknownMarkKeepsItsPlaceWithTheDefaultLengths)
{
    // Mark 15 is not in ENU_CROSS_MARK; a NULL mark id neither.
    const VAprinfoTestDatabaseCopy copy;
    // The two rows differ in direction as well as in the kind of missing mark, so the default
    // lengths are tried both ways.
    copy.Run({"INSERT INTO tpl_switch (id, tpl_switch_period_id, enu_side_id, enu_switch_dir_id, enu_cross_mark_id, "
              "km, m, num) VALUES (2009, 2001, 1, 1, 15, 12, 501, '17')",
              "INSERT INTO tpl_switch (id, tpl_switch_period_id, enu_side_id, enu_switch_dir_id, enu_cross_mark_id, "
              "km, m, num) VALUES (2010, 2001, -1, -1, NULL, 11, 301, '19')"});
    const std::shared_ptr<VIBDatabase> connection = copy.Connect();
    // Has to exist before the load, as the warnings are written during it.
    const VDebugLogCapture log;
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *connection));
    const VLoadedWay at(aprinfo);

    std::map<std::uint32_t, const VAprinfoSwitchRecord*> found;
    for (const VAprinfoSwitchRecord& record : aprinfo.switchList.GetItems())
        found[record.uid] = &record;
    // The seven switches of the fixture plus the two inserted: a missing mark must not drop a row.
    EXPECT_EQ(9u, aprinfo.switchList.GetCount());
    ASSERT_TRUE(found.contains(2009));
    const VAprinfoSwitchRecord& unknown = *found.at(2009);
    EXPECT_EQ(L"", unknown.cross_mark);
    EXPECT_EQ(L"17", unknown.num);
    EXPECT_EQ(1, unknown.side);
    EXPECT_EQ(at(12, 501), unknown.o);
    // Default lengths are 2.5 m before o, 25 m from o to x and 2.5 m beyond x. For direction 1 the
    // switch thus reaches from o - 2.5 to o + 27.5, 30 m in all.
    EXPECT_NEAR(unknown.o + 25, unknown.x, 1e-6);
    EXPECT_NEAR(unknown.o - 2.5, unknown.pointEnd, 1e-6);
    EXPECT_NEAR(unknown.x + 2.5, unknown.frogEnd, 1e-6);
    ASSERT_TRUE(found.contains(2010));
    // Direction -1 mirrors the geometry, so x lies 25 m before o.
    EXPECT_NEAR(found.at(2010)->o - 25, found.at(2010)->x, 1e-6);

    // The warning for switch 19 at km 11 is expected ahead of the one for 17 at km 12, although 17
    // was inserted first: the order follows the way, not the inserts.
    EXPECT_EQ(log.LinesStartingWith(LOG_LEVEL_WARN, L"Марка крестовины стрелки не найдена"),
              (std::vector<std::wstring>{
                  L"Марка крестовины стрелки не найдена (enu_cross_mark_id = NULL), длины по умолчанию. Стрелка 19, "
                  L"км 11 м 301.",
                  L"Марка крестовины стрелки не найдена (enu_cross_mark_id = 15), длины по умолчанию. Стрелка 17, "
                  L"км 12 м 501."}));
}

TEST_F(AprinfoDbListsTest, LongRailsSleepersSidesAndBoltHoles)
{
    // Taken before the load so that Logged looks only at what this load writes.
    const std::size_t mark = VLog::Instance().GetRecordCount();
    VLog::Instance().SetLevel(LOG_LEVEL_DEBUG);
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const VLoadedWay at(aprinfo);

    // The rail of side 0 is in neither list.
    const auto wob = [](const VAprinfoWobRecord& record) { return VPiece{0, 0, record.isThere, record.num}; };
    // A stretch without a long rail is a record too, with isThere 0 and no number.
    EXPECT_EQ(Pieces<VAprinfoWobRecord>(aprinfo.wobLeftList, wob),
              (std::vector<VPiece>{{at.Base(), at(10, 101), 0, L""},
                                   {at(10, 101), at(10, 901), 1, L"Л-1"},
                                   {at(10, 901), at.End(), 0, L""}}));
    EXPECT_EQ(Pieces<VAprinfoWobRecord>(aprinfo.wobRightList, wob),
              (std::vector<VPiece>{
                  {at.Base(), at(11, 1), 0, L""}, {at(11, 1), at(12, 1), 1, L"П-7"}, {at(12, 1), at.End(), 0, L""}}));

    // Sleeper codes by type id, the id kept as the original value: 3 and 4 wooden, 1 concrete up
    // to 96, 17 concrete up to 2005, 2 concrete; the unknown id 5 takes the code of the gaps.
    const auto sleepers = [](const VAprinfoSpalaRecord& record) {
        return VPiece{0, 0, record.value, std::to_wstring(record.value_original)};
    };
    // The original value alone does not tell a row from a gap. The piece from km 12 m 1 has type
    // id 2 and code 0, while the gap at the end also carries 2 as its original value but has code
    // 2.
    EXPECT_EQ(Pieces<VAprinfoSpalaRecord>(aprinfo.spalaList, sleepers),
              (std::vector<VPiece>{{at.Base(), at(10, 501), 2, L"3"},
                                   {at(10, 501), at(11, 1), 2, L"4"},
                                   {at(11, 1), at(11, 501), 1, L"1"},
                                   {at(11, 501), at(12, 1), 3, L"17"},
                                   {at(12, 1), at(12, 601), 0, L"2"},
                                   {at(12, 601), at(12, 1001), 2, L"5"},
                                   {at(12, 1001), at.End(), 2, L"2"}}));
    EXPECT_TRUE(Logged(mark, L"Неизвестный тип шпал 5", LOG_LEVEL_WARN));

    // The single row gives -1; both stretches around it fall back to side 1.
    EXPECT_EQ(
        Pieces<VAprinfoIndexRecord>(aprinfo.threadStraightList, Value),
        (std::vector<VPiece>{{at.Base(), at(13, 1), 1}, {at(13, 1), at(13, 501), -1}, {at(13, 501), at.End(), 1}}));
    // Here the value for gaps is 36, and the row brings 45.
    EXPECT_EQ(
        Pieces<VAprinfoIndexRecord>(aprinfo.holeList, Value),
        (std::vector<VPiece>{{at.Base(), at(14, 1), 36}, {at(14, 1), at(14, 501), 45}, {at(14, 501), at.End(), 36}}));
}

// Gap pieces can be told from rows by their content. For the rails the gap has code 2 and a
// lower-case first letter, while the row of the same number has code 1 and a capital. Chamfered
// joints have code 3 and the way between them 0.
TEST_F(AprinfoDbListsTest, RailTypesFasteningsAndChamferedJoints)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const VLoadedWay at(aprinfo);

    // The gaps keep the letters of their defaults: "р65" and "К2" are Cyrillic.
    EXPECT_EQ(Pieces<VAprinfoRailRecord>(aprinfo.railsType, RailPiece),
              (std::vector<VPiece>{{at.Base(), at(12, 1), 1, L"Р65/75"},
                                   {at(12, 1), at(12, 501), 4, L"Р43/70"},
                                   {at(12, 501), at.End(), 2,
                                    L"\u0440"
                                    L"65/75"}}));
    const auto brace = [](const VAprinfoIndexDescrRecord& record) { return VPiece{0, 0, record.value, record.descr}; };
    EXPECT_EQ(Pieces<VAprinfoIndexDescrRecord>(aprinfo.railsBrace, brace),
              (std::vector<VPiece>{{at.Base(), at(11, 1), 1,
                                    L"\u041a"
                                    L"2"},
                                   {at(11, 1), at(13, 1), 4, L"Пандрол"},
                                   {at(13, 1), at.End(), 1,
                                    L"\u041a"
                                    L"2"}}));

    // A joint starting inside the one before and one ending beyond the section are dropped.
    EXPECT_EQ(Pieces<VAprinfoChamJointRecord>(aprinfo.chamJointList, Value),
              (std::vector<VPiece>{{at.Base(), at(10, 301), 0},
                                   {at(10, 301), at(10, 311), 3},
                                   {at(10, 311), at(13, 1), 0},
                                   {at(13, 1), at(13, 11), 3},
                                   {at(13, 11), at.End(), 0}}));
}

// A database made before the rail kinds held their head widths keeps the kinds' names there: the
// rail types still load, with head 0.
TEST_F(AprinfoDbListsTest, RailKindsNamedInTheHeadColumnLoadWithHeadZero)
{
    VAprinfoTestDatabaseCopy copy;
    // Puts names where numbers are expected. A name that gives no number becomes head 0, and the
    // kind's code and name still come through.
    copy.Run({"update enu_rails_type set rail_head = type_of_rail"});
    const auto connection = copy.Connect();
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *connection));
    const VLoadedWay at(aprinfo);
    // Only the pieces made from rows show head 0. The gap at the end keeps 75, because its default
    // does not come from the changed column.
    EXPECT_EQ(Pieces<VAprinfoRailRecord>(aprinfo.railsType, RailPiece),
              (std::vector<VPiece>{{at.Base(), at(12, 1), 1, L"Р65/0"},
                                   {at(12, 1), at(12, 501), 4, L"Р43/0"},
                                   {at(12, 501), at.End(), 2,
                                    L"\u0440"
                                    L"65/75"}}));
}

TEST_F(AprinfoDbListsTest, ListsWithoutRows)
{
    VAprinfoTestDatabaseCopy copy;
    // The tables stay and just their rows go, so the statements succeed with empty results. This
    // is a different path from a statement that fails.
    copy.Run({"delete from apr_long_rails", "delete from apr_boltslot", "delete from apr_rails_sections",
              "delete from apr_crosstie"});
    const auto connection = copy.Connect();
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *connection));
    const VLoadedWay at(aprinfo);

    // The long rails and the bolt holes are completed by the loader itself; the rail types and
    // sleepers get their defaults only from the default filling.
    const auto wob = [](const VAprinfoWobRecord& record) { return VPiece{0, 0, record.isThere, record.num}; };
    // Both sides are completed separately, each with one record over the whole section.
    for (const auto* list : {&aprinfo.wobLeftList, &aprinfo.wobRightList})
    {
        EXPECT_EQ(Pieces<VAprinfoWobRecord>(*list, wob), (std::vector<VPiece>{{at.Base(), at.End(), 0, L""}}));
        EXPECT_FALSE(list->isDefault);
    }
    // The same 36 that fills the gaps around real rows, now over the full section.
    EXPECT_EQ(Pieces<VAprinfoIndexRecord>(aprinfo.holeList, Value), (std::vector<VPiece>{{at.Base(), at.End(), 36}}));
    EXPECT_FALSE(aprinfo.holeList.isDefault);
    EXPECT_TRUE(aprinfo.railsType.isDefault);
    EXPECT_TRUE(aprinfo.spalaList.isDefault);
}

TEST_F(AprinfoDbListsTest, RepairPiecesOfAllProjects)
{
    // The pieces below include parts of older projects, which are loaded only with this option on.
    // It comes from the user's settings, so the test is skipped rather than failed when it is off.
    if (!DebugOptionValue<debugtags::LOAD_OLD_REPAIRS>())
        GTEST_SKIP() << "LOAD_OLD_REPAIRS is off in the settings of this user";
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const VLoadedWay at(aprinfo);

    // Each project keeps what no later one covers; a project ending where a later one starts
    // stays whole.
    const auto repair = [](const VAprinfoRepairRecord& record) {
        // A gap has type 0 and no description, which gives the text "0 " with its trailing space.
        return VPiece{0, 0, record.isThere, std::to_wstring(record.type_id) + L" " + record.type_descr};
    };
    // The projects of types 1 and 2 are one metre apart, from m 300 to m 301 of km 14, and even
    // this metre gets a gap record of its own.
    EXPECT_EQ(Pieces<VAprinfoRepairRecord>(aprinfo.repairList, repair),
              (std::vector<VPiece>{{at.Base(), at(10, 101), 0, L"0 "},
                                   {at(10, 101), at(10, 501), 1, L"7 Средний ремонт пути"},
                                   {at(10, 501), at(11, 1), 1, L"5 Планово-предупредительный ремонт пути"},
                                   {at(11, 1), at(13, 1), 0, L"0 "},
                                   {at(13, 1), at(13, 501), 1, L"8 Подъемочный ремонт пути"},
                                   {at(13, 501), at(14, 1), 1, L"4 Сплошная смена рельсов"},
                                   {at(14, 1), at(14, 101), 0, L"0 "},
                                   {at(14, 101), at(14, 300), 1, L"1 Усиленный капитальный ремонт пути"},
                                   {at(14, 300), at(14, 301), 0, L"0 "},
                                   {at(14, 301), at(14, 501), 1, L"2 Капремонт пути на новых материалах"},
                                   {at(14, 501), at.End(), 0, L"0 "}}));
    // Index 0 is the gap before the first project, so the project itself is at 1.
    const VAprinfoRepairRecord& first = aprinfo.repairList.GetItem(1);
    EXPECT_EQ(L"2020-05-01", first.start_date.FormatDateISO());
    EXPECT_EQ(L"2020-06-01", first.end_date.FormatDateISO());
}

TEST_F(AprinfoDbListsTest, LatestRepairsOnlyWithoutOldRepairs)
{
    // The option is read once per process: a child process with a home whose ".debug" turns it
    // off.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Set up before EXPECT_EXIT starts the child and kept until it has ended. The threadsafe style
    // runs the test program anew for the child, so the option is read afresh there instead of
    // being inherited from this process.
    const VChildProcessHome home("APRINFO_DB_LISTS_HOME", {{".debug", "LOAD_OLD_REPAIRS = 0\n"}});
    // Of overlapping projects only the later-starting one; touching counts as overlapping, a metre
    // apart does not. The child tells what it found on a mismatch.
    const auto latestOnly = [this]() {
        // Returns a bool instead of using EXPECT, since a failed expectation inside the child
        // would not reach the parent's result.
        VAprinfo aprinfo;
        // An option that is still on counts as a failure too, so the child can't go on to compare
        // lists loaded in the wrong mode.
        if (DebugOptionValue<debugtags::LOAD_OLD_REPAIRS>() || !Load(aprinfo, *database))
            return false;
        const VLoadedWay at(aprinfo);
        const auto repair = [](const VAprinfoRepairRecord& record) {
            return VPiece{0, 0, record.isThere, std::to_wstring(record.type_id)};
        };
        // Nine pieces against eleven with the old repairs on: types 7 and 8 are gone and their
        // stretches have joined the gaps. The first gap, for example, now runs on to km 10 m 501
        // instead of ending at m 101.
        const std::vector<VPiece> expected{{at.Base(), at(10, 501), 0, L"0"},   {at(10, 501), at(11, 1), 1, L"5"},
                                           {at(11, 1), at(13, 501), 0, L"0"},   {at(13, 501), at(14, 1), 1, L"4"},
                                           {at(14, 1), at(14, 101), 0, L"0"},   {at(14, 101), at(14, 300), 1, L"1"},
                                           {at(14, 300), at(14, 301), 0, L"0"}, {at(14, 301), at(14, 501), 1, L"2"},
                                           {at(14, 501), at.End(), 0, L"0"}};
        const std::vector<VPiece> found = Pieces<VAprinfoRepairRecord>(aprinfo.repairList, repair);
        for (const VPiece& piece : found)
            std::cerr << ::testing::PrintToString(piece) << "\n";
        return found == expected;
    };
    // The comparison crosses the process boundary as an exit code, 0 for a match and 1 for
    // anything else.
    EXPECT_EXIT(std::exit(latestOnly() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(AprinfoDbListsTest, TrafficAndClassesWithoutOverlapTest)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    const VLoadedWay at(aprinfo);

    // The traffic row reaching beyond the section is taken and cut to it by the gap filling.
    const auto traffic = [](const VAprinfoTrafficRecord& record) {
        // Keeps two decimals in an integer: 35.5 becomes 3550 and 12.25 becomes 1225. The cast
        // cuts instead of rounding, so test values should be exact in binary, as these are.
        return VPiece{0, 0, static_cast<std::int32_t>(record.traffic * 100), L""};
    };
    EXPECT_EQ(Pieces<VAprinfoTrafficRecord>(aprinfo.trafficList, traffic),
              (std::vector<VPiece>{{at.Base(), at(11, 1), 0},
                                   {at(11, 1), at(12, 1), 3550},
                                   {at(12, 1), at(15, 401), 0},
                                   {at(15, 401), at.End(), 1225}}));
    EXPECT_EQ(Pieces<VAprinfoIndexRecord>(aprinfo.wayClassList, Value),
              (std::vector<VPiece>{{at.Base(), at(12, 1), 0}, {at(12, 1), at(13, 1), 3}, {at(13, 1), at.End(), 0}}));

    // A special line that no row names keeps its id with empty texts.
    const auto lineClass = [](const VAprinfoLineClassRecord& record) {
        // Packs both ids into one number, class times 100 plus special line: 2 and 1 give 201, 4
        // and 9 give 409. This stays unambiguous while the special line's id is below 100.
        return VPiece{0, 0, record.value_line_class * 100 + record.value_line_spec,
                      record.descr_line_class + L"|" + record.descr_line_spec + L"|" + record.descr_line_spec_short};
    };
    EXPECT_EQ(Pieces<VAprinfoLineClassRecord>(aprinfo.lineClassList, lineClass),
              (std::vector<VPiece>{{at.Base(), at(12, 1), 201, L"2|Скоростная линия|СК"},
                                   {at(12, 1), at(14, 1), 409, L"4||"},
                                   {at(14, 1), at.End(), 0, L"||"}}));

    // Every GNSS point, the one outside the section too.
    ASSERT_EQ(2u, aprinfo.gnssList.GetCount());
    // GNSS points are neither cut to the section nor completed by gap records, so the list holds
    // just the points of the rows.
    const VAprinfoGNSSLabel& point = aprinfo.gnssList.GetItem(0);
    EXPECT_EQ(at(10, 101.5f), point.coord);
    EXPECT_DOUBLE_EQ(55.75, point.latitude);
    EXPECT_DOUBLE_EQ(37.61, point.longitude);
    EXPECT_DOUBLE_EQ(150, point.altitude);
    EXPECT_GT(aprinfo.gnssList.GetItem(1).coord, at.End());
}

TEST_F(AprinfoDbListsTest, LineClassesHoldWhateverTheDate)
{
    std::tm date{};
    date.tm_year = 1990 - 1900;
    // tm counts days from 1, so the zero left by the initialisation would mean the last day of the
    // month before. The zero month is valid and stands for January.
    date.tm_mday = 1;
    VAprinfo aprinfo;
    // Called directly because the ride date is what this test varies.
    ASSERT_TRUE(aprinfo.LoadFromDB(*database, L"90001", L"1", FixtureWaySection(), VTime(date),
                                   VAprinfo::FromDatabaseRideDate, options));
    // The same three pieces as with the usual date, two from rows and one gap, so the date does
    // not filter this list. The traffic rows do depend on it, and their list falls back to its
    // default.
    EXPECT_EQ(3u, aprinfo.lineClassList.GetCount());
    EXPECT_FALSE(aprinfo.lineClassList.isDefault);
    EXPECT_TRUE(aprinfo.trafficList.isDefault);
    // No default record exists for points: without rows the list is simply empty, unlike an
    // interval list.
    EXPECT_TRUE(aprinfo.gnssList.GetItems().empty());
}

TEST_F(AprinfoDbListsTest, FailedTrafficStatementLeavesTheDefaultAndGoesOn)
{
    VAprinfoTestDatabaseCopy copy;
    // With the table gone the server refuses the statement, while the statements for the other
    // lists can still run.
    copy.Run({"drop table apr_traffic"});
    const auto connection = copy.Connect();
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *connection));
    // The load returns true and still sets the error flag, so a caller who looks only at the
    // result would miss the failure.
    EXPECT_TRUE(aprinfo.error);
    // The failed statement must not leave its transaction open on the connection.
    EXPECT_EQ(0u, connection->GetOpenTransactionCount());

    const std::wstring failure =
        L"Ошибка БД: select t.start_km, t.start_m, t.end_km, t.end_m, t.traffic from apr_traffic t";
    const std::size_t at = aprinfo.message.find(failure);
    ASSERT_NE(std::wstring::npos, at) << WStringToUtf8(aprinfo.message);
    // The message gives the failed statement first, then a blank line, then the server's own text.
    // Searching on from here makes sure the table name is found in the server's part. It is in
    // capitals because the server folds unquoted names to upper case.
    const std::size_t serverText = aprinfo.message.find(L"\n\n", at);
    ASSERT_NE(std::wstring::npos, serverText);
    EXPECT_NE(std::wstring::npos, aprinfo.message.find(L"APR_TRAFFIC", serverText));

    EXPECT_TRUE(aprinfo.trafficList.isDefault);
    // Exactly one default record, with nothing left over from the failed read.
    EXPECT_EQ(1u, aprinfo.trafficList.GetCount());
    // These three lists come from other statements and hold what they hold in a load without the
    // failure.
    EXPECT_FALSE(aprinfo.wayClassList.isDefault);
    EXPECT_EQ(3u, aprinfo.lineClassList.GetCount());
    EXPECT_EQ(2u, aprinfo.gnssList.GetCount());
}

} // namespace

/*
 * Checks three lookups an import makes in the fixture database: the stored version of a kind, the
 * middle of a stretch and the mirror of a switch about an axis. Each hands its result back twice,
 * as the return value and through a reference, and the tests compare both where they could differ.
 * For a way that is not there, the two coordinate services first try to create it. When that
 * fails, the middle throws, while the mirror logs and gives INVALID_WAY_COORD.
 */
#include "keeper/vekton/vektonservices.h"

#include "baselib/log/log.h"
#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "dblib/tests/fixtures/failureof.h"
#include "keeper/imports/mirrorcoord.h"
#include "keeper/tests/vekton/vektoncontextfixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using VLines = std::vector<std::wstring>;

class VektonServicesTest : public VVektonContextTest
{
protected:
    std::wstring WayCount(const std::string& direction, const std::string& way)
    {
        // The join ties the way to its direction, so a way "1" of another direction is not
        // counted. A count gives one row even when nothing matches, so at(0) holds and the answer
        // is "0".
        return Rows("select count(*) from adm_way w join adm_direction d on d.id = w.adm_direction_id "
                    "where d.code = '" + direction + "' and w.code = '" + way + "'")
            .at(0)
            .at(0);
    }

    // The reflection of the database fails from now on, so that a call of it shows in the log.
    void BreakReflection()
    {
        // The division by zero fails when the procedure is executed, not when it is created. The
        // parameters are spelled out in full because the replacement stands in for the procedure
        // under the same name.
        copy.Run({"create or alter procedure get_realcoord_fast (adm_way_id bigint, abscoord double precision, "
                  "at_date timestamp) returns (km integer, m numeric(9,3)) as begin km = 1 / 0; suspend; end"});
    }
};

std::string Text(const VWayCoord& coord)
{
    return WStringToUtf8(WayCoordToString(coord));
}

} // namespace

TEST_F(VektonServicesTest, TheVersionIsThatOfTheOneRowOfTheRoadAndKind)
{
    Run("insert into srv_vekton (adm_road_id, entity, vekton_ver) values (1001, 'km', '2024-05-17 10:42:05')");
    struct VCase
    {
        const wchar_t* road;
        const wchar_t* entity;
        const wchar_t* version;
    };
    // "gb" has no row for the road and "99" has no row at all, which also gives an empty version.
    // The last road contains quotes: taken as a plain value it matches no road, whereas pasted
    // into the query text it would change the condition.
    const VCase cases[] = {
        {L"17", L"km", L"2024-05-17 10:42:05"},
        // Two rows ('2.1' and '2.3') leave the version unknown.
        {L"17", L"way", L""},
        {L"17", L"gb", L""},
        {L"99", L"km", L""},
        {L"17' or '1' = '1", L"km", L""},
    };
    for (const VCase& c : cases)
    {
        // A value left from before shows that an unknown version is written to the reference as
        // empty, not merely returned.
        std::wstring version = L"stale";
        EXPECT_EQ(GetVektonVersion(context, version, transaction, c.road, c.entity), c.version)
            << WStringToUtf8(c.road) << " " << WStringToUtf8(c.entity);
        EXPECT_EQ(version, c.version);
    }
}

TEST_F(VektonServicesTest, TheMiddleLiesHalfTheLengthBeyondTheStart)
{
    // On way "1" km 11 starts at 11001 m, km 12 (metres 1 to 1200) at 12001.
    struct VCase
    {
        VWayCoord start;
        std::int32_t length;
        VWayCoord middle;
    };
    // Half of 25 counts as 12 whole metres both ways: 12001 + 12 = 12013 is km 12 m 13, and 12001
    // - 12 = 11989 is km 11 m 989. From km 11 m 990, half of 31 is 15, and 11990 + 15 = 12005
    // crosses into km 12 at m 5.
    const VCase cases[] = {
        {{12, 1}, 25, {12, 13}},
        {{12, 1}, -25, {11, 989}},
        {{12, 1}, 0, {12, 1}},
        {{11, 990}, 31, {12, 5}},
        // The long kilometre holds metres beyond 1000.
        {{12, 1100}, 198, {12, 1199}},
    };
    for (const VCase& c : cases)
    {
        VWayCoord result;
        // The end {15, 500} is the same in all cases and fits none of the lengths: the middle
        // follows from the start and the length.
        EXPECT_EQ(GetMiddleWayCoord(context, result, transaction, c.length, L"90001", L"1", c.start, {15, 500}),
                  c.middle)
            << Text(c.start) << " + " << c.length;
        EXPECT_EQ(result, c.middle);
    }
    // Taking a middle leaves nothing in the context's way cache.
    EXPECT_TRUE(context.wayCache.empty());
}

TEST_F(VektonServicesTest, TheMiddleOfAWayThatCannotBeHadIsAnError)
{
    // The capture has to exist before the call whose lines it is to hold.
    const VDebugLogCapture log;
    VWayCoord result;
    // Direction 559 is not in the database and the context has no name for it, so neither it nor
    // its way can be created.
    EXPECT_EQ(FailureOf([&] { GetMiddleWayCoord(context, result, transaction, 10, L"559", L"1", {1, 0}, {2, 0}); }),
              L"AdmWayProcessing error|ERROR");
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              VLines{L"ADM_DIRECTION.CODE 559 не существует. Создать невозможно - нет имени в ВЕКТОН."});
}

TEST_F(VektonServicesTest, TheMiddleOfAMissingWayIsTakenOnTheWayCreated)
{
    // Makes sure that the way counted after the call was created by it.
    ASSERT_EQ(WayCount("90001", "5"), L"0");
    VWayCoord result;
    // A way without kilometres of its own has kilometres of 1000 m.
    EXPECT_EQ(GetMiddleWayCoord(context, result, transaction, 100, L"90001", L"5", {12, 100}, {12, 200}),
              VWayCoord(12, 150));
    EXPECT_EQ(WayCount("90001", "5"), L"1");
    // The new way is also kept in the context, under the key "direction - way".
    EXPECT_TRUE(context.wayIds.KeptWay(L"90001 - 5").has_value());
}

TEST_F(VektonServicesTest, TheSwitchIsMirroredAboutTheAxis)
{
    struct VCase
    {
        VWayCoord switchCoord;
        VWayCoord axis;
        VWayCoord mirrored;
    };
    // The mirror lies as far beyond the axis as the switch lies before it: 11501 is 500 m short of
    // 12001, so the mirror is 12501, km 12 m 501. Km 12 is 1200 m long, so the switch at km 13 m 1
    // is 1200 m past the axis and its mirror falls in km 10, not km 11.
    const VCase cases[] = {
        {{11, 501}, {12, 1}, {12, 501}},
        {{13, 1}, {12, 1}, {10, 802}},
        {{12, 601}, {12, 301}, {12, 1}},
    };
    for (const VCase& c : cases)
    {
        VWayCoord result;
        EXPECT_EQ(GetMirrorCoord(context, result, transaction, L"90001", L"1", c.switchCoord, c.axis), c.mirrored)
            << Text(c.switchCoord) << " / " << Text(c.axis);
        EXPECT_EQ(result, c.mirrored);
    }
}

TEST_F(VektonServicesTest, ASwitchAtTheAxisHasNoMirrorAndAsksNoReflection)
{
    // With the procedure broken, the empty log below proves that a switch at the axis is answered
    // without calling it.
    BreakReflection();
    const VDebugLogCapture log;
    // Preset to a real coordinate, so the check below shows that the call overwrites it.
    VWayCoord result{1, 1};
    const VWayCoord mirrored = GetMirrorCoord(context, result, transaction, L"90001", L"1", {12, 1}, {12, 1});
    EXPECT_EQ(mirrored.km, -2147483648LL);
    EXPECT_EQ(mirrored.m, -2147483648.0f);
    EXPECT_EQ(result, INVALID_WAY_COORD);
    EXPECT_TRUE(log.LinesOf(LOG_LEVEL_ERROR).empty());

    // Elsewhere the broken reflection is asked, and logged.
    EXPECT_EQ(GetMirrorCoord(context, result, transaction, L"90001", L"1", {11, 501}, {12, 1}), INVALID_WAY_COORD);
    // The database error does not reach the caller: it becomes one log line and an invalid
    // coordinate. Only the start of the line is compared, as the rest carries the error's own
    // text.
    const VLines errors = log.LinesOf(LOG_LEVEL_ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with(L"GetMirrorCoord: ")) << WStringToUtf8(errors[0]);
}

TEST_F(VektonServicesTest, AWayThatCannotBeHadHasNoMirror)
{
    const VDebugLogCapture log;
    VWayCoord result{1, 1};
    EXPECT_EQ(GetMirrorCoord(context, result, transaction, L"559", L"2", {11, 501}, {12, 1}), INVALID_WAY_COORD);
    EXPECT_EQ(result, INVALID_WAY_COORD);
    // The first line comes from the failed attempt to create the way, the same as for the middle;
    // the second is the mirror's own and names the switch, the axis, the way and the direction.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (VLines{L"ADM_DIRECTION.CODE 559 не существует. Создать невозможно - нет имени в ВЕКТОН.",
                      L"Невозможно получить симметричную координату для 11 км 501 м относительно 12 км 1 м на пути 2 "
                      L"направления 559"}));
    EXPECT_EQ(WayCount("559", "2"), L"0");
}

TEST_F(VektonServicesTest, TheMirrorOfAMissingWayIsTakenOnTheWayCreated)
{
    // This name and type are what direction 559 lacks above; with them the missing direction can
    // be created along with its way.
    context.directionNames["560"] = "Станция из пакета";
    context.directionTypes["560"] = 1;
    VWayCoord result;
    // Kilometres of 1000 m.
    EXPECT_EQ(GetMirrorCoord(context, result, transaction, L"560", L"3", {12, 400}, {12, 500}), VWayCoord(12, 600));
    EXPECT_EQ(WayCount("560", "3"), L"1");
    // The new direction carries the type and name given in the context.
    EXPECT_EQ(Rows("select enu_dir_type_id, name from adm_direction where code = '560'"),
              (std::vector<std::vector<std::wstring>>{{L"1", L"Станция из пакета"}}));
}

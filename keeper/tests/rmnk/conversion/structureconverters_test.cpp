/*
 * Checks how rows of one structure file are split by their TYPE text into bridges, tunnels and
 * crossings and placed on a way. The rule tests map single rows with MapRmnkExportRow() and look
 * at the values, the extent and the skip reason. The fixture tests export kv_most.xml, call Run()
 * and read the three tables back, where the centre and length of bridges and crossings have been
 * worked out from the lengths of the way's kilometres. Tunnels take a simpler path: they have no
 * extent and keep a fractional metre.
 */
#include "keeper/rmnk/conversion/structureconverters.h"

#include "baselib/log/log.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/tests/rmnk/conversion/conversionfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// Start and end as raw export text, so signs, fractions and words can be passed unchanged.
std::map<std::wstring, std::wstring> Position(const wchar_t* kmn, const wchar_t* mn, const wchar_t* kmk, const wchar_t* mk)
{
    return {{L"KMN", kmn}, {L"MN", mn}, {L"KMK", kmk}, {L"MK", mk}};
}

} // namespace

// A bridge's or crossing's section comes as whole numbers, start not after end, and leaves its
// centre and length to the way's kilometres; the reason of a skip names the column and its text.
TEST(RmnkStructureRuleTest, CentredStructuresGiveTheirSection)
{
    struct VCase
    {
        const char* what;
        const VRmnkTableConverter* converter;
        std::map<std::wstring, std::wstring> fields;
        // None means that the row is expected to be skipped with the reason below.
        std::optional<VRmnkSectionExtent> extent;
        std::wstring reason;
    };
    // A start equal to the end is accepted, and "+5" is read as 5. The order of the ends is
    // decided by the kilometre first: 10/5 to 9/990 is refused although 990 is the larger metre.
    // 2147483648 is one more than a signed 32-bit integer can hold.
    const std::vector<VCase> cases = {
        {"a bridge", &RmnkBridgeConverter(), Position(L"12", L"1000", L"13", L"101"), VRmnkSectionExtent{12, 1000, 13, 101}, L""},
        {"a crossing of one point", &RmnkCrossingConverter(), Position(L"11", L"500", L"11", L"500"),
         VRmnkSectionExtent{11, 500, 11, 500}, L""},
        {"a signed metre", &RmnkBridgeConverter(), Position(L"12", L"+5", L"12", L"7"), VRmnkSectionExtent{12, 5, 12, 7}, L""},
        {"a fraction of a metre", &RmnkBridgeConverter(), Position(L"14", L"1", L"14", L"900.5"), std::nullopt,
         L"Мост 14 км 1 м - 14 км 900.5 м не загружен: MK \"900.5\" не целое число"},
        // The start metre is read before its kilometre.
        {"no number at all", &RmnkCrossingConverter(), Position(L"x", L"y", L"1", L"2"), std::nullopt,
         L"Переезд x км y м - 1 км 2 м не загружен: MN \"y\" не целое число"},
        {"a missing end", &RmnkBridgeConverter(), {{L"KMN", L"1"}, {L"MN", L"2"}, {L"MK", L"3"}}, std::nullopt,
         L"Мост 1 км 2 м - NULL км 3 м не загружен: KMK \"NULL\" не целое число"},
        {"past 32 bits", &RmnkBridgeConverter(), Position(L"2147483648", L"1", L"1", L"2"), std::nullopt,
         L"Мост 2147483648 км 1 м - 1 км 2 м не загружен: KMN \"2147483648\" не целое число"},
        {"an end before the start", &RmnkBridgeConverter(), Position(L"10", L"5", L"9", L"990"), std::nullopt,
         L"Мост 10 км 5 м - 9 км 990 м не загружен: начало позже конца"},
    };
    for (const VCase& c : cases)
    {
        const VRmnkMappedRow row = MapRmnkExportRow(*c.converter, RmnkTestFields(c.fields));
        EXPECT_EQ(row.skipped, !c.extent) << c.what;
        EXPECT_EQ(row.reason, c.reason) << c.what;
        EXPECT_EQ(row.extent, c.extent) << c.what;
        // A skipped row is not a refused one: the flag stays false even where a reason is given.
        EXPECT_FALSE(row.refused) << c.what;
    }
}

TEST(RmnkStructureRuleTest, TheConstantsOfEachKindAndTheTunnelsTexts)
{
    // The end metre 900.5, which makes a bridge row a skip, passes through unchanged for a tunnel.
    const auto fields = RmnkTestFields(Position(L"14", L"1", L"14", L"900.5"));
    // The start and end as whole numbers beside the centre and length the frame fills.
    const VRmnkMappedRow bridge = MapRmnkExportRow(RmnkBridgeConverter(), RmnkTestFields(Position(L"1", L"+2", L"3", L"4")));
    // The start metre "+2" comes out as "2", so the text is written from the parsed number and not
    // copied. The constants 1 and 37 are the ones read back later as bridge type and object type.
    EXPECT_EQ(bridge.values, (std::vector<VRmnkTargetValue>{{}, {}, {}, {}, {L"1", ""}, {L"2", ""}, {L"3", ""}, {L"4", ""},
                                                            {std::nullopt, "''"}, {std::nullopt, "1"}, {std::nullopt, "37"}}));
    // A crossing of one point keeps its start alone, the schema wanting the end after it.
    const VRmnkMappedRow crossing = MapRmnkExportRow(RmnkCrossingConverter(), RmnkTestFields(Position(L"11", L"500", L"11", L"500")));
    EXPECT_EQ(crossing.values, (std::vector<VRmnkTargetValue>{{}, {}, {}, {}, {L"11", ""}, {L"500", ""}, {}, {},
                                                              {std::nullopt, "''"}, {std::nullopt, "0"}, {std::nullopt, "41"}}));
    const VRmnkMappedRow tunnel = MapRmnkExportRow(RmnkTunnelConverter(), fields);
    ASSERT_FALSE(tunnel.skipped);
    EXPECT_EQ(tunnel.values, (std::vector<VRmnkTargetValue>{{},
                                                            {L"14", ""},
                                                            {L"1", ""},
                                                            {L"14", ""},
                                                            {L"900.5", ""},
                                                            {std::nullopt, "''"},
                                                            {std::nullopt, "35"}}));
    // Without an extent there is nothing from which a centre or length could be worked out, and
    // the tunnel table is read back without such columns.
    EXPECT_FALSE(tunnel.extent);
}

class RmnkStructureConvertersTest : public VRmnkConversionTest
{
protected:
    // Entity 9 alone is switched on, so the closing message names just the three structure tables;
    // a test that needs another conversion switches it on itself.
    RmnkStructureConvertersTest()
    {
        context.entities.assign(13, false);
        context.entities[9] = true;
    }
    // The end metre is text, unlike the other positions, so that a fraction can be given.
    static VRmnkExportRow Structure(const std::wstring& type, int startKm, int startM, int endKm, const std::wstring& endM)
    {
        return {{"PUTGL_ID", L"11"},
                {"TYPE", type},
                {"KMN", std::to_wstring(startKm)},
                {"MN", std::to_wstring(startM)},
                {"KMK", std::to_wstring(endKm)},
                {"MK", endM}};
    }
    VRows Bridges()
    {
        return Stored("bld_bridge_section", "t.axis_km, t.axis_m, t.brlength, t.start_km, t.start_m, t.end_km, t.end_m, "
                                            "t.name, t.enu_bridge_type_id, t.enu_point_object_type_id");
    }
    VRows Tunnels() { return Stored("bld_tunnel_section", "t.start_km, t.start_m, t.end_km, t.end_m, t.enu_point_object_type_id"); }
    VRows Crossings()
    {
        return Stored("apr_crossings", "t.km, t.m, t.len, t.start_km, t.start_m, t.end_km, t.end_m, t.enu_side_id, "
                                       "t.enu_point_object_type_id");
    }
};

// On the fixture way, whose kilometres run from metre 1 and whose km 12 is 1199 m long, the
// centres and lengths follow the kilometres; what cannot be placed is skipped with its line, and
// a second run keeps everything.
TEST_F(RmnkStructureConvertersTest, StructuresArePlacedOnTheWaysKilometres)
{
    // TYPE is matched exactly: "Переезд" and "Б" with a capital, "мост" and a row without TYPE
    // give neither a table row nor an error line. The row with PUTGL_ID 13 lies on another way.
    Export("kv_most.xml", {Structure(L"б", 12, 1000, 13, L"101"), Structure(L"балластный", 10, 900, 11, L"100"),
                           Structure(L"безбалластный", 14, 10, 14, L"21"), Structure(L"б/б", 10, 5, 9, L"990"),
                           Structure(L"б", 14, 1, 14, L"900.5"), Structure(L"туннель", 14, 1, 14, L"900.5"),
                           Structure(L"тоннель", 11, 1, 11, L"300"), Structure(L"переезд", 11, 500, 11, L"500"),
                           Structure(L"Переезд", 12, 1, 12, L"2"), Structure(L"Б", 13, 1, 13, L"2"),
                           Structure(L"мост", 13, 5, 13, L"10"), {{"PUTGL_ID", L"11"}, {"KMN", L"13"}},
                           {{"PUTGL_ID", L"13"}, {"TYPE", L"б"}, {"KMN", L"1"}, {"MN", L"1"}, {"KMK", L"1"}, {"MK", L"9"}}});
    const VDebugLogCapture log;
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    // From 12/1000 to 13/101 there are 200 m left in the 1199 m of kilometre 12 and 100 m in the
    // next, 300 in all, so the centre is 150 m on at 12/1150. From 10/900 to 11/100 it is 101 + 99
    // = 200 m, with the centre on the last metre, 10/1000. The 11 m from 14/10 to 14/21 are halved
    // downwards to 5, giving 14/15.
    EXPECT_EQ(Bridges(), (VRows{{L"10", L"1000", L"200", L"10", L"900", L"11", L"100", L"", L"1", L"37"},
                                {L"12", L"1150", L"300", L"12", L"1000", L"13", L"101", L"", L"1", L"37"},
                                {L"14", L"15", L"11", L"14", L"10", L"14", L"21", L"", L"1", L"37"}}));
    // The end metre 900.5 is stored as 901, so the rounding happens on the way into the table.
    EXPECT_EQ(Tunnels(), (VRows{{L"11", L"1", L"11", L"300", L"35"}, {L"14", L"1", L"14", L"901", L"35"}}));
    // A crossing of one point has length 0 and its centre at its start, and both end columns are
    // NULL.
    EXPECT_EQ(Crossings(), (VRows{{L"11", L"500", L"0", L"11", L"500", L"NULL", L"NULL", L"0", L"41"}}));
    // The whole list is compared, so any further error line would fail the test.
    EXPECT_EQ(log.LinesOf(LOG_LEVEL_ERROR),
              (std::vector<std::wstring>{L"Мост 10 км 5 м - 9 км 990 м не загружен: начало позже конца",
                                         L"Мост 14 км 1 м - 14 км 900.5 м не загружен: MK \"900.5\" не целое число"}));
    // The message counts rows kept, deleted and added for each table. None of the stored rows
    // matches the export, so all of them go.
    EXPECT_EQ(boxes.GetBoxes().back().text,
              L"Конвертация выполнена\n"
              L"90001 - 1, BLD_BRIDGE_SECTION: оставлено 0, удалено 5, добавлено 3\n"
              L"90001 - 1, BLD_TUNNEL_SECTION: оставлено 0, удалено 1, добавлено 2\n"
              L"90001 - 1, APR_CROSSINGS: оставлено 0, удалено 3, добавлено 1");
    // The second run has to recognise its own rows, including the rounded tunnel end and the
    // crossing with NULL ends.
    const VMeasurementSnapshot first = Snapshot();
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    EXPECT_EQ(Snapshot(), first);
}

// Rows of the direction that are all tunnels leave the bridges and crossings no row.
TEST_F(RmnkStructureConvertersTest, OnlyTunnelsEmptyTheOtherTables)
{
    Export("kv_most.xml", {Structure(L"туннель", 11, 1, 11, L"300")});
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    // The stored bridges and crossings have to be deleted even though the export holds no row of
    // their kinds.
    EXPECT_TRUE(Bridges().empty());
    EXPECT_TRUE(Crossings().empty());
    EXPECT_EQ(Tunnels(), (VRows{{L"11", L"1", L"11", L"300", L"35"}}));
}

// A non-standard kilometre converted in the same run places the structures after it.
TEST_F(RmnkStructureConvertersTest, TheRunsOwnKilometresPlaceTheStructures)
{
    // Entity 0 converts the kilometres and runs together with the structures that the constructor
    // switched on.
    context.entities[0] = true;
    // Kilometre 11 becomes 500 m long, and the bridge below crosses its end, so its length and
    // centre depend on this new value.
    Export("kv_kmnest.xml", {{{"PUTGL_ID", L"11"}, {"KM", L"12"}, {"L", L"1199"}}, {{"PUTGL_ID", L"11"}, {"KM", L"11"}, {"L", L"500"}}});
    Export("kv_nesykm.xml", {});
    Export("kv_most.xml", {Structure(L"б", 11, 301, 12, L"101")});
    // The lengths must already be in place when the bridge is mapped, although the run has not
    // been committed at that point.
    ASSERT_EQ(Run(), VRmnkConversionOutcome::COMMITTED) << boxes.Texts();
    // 200 m to the end of the 500-m km 11, then 100 m into km 12.
    EXPECT_EQ(Bridges(), (VRows{{L"11", L"451", L"300", L"11", L"301", L"12", L"101", L"", L"1", L"37"}}));
}

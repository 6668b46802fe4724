/*
 * Checks how the rows of the structure import are sorted into bridges, tunnels and level
 * crossings, on two levels. The rule tests call MapRmnkRow without a database and compare the
 * action, the values, the journal entry and the log line for one row at a time. The step tests
 * then run RMNK_ImportISSO on the package table ISSOEXT and read back the three target tables and
 * the journal. On both levels the type field decides the table, and the table decides the wording
 * of the messages.
 */
#include "keeper/rmnk/structuresteps.h"

#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/rmnk/rmnksteps.h"
#include "keeper/tests/rmnk/rmnkstepdatabase.h"
#include "keeper/tests/rmnk/rowrulefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rmnkrows;

namespace
{

using VAction = VRmnkRowResult::VAction;
using VTexts = std::vector<std::wstring>;

struct VStructureCase
{
    std::string what;
    VRow row;
    VAction action;
    // The target table whose period was asked, the target row, or the journal entry and log line.
    std::string target;
    // A database NULL appears here as the text NULL, which keeps it apart from an empty string.
    VTexts values;
    VRmnkJournalEntry entry;
    std::wstring logged;
};

// Bridges carry this ending in the journal and in the log alike, so the cases share it for both.
const std::wstring BRIDGE_END = L". Путь 1, направление 90001. Данный мост не загружен.";

std::vector<VStructureCase> StructureCases()
{
    const VRmnkJournalEntry none;
    const auto bad = [](const std::wstring& text) { return VRmnkJournalEntry{'E', -7, text, L"90001", L"1"}; };
    // The order is that of the table's columns: period id 77, start 12 km 5 m, end 13 km 0 m,
    // name, bridge type and object type. This 77 has nothing to do with the unknown direction 77
    // used further down.
    const VTexts bridge = {L"77", L"12", L"5", L"13", L"0", L"NULL", L"1", L"100"};
    const std::wstring endM = L"Ошибочный конечный метр: 12a";
    const std::wstring noKm = L"Ошибочный начальный километр: NULL";
    // Kinds 0, 1, 2, 4 and 6 give the same bridge values, 3 a tunnel and 5 a crossing. The text is
    // compared exactly, so ' 1' and '01' are not kind 1. The direction is checked ahead of the
    // kind, which is why kind 7 of direction 77 is journalled while kind 7 alone is skipped. The
    // first bad field ends the row: with begin_km missing, the bad end_m goes unmentioned.
    return {
        {"a bridge of each bridge kind", Section({{"type", L"4"}}), VAction::INSERTED, "BLD_BRIDGE_SECTION", bridge, none, L""},
        {"kind 0", Section({{"type", L"0"}}), VAction::INSERTED, "BLD_BRIDGE_SECTION", bridge, none, L""},
        {"kind 1", Section({{"type", L"1"}}), VAction::INSERTED, "BLD_BRIDGE_SECTION", bridge, none, L""},
        {"kind 2", Section({{"type", L"2"}}), VAction::INSERTED, "BLD_BRIDGE_SECTION", bridge, none, L""},
        {"kind 6", Section({{"type", L"6"}}), VAction::INSERTED, "BLD_BRIDGE_SECTION", bridge, none, L""},
        {"a tunnel", Section({{"type", L"3"}}), VAction::INSERTED, "BLD_TUNNEL_SECTION",
         {L"77", L"12", L"5", L"13", L"0", L"NULL", L"100"}, none, L""},
        {"a level crossing, its name empty and not NULL", Section({{"type", L"5"}}), VAction::INSERTED, "APR_CROSSINGS",
         {L"77", L"12", L"5", L"13", L"0", L"", L"0", L"41"}, none, L""},
        // No kind of structure: counted, without a trace, the period not asked.
        {"kind 7", Section({{"type", L"7"}}), VAction::SKIPPED, "", {}, none, L""},
        {"kind ' 1'", Section({{"type", L" 1"}}), VAction::SKIPPED, "", {}, none, L""},
        {"kind '01'", Section({{"type", L"01"}}), VAction::SKIPPED, "", {}, none, L""},
        {"no kind", Without(Section({}), "type"), VAction::SKIPPED, "", {}, none, L""},
        {"no kind of a direction the run lacks", Section({{"type", L"7"}, {"up_nom", L"77"}}), VAction::JOURNALLED, "", {},
         {'W', -27, L"Не удалось определить тип направления 77. Направление не загружено.", L"", L""},
         L"Не удалось определить тип направления 77. Направление не загружено."},
        // The messages of the three kinds.
        {"a bridge's bad end metre", Section({{"type", L"4"}, {"end_m", L"12a"}}), VAction::JOURNALLED, "BLD_BRIDGE_SECTION",
         {}, bad(endM + BRIDGE_END), endM + BRIDGE_END},
        {"a tunnel's bad end metre", Section({{"type", L"3"}, {"end_m", L"12a"}}), VAction::JOURNALLED, "BLD_TUNNEL_SECTION",
         {}, bad(endM), endM + L". Путь 1, направление 90001."},
        {"a crossing's bad end metre", Section({{"type", L"5"}, {"end_m", L"12a"}}), VAction::JOURNALLED, "APR_CROSSINGS",
         {}, bad(endM + L". Путь 1, направление 90001. Данный переезд не загружен."),
         endM + L". Путь 1, направление 90001. Данный переезд не загружен."},
        {"a bridge without its start, the rest not read", Without(Section({{"type", L"4"}, {"end_m", L"x"}}), "begin_km"),
         VAction::JOURNALLED, "BLD_BRIDGE_SECTION", {}, bad(noKm + BRIDGE_END), noKm + BRIDGE_END},
        {"a bad start metre", Section({{"type", L"1"}, {"begin_m", L"1,5"}}), VAction::JOURNALLED, "BLD_BRIDGE_SECTION",
         {}, bad(L"Ошибочный начальный метр: 1,5" + BRIDGE_END), L"Ошибочный начальный метр: 1,5" + BRIDGE_END},
        {"a bad end kilometre", Section({{"type", L"1"}, {"end_km", L""}}), VAction::JOURNALLED, "BLD_BRIDGE_SECTION",
         {}, bad(L"Ошибочный конечный километр: " + BRIDGE_END), L"Ошибочный конечный километр: " + BRIDGE_END},
        // A way without a period: the lookup journals it, the fields are not read.
        {"a way without a period", Section({{"type", L"3"}, {"put_nom", L"9"}, {"end_m", L"x"}}), VAction::SKIPPED,
         "BLD_TUNNEL_SECTION", {}, none, L""},
    };
}

} // namespace

TEST(RmnkStructureRuleTest, TheKindChoosesTheTableAndTheMessages)
{
    const VRmnkStep& step = FindRmnkStep("RMNK_ImportISSO");
    for (const VStructureCase& c : StructureCases())
    {
        // Filled through the pointer given to Settings, with one text per period lookup:
        // direction, way and table.
        std::vector<std::wstring> asked;
        const VRmnkRowResult result = MapRmnkRow(step, Settings(VRmnkWayMode::ALL, &asked), FieldsOf(c.row));
        EXPECT_EQ(result.action, c.action) << c.what;
        EXPECT_EQ(Texts(result.values), c.values) << c.what;
        const std::wstring way = FieldsOf(c.row)("up_nom") + L" - " + FieldsOf(c.row)("put_nom") + L" ";
        // An empty target means that the period must not be asked at all. Rows with a bad field do
        // have a target, because the lookup comes before the coordinates are read.
        EXPECT_EQ(asked, c.target.empty() ? VTexts{} : VTexts{way + Utf8ToWString(c.target)}) << c.what;
        if (c.action == VAction::INSERTED)
            EXPECT_EQ(RmnkRowTarget(step, result).target, c.target) << c.what;
        // The entry is compared for journalled rows alone; for a skipped row the action, the
        // absent values and the lookups are what counts.
        if (c.action == VAction::JOURNALLED)
        {
            EXPECT_EQ(result.entry, c.entry) << c.what << ": " << WStringToUtf8(result.entry.text);
            EXPECT_EQ(result.logText, c.logged) << c.what;
        }
    }
}

TEST(RmnkStructureRuleTest, EachKindHasTheColumnsOfItsTable)
{
    const VRmnkStep& step = FindRmnkStep("RMNK_ImportISSO");
    // Listed in the order of step.kinds: bridge, tunnel, crossing. The columns also match the
    // value lists above in number and order: eight, seven and eight.
    const std::vector<std::vector<std::string>> columns = {
        {"bld_bridge_section_period_id", "start_km", "start_m", "end_km", "end_m", "name", "enu_bridge_type_id",
         "enu_point_object_type_id"},
        {"bld_tunnel_section_period_id", "start_km", "start_m", "end_km", "end_m", "name", "enu_point_object_type_id"},
        {"apr_crossings_period_id", "start_km", "start_m", "end_km", "end_m", "name", "enu_side_id",
         "enu_point_object_type_id"},
    };
    // Fatal, because the loop below indexes step.kinds by the size of this list.
    ASSERT_EQ(step.kinds.size(), columns.size());
    for (std::size_t k = 0; k < columns.size(); ++k)
        EXPECT_EQ(RmnkTargetColumns(step.kinds[k].step), columns[k]) << k;
}

namespace
{

class RmnkStructureStepTest : public VRmnkStepTest
{
protected:
    RmnkStructureStepTest()
    {
        // The tables hold the step's rows alone.
        for (const char* table : {"bld_bridge_section", "bld_tunnel_section", "apr_crossings"})
            Run(std::string("delete from ") + table);
    }

    // Start and end lie in the same kilometre, at metres 5 and 90, so km alone tells the rows of a
    // test apart.
    static VRow Structure(const std::string& type, int km, const std::string& way = "1")
    {
        return {{"up_nom", "90001"}, {"put_nom", way}, {"type", type}, {"begin_km", std::to_string(km)},
                {"begin_m", "5"},    {"end_km", std::to_string(km)}, {"end_m", "90"}};
    }

    // The rows of the three tables: table, way, start, name, kind columns.
    std::vector<std::vector<std::wstring>> Stored()
    {
        // The union needs equal columns, so tunnels, which have no bridge type, get -1 in its
        // place. The crossing's name has a bar appended: an empty name reads as "|" and a NULL one
        // would read as "NULL|". Sorting by the first and third columns gives bridge, crossing,
        // tunnel and then the start kilometre, whatever the order of insertion.
        return Rows("select 'bridge', p.adm_way_id, s.start_km, s.start_m, s.end_km, s.end_m, coalesce(s.name, 'NULL'), "
                    "s.enu_bridge_type_id, s.enu_point_object_type_id from bld_bridge_section s "
                    "join bld_bridge_section_period p on p.id = s.bld_bridge_section_period_id "
                    "union all select 'tunnel', p.adm_way_id, s.start_km, s.start_m, s.end_km, s.end_m, "
                    "coalesce(s.name, 'NULL'), -1, s.enu_point_object_type_id from bld_tunnel_section s "
                    "join bld_tunnel_section_period p on p.id = s.bld_tunnel_section_period_id "
                    "union all select 'crossing', p.adm_way_id, s.start_km, s.start_m, s.end_km, s.end_m, "
                    "coalesce(s.name, 'NULL') || '|', s.enu_side_id, s.enu_point_object_type_id from apr_crossings s "
                    "join apr_crossings_period p on p.id = s.apr_crossings_period_id order by 1, 3");
    }
};

} // namespace

TEST_F(RmnkStructureStepTest, EachKindGoesIntoItsTableAndEveryRowCounts)
{
    VRow badBridge = Structure("4", 20);
    badBridge["end_m"] = "12a";
    VRow badTunnel = Structure("3", 21);
    badTunnel["end_m"] = "12a";
    VRow unknownDirection = Structure("7", 22);
    unknownDirection["up_nom"] = "77";
    VRow withoutKind = Structure("", 23);
    withoutKind.erase("type");
    // Ten rows: three good ones, four without a usable kind (7, ' 1', '01' and none), two with a
    // bad end metre and one of an unknown direction.
    WriteTable("ISSOEXT", {Structure("4", 10), Structure("3", 11, "2"), Structure("5", 12), Structure("7", 13),
                           Structure(" 1", 14), Structure("01", 15), withoutKind, badBridge, badTunnel,
                           unknownDirection});
    // Has to exist before the import so that it catches the lines logged during it.
    const VDebugLogCapture log;

    const VRmnkStepResult result = Import(&RMNK_ImportISSO);

    EXPECT_EQ(result.inserted, 3u);
    // Rows without a usable kind are part of the total here, although they are neither stored nor
    // journalled.
    EXPECT_EQ(total, 10u);
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(result.summary, L"искусственных сооружений: 3 из 10");
    EXPECT_EQ(Stored(), (std::vector<std::vector<std::wstring>>{
                            {L"bridge", L"1001", L"10", L"5", L"10", L"90", L"NULL", L"1", L"100"},
                            {L"crossing", L"1001", L"12", L"5", L"12", L"90", L"|", L"0", L"41"},
                            {L"tunnel", L"1002", L"11", L"5", L"11", L"90", L"NULL", L"-1", L"100"}}));
    // For a bridge the journal and the log share this text. A tunnel's journal entry stops after
    // the bad value, and its way and direction appear in the log line alone.
    const std::wstring bridgeLine = L"Ошибочный конечный метр: 12a. Путь 1, направление 90001. Данный мост не загружен.";
    EXPECT_EQ(Journal(), (std::vector<std::vector<std::wstring>>{
                             {L"E", L"-7", bridgeLine, L"1001", L""},
                             {L"E", L"-7", L"Ошибочный конечный метр: 12a", L"1001", L""},
                             {L"W", L"-27", L"Не удалось определить тип направления 77. Направление не загружено.",
                              L"NULL", L""},
                             {L"I", L"-1", L"Импортировано искусственных сооружений: 3 из 10", L"NULL", L""}}));
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, bridgeLine));
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Ошибочный конечный метр: 12a. Путь 1, направление 90001."));
    // One entity covers all three tables, so journal rows cannot be told apart by it.
    EXPECT_EQ(Journalled("select distinct entity from srv_report"), (std::vector<std::vector<std::wstring>>{{L"isso"}}));
}

TEST_F(RmnkStructureStepTest, ARefusedInsertIsJournalledAtTheStructuresStart)
{
    // The second bridge of the same start is refused by the table's key.
    WriteTable("ISSOEXT", {Structure("4", 10), Structure("0", 10), Structure("5", 11)});

    // Kinds 4 and 0 go to the same bridge table, hence the clash at km 10. The refusal costs that
    // one row; the crossing after it is still stored, which makes 2.
    const VRmnkStepResult result = Import(&RMNK_ImportISSO);

    EXPECT_EQ(result.inserted, 2u);
    const auto refused = Journalled("select type_bug, code_bug, km, m, adm_way_id, entity from srv_report "
                                       "where code_bug = -32766");
    // The journal entry takes its km 10 and m 5 from the start of the refused structure.
    EXPECT_EQ(refused, (std::vector<std::vector<std::wstring>>{{L"E", L"-32766", L"10", L"5", L"1001", L"isso"}}));
    EXPECT_NE(Journalled("select sql_string from srv_report where code_bug = -32766")
                  .at(0)
                  .at(0)
                  .find(L"insert into BLD_BRIDGE_SECTION"),
              std::wstring::npos);
}

TEST_F(RmnkStructureStepTest, ClearingEmptiesEachTableOnceWhenItsFirstRowReachesThePeriod)
{
    WriteTable("ISSOEXT", {Structure("4", 1), Structure("3", 2), Structure("5", 3)});
    ASSERT_EQ(Import(&RMNK_ImportISSO).inserted, 3u);
    // periodCalls keeps counting across both imports, so the second one is measured by the
    // difference.
    const int periodsBefore = periodCalls;

    // Two rows of each of two kinds on the one way, none of the third.
    context.clearData = true;
    // Kinds 4 and 1 share the bridge table and therefore one lookup and one clearing, even with
    // other rows between them. Kind 7 asks for no period.
    WriteTable("ISSOEXT", {Structure("4", 10), Structure("3", 11), Structure("7", 12), Structure("1", 13),
                           Structure("3", 14)});
    EXPECT_EQ(Import(&RMNK_ImportISSO).inserted, 4u);

    // One lookup for bridges and one for tunnels; a third would mean that crossings were touched
    // as well.
    EXPECT_EQ(periodCalls - periodsBefore, 2);
    // The bridge at km 1 and the tunnel at km 2 from the first import are gone, while the crossing
    // at km 3 remains because no crossing row came to clear its table. Both new rows of a kind are
    // present, so the second did not wipe out the first.
    EXPECT_EQ(Stored(), (std::vector<std::vector<std::wstring>>{
                            {L"bridge", L"1001", L"10", L"5", L"10", L"90", L"NULL", L"1", L"100"},
                            {L"bridge", L"1001", L"13", L"5", L"13", L"90", L"NULL", L"1", L"100"},
                            {L"crossing", L"1001", L"3", L"5", L"3", L"90", L"|", L"0", L"41"},
                            {L"tunnel", L"1001", L"11", L"5", L"11", L"90", L"NULL", L"-1", L"100"},
                            {L"tunnel", L"1001", L"14", L"5", L"14", L"90", L"NULL", L"-1", L"100"}}));
}

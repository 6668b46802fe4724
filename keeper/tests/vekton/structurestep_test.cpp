/*
 * Tests the import of bridges, tunnels and crossings, which arrive in one package table and go to
 * three database tables by their kind code. Row tests call BridgeRow, TunnelRow and CrossingRow
 * directly, and one test compares the fixed ids with the SQL reference data. Step tests import
 * small packages and read back the three tables, the journal and the loader's lists. The last test
 * runs the whole import together with insulated joints, to show that a broken file stops it before
 * anything is written. Within a test, imports build on each other's rows.
 */
#include "keeper/vekton/structurestep.h"

#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/vekton/vektonrowfields.h"
#include "keeper/tests/vekton/vektonrunfixture.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "baselib/tests/fixtures/filebytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;
using VTexts = std::vector<std::wstring>;

// Accepted by all three rules, so a case only has to change the fields it tests.
const VVektonRowMap GOOD = {{L"UP_NOM", L"90001"}, {L"PUT_NOM", L"1"}, {L"BEGIN_KM", L"11"}, {L"BEGIN_M", L"200"},
                            {L"END_KM", L"11"},    {L"END_M", L"400"}, {L"ROWSTAMP", L"17"}};

// Names the way first and the direction second, the reverse of the "90001 - 1" passed to the
// rules. The leading full stop closes the sentence that ends in the quoted value.
const std::wstring PLACE = L". Путь 1, направление 90001";

} // namespace

TEST(StructureRowTest, EachKindTakesItsFixedValues)
{
    struct VCase
    {
        // The three rules share one signature, so a single loop can run them all.
        std::function<VVektonRowResult(const VVektonRowFields&, const std::wstring&)> rule;
        VTexts values;
    };
    // Bridge type 1 and object type 100 for every bridge, 100 for a tunnel, the empty name, side 0
    // and object type 41 for a crossing.
    const VCase cases[] = {
        {BridgeRow, {L"11", L"200", L"11", L"400", L"NULL", L"1", L"100", L"17"}},
        {TunnelRow, {L"11", L"200", L"11", L"400", L"NULL", L"100", L"17"}},
        {CrossingRow, {L"11", L"200", L"11", L"400", L"", L"0", L"41", L"17"}},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = c.rule(VektonFieldsOf(GOOD), L"90001 - 1");
        EXPECT_FALSE(row.refused);
        EXPECT_EQ(VektonValueTexts(row.values), c.values);
        EXPECT_TRUE(row.findings.empty());
        EXPECT_EQ(row.km, 11);
        EXPECT_EQ(row.m, 200);
        // The same row again with an unreadable stamp. It costs only the stamp, which is the last
        // value and becomes NULL; the row is kept and a warning is added.
        const VVektonRowResult stamped =
            c.rule(VektonFieldsOf(VektonRowWith(GOOD, {{L"ROWSTAMP", L"x"}})), L"90001 - 1");
        EXPECT_FALSE(stamped.refused);
        EXPECT_EQ(VektonValueTexts(stamped.values).back(), L"NULL");
        EXPECT_EQ(stamped.findings, std::vector<VVektonFinding>{
                                        VektonFinding('W', -7, L"ISSO: ROWSTAMP не является целым числом: x", false)});
    }
}

TEST(StructureRowTest, TheFirstBadBoundRefusesTheRowInTheWordsOfItsKind)
{
    struct VCase
    {
        std::function<VVektonRowResult(const VVektonRowFields&, const std::wstring&)> rule;
        VVektonRowMap row;
        VVektonFinding finding;
    };
    // Builds the one expected error. The log text stays empty for bridges and crossings, and only
    // the tunnel cases pass one.
    const auto finding = [](const std::wstring& text, const std::wstring& logText = L"")
    {
        VVektonFinding f = VektonFinding('E', -7, text, false);
        f.logText = logText;
        return f;
    };
    // Bounds must be plain whole numbers: "12.5" fails, and so does "4e2", although it could be
    // read as 400. The crossing has two bad bounds, and only the first, END_KM, is reported.
    const VCase cases[] = {
        {BridgeRow, VektonRowWith(GOOD, {{L"BEGIN_M", L"12.5"}}),
         finding(L"Ошибочный начальный метр: 12.5" + PLACE + L". Данный мост не загружен.")},
        // A tunnel's journal row is the bound alone, its log line names the way too.
        {TunnelRow, VektonRowWith(GOOD, {{L"BEGIN_M", L"12.5"}}),
         finding(L"Ошибочный начальный метр: 12.5", L"Ошибочный начальный метр: 12.5" + PLACE + L".")},
        {CrossingRow, VektonRowWith(GOOD, {{L"END_KM", nullptr}, {L"END_M", L"y"}}),
         finding(L"Ошибочный конечный километр: NULL" + PLACE + L". Данный переезд не загружен.")},
        {BridgeRow, VektonRowWith(GOOD, {{L"BEGIN_KM", L""}}),
         finding(L"Ошибочный начальный километр: " + PLACE + L". Данный мост не загружен.")},
        {TunnelRow, VektonRowWith(GOOD, {{L"END_M", L"4e2"}}),
         finding(L"Ошибочный конечный метр: 4e2", L"Ошибочный конечный метр: 4e2" + PLACE + L".")},
    };
    for (const VCase& c : cases)
    {
        const VVektonRowResult row = c.rule(VektonFieldsOf(c.row), L"90001 - 1");
        EXPECT_TRUE(row.refused) << c.finding.text;
        // No partial values may come out of a refused row, even when its start was readable, as in
        // the END_M case.
        EXPECT_TRUE(row.values.empty()) << c.finding.text;
        EXPECT_EQ(row.findings, std::vector<VVektonFinding>{c.finding});
    }
}

// The constants are written into rows as references, so they must match the ids in the reference
// script. A change on one side alone would attach structures to the wrong type or side, or to
// none.
TEST(StructureRowTest, TheFixedIdsAreThoseOfTheReferenceRows)
{
    const std::string insert = ReadBytes(std::filesystem::path(SLEDIX_SOURCE_DIR) / "sql/insert.sql");
    // Each text must occur in the script byte for byte, so spacing, quotes and the encoding of the
    // Cyrillic names count. The crossing's line is cut after its number, leaving its names
    // unchecked.
    const std::string rows[] = {
        "INSERT INTO enu_bridge_type (id, name) VALUES (" + std::to_string(BRIDGE_TYPE) + ", 'Мост');",
        "INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (" + std::to_string(STRUCTURE_OBJECT_TYPE) +
            ", 100, 'Объект', 'Объект');",
        "INSERT INTO enu_point_object_type (id, number, stype, name) VALUES (" + std::to_string(CROSSING_OBJECT_TYPE) +
            ", 41, ",
        "INSERT INTO enu_side (id, name, s_name) VALUES (" + std::to_string(CROSSING_SIDE) + ", 'Нет', '');",
    };
    for (const std::string& row : rows)
        EXPECT_NE(insert.find(row), std::string::npos) << row;
}

namespace
{

// Gives the step tests a row builder, an import of one package and a reader for each target table.
// The readers work in the step's transaction and so see rows that are not yet committed.
class StructureStepTest : public VVektonStepTest
{
protected:
    // A structure of the kind code on way "1", the ROWSTAMP "5" + id.
    static VVektonPackageRow Structure(const std::wstring& id, const std::wstring& type, const std::wstring& beginKm,
                                       const std::wstring& beginM, const std::wstring& endKm, const std::wstring& endM,
                                       const std::wstring& direction = L"90001")
    {
        // The stamp is derived from the id, so id 4 gives 54, and a bad id "y" shows up as 5y in a
        // message.
        return VektonStructureRow(direction, L"1", id, type, beginKm, beginM, endKm, endM, L"5" + id);
    }
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        // Writing the table again replaces its earlier content, so a second Import in a test
        // processes only its own rows. The database keeps what the first one stored.
        builder.Write({"ISSOEXT", rows});
        // The journal has a transaction of its own, apart from the one that holds the structures.
        return RunVektonStep(context, journalTransaction, StructureStep());
    }
    // The bridges of the way's current period: bpd_id, bounds, name, the names of the bridge type and
    // of the point-object type.
    VRows Bridges()
    {
        // The left joins keep a bridge whose type id has no reference row. It would show NULL for
        // the name, where an inner join would hide it and make the failure look like a missing
        // import.
        return RowsOf(*database, *context.transaction,
                      "select b.bpd_id, b.start_km, b.start_m, b.end_km, b.end_m, b.name, t.name, o.number "
                      "from bld_bridge_section b left join enu_bridge_type t on t.id = b.enu_bridge_type_id "
                      "left join enu_point_object_type o on o.id = b.enu_point_object_type_id "
                      "where b.bld_bridge_section_period_id = 2001 order by b.bpd_id, b.id");
    }
    VRows Tunnels()
    {
        return RowsOf(
            *database, *context.transaction,
            "select t.bpd_id, t.start_km, t.start_m, t.end_km, t.end_m, t.name, o.name from bld_tunnel_section t "
            "left join enu_point_object_type o on o.id = t.enu_point_object_type_id "
            "where t.bld_tunnel_section_period_id = 2001 order by t.bpd_id, t.id");
    }
    VRows Crossings()
    {
        // The brackets make an empty name visible as [] and keep it apart from NULL, since joining
        // text to NULL gives NULL in SQL.
        return RowsOf(
            *database, *context.transaction,
            "select c.bpd_id, c.start_km, c.start_m, c.end_km, c.end_m, '[' || c.name || ']', s.name, o.number "
            "from apr_crossings c left join enu_side s on s.id = c.enu_side_id "
            "left join enu_point_object_type o on o.id = c.enu_point_object_type_id "
            "where c.apr_crossings_period_id = 2001 order by c.bpd_id, c.id");
    }
};

} // namespace

// Codes 0, 1, 2, 4 and 6 are bridges, 3 is a tunnel and 5 a crossing, which makes 5 + 1 + 1 = 7 of
// 10. Codes 7, 01 and the empty one have no kind. The code is compared as text, so 01 is not 1.
TEST_F(StructureStepTest, TheKindCodeChoosesTheTableAndARowOfNoKindLeavesNoTrace)
{
    const VVektonStepResult result = Import(
        {Structure(L"1", L"0", L"10", L"100", L"10", L"150"), Structure(L"2", L"1", L"10", L"300", L"10", L"350"),
         Structure(L"3", L"2", L"10", L"500", L"10", L"550"), Structure(L"4", L"4", L"10", L"700", L"10", L"750"),
         Structure(L"5", L"6", L"11", L"100", L"11", L"150"), Structure(L"6", L"3", L"12", L"100", L"12", L"400"),
         Structure(L"7", L"5", L"13", L"100", L"13", L"110"), Structure(L"8", L"7", L"14", L"100", L"14", L"150"),
         Structure(L"x", L"01", L"14", L"300", L"14", L"350"), Structure(L"10", L"", L"14", L"500", L"14", L"x")});
    EXPECT_EQ(result.summary, L"искусственных сооружений: 7 из 10");
    // Bridge type 1 is the reference rows' "Мост", object types by their numbers.
    EXPECT_EQ(Bridges(), (VRows{{L"1", L"10", L"100", L"10", L"150", L"NULL", L"Мост", L"100"},
                                {L"2", L"10", L"300", L"10", L"350", L"NULL", L"Мост", L"100"},
                                {L"3", L"10", L"500", L"10", L"550", L"NULL", L"Мост", L"100"},
                                {L"4", L"10", L"700", L"10", L"750", L"NULL", L"Мост", L"100"},
                                {L"5", L"11", L"100", L"11", L"150", L"NULL", L"Мост", L"100"}}));
    EXPECT_EQ(Tunnels(), (VRows{{L"6", L"12", L"100", L"12", L"400", L"NULL", L"Объект"}}));
    // Side 0 is "Нет".
    EXPECT_EQ(Crossings(), (VRows{{L"7", L"13", L"100", L"13", L"110", L"[]", L"Нет", L"41"}}));
    // The rows without a kind also carry a bad id "x" and a bad bound "x", yet neither is
    // reported, because the kind is judged first. They don't move the position either: the closing
    // row shows 13/100, the crossing's start, not km 14.
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Искусственные сооружения: Режим полного импорта БПД", L"NULL", L"NULL",
                                 L"NULL", L"NULL"},
                                {L"I", L"-1", L"Импортировано искусственных сооружений: 7 из 10", L"NULL", L"13",
                                 L"100", L"NULL"}}));
}

// A full import clears a table only for a kind that the package brings for that way. This package
// has a bridge and a crossing but no tunnel.
TEST_F(StructureStepTest, AWayKeepsTheStructuresOfTheKindsTheFileDoesNotBring)
{
    Import({Structure(L"1", L"0", L"11", L"200", L"11", L"400"), Structure(L"2", L"5", L"12", L"500", L"12", L"510")});
    // The fixture's bridges and crossings of the current periods went, its tunnel stayed.
    EXPECT_EQ(Bridges(), (VRows{{L"1", L"11", L"200", L"11", L"400", L"NULL", L"Мост", L"100"}}));
    EXPECT_EQ(Crossings(), (VRows{{L"2", L"12", L"500", L"12", L"510", L"[]", L"Нет", L"41"}}));
    // The fixture's tunnel has no bpd_id, which shows that it was not written by this import.
    EXPECT_EQ(Tunnels(), (VRows{{L"NULL", L"9", L"901", L"10", L"51", L"Тоннель", L"Тип точки 38"}}));
}

TEST_F(StructureStepTest, ABadBoundIsToldInTheWordsOfItsKind)
{
    const VVektonStepResult result = Import(
        {Structure(L"1", L"0", L"10", L"100", L"10", L"300"), Structure(L"2", L"1", L"11", L"12.5", L"11", L"300"),
         Structure(L"3", L"3", L"12", L"12.5", L"12", L"300"), Structure(L"4", L"5", L"13", L"500", L"13", L"x")});
    EXPECT_EQ(result.summary, L"искусственных сооружений: 1 из 4");
    const VRows journal = Journal();
    // One opening row, three refusals and the closing row. The checks below index into the
    // journal, so a wrong size must end the test.
    ASSERT_EQ(journal.size(), 5u);
    // The kilometre is the row's, the metre the last one read.
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-7",
                                             L"Ошибочный начальный метр: 12.5. Путь 1, направление 90001. Данный мост "
                                             L"не загружен.",
                                             L"1001", L"11", L"100", L"NULL"}));
    // Row 3 fails at its start metre, so the 100 still comes from row 1, the last start metre that
    // could be read.
    EXPECT_EQ(journal[2],
              (VRows::value_type{L"E", L"-7", L"Ошибочный начальный метр: 12.5", L"1001", L"12", L"100", L"NULL"}));
    // Here the start 13/500 was read before END_M failed, so both numbers belong to this row.
    EXPECT_EQ(journal[3], (VRows::value_type{L"E", L"-7",
                                             L"Ошибочный конечный метр: x. Путь 1, направление 90001. Данный переезд "
                                             L"не загружен.",
                                             L"1001", L"13", L"500", L"NULL"}));
}

// Direction 90002 has no period for these kinds. Its two tunnels give one message and its bridge
// another, so the message appears once per way and kind, not once per row. The tunnel on 90001 is
// still imported, hence 1 of 4.
TEST_F(StructureStepTest, ATunnelWithoutAPeriodIsToldOnceAsABridgeIs)
{
    Import({Structure(L"1", L"3", L"10", L"100", L"10", L"300", L"90002"),
            Structure(L"2", L"3", L"11", L"100", L"11", L"300", L"90002"),
            Structure(L"3", L"0", L"12", L"100", L"12", L"300", L"90002"),
            Structure(L"4", L"3", L"13", L"100", L"13", L"300")});
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Искусственные сооружения: Режим полного импорта БПД", L"NULL", L"NULL",
                                 L"NULL", L"NULL"},
                                {L"E", L"-6", L"Не удалось определить период туннелей пути 1 направления 90002",
                                 L"NULL", L"NULL", L"NULL", L"NULL"},
                                {L"E", L"-6", L"Не удалось определить период мостов пути 1 направления 90002", L"NULL",
                                 L"NULL", L"NULL", L"NULL"},
                                {L"I", L"-1", L"Импортировано искусственных сооружений: 1 из 4", L"NULL", L"13", L"100",
                                 L"NULL"}}));
    EXPECT_EQ(Tunnels(), (VRows{{L"4", L"13", L"100", L"13", L"300", L"NULL", L"Объект"}}));
}

TEST_F(StructureStepTest, AnUpdateDeletesFromTheTableOfTheRowsKindAndReplacesAChangedStructure)
{
    // Id 7 is used by a bridge, a tunnel and a crossing at once. An id is therefore unique only
    // within its kind, and a deletion by id alone would hit all three.
    Import({Structure(L"7", L"0", L"10", L"100", L"10", L"300"), Structure(L"7", L"3", L"11", L"100", L"11", L"200"),
            Structure(L"7", L"5", L"12", L"100", L"12", L"110"), Structure(L"8", L"1", L"13", L"100", L"13", L"300")});
    // The first row withdraws crossing 7, and its unreadable bounds must not matter. The second
    // moves bridge 8 from km 13 to km 14. Only the moved bridge is counted, hence 1 of 2.
    const VVektonStepResult update =
        Import({VektonChangedRow(Structure(L"7", L"5", L"x", L"", L"", L""), L"1"),
                VektonChangedRow(Structure(L"8", L"1", L"14", L"100", L"14", L"300"), L"0")});
    EXPECT_TRUE(update.updateMode);
    EXPECT_EQ(update.summary, L"искусственных сооружений: 1 из 2");
    EXPECT_EQ(Crossings(), VRows{});
    EXPECT_EQ(Tunnels(), (VRows{{L"7", L"11", L"100", L"11", L"200", L"NULL", L"Объект"}}));
    EXPECT_EQ(Bridges(), (VRows{{L"7", L"10", L"100", L"10", L"300", L"NULL", L"Мост", L"100"},
                                {L"8", L"14", L"100", L"14", L"300", L"NULL", L"Мост", L"100"}}));
    // Journal() returns the rows of both imports here. The first wrote its opening and closing
    // rows at 0 and 1, so index 2 is the opening of the update.
    EXPECT_EQ(Journal().at(2).at(2), L"Искусственные сооружения: Режим обновления БПД");
}

// Both ids are bad, but the first row has kind code 7 and is skipped silently. Only the second is
// reported, which leaves three journal rows.
TEST_F(StructureStepTest, ABadIdIsToldWithoutWayOrPositionAndAfterTheKind)
{
    const VVektonStepResult result = Import(
        {Structure(L"x", L"7", L"10", L"100", L"10", L"300"), Structure(L"y", L"0", L"10", L"100", L"10", L"300")});
    EXPECT_EQ(result.summary, L"искусственных сооружений: 0 из 2");
    const VRows journal = Journal();
    ASSERT_EQ(journal.size(), 3u);
    // The row is identified by its stamp alone. The way and the position stay NULL, though the row
    // names a valid way and start.
    EXPECT_EQ(journal[1], (VRows::value_type{L"E", L"-4", L"Ошибочный ID у записи с ROWSTAMP = 5y", L"NULL", L"NULL",
                                             L"NULL", L"NULL"}));
}

TEST_F(StructureStepTest, TheLoaderHoldsTheStructuresWithTheirZonesAndTheCrossingAtItsMiddle)
{
    Import({Structure(L"1", L"0", L"11", L"200", L"11", L"400"), Structure(L"2", L"3", L"13", L"200", L"13", L"400"),
            Structure(L"3", L"5", L"12", L"500", L"12", L"510")});
    // The rows have to be committed before Loaded reads them.
    CommitImport();
    const VAprinfo aprinfo = Loaded();
    const auto at = [&aprinfo](std::int32_t km, float m) { return aprinfo.GetAbsCoord(VWayCoord(km, m)); };
    using VCoded = std::vector<std::tuple<double, double, std::int32_t>>;
    // Leaves out the records with value 0, which fill the way between structures, so the expected
    // lists hold only structures and their zones.
    const auto coded = [](const VAprinfoParameter<VAprinfoIndexRecord>& list)
    {
        VCoded records;
        for (const VAprinfoIndexRecord& record : list.GetItems())
            if (record.value != 0)
                records.emplace_back(record.base, record.end, record.value);
        return records;
    };
    // A 200-m structure has 500-m approach zones on both sides.
    ASSERT_DOUBLE_EQ(at(11, 400) - at(11, 200), 200);
    // Value 1 marks the structure and 2 its approach zones. The three records adjoin: the first
    // zone ends where the bridge begins and the second starts where it ends.
    EXPECT_EQ(coded(aprinfo.bridgeList), (VCoded{{at(11, 200) - 500, at(11, 200), 2},
                                                 {at(11, 200), at(11, 400), 1},
                                                 {at(11, 400), at(11, 400) + 500, 2}}));
    EXPECT_EQ(coded(aprinfo.tonnelList), (VCoded{{at(13, 200) - 500, at(13, 200), 2},
                                                 {at(13, 200), at(13, 400), 1},
                                                 {at(13, 400), at(13, 400) + 500, 2}}));
    const std::vector<VAprinfoCrossing>& crossings = aprinfo.crossingList.GetItems();
    ASSERT_EQ(crossings.size(), 1u);
    // The crossing is reduced to a point and a length. From 12/500 to 12/510 that is the mean of
    // both coordinates and 10 m.
    EXPECT_DOUBLE_EQ(crossings[0].coord, (at(12, 500) + at(12, 510)) / 2);
    EXPECT_DOUBLE_EQ(crossings[0].len, 10);
    EXPECT_EQ(crossings[0].side, 0);
    EXPECT_EQ(crossings[0].name, L"");
}

namespace
{

class StructureRunTest : public VVektonRunTest
{
protected:
    // The structures and the joints of the package, both kinds ticked.
    void WriteStructuresAndJoints(const VVektonPackageTable& joints)
    {
        WriteNetwork();
        builder.Write({"ISSOEXT",
                       {VektonStructureRow(L"90001", L"1", L"1", L"0", L"11", L"200", L"11", L"400", L"51"),
                        VektonStructureRow(L"90001", L"1", L"2", L"5", L"12", L"500", L"12", L"510", L"52")}});
        builder.Write(joints);
        // The flags are indexed by the entity's enum value. The loop only sets flags and clears
        // none, so other entities stay as the fixture left them.
        for (VVektonEntity entity : {VVektonEntity::ISSO, VVektonEntity::INS_JOINTS})
            context.checked[static_cast<std::size_t>(entity)] = true;
    }
};

} // namespace

// Runs twice on one database: first with a damaged joint file, then with the same joints intact.
// The second run succeeding also shows that the failed one left nothing behind that blocks a later
// import.
TEST_F(StructureRunTest, TheRunImportsTheStructuresAndTheJointsAndABrokenJointFileStopsItBeforeItsFirstWrite)
{
    const VVektonPackageTable joints{"ISO", {VektonInsulatedJointRow(L"90001", L"1", L"1", L"12", L"300", L"61"),
                                             VektonInsulatedJointRow(L"90001", L"1", L"2", L"13", L"400", L"62")}};
    // A copy, so that the intact table remains for the second run.
    VVektonPackageTable cut = joints;
    cut.unclosedRow = true;
    WriteStructuresAndJoints(cut);
    const VMeasurementSnapshot before = Snapshot();
    EXPECT_EQ(Run(), VVektonRunOutcome::ENDED);
    EXPECT_TRUE(HasRow(L"E", L"-3", L"Файл ISO.xml не загружен: строка ")) << boxes.Texts();
    // The structures' own file is intact and they come first, yet nothing of them may be stored.
    // The joint file must therefore be read through before the first write, not when its turn
    // comes.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(HasEntity(L"isso"));

    WriteStructuresAndJoints(joints);
    EXPECT_EQ(Run(), VVektonRunOutcome::COMMITTED) << boxes.Texts();
    // Counts through the period table by way, so a row in any period of way 1001 would be
    // included, not only one in the current period.
    EXPECT_EQ(Committed("select count(*) from bld_bridge_section b join bld_bridge_section_period p on p.id = "
                        "b.bld_bridge_section_period_id where p.adm_way_id = 1001"),
              L"1");
    EXPECT_EQ(Committed("select count(*) from apr_crossings c join apr_crossings_period p on p.id = "
                        "c.apr_crossings_period_id where p.adm_way_id = 1001"),
              L"1");
    EXPECT_EQ(Committed("select count(*) from apr_insulated_joint j join apr_insulated_joint_period p on p.id = "
                        "j.apr_insulated_joint_period_id where p.adm_way_id = 1001"),
              L"2");
    const auto results = BoxesOf(L"Результаты импорта");
    ASSERT_EQ(results.size(), 1u) << boxes.Texts();
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the box open. The bridge and the crossing are counted together as 2 of 2.
    EXPECT_EQ(results[0].text.rfind(L"Импортировано:\n\n • искусственных сооружений: 2 из 2\n • изостыков: 2 из 2\n", 0),
              0u)
        << boxes.Texts();
    const auto messages = ProgressCalls("SetMessage", 0);
    // Must stop the test when there are no messages, because front() on an empty list is
    // undefined.
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().text, L"Подготовка к загрузке искусственных сооружений...");
}

/*
 * Follows level points from raw rows to stored level norm sections. The tests without a step call
 * the pairing, the rounding, the id lookup and the row reader on small literal inputs. The step
 * tests build PLAN rows with LevelPoint, write them to a file, run the step and compare the
 * sections and the journal with exact expectations. Data is read back through the context's
 * transaction and the journal through its own, so a test can clear the journal between imports
 * without touching the sections. The loader test has to commit before it reads.
 */
#include "keeper/vekton/levelnorms.h"

#include "baselib/core/exception.h"
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "keeper/tests/fixtures/vektonpackage.h"
#include "keeper/tests/imports/importdatabase.h"
#include "keeper/tests/vekton/vektonstepfixture.h"
#include "keeper/tests/vekton/vektonrowfields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// The pairing is a walk with one open point at most. A 6 or a -6 opens a section, and the next
// point either closes it with the same level or breaks it; the breaking point is used up either
// way and cannot open the next section.
TEST(LevelNormsTest, SortedPointsPairIntoSectionsOfOneSign)
{
    struct VCase
    {
        std::vector<VLevelPoint> points;
        // A section is written as its norm, then kilometre and metre of the start, then of the
        // end.
        std::vector<VLevelNormSection> sections;
        // Holds the point found where an end was expected, not the point that opened the section:
        // after 6 at metre 100 and 0 at metre 200 it is the one at 200.
        std::vector<VLevelPoint> missingEnds;
    };
    const VCase cases[] = {
        // Given out of order: sorted by kilometre and metre first.
        {{{13, 100, -6}, {12, 500, 6}, {12, 100, 6}, {13, 900, -6}},
         {{6, 12, 100, 12, 500}, {-6, 13, 100, 13, 900}},
         {}},
        // The 0 breaks the section, the third point opens one that the fourth closes.
        {{{12, 100, 6}, {12, 200, 0}, {12, 300, 6}, {12, 400, 6}}, {{6, 12, 300, 12, 400}}, {{12, 200, 0}}},
        // A point of the other sign breaks too and opens nothing: the third point opens, the fourth breaks.
        {{{12, 100, 6}, {12, 200, -6}, {12, 300, -6}, {12, 400, 5}}, {}, {{12, 200, -6}, {12, 400, 5}}},
        // Levels other than 6 and -6 open nothing; an open section at the end is dropped.
        {{{12, 100, 3}, {12, 200, 0}, {12, 300, 6}, {12, 400, 3}, {12, 500, -6}}, {}, {{12, 400, 3}}},
        // Fewer than four points: nothing, whatever they are.
        {{{12, 100, 6}, {12, 200, 6}, {12, 300, -6}}, {}, {}},
    };
    for (const VCase& c : cases)
    {
        const VLevelPairing pairing = PairLevelNorms(c.points);
        EXPECT_EQ(pairing.sections, c.sections);
        EXPECT_EQ(pairing.missingEnds, c.missingEnds);
    }
}

// Rounding comes before pairing, so it decides which points can open a section: 5.5 becomes 6 and
// can, 5.4 becomes 5 and cannot.
TEST(LevelNormsTest, ALevelIsRoundedHalfAwayFromZero)
{
    struct VCase
    {
        const wchar_t* text;
        std::optional<std::int32_t> level;
    };
    // Both signs round outwards at the half, and -0.4 ends as plain 0. Text that is no number
    // gives no level, and neither does 1e12, which is a number but does not fit 32 bits.
    const VCase cases[] = {{L"5.6", 6},           {L"-5.5", -6},   {L"5.5", 6},   {L"5.4", 5},
                           {L"-0.4", 0},          {L"6", 6},       {L"x", std::nullopt},
                           {L"NULL", std::nullopt}, {L"1e12", std::nullopt}};
    for (const VCase& c : cases)
        EXPECT_EQ(ReadVektonLevel(c.text), c.level) << c.text;
}

class LevelNormIdsTest : public VImportDatabaseTest
{
};

TEST_F(LevelNormIdsTest, TheIdsAreTakenByTheirNorma)
{
    // The table's own order: 1 is -6, 2 is 0, 3 is 6; a falling section must not read back as 0.
    const VLevelNormIds ids = ReadLevelNormIds(database, transaction);
    // Sections refer to a norm by its row id, so the lookup has to go by the norma column and not
    // by position or sign.
    EXPECT_EQ(ids.Of(6), 3);
    EXPECT_EQ(ids.Of(-6), 1);
    // Once -6 is renamed no row carries it, and the lookup throws instead of handing back a set
    // with one norm absent.
    Run("update enu_norma_level set norma = 7 where norma = -6");
    EXPECT_THROW(ReadLevelNormIds(database, transaction), VSimpleException);
}

// The level may have a decimal comma or a decimal point, while kilometre and metre must be whole:
// 5,6 is read as 6 but 11.0 is refused. A refused row has no values and exactly one finding.
TEST(LevelPointRowTest, ALevelPointIsItsRoundedLevelAtItsPosition)
{
    // A row that passes as it stands. A case changes one field of it, so a refusal can come from
    // that field alone.
    const VVektonRowMap point = {{L"KM", L"11"}, {L"M", L"100"}, {L"UROV", L"5,6"}, {L"ROWSTAMP", L"8"}};
    struct VCase
    {
        const wchar_t* field;
        // A null pointer removes the field from the row, which is then reported with the letters
        // NULL; an empty string keeps the field and leaves the message with nothing after its
        // colon.
        const wchar_t* value;
        std::vector<std::wstring> values;
        // Empty when the row is expected to be accepted.
        std::wstring refusal;
    };
    const VCase cases[] = {
        {L"UROV", L"5,6", {L"6"}, L""},
        {L"UROV", L"5.6", {L"6"}, L""},
        {L"UROV", L"-5.5", {L"-6"}, L""},
        {L"UROV", L"x", {}, L"Ошибочное значение уровня: x"},
        {L"UROV", nullptr, {}, L"Ошибочное значение уровня: NULL"},
        {L"KM", L"11.0", {}, L"Ошибочный километр: 11.0"},
        {L"M", L"", {}, L"Ошибочный метр: "},
    };
    for (const VCase& c : cases)
    {
        VVektonRowMap row = point;
        if (c.value)
            row[c.field] = c.value;
        else
            row.erase(c.field);
        const VVektonRowResult result = LevelPointRow(VektonFieldsOf(row), L"90001 - 1");
        EXPECT_EQ(result.refused, !c.refusal.empty()) << c.refusal;
        EXPECT_EQ(VektonValueTexts(result.values), c.values);
        // The values of an accepted row hold the level alone; its position travels in km and m,
        // which the pairing sorts by.
        if (c.refusal.empty())
        {
            EXPECT_EQ(result.km, 11);
            EXPECT_EQ(result.m, 100);
            continue;
        }
        // Stops here when there is no finding, since the next check reads the first one.
        ASSERT_EQ(result.findings.size(), 1u);
        // The message is held twice, bare and with the rowstamp 8 of the base row added.
        EXPECT_EQ(result.findings[0], (VVektonFinding{'E', -7, c.refusal, c.refusal + L" RS: 8", true, true}));
    }
    // A bad level is told before a bad kilometre.
    const VVektonRowResult both =
        LevelPointRow(VektonFieldsOf({{L"KM", L"x"}, {L"M", L"1"}, {L"UROV", L"y"}}), L"90001 - 1");
    // Two fields are bad, yet one finding comes back: reading ends at the first refusal.
    ASSERT_EQ(both.findings.size(), 1u);
    EXPECT_EQ(both.findings[0].text, L"Ошибочное значение уровня: y");
}

namespace
{

using VRows = std::vector<std::vector<std::wstring>>;

// By default a point lies on way "1" of direction "90001", which the fixture stores under id 1001;
// way "2" is 1002. PLANID is kilometre and metre joined, 11 and 100 giving 11100, so points of two
// ways at the same place share it.
VVektonPackageRow LevelPoint(const std::wstring& km, const std::wstring& m, const std::wstring& level,
                             const std::wstring& way = L"1", const std::wstring& direction = L"90001")
{
    // The order of the fields matters to callers that change one by its index.
    return {{"SITEID", L"17"}, {"UP_NOM", direction}, {"PUT_NOM", way}, {"PLANID", km + m},
            {"KM", km},        {"M", m},              {"TYPE", L"1"},   {"UROV", level},
            {"ROWSTAMP", L"4"}};
}

class LevelNormsStepTest : public VVektonStepTest
{
protected:
    // Road 1001 gets a nod row here because the step ends early without one; one of the tests
    // deletes it again to show that.
    LevelNormsStepTest()
        : VVektonStepTest({"insert into adm_nod (adm_road_id, code, name) values (1001, '4', 'По умолчанию')"})
    {
    }

    // The file has to be written before the step runs, and the step leaves its journal in a
    // transaction apart from the data.
    VVektonStepResult Import(const std::vector<VVektonPackageRow>& rows)
    {
        builder.Write({"PLAN", rows});
        return ImportNormaLevel(context, journalTransaction);
    }
    // The sections of a fixture way: norma, start and end.
    VRows Sections(int wayId)
    {
        // A section row holds neither its norm nor its way: the first comes through the
        // enumeration id and the second through the period. The order by start makes the result
        // comparable row by row.
        return RowsOf(*database, *context.transaction,
                      "select e.norma, n.start_km, n.start_m, n.end_km, n.end_m from apr_norma_level n "
                      "join enu_norma_level e on e.id = n.enu_norma_level_id "
                      "join apr_norma_level_period p on p.id = n.apr_norma_level_period_id where p.adm_way_id = " +
                          std::to_string(wayId) + " order by n.start_km, n.start_m");
    }
    VRows Journal()
    {
        // Ordering by id lets the tests check the sequence of the messages as well as their text.
        return RowsOf(*database, journalTransaction,
                      "select type_bug, code_bug, description, adm_way_id, km, m from srv_report order by id");
    }
};

// What way 1001 holds before an import: norm 6 from 10 km 0 m to 12 km 0 m. Finding it afterwards
// means the way was left alone.
const VRows FIXTURE_SECTIONS = {{L"6", L"10", L"0", L"12", L"0"}};

} // namespace

TEST_F(LevelNormsStepTest, TheLevelPointsOfEachWayPairIntoItsSections)
{
    // Makes sure there is an old section to replace; without it the later check could not tell
    // replacing from adding.
    ASSERT_EQ(Sections(1001), FIXTURE_SECTIONS);
    // Letters stand where numbers belong, so reading this row as a level point would add a refusal
    // to the journal, and the journal below has none.
    VVektonPackageRow plain = LevelPoint(L"x", L"y", L"z");
    // Index 6 is TYPE in the list LevelPoint returns. Moving a field there means changing this
    // index too.
    plain[6].second = L"0";
    const VVektonStepResult result = Import({
        // Out of order, and a plan point whose fields are wrong but not read.
        LevelPoint(L"11", L"300", L"-6"), LevelPoint(L"11", L"100", L"5,6"), plain, LevelPoint(L"11", L"400", L"-5.5"),
        LevelPoint(L"11", L"200", L"6"),
        // Way "2": the 0 breaks the first section, the third point opens one that the fourth closes.
        LevelPoint(L"11", L"100", L"6", L"2"), LevelPoint(L"11", L"200", L"0", L"2"),
        LevelPoint(L"11", L"300", L"6", L"2"), LevelPoint(L"11", L"400", L"6", L"2")});
    EXPECT_EQ(Sections(1001), (VRows{{L"6", L"11", L"100", L"11", L"200"}, {L"-6", L"11", L"300", L"11", L"400"}}));
    EXPECT_EQ(Sections(1002), (VRows{{L"6", L"11", L"300", L"11", L"400"}}));
    // Two sections of way "1" and one of way "2".
    EXPECT_EQ(result.summary, L"норм уровня: 3 из 3");
    // Rows of the file are counted, not level points: five of way "1", with the plan point among
    // them, and four of way "2".
    EXPECT_EQ(result.total, 9u);
    // Only the missing end carries a position.
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Нормы уровня: полный импорт", L"NULL", L"NULL", L"NULL"},
                                {L"W", L"-16", L"Нет конечной точки нормы уровня", L"1002", L"11", L"200"},
                                {L"I", L"-1", L"Импортировано норм уровня: 3 из 3", L"NULL", L"NULL", L"NULL"}}));
    // A missing end is a warning and does not keep the version from being recorded, unlike a
    // section the table refuses.
    EXPECT_EQ(RowsOf(*database, *context.transaction, "select vekton_ver from srv_vekton where entity = 'plan_nl'"),
              (VRows{{L"2024-05-17 10:42:05"}}));
}

// The old sections of a way are given up only when there are new ones to put in their place.
TEST_F(LevelNormsStepTest, AWayWithoutASectionKeepsWhatItHad)
{
    struct VCase
    {
        const char* what;
        std::vector<VVektonPackageRow> rows;
        // The journal rows between the mode line and the closing line.
        VRows findings;
        std::wstring summary;
    };
    // In the first case three points are too few to pair and bring no warning. In the second, 6 at
    // 100 is broken by 3 at 200 and -6 at 300 by 3 at 400, which gives two warnings; the x at 500
    // is refused while rows are read, so its error comes first and has no position. In the third
    // the way is unknown, and four good points yield one error.
    const VCase cases[] = {
        {"three points",
         {LevelPoint(L"11", L"100", L"6"), LevelPoint(L"11", L"200", L"6"), LevelPoint(L"11", L"300", L"-6")},
         {},
         L"норм уровня: 0 из 0"},
        {"four points that close no section",
         {LevelPoint(L"11", L"100", L"6"), LevelPoint(L"11", L"200", L"3"), LevelPoint(L"11", L"300", L"-6"),
          LevelPoint(L"11", L"400", L"3"), LevelPoint(L"11", L"500", L"x")},
         {{L"E", L"-7", L"Ошибочное значение уровня: x", L"1001", L"NULL", L"NULL"},
          {L"W", L"-16", L"Нет конечной точки нормы уровня", L"1001", L"11", L"200"},
          {L"W", L"-16", L"Нет конечной точки нормы уровня", L"1001", L"11", L"400"}},
         L"норм уровня: 0 из 0"},
        {"a way whose period cannot be had",
         {LevelPoint(L"11", L"100", L"6", L"7", L"99999"), LevelPoint(L"11", L"200", L"6", L"7", L"99999"),
          LevelPoint(L"11", L"300", L"-6", L"7", L"99999"), LevelPoint(L"11", L"400", L"-6", L"7", L"99999")},
         {{L"E", L"-6", L"Не удалось определить период норм уровня пути 7 направления 99999", L"NULL", L"NULL",
           L"NULL"}},
         L"норм уровня: 0 из 0"},
    };
    for (const VCase& c : cases)
    {
        // The journal is emptied so that a case sees its own messages. The sections need no reset,
        // as no case changes them.
        database->ExecuteImmediate(journalTransaction, "delete from srv_report");
        const VVektonStepResult result = Import(c.rows);
        EXPECT_EQ(Sections(1001), FIXTURE_SECTIONS) << c.what;
        EXPECT_EQ(result.summary, c.summary) << c.what;
        const VRows journal = Journal();
        // Guards the range below, whose ends would cross if the journal had fewer than two rows.
        ASSERT_GE(journal.size(), 2u) << c.what;
        EXPECT_EQ(VRows(journal.begin() + 1, journal.end() - 1), c.findings) << c.what;
    }
}

TEST_F(LevelNormsStepTest, AnUpdateOrARoadWithoutItsNodWritesNothing)
{
    const std::vector<VVektonPackageRow> rows = {LevelPoint(L"11", L"100", L"6"), LevelPoint(L"11", L"200", L"6"),
                                                 LevelPoint(L"11", L"300", L"-6"), LevelPoint(L"11", L"400", L"-6")};
    std::vector<VVektonPackageRow> update = rows;
    // The presence of ISDELETE turns the import into an update, even with the value 0.
    for (VVektonPackageRow& row : update)
        row.push_back({"ISDELETE", L"0"});
    const VVektonStepResult updated = Import(update);
    EXPECT_TRUE(updated.summary.empty());
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Нормы уровня: обновление", L"NULL", L"NULL", L"NULL"},
                                {L"D", L"-32768", L"Обновление норм уровня пока не поддерживается", L"NULL", L"NULL",
                                 L"NULL"}}));
    EXPECT_EQ(Sections(1001), FIXTURE_SECTIONS);

    // The second half compares the whole journal again and must start from an empty one.
    database->ExecuteImmediate(journalTransaction, "delete from srv_report");
    database->ExecuteImmediate(*context.transaction, "delete from adm_nod where name = 'По умолчанию'");
    // Without ISDELETE this is a full import, which gets past the mode line and ends at the nod.
    // An empty summary tells an ended step from one that ran and stored 0 of 0.
    EXPECT_TRUE(Import(rows).summary.empty());
    EXPECT_EQ(Journal(), (VRows{{L"I", L"-1", L"Нормы уровня: полный импорт", L"NULL", L"NULL", L"NULL"},
                                {L"E", L"-9", L"НОД отсутствует в БД ТОРВ-6", L"NULL", L"NULL", L"NULL"}}));
    EXPECT_EQ(Sections(1001), FIXTURE_SECTIONS);
}

// The norm ids have to be read before old sections are deleted. In the other order the exception
// would leave the way empty within the transaction.
TEST_F(LevelNormsStepTest, ATableWithoutANormBreaksTheStepBeforeAnyWayIsEmptied)
{
    database->ExecuteImmediate(*context.transaction, "update enu_norma_level set norma = 7 where norma = -6");
    // The exception leaves the step itself; it is not turned into a journal entry.
    EXPECT_THROW(Import({LevelPoint(L"11", L"100", L"6"), LevelPoint(L"11", L"200", L"6"),
                         LevelPoint(L"11", L"300", L"-6"), LevelPoint(L"11", L"400", L"-6")}),
                 VSimpleException);
    EXPECT_EQ(Sections(1001), FIXTURE_SECTIONS);
}

TEST_F(LevelNormsStepTest, TheLoaderReadsBothSignsBack)
{
    Import({LevelPoint(L"11", L"100", L"6"), LevelPoint(L"11", L"200", L"6"), LevelPoint(L"11", L"300", L"-6"),
            LevelPoint(L"11", L"400", L"-6")});
    // The loader sees committed data, so the sections must be committed first.
    database->Commit(*context.transaction);
    const VAprinfo aprinfo = Loaded();
    // Spans are start, end and level. Metre 100 of kilometre 11 is 99 metres past 11001, hence
    // 11100. Stretches without a section come back with level 0, which makes five spans out of two
    // sections.
    std::vector<std::tuple<double, double, std::int32_t>> spans;
    for (const VAprinfoIndexRecord& record : aprinfo.nlevelStraightList.GetItems())
        spans.emplace_back(record.base, record.end, record.value);
    // Metre 1 of kilometre 11 of the fixture is at 11001; the way runs from 10001 to 15599.
    EXPECT_EQ(spans, (std::vector<std::tuple<double, double, std::int32_t>>{
                         {10001, 11100, 0}, {11100, 11200, 6}, {11200, 11300, 0}, {11300, 11400, -6}, {11400, 15599, 0}}));
}

TEST_F(LevelNormsStepTest, ARefusedSectionIsCountedAsTriedAndTheWalkGoesOn)
{
    // Two points at one place make a section the table refuses.
    const VVektonStepResult result = Import({LevelPoint(L"11", L"100", L"6"), LevelPoint(L"11", L"100", L"6"),
                                             LevelPoint(L"11", L"200", L"6"), LevelPoint(L"11", L"300", L"6")});
    // The points pair as 100 to 100 and 200 to 300. Both count as tried, and the second is stored.
    EXPECT_EQ(result.summary, L"норм уровня: 1 из 2");
    // The fixture's section is gone although one new section failed: a refusal does not bring the
    // old ones back.
    EXPECT_EQ(Sections(1001), (VRows{{L"6", L"11", L"200", L"11", L"300"}}));
    const VRows journal = Journal();
    // The mode line, the refusal and the closing line.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[1][0], L"E");
    EXPECT_EQ(journal[1][1], L"-32766");
    // Looks for the sentence within the message, so text around it may differ.
    EXPECT_NE(journal[1][2].find(L"Координаты начала участка нормы возвышения должны быть меньше координат конца"),
              std::wstring::npos);
    EXPECT_EQ(journal[1][3], L"1001");
    // A version over a refused section would hide it from the next import's comparison.
    EXPECT_TRUE(RowsOf(*database, *context.transaction, "select vekton_ver from srv_vekton where entity = 'plan_nl'")
                    .empty());
}

TEST_F(LevelNormsStepTest, TheChosenWayAloneIsWritten)
{
    // The filter works together with the direction and the way chosen below it.
    context.WayFilter = 3;
    context.chosenDirection = L"90001";
    context.chosenWay = L"2";
    std::vector<VVektonPackageRow> rows;
    for (const wchar_t* way : {L"1", L"2"})
        for (const wchar_t* m : {L"100", L"200", L"300", L"400"})
            rows.push_back(LevelPoint(L"11", m, L"-6", way));
    // Four points of -6 make two sections, 100 to 200 and 300 to 400. The same points of way "1"
    // do not enter the count.
    EXPECT_EQ(Import(rows).summary, L"норм уровня: 2 из 2");
    EXPECT_EQ(Sections(1001), FIXTURE_SECTIONS);
    EXPECT_EQ(Sections(1002), (VRows{{L"-6", L"11", L"100", L"11", L"200"}, {L"-6", L"11", L"300", L"11", L"400"}}));
}

TEST_F(LevelNormsStepTest, AWayIsPairedOnceTheFileHoldsNoMoreOfIt)
{
    // Way "1" comes back after way "2": its points go to be paired only with its last row, all
    // four together; way "2" goes as soon as it ends, before way "1" though its code is greater.
    VVektonStep step = LevelNormsStep();
    // Filled in the order in which ways are handed over, with the number of their rows.
    std::vector<std::pair<std::wstring, std::size_t>> handed;
    // The original gather is copied into the lambda before the assignment replaces it; calling
    // step.gather from inside would make the lambda call itself.
    step.gather = [&handed, gather = step.gather](const std::shared_ptr<VIBDatabase>& db,
                                                  VIBTransaction& transaction) -> VVektonWayWriter {
        return [&handed, writer = gather(db, transaction)](const std::wstring& direction, const std::wstring& way,
                                                           std::vector<VVektonRowResult> rows) {
            // The size is taken before the rows are moved on to the real writer.
            handed.emplace_back(way, rows.size());
            return writer(direction, way, std::move(rows));
        };
    };
    builder.Write({"PLAN",
                   {LevelPoint(L"11", L"100", L"6"), LevelPoint(L"11", L"200", L"6"),
                    LevelPoint(L"11", L"100", L"-6", L"2"), LevelPoint(L"11", L"200", L"-6", L"2"),
                    LevelPoint(L"11", L"300", L"-6", L"2"), LevelPoint(L"11", L"400", L"-6", L"2"),
                    LevelPoint(L"11", L"300", L"-6"), LevelPoint(L"11", L"400", L"-6")}});
    // Runs the altered step directly, since ImportNormaLevel has no parameter for one.
    const VVektonStepResult result = RunVektonStep(context, journalTransaction, step);
    // Had way "1" been handed over in two halves of two points, neither would reach the four that
    // pairing needs, and the way would get no section.
    EXPECT_EQ(handed, (std::vector<std::pair<std::wstring, std::size_t>>{{L"2", 4}, {L"1", 4}}));
    EXPECT_EQ(Sections(1001), (VRows{{L"6", L"11", L"100", L"11", L"200"}, {L"-6", L"11", L"300", L"11", L"400"}}));
    EXPECT_EQ(Sections(1002), (VRows{{L"-6", L"11", L"100", L"11", L"200"}, {L"-6", L"11", L"300", L"11", L"400"}}));
    EXPECT_EQ(result.summary, L"норм уровня: 4 из 4");
}

/*
 * Checks the import of speed sections in two ways: the rule for one row, which turns a VUS row
 * into pieces without running the step, and the whole RMNK_ImportSpeeds step, judged by the tables
 * and the journal it leaves. A row gives its ordinary speeds first and then a piece for each train
 * kind met; Pieces flattens them into texts for the rule tests. The step tests write a VUS table,
 * run Import and then read queries and counters, so changes to the context and extra constraints
 * must come before Import.
 */
#include "keeper/rmnk/speedstep.h"

#include "baselib/text/strlib.h"
#include "calclib/tests/fixtures/debuglogcapture.h"
#include "keeper/rmnk/rmnksteps.h"
#include "keeper/tests/rmnk/rmnkstepdatabase.h"
#include "keeper/tests/rmnk/rowrulefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace rmnkrows;

namespace
{

using VAction = VRmnkRowResult::VAction;
using VTexts = std::vector<std::wstring>;
using VRows = std::vector<std::vector<std::wstring>>;

// Starts with a blank because it is appended straight to an error text. It names the way of the
// row built below, so a case that changes up_nom or put_nom cannot use it.
const std::wstring WAY = L" Направление-путь: 90001 - 1";

// A speed section of way 90001 - 1 with the changes of a case: the ordinary speeds, no train kind's.
VRow Speed(VRow changes)
{
    // A kind's speed of 0 and an empty one both mean that the section has no speed of that kind:
    // vvelton is empty here and the other four are 0, and the unchanged row gives the ordinary
    // piece alone with a count of 0.
    VRow row = {{"up_nom", L"90001"}, {"put_nom", L"1"}, {"begin_km", L"12"}, {"begin_m", L"5"}, {"end_km", L"13"},
                {"end_m", L"0"},      {"vpass", L"120"}, {"vgr", L"80"},      {"vpor", L"90"},   {"vtarv", L"0"},
                {"vmirn", L"0"},      {"vvelton", L""},  {"vnorida", L"0"},   {"vnorida_nk", L"0"}};
    // A change sets the value of a field but cannot take the field away; cases that need a missing
    // one pass the row through Without.
    for (auto& [name, value] : changes)
        row[name] = value;
    return row;
}

// Each piece of the row in order: the target table and its values, or the journal entry.
VTexts Pieces(const VRmnkRowResult& result)
{
    const VRmnkStep& step = FindRmnkStep("RMNK_ImportSpeeds");
    // The result is itself the first piece and more holds those after it, so a refused row with
    // nothing in more still gives one text.
    std::vector<VRmnkRowResult> pieces = {result};
    pieces.insert(pieces.end(), result.more.begin(), result.more.end());
    VTexts texts;
    for (const VRmnkRowResult& piece : pieces)
    {
        std::wstring text;
        if (piece.action == VAction::INSERTED)
        {
            // The table is asked for per piece, since the pieces of one row go to different
            // tables: APR_SPEED for the ordinary speeds, APR_SPEED_TR for a train kind's.
            text = Utf8ToWString(RmnkRowTarget(step, piece).target);
            for (const std::wstring& value : Texts(piece.values))
                text += L" " + value;
        }
        else if (piece.action == VAction::JOURNALLED)
            text = std::wstring(1, static_cast<wchar_t>(piece.entry.type)) + L" " + std::to_wstring(piece.entry.code) +
                   L" " + piece.entry.text + L" | " + piece.entry.direction + L" - " + piece.entry.way;
        else
            text = L"skipped";
        texts.push_back(text);
    }
    return texts;
}

// The start of an expected piece: the table, period id 77, then the unchanged section from 12 km 5
// m to 13 km 0 m. The trailing blank lets a case add its speeds, as in "120 80 90".
const std::wstring ORDINARY = L"APR_SPEED 77 12 5 13 0 ";
const std::wstring TRAIN_KIND = L"APR_SPEED_TR 77 12 5 13 0 ";

// The text Pieces makes of a refused train kind speed. The way appears twice: inside the
// description, and after the bar from the entry's own direction and way.
std::wstring SpeedError(const std::wstring& kind, const std::wstring& text)
{
    return L"E -7 Ошибочная скорость (" + kind + L"): " + text + WAY + L" | 90001 - 1";
}

// Runs the step against the test database. Its Speed hides the free function of that name, so the
// TEST_F bodies build sections within one kilometre, from 450 m to endM.
class RmnkSpeedStepTest : public VRmnkStepTest
{
protected:
    static VRow Speed(const std::string& beginKm, const std::string& tarvel = "0", const std::string& mirena = "0",
                      const std::string& endM = "900")
    {
        // An empty vpor is no error: it is stored as NULL, which the summary test sees in speed3.
        // endM is text so that a case can pass a bad metre.
        return {{"up_nom", "90001"}, {"put_nom", "1"},    {"begin_km", beginKm}, {"begin_m", "450"},
                {"end_km", beginKm}, {"end_m", endM},     {"vpass", "120"},      {"vgr", "80"},
                {"vpor", ""},        {"vtarv", tarvel},   {"vmirn", mirena},     {"vvelton", "0"},
                {"vnorida", "0"},    {"vnorida_nk", "0"}};
    }

    // The new speeds of way 1001 of a train kind, as (kilometre, metre, speed).
    VRows TrainKindSpeeds(int trainType)
    {
        // The train type belongs to the period and not to the speed, hence the join. A row read is
        // the start kilometre and metre, the end kilometre and metre, then the speed.
        return Rows("select s.start_km, s.start_m, s.end_km, s.end_m, s.speed from apr_speed_tr s "
                    "join apr_speed_tr_period p on p.id = s.apr_speed_tr_period_id where p.adm_way_id = 1001 and "
                    "p.enu_type_train_id = " + std::to_string(trainType) + " order by s.start_km");
    }

    VRows OrdinarySpeeds()
    {
        return Rows("select apr_speed_period_id, start_km, start_m, end_km, end_m, speed1, speed2, speed3 "
                    "from apr_speed order by start_km, id");
    }
};

} // namespace

// Errors of the ordinary speeds come before the ordinary row, which gets NULL in their place,
// while a train kind's piece, written or refused, comes after it. A refused kind still counts as
// met: vtarv 2x00 gives no APR_SPEED_TR row but a count of 1.
TEST(RmnkSpeedRuleTest, ARowGivesItsSpeedsItsTrainKindSpeedsAndTheirErrors)
{
    struct VCase
    {
        VRow row;
        VTexts pieces;
        // The train kind speeds met.
        std::uint32_t counted;
    };
    const std::vector<VCase> cases = {
        {Speed({}), {ORDINARY + L"120 80 90"}, 0},
        // A speed that is no number is empty and the row goes on; an empty one is no error.
        {Speed({{"vpass", L""}, {"vgr", L"80"}, {"vpor", L"x"}}),
         {L"E -7 Ошибочная скорость (прж): x" + WAY + L" | 90001 - 1", ORDINARY + L"NULL 80 NULL"}, 0},
        {Without(Speed({{"vpass", L"1.5"}}), "vgr"),
         {L"E -7 Ошибочная скорость (пасс): 1.5" + WAY + L" | 90001 - 1",
          L"E -7 Ошибочная скорость (груз): NULL" + WAY + L" | 90001 - 1", ORDINARY + L"NULL NULL 90"},
         0},
        {Speed({{"vtarv", L"200"}}), {ORDINARY + L"120 80 90", TRAIN_KIND + L"200"}, 1},
        {Speed({{"vtarv", L""}}), {ORDINARY + L"120 80 90"}, 0},
        {Speed({{"vtarv", L"2x00"}}), {ORDINARY + L"120 80 90", SpeedError(L"Тарвел", L"2x00")}, 1},
        // The kinds in their order, each with its own name.
        {Speed({{"vnorida_nk", L"5"}, {"vmirn", L"1"}, {"vvelton", L"v"}, {"vnorida", L"4"}, {"vtarv", L"2"}}),
         {ORDINARY + L"120 80 90", TRAIN_KIND + L"2", TRAIN_KIND + L"1", SpeedError(L"Вельтон", L"v"),
          TRAIN_KIND + L"4", TRAIN_KIND + L"5"},
         5},
        // A kind the row lacks is met and refused.
        {Without(Speed({}), "vnorida_nk"),
         {ORDINARY + L"120 80 90", SpeedError(L"Норида с наклоном кузова", L"NULL")}, 1},
        // A refused section writes nothing and meets no kind.
        {Speed({{"end_m", L"x"}, {"vtarv", L"200"}, {"vpor", L"y"}}),
         {L"E -7 Ошибочный конечный метр: x" + WAY + L" | 90001 - 1"}, 0},
        // A way without a speed period is left to the lookup.
        {Speed({{"put_nom", L"9"}, {"vtarv", L"200"}}), {L"skipped"}, 0},
    };
    for (const VCase& c : cases)
    {
        const VRmnkRowResult result =
            MapRmnkRow(FindRmnkStep("RMNK_ImportSpeeds"), Settings(VRmnkWayMode::ALL), FieldsOf(c.row));
        const std::string label = WStringToUtf8(FieldsOf(c.row)("vtarv") + L"/" + FieldsOf(c.row)("vpor"));
        EXPECT_EQ(Pieces(result), c.pieces) << label;
        EXPECT_EQ(result.counted, c.counted) << label;
    }
}

// A train kind asks for its period under a pseudo-table name that tells the kind, although the
// speeds themselves land in APR_SPEED_TR. The order of asking is the order of the pieces.
TEST(RmnkSpeedRuleTest, EachTrainKindIsAskedForThePeriodOfItsPseudoTable)
{
    std::vector<std::wstring> asked;
    // None of the five values is 0 or empty, so no kind is passed over. vmirn is no number, and
    // its period is asked for all the same.
    MapRmnkRow(FindRmnkStep("RMNK_ImportSpeeds"), Settings(VRmnkWayMode::ALL, &asked),
               FieldsOf(Speed({{"vtarv", L"1"}, {"vmirn", L"x"}, {"vvelton", L"3"}, {"vnorida", L"4"},
                               {"vnorida_nk", L"5"}})));
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"90001 - 1 APR_SPEED", L"90001 - 1 ___SPEED_TARVEL___",
                                                L"90001 - 1 ___SPEED_MIRENA___", L"90001 - 1 ___SPEED_VELTON___",
                                                L"90001 - 1 ___SPEED_NORIDA___", L"90001 - 1 ___SPEED_NORIDA_NK___"}));
    const VRmnkStep& step = FindRmnkStep("RMNK_ImportSpeeds");
    // Asserted because both kinds are indexed below. The five train kinds share the second target:
    // they differ in period, not in columns.
    ASSERT_EQ(step.kinds.size(), 2u);
    EXPECT_EQ(RmnkTargetColumns(step.kinds[0].step),
              (std::vector<std::string>{"apr_speed_period_id", "start_km", "start_m", "end_km", "end_m", "speed1",
                                        "speed2", "speed3"}));
    EXPECT_EQ(RmnkTargetColumns(step.kinds[1].step),
              (std::vector<std::string>{"apr_speed_tr_period_id", "start_km", "start_m", "end_km", "end_m", "speed"}));
}

// Ten rows and four train kind speeds make 14: 200, 210 and 220 at kilometres 20 to 22, and 180 at
// kilometre 25. The zeroes in the other rows add nothing.
TEST_F(RmnkSpeedStepTest, TheSummaryCountsTheTrainKindSpeedsWithTheRows)
{
    std::vector<VRow> rows;
    for (int km = 20; km < 30; ++km)
        rows.push_back(Speed(std::to_string(km), km < 23 ? std::to_string(km * 10) : "0", km == 25 ? "180" : "0"));
    WriteTable("VUS", rows);

    EXPECT_EQ(Import(&RMNK_ImportSpeeds).summary, L"скоростей: 14 из 14");
    EXPECT_EQ(total, 14u);
    // done stays at the ten source rows while total includes the four kinds met, so the written
    // number in the summary is not done.
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(TrainKindSpeeds(4), (VRows{{L"20", L"450", L"20", L"900", L"200"},
                                         {L"21", L"450", L"21", L"900", L"210"},
                                         {L"22", L"450", L"22", L"900", L"220"}}));
    EXPECT_EQ(TrainKindSpeeds(6), (VRows{{L"25", L"450", L"25", L"900", L"180"}}));
    EXPECT_EQ(Rows("select count(*), min(speed1), min(speed2), max(speed3), min(apr_speed_period_id) from apr_speed "
                   "where start_km >= 20"),
              (VRows{{L"10", L"120", L"80", L"NULL", L"1001"}}));
    // One lookup per table of the way: the speeds and the two kinds met.
    EXPECT_EQ(periodCalls, 3);
}

TEST_F(RmnkSpeedStepTest, ARefusedSectionWritesNothingAndMeetsNoKind)
{
    // The first row fails on its end metre x, so its vtarv of 200 is not met; the second has a
    // good section and a bad vtarv. Met are two rows and one kind, written is one ordinary speed:
    // 1 of 3.
    WriteTable("VUS", {Speed("20", "200", "0", "x"), Speed("21", "2x00")});

    EXPECT_EQ(Import(&RMNK_ImportSpeeds).summary, L"скоростей: 1 из 3");
    EXPECT_EQ(Rows("select start_km from apr_speed where start_km >= 20"), (VRows{{L"21"}}));
    EXPECT_TRUE(TrainKindSpeeds(4).empty());
    EXPECT_EQ(Journal(),
              (VRows{{L"E", L"-7", L"Ошибочный конечный метр: x" + WAY, L"1001", L""},
                     {L"E", L"-7", L"Ошибочная скорость (Тарвел): 2x00" + WAY, L"1001", L""},
                     {L"I", L"-1", L"Импортировано скоростей: 1 из 3", L"NULL", L""}}));
}

// If clearing ran for each row, the row of kilometre 21 would wipe out that of kilometre 20 just
// written. Both must be there at the end, under both periods.
TEST_F(RmnkSpeedStepTest, ClearingEmptiesEachPeriodOnceBeforeTheWaysFirstRow)
{
    context.clearData = true;
    // A current period of train type 4 with an old speed at kilometre 40, so that this kind too
    // has something to clear.
    Run("insert into apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
        "values (3001, 1001, '2000-01-01', '9999-12-31', 4)");
    Run("insert into apr_speed_tr (apr_speed_tr_period_id, start_km, start_m, end_km, end_m, speed) "
        "values (3001, 40, 1, 41, 1, 250)");
    WriteTable("VUS", {Speed("20", "200"), Speed("21", "210")});

    EXPECT_EQ(Import(&RMNK_ImportSpeeds).summary, L"скоростей: 4 из 4");
    EXPECT_EQ(Rows("select start_km from apr_speed where apr_speed_period_id = 1001 order by start_km"),
              (VRows{{L"20"}, {L"21"}}));
    EXPECT_EQ(Rows("select start_km, speed from apr_speed_tr where apr_speed_tr_period_id = 3001 order by start_km"),
              (VRows{{L"20", L"200"}, {L"21", L"210"}}));
    // The other kind's speeds are not of these periods.
    EXPECT_EQ(Rows("select count(*) from apr_speed_tr where apr_speed_tr_period_id = 1001"), (VRows{{L"1"}}));
    // One lookup for the ordinary speeds and one for Тарвел; the second row reuses both.
    EXPECT_EQ(periodCalls, 2);
}

// The inserts of one row stand or fall separately. Row 123 breaks the kilometre limit and still
// writes its kind at 200; row 24 writes its ordinary speeds and loses its kind at 350. That makes
// 2 of 4.
TEST_F(RmnkSpeedStepTest, ARefusedSpeedRowStillWritesItsTrainKindsAtItsStart)
{
    // With these the database itself refuses rows that the row rule lets through, a different one
    // in each table.
    copy.Run({"alter table apr_speed add constraint apr_speed_test_km check (start_km < 100)",
              "alter table apr_speed_tr add constraint apr_speed_tr_test_speed check (speed < 300)"});
    WriteTable("VUS", {Speed("123", "200"), Speed("24", "350")});

    EXPECT_EQ(Import(&RMNK_ImportSpeeds).summary, L"скоростей: 2 из 4");
    EXPECT_EQ(TrainKindSpeeds(4), (VRows{{L"123", L"450", L"123", L"900", L"200"}}));
    // The journal's transaction is committed first so that CommittedRows can see its entries;
    // retaining keeps the transaction usable.
    database->CommitRetaining(journal);
    const VRows refused = CommittedRows("select km, m, sql_string from srv_report where code_bug = -32766 order by id");
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0][0], L"123");
    EXPECT_EQ(refused[0][1], L"450");
    // rfind from position 0 can match nowhere but at the start, so 0 means that the statement
    // begins with this text. It tells which of the two tables refused the row.
    EXPECT_EQ(refused[0][2].rfind(L"insert into APR_SPEED (", 0), 0u) << WStringToUtf8(refused[0][2]);
    EXPECT_EQ(refused[1][0], L"24");
    EXPECT_EQ(refused[1][2].rfind(L"insert into APR_SPEED_TR (", 0), 0u) << WStringToUtf8(refused[1][2]);
    EXPECT_NE(refused[1][2].find(L"350"), std::wstring::npos);
}

// Each speed is 200 plus the train type it must land under, so vmirn's 206 belongs to type 6 and a
// mix-up of kinds shows as a wrong pair. One ordinary row and five kinds make 6.
TEST_F(RmnkSpeedStepTest, EachTrainKindGoesUnderThePeriodOfItsTrainType)
{
    VRow row = Speed("20");
    for (const auto& [name, speed] : std::vector<std::pair<std::string, std::string>>{
             {"vtarv", "204"}, {"vmirn", "206"}, {"vvelton", "205"}, {"vnorida", "207"}, {"vnorida_nk", "208"}})
        row[name] = speed;
    WriteTable("VUS", {row});

    EXPECT_EQ(Import(&RMNK_ImportSpeeds).summary, L"скоростей: 6 из 6");
    EXPECT_EQ(Rows("select p.enu_type_train_id, s.speed from apr_speed_tr s join apr_speed_tr_period p "
                   "on p.id = s.apr_speed_tr_period_id where p.adm_way_id = 1001 and s.start_km = 20 order by 1"),
              (VRows{{L"4", L"204"}, {L"5", L"205"}, {L"6", L"206"}, {L"7", L"207"}, {L"8", L"208"}}));
}

TEST_F(RmnkSpeedStepTest, AKindWhosePeriodCannotBeHadLeavesTheOthersWritten)
{
    // Two current Тарвел periods: which one the speeds belong to cannot be told.
    Run("insert into apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
        "values (3001, 1001, '2000-01-01', '9999-12-31', 4)");
    Run("insert into apr_speed_tr_period (id, adm_way_id, start_date, end_date, enu_type_train_id) "
        "values (3002, 1001, '2001-01-01', '9999-12-31', 4)");
    // Met are two rows, two Тарвел speeds and one Мирена speed, 5 in all. Written are the two
    // ordinary rows and the Мирена 180, so 3 of 5.
    WriteTable("VUS", {Speed("20", "200", "180"), Speed("21", "210", "0")});

    EXPECT_EQ(Import(&RMNK_ImportSpeeds).summary, L"скоростей: 3 из 5");
    EXPECT_EQ(Rows("select start_km from apr_speed where start_km >= 20 order by start_km"), (VRows{{L"20"}, {L"21"}}));
    EXPECT_EQ(TrainKindSpeeds(6), (VRows{{L"20", L"450", L"20", L"900", L"180"}}));
    EXPECT_EQ(Rows("select count(*) from apr_speed_tr where apr_speed_tr_period_id in (3001, 3002)"), (VRows{{L"0"}}));
    // The way's Тарвел periods are journalled once.
    EXPECT_EQ(Journalled("select count(*) from srv_report where code_bug = -6"), (VRows{{L"1"}}));
}

// No VUS table is written here. The step does not throw; it journals the error and still ends with
// its summary entry.
TEST_F(RmnkSpeedStepTest, AMissingFileIsNamedByItsFixedTextInTheJournalAndTheLog)
{
    // Made before Import, since it has to catch what is logged during the run.
    const VDebugLogCapture log;
    EXPECT_EQ(Import(&RMNK_ImportSpeeds).summary, L"скоростей: 0 из 0");
    EXPECT_EQ(Journal(), (VRows{{L"E", L"-2", L"Файл VUS.xml не существует.", L"NULL", L""},
                                {L"I", L"-1", L"Импортировано скоростей: 0 из 0", L"NULL", L""}}));
    EXPECT_TRUE(log.Has(LOG_LEVEL_ERROR, L"Файл VUS.xml не существует."));
}

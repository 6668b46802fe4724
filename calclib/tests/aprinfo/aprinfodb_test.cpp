/*
 * Loads VAprinfo from a prepared test database and checks its header, record lists, messages and
 * behaviour on failure. The shared database is only read; a test that needs other data or a broken
 * schema changes its own VAprinfoTestDatabaseCopy and then connects to that. The return value, the
 * error flag and the message are separate results: a load can succeed and still set the flag
 * because of bad bounds or failed statements, while a failed load leaves the object cleared. Whole
 * objects are compared through text dumps with the loading times taken out.
 */
#include "calclib/aprinfo/aprinfo.h"
#include "calclib/aprinfo/aprinfodbrules.h"
#include "calclib/tests/fixtures/aprinfodatabase.h"
#include "baselib/core/exception.h"
#include "t6flib/multidata/multidata.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

// Bounds of the fixture way: km 10 starts at 10001; km 12 is 1199 m long and km 13 900 m, so km
// 13 starts at 13200, km 14 at 14100 and km 15 at 15100; the section ends at km 15 m 500.
constexpr double WayBase = 10001;
// Metre 1 lies on the start of its km, so km 15 m 500 is 15100 + 499 = 15599.
constexpr double WayEnd = 15599;

// Takes the two ends as they come, without sorting them; one test relies on this to pass a
// reversed section.
VWaySection Section(VWayCoord start, VWayCoord end)
{
    VWaySection section;
    section.start = start;
    section.end = end;
    return section;
}

// Gives the date part alone; the time of day has to be compared separately.
std::wstring Text(const VTime& time)
{
    return time.FormatDateISO();
}

// Goes through Save, so two objects with equal dumps are equal in what Save writes, not
// necessarily in other members.
std::string Dump(const VAprinfo& aprinfo)
{
    VMultiData store;
    aprinfo.Save(store);
    return store.Dump(L"", 0, VMultiData::DUMP_TEXT, false);
}

// The dump without the times of the passport markers, which are stamped with the time of loading.
std::string DumpWithoutLoadTimes(const VAprinfo& aprinfo)
{
    std::istringstream lines(Dump(aprinfo));
    std::string kept;
    // Both conditions are needed: a timestamp in another list, or another field of a passport
    // marker, stays in the comparison.
    for (std::string line; std::getline(lines, line);)
        if (!(line.starts_with("markers_passport.") && line.find(".timestamp,") != std::string::npos))
            kept += line + '\n';
    return kept;
}

using AprinfoDbDriverTest = VAprinfoDbTest;

// Metres are rounded to a whole number, 345.6 to 346. The period includes both its ends, and the
// ride date is bound twice, once for each comparison.
TEST(AprinfoDbRules, ShortCoordinateAndPeriodCondition)
{
    EXPECT_EQ(L"12:346", WayCoordToShortString(VWayCoord(12, 345.6f)));

    std::vector<VIBField> params;
    // The way id -1 stands for no way condition, so neither its text nor its parameter appears.
    EXPECT_EQ(L"t.start_date <= ? and t.end_date >= ?", MakePeriodCondition(L"t", L"2024-06-15", -1, params));
    EXPECT_EQ(2u, params.size());
    // Emptied so that the count below covers the second call alone.
    params.clear();
    EXPECT_EQ(L"p.adm_way_id = ? and p.start_date <= ? and p.end_date >= ?",
              MakePeriodCondition(L"p", L"2024-06-15", 1001, params));
    // Parameters are bound by position, so their order has to follow the question marks: the way
    // id first, then the dates. The count is fatal because the entries are indexed next.
    ASSERT_EQ(3u, params.size());
    EXPECT_EQ(1001, params[0].GetInt64());
    EXPECT_EQ(L"2024-06-15", params[1].ToString(std::locale::classic()));
    // Dates are accepted in the ISO order only; the dotted form throws and is not guessed at.
    EXPECT_THROW(MakeDateParam(L"15.06.2024"), VException);
}

TEST_F(AprinfoDbDriverTest, FailuresLeaveAClearedObjectAndNoTransaction)
{
    VAprinfo aprinfo;
    VIBDatabase detached;
    // A missing connection is refused with a message but without the error flag, unlike an unknown
    // way below.
    EXPECT_FALSE(Load(aprinfo, detached));
    EXPECT_EQ(L"Отсутствует соединение с БД", aprinfo.message);
    EXPECT_FALSE(aprinfo.error);
    EXPECT_FALSE(aprinfo.IsLoaded());

    // Unknown way; a section touching the first stretch of way 2 only at its end and lying before
    // the second one.
    const struct
    {
        std::wstring way;
        VWaySection section;
    } cases[] = {{L"9", FixtureWaySection()}, {L"2", Section({22, 0}, {25, 0})}};
    for (const auto& c : cases)
    {
        // A successful load comes first in each round, so the failing one has real data to clear.
        ASSERT_TRUE(Load(aprinfo, *database));
        EXPECT_FALSE(Load(aprinfo, *database, c.way, c.section)) << c.way;
        EXPECT_EQ(L"Направление/путь отсутствуют в базе", aprinfo.message);
        EXPECT_TRUE(aprinfo.error);
        EXPECT_FALSE(aprinfo.IsLoaded());
        EXPECT_EQ(0u, aprinfo.kmList.GetCount());
        EXPECT_EQ(0u, database->GetOpenTransactionCount());
    }
}

TEST_F(AprinfoDbDriverTest, AnUnreadableHeaderRowEndsTheLoad)
{
    // The direction type of the chosen row as a text that is no number, and as a timestamp, which
    // no reading of a whole number accepts.
    const std::vector<std::string> breakages[] = {
        {"alter table adm_direction alter enu_dir_type_id type varchar(20)",
         "update adm_direction set enu_dir_type_id = 'x'"},
        {"alter table adm_direction drop enu_dir_type_id", "alter table adm_direction add enu_dir_type_id timestamp",
         "update adm_direction set enu_dir_type_id = current_timestamp"}};
    // Each variant needs its own copy, since both alter the same column.
    for (const auto& breakage : breakages)
    {
        SCOPED_TRACE(breakage.front());
        VAprinfoTestDatabaseCopy copy;
        // The schema is changed before the connection is opened. A failing statement ends the test
        // here, so it cannot pass for the load failure under test.
        ASSERT_NO_THROW(copy.Run(breakage));
        // Declared after the copy, the connection is destroyed before it.
        const auto connection = copy.Connect();
        VAprinfo aprinfo;
        EXPECT_FALSE(Load(aprinfo, *connection));
        EXPECT_EQ(L"Ошибка при получении информации о пути", aprinfo.message);
        EXPECT_TRUE(aprinfo.error);
        EXPECT_FALSE(aprinfo.IsLoaded());
        EXPECT_TRUE(aprinfo.dirCode.empty());
        EXPECT_EQ(0u, connection->GetOpenTransactionCount());
    }
}

TEST_F(AprinfoDbDriverTest, SectionSelectsTheStretchItLiesIn)
{
    VAprinfo forward;
    // The requested piece only selects a stretch. The whole stretch is loaded, so a reversed
    // request gives the same dump, and the section member holds the bounds of the stretch and not
    // the requested ones.
    ASSERT_TRUE(Load(forward, *database, L"1", Section({11, 0}, {12, 0})));
    EXPECT_EQ(0u, database->GetOpenTransactionCount());
    VAprinfo reversed;
    ASSERT_TRUE(Load(reversed, *database, L"1", Section({12, 0}, {11, 0})));
    EXPECT_EQ(DumpWithoutLoadTimes(forward), DumpWithoutLoadTimes(reversed));
    EXPECT_EQ(FixtureWaySection(), forward.section);

    VAprinfo second;
    ASSERT_TRUE(Load(second, *database, L"2", Section({30, 500}, {31, 0})));
    // The request from km 30 m 500 to km 31 is widened to the second stretch of way 2, km 30 to km
    // 32.
    EXPECT_EQ(Section({30, 0}, {32, 0}), second.section);
    EXPECT_EQ(30001, second.absCoordBase);
}

TEST_F(AprinfoDbDriverTest, HeaderFields)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    EXPECT_EQ(L"База данных ТОРВ-6", aprinfo.mode);
    EXPECT_EQ(L"90001", aprinfo.dirCode);
    EXPECT_EQ(L"Тестовое направление", aprinfo.dirName);
    EXPECT_EQ(L"1", aprinfo.wayName);
    EXPECT_EQ(0, aprinfo.dirType);
    EXPECT_EQ(1000, aprinfo.defaultKmLength);
    EXPECT_EQ((std::map<std::wstring, std::wstring>{{L"17", L"V-777"}}), aprinfo.vektonWayCode);
    EXPECT_EQ(L"2024-05-01 10:30:00", Text(aprinfo.dateComp) + L" " + aprinfo.dateComp.FormatTimeOfDay());
    EXPECT_EQ(L"2024-06-15", Text(aprinfo.dateRide));
    EXPECT_EQ(L"2024-06-15", Text(aprinfo.dateMakeinfo));
    // The Load helper uses the ride date mode; the other mode needs the direct call to LoadFromDB
    // further down.
    EXPECT_EQ(VAprinfo::FromDatabaseRideDate, aprinfo.GetLoadMode());
    EXPECT_EQ(WayBase, aprinfo.absCoordBase);
    EXPECT_EQ(WayEnd, aprinfo.absCoordEnd);

    // The option belongs to the fixture and is read at loading, so it shows only after the next
    // load, where the mode text gains the instruction in brackets.
    options.GetOption(L"INSTRUCTION").SetValue(L"УТН-436/р");
    ASSERT_TRUE(aprinfo.LoadFromDB(*database, L"90001", L"1", FixtureWaySection(), FixtureRideDate(),
                                   VAprinfo::FromDatabaseCurrentDate, options));
    EXPECT_EQ(L"База данных ТОРВ-6 (УТН-436/р)", aprinfo.mode);
    EXPECT_EQ(VAprinfo::FromDatabaseCurrentDate, aprinfo.GetLoadMode());
}

TEST_F(AprinfoDbDriverTest, DistancesWithTheirBoundErrors)
{
    VAprinfo aprinfo;
    // The load succeeds although one bound is wrong; the fault shows only in the error flag and
    // the message below.
    ASSERT_TRUE(Load(aprinfo, *database));
    ASSERT_EQ(2u, aprinfo.pchList.GetCount());
    const VAprinfoDistRecord& first = aprinfo.pchList.GetItem(0);
    const VAprinfoDistRecord& second = aprinfo.pchList.GetItem(1);
    EXPECT_EQ(L"7", first.pchCode);
    EXPECT_EQ(L"Первая", first.pchName);
    EXPECT_EQ(L"Дистанция пути", first.distType);
    EXPECT_EQ(3, first.nodCode);
    EXPECT_EQ(L"Тестовый узел", first.nodName);
    EXPECT_EQ(17, first.roadCode);
    EXPECT_EQ(L"Тестовая железная дорога", first.roadName);
    EXPECT_EQ(L"2.3", first.vektonVer);
    EXPECT_EQ(L"8", second.pchCode);
    EXPECT_EQ(L"Дистанция инфраструктуры", second.distType);
    // The end beyond km 13 is clamped to its end; the list is closed over the section.
    EXPECT_EQ(WayBase, first.base);
    // Km 13 has 900 m, so metre 950 does not exist and the end becomes 13200 + 900 = 14100, where
    // the second distance begins.
    EXPECT_EQ(14100, first.end);
    EXPECT_EQ(14100, second.base);
    EXPECT_EQ(WayEnd, second.end);
    EXPECT_TRUE(aprinfo.error);
    EXPECT_NE(std::wstring::npos, aprinfo.message.find(L"Границы дистанций:\n13 км 950 м: некорректный метр на км\n\n"))
        << aprinfo.message;
}

// Runs one set of checks over two sources of units. The option chooses the source, and an empty
// table of track sections leads to the track masters even when the option says no.
TEST_F(AprinfoDbDriverTest, UnitsFromTrackSectionsOrTrackMasters)
{
    // The emptied copy must outlive its connection, which is why it is declared first.
    VAprinfoTestDatabaseCopy emptied;
    emptied.Run({"delete from tpl_pd_section"});
    const auto emptiedConnection = emptied.Connect();
    const struct
    {
        const wchar_t* usePdb;
        VIBDatabase* connection;
        const wchar_t* pdbCode;
        const wchar_t* pdFio;
    } cases[] = {
        {L"Нет", database.get(), L"", L"Петров П.П."},
        {L"Да", database.get(), L"31", L"Петров П.П."},
        {L"Нет", emptiedConnection.get(), L"31", L"Петров П.П."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::wstring(c.usePdb) + L" " + c.pdbCode);
        options.GetOption(L"USE_PDB").SetValue(c.usePdb);
        VAprinfo aprinfo;
        ASSERT_TRUE(Load(aprinfo, *c.connection));
        ASSERT_EQ(2u, aprinfo.divisionList.GetCount());
        const VAprinfoDivisionRecord& unit = aprinfo.divisionList.GetItem(0);
        EXPECT_EQ(c.pdbCode, unit.pdbCode);
        // Comparing with std::wstring compares the characters. Two wchar_t pointers would be
        // compared by address.
        EXPECT_EQ(c.pdbCode == std::wstring() ? L"" : L"Иванов И.И.", unit.pdbFio);
        // From here on the fields are the same for both sources.
        EXPECT_EQ(L"21", unit.pdCode);
        EXPECT_EQ(c.pdFio, unit.pdFio);
        EXPECT_EQ(L"5", unit.pchuCode);
        EXPECT_EQ(L"Сидоров С.С.", unit.pchuFio);
        EXPECT_EQ(L"7", unit.pchCode);
        EXPECT_EQ(L"Кузнецов К.К.", unit.pchFio);
        EXPECT_EQ(L"Дистанция пути", unit.distType);
        EXPECT_TRUE(unit.isThere);
        EXPECT_EQ(WayBase, unit.base);
        EXPECT_EQ(WayEnd, aprinfo.divisionList.GetItem(1).end);
        // Only the track sections hold the bound beyond km 15.
        EXPECT_EQ(c.pdbCode == std::wstring(),
                  aprinfo.message.find(L"Границы подразделений:\n15 км 700 м: некорректный метр на км\n\n") !=
                      std::wstring::npos)
            << aprinfo.message;
    }
}

TEST_F(AprinfoDbDriverTest, TemporaryRestrictionsOfTheRideDate)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    // The period ending on the ride date counts, the one that ended the day before does not.
    ASSERT_EQ(3u, aprinfo.speedTmpList.GetCount());
    const VAprinfoTempSpeedRecord& gapBefore = aprinfo.speedTmpList.GetItem(0);
    const VAprinfoTempSpeedRecord& restriction = aprinfo.speedTmpList.GetItem(1);
    const VAprinfoTempSpeedRecord& gapAfter = aprinfo.speedTmpList.GetItem(2);
    EXPECT_EQ(WayBase, gapBefore.base);
    EXPECT_EQ(11101, restriction.base);
    EXPECT_EQ(11301, restriction.end);
    EXPECT_EQ(WayEnd, gapAfter.end);
    // A category without a value in the row stays undefined instead of becoming 0.
    EXPECT_FALSE(restriction.spd.HasSpeed(0));
    EXPECT_EQ(40, restriction.spd.GetSpeed(1));
    EXPECT_EQ(50, restriction.spd.GetSpeed(2));
    EXPECT_EQ(2, restriction.reason_id);
    EXPECT_EQ(L"Неисправность пути", restriction.reason_full);
    EXPECT_EQ(L"Неиспр.", restriction.reason_short);
    EXPECT_EQ(L"2024-01-01", Text(restriction.time_start));
    EXPECT_EQ(L"2024-06-15", Text(restriction.time_end));
    // Gaps carry the names for an undefined reason and no speeds, so they cannot be read as a
    // restriction.
    for (const VAprinfoTempSpeedRecord* gap : {&gapBefore, &gapAfter})
    {
        EXPECT_EQ(L"Не определён", gap->reason_full);
        EXPECT_EQ(L"НО", gap->reason_short);
        EXPECT_FALSE(gap->spd.IsDefined());
    }
}

// A missing reason gives id 0, an unknown one keeps its number 99, and both get the undefined
// names. The restriction itself must survive with its place and speed, since dropping it would
// lose a speed limit.
TEST_F(AprinfoDbDriverTest, ARestrictionWithoutAKnownReasonIsLoadedWithTheUndefinedNames)
{
    struct VCase
    {
        const char* reason;
        std::int32_t id;
        const wchar_t* full;
        const wchar_t* brief;
    } cases[] = {
        {"null", 0, L"Не определён", L"НО"},
        {"99", 99, L"Не определён", L"НО"},
        {"3", 3, L"Прочие", L"Проч."},
    };
    for (const VCase& c : cases)
    {
        SCOPED_TRACE(c.reason);
        VAprinfoTestDatabaseCopy copy;
        // The reason is pasted into the statement as text, which lets the same code write null or
        // a number.
        copy.Run({std::string("update apr_tempspeed set enu_tempspeed_reason_id = ") + c.reason + " where id = 1001"});
        const auto connection = copy.Connect();
        VAprinfo aprinfo;
        ASSERT_TRUE(Load(aprinfo, *connection));
        ASSERT_EQ(3u, aprinfo.speedTmpList.GetCount());
        const VAprinfoTempSpeedRecord& restriction = aprinfo.speedTmpList.GetItem(1);
        EXPECT_EQ(11101, restriction.base);
        EXPECT_EQ(40, restriction.spd.GetSpeed(1));
        EXPECT_EQ(c.id, restriction.reason_id);
        EXPECT_EQ(c.full, restriction.reason_full);
        EXPECT_EQ(c.brief, restriction.reason_short);
    }
}

TEST_F(AprinfoDbDriverTest, TestRunsSubgradeAndRfid)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    // The run lies inside the section, so it is flanked by two fillers whose isThere is false.
    ASSERT_EQ(3u, aprinfo.testrunList.GetCount());
    const VAprinfoTestrunRecord& run = aprinfo.testrunList.GetItem(1);
    EXPECT_FALSE(aprinfo.testrunList.GetItem(0).isThere);
    EXPECT_TRUE(run.isThere);
    EXPECT_FALSE(aprinfo.testrunList.GetItem(2).isThere);
    EXPECT_EQ(WayBase, aprinfo.testrunList.GetItem(0).base);
    EXPECT_EQ(12101, run.base);
    EXPECT_EQ(12401, run.end);
    EXPECT_EQ(WayEnd, aprinfo.testrunList.GetItem(2).end);
    EXPECT_EQ(3, run.machine);
    EXPECT_EQ(L"2024-06-01", Text(run.date_start));
    EXPECT_EQ(L"2024-06-30", Text(run.date_end));
    // The speed of the run is the same for all three categories.
    for (VSpeedCategory category : {0, 1, 2})
        EXPECT_EQ(60, run.spd.GetSpeed(category));

    // Built like the test runs: a filler, the subgrade record and a filler. Fillers have an empty
    // description.
    ASSERT_EQ(3u, aprinfo.subgradeList.GetCount());
    EXPECT_EQ(L"", aprinfo.subgradeList.GetItem(0).descr);
    EXPECT_EQ(L"Пучина", aprinfo.subgradeList.GetItem(1).descr);
    EXPECT_TRUE(aprinfo.subgradeList.GetItem(1).isThere);
    EXPECT_EQ(14200, aprinfo.subgradeList.GetItem(1).base);
    EXPECT_EQ(14400, aprinfo.subgradeList.GetItem(1).end);
    EXPECT_EQ(WayEnd, aprinfo.subgradeList.GetItem(2).end);

    // Every tag, also the one far outside the section.
    ASSERT_EQ(2u, aprinfo.rfidList.GetCount());
    EXPECT_EQ(L"RF-1", aprinfo.rfidList.GetItem(0).name);
    EXPECT_EQ(10501, aprinfo.rfidList.GetItem(0).coord);
    EXPECT_EQ(L"RF-2", aprinfo.rfidList.GetItem(1).name);

    // Way 2 has neither: only the defaults.
    VAprinfo other;
    ASSERT_TRUE(Load(other, *database, L"2", Section({30, 500}, {31, 0})));
    // The count of 1 is the default record, which isDefault tells apart from a loaded one. Tags
    // get no default, so their list stays empty.
    EXPECT_EQ(1u, other.testrunList.GetCount());
    EXPECT_TRUE(other.testrunList.isDefault);
    EXPECT_EQ(1u, other.subgradeList.GetCount());
    EXPECT_TRUE(other.subgradeList.isDefault);
    EXPECT_EQ(0u, other.rfidList.GetCount());
}

// Breaks several steps of one load and checks that the rest still runs and that the message keeps
// a fixed order.
TEST_F(AprinfoDbDriverTest, MessageOrderAndFailedStatements)
{
    // A list before the speeds and one after them fail, the speed procedure is gone and the units
    // end at km 14.
    VAprinfoTestDatabaseCopy copy;
    // Units that end at km 14 m 1 leave the section uncovered up to km 15, which gives the text
    // about missing units.
    copy.Run({"drop table apr_norma_level", "drop table apr_tempspeed", "drop procedure get_speeds_sections",
              "update tpl_pd_section set end_km = 14, end_m = 1 where id = 1002"});
    const auto connection = copy.Connect();
    VAprinfo aprinfo;
    // Failed statements do not fail the load: it returns true and reports them through the error
    // flag and the message.
    ASSERT_TRUE(Load(aprinfo, *connection));
    EXPECT_TRUE(aprinfo.error);
    EXPECT_TRUE(aprinfo.IsLoaded());
    EXPECT_EQ(1, aprinfo.speedStatus);
    EXPECT_EQ(0u, connection->GetOpenTransactionCount());

    // The missing-data text, the speed block, then the texts of the steps in their order.
    const std::wstring& message = aprinfo.message;
    // Position 0 means that nothing comes before the text about missing units.
    ASSERT_EQ(0u, message.find(L"Отсутствуют подразделения на участке:\n")) << message;
    const std::size_t speeds = message.find(L"\n\nОтсутствуют скорости по приказу: список пуст\n");
    // The first blank line of the message must be the one that opens the speed block, so no other
    // text stands between the two.
    ASSERT_EQ(message.find(L"\n\n"), speeds) << message;
    const std::wstring levelFailure = L"Ошибка БД: select e.norma, t.start_km, t.start_m, t.end_km, t.end_m from "
                                      L"apr_norma_level t";
    const std::size_t level = message.find(levelFailure);
    const std::size_t speedFailure = message.find(L"Ошибка БД: select s.speed1");
    const std::size_t distances = message.find(L"Границы дистанций:\n");
    const std::size_t temp = message.find(L"Ошибка БД: select t.speed1, t.speed2, t.speed3");
    // Adding the length of the block gives the position right behind it, so the first failure text
    // follows without a gap.
    EXPECT_EQ(speeds + std::wstring(L"\n\nОтсутствуют скорости по приказу: список пуст\n").size(), level);
    EXPECT_LT(level, speedFailure);
    EXPECT_LT(speedFailure, distances);
    EXPECT_LT(distances, temp);
    // A text that is not found gives npos, the largest position, which would satisfy the
    // comparison above. The earlier positions are each tested to be less than another one, so only
    // the last needs this check.
    ASSERT_NE(std::wstring::npos, temp) << message;
    // A failure text is the statement, a blank line and the server's text, then a line break.
    const std::size_t serverText = message.find(L"\n\n", level);
    // The blank line must come before the next failure; otherwise it would belong to a later text
    // and not to this one.
    EXPECT_LT(serverText, speedFailure);
    EXPECT_NE(std::wstring::npos, message.find(L"APR_NORMA_LEVEL", serverText)) << message;

    // The failed lists get their defaults, the lists after them are loaded.
    EXPECT_TRUE(aprinfo.nlevelStraightList.isDefault);
    EXPECT_TRUE(aprinfo.speedTmpList.isDefault);
    // Only the default record covers the section, since the table of restrictions is gone.
    EXPECT_EQ(1u, aprinfo.speedTmpList.GetCount());
    EXPECT_EQ(3u, aprinfo.testrunList.GetCount());
    EXPECT_EQ(3u, aprinfo.subgradeList.GetCount());
    EXPECT_EQ(2u, aprinfo.rfidList.GetCount());
}

// The second load uses the same object, so lists and message must be replaced and not added to.
TEST_F(AprinfoDbDriverTest, LoadingTwiceGivesTheSameResult)
{
    VAprinfo aprinfo;
    ASSERT_TRUE(Load(aprinfo, *database));
    // Makes sure that there are passport markers to compare, as their time lines are left out of
    // the dump.
    ASSERT_FALSE(aprinfo.markers_passport.GetItems().empty());
    const std::string first = DumpWithoutLoadTimes(aprinfo);
    const std::wstring message = aprinfo.message;
    ASSERT_TRUE(Load(aprinfo, *database));
    EXPECT_EQ(first, DumpWithoutLoadTimes(aprinfo));
    EXPECT_EQ(message, aprinfo.message);
}

TEST_F(AprinfoDbDriverTest, LostConnectionRollsBackClearsAndPassesOn)
{
    VAprinfoTestDatabaseCopy copy;
    const auto connection = copy.Connect();
    VAprinfo aprinfo;
    // Fills the object first, so that the clearing after the lost connection can be seen.
    ASSERT_TRUE(Load(aprinfo, *connection));
    // Another attachment ends this one; the handle still looks connected.
    copy.Run({"delete from mon$attachments where mon$attachment_id <> current_connection"});
    // The handle has to look connected, or the load would stop at its first check and return false
    // as it does for a detached database. Here the loss is met during the work, so the exception
    // reaches the caller.
    ASSERT_TRUE(connection->IsConnected());
    EXPECT_THROW(Load(aprinfo, *connection), VException);
    EXPECT_FALSE(aprinfo.IsLoaded());
    EXPECT_TRUE(aprinfo.error);
    EXPECT_FALSE(aprinfo.message.empty());
    EXPECT_EQ(0u, aprinfo.kmList.GetCount());
    // No transaction may remain counted as open, even though the server has already ended the
    // attachment.
    EXPECT_EQ(0u, connection->GetOpenTransactionCount());
}

} // namespace

/*
 * Checks the list of text rows that describes a trip stored in the database, for main-way and
 * station-way trips, and the name of the page made from it. The fixture loads a synthetic trip,
 * overwrites its header with known values and adds a few measurement rows by SQL. A test then
 * changes the database where it needs to, reads the rows and compares them with a complete
 * expected list. Several tests also check that no progress window and no transaction is left open,
 * including after an error.
 */
#include "uilib/tripfiles/trailinfo.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "calclib/synthetic/synthetictrip.h"
#include "calclib/tests/fixtures/measurementdatabase.h"
#include "calclib/tests/trips/recordingfactory.h"
#include "calclib/trips/triploading.h"
#include "dblib/connection/database.h"
#include "t6flib/files/filename.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A trip of the fixture way (direction "90001" "Тестовое направление", way "1") entered under
// a.t6f, its header then set to known values and some measurement rows added: two operator
// marks, three car-body cross-levels, one curve, two profile and one plan irregularities, two
// joints of which one has a picture.
class TrailInfoRowsTest : public ::testing::Test
{
protected:
    // Turns a database error into a fatal failure that shows its full text. A fatal failure here,
    // or in Enter, keeps the test body from running on a half-prepared trip.
    void SetUp() override
    {
        try
        {
            Enter();
        }
        catch (const VException& error)
        {
            FAIL() << WStringToUtf8(error.GetFullDescription());
        }
    }

    // The trip has to be loaded first, because each statement after that needs the id the database
    // gave it.
    void Enter()
    {
        const std::wstring path = db.TripPath("a.t6f");
        WriteSyntheticTrip(path, MeasurementTripSpec());
        bool loaded = false;
        const std::wstring result = LoadTrailToDatabase(db.GetDatabase(), VFileName(path), nullptr, false, {}, loaded);
        ASSERT_TRUE(loaded) << WStringToUtf8(result);
        // Kept as text, since it is only ever joined into SQL statements and into the expected ID
        // row.
        id = db.SelectOne("select id from msr_trail where filename = 'a.t6f'");
        // Expected spells these values out. The metres are cut and not rounded, so 500.7 appears
        // as 500 and 499.2 as 499. The codes 2, 3 and 1 stand for the names УТН-436/р, ГН-617 and
        // Контрольный that the tests pass in.
        db.Run({"update msr_trail set date_trail = '2024-06-15 10:00:00', date_comp = '2024-06-16 08:30:05', "
                "start_km = 11, start_m = 500.7, end_km = 12, end_m = 499.2, prog_version = '3.77.29223', "
                "enu_gn_515_id = 2, enu_crv_instruction_id = 3, enu_type_of_trail_id = 1, nvps = 'ВИК-7' "
                "where id = " + id});
        std::vector<std::string> rows;
        for (int n = 0; n < 2; ++n)
            rows.push_back("insert into msr_opmark (msr_trail_id) values (" + id + ")");
        for (int n = 0; n < 3; ++n)
            rows.push_back("insert into msr_per_kuz (msr_trail_id, abscoord) values (" + id + ", " + std::to_string(n) +
                           ")");
        rows.push_back("insert into msr_plan_elem (msr_trail_id, start_abs) values (" + id + ", 1)");
        // A curve refers to a plan element and not to the trip, so the element must be inserted
        // before it and the curve is counted through it.
        rows.push_back("insert into msr_curve (msr_plan_elem_id, number_in_trail) select id, 1 from msr_plan_elem "
                       "where msr_trail_id = " + id);
        // Both kinds share one table and differ in type_elem alone, so the expected counts of 2
        // and 1 show that they are told apart.
        for (const auto& [kind, at] : {std::pair{"профиль", "1"}, std::pair{"профиль", "2"}, std::pair{"план", "1"}})
            rows.push_back("insert into msr_jag_plan_profile (msr_trail_id, type_elem, abscoord) values (" + id +
                           ", '" + kind + "', " + at + ")");
        // Two joints of which one has a picture: the joint row must count 2 and the picture row 1.
        // Only the presence of a picture matters, not its content.
        rows.push_back("insert into msr_railgap (msr_trail_id, picture) values (" + id + ", 'jpeg')");
        rows.push_back("insert into msr_railgap (msr_trail_id) values (" + id + ")");
        db.Run(rows);
    }

    // Leaves out the last argument, so the name is looked up among main-way trips. The result is
    // empty if there is no such trip.
    std::optional<VInfoRows> Read(const std::wstring& name)
    {
        return ReadTrailInfoRows(*db.GetDatabase(), name, windows.Factory());
    }

    // The rows of the trip as set up under the name, with the names its three codes are shown by.
    VInfoRows Expected(const std::wstring& name, const std::wstring& gn515, const std::wstring& curves,
                       const std::wstring& kind) const
    {
        // The number in each row is its depth in the list: 0 for the trip, 1 for its header, 2 for
        // the counts below the last header row.
        VInfoRows rows{
            {name, 0},
            {L"Направление/путь: 90001-1 (Тестовое направление)", 1},
            {L"Дата проезда: 2024-06-15 10:00:00", 1},
            {L"Дата занесения: 2024-06-16 08:30:05", 1},
            {L"Границы проезда: 11 км 500 м - 12 км 499 м", 1},
            {L"Версия программы: 3.77.29223", 1},
            {L"ID проезда: " + Utf8ToWString(id), 1},
            {L"Инструкция по расшифровке: " + gn515, 1},
            {L"Инструкция по оценке кривых: " + curves, 1},
            {L"Тип проезда: " + kind, 1},
            {L"ВПС: ВИК-7", 1},
            {L"Измерительная информация", 1},
        };
        // These are 32 rows in the order they are shown. The noun follows the number: 1 запись, 2
        // or 3 записи, 0 or 5 записей.
        for (const wchar_t* count : {L"Отступления: 0 записей", L"Оценка километров: 0 записей", L"Кривые: 1 запись",
                                     L"Модельные кривые: 0 записей", L"Покилометровая статистика: 0 записей",
                                     L"Попикетная статистика: 0 записей", L"Метки оператора: 2 записи",
                                     L"Нестандартные километры: 0 записей", L"Метки шпал: 0 записей",
                                     L"Зазоры: 0 записей", L"Магнитные зазоры: 0 записей",
                                     L"Макс. изменения уклона: 0 записей", L"Перекосы на базе кузова: 3 записи",
                                     L"Элементы профиля: 0 записей",
                                     L"Сверхнормативные неровности на профиле: 2 записи",
                                     L"Сверхнормативные неровности в плане: 1 запись", L"Маркеры: 0 записей",
                                     L"Отжатия рельсов: 0 записей", L"Участки оценки ППР: 0 записей",
                                     L"Отступления ППР: 0 записей", L"Попикетная статистика ППР: 0 записей",
                                     L"Макс. ускорения: 0 записей",
                                     L"Макс. ускорения вызванные неровностями: 0 записей",
                                     L"Попикетный износ: 0 записей", L"Длины рельс: 0 записей",
                                     L"Комплексная оценка стыка: 2 записи", L"Изображения стыка: 1 запись",
                                     L"Импульсные неровности: 0 записей", L"Параметры балластной призмы: 0 записей",
                                     L"Параметры заполнения шпальных ящиков: 0 записей",
                                     L"Параметры эквивалентной конусности: 0 записей",
                                     L"Контрольные участки: 0 записей"})
            rows.push_back({count, 2});
        return rows;
    }

    VMeasurementDatabase db;
    VRecordingWindows windows;
    // The id of the loaded trip, set by Enter.
    std::string id;
};

} // namespace

// Without bogie cross-levels and planned-speed sections their rows are left out; every other
// count is shown, 0 too.
TEST_F(TrailInfoRowsTest, HeaderRowsThenEveryCount)
{
    const std::optional<VInfoRows> rows = Read(L"a.t6f");
    // Stops before the empty optional would be dereferenced.
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, Expected(L"a.t6f", L"УТН-436/р", L"ГН-617", L"Контрольный"));
    ASSERT_EQ(windows.GetWindows().size(), 1u);
    EXPECT_EQ(windows.GetWindows()[0].title, L"a.t6f");
    EXPECT_EQ(windows.GetWindows()[0].levels, 1u);
    EXPECT_FALSE(windows.GetWindows()[0].allowCancel);
    EXPECT_EQ(windows.GetOpenCount(), 0);
    const std::vector<VProgressCall> calls = windows.GetProgress().GetCalls();
    // Guards the three fixed indexes that follow.
    ASSERT_GE(calls.size(), 3u);
    // The range covers 34 counts: the 32 rows of Expected plus the bogie cross-levels and the
    // planned-speed sections, which are read even when their rows are not shown.
    EXPECT_EQ(calls[0], (VProgressCall{"SetRange", 0, 34, L""}));
    EXPECT_EQ(calls[1], (VProgressCall{"SetPosition", 0, 0, L""}));
    EXPECT_EQ(calls[2], (VProgressCall{"SetMessage", 0, 0, L"Информация о проезде"}));
    const std::vector<std::wstring> messages = windows.GetProgress().Messages(0);
    // One message for the title and one for each of the 34 counts, so index 34 is the last count.
    ASSERT_EQ(messages.size(), 35u);
    EXPECT_EQ(messages[1], L"Отступления");
    EXPECT_EQ(messages[34], L"Участки оцениваемые по планируемым скоростям");
    // Apart from the messages there are the range and the starting position, then one call for
    // each count.
    EXPECT_EQ(windows.GetProgress().CallsWithout("SetMessage").size(), 2u + 34u);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

TEST_F(TrailInfoRowsTest, TheRowsOnlyShownAbovePositiveCounts)
{
    // With its measurements gone, the car-body row disappears and is not shown with 0, while the
    // bogie row takes its place in the list.
    db.Run({"delete from msr_per_kuz", "insert into msr_per_tel (msr_trail_id, abscoord) values (" + id + ", 1)",
            "insert into speed_sections (msr_trail_id) values (" + id + ")",
            "insert into speed_sections (msr_trail_id) values (" + id + ")"});
    VInfoRows expected = Expected(L"a.t6f", L"УТН-436/р", L"ГН-617", L"Контрольный");
    // Looked up by its text and not by an index, so rows added before it do not break the test.
    // The check that follows guards the assignment through the iterator.
    const auto carBody =
        std::find(expected.begin(), expected.end(), VInfoRow{L"Перекосы на базе кузова: 3 записи", 2});
    ASSERT_NE(carBody, expected.end());
    *carBody = {L"Перекосы на базе тележки: 1 запись", 2};
    // The planned-speed row comes last, as its count is also the last one read.
    expected.push_back({L"Участки оцениваемые по планируемым скоростям: 2 записи", 2});
    EXPECT_EQ(Read(L"a.t6f"), expected);
}

// The name is a bound parameter: a quote in it is part of the name.
TEST_F(TrailInfoRowsTest, ANameWithAQuoteIsFound)
{
    // The doubled quote is only the SQL spelling of a literal; the stored name has a single one,
    // as in the call below.
    db.Run({"update msr_trail set filename = 'o''b.t6f' where id = " + id});
    EXPECT_EQ(Read(L"o'b.t6f"), Expected(L"o'b.t6f", L"УТН-436/р", L"ГН-617", L"Контрольный"));
    // The trip was renamed, so its former name must no longer be found.
    EXPECT_FALSE(Read(L"a.t6f"));
}

// Codes without a row in their enumeration keep the trip; their names are then unknown.
TEST_F(TrailInfoRowsTest, CodesWithoutTheirEnumerationRowStillShowTheTrip)
{
    // Reading the names through an inner join would lose the whole trip here, as none of the three
    // codes has a matching row.
    db.Run({"update msr_trail set enu_gn_515_id = 7, enu_crv_instruction_id = 0, enu_type_of_trail_id = 9 "
            "where id = " + id});
    EXPECT_EQ(Read(L"a.t6f"), Expected(L"a.t6f", L"Неизвестно", L"Неизвестно", L"Неизвестно"));
    // An empty code is unknown too, not the name of code 0 ("Рабочий" for the ride kind).
    db.Run({"update msr_trail set enu_gn_515_id = null, enu_crv_instruction_id = null, enu_type_of_trail_id = null "
            "where id = " + id});
    EXPECT_EQ(Read(L"a.t6f"), Expected(L"a.t6f", L"Неизвестно", L"Неизвестно", L"Неизвестно"));
}

// The schema keeps names unique; a database without that constraint may hold a name twice.
TEST_F(TrailInfoRowsTest, TheFirstOfTwoTripsOfOneNameIsShown)
{
    // The constraint must go first, or the insert would be refused. The copy differs in its nvps
    // and ride kind and has no measurements, so the comparison fails if its header or its counts
    // were shown.
    db.Run({"alter table msr_trail drop constraint UNQ_TRAIL",
            "insert into msr_trail (filename, adm_way_id, nvps, enu_type_of_trail_id) select filename, adm_way_id, "
            "'второй', 4 from msr_trail where id = " + id});
    EXPECT_EQ(Read(L"a.t6f"), Expected(L"a.t6f", L"УТН-436/р", L"ГН-617", L"Контрольный"));
}

TEST_F(TrailInfoRowsTest, AnUnknownNameGivesNothing)
{
    EXPECT_FALSE(Read(L"b.t6f"));
    // Holds whether no window was opened or one was opened and closed again.
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// A count that cannot be read ends the whole reading with the server's text; the progress
// window and the transaction are closed.
TEST_F(TrailInfoRowsTest, AFailingCountLeavesWithTheServersText)
{
    // The count of this table stands near the end of the list, so the failure comes after many
    // counts have already been read.
    db.Run({"drop table msr_check_sections"});
    try
    {
        Read(L"a.t6f");
        // Reached only if the reading did not throw. ADD_FAILURE does not leave the test, so the
        // checks after the handler still run.
        ADD_FAILURE() << "no exception";
    }
    catch (const VException& error)
    {
        // The server names the table in upper case, although the statement above wrote it in lower
        // case.
        EXPECT_NE(WStringToUtf8(error.GetFullDescription()).find("MSR_CHECK_SECTIONS"), std::string::npos)
            << WStringToUtf8(error.GetFullDescription());
    }
    EXPECT_EQ(windows.GetOpenCount(), 0);
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

// Only the part after the last dot is replaced, so a.b.t6f keeps its a.b; a name without a dot
// gets the suffix appended.
TEST(TrailInfoPageNameTest, TheExtensionIsReplacedOrAppended)
{
    EXPECT_EQ(TrailInfoPageName(L"x.t6f"), L"x_trailInfo.html");
    EXPECT_EQ(TrailInfoPageName(L"a.b.t6f"), L"a.b_trailInfo.html");
    EXPECT_EQ(TrailInfoPageName(L"trip"), L"trip_trailInfo.html");
}

// A station-way trip of the fixture park (w1_down.r6f: five operator marks, each bound to a point
// of way "1", two of them to the points with a height) with its header set, two plan elements and
// a curve on one of them. Read as a main-way trip it is not found.
TEST_F(TrailInfoRowsTest, StationTripShowsItsWayAndMarks)
{
    // The trip 6001 is already in the fixture database. The plan elements get explicit ids so that
    // the curve can refer to 6102; 6101 stays without one, which gives two elements and one curve.
    db.Run({"update stw_trail set nvps = 'ВИК-7', date_trail = '2024-06-15 10:00:00', "
            "date_comp = '2024-06-16 08:30:05' where id = 6001",
            "insert into stw_plan_elem (id, stw_trail_id) values (6101, 6001)",
            "insert into stw_plan_elem (id, stw_trail_id) values (6102, 6001)",
            "insert into stw_curve (stw_plan_elem_id) values (6102)"});
    // A station trip has a list of its own: station, park and way replace the direction, and there
    // are no rows for the borders, the program version, the instructions or the ride kind.
    const VInfoRows expected{
        {L"w1_down.r6f", 0},
        {L"Станция: 123 (Альфа)", 1},
        {L"Парк: Парк А", 1},
        {L"Путь: 1", 1},
        {L"Дата проезда: 2024-06-15 10:00:00", 1},
        {L"Дата занесения: 2024-06-16 08:30:05", 1},
        {L"ID проезда: 6001", 1},
        {L"ВПС: ВИК-7", 1},
        {L"Измерительная информация", 1},
        {L"Метки оператора: 5 записей", 2},
        {L"Привязанные метки оператора: 5 записей", 2},
        {L"Привязанные метки оператора с высотой: 2 записи", 2},
        {L"Элементы плана: 2 записи", 2},
        {L"Кривые: 1 запись", 2},
    };
    // The last argument chooses the kind of trip: 1 looks among station-way trips, 0 among
    // main-way trips. Each name is found under its own kind only, as the next two checks show from
    // both sides.
    EXPECT_EQ(ReadTrailInfoRows(*db.GetDatabase(), L"w1_down.r6f", windows.Factory(), 1), expected);
    EXPECT_FALSE(ReadTrailInfoRows(*db.GetDatabase(), L"w1_down.r6f", windows.Factory(), 0));
    EXPECT_FALSE(ReadTrailInfoRows(*db.GetDatabase(), L"a.t6f", windows.Factory(), 1));
    EXPECT_EQ(db.GetDatabase()->GetOpenTransactionCount(), 0u);
}

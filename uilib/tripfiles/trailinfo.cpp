/*
 * Turns one stored trip into rows of text with a depth: 0 for the file name, 1 for the header, 2
 * for the record counts. ReadTrailInfoRows reads main-way trips itself and hands kind 1 to
 * ReadStationTrailInfoRows. Both find the trip's id by file name first, then run a table of count
 * queries bound to that id, moving the progress bar one step a query. One transaction covers the
 * whole read and is committed on both ways out, trip found or not.
 */
#include "uilib/tripfiles/trailinfo.h"

#include "baselib/text/plural.h"
#include "calclib/oversteps/normdocuments.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "grlib/providers/queryrows.h"
#include "t6flib/coords/tracktexts.h"
#include "t6flib/coords/waysection.h"
#include "t6flib/files/filename.h"
#include "uilib/tripfiles/trailreading.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{

// The enumerations are joined to the left: a trip whose code has no row in them is still found,
// its name then told by the code alone.
const char* const HEADER_SQL =
    "select t.id, t.date_trail, t.date_comp, t.start_km, t.start_m, t.end_km, t.end_m, t.prog_version, "
    "d.code, d.name, w.code, t.enu_gn_515_id, t.enu_crv_instruction_id, t.enu_type_of_trail_id, t.nvps "
    "from msr_trail t "
    "inner join adm_way w on t.adm_way_id = w.id "
    "inner join adm_direction d on w.adm_direction_id = d.id "
    "left join enu_gn_515 g on t.enu_gn_515_id = g.id "
    "left join enu_crv_instruction c on t.enu_crv_instruction_id = c.id "
    "left join enu_type_of_trail k on t.enu_type_of_trail_id = k.id "
    "where t.filename = ? order by t.id";

// One count to run: a query that gives a single number, and the texts that go with it. The
// pointers refer to string literals, so entries own nothing.
struct VRecordCount
{
    // Told in the progress window while the query runs.
    const wchar_t* message;
    // The count query; the trip id is bound at its "?".
    const char* sql;
    // The label before the colon in the finished row. It can differ from the message:
    // "Километровая оценка" is told as progress, "Оценка километров" stands in the row.
    const wchar_t* row;
    // The row is shown only for a count above 0.
    bool onlyPositive;
};

// The rows come out in this order, and the progress range follows the size. The size is written
// out, so a new entry needs it raised. With fewer entries than the size the rest would be null
// pointers, which the loop would hand on as queries. Curves are counted through their plan
// elements, since it is the element that carries the trip id.
const std::array<VRecordCount, 34> RECORD_COUNTS = {{
    {L"Отступления", "select count(id) from msr_oversteps where msr_trail_id = ?", L"Отступления", false},
    {L"Километровая оценка", "select count(id) from msr_count_oversteps where msr_trail_id = ?",
     L"Оценка километров", false},
    {L"Кривые",
     "select count(msr_curve.id) from msr_curve inner join msr_plan_elem on msr_curve.msr_plan_elem_id = "
     "msr_plan_elem.id where msr_plan_elem.msr_trail_id = ?",
     L"Кривые", false},
    {L"Модельные кривые",
     "select count(msr_curve_model.id) from msr_curve_model inner join msr_plan_elem_model "
     "on msr_curve_model.msr_plan_elem_model_id = msr_plan_elem_model.id "
     "where msr_plan_elem_model.msr_trail_id = ?",
     L"Модельные кривые", false},
    {L"Покилометровая статистика", "select count(id) from msr_sssp_km where msr_trail_id = ?",
     L"Покилометровая статистика", false},
    {L"Попикетная статистика", "select count(id) from msr_sssp_picket where msr_trail_id = ?",
     L"Попикетная статистика", false},
    {L"Метки оператора", "select count(id) from msr_opmark where msr_trail_id = ?", L"Метки оператора", false},
    {L"Нестандартные километры", "select count(id) from msr_nst_km where msr_trail_id = ?",
     L"Нестандартные километры", false},
    {L"Метки шпал", "select count(id) from msr_spala_marker where msr_trail_id = ?", L"Метки шпал", false},
    {L"Зазоры", "select count(id) from msr_zaz where msr_trail_id = ?", L"Зазоры", false},
    {L"Магнитные зазоры", "select count(id) from msr_zaz_magn where msr_trail_id = ?", L"Магнитные зазоры", false},
    {L"Макс. изменения уклона", "select count(id) from msr_uklon where msr_trail_id = ?",
     L"Макс. изменения уклона", false},
    {L"Перекосы на базе кузова", "select count(id) from msr_per_kuz where msr_trail_id = ?",
     L"Перекосы на базе кузова", true},
    {L"Перекосы на базе тележки", "select count(id) from msr_per_tel where msr_trail_id = ?",
     L"Перекосы на базе тележки", true},
    {L"Элементы профиля", "select count(id) from msr_profile_elem where msr_trail_id = ?", L"Элементы профиля", false},
    {L"Сверхнормативные неровности на профиле",
     "select count(id) from msr_jag_plan_profile where type_elem='профиль' and msr_trail_id = ?",
     L"Сверхнормативные неровности на профиле", false},
    {L"Сверхнормативные неровности в плане",
     "select count(id) from msr_jag_plan_profile where type_elem='план' and msr_trail_id = ?",
     L"Сверхнормативные неровности в плане", false},
    {L"Маркеры", "select count(id) from msr_way_marker where msr_trail_id = ?", L"Маркеры", false},
    {L"Отжатия рельсов", "select count(id) from msr_pulled_rails where msr_trail_id = ?", L"Отжатия рельсов", false},
    {L"Участки оценки ППР", "select count(id) from msr_sections_canting where msr_trail_id = ?",
     L"Участки оценки ППР", false},
    {L"Отступления ППР", "select count(id) from msr_ovr_canting where msr_trail_id = ?", L"Отступления ППР", false},
    {L"Попикетная статистика ППР", "select count(id) from msr_ppr_stat_picket where msr_trail_id = ?",
     L"Попикетная статистика ППР", false},
    {L"Макс. ускорения", "select count(id) from msr_uskor where msr_trail_id = ?", L"Макс. ускорения", false},
    {L"Макс. ускорения вызванные неровностями", "select count(id) from msr_jag_uskor where msr_trail_id = ?",
     L"Макс. ускорения вызванные неровностями", false},
    {L"Попикетный износ", "select count(id) from msr_wear_picket where msr_trail_id = ?", L"Попикетный износ", false},
    {L"Длины рельс", "select count(id) from msr_cutting where msr_trail_id = ?", L"Длины рельс", false},
    {L"Комплексная оценка стыка", "select count(id) from msr_railgap where msr_trail_id = ?",
     L"Комплексная оценка стыка", false},
    {L"Изображения стыка", "select count(id) from msr_railgap where picture is not null and msr_trail_id = ?",
     L"Изображения стыка", false},
    {L"Импульсные неровности", "select count(id) from msr_impulse_jag where msr_trail_id = ?",
     L"Импульсные неровности", false},
    {L"Параметры балластной призмы", "select count(id) from msr_ballast_prism where msr_trail_id = ?",
     L"Параметры балластной призмы", false},
    {L"Параметры заполнения шпальных ящиков", "select count(id) from msr_crosstie_box_fill where msr_trail_id = ?",
     L"Параметры заполнения шпальных ящиков", false},
    {L"Параметры эквивалентной конусности", "select count(id) from msr_equiv_taper where msr_trail_id = ?",
     L"Параметры эквивалентной конусности", false},
    {L"Контрольные участки", "select count(id) from msr_check_sections where msr_trail_id = ?",
     L"Контрольные участки", false},
    {L"Участки оцениваемые по планируемым скоростям", "select count(id) from speed_sections where msr_trail_id = ?",
     L"Участки оцениваемые по планируемым скоростям", true},
}};

// A stored code as an int for the name lookups; an empty cell or a code beyond int is as unknown as
// any other, never the name of code 0.
int NameCode(const VIBDataHandlerParameter& rows, std::size_t column)
{
    if (rows.GetValue(0, column).IsNull())
        return -1;
    const std::int64_t code = CellInt64(rows, 0, column);
    // The range is tested before the cast because a cut value could land on a real code:
    // 4294967297 narrowed to 32 bits would be 1 and show the name of document 1. Here it gives -1.
    return code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max() ? -1
                                                                                           : static_cast<int>(code);
}

// Takes the code from row 0, passes it through CheckInstructionCode and only then looks up the
// name, so an empty cell goes the same way as an unknown code.
std::wstring InstructionName(const VIBDataHandlerParameter& rows, std::size_t column)
{
    return GetInstructionName(CheckInstructionCode(NameCode(rows, column)));
}

// Gives the id that the station counts are bound to. The order makes row 0 the lowest id when a
// name is stored more than once.
const char* const STATION_TRAIL_ID_SQL = "select id from stw_trail where filename = ? order by id";

// The counts of a station-way trip by its id; the bound marks come from ATTACHMENTS_SQL by name.
const std::array<VRecordCount, 3> STATION_RECORD_COUNTS = {{
    {L"Метки оператора", "select count(id) from stw_opmark where stw_trail_id = ?", L"Метки оператора", false},
    {L"Элементы плана", "select count(id) from stw_plan_elem where stw_trail_id = ?", L"Элементы плана", false},
    {L"Кривые",
     "select count(stw_curve.id) from stw_curve inner join stw_plan_elem on stw_curve.stw_plan_elem_id = "
     "stw_plan_elem.id where stw_plan_elem.stw_trail_id = ?",
     L"Кривые", false},
}};

// The Russian noun forms in the order that goes with 1, 2 and 5.
const VNounForms RECORDS{L"запись", L"записи", L"записей"};

// Builds the text of a depth 2 row, the label and a colon before the count with its noun.
std::wstring Records(const wchar_t* row, std::int64_t records)
{
    return std::wstring(row) + L": " + CountText(records, RECORDS);
}

// Uses two kinds of key: the counts of STATION_RECORD_COUNTS are bound to the trip id, while
// STATION_TRAIL_SQL and ATTACHMENTS_SQL, shared with the trip list, ask by file name. The name
// cell is therefore made once and passed to three queries.
std::optional<VInfoRows> ReadStationTrailInfoRows(VIBDatabase& database, const std::wstring& fileName,
                                                  const VTripProgressFactory& newProgress)
{
    // Declared before the transaction guard and so destroyed after it: on a return or an exception
    // the transaction ends first, then the window closes.
    const std::unique_ptr<VProgressInterface> progress = newProgress(1, fileName, false);
    // One step more than the table has entries, because the bound marks are a query of their own:
    // 3 + 1 = 4 steps.
    progress->SetRange(0, static_cast<int>(STATION_RECORD_COUNTS.size()) + 1);
    progress->SetPosition(0, 0);
    progress->SetMessage(0, L"Информация о проезде");

    VTransactionGuard transaction(database);
    const std::vector<VIBField> name = {VIBField::FromText(fileName)};
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction.Get(), STATION_TRAIL_ID_SQL, name, rows);
    if (rows.GetRowCount() == 0)
    {
        transaction.Commit();
        return std::nullopt;
    }
    // Copied out now, since the next query puts its result into the same rows.
    const std::int64_t id = CellInt64(rows, 0, 0);
    database.ExecuteQueryWithParams(transaction.Get(), STATION_TRAIL_SQL, name, rows);
    // The cells are taken by their place in STATION_TRAIL_SQL: 0 car, 1 trip date, 2 load date, 3
    // and 4 station code and name, 5 park, 6 way. A change to that select list must be carried
    // over here, or values appear under the wrong label.
    VInfoRows info{
        {fileName, 0},
        {L"Станция: " + CellText(rows, 0, 3) + L" (" + CellText(rows, 0, 4) + L")", 1},
        {L"Парк: " + CellText(rows, 0, 5), 1},
        {L"Путь: " + CellText(rows, 0, 6), 1},
        {L"Дата проезда: " + CellText(rows, 0, 1), 1},
        {L"Дата занесения: " + CellText(rows, 0, 2), 1},
        {L"ID проезда: " + std::to_wstring(id), 1},
        {L"ВПС: " + CellText(rows, 0, 0), 1},
        {L"Измерительная информация", 1},
    };
    // Must stay a reference: the test below compares addresses to recognise the first entry. A
    // copy would never match, and the two rows of bound marks would be lost.
    for (const VRecordCount& count : STATION_RECORD_COUNTS)
    {
        progress->Step(0);
        progress->SetMessage(0, count.message);
        database.ExecuteQueryWithParams(transaction.Get(), count.sql, {VIBField::FromInt64(id)}, rows);
        info.push_back({Records(count.row, CellInt64(rows, 0, 0)), 2});
        // The bound marks follow the operator marks they are part of.
        if (&count == &STATION_RECORD_COUNTS.front())
        {
            progress->Step(0);
            progress->SetMessage(0, L"Привязанные метки оператора");
            database.ExecuteQueryWithParams(transaction.Get(), ATTACHMENTS_SQL, name, rows);
            // ATTACHMENTS_SQL gives the marks with a height in column 0 and all bound marks in
            // column 1; the total is shown first, so the columns are read in reverse.
            info.push_back({Records(L"Привязанные метки оператора", CellInt64(rows, 0, 1)), 2});
            info.push_back({Records(L"Привязанные метки оператора с высотой", CellInt64(rows, 0, 0)), 2});
        }
    }
    transaction.Commit();
    return info;
}

} // namespace

// Any kind but 1 is read as a main-way trip. The header cells are found by their place in
// HEADER_SQL, the counts by the trip id taken from its column 0.
std::optional<VInfoRows> ReadTrailInfoRows(VIBDatabase& database, const std::wstring& fileName,
                                           const VTripProgressFactory& newProgress, std::int32_t kind)
{
    if (kind == 1)
        return ReadStationTrailInfoRows(database, fileName, newProgress);
    const std::unique_ptr<VProgressInterface> progress = newProgress(1, fileName, false);
    // One step for each count, whether or not its row is shown in the end.
    progress->SetRange(0, static_cast<int>(RECORD_COUNTS.size()));
    progress->SetPosition(0, 0);
    progress->SetMessage(0, L"Информация о проезде");

    VTransactionGuard transaction(database);
    VIBDataHandlerParameter rows;
    database.ExecuteQueryWithParams(transaction.Get(), HEADER_SQL, {VIBField::FromText(fileName)}, rows);
    if (rows.GetRowCount() == 0)
    {
        transaction.Commit();
        return std::nullopt;
    }
    // HEADER_SQL sorts by id, so this is the lowest one of the name. The counts below are bound to
    // it and thus belong to the same trip as the header.
    const std::int64_t id = CellInt64(rows, 0, 0);
    // Columns 3 to 6 are start kilometre, start metre, end kilometre and end metre; the metres are
    // whole numbers in the cells and become the float part of the coordinate.
    const VWaySection section{20, VWayCoord(static_cast<std::int32_t>(CellInt64(rows, 0, 3)),
                                            static_cast<float>(CellInt64(rows, 0, 4))),
                              VWayCoord(static_cast<std::int32_t>(CellInt64(rows, 0, 5)),
                                        static_cast<float>(CellInt64(rows, 0, 6)))};
    // The first header row joins columns 8, 10 and 9 as "direction code-way code (direction
    // name)". Columns 11 to 13 hold codes only: their names come from the program's own lookups,
    // not from the joined tables.
    VInfoRows info{
        {fileName, 0},
        {L"Направление/путь: " + CellText(rows, 0, 8) + L"-" + CellText(rows, 0, 10) + L" (" + CellText(rows, 0, 9) +
             L")",
         1},
        {L"Дата проезда: " + CellText(rows, 0, 1), 1},
        {L"Дата занесения: " + CellText(rows, 0, 2), 1},
        {L"Границы проезда: " + FormatWaySection(section), 1},
        {L"Версия программы: " + CellText(rows, 0, 7), 1},
        {L"ID проезда: " + std::to_wstring(id), 1},
        {L"Инструкция по расшифровке: " + InstructionName(rows, 11), 1},
        {L"Инструкция по оценке кривых: " + InstructionName(rows, 12), 1},
        {L"Тип проезда: " + RideKindName(NameCode(rows, 13)), 1},
        {L"ВПС: " + CellText(rows, 0, 14), 1},
        {L"Измерительная информация", 1},
    };
    for (const VRecordCount& count : RECORD_COUNTS)
    {
        progress->Step(0);
        // Set before the query, so the window names the count being waited for.
        progress->SetMessage(0, count.message);
        database.ExecuteQueryWithParams(transaction.Get(), count.sql, {VIBField::FromInt64(id)}, rows);
        const std::int64_t records = CellInt64(rows, 0, 0);
        // A count of 0 is dropped only for the entries marked so: no "Перекосы на базе кузова" row
        // appears for 0, while "Кривые" is listed even then. The step was taken above, so a
        // dropped row still moves the bar.
        if (!count.onlyPositive || records > 0)
            info.push_back({Records(count.row, records), 2});
    }
    transaction.Commit();
    return info;
}

// Made from the stored name without a folder; "trip.dat" becomes "trip_trailInfo.html".
std::wstring TrailInfoPageName(const std::wstring& fileName)
{
    VFileName name(L"", fileName);
    // The new ending begins with an underscore, not a dot, so it runs on from the stem of the
    // name.
    name.SetExtension(L"_trailInfo.html");
    return name.GetName();
}

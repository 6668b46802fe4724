/*
 * Queues the rows for track repairs, joint fastenings and way categories, whose lines all give the
 * interval as two dotted cells from the third on. Each function checks the line, translates or
 * tests its value cell and finds the record, and only then touches the collections. Fastenings and
 * categories belong to periods and go through AddCsvInterval. Repairs are tied directly to the
 * way, so their function writes its own deletion and row and registers no period.
 */
#include "keeper/rmnk/csv/csvrepairs.h"

#include "baselib/log/log.h"
#include "keeper/rmnk/csv/csvfields.h"
#include "keeper/rmnk/csv/csvintervals.h"

namespace
{

// ПЧ; way; start "km.m"; end "km.m" and the further cells, cells counted.
bool ReadIntervalLine(const VCsvLine& line, std::size_t cells, const VCsvLineContext& context,
                      VCsvIntervalTexts& interval)
{
    // The count is compared before cells 2 and 3 are read. After a true result the callers may
    // index any cell below that count.
    return !context.state.distance.empty() && line.size() == cells && DottedInterval(line[2], line[3], interval);
}

} // namespace

// Cell 4 holds the type and cell 5 the date. Both are checked before the deletion is queued, so an
// unusable line doesn't remove stored repairs.
void AddRepair(const VCsvLine& line, VCsvLineContext& context)
{
    VCsvIntervalTexts interval;
    if (!ReadIntervalLine(line, 7, context, interval))
        return;
    VTime date;
    // The date is judged only once the record is known, so that the message can name the way and
    // the interval.
    ParseDayMonthYear(line[5], &date);
    const VDistWayRecord* record =
        FindCsvIntervalRecord(context, WayCellBesideEmptyFirst(line), interval, L" ремонт нулевой длины в точке ");
    if (!record)
        return;
    const std::wstring range = WaySectionToShortString(interval.Section());
    // A date the calendar lacks (31.02) is as unusable as none: its day before would be made up.
    if (date.year < 1970 || !date.IsCalendarDate())
    {
        VLogStream(LOG_LEVEL_ERROR) << record->Describe() << L" ремонт " << range << L" - неподдерживаемая дата "
                                    << date.FormatDateISO();
        return;
    }
    const auto type = CsvRepairTypes().find(line[4]);
    if (type == CsvRepairTypes().end())
    {
        VLogStream(LOG_LEVEL_ERROR) << L"Не удалось идентифицировать тип ремонта: " << line[4];
        return;
    }
    // Repairs that repair_estim refers to are kept. Either end within the record's sections is
    // enough for a match, unlike for structures, where both ends must lie there.
    context.collections.deletions.insert(
        "delete from repair_project where adm_way_id = " + std::to_string(record->wayId) + " and (" +
        record->SectionsCondition("start_km", "start_m") + " or " +
        record->SectionsCondition("end_km", "end_m") + ") and " +
        "id not in (select distinct repair_project_id from repair_estim);");
    VCsvInsertRow& insert = context.collections.inserts.emplace_back();
    VSqlRowBuilder& row = insert.row;
    row.Reset("repair_project");
    // The line gives one date, taken as the end, and the repair is made to start the day before:
    // 15.06.2023 is stored with start 2023-06-14.
    row.AddTime("end_date", date, true);
    row.AddTime("start_date", date.PreviousDay(), true);
    row.AddInt("category_ar", 0);
    row.AddInt("category_br", 0);
    row.AddInt("speed_br", 0);
    // The interval goes in as the texts split from the dotted cells, while the way and the type
    // are added as numbers.
    row.AddWString("start_km", interval.startKm);
    row.AddWString("start_m", interval.startM);
    row.AddWString("end_km", interval.endKm);
    row.AddWString("end_m", interval.endM);
    row.AddInt("adm_way_id", record->wayId);
    row.AddInt("enu_repair_type_id", type->second);
    insert.description = record->Describe() + L" ремонт " + range;
}

void AddJointFastening(const VCsvLine& line, VCsvLineContext& context)
{
    VCsvIntervalTexts interval;
    if (!ReadIntervalLine(line, 6, context, interval))
        return;
    // The value is looked up before the record, so an unknown fastening is reported even for a way
    // that has no record.
    const auto fastening = CsvJointFastenings().find(line[4]);
    if (fastening == CsvJointFastenings().end())
    {
        VLogStream(LOG_LEVEL_WARN) << L"Неизвестное значение в таблице стыковых скреплений: " << line[4];
        return;
    }
    // Zero marks a fastening that is known but not stored. The line passes without a message and,
    // since it queues no deletion either, leaves the stored rows alone.
    if (fastening->second == 0)
        return;
    const VDistWayRecord* record = FindCsvIntervalRecord(context, WayCellBesideEmptyFirst(line), interval,
                                                         L" участок скреплений нулевой длины в точке ");
    if (!record)
        return;
    AddCsvInterval({"apr_boltslot", "apr_boltslot_period"}, interval, *record, context,
                   L" уч.скреплений " + WaySectionToShortString(interval.Section()) + L" (" + line[4] + L")")
        .AddInt("enu_norma_diameter_id", fastening->second);
}

void AddWayCategory(const VCsvLine& line, VCsvLineContext& context)
{
    VCsvIntervalTexts interval;
    if (!ReadIntervalLine(line, 6, context, interval))
        return;
    // The category has no table of texts: the digits of the cell are themselves the id written
    // below, so anything else must be stopped here.
    if (!IsDigitsOnly(line[4]))
    {
        VLogStream(LOG_LEVEL_WARN) << L"Категория пути " << line[4] << L": нецифровое значение";
        return;
    }
    const VDistWayRecord* record = FindCsvIntervalRecord(context, WayCellBesideEmptyFirst(line), interval,
                                                         L" участок категории пути нулевой длины в точке ");
    if (!record)
        return;
    // The id is added as text, just as it stands in the cell, so no conversion can overflow.
    AddCsvInterval({"apr_waycat", "apr_waycat_period"}, interval, *record, context,
                   L" уч.кат.пути " + WaySectionToShortString(interval.Section()) + L" (" + line[4] + L")")
        .AddWString("enu_waycat_id", line[4]);
}

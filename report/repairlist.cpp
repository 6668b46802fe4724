/*
 * Reads repair projects from the database and supplies what a list needs to show them: sort
 * orders, columns, cell texts and a filter. Load builds one statement, runs it in its own
 * transaction and turns each result row into a description by column position. The descriptions
 * are then sorted by a key that indexes a table of comparators, and filtered by dates and by a
 * direction and way prefix. Three numberings must stay in step: the select list with ReadRepair,
 * the sort keys with the comparator table, and the column positions with the cell texts. The
 * remaining functions serve the selected repair, giving its sections statement, its trips and its
 * caption.
 */
#include "report/repairlist.h"

#include "baselib/core/exception.h"
#include "baselib/text/strlib.h"
#include "dblib/connection/database.h"
#include "dblib/connection/transactionguard.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/queryrow.h"
#include "uilib/messages/errormessages.h"
#include "uilib/tripfiles/textorder.h"

#include <boost/format.hpp>

#include <array>
#include <exception>
#include <limits>
#include <tuple>

namespace
{

// The columns after r.pms are not kept; the road's condition follows the joins.
const char* const REPAIRS_SQL =
    "select r.id, d.code, w.code, t.name, r.start_date, r.end_date, r.start_km, r.start_m, r.end_km, r.end_m, e.id, "
    "tb.filename, ta.filename, ty.filename, coalesce(a.date_estim, a.date_comp), wcb.name, wca.name, r.speed_br, "
    "(mu.name || (case mu.uklon when 0 then '' else ' (' || cast(mu.uklon as varchar(5))  || ')'end)), r.pms "
    "from REPAIR_PROJECT r "
    "left join ENU_REPAIR_TYPE t on t.ID=r.ENU_REPAIR_TYPE_ID "
    "left join ADM_WAY w on w.id=r.ADM_WAY_ID "
    "left join ADM_DIRECTION d on w.ADM_DIRECTION_ID=d.id "
    "left join repair_estim e on e.repair_project_id=r.id "
    "left join repair_sections b on b.repair_estim_id=e.id and b.enu_repair_section_type_id=-1 "
    "left join repair_sections a on a.repair_estim_id=e.id and a.enu_repair_section_type_id=1 "
    "left join repair_sssp_in_year y on y.repair_estim_id=e.id "
    "left join msr_trail tb on tb.id=b.msr_trail_id "
    "left join msr_trail ta on ta.id=a.msr_trail_id "
    "left join msr_trail ty on ty.id=y.msr_trail_id "
    "left join enu_waycat wcb on wcb.id=r.category_br "
    "left join enu_waycat wca on wca.id=r.category_ar "
    "left join enu_manage_uklon mu on mu.id=r.enu_manage_uklon_id ";
// This opens with further joins and ends with the where clause, so it must stand between the
// statement's joins and its order clause. Being inner joins on the way, they drop a repair that
// has no way, which the left joins alone would keep. The one question mark takes the road name
// that Load adds as a parameter.
const char* const ROAD_CONDITION_SQL =
    "inner join get_way_road_coord_date_period c on w.id=c.adm_way_id inner join adm_road on "
    "adm_road.id=c.adm_road_id where adm_road.name=? ";
const char* const REPAIRS_ORDER_SQL = "order by d.code, w.code";

// The name is stored without a folder, so trips can be matched to it by file name only.
VFileName BareFile(const std::wstring& name)
{
    VFileName file;
    file.SetPath(name);
    return file;
}

// The bound is exclusive: 1900 gives an empty text and 1901 a formatted date.
std::wstring EstimateDate(const VTime& date) { return date.year > 1900 ? date.FormatDate() : std::wstring(); }

// A value beyond the 32 bits of its field stops the load rather than naming another repair or
// another kilometre.
std::int32_t Int32(const VQueryRow& row, std::size_t column)
{
    // The value is read at full width so the test sees it before narrowing: 2147483647 passes,
    // while 2147483648 throws with the column's name and the value in the message.
    const std::int64_t value = row.Int64(column);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw VSimpleException(L"Значение ремонта вне допустимого диапазона",
                               (boost::wformat(L"%1% = %2%") % row.Name(column) % value).str(), V_SOURCE);
    return static_cast<std::int32_t>(value);
}

// The numbers are positions in the select list of REPAIRS_SQL, counted from 0. A column inserted
// there shifts all that follow it, so both places must change together.
VRepairDescription ReadRepair(const VQueryRow& row)
{
    const auto int32 = [&row](std::size_t column) { return Int32(row, column); };
    VRepairDescription repair;
    repair.id = int32(0);
    repair.dirCode = row.Text(1);
    repair.wayCode = row.Text(2);
    repair.repairType = row.Text(3);
    repair.startDate = row.Time(4);
    repair.endDate = row.Time(5);
    repair.section.start = VWayCoord(int32(6), static_cast<float>(int32(7)));
    repair.section.end = VWayCoord(int32(8), static_cast<float>(int32(9)));
    // The column is the identifier of the left-joined estimate, and only a value above zero counts
    // as an estimate.
    repair.estimated = row.Int64(10) > 0;
    repair.fileBefore = BareFile(row.Text(11));
    repair.fileAfter = BareFile(row.Text(12));
    repair.fileYearAfter = BareFile(row.Text(13));
    // The statement takes this date from the section after the repair: date_estim, or date_comp
    // when the first is null.
    repair.estimateDate = EstimateDate(row.Time(14));
    return repair;
}

// True only for false against true. Equal flags give false both ways, as a strict sort order
// requires.
bool FalseFirst(bool left, bool right) { return !left && right; }

using VRepairOrder = VListRepairs::VOrder;
// The position in the table is the sort key, which RepairListColumns gives to its first eight
// columns; moving an entry makes a header sort by another field. The two coordinate entries
// compare with the operands swapped, which still puts the smaller coordinate first.
const std::array<VRepairOrder, 8> REPAIR_ORDERS = {
    [](const VRepairDescription& a, const VRepairDescription& b) { return Utf16Less(a.dirCode, b.dirCode); },
    [](const VRepairDescription& a, const VRepairDescription& b) { return Utf16Less(a.wayCode, b.wayCode); },
    [](const VRepairDescription& a, const VRepairDescription& b) { return Utf16Less(a.repairType, b.repairType); },
    [](const VRepairDescription& a, const VRepairDescription& b) { return a.startDate < b.startDate; },
    [](const VRepairDescription& a, const VRepairDescription& b) { return a.endDate < b.endDate; },
    [](const VRepairDescription& a, const VRepairDescription& b) { return b.section.start > a.section.start; },
    [](const VRepairDescription& a, const VRepairDescription& b) { return b.section.end > a.section.end; },
    [](const VRepairDescription& a, const VRepairDescription& b) { return FalseFirst(a.estimated, b.estimated); },
};

// Metres are rounded to a whole number: kilometre 12 with 350 metres gives "12 км 350 м".
std::wstring CoordText(const VWayCoord& coord) { return (boost::wformat(L"%d км %.0f м") % coord.km % coord.m).str(); }

// A date the calendar knows; a NULL date of the database reads as the empty time, which is none.
bool IsCalendarDate(const VTime& date)
{
    static const std::array<int, 12> days = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is tested before it indexes the table, so an empty time with month 0 never reads
    // outside it.
    return date.year > 0 && date.month >= 1 && date.month <= 12 && date.day >= 1 && date.day <= days[date.month - 1];
}

// Leaves out the time of day. Tuples compare year, then month, then day, so 1 March 2020 is later
// than 28 February 2020 at whatever hour.
auto CalendarDay(const VTime& time) { return std::make_tuple(time.year, time.month, time.day); }

} // namespace

VRepairDescription::VRepairDescription()
{
    fileBefore.SetPath(L"");
    fileAfter.SetPath(L"");
    fileYearAfter.SetPath(L"");
}

void VListRepairs::SetInBase(std::uint64_t index, bool flag)
{
    if (index < Count())
        Items()[index]->estimated = flag;
}

void VListRepairs::Load(VIBDatabase& database, const std::wstring& roadName)
{
    try
    {
        // The guard lives inside the try block, so on an exception it is destroyed before a
        // handler runs, and the transaction does not stay open while the message box waits.
        VTransactionGuard transaction(database);
        std::string sql = REPAIRS_SQL;
        std::vector<VIBField> params;
        // The condition and its parameter are added together, so the number of question marks
        // matches the number of parameters in both cases.
        if (roadName != ALL_ROADS)
        {
            sql += ROAD_CONDITION_SQL;
            params.push_back(VIBField::FromText(roadName));
        }
        sql += REPAIRS_ORDER_SQL;
        VIBDataHandlerParameter rows;
        database.ExecuteQueryWithParams(transaction.Get(), sql, params, rows);
        for (std::size_t i = 0; i < rows.GetRowCount(); ++i)
            Add(std::make_shared<VRepairDescription>(ReadRepair(VQueryRow(rows, i))));
        transaction.Commit();
    }
    catch (const VException& e)
    {
        // The error ends here and Load returns normally, so a caller cannot tell a failed load
        // from a short list.
        ShowVExceptionMessage(e);
    }
    catch (const std::exception& e)
    {
        ShowStdExceptionMessage(e);
    }
}

VListRepairs::VOrder VListRepairs::GetOrder(std::int32_t key) const
{
    // The sign is tested before the cast, so -1 cannot turn into a large index. Key 7 gives the
    // last comparator; 8 and -1 give none.
    return key >= 0 && static_cast<std::size_t>(key) < REPAIR_ORDERS.size() ? REPAIR_ORDERS[key] : nullptr;
}

const std::vector<VListColumn>& RepairListColumns()
{
    // The last number of an entry is its sort key, and -1 marks a column for which GetOrder has no
    // comparator. An entry's place in the list is the column number that RepairCellText switches
    // on, so a new column needs a case there too.
    static const std::vector<VListColumn> columns = {
        {L"Напр.", false, 60, 0},
        {L"Путь", false, 40, 1},
        {L"Тип", false, 160, 2},
        {L"Дата начала", false, 100, 3},
        {L"Дата конца", false, 100, 4},
        {L"Начало", false, 100, 5},
        {L"Конец", false, 100, 6},
        {L"База", false, 50, 7},
        {L"Файл до ремонта", false, 150, -1},
        {L"Файл после ремонта", false, 150, -1},
        {L"Файл через год после ремонта", false, 120, -1},
        {L"Дата оценки", false, 100, -1},
    };
    return columns;
}

std::wstring RepairCellText(const VRepairDescription& repair, std::int32_t column)
{
    switch (column)
    {
    case 0:
        return repair.dirCode;
    case 1:
        return repair.wayCode;
    case 2:
        return repair.repairType;
    case 3:
        return repair.startDate.FormatDate();
    case 4:
        return repair.endDate.FormatDate();
    case 5:
        return CoordText(repair.section.start);
    case 6:
        return CoordText(repair.section.end);
    case 7:
        return CheckMarkText(repair.estimated);
    case 8:
        return repair.fileBefore.GetName();
    case 9:
        return repair.fileAfter.GetName();
    case 10:
        return repair.fileYearAfter.GetName();
    case 11:
        return repair.estimateDate;
    default:
        return std::wstring();
    }
}

namespace
{

// The filter's prefix is matched against it.
std::wstring DirectionWayKey(const VRepairDescription& repair)
{
    return repair.dirCode + L"-" + repair.wayCode;
}

} // namespace

bool PassesRepairFilter(const VRepairDescription& repair, const VDateFilter& dates, const std::wstring& prefix)
{
    if (dates.use)
    {
        // A repair lacking either date is left out while the date filter is on, because its empty
        // date cannot be compared with the bounds.
        if (!IsCalendarDate(repair.startDate) || !IsCalendarDate(repair.endDate))
            return false;
        // Both bounds are exclusive: with 1 to 31 March, a repair from 2 to 30 March passes, and
        // one that starts on 1 March does not.
        if (!(CalendarDay(repair.startDate) > CalendarDay(dates.from) &&
              CalendarDay(repair.endDate) < CalendarDay(dates.to)))
            return false;
    }
    // With the key "101-2" the prefix "101-" passes and "01" does not. A prefix longer than the
    // key fails too, since compare stops at the key's end and finds it shorter.
    return prefix.empty() || DirectionWayKey(repair).compare(0, prefix.size(), prefix) == 0;
}

void FilterRepairs(const VListRepairs& all, VListRepairs& shown, const VDateFilter& dates, const std::wstring& prefix)
{
    RefillShownRows(all, shown,
                    [&](const VRepairDescription& repair) { return PassesRepairFilter(repair, dates, prefix); });
}

std::wstring RepairWaySectionsSql(std::int32_t id)
{
    // The identifier is a 32-bit integer, so only decimal digits and a sign can enter the text; 42
    // ends the statement with r.id='42'. The absolute coordinates are worked out for the current
    // date when the statement runs.
    return (boost::wformat(L"select r.ADM_WAY_ID as ADM_WAY_ID, r.start_km as start_km, r.start_m as start_m, "
                           L"r.end_km as end_km, r.end_m as end_m, cast((select abscoord from "
                           L"get_abscoord_fast(r.ADM_WAY_ID, r.start_km, r.start_m, current_date)) as integer) as "
                           L"start_abs, cast((select abscoord from get_abscoord_fast(r.ADM_WAY_ID, r.end_km, "
                           L"r.end_m, current_date)) as integer) as end_abs from REPAIR_PROJECT r inner join ADM_WAY "
                           L"w on r.ADM_WAY_ID=w.id where r.id='%d' ") %
            id)
        .str();
}

bool IsRepairTrail(const VRepairDescription& repair, const VFileName& file)
{
    if (!repair.estimated)
        return false;
    const std::wstring name = file.GetName();
    // Each empty name is ruled out first, or a trip without a name would match a repair that lacks
    // that file. The file of a year after the repair is not compared.
    return (!repair.fileBefore.GetName().empty() && name == repair.fileBefore.GetName()) ||
           (!repair.fileAfter.GetName().empty() && name == repair.fileAfter.GetName());
}

std::wstring RepairDescriptionText(const VRepairDescription* repair)
{
    const std::wstring text = L"Ремонт - ";
    // A null pointer and the identifier -1 both mean no repair. Direction 101 and way 2 give
    // "Ремонт - 101-2".
    return repair != nullptr && repair->id != -1 ? text + DirectionWayKey(*repair) : text;
}

#include "calclib/measurements/trailheader.h"

#include "calclib/dataset/dataset.h"
#include "calclib/measurements/loaderframe.h"
#include "calclib/measurements/sqlrowbuilder.h"
#include "baselib/text/strlib.h"

#include <boost/algorithm/string/trim.hpp>
#include <boost/format.hpp>

#include <locale>

const std::wstring TRAIL_NOT_UNIQUE_TEXT = L"Неуникальная запись о поездке";

namespace
{

const char* const trailTable = "msr_trail";

// The counter pairs written with a new row, in this order; crv_optics follows crv_count.
const char* const counterKinds[] = {"otst", "crv",  "pasp",         "stat",   "zaz",    "prof",   "planspd", "jag",
                                    "spala_marker", "opmark", "per_tel", "per_kuz", "uklon", "pulled", "pr_ngr"};

// The longest version and data source texts the columns hold (32 characters of WIN1251, one
// byte each).
constexpr std::size_t maxLiveTextLength = 32;

// The way of the trip's direction and way codes, NULL when none matches.
const char* const waySubselect = "select adm_way.id from adm_way inner join adm_direction on "
                                 "adm_way.adm_direction_id = adm_direction.id "
                                 "where adm_direction.code = ? and adm_way.code = ?";

std::wstring TripFileName(VDataSet& dataSet)
{
    return ToWin1251Text(dataSet.GetFileName().GetName());
}

VIBField NameCell(const std::wstring& fileName)
{
    return VIBField::FromText(ToWin1251Text(fileName));
}

// The columns written on every load, in the order of the row.
void AddDescription(VSqlRowBuilder& row, VDataSet& dataSet, bool newRow)
{
    row.AddExpression("adm_way_id", waySubselect,
                      {VIBField::FromText(ToWin1251Text(dataSet.GetDirCode())),
                       VIBField::FromText(ToWin1251Text(dataSet.GetWayCode()))});
    row.AddWString("nvps", dataSet.GetCarNumber());
    row.AddTime("date_trail", dataSet.GetHeader().GetTripDate(), false);
    if (!dataSet.IsLoaded(ABS_COORD))
        dataSet.Load(ABS_COORD);
    // An empty coordinate throws std::out_of_range: such a trip cannot be entered.
    const VTemplateParameter<double>& coordinates = dataSet.GetAbsCoord();
    row.AddDouble("start_abs", coordinates.GetItem(0), 6);
    row.AddDouble("end_abs", coordinates.GetItem(coordinates.GetCount() - 1), 6);
    // Whole metres, truncated, with a km's end given as the next km's start: the trip file list
    // shows the same ends.
    const VWaySection section = dataSet.GetWholeMetreSection();
    row.AddInt("start_km", section.start.km);
    row.AddInt("start_m", static_cast<std::int64_t>(section.start.m));
    row.AddInt("end_km", section.end.km);
    row.AddInt("end_m", static_cast<std::int64_t>(section.end.m));
    if (newRow)
        row.AddWString("filename", TripFileName(dataSet));
    row.AddInt("enu_type_of_trail_id", static_cast<std::int8_t>(dataSet.GetTrailType()));
    row.AddVersion("prog_version");
    if (newRow)
    {
        row.AddWString("vps_vendor", dataSet.GetVpsVendor());
        row.AddWString("vps_model", dataSet.GetVpsModel());
        row.AddWString("fio", dataSet.GetChief());
    }
    if (!dataSet.IsLoaded(HISTORY))
        dataSet.Load(HISTORY);
    const std::string version = WStringToCp1251(dataSet.GetHistory().GetProgramVersions());
    if (!version.empty() && version.size() <= maxLiveTextLength)
        row.AddWString("version_live", Cp1251ToWString(version));
    const std::wstring source = dataSet.GetDataSource();
    if (source.size() <= maxLiveTextLength)
        row.AddWString("source_live", source);
}

void AddCounters(VSqlRowBuilder& row, VDataSet& dataSet)
{
    const VTime start(dataSet.GetCreationTime().ToTimeT() - 1);
    for (const std::string kind : counterKinds)
    {
        row.AddInt(kind + "_count", 0);
        if (kind == "crv")
            row.AddInt("crv_optics", 0);
        row.AddTime(kind + "_date", start, false);
    }
}

std::wstring TimeText(const VIBField& cell)
{
    return cell.IsNull() ? std::wstring(L"не указана") : VTime(cell.GetTimestamp()).ToWString(2);
}

// The refusal when the stored row of the name is another trip's; empty when it is this one's.
std::wstring CheckSameTrip(const VIBDataHandlerParameter& rows, VDataSet& dataSet)
{
    const VIBField& storedCar = rows.GetValue(0, 0);
    const VIBField& storedDate = rows.GetValue(0, 1);
    if (storedCar.IsNull() || storedDate.IsNull())
        return std::wstring();
    // The stored text reads without trailing blanks.
    const std::wstring car = boost::algorithm::trim_right_copy(ToWin1251Text(dataSet.GetCarNumber()));
    const std::wstring stored = storedCar.ToString(std::locale::classic());
    const VTime date = dataSet.GetHeader().GetTripDate();
    const std::wstring storedDateText = TimeText(storedDate);
    if (stored == car && storedDateText == date.ToWString(2))
        return std::wstring();
    return LogLoaderFailure(
        (boost::wformat(L"Файл %1% уже занесён в базу для другой поездки (вагон %2%, дата %3%), а в файле вагон %4%, "
                        L"дата %5%. Поездка не занесена; данные поездки в базе не изменены.") %
         TripFileName(dataSet) % stored % storedDateText % car % date.ToWString(2))
            .str());
}

} // namespace

std::wstring AddTrailHeader(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                            boost::shared_ptr<VDataSet> dataSet)
{
    const std::wstring fileName = TripFileName(*dataSet);
    VIBDataHandlerParameter rows;
    std::wstring failure = RunLoaderQuery(*database, transaction,
                                          "select nvps, date_trail from msr_trail where filename = ?;",
                                          {NameCell(fileName)}, rows);
    if (!failure.empty())
        return failure;
    if (rows.GetRowCount() > 1)
        return TRAIL_NOT_UNIQUE_TEXT;

    VSqlRowBuilder row;
    row.Reset(trailTable);
    if (rows.GetRowCount() == 0)
    {
        AddDescription(row, *dataSet, true);
        AddCounters(row, *dataSet);
        return InsertRow(*database, transaction, row);
    }
    failure = CheckSameTrip(rows, *dataSet);
    if (!failure.empty())
        return failure;
    AddDescription(row, *dataSet, false);
    std::vector<VIBField> cells;
    const std::string sql = row.GetUpdateSql("filename = ?", {NameCell(fileName)}, cells);
    return RunLoaderStatement(*database, transaction, sql, cells);
}

std::int64_t GetTrailId(std::shared_ptr<VIBDatabase> database, VIBTransaction& transaction,
                        const std::wstring& fileName, std::wstring* failure)
{
    VIBDataHandlerParameter rows;
    const std::wstring text =
        RunLoaderQuery(*database, transaction, "select id from msr_trail where filename = ?;", {NameCell(fileName)}, rows);
    if (failure)
        *failure = text;
    if (!text.empty())
        return -1;
    return rows.GetRowCount() == 0 ? 0 : rows.GetValue(0, 0).GetInt64();
}

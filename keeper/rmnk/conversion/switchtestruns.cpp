#include "keeper/rmnk/conversion/switchtestruns.h"

#include "baselib/core/exception.h"
#include "baselib/text/classicformat.h"
#include "baselib/text/strlib.h"
#include "dblib/functions/queryvalues.h"
#include "grlib/reports/substlist.h"
#include "keeper/imports/rmnktablereader.h"
#include "keeper/rmnk/conversion/exportfiles.h"
#include "keeper/rmnk/stephelpers.h"

#include <ibase.h>

#include <any>
#include <array>
#include <cstddef>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

const wchar_t SWITCHES_FILE[] = L"kv_str.xml";
const wchar_t TEST_RUNS_FILE[] = L"kv_pko.xml";
const wchar_t WARNINGS_FILE[] = L"kv_predupr_spr.xml";

// The places of the values the switches' rule makes among its columns.
constexpr std::size_t SIDE_COLUMN = 1;
constexpr std::size_t DIRECTION_COLUMN = 2;
constexpr std::size_t POINT_TYPE_COLUMN = 6;
constexpr std::size_t MARK_COLUMN = 7;
// And of the test runs'.
constexpr std::size_t MACHINE_TYPE_COLUMN = 0;
constexpr std::array<std::size_t, 2> DATE_COLUMNS = {6, 7};

const char POINT_OBJECT_TYPE[] = "(select id from enu_point_object_type where number = 100)";
const char CROSS_MARK[] = "(select id from enu_cross_mark where mark = ?)";

VRmnkMappedRow Skipped(std::wstring reason)
{
    VRmnkMappedRow row;
    row.skipped = true;
    row.reason = std::move(reason);
    return row;
}

VRmnkMappedRow MapSwitch(const VRmnkTableConverter& converter, const VRmnkExportFields& fields)
{
    // H_ID_OTB is read first: a switch with both codes broken is told by its side.
    int codes[2] = {};
    const wchar_t* const CODE_COLUMNS[] = {L"H_ID_OTB", L"H_ID_POSH"};
    for (std::size_t i = 0; i < 2; ++i)
    {
        const std::wstring text = fields(CODE_COLUMNS[i]);
        if (!TryParseInt(text, codes[i]))
            return Skipped((ClassicFormat(L"%1%: стрелка %2% (%3% км %4% м) не загружена: %5% \"%6%\" не целое число") %
                            SWITCHES_FILE % fields(L"NOM") % fields(L"KM") % fields(L"M") % CODE_COLUMNS[i] % text)
                               .str());
    }
    VRmnkMappedRow row = MapRmnkColumns(converter, fields);
    row.values[SIDE_COLUMN] = {codes[0] == 2 ? L"-1" : codes[0] == 3 ? L"1" : L"0", ""};
    row.values[DIRECTION_COLUMN] = {codes[1] == 2 ? L"1" : L"-1", ""};
    row.values[POINT_TYPE_COLUMN] = {std::nullopt, POINT_OBJECT_TYPE};
    std::optional<std::wstring> mark = RmnkExportText(fields(L"TYPE"));
    if (mark == L"Гр.пути")
        mark = L"Обрыв";
    row.values[MARK_COLUMN] = {mark, CROSS_MARK};
    return row;
}

VRmnkMappedRow MapTestRun(const VRmnkMachineTypes& machineTypes, const VRmnkTableConverter& converter,
                          const VRmnkExportFields& fields)
{
    VRmnkMappedRow row = MapRmnkColumns(converter, fields);
    // The database takes a date as "YYYY-MM-DD"; the export may add a time, which a date lacks.
    for (const std::size_t column : DATE_COLUMNS)
    {
        std::optional<std::wstring>& text = row.values[column].text;
        ISC_DATE date{};
        if (!text)
            continue;
        if (!TextToSqlDate(*text, date))
            return Skipped((ClassicFormat(L"%1%: участок обкатки %2% км %3% м - %4% км %5% м не загружен: %6% \"%7%\" "
                                          L"не дата") %
                            TEST_RUNS_FILE % fields(L"KMN") % fields(L"MN") % fields(L"KMK") % fields(L"MK") %
                            converter.columns[column].source % *text)
                               .str());
        std::tm calendar{};
        isc_decode_sql_date(&date, &calendar);
        text = (ClassicFormat(L"%04d-%02d-%02d") % (calendar.tm_year + 1900) % (calendar.tm_mon + 1) %
                calendar.tm_mday)
                   .str();
    }
    const auto type = machineTypes.find(fields(L"H_ID_VPRED"));
    if (type == machineTypes.end() || type->second.empty())
        row.values[MACHINE_TYPE_COLUMN] = {std::nullopt, "", true};
    else
        row.values[MACHINE_TYPE_COLUMN] = {type->second, ""};
    return row;
}

// The values of the switches' subqueries, each subquery and text asked once per run: the one id
// it finds, or none for no row; one that finds several rows, or that the database refuses (a
// text too long for the column), stays in the insert, which the database refuses as before.
class VSwitchEnumerations
{
public:
    explicit VSwitchEnumerations(const VRmnkConversionRun& run)
        : database(run.context.database), transaction(run.context.transaction)
    {
    }

    VRmnkTargetValue Resolve(const VRmnkTargetValue& value)
    {
        const auto key = std::make_pair(value.expression, value.text);
        if (const auto known = found.find(key); known != found.end())
            return known->second;
        // The subquery without its parentheses lists what it finds.
        std::vector<std::wstring> ids;
        std::vector<VIBField> cells;
        if (value.expression.find('?') != std::string::npos)
            cells.push_back(value.text ? VIBField::FromText(*value.text) : VIBField::Null(SQL_TEXT));
        bool listed = true;
        try
        {
            QueryColumnTexts(database, *transaction, value.expression.substr(1, value.expression.size() - 2), ids,
                             cells);
        }
        catch (const VException&)
        {
            listed = false;
        }
        VRmnkTargetValue resolved = value;
        if (listed && ids.size() <= 1)
            resolved = {ids.empty() ? std::nullopt : std::optional<std::wstring>(ids.front()), ""};
        return found.emplace(key, resolved).first->second;
    }

private:
    std::shared_ptr<VIBDatabase> database;
    std::shared_ptr<VIBTransaction> transaction;
    std::map<std::pair<std::string, std::optional<std::wstring>>, VRmnkTargetValue> found;
};

// The switches' rule with the values of its subqueries found once per run instead of once per
// inserted row.
std::optional<VRmnkConverterRule> PrepareSwitches(VRmnkConversionRun& run, const std::wstring&)
{
    std::any& prepared = run.prepared[SWITCHES_FILE];
    if (!prepared.has_value())
        prepared = std::make_shared<VSwitchEnumerations>(run);
    auto enumerations = std::any_cast<std::shared_ptr<VSwitchEnumerations>>(prepared);
    return [enumerations](const VRmnkTableConverter& converter, const VRmnkExportFields& fields) {
        VRmnkMappedRow row = MapSwitch(converter, fields);
        if (!row.skipped)
            for (const std::size_t column : {POINT_TYPE_COLUMN, MARK_COLUMN})
                row.values[column] = enumerations->Resolve(row.values[column]);
        return row;
    };
}

// The machine types of the folder's warning directory; none when it is missing (told) or holds
// no row.
std::optional<VRmnkConverterRule> PrepareTestRuns(VRmnkConversionRun& run, const std::wstring&)
{
    const std::optional<std::wstring> path = FindRmnkExport(run, WARNINGS_FILE, true);
    if (!path)
        return std::nullopt;
    VRmnkTableReader& directory = *RmnkRunExport(run, *path).reader;
    if (!directory.IsValid())
        return std::nullopt;
    VRmnkMachineTypes machineTypes;
    do
    {
        const std::wstring code = directory.GetValue(L"KOD_PREDUPR");
        if (code != L"NULL")
            machineTypes.emplace(code, RmnkMachineType(directory.GetValue(L"Small_Naim")));
    } while (directory.Next());
    return RmnkTestRunRule(machineTypes);
}

} // namespace

std::wstring RmnkMachineType(const std::wstring& shortName)
{
    const std::wstring name = TrimCopy(shortName);
    for (const wchar_t* type : {L"2", L"3", L"4"})
        if (EqualNoCase(name, std::wstring(L"обкатка ") + type))
            return type;
    return L"";
}

VRmnkConverterRule RmnkTestRunRule(const VRmnkMachineTypes& machineTypes)
{
    return [machineTypes](const VRmnkTableConverter& converter, const VRmnkExportFields& fields) {
        return MapTestRun(machineTypes, converter, fields);
    };
}

const VRmnkTableConverter& RmnkSwitchConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c;
        c.file = SWITCHES_FILE;
        c.table = "TPL_SWITCH";
        c.periodTable = "TPL_SWITCH_PERIOD";
        // The point object type is the program's own: its source is never read.
        c.columns = {{"tpl_switch_period_id", L""}, {"enu_side_id", L"H_ID_OTB"},
                     {"enu_switch_dir_id", L"H_ID_POSH"}, {"km", L"KM"},
                     {"m", L"M"},                         {"num", L"NOM"},
                     {"enu_point_object_type_id", L"TYPE"}, {"enu_cross_mark_id", L"TYPE"}};
        c.deleteKept = "DELETE from TPL_SWITCH where (ID not in (%s)) and tpl_switch_period_id = %s";
        c.deleteAll = "DELETE FROM TPL_SWITCH where tpl_switch_period_id = %s";
        c.rule = MapSwitch;
        c.prepare = PrepareSwitches;
        // The stations are placed by the same file: its absence is worth a line.
        c.reportMissing = true;
        return c;
    }();
    return converter;
}

const VRmnkTableConverter& RmnkTestRunConverter()
{
    static const VRmnkTableConverter converter = [] {
        // No period table: the rows belong to the way.
        VRmnkTableConverter c;
        c.file = TEST_RUNS_FILE;
        c.table = "APR_TESTRUN";
        c.columns = {{"enu_machine_type_id", L"H_ID_VPRED"},
                     {"adm_way_id", L""},
                     {"start_km", L"KMN"},
                     {"start_m", L"MN"},
                     {"end_km", L"KMK"},
                     {"end_m", L"MK"},
                     {"start_date", L"DATE_ND"},
                     {"end_date", L"DATE_KD"},
                     {"speed1", L"V"}};
        c.deleteKept = "DELETE from APR_TESTRUN where (ID not in (%s)) and adm_way_id=%s";
        c.deleteAll = "DELETE FROM APR_TESTRUN where adm_way_id = %s";
        c.rule = RmnkTestRunRule({});
        c.prepare = PrepareTestRuns;
        return c;
    }();
    return converter;
}

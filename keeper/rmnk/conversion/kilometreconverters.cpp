/*
 * Loads the kilometres of non-standard length of one way and reports the nonexistent ones.
 * ConvertRmnkNonStandardKm first suspends the schema's trigger, then runs the table conversion,
 * whose rows pass through MapNonStandardKm, then recomputes the cached starts of the period, and
 * last walks the second export. Both exports share the wording of the refusal line, and a table
 * that was not converted ends the work before the second export is looked up.
 */
#include "keeper/rmnk/conversion/kilometreconverters.h"

#include "keeper/rmnk/conversion/exportfiles.h"

#include "dblib/functions/nonstandardkm.h"
#include "keeper/imports/importperiods.h"
#include "keeper/imports/rmnktablereader.h"
#include "keeper/rmnk/stephelpers.h"

#include <boost/format.hpp>

#include <cstdint>
#include <optional>

namespace
{

// The places of the kilometre's columns.
enum : std::size_t
{
    // Indexes into the row's values, in the order of the converter's column list; they begin at 1
    // because the period column holds place 0.
    KM_COLUMN = 1,
    LENGTH_COLUMN,
    START_COLUMN,
    END_COLUMN
};

std::wstring NonexistentKmLine(const std::wstring& km)
{
    return (boost::wformat(L"Несуществующий километр %1% не загружен: длина 0 не допускается схемой БД") % km).str();
}

VRmnkMappedRow MapNonStandardKm(const VRmnkTableConverter& converter, const VRmnkExportFields& fields)
{
    VRmnkMappedRow row = MapRmnkColumns(converter, fields);
    const std::wstring kmText = fields(L"KM");
    const std::wstring lengthText = fields(L"L");
    const std::optional<std::int32_t> km = ParseRmnkNumber(kmText);
    const std::optional<std::int32_t> length = ParseRmnkNumber(lengthText);
    if (!km || !length)
    {
        // KM is named first when both texts are bad: KM "x" with L "y" reports KM, while KM "12"
        // with L "y" reports L.
        row.skipped = true;
        row.reason = (boost::wformat(L"Километр %1% не загружен: %2% \"%3%\" не целое число") % kmText %
                      (km ? L"L" : L"KM") % (km ? lengthText : kmText))
                         .str();
        return row;
    }
    if (*length == 0)
    {
        row.skipped = true;
        row.refused = true;
        row.reason = NonexistentKmLine(kmText);
        return row;
    }
    row.values[KM_COLUMN] = {std::to_wstring(*km), ""};
    row.values[LENGTH_COLUMN] = {std::to_wstring(*length), ""};
    row.values[START_COLUMN] = {L"1", ""};
    // With L = 900 the kilometre runs from 1 to 901. The sum is made in 64 bits because the
    // largest 32-bit length, 2147483647, would overflow when 1 is added.
    row.values[END_COLUMN] = {std::to_wstring(std::int64_t{*length} + 1), ""};
    return row;
}

} // namespace

const VRmnkTableConverter& RmnkNonStandardKmConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c{L"kv_kmnest.xml", "TPL_NST_KM", "TPL_NST_KM_PERIOD"};
        c.columns = {{"tpl_nst_km_period_id", L""}, {"km", L"KM"}, {"len", L"L"}, {"start_m", L"L", false},
                     {"end_m", L"L", false}};
        c.deleteKept = "DELETE from TPL_NST_KM where (ID not in (%s)) and tpl_nst_km_period_id=%s";
        c.deleteAll = "DELETE FROM TPL_NST_KM where tpl_nst_km_period_id = %s";
        c.rule = MapNonStandardKm;
        return c;
    }();
    return converter;
}

VRmnkMappedRow MapRmnkNonexistentKm(const VRmnkExportFields& fields)
{
    VRmnkMappedRow row;
    row.skipped = true;
    row.refused = true;
    row.reason = NonexistentKmLine(fields(L"KM"));
    return row;
}

void ConvertRmnkNonStandardKm(VRmnkConversionRun& run, const std::wstring& putglId, const std::wstring& wayKey)
{
    // The trigger would recompute the period's cached starts after every row: once at the end does.
    SuspendNstKmTrigger(run.context.database, *run.context.transaction);
    if (ConvertRmnkTable(run, RmnkNonStandardKmConverter(), putglId, wayKey) != VRmnkTableOutcome::CONVERTED)
        return;
    // The refresh needs the id of the period the rows belong to; it is skipped when no period is
    // found.
    std::wstring periodId;
    if (RmnkConversionPeriod(run, wayKey, RmnkNonStandardKmConverter().periodTable, periodId))
        RefreshNstKmAbsStart(run.context.database, *run.context.transaction, periodId);
    const std::optional<std::wstring> path = FindRmnkExport(run, RMNK_NONEXISTENT_KM_FILE, true);
    if (!path)
        return;
    // A file that does not parse breaks the run; one without rows lists no kilometre.
    const VRmnkRunExport& read = RmnkRunExport(run, *path);
    const auto direction = read.rows.find(putglId);
    if (direction == read.rows.end())
        return;
    VRmnkTableReader& reader = *read.reader;
    const VRmnkExportFields fields = [&](const std::wstring& column) { return reader.GetValue(column); };
    for (const xmlNode* kilometre : direction->second)
    {
        ThrowIfRmnkRunStopped(run);
        // The field function reads the reader's current row, so the move must come before the
        // mapping.
        reader.MoveTo(kilometre);
        PassOverRmnkRow(run, MapRmnkNonexistentKm(fields));
    }
}

/*
 * Gives the table conversion two literal rows, one for the curves in plan and one for the
 * elevation, and runs them in that order for one way. Neither row has a rule or a prepare, so each
 * column takes its export text, with "NULL" as NULL. Both name the same period table, so their
 * stored rows hang on one period id, which the run keeps by way key and table. The outcome of the
 * plan decides whether the elevation is touched.
 */
#include "keeper/rmnk/conversion/zerolineconverters.h"

namespace
{

const char PERIOD_TABLE[] = "APR_ZLINE_PERIOD";

} // namespace

const VRmnkTableConverter& RmnkZeroLinePlanConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c{L"kv_p_kriv.xml", "APR_ZLINE_PLAN", PERIOD_TABLE};
        // The first column has no source: it is the period's place, filled by the frame.
        c.columns = {{"apr_zline_period_id", L""}, {"enu_side_id", L"BOOL_KRIV"}, {"crv_start_km", L"KMN"},
                     {"crv_start_m", L"MN"},       {"crv_end_km", L"KMK"},        {"crv_end_m", L"MK"},
                     {"crv_len_1", L"L1"},         {"crv_len_2", L"L2"},          {"radius", L"R"},
                     {"wear", L"IZNOS"},           {"width", L"SHIR"}};
        c.reportMissing = true;
        // The kept ids fill the first marker and the period id the second, so the two conditions
        // cannot change places.
        c.deleteKept = "DELETE from APR_ZLINE_PLAN where (ID not in (%s)) and apr_zline_period_id = %s";
        c.deleteAll = "DELETE FROM APR_ZLINE_PLAN where apr_zline_period_id = %s";
        return c;
    }();
    return converter;
}

const VRmnkTableConverter& RmnkZeroLineLevelConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c{L"kv_u_kriv.xml", "APR_ZLINE_LEVEL", PERIOD_TABLE};
        c.columns = {{"apr_zline_period_id", L""}, {"lvl_start_km", L"KMN"}, {"lvl_start_m", L"MN"},
                     {"lvl_end_km", L"KMK"},       {"lvl_end_m", L"MK"},     {"lvl_len_1", L"LU1"},
                     {"lvl_len_2", L"LU2"},        {"lvl", L"VOZV"}};
        c.reportMissing = true;
        c.deleteKept = "DELETE from APR_ZLINE_LEVEL where (ID not in (%s)) and apr_zline_period_id = %s";
        c.deleteAll = "DELETE FROM apr_zline_level where apr_zline_period_id = %s";
        return c;
    }();
    return converter;
}

void ConvertRmnkZeroLines(VRmnkConversionRun& run, const std::wstring& putglId, const std::wstring& wayKey)
{
    // The way keeps a current zero-line period even when the export has no curves for it.
    std::wstring periodId;
    if (!RmnkConversionPeriod(run, wayKey, PERIOD_TABLE, periodId))
        return;
    // A plan export without rows is taken for an export of nothing: the elevation stays too.
    if (ConvertRmnkTable(run, RmnkZeroLinePlanConverter(), putglId, wayKey) == VRmnkTableOutcome::NO_ROWS)
        return;
    // Reached also when the plan file is missing: only a plan file that is there and holds no row
    // keeps the elevation from being converted.
    ConvertRmnkTable(run, RmnkZeroLineLevelConverter(), putglId, wayKey);
}

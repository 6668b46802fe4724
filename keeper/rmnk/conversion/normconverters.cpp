/*
 * Describes three converters of section tables that differ in how the single attribute column is
 * filled. NormColumns lays out the columns alike for all of them, so that a rule can overwrite the
 * attribute at one fixed place after MapRmnkColumns has filled the row. The level and side
 * converters carry a ready rule, while the width converter has a prepare step that reads the
 * enumeration from the database and builds the rule from it.
 */
#include "keeper/rmnk/conversion/normconverters.h"

#include "baselib/text/classicformat.h"
#include "dblib/connection/database.h"
#include "dblib/statements/datahandler.h"
#include "dblib/statements/queryrow.h"
#include "keeper/imports/rmnkconversionchoices.h"
#include "keeper/rmnk/conversion/simpleconverters.h"
#include "keeper/rmnk/stephelpers.h"

#include <cstddef>
#include <optional>
#include <utility>

namespace
{

// The attribute follows the period and the four position columns.
constexpr std::size_t ATTRIBUTE_COLUMN = 5;

// The period column, the section and the attribute column.
std::vector<VRmnkTargetColumn> NormColumns(const std::string& periodColumn, const VRmnkTargetColumn& attribute)
{
    // The order is a contract with ATTRIBUTE_COLUMN: the period at 0, the four section columns at
    // 1 to 4, the attribute at 5. A column added before the attribute means changing the constant
    // as well.
    std::vector<VRmnkTargetColumn> columns = {{periodColumn, L""}};
    for (const VRmnkTargetColumn& column : RmnkSectionColumns())
        columns.push_back(column);
    columns.push_back(attribute);
    return columns;
}

// The rule that sets the attribute to a fragment of the program's own.
VRmnkConverterRule ConstantAttribute(const std::function<std::string(const VRmnkExportFields& fields)>& value)
{
    // The function is captured by copy, since the rule outlives this call and is kept in a static
    // converter.
    return [value](const VRmnkTableConverter& converter, const VRmnkExportFields& fields) {
        VRmnkMappedRow row = MapRmnkColumns(converter, fields);
        // The fragment goes into the second member and the first stays without text; the width
        // rule does the reverse, with the found id first and an empty fragment.
        row.values[ATTRIBUTE_COLUMN] = {std::nullopt, value(fields)};
        return row;
    };
}

std::optional<VRmnkConverterRule> PrepareNormaWidth(VRmnkConversionRun& run, const std::wstring&)
{
    VIBDataHandlerParameter rows;
    run.context.database->ExecuteQueryWithParams(*run.context.transaction,
                                             "select norma, id from enu_norma_width where norma is not null", {},
                                             rows);
    VRmnkGaugeNorms norms;
    for (std::size_t r = 0; r < rows.GetRowCount(); ++r)
    {
        const VQueryRow row(rows, r);
        // A norm listed twice keeps the id read first, because emplace does not replace an
        // existing key.
        norms.emplace(row.Int(0), row.Text(1));
    }
    return RmnkNormaWidthRule(std::move(norms));
}

} // namespace

VRmnkConverterRule RmnkNormaWidthRule(VRmnkGaugeNorms norms)
{
    return [norms = std::move(norms)](const VRmnkTableConverter& converter, const VRmnkExportFields& fields) {
        VRmnkMappedRow row = MapRmnkColumns(converter, fields);
        const std::wstring text = fields(L"NORMA");
        const std::optional<std::int32_t> norm = ParseRmnkNumber(text);
        // Text that is no number and a number the enumeration lacks both end as norms.end(), so
        // one branch skips both. With a map of 1520 to "7", NORMA "1520" gives "7", while "1500"
        // and "x" skip the row.
        const auto found = norm ? norms.find(*norm) : norms.end();
        if (found == norms.end())
        {
            row.skipped = true;
            row.reason = (ClassicFormat(L"Норма ширины колеи NORMA=\"%1%\" отсутствует в ENU_NORMA_WIDTH: участок "
                                        L"%2% км %3% м - %4% км %5% м не загружен") %
                          text % fields(L"KMN") % fields(L"MN") % fields(L"KMK") % fields(L"MK"))
                             .str();
            return row;
        }
        row.values[ATTRIBUTE_COLUMN] = {found->second, ""};
        return row;
    };
}

const VRmnkTableConverter& RmnkNormaWidthConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c;
        c.file = L"kv_nsk.xml";
        c.table = "APR_NORMA_WIDTH";
        c.periodTable = "APR_NORMA_WIDTH_PERIOD";
        c.columns = NormColumns("apr_norma_width_period_id", {"enu_norma_width_id", L"NORMA"});
        c.deleteKept = "DELETE from APR_NORMA_WIDTH where (ID not in (%s)) and apr_norma_width_period_id=%s";
        c.deleteAll = "DELETE FROM APR_NORMA_WIDTH where apr_norma_width_period_id = %s";
        // The rule is left unset here because it depends on database rows, while this static
        // object is built once and lives as long as the program.
        c.prepare = PrepareNormaWidth;
        return c;
    }();
    return converter;
}

const VRmnkTableConverter& RmnkNormaLevelConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c;
        c.file = L"kv_uvn.xml";
        c.table = "APR_NORMA_LEVEL";
        c.periodTable = "APR_NORMA_LEVEL_PERIOD";
        c.columns = NormColumns("apr_norma_level_period_id", {"enu_norma_level_id", L"ID_NIT"});
        c.deleteKept = "DELETE from APR_NORMA_LEVEL where (ID not in (%s)) and apr_norma_level_period_id = %s";
        c.deleteAll = "DELETE FROM APR_NORMA_LEVEL where apr_norma_level_period_id = %s";
        c.rule = ConstantAttribute([](const VRmnkExportFields& fields) {
            const std::wstring side = fields(L"ID_NIT");
            // The text is compared without parsing, so "0", "+1" and an empty text all fall
            // through to 2.
            return side == L"-1" ? "1" : side == L"1" ? "3" : "2";
        });
        return c;
    }();
    return converter;
}

const VRmnkTableConverter& RmnkStraightSideConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c;
        c.file = L"kv_ril.xml";
        c.table = "APR_STRAIGHT_SIDE";
        c.periodTable = "APR_STRAIGHT_SIDE_PERIOD";
        c.columns = NormColumns("apr_straight_side_period_id", {"enu_side_id", RMNK_RULE_VALUE});
        c.deleteKept = "DELETE from APR_STRAIGHT_SIDE where (ID not in (%s)) and apr_straight_side_period_id=%s";
        c.deleteAll = "DELETE FROM APR_STRAIGHT_SIDE where apr_straight_side_period_id = %s";
        // The row's fields are ignored, so each section gets the same value.
        c.rule = ConstantAttribute([](const VRmnkExportFields&) { return "-1"; });
        return c;
    }();
    return converter;
}

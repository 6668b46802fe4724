/*
 * Three descriptions of how an export file fills a table: source columns, target columns, the
 * statements that delete rows, and for the sleepers a rule that works out one value. Each accessor
 * builds its description once, on the first call, and returns a reference to that same object from
 * then on. The order of the columns matters, because a rule reaches a row's values by place and
 * not by name.
 */
#include "keeper/rmnk/conversion/simpleconverters.h"

#include <cstddef>

namespace
{

const char OLD_CONCRETE_TYPE[] = "(select id from enu_crosstie_type where name='ЖБ (до 96)')";
const char CONCRETE_TYPE[] = "(select id from enu_crosstie_type where name='ЖБ')";
// The place of enu_crosstie_type_id among the sleeper columns.
constexpr std::size_t TYPE_COLUMN = 4;

// The general mapping runs first because it makes the values that the next line indexes. The type
// is then replaced as a whole: it carries no text, only a subquery. GOD "1" selects
// OLD_CONCRETE_TYPE, while "01", "2" or an empty text selects CONCRETE_TYPE.
VRmnkMappedRow MapCrosstie(const VRmnkTableConverter& converter, const VRmnkExportFields& fields)
{
    VRmnkMappedRow row = MapRmnkColumns(converter, fields);
    row.values[TYPE_COLUMN] = {std::nullopt, fields(L"GOD") == L"1" ? OLD_CONCRETE_TYPE : CONCRETE_TYPE};
    return row;
}

} // namespace

std::vector<VRmnkTargetColumn> RmnkSectionColumns()
{
    return {{"start_km", L"KMN"}, {"start_m", L"MN"}, {"end_km", L"KMK"}, {"end_m", L"MK"}};
}

const VRmnkTableConverter& RmnkChamJointConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c{L"kv_ups.xml", "APR_CHAM_JOINT", "APR_CHAM_JOINT_PERIOD"};
        c.columns = {{"apr_cham_joint_period_id", L""}};
        for (const VRmnkTargetColumn& column : RmnkSectionColumns())
            c.columns.push_back(column);
        // The first placeholder takes the list of row ids to keep, the second the period id;
        // swapping them would still format but delete by the wrong values.
        c.deleteKept = "DELETE from APR_CHAM_JOINT where (ID not in (%s)) and apr_cham_joint_period_id = %s";
        c.deleteAll = "DELETE FROM APR_CHAM_JOINT where apr_cham_joint_period_id = %s";
        return c;
    }();
    return converter;
}

const VRmnkTableConverter& RmnkCheckSectionConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c{L"kv_ku.xml", "APR_CHECK_SECTIONS", "APR_CHECK_SECTIONS_PERIOD"};
        c.columns = {{"apr_check_sections_period_id", L""}};
        for (const VRmnkTargetColumn& column : RmnkSectionColumns())
            c.columns.push_back(column);
        c.columns.insert(c.columns.end(), {{"avg_width", L"MO_S"},
                                           {"avg_level", L"MO_U"},
                                           {"sko_width", L"SKO_S"},
                                           {"sko_level", L"SKO_U"}});
        c.deleteKept = "DELETE from APR_CHECK_SECTIONS where (ID not in (%s)) and apr_check_sections_period_id = %s";
        c.deleteAll = "DELETE FROM APR_CHECK_SECTIONS where apr_check_sections_period_id = %s";
        return c;
    }();
    return converter;
}

const VRmnkTableConverter& RmnkCrosstieConverter()
{
    static const VRmnkTableConverter converter = [] {
        VRmnkTableConverter c{L"kv_gb.xml", "APR_CROSSTIE", "APR_CROSSTIE_PERIOD"};
        c.columns = RmnkSectionColumns();
        // The type follows the four section columns at places 0 to 3, so it lands on place 4,
        // which TYPE_COLUMN must match. A column put before it needs that constant changed too.
        c.columns.insert(c.columns.end(), {{"enu_crosstie_type_id", L"GOD"}, {"apr_crosstie_period_id", L""}});
        c.deleteKept = "DELETE from APR_CROSSTIE where (ID not in (%s)) and apr_crosstie_period_id=%s";
        c.deleteAll = "DELETE FROM APR_CROSSTIE where apr_crosstie_period_id = %s";
        c.rule = MapCrosstie;
        return c;
    }();
    return converter;
}

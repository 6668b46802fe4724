/*
 * Turns a table role into the SQL name it has in the writer's curve family, and a plan element
 * kind into the query for its id. The four arrays are indexed by VCurveTableKind, so their order
 * must follow that enum. Row inserts and the clearing of tables take their table and reference
 * column names from here, so a role the family lacks ends up as a marker text inside the SQL.
 */
#include "calclib/measurements/curvedbwriter.h"

#include <array>

namespace {

// The tables of each family by table kind; nullptr where the family has none.
using VFamilyTables = std::array<const char*, CURVE_TABLE_KIND_COUNT>;

const VFamilyTables MAIN_TABLES = {
    "msr_trail",
    "msr_plan_elem",
    "msr_curve",
    "msr_curve_mark",
    "msr_elcurve",
    "msr_curve_anp_tr",
    "msr_elcurve_anp_tr",
    "msr_curve_spdarea_prk",
    "msr_curve_spdarea_tr",
    "msr_elcurve_spdarea_prk",
    "msr_elcurve_spdarea_tr",
    "msr_curve_picket_spd_prk",
    "msr_curve_picket_wear",
    "msr_rails_length",
    "msr_wear_density",
    "msr_wear_oversteps",
    "msr_wear_unload_oversteps",
    "msr_ext_wear_oversteps",
    "msr_spd_vspr",
    nullptr,
    "msr_wear_len",
};

// The list stops at role 11; the language fills roles 12 to 20 with nullptr, so they give the
// marker too.
const VFamilyTables STATION_TABLES = {
    "stw_trail",
    "stw_plan_elem",
    "stw_curve",
    "stw_curve_mark",
    "stw_elcurve",
    nullptr,
    nullptr,
    "stw_curve_spdarea_prk",
    nullptr,
    "stw_elcurve_spdarea_prk",
    nullptr,
    "stw_curve_picket_spd_prk",
};

// The owner is msr_trail as in the main family, so both refer to it through msr_trail_id.
const VFamilyTables MODEL_TABLES = {
    "msr_trail",
    "msr_plan_elem_model",
    "msr_curve_model",
    "msr_curve_mark_model",
    "msr_elcurve_model",
    "msr_curve_model_anp_tr",
    "msr_elcurve_model_anp_tr",
    "msr_curve_model_spdarea",
    "msr_curve_model_spdarea_tr",
    "msr_elcurve_model_spdarea",
    "msr_elcurve_model_spdarea_tr",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "msr_line_elem_model",
};

const VFamilyTables PLANNED_TABLES = {
    "speed_sections",
    nullptr,
    "speed_curve_estim",
    "speed_curve_mark",
    "speed_elcurve_estim",
    nullptr,
    nullptr,
    "speed_curve_spdarea",
    nullptr,
    "speed_elcurve_spdarea",
    nullptr,
    "speed_curve_picket_spd",
};

} // namespace

std::string VCurveDbWriter::GetTableName(int tableKind) const
{
    const VFamilyTables* tables = nullptr;
    const char* missing = nullptr;
    switch (kind)
    {
    case CURVE_DB_MAIN:
        tables = &MAIN_TABLES;
        missing = "(BAD TABLE FOR MAGISTRAL CURVES)";
        break;
    case CURVE_DB_STATION:
        tables = &STATION_TABLES;
        missing = "(BAD TABLE FOR STATION CURVES)";
        break;
    case CURVE_DB_MODEL:
        tables = &MODEL_TABLES;
        missing = "(BAD TABLE FOR MODEL CURVES)";
        break;
    case CURVE_DB_PLANNED:
        tables = &PLANNED_TABLES;
        missing = "(BAD TABLE FOR SPEED CURVES)";
        break;
    default:
        return "(BAD CURVE TYPE)";
    }
    // Checked before the role becomes an index. Role 21 gives the marker here, role 19 of the main
    // family through its nullptr below.
    if (tableKind < 0 || tableKind >= CURVE_TABLE_KIND_COUNT)
        return missing;
    const char* name = (*tables)[static_cast<std::size_t>(tableKind)];
    return name ? name : missing;
}

std::string VCurveDbWriter::GetElemTypeSelect(std::int32_t elementKind)
{
    // The position is the element kind: 3 selects "Полная кривая", and a moved entry would select
    // another id without an error. The names hold no quote, so they can stand in the SQL literal
    // unescaped.
    static const std::array<const char*, 6> names = {
        "Полная прямая", "Неполная прямая", "Сложная прямая", "Полная кривая", "Неполная кривая",
        "Съезд на боковой путь",
    };
    if (elementKind < 0 || static_cast<std::size_t>(elementKind) >= names.size())
        return std::string();
    return std::string("select id from enu_elem_type where name = '") + names[static_cast<std::size_t>(elementKind)] +
           "'";
}

/*
 * Describes the import of check sections and turns one row of CTRLUCH into the values of one table
 * row. CheckSectionStep supplies the description with its column list, and CheckSectionRow is the
 * rule stored in it. The two are tied by position: the rule must push its values in exactly the
 * order of the columns. The OPTIONAL table drives both sides, so its part of the order cannot
 * drift apart. A bad required value refuses the row, while a bad optional one becomes NULL with a
 * finding.
 */
#include "keeper/vekton/checksectionstep.h"

#include "keeper/vekton/vektonreadings.h"
#include "keeper/vekton/vektonsteps.h"
#include "baselib/text/strlib.h"

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

// A value of the row: a whole number, or a decimal kept to its number of decimals (none: as read).
struct VCheckValue
{
    // The name of the field in the package row; for the entries of OPTIONAL it also serves as the
    // column name.
    std::wstring_view field;
    // -1 for a whole number.
    int decimals;
    // The start of the finding's text; BadValue adds the text as read and the way after it.
    const wchar_t* prefix;
};

// After the stretch, in the order of the columns.
const VCheckValue REQUIRED[] = {
    {L"SH_MO", 2, L"Ошибочное МО ШК: "},
    {L"UR_MO", 0, L"Ошибочное МО уровня: "},
    {L"SH_SKO", 2, L"Ошибочное СКО ШК: "},
    {L"UR_SKO", 0, L"Ошибочное СКО уровня: "},
};

// A new entry here adds both a column to the insert and a value to the row, so APR_CHECK_SECTIONS
// must have a column of the same name. A decimals value above 3 would read past the end of SCALES.
const VCheckValue OPTIONAL[] = {
    {L"GAB_MO", -1, L"Ошибочное МО габарита приближения левой стороны: "},
    {L"R_GAB_MO", -1, L"Ошибочное МО габарита приближения правой стороны: "},
    {L"DKOL_MO", -1, L"Ошибочное МО диаметра колеса: "},
    {L"BOX_MO", -1, L"Ошибочное МО заполнения шпальных ящиков: "},
    {L"IZN_NG_MO", -1, L"Ошибочное МО износа нерабочей грани левой нити: "},
    {L"R_IZN_NG_MO", -1, L"Ошибочное МО износа нерабочей грани правой нити: "},
    {L"PODUKL_MO", 3, L"Ошибочное МО нормы подуклонки левой нити: "},
    {L"R_PODUKL_MO", 3, L"Ошибочное МО нормы подуклонки правой нити: "},
    {L"PLECHO_MO", -1, L"Ошибочное МО плеча балластной призмы левой нити: "},
    {L"R_PLECHO_MO", -1, L"Ошибочное МО плеча балластной призмы правой нити: "},
    {L"SHGR_MO", 1, L"Ошибочное МО ширины головки рельса левой нити: "},
    {L"R_SHGR_MO", 1, L"Ошибочное МО ширины головки рельса правой нити: "},
    {L"GAB_SKO", -1, L"Ошибочное СКО габарита приближения левой стороны: "},
    {L"R_GAB_SKO", -1, L"Ошибочное СКО габарита приближения правой стороны: "},
    {L"DKOL_SKO", -1, L"Ошибочное СКО диаметра колеса: "},
    {L"BOX_SKO", -1, L"Ошибочное СКО заполнения шпальных ящиков: "},
    {L"IZN_NG_SKO", -1, L"Ошибочное СКО износа нерабочей грани левой нити: "},
    {L"R_IZN_NG_SKO", -1, L"Ошибочное СКО износа нерабочей грани правой нити: "},
    {L"PODUKL_SKO", 2, L"Ошибочное СКО нормы подуклонки левой нити: "},
    {L"R_PODUKL_SKO", 2, L"Ошибочное СКО нормы подуклонки правой нити: "},
    {L"PLECHO_SKO", -1, L"Ошибочное СКО плеча балластной призмы левой нити: "},
    {L"R_PLECHO_SKO", -1, L"Ошибочное СКО плеча балластной призмы правой нити: "},
    {L"SHGR_SKO", 1, L"Ошибочное СКО ширины головки рельса левой нити: "},
    {L"R_SHGR_SKO", 1, L"Ошибочное СКО ширины головки рельса правой нити: "},
};

// The powers of ten of the decimals a value keeps.
const double SCALES[] = {1.0, 10.0, 100.0, 1000.0};

// Appends the value as its column takes it, from the field's text read once; false, appending
// nothing, for a text that is no number of its kind. The columns are DOUBLE PRECISION: a decimal of
// n decimals is rounded there as a NUMERIC of scale n would be.
bool Append(const VCheckValue& value, std::wstring_view text, std::vector<VIBField>& values)
{
    // Whole numbers are bound as integers; the two branches below bind doubles.
    if (value.decimals < 0)
    {
        const std::optional<std::int32_t> whole = ReadVektonInt32(text);
        if (whole)
            values.push_back(VIBField::FromLong(*whole));
        return whole.has_value();
    }
    // Zero means the value is kept as read, not rounded to a whole number: 1.25 stays 1.25.
    if (value.decimals == 0)
    {
        const std::optional<double> decimal = ReadVektonFieldDecimal(text);
        if (decimal)
            values.push_back(VIBField::FromDouble(*decimal));
        return decimal.has_value();
    }
    // With two decimals 12.347 is read as the scaled integer 1235 and stored as 1235 / 100 =
    // 12.35.
    const std::optional<std::int64_t> scaled = ReadVektonFieldScaled(text, value.decimals);
    if (scaled)
        values.push_back(VIBField::FromDouble(static_cast<double>(*scaled) / SCALES[value.decimals]));
    return scaled.has_value();
}

// Quotes the text as it stood in the row, so the journal shows what could not be read. Required
// and optional values share this wording and code; only the caller decides whether the row is
// refused.
VVektonFinding BadValue(const VCheckValue& value, std::wstring_view text, const std::wstring& wayKey)
{
    return VektonFinding('E', -7, value.prefix + std::wstring(text) + L" Направление-путь: " + wayKey, true);
}

} // namespace

// Built once, on the first call, and shared afterwards. CheckSectionRow calls back here for the
// rowstamp, which works because the initialiser only stores the rule and does not run it.
const VVektonStep& CheckSectionStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::CHECK_SECTIONS;
        s.name = "ImportCheckSections";
        s.file = L"CTRLUCH";
        s.rowElement = L"ctrluch";
        s.entityName = "ctrluch";
        s.title = L"Контрольные участки";
        s.noun = L"контрольных участков";
        s.table = "APR_CHECK_SECTIONS";
        s.idField = L"CTRLUCHID";
        s.journalPosition = true;
        // Nine fixed columns: four of the stretch, four in the order of REQUIRED, then the
        // rowstamp. The loop below adds the 24 of OPTIONAL, 33 in all.
        s.columns = {"start_km", "start_m", "end_km", "end_m", "avg_width", "avg_level", "sko_width", "sko_level",
                     "rowstamp"};
        for (const VCheckValue& value : OPTIONAL)
            s.columns.push_back(WStringToUtf8(std::wstring(value.field)));
        s.lookupFailure = L"Не удалось определить период контрольных участков пути %1% направления %2%";
        s.lookupFailureEnd = L". Контрольные участки этого пути не загружены.";
        s.rule = CheckSectionRow;
        return s;
    }();
    return step;
}

// Fills row.values from left to right in column order. Findings gathered before a refusal stay in
// the row, while its values are dropped.
VVektonRowResult CheckSectionRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    // Supplies the values of the four stretch columns; a row refused there is returned with the
    // findings it already has.
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;
    row.values.reserve(row.values.size() + std::size(REQUIRED) + 1 + std::size(OPTIONAL));
    for (const VCheckValue& value : REQUIRED)
    {
        const std::wstring_view text = fields.view(value.field);
        // The first bad value ends the row, so it yields one finding of this kind even when
        // several required values are bad.
        if (!Append(value, text, row.values))
        {
            row.refused = true;
            row.values.clear();
            row.findings.push_back(BadValue(value, text, wayKey));
            return row;
        }
    }
    // Must stay between the two loops, since the rowstamp column stands between the required and
    // the optional ones.
    row.values.push_back(VektonRowstamp(CheckSectionStep(), fields, row.findings));
    for (const VCheckValue& value : OPTIONAL)
    {
        const std::wstring_view text = fields.view(value.field);
        if (Append(value, text, row.values))
            continue;
        row.findings.push_back(BadValue(value, text, wayKey));
        // Append has pushed nothing, so a NULL takes the place; without it every later value would
        // slide one column to the left. Its type matches what Append would have bound: integer for
        // whole numbers, double for the rest.
        row.values.push_back(VIBField::Null(value.decimals < 0 ? SQL_LONG : SQL_DOUBLE));
    }
    return row;
}

/*
 * Describes the DZP step to the frame and turns a row of it into six values in the order of the
 * step's columns: four bounds, comment, rowstamp.
 */
#include "keeper/vekton/subgradestep.h"

#include "keeper/vekton/vektonsteps.h"

namespace
{

// The width of APR_DEFORM_SUBGRADE.comment.
constexpr std::size_t COMMENT_LENGTH = 255;

} // namespace

const VVektonStep& SubgradeStep()
{
    static const VVektonStep step = [] {
        VVektonStep s;
        s.entity = VVektonEntity::SUBGRADE;
        s.name = "ImportSubgrade";
        s.file = L"DZP";
        s.rowElement = L"dzp";
        s.entityName = "dzp";
        s.title = L"Деформация земляного полотна";
        s.noun = L"деформаций земляного полотна";
        s.table = "APR_DEFORM_SUBGRADE";
        s.idField = L"DZPID";
        s.journalPosition = true;
        s.columns = {"start_km", "start_m", "end_km", "end_m", "comment", "rowstamp"};
        s.lookupFailure = L"Не удалось определить период дефектов земляного полотна пути %1% направления %2%";
        s.lookupFailureEnd = L". Дефекты земляного полотна этого пути не загружены.";
        s.rule = SubgradeRow;
        return s;
    }();
    return step;
}

VVektonRowResult SubgradeRow(const VVektonRowFields& fields, const std::wstring& wayKey)
{
    VVektonRowResult row = VektonStretchRow(fields, wayKey);
    if (row.refused)
        return row;
    // An empty text gives NULL and one that fits is stored. A text of 256 characters gets no value
    // from VektonTextValue, and the row goes back as that call left it, without a rowstamp.
    const std::wstring name = fields.text(L"NAME");
    if (name.empty())
        row.values.push_back(VIBField::Null(SQL_TEXT));
    else if (const std::optional<VIBField> comment = VektonTextValue(L"NAME", name, COMMENT_LENGTH, row))
        row.values.push_back(*comment);
    else
        return row;
    // Added last because rowstamp is the last column; a refused row has returned before this.
    row.values.push_back(VektonRowstamp(SubgradeStep(), fields, row.findings));
    return row;
}
